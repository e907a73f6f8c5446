#include "platform/ptyshim/pty_modem_lines.h"
#include "platform/ptyshim/port_record.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/major.h>
#include <linux/ppdev.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iterator>

using brk_standin::PortRecord;
using brk_standin::PtyLines;
using brk_standin::ParallelPort;

namespace {

using IoctlFn = int (*)(int, unsigned long, ...);
using FstatFn = int (*)(int, struct stat*);
using StatFn = int (*)(const char*, struct stat*);

// The C library's function behind ours, looked up at its first use (other
// libraries' constructors may call it before this one's).
template <typename Fn>
Fn resolved(std::atomic<Fn>& cache, const char* name)
{
    Fn f = cache.load();
    if (!f) {
        f = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
        cache.store(f);
    }
    return f;
}
std::atomic<IoctlFn> realIoctl{nullptr};
std::atomic<FstatFn> realFstat{nullptr};
IoctlFn nextIoctl() { return resolved(realIoctl, "ioctl"); }
FstatFn nextFstat() { return resolved(realFstat, "fstat"); }
std::atomic<StatFn> realStat{nullptr};
StatFn nextStat() { return resolved(realStat, "stat"); }

// The record: in the file the test named, else in this process.
PortRecord localRecord;
PortRecord* record = &localRecord;
// The file standing in for a ppdev device (st_ino 0: none).
dev_t standInDevice = 0;
ino_t standInInode = 0;

void standIn(const char* path)
{
    struct stat st {};
    const bool found = path && ::stat(path, &st) == 0;
    standInDevice = found ? st.st_dev : 0;
    standInInode = found ? st.st_ino : 0;
}

__attribute__((constructor)) void setUp()
{
    nextIoctl();
    nextFstat();
    nextStat();
    if (const char* path = std::getenv("BRK_PORT_RECORD")) {
        const int fd = ::open(path, O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            void* map = ::mmap(nullptr, sizeof(PortRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) record = static_cast<PortRecord*>(map);
            ::close(fd);
        }
    }
    standIn(std::getenv("BRK_PPDEV_STANDIN"));
}

std::atomic<int> enabled{-1};   // -1: not yet read from the environment
std::atomic<int> lineCallError{0};   // brk_pty_line_call_error
std::atomic<void (*)(int, unsigned long)> hook{nullptr};

bool linesOn()
{
    int on = enabled.load();
    if (on < 0) {
        const char* setting = std::getenv("BRK_PTY_MODEM_LINES");
        on = !(setting && std::strcmp(setting, "0") == 0);
        enabled.store(on);
    }
    return on != 0;
}

// The slave sides of ptys: the majors of UNIX98_PTY_SLAVE_MAJOR and its
// seven successors.
bool isPtySlave(int fd, dev_t& device)
{
    struct stat st {};
    if (nextFstat()(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    device = st.st_rdev;
    return m >= 136 && m < 144;
}

bool isStandIn(int fd)
{
    if (standInInode == 0) return false;
    struct stat st {};
    return nextFstat()(fd, &st) == 0 && st.st_dev == standInDevice && st.st_ino == standInInode;
}

// What the stand-in file's status reads as: a ppdev device's.
void asStandIn(struct stat& st)
{
    if (standInInode != 0 && st.st_dev == standInDevice && st.st_ino == standInInode) {
        st.st_mode = S_IFCHR | (st.st_mode & 07777);
        st.st_rdev = makedev(PP_MAJOR, 0);
    }
}

PtyLines* linesOf(dev_t device)
{
    for (PtyLines& l : record->ptys)
        if (l.device.load() == device) return &l;
    for (PtyLines& l : record->ptys) {
        uint64_t none = 0;
        if (l.device.compare_exchange_strong(none, device)) {
            l.bits.store(TIOCM_DTR | TIOCM_RTS);   // as a UART's driver raises them at open
            return &l;
        }
    }
    return nullptr;
}

// A JDM programmer with an empty socket on the port: its data line, driven
// by DTR, comes back on CTS (and DSR).
int looped(int out)
{
    return out | ((out & TIOCM_DTR) ? TIOCM_CTS | TIOCM_DSR : 0);
}

// ---- the race (port_record.h) ----------------------------------------------------------

int threadId() { return int(::syscall(SYS_gettid)); }

void pauseMs(int ms)
{
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long passed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
        if (passed >= ms) return;
        ::poll(nullptr, 0, int(ms - passed));
    }
}

// Whether this call starts the race: it is of the kind chosen and its value
// has a bit of the mask.  Then the signal goes to the main thread.
bool startsRace(int at, int value)
{
    auto& race = record->race;
    if (race.at.load() != at || race.fired.load()) return false;
    if (race.mask.load() && !(value & race.mask.load())) return false;
    if (race.skip.fetch_sub(1) > 0) return false;
    int no = 0;
    if (!race.fired.compare_exchange_strong(no, 1)) return false;
    race.thread.store(threadId());
    ::syscall(SYS_tgkill, ::getpid(), ::getpid(), race.signal.load());
    return true;
}

// After a write to a stand-in.
void wrote()
{
    auto& race = record->race;
    if (!race.fired.load()) return;
    if (threadId() == race.thread.load()) {
        if (race.restoreSeen.load()) race.lateWrites.fetch_add(1);
        return;
    }
    race.restoreSeen.store(1);
    pauseMs(race.handlerDelayMs.load());
}

// A call on a stand-in: a read (value: what it read) or a write (value: what
// it writes), made by act().
template <typename Act>
int raced(bool write, int value, Act act)
{
    const bool racing = startsRace(write ? brk_standin::kInWrite : brk_standin::kAtRead, value);
    if (racing && write) pauseMs(record->race.delayMs.load());
    const int result = act();
    if (racing && !write) pauseMs(record->race.delayMs.load());
    if (write && result == 0) wrote();
    return result;
}

// ---- the ppdev stand-in ------------------------------------------------------------------

void logChange(ParallelPort& port, int event, int value)
{
    const int n = port.changes.fetch_add(1);
    if (n < 0 || n >= int(std::size(port.log))) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    port.log[n].event.store(event);
    port.log[n].value.store(value);
    port.log[n].atUs.store(int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
}

int parallelCall(unsigned long request, void* arg)
{
    auto& port = record->parallel;
    port.calls.fetch_add(1);
    if (port.gone.load()) {
        port.failedCalls.fetch_add(1);
        errno = ENODEV;
        return -1;
    }
    auto byte = [&] { return static_cast<unsigned char*>(arg); };
    switch (request) {
    case PPCLAIM:
        port.claimed.store(1);
        logChange(port, brk_standin::kClaim, 0);
        return 0;
    case PPRELEASE:
        port.claimed.store(0);
        logChange(port, brk_standin::kRelease, 0);
        return 0;
    case PPRSTATUS: {
        const int clock = port.clock.load();
        *byte() = uint8_t((port.data.load() & clock) ? port.statusClocked.load() : port.status.load());
        return 0;
    }
    case PPRCONTROL: *byte() = uint8_t(port.control.load()); return 0;
    case PPRDATA: {
        const int data = port.data.load();
        return raced(false, data, [&] {
            *byte() = uint8_t(data);
            return 0;
        });
    }
    case PPWDATA: {
        const int value = *byte();
        return raced(true, value, [&] {
            port.data.store(value);
            logChange(port, brk_standin::kWriteData, value);
            return 0;
        });
    }
    case PPWCONTROL: {
        const int value = *byte();
        return raced(true, value, [&] {
            port.control.store(value);
            logChange(port, brk_standin::kWriteControl, value);
            return 0;
        });
    }
    case PPDATADIR:
    case PPSETMODE:
    case PPEXCL:
    case PPYIELD: return 0;
    default: errno = EINVAL; return -1;
    }
}

// ---- pty lines ---------------------------------------------------------------------------

bool isLineCall(unsigned long request)
{
    return request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC || request == TIOCSBRK ||
           request == TIOCCBRK;
}

// A line call on the slave side of a pty: the tty's answer, with the lines
// and break kept here (a tty that fails it otherwise, hung up, fails it).
int ptyLineCall(int fd, unsigned long request, void* arg, PtyLines& lines)
{
    const bool write = request != TIOCMGET;
    int value = lines.bits.load();
    if (request == TIOCMBIS) value |= *static_cast<int*>(arg);
    if (request == TIOCMBIC) value &= ~*static_cast<int*>(arg);
    lines.lineCalls.fetch_add(1);
    struct UnderWay {
        std::atomic<int>& count;
        explicit UnderWay(std::atomic<int>& c) : count(c) { count.fetch_add(1); }
        ~UnderWay() { count.fetch_sub(1); }
    } underWay(lines.callsUnderWay);
    if (const int ms = lines.callMs.load()) pauseMs(ms);
    if (const int error = lineCallError.load()) {
        lines.failedLineCalls.fetch_add(1);
        errno = error;
        return -1;
    }
    return raced(write, value, [&] {
        const int result = nextIoctl()(fd, request, arg);
        const bool modemCall = request != TIOCSBRK && request != TIOCCBRK;
        if (result != 0 && (errno != ENOTTY && errno != EINVAL)) {
            lines.failedLineCalls.fetch_add(1);
            return result;
        }
        if (modemCall && !linesOn()) return result;
        if (request == TIOCMGET) *static_cast<int*>(arg) = looped(lines.bits.load());
        if (request == TIOCMBIS) lines.bits.fetch_or(*static_cast<int*>(arg) & (TIOCM_DTR | TIOCM_RTS));
        if (request == TIOCMBIC) lines.bits.fetch_and(~(*static_cast<int*>(arg) & (TIOCM_DTR | TIOCM_RTS)));
        if (request == TIOCSBRK) lines.breakOn.store(1);
        if (request == TIOCCBRK) lines.breakOn.store(0);
        return 0;
    });
}

}  // namespace

extern "C" {

void brk_pty_modem_lines(int on) { enabled.store(on ? 1 : 0); }

void brk_ioctl_hook(void (*h)(int, unsigned long)) { hook.store(h); }

void brk_pty_line_call_error(int error) { lineCallError.store(error); }

void brk_ppdev_standin(const char* path) { standIn(path); }

int ioctl(int fd, unsigned long request, ...) __THROW
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (auto h = hook.load()) h(fd, request);
    if (isStandIn(fd)) return parallelCall(request, arg);
    dev_t device = 0;
    if (isLineCall(request) && isPtySlave(fd, device))
        if (PtyLines* lines = linesOf(device)) return ptyLineCall(fd, request, arg, *lines);
    return nextIoctl()(fd, request, arg);
}

// The stand-in file is a ppdev device, to fstat() and to stat() (which
// judges a port's file before it is opened).
int fstat(int fd, struct stat* st) __THROW
{
    const int result = nextFstat()(fd, st);
    if (result == 0) asStandIn(*st);
    return result;
}

int stat(const char* path, struct stat* st) __THROW
{
    const int result = nextStat()(path, st);
    if (result == 0) asStandIn(*st);
    return result;
}
}
