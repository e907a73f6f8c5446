// The termios backend of SerialPort.  It speaks to the tty driver through
// ioctls only (termios2 for arbitrary baud rates), so this file includes the
// kernel's termios definitions and not the C library's.
#include "platform/serial_port.h"
#include "platform/clock.h"
#include "platform/device_file.h"
#include "platform/port_restore.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/serial.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

int64_t nowMs() { return RealClock().nowNs() / 1'000'000; }

// The ports open now, for the termination handler: what each one must be
// given back.  A port takes its slot before the open changes anything and
// fills it in as it learns what it found and changes it: each value is
// written before the flag that makes the handler use it.  Slots are claimed
// and freed with atomics only, so the handler may read them at any moment.
struct OpenPortSlot {
    std::atomic<bool> taken{false};
    std::atomic<int> fd{-1};
    char path[PATH_MAX] = {};   // the device file, to reach a tty that hung the descriptor up
    termios2 original{};
    std::atomic<bool> originalKnown{false};
    int lines = 0;           // DTR and RTS as found at open
    std::atomic<bool> linesKnown{false};
    std::atomic<bool> clearExclusive{false};
};
constexpr int kPortSlots = 16;
OpenPortSlot openPorts[kPortSlots];
// Only lock-free atomics are async-signal-safe.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Puts one port back through fd as it was found (async-signal-safe: ioctls
// only): break ended first (the JDM programmer's VPP is break on TxD), the
// settings, DTR and RTS as they were, the exclusive flag cleared where this
// port set it.  The termination handler also drops the bytes not yet sent,
// which would otherwise go out after it.  Each call is made whatever the
// one before gave: a driver that fails the line calls (a USB adapter that
// errs with EIO) may still take the settings and the flag.
void giveBack(int fd, const termios2* original, int lines, bool linesKnown, bool clearExclusive, bool dropOutput)
{
    ::ioctl(fd, TIOCCBRK);
    if (dropOutput) ::ioctl(fd, TCFLSH, TCOFLUSH);
    if (original) ::ioctl(fd, TCSETS2, original);
    if (linesKnown) {
        int on = lines & (TIOCM_DTR | TIOCM_RTS), off = ~lines & (TIOCM_DTR | TIOCM_RTS);
        if (on) ::ioctl(fd, TIOCMBIS, &on);
        if (off) ::ioctl(fd, TIOCMBIC, &off);
    }
    if (clearExclusive) ::ioctl(fd, TIOCNXCL);
}

// giveBack, on whatever way the port ends.  A tty that hung the descriptor
// up (unplugged, or hung up while another program keeps it) answers it
// nothing but EIO, and gets no call through it; yet a tty another program
// keeps keeps the settings and the exclusive flag, which would make the
// next open busy: it is reached through a descriptor opened anew on the
// same device at path (nullptr: none), given back and closed again.  The
// same device number, which no other device gets while this descriptor
// holds the tty.  Where the device has gone that open fails and nothing is
// left to give back.  Async-signal-safe (open, fstat, ioctl, close).
void restorePort(int fd, const char* path, const termios2* original, int lines, bool linesKnown,
                 bool clearExclusive, bool dropOutput)
{
    termios2 now{};
    if (::ioctl(fd, TCGETS2, &now) == 0 || errno != EIO) {
        giveBack(fd, original, lines, linesKnown, clearExclusive, dropOutput);
        return;
    }
    struct stat was {};
    if (!path || !path[0] || ::fstat(fd, &was) != 0 || !S_ISCHR(was.st_mode)) return;
    const int again = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (again < 0) return;
    struct stat found {};
    if (::fstat(again, &found) == 0 && S_ISCHR(found.st_mode) && found.st_rdev == was.st_rdev)
        giveBack(again, original, lines, linesKnown, clearExclusive, dropOutput);
    ::close(again);
}

// What opening path as a serial port finds: its descriptor, or why it is no
// port a programmer can be driven through.  Nothing about the tty changes.
struct Inspection {
    int fd = -1;
    PortError error;
    int lines = 0;   // DTR and RTS as found
};

