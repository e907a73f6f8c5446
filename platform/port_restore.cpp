#include "platform/port_restore.h"
#include "platform/direct_port_io.h"
#include "platform/ending_signals.h"
#include "platform/serial_port.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <poll.h>
#include <time.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace platform {

namespace {

// A parallel port to give back.  An entry is claimed with `taken`, filled,
// then made `live`; the handler reads only live entries.
struct ParallelEntry {
    std::atomic<bool> taken{false};
    std::atomic<bool> live{false};
    int fd = -1;
    uint16_t base = 0;
    uint8_t data = 0, control = 0;   // to be written: as found, the programmer's lines at rest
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

// Line writes under way, on all threads and on this one (see PortWrite).
// The count of this thread is raised after the process-wide one and lowered
// before it, so that the handler, which waits for the writes of the other
// threads, never counts one of theirs as its own: at worst it waits the whole
// time for a write its own thread was interrupted in.  The handler reads
// the count of its thread: initial-exec keeps it in the static TLS block, at
// a fixed place from the thread pointer, never allocated at a first use
// (which a library's TLS of the general model may be, with malloc).
std::atomic<int> writesUnderWay{0};
[[gnu::tls_model("initial-exec")]] thread_local int writesOnThisThread = 0;
std::atomic<bool> writesStopped{false};
static_assert(std::atomic<int>::is_always_lock_free);

int64_t monotonicMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// Waits (poll with no descriptors sleeps async-signal-safely) until done()
// or timeoutMs has passed.
template <typename Done>
void waitUntil(Done done, int timeoutMs)
{
    const int64_t deadline = monotonicMs() + timeoutMs;
    while (!done() && monotonicMs() < deadline) ::poll(nullptr, 0, 1);
}

// No line write goes out from now on; those under way on other threads are
// waited for.
void stopPortWrites()
{
    writesStopped.store(true);
    waitUntil([] { return writesUnderWay.load() <= writesOnThisThread; }, kPortWriteWaitMs);
}

std::atomic<bool> handling{false};

void restoreOnTermination(int signal)
{
    // Another of the signals, taken on another thread while the first is
    // being handled, waits for that one to end the process.
    if (handling.exchange(true)) waitUntil([] { return false; }, 2 * kPortWriteWaitMs);
    restorePortsNow();
    // The default action ends the process with this signal, as it would have:
    // a signal from outside is blocked while its handler runs and acts as it
    // returns; a fault acts at once (it is not blocked), or, when the code
    // that faulted runs again, faults again with nothing to catch it.
    endAsByDefault(signal);
}

// Set by the thread that opens a port, read when it takes the port: one
// operation at a time, but kept whole in one word all the same.
std::atomic<uint32_t> restLevels{0};

}  // namespace

void setParallelRest(const ParallelRest& rest)
{
    restLevels = uint32_t(rest.dataLines) | uint32_t(rest.data) << 8 | uint32_t(rest.controlLines) << 16 |
                 uint32_t(rest.control) << 24;
}

ParallelRest parallelRest()
{
    const uint32_t v = restLevels;
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

int watchParallelPort(int fd, uint16_t base, uint8_t data, uint8_t control)
{
    const ParallelRest rest = parallelRest();
    data = rest.dataAtRest(data);
    control = rest.controlAtRest(control);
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

bool unwatchParallelPort(int entry)
{
    if (entry < 0 || entry >= kParallelEntries) return true;
    // Once the handler gives the ports back the entry stays its own, taken
    // or still to be taken; before that the handler waits for this.
    const PortWrite write;
    if (!write || !parallelPorts[entry].live.exchange(false)) return false;
    parallelPorts[entry].taken.store(false);
    return true;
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

PortWrite::PortWrite()
{
    writesUnderWay.fetch_add(1);
    ++writesOnThisThread;
    allowed_ = !writesStopped.load();
}

PortWrite::~PortWrite()
{
    --writesOnThisThread;
    writesUnderWay.fetch_sub(1);
}

void setParallelRestoreCalls(const ParallelRestoreCalls& calls)
{
    restoreIoctl = calls.ioctl ? calls.ioctl : systemIoctl;
    restoreGrant = calls.grant ? calls.grant : DirectPortIo::rawGrant;
    restoreOutb = calls.outb ? calls.outb : DirectPortIo::rawOut;
}

void restorePortsNow()
{
    stopPortWrites();
    restoreSerialPortsNow();
    restoreParallelPortsNow();
}

void restorePortsOnTermination()
{
    // An exit while an operation holds a port (exit() or quick_exit() from
    // another thread than the operation's, a library that ends the process
    // so) gives it back too; a normal end has closed every port by then.
    static std::atomic<bool> atExit{false};
    if (!atExit.exchange(true)) {
        std::atexit(restorePortsNow);
        std::at_quick_exit(restorePortsNow);
    }

    // The handler is taken off as it starts (SA_RESETHAND): a fault inside it
    // ends the process instead of coming back to it.  A fault signal is not
    // blocked meanwhile (SA_NODEFER), so that the same fault again ends the
    // process at once; the others wait for the first to end it.
    const sigset_t heldBack = endingSignalsHeldBack();
    for (int s : endingSignals()) {
        // Ignored at start (nohup, a shell's background job, a reader that
        // wants EPIPE) or handled by someone else (a sanitizer, a profiler):
        // left as it is.
        struct sigaction current {};
        if (::sigaction(s, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = restoreOnTermination;
        action.sa_mask = heldBack;
        action.sa_flags = SA_RESETHAND | (isFaultSignal(s) ? SA_NODEFER : 0);
        ::sigaction(s, &action, nullptr);
    }
}

}  // namespace platform
