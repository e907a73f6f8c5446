// The termios backend of SerialPort.  It speaks to the tty driver through
// ioctls only (termios2 for arbitrary baud rates), so this file includes the
// kernel's termios definitions and not the C library's.
#include "platform/serial_port.h"
#include "platform/clock.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <linux/serial.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// Waits until fd is ready for events or timeoutMs passes (-1: no limit).
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

int64_t nowMs() { return RealClock().nowNs() / 1'000'000; }

}  // namespace

std::unique_ptr<TermiosSerialPort> TermiosSerialPort::open(const std::string& path, SystemError* error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = lastSystemError();
        return nullptr;
    }
    // Exclusive use, as an operation owns its port: the tty's own flag (which
    // also refuses a device that is no tty) and a lock that binds root too.
    if (::ioctl(fd, TIOCEXCL) < 0 || ::flock(fd, LOCK_EX | LOCK_NB) < 0) {
        if (error) *error = systemError(errno == EWOULDBLOCK ? EBUSY : errno);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<TermiosSerialPort> port(new TermiosSerialPort(fd));
    if (SystemError e = port->makeRaw(); e.failed()) {
        if (error) *error = e;
        return nullptr;
    }
    port->readLineState();
    return port;
}

TermiosSerialPort::TermiosSerialPort(int fd) : fd_(fd) {}

TermiosSerialPort::~TermiosSerialPort()
{
    if (fd_ < 0) return;
    if (original_) ::ioctl(fd_, TCSETS2, original_.get());
    ::close(fd_);
}

// Raw bytes: no echo, no line editing, no translation; speed and character
// format stay as they are.
SystemError TermiosSerialPort::makeRaw()
{
    termios2 t{};
    if (control(TCGETS2, &t) != 0) return lastSystemError();
    auto original = std::make_unique<termios2>(t);
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (control(TCSETS2, &t) != 0) return lastSystemError();
    original_ = std::move(original);
    return {};
}

int TermiosSerialPort::control(unsigned long request, void* arg) { return ::ioctl(fd_, request, arg); }

bool TermiosSerialPort::fail(SystemError error)
{
    if (!fault_.failed()) fault_ = std::move(error);
    return false;
}

void TermiosSerialPort::readLineState()
{
    int bits = 0;
    if (control(TIOCMGET, &bits) == 0) {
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

bool TermiosSerialPort::getParams(SerialParams& params)
{
    termios2 t{};
    if (control(TCGETS2, &t) != 0) return fail(lastSystemError());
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
    if (control(TCGETS2, &t) != 0) return fail(lastSystemError());
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    if (params.dataBits < 5 || params.dataBits > 8 || params.baud <= 0) return fail(systemError(EINVAL));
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
    if (control(TCSETS2, &t) != 0) return fail(lastSystemError());

    // The driver may have set another rate than the one asked for, without
    // saying so.
    termios2 set{};
    if (control(TCGETS2, &set) != 0) return fail(lastSystemError());
    if (!rateAcceptable(params.baud, int(set.c_ospeed))) return fail(rateRefused(params.baud, int(set.c_ospeed)));

    // A standard UART ends break with any change of its settings, and a
    // driver may move the modem lines: put break back, read the lines again.
    if (breakOn_ && control(TIOCSBRK, nullptr) != 0) return fail(lastSystemError());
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
    if (control(on ? TIOCMBIS : TIOCMBIC, &arg) != 0) {
        knownLines_ &= ~bit;
        return fail(lastSystemError());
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
    if (control(on ? TIOCSBRK : TIOCCBRK, nullptr) != 0) return fail(lastSystemError());
    breakOn_ = on;
    return true;
}

bool TermiosSerialPort::modemStatus(uint8_t& status)
{
    int bits = 0;
    if (control(TIOCMGET, &bits) != 0) return fail(lastSystemError());
    status = uint8_t(((bits & TIOCM_CTS) ? kCts : 0) | ((bits & TIOCM_DSR) ? kDsr : 0) |
                     ((bits & TIOCM_RNG) ? kRing : 0) | ((bits & TIOCM_CD) ? kDcd : 0));
    return true;
}

bool TermiosSerialPort::purge(bool input, bool output)
{
    if (!input && !output) return true;
    int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    if (control(TCFLSH, reinterpret_cast<void*>(intptr_t(which))) != 0) return fail(lastSystemError());
    return true;
}

int TermiosSerialPort::read(uint8_t* data, int n)
{
    if (n <= 0) return 0;
    const bool totalLimit = timeouts_.perByteMs > 0 || timeouts_.constantMs > 0;
    const int64_t deadline = nowMs() + int64_t(timeouts_.perByteMs) * n + timeouts_.constantMs;
    int count = 0;
    while (count < n) {
        int wait = -1;
        if (totalLimit) wait = int(std::max<int64_t>(0, deadline - nowMs()));
        if (count > 0 && timeouts_.intervalMs > 0 && (wait < 0 || timeouts_.intervalMs < wait))
            wait = timeouts_.intervalMs;
        if (!waitFor(fd_, POLLIN, wait)) break;
        const ssize_t r = ::read(fd_, data + count, size_t(n - count));
        if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // End of file on a tty is a hang-up: the device is gone, nothing more
        // will ever arrive.
        if (r <= 0) {
            fail(r == 0 ? hangUpError() : lastSystemError());
            return -1;
        }
        count += int(r);
    }
    return count;
}

int TermiosSerialPort::write(const uint8_t* data, int n)
{
    int count = 0;
    while (count < n) {
        const ssize_t r = ::write(fd_, data + count, size_t(n - count));
        if (r < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN && waitFor(fd_, POLLOUT, 1000)) continue;
            fail(errno == EAGAIN ? systemError(ETIMEDOUT) : lastSystemError());
            return -1;
        }
        count += int(r);
    }
    return count;
}

}  // namespace platform