Inspection inspect(const std::string& path)
{
    // Only a serial tty is opened: files of any other kind (/dev/null, a
    // regular file, a FIFO, whose open could wait for a writer, a parallel
    // port, a console) are refused by what stat() says of them.
    struct stat judged {};
    if (PortError e = judgePortFile(path, PortFileKind::Serial, judged); e.failed()) return {-1, e};
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {-1, openError(errno, path)};
    auto refuse = [&](PortError e) {
        closeLockedPort(fd);
        return Inspection{-1, std::move(e)};
    };
    // Another file put in its place since: judged again next time.
    if (!sameFile(fd, judged)) return refuse(portError(PortErrorKind::NotSerial, ENOTTY, path));
    int wasExclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &wasExclusive) != 0) {
        // A kernel before 3.8 cannot tell; a tty still answers TCGETS2.
        termios2 t{};
        if (::ioctl(fd, TCGETS2, &t) != 0)
            return refuse(errno == ENOTTY || errno == EINVAL ? portError(PortErrorKind::NotSerial, errno, path)
                                                             : openError(errno, path));
    }
    // A lock binds root too, and another program of ours holding the port
    // makes it busy at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(errno == EWOULDBLOCK ? portError(PortErrorKind::Busy, EBUSY, path) : openError(errno, path));
    // The exclusive flag of another holder: the system lets only a privileged
    // user open the port past it, and that user must not take it either.
    // (Our own flag is set only after this, on a port held under our lock.)
    if (wasExclusive) return refuse(portError(PortErrorKind::Busy, EBUSY, path));
    // A pseudo-terminal or a console is a tty without DTR, RTS and CTS: every
    // line call of a programmer would fail.
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0) {
        if (errno == ENOTTY || errno == EINVAL) return refuse(portError(PortErrorKind::NoModemLines, errno, path));
        lines = -1;
    }
    return {fd, {}, lines};
}

}  // namespace

void restoreSerialPortsNow()
{
    for (OpenPortSlot& slot : openPorts) {
        const int fd = slot.fd.exchange(-1);
        if (fd >= 0)
            restorePort(fd, slot.path, slot.originalKnown ? &slot.original : nullptr, slot.lines, slot.linesKnown,
                        slot.clearExclusive, true);
    }
}

