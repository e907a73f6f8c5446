#include "platform/port_restore.h"
#include "platform/direct_port_io.h"
#include "platform/serial_port.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <atomic>
#include <csignal>

namespace platform {

namespace {

// A parallel port to give back.  An entry is claimed with `taken`, filled,
// then made `live`; the handler reads only live entries.
struct ParallelEntry {
    std::atomic<bool> taken{false};
    std::atomic<bool> live{false};
    int fd = -1;
    uint16_t base = 0;
    uint8_t data = 0, control = 0;
};
constexpr int kParallelEntries = 8;
ParallelEntry parallelPorts[kParallelEntries];

constexpr uint8_t kDirectionBit = 0x20;   // ppdev turns the data lines round with a call of its own

int systemIoctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }

std::atomic<int (*)(int, unsigned long, void*)> restoreIoctl{systemIoctl};
std::atomic<int (*)(unsigned long, unsigned long)> restoreGrant{DirectPortIo::rawGrant};
std::atomic<void (*)(unsigned char, unsigned short)> restoreOutb{DirectPortIo::rawOut};

// The handler may read them at any moment: only lock-free atomics are
// async-signal-safe.
static_assert(std::atomic<bool>::is_always_lock_free && decltype(restoreIoctl)::is_always_lock_free &&
              decltype(restoreGrant)::is_always_lock_free && decltype(restoreOutb)::is_always_lock_free);

void restoreOnTermination(int signal)
{
    restoreSerialPortsNow();
    restoreParallelPortsNow();
    // The default action ends the process with this signal, as it would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

int watchParallelPort(int fd, uint16_t base, uint8_t data, uint8_t control)
{
    for (int i = 0; i < kParallelEntries; ++i) {
        ParallelEntry& e = parallelPorts[i];
        bool free = false;
        if (!e.taken.compare_exchange_strong(free, true)) continue;
        e.fd = fd;
        e.base = base;
        e.data = data;
        e.control = control;
        e.live.store(true);
        return i;
    }
    return -1;
}

void unwatchParallelPort(int entry)
{
    if (entry < 0 || entry >= kParallelEntries) return;
    parallelPorts[entry].live.store(false);
    parallelPorts[entry].taken.store(false);
}

void restoreParallelPortsNow()
{
    for (ParallelEntry& e : parallelPorts) {
        if (!e.live.exchange(false)) continue;
        unsigned char data = e.data, control = uint8_t(e.control & ~kDirectionBit);
        if (e.fd >= 0) {
            restoreIoctl.load()(e.fd, PPWDATA, &data);
            restoreIoctl.load()(e.fd, PPWCONTROL, &control);
        } else if (restoreGrant.load()(e.base, 3) == 0) {
            // The grant belongs to the thread that asked for it; the handler
            // may run on another one.
            restoreOutb.load()(data, e.base);
            restoreOutb.load()(uint8_t(e.control), uint16_t(e.base + 2));
        }
    }
}

void setParallelRestoreCalls(const ParallelRestoreCalls& calls)
{
    restoreIoctl = calls.ioctl ? calls.ioctl : systemIoctl;
    restoreGrant = calls.grant ? calls.grant : DirectPortIo::rawGrant;
    restoreOutb = calls.outb ? calls.outb : DirectPortIo::rawOut;
}

void restorePortsOnTermination()
{
    struct sigaction action {};
    action.sa_handler = restoreOnTermination;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, s);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        // Ignored at start (nohup, a shell's background job) or handled by
        // someone else: left as it is.
        struct sigaction current {};
        if (::sigaction(s, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        ::sigaction(s, &action, nullptr);
    }
}

}  // namespace platform
