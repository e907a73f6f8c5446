#include "platform/ptyshim/pty_modem_lines.h"

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// The slave sides of ptys: the majors of UNIX98_PTY_SLAVE_MAJOR and its
// seven successors.
bool isPtySlave(int fd, dev_t& device)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    device = st.st_rdev;
    return m >= 136 && m < 144;
}

std::atomic<int> enabled{-1};   // -1: not yet read from the environment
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

// The output lines of each pty, by device number.
struct Lines {
    std::atomic<dev_t> device{0};
    std::atomic<int> bits{0};
};
constexpr int kPtys = 64;
Lines ptys[kPtys];

Lines* linesOf(dev_t device)
{
    for (Lines& l : ptys)
        if (l.device.load() == device) return &l;
    for (Lines& l : ptys) {
        dev_t none = 0;
        if (l.device.compare_exchange_strong(none, device)) {
            l.bits.store(TIOCM_DTR | TIOCM_RTS);   // as a UART's driver raises them at open
            return &l;
        }
    }
    return nullptr;
}

int looped(int out)
{
    return out | ((out & TIOCM_RTS) ? TIOCM_CTS : 0) | ((out & TIOCM_DTR) ? TIOCM_DSR : 0);
}

using IoctlFn = int (*)(int, unsigned long, ...);

IoctlFn next()
{
    static std::atomic<IoctlFn> real{nullptr};
    IoctlFn f = real.load();
    if (!f) {
        f = reinterpret_cast<IoctlFn>(::dlsym(RTLD_NEXT, "ioctl"));
        real.store(f);
    }
    return f;
}

}  // namespace

extern "C" {

void brk_pty_modem_lines(int on) { enabled.store(on ? 1 : 0); }

void brk_ioctl_hook(void (*h)(int, unsigned long)) { hook.store(h); }

int ioctl(int fd, unsigned long request, ...) __THROW
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (auto h = hook.load()) h(fd, request);
    const int result = next()(fd, request, arg);
    const bool lineCall = request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC;
    if (result == 0 || !lineCall || (errno != ENOTTY && errno != EINVAL) || !linesOn()) return result;
    const int saved = errno;
    dev_t device = 0;
    Lines* lines = isPtySlave(fd, device) ? linesOf(device) : nullptr;
    if (!lines) {
        errno = saved;
        return result;
    }
    int* bits = static_cast<int*>(arg);
    if (request == TIOCMGET)
        *bits = looped(lines->bits.load());
    else if (request == TIOCMBIS)
        lines->bits.fetch_or(*bits & (TIOCM_DTR | TIOCM_RTS));
    else
        lines->bits.fetch_and(~(*bits & (TIOCM_DTR | TIOCM_RTS)));
    return 0;
}
}