int TermiosSerialPort::waitFor(short events, int timeoutMs)
{
    pollfd p{fd_, events, 0};
    const int64_t deadline = nowMs() + std::max(timeoutMs, 0);
    for (;;) {
        // A signal ends the wait early; the next one waits only what is left.
        const int wait = timeoutMs < 0 ? -1 : int(std::max<int64_t>(0, deadline - nowMs()));
        const int r = ::poll(&p, 1, wait);
        if (r > 0) return 1;
        if (r == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

PortError TermiosSerialPort::probe(const std::string& path)
{
    Inspection found = inspect(path);
    if (found.fd >= 0) closeLockedPort(found.fd);
    return found.error;
}

std::unique_ptr<TermiosSerialPort> TermiosSerialPort::open(const std::string& path, PortError* error)
{
    Inspection found = inspect(path);
    if (found.error.failed()) {
        if (error) *error = found.error;
        return nullptr;
    }
    std::unique_ptr<TermiosSerialPort> port(new TermiosSerialPort(found.fd, path));
    // In the termination handler's care before anything changes: a signal at
    // any moment from here on gives back what has changed so far.
    if (found.lines >= 0) {
        port->foundLines_ = found.lines;
        port->foundLinesKnown_ = true;
    }
    port->watchForTermination();
    // Exclusive use, as an operation owns its port: the lock taken above,
    // then the tty's own flag (found clear).  The flag outlives this
    // descriptor when another one keeps the tty (a pseudo-terminal, a port
    // another program holds open), so it is cleared again on every way out.
    if (PortError e = port->takeExclusive(); e.failed()) {
        if (error) *error = e;
        return nullptr;
    }
    if (PortError e = port->makeRaw(); e.failed()) {
        if (error) *error = e;
        return nullptr;
    }
    port->readLineState();
    return port;
}

TermiosSerialPort::TermiosSerialPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

// A signal that ends the process while the port is open finds here what to
// give back: so far the lines as found; the exclusive flag and the settings
// follow as they are changed.
void TermiosSerialPort::watchForTermination()
{
    for (int i = 0; i < kPortSlots; ++i) {
        OpenPortSlot& slot = openPorts[i];
        bool free = false;
        if (!slot.taken.compare_exchange_strong(free, true)) continue;
        slot.originalKnown = false;
        slot.clearExclusive = false;
        slot.lines = foundLines_;
        slot.linesKnown = foundLinesKnown_;
        const size_t length = path_.size() < sizeof slot.path ? path_.size() : 0;
        std::memcpy(slot.path, path_.c_str(), length);
        slot.path[length] = '\0';
        slot.fd.store(fd_);
        slot_ = i;
        return;
    }
}

PortError TermiosSerialPort::takeExclusive()
{
    // Noted for the handler first: clearing a flag not yet set is harmless
    // (it was found clear), a flag set and not noted would stay.
    clearExclusive_ = true;
    if (slot_ >= 0) openPorts[slot_].clearExclusive = true;
    const PortWrite write;
    if (!write) return portError(PortErrorKind::System, ECANCELED, path_);
    if (control(TIOCEXCL, nullptr) != 0) return openError(errno, path_);
    return {};
}

TermiosSerialPort::~TermiosSerialPort()
{
    if (fd_ < 0) return;
    // Given back first, and only then left out of the termination handler's
    // table: a signal in between finds the port still there and gives it
    // back once more, never a port half given back.  Both inside one
    // PortWrite: once the handler gives the ports back, it alone writes to
    // them and the port stays in its table, open for it (the handler ends the
    // process); before that, the handler waits for this close to leave it.
    // A port that failed on the way (a line call that gave EIO, a hang-up)
    // is given back all the same: the tty may outlive this descriptor.
    {
        const PortWrite write;
        if (!write) return;
        restorePort(fd_, path_.c_str(), original_.get(), foundLines_, foundLinesKnown_, clearExclusive_, false);
        // Taken all the same when the handler's wait ran out.
        if (slot_ >= 0 && openPorts[slot_].fd.exchange(-1) < 0) return;
    }
    if (slot_ >= 0) openPorts[slot_].taken.store(false);
    closeLockedPort(fd_);
}

// Raw bytes: no echo, no line editing, no translation; speed and character
// format stay as they are.
PortError TermiosSerialPort::makeRaw()
{
    termios2 t{};
    if (call(TCGETS2, &t) != 0) return callError(errno, path_);
    original_ = std::make_unique<termios2>(t);
    if (slot_ >= 0) {
        openPorts[slot_].original = t;
        openPorts[slot_].originalKnown = true;
    }
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (call(TCSETS2, &t) != 0) return callError(errno, path_);
    return {};
}

int TermiosSerialPort::control(unsigned long request, void* arg) { return ::ioctl(fd_, request, arg); }

int TermiosSerialPort::call(unsigned long request, void* arg)
{
    // A port that has hung up (unplugged) gets no more calls: its first
    // failure stands for all of them.
    if (hungUp()) {
        errno = EIO;
        return -1;
    }
    if (request != TCSETS2 && request != TIOCMBIS && request != TIOCMBIC && request != TIOCSBRK &&
        request != TIOCCBRK)
        return control(request, arg);
    const PortWrite write;
    if (!write) {   // the termination handler is giving the port back
        errno = ECANCELED;
        return -1;
    }
    return control(request, arg);
}

bool TermiosSerialPort::fail(PortError error)
{
    if (!fault_.failed()) {
        fault_ = std::move(error);
        if (fault_.path.empty()) fault_.path = path_;
    }
    return false;
}

bool TermiosSerialPort::failCall() { return fail(callError(errno, path_)); }

void TermiosSerialPort::readLineState()
{
    int bits = 0;
    if (call(TIOCMGET, &bits) == 0) {
        modemLines_ = bits;
        knownLines_ = TIOCM_DTR | TIOCM_RTS;
    } else {
        knownLines_ = 0;
    }
}

bool TermiosSerialPort::ioAddress(unsigned long& address)
{
    serial_struct info{};
    if (control(TIOCGSERIAL, &info) != 0 || info.port == 0) return false;
    address = info.port;
    return true;
}

int TermiosSerialPort::uartRate(int rate)
{
    serial_struct info{};
    if (rate <= 0 || control(TIOCGSERIAL, &info) != 0 || info.baud_base <= 0) return rate;
    int divisor = 0;
    if ((info.flags & ASYNC_SPD_MASK) == ASYNC_SPD_CUST && rate == 38400 && info.custom_divisor > 0)
        divisor = info.custom_divisor;
    else
        divisor = int((int64_t(info.baud_base) + rate / 2) / rate);
    divisor = std::max(divisor, 1);
    return int((int64_t(info.baud_base) + divisor / 2) / divisor);
}

bool TermiosSerialPort::getParams(SerialParams& params)
{
    termios2 t{};
    if (call(TCGETS2, &t) != 0) return failCall();
    params.baud = int(t.c_ospeed);
    switch (t.c_cflag & CSIZE) {
    case CS5: params.dataBits = 5; break;
    case CS6: params.dataBits = 6; break;
    case CS7: params.dataBits = 7; break;
    default: params.dataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        params.parity = Parity::None;
    else if (t.c_cflag & CMSPAR)
        params.parity = (t.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
    else
        params.parity = (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    params.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    params.flowControl = (t.c_cflag & CRTSCTS) != 0;
    return true;
}

bool TermiosSerialPort::setParams(const SerialParams& params)
{
    termios2 t{};
    if (call(TCGETS2, &t) != 0) return failCall();
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    if (params.dataBits < 5 || params.dataBits > 8 || params.baud <= 0)
        return fail(portError(PortErrorKind::System, EINVAL));
    t.c_cflag &= ~(CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= BOTHER | CREAD | CLOCAL | sizes[params.dataBits - 5];
    t.c_cflag &= ~(CBAUD << IBSHIFT);  // input speed follows the output speed
    switch (params.parity) {
    case Parity::None: break;
    case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: t.c_cflag |= PARENB; break;
    case Parity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    }
    if (params.stopBits == 2) t.c_cflag |= CSTOPB;
    if (params.flowControl) t.c_cflag |= CRTSCTS;
    t.c_ispeed = t.c_ospeed = speed_t(params.baud);
    if (call(TCSETS2, &t) != 0) return failCall();

    // The driver may have set another rate than the one asked for, without
    // saying so; a PC UART's driver writes back the rate asked for and runs
    // at the one its divisor gives.
    termios2 set{};
    if (call(TCGETS2, &set) != 0) return failCall();
    const int rate = uartRate(int(set.c_ospeed));
    if (!rateAcceptable(params.baud, rate)) return fail(rateRefused(params.baud, rate));

    // A standard UART ends break with any change of its settings, and a
    // driver may move the modem lines: put break back, read the lines again.
    if (breakOn_ && call(TIOCSBRK, nullptr) != 0) return failCall();
    readLineState();
    return true;
}

bool TermiosSerialPort::setTimeouts(const SerialTimeouts& timeouts)
{
    timeouts_ = timeouts;
    return true;
}

bool TermiosSerialPort::setModemLine(int bit, bool on)
{
    if ((knownLines_ & bit) && bool(modemLines_ & bit) == on) return true;
    int arg = bit;
    if (call(on ? TIOCMBIS : TIOCMBIC, &arg) != 0) {
        knownLines_ &= ~bit;
        return failCall();
    }
    modemLines_ = on ? (modemLines_ | bit) : (modemLines_ & ~bit);
    knownLines_ |= bit;
    return true;
}

bool TermiosSerialPort::setDtr(bool on) { return setModemLine(TIOCM_DTR, on); }

bool TermiosSerialPort::setRts(bool on) { return setModemLine(TIOCM_RTS, on); }

bool TermiosSerialPort::setBreak(bool on)
{
    if (on == breakOn_) return true;
    if (call(on ? TIOCSBRK : TIOCCBRK, nullptr) != 0) return failCall();
    breakOn_ = on;
    return true;
}

bool TermiosSerialPort::modemStatus(uint8_t& status)
{
    int bits = 0;
    if (call(TIOCMGET, &bits) != 0)
        return errno == ENOTTY || errno == EINVAL ? fail(portError(PortErrorKind::NoModemLines, errno)) : failCall();
    status = uint8_t(((bits & TIOCM_CTS) ? kCts : 0) | ((bits & TIOCM_DSR) ? kDsr : 0) |
                     ((bits & TIOCM_RNG) ? kRing : 0) | ((bits & TIOCM_CD) ? kDcd : 0));
    return true;
}

bool TermiosSerialPort::purge(bool input, bool output)
{
    if (!input && !output) return true;
    int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    if (call(TCFLSH, reinterpret_cast<void*>(intptr_t(which))) != 0) return failCall();
    return true;
}

int TermiosSerialPort::read(uint8_t* data, int n)
{
    if (n <= 0) return 0;
    if (hungUp()) return -1;
    const bool totalLimit = timeouts_.perByteMs > 0 || timeouts_.constantMs > 0;
    const int64_t deadline = nowMs() + int64_t(timeouts_.perByteMs) * n + timeouts_.constantMs;
    int count = 0;
    while (count < n) {
        int wait = -1;
        if (totalLimit) wait = int(std::max<int64_t>(0, deadline - nowMs()));
        if (count > 0 && timeouts_.intervalMs > 0 && (wait < 0 || timeouts_.intervalMs < wait))
            wait = timeouts_.intervalMs;
        const int ready = waitFor(POLLIN, wait);
        if (ready < 0) {
            failCall();
            return -1;
        }
        if (ready == 0) break;
        const ssize_t r = ::read(fd_, data + count, size_t(n - count));
        if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // End of file on a tty is a hang-up: the device is gone, nothing more
        // will ever arrive.
        if (r <= 0) {
            r == 0 ? fail(hangUpError()) : failCall();
            return -1;
        }
        count += int(r);
    }
    return count;
}

int TermiosSerialPort::write(const uint8_t* data, int n)
{
    if (hungUp()) return -1;
    int count = 0;
    while (count < n) {
        ssize_t r = -1;
        errno = ECANCELED;   // refused: the termination handler is giving the port back
        if (const PortWrite bytes; bytes) r = ::write(fd_, data + count, size_t(n - count));
        if (r < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                const int ready = waitFor(POLLOUT, kWriteTimeoutMs);
                if (ready > 0) continue;
                if (ready == 0) {
                    PortError timedOut = portError(PortErrorKind::WriteTimedOut, ETIMEDOUT);
                    timedOut.value = kWriteTimeoutMs;
                    fail(timedOut);
                } else {
                    failCall();
                }
                return -1;
            }
            failCall();
            return -1;
        }
        count += int(r);
    }
    return count;
}

}  // namespace platform
