#include "platform/port_restore.h"
#include "platform/port_system.h"
#include "platform/ptyshim/pty_modem_lines.h"
#include "platform/pty_test_support.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A port name's number is read by the one rule for numbers: leading zeros,
// a blank (the hardware dialog's "Com 1") and a sign; anything after the
// digits, or a number below 1, makes the name none.  A path stands as it is.
TEST(SerialPortNames, MapToDeviceFiles)
{
    const struct {
        const char* name;
        const char* path;
        const char* canonical;
    } cases[] = {
        {"Com1", "/dev/ttyS0", "Com1"},        {"COM4", "/dev/ttyS3", "Com4"},      {"com12", "/dev/ttyS11", "Com12"},
        {"Com01", "/dev/ttyS0", "Com1"},       {"Com 1", "/dev/ttyS0", "Com1"},     {"Com+1", "/dev/ttyS0", "Com1"},
        {"com 002", "/dev/ttyS1", "Com2"},     {"LPT1", "/dev/parport0", "LPT1"},   {"lpt3", "/dev/parport2", "LPT3"},
        {"LPT02", "/dev/parport1", "LPT2"},    {"LPT 1", "/dev/parport0", "LPT1"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"Com0", "", "Com0"},   {"Com-1", "", "Com-1"}, {"Com1x", "", "Com1x"}, {"Com1 ", "", "Com1 "},
        {"Com", "", "Com"},     {"Comx", "", "Comx"},   {"Com 1 2", "", "Com 1 2"}, {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(portDevicePath(c.name), c.path) << '"' << c.name << '"';
        EXPECT_EQ(canonicalPortName(c.name), c.canonical) << '"' << c.name << '"';
    }
    EXPECT_TRUE(isSerialPortName("Com 01"));
    EXPECT_FALSE(isSerialPortName("LPT01"));
    EXPECT_EQ(portKindOf("Com1x"), std::nullopt);
}

// The PortFileComN settings: an absolute path as it stands, a name under
// /dev there (with folders: the links udev makes under /dev/serial, the
// pseudo-terminals under /dev/pts), "~/" in the home folder; anything else
// is refused, and the port then has no device file at all (never the
// built-in one behind it).
TEST(SerialPortNames, APortNameCanPointAtAnotherDeviceFile)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ASSERT_FALSE(home.empty());
    const struct {
        const char* name;
        const char* value;
        std::string path;   // "" : refused
    } cases[] = {
        {"Com1", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"Com2", "ttyUSB1", "/dev/ttyUSB1"},
        {"lpt2", "parport7", "/dev/parport7"},
        {"Com2", "pts/3", "/dev/pts/3"},
        {"Com1", "serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
        {"LPT1", "serial/by-path/pci-0000:00:14.0-usb-0:2:1.0", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0"},
        {"Com2", "serial//by-id/./x", "/dev/serial/by-id/x"},
        {"Com2", "serial/../ttyS0", "/dev/ttyS0"},
        {"Com2", "dev/ttyUSB0", "/dev/dev/ttyUSB0"},
        {"Com3", "~/ports/adapter", home + "/ports/adapter"},
        {"Com3", "~", home},
        {"Com2", "./ttyUSB0", ""},
        {"Com2", "..", ""},
        {"Com2", ".", ""},
        {"Com2", "../etc/passwd", ""},
        {"Com2", "pts/../../etc/passwd", ""},
        {"Com2", "pts/..", ""},
        {"Com2", "~other/ttyUSB0", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setPortDevicePath(c.name, c.value), !c.path.empty()) << c.name << "=" << c.value;
        EXPECT_EQ(portDevicePath(c.name), c.path) << c.name << "=" << c.value;
        const PortError why = portPathError(c.name);
        if (c.path.empty()) {
            EXPECT_EQ(why.kind, PortErrorKind::BadDeviceSetting) << c.value;
            EXPECT_EQ(why.path, c.value);
            EXPECT_EQ(probePort(c.name).kind, PortErrorKind::BadDeviceSetting) << c.value;
        } else {
            EXPECT_EQ(why.kind, PortErrorKind::NoSuchPort) << c.value;
        }
        setPortDevicePath(c.name, "");
        EXPECT_EQ(portPathError(c.name).kind, PortErrorKind::NoSuchPort);
    }
    EXPECT_TRUE(setPortDevicePath("/dev/ttyS3", "/dev/null"));  // not a port name: ignored
    EXPECT_EQ(portDevicePath("/dev/ttyS3"), "/dev/ttyS3");
    EXPECT_EQ(portDevicePath("Com2"), "/dev/ttyS1");
    EXPECT_EQ(portDevicePath("LPT2"), "/dev/parport1");

    // A name's setting is its port's, however the number is written.
    setPortDevicePath("Com 01", "ttyUSB3");
    EXPECT_EQ(portDevicePath("Com1"), "/dev/ttyUSB3");
    EXPECT_EQ(portDevicePath("COM+1"), "/dev/ttyUSB3");
    setPortDevicePath("Com1", "./x");
    EXPECT_EQ(portPathError("com01").kind, PortErrorKind::BadDeviceSetting);
    setPortDevicePath("Com1", "");

    // The name decides the kind, not the file it points at.
    setPortDevicePath("LPT2", "/dev/ttyS0");
    setPortDevicePath("Com1", "/dev/parport0");
    EXPECT_FALSE(isSerialPortName("LPT2"));
    EXPECT_TRUE(isSerialPortName("Com1"));
    setPortDevicePath("LPT2", "");
    setPortDevicePath("Com1", "");
}

// A pseudo-terminal stands in for a serial device.  The ioctl of this test
// program gives it modem lines (ptyshim/pty_modem_lines.h) unless a test
// switches them off.
struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        slave = ::ptsname(master);
    }
    ~Pty()
    {
        if (master >= 0) ::close(master);
    }
};

// A port given as a path is the kind its file is, by stat() with links
// followed: a ppdev device is a parallel port whatever its name (a link a
// udev rule makes, such as /dev/programmer), a serial tty a serial port; any
// other file is no port of either kind.  The Linux port system opens and
// judges each as what it is: the ppdev link is claimed and never opened as a
// tty, a file of neither kind is refused for what it is, unopened.
TEST(PortKinds, APathIsTheKindOfPortItsFileIs)
{
    char folderName[] = "/tmp/brk-kinds-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::string folder = folderName;
    const std::string standIn = folder + "/parport", link = folder + "/programmer", file = folder + "/file",
                      fifo = folder + "/fifo", missing = folder + "/missing";
    for (const std::string& path : {standIn, file}) {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    brk_ppdev_standin(standIn.c_str());
    ASSERT_EQ(::symlink(standIn.c_str(), link.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Pty pty;
    const std::optional<PortFileKind> none;
    const struct {
        std::string path;
        std::optional<PortFileKind> kind;
    } cases[] = {
        {standIn, PortFileKind::Parallel}, {link, PortFileKind::Parallel}, {pty.slave, PortFileKind::Serial},
        {file, none}, {fifo, none}, {folder, none}, {missing, none}, {"/dev/null", none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(portKindOf(c.path), c.kind) << c.path;
        EXPECT_EQ(isSerialPortName(c.path), c.kind == PortFileKind::Serial) << c.path;
    }

    setPortSystem(nullptr);
    const struct {
        std::string path;
        PortFileKind as;
        PortErrorKind judged;
    } judged[] = {
        {link, PortFileKind::Parallel, PortErrorKind::None},       {link, PortFileKind::Serial, PortErrorKind::NotSerial},
        {pty.slave, PortFileKind::Serial, PortErrorKind::None},    {pty.slave, PortFileKind::Parallel, PortErrorKind::NotParallel},
        {file, PortFileKind::Serial, PortErrorKind::NotSerial},    {file, PortFileKind::Parallel, PortErrorKind::NotParallel},
        {fifo, PortFileKind::Serial, PortErrorKind::NotSerial},    {missing, PortFileKind::Parallel, PortErrorKind::NoSuchPort},
    };
    for (const auto& j : judged)
        EXPECT_EQ(portSystem().judge(j.path, j.as).kind, j.judged) << j.path << " " << int(j.as);

    PortError opened;
    EXPECT_EQ(portSystem().openSerial(link, &opened), nullptr);
    EXPECT_EQ(opened.kind, PortErrorKind::NotSerial) << describe(opened);
    EXPECT_FALSE(portSystem().claimRegisters(link, 0x378, 3, 0x0C).failed());
    portSystem().releaseRegisters();
    for (const std::string& path : {file, fifo}) {
        EXPECT_EQ(portSystem().claimRegisters(path, 0x378, 3, 0x0C).kind, PortErrorKind::NotParallel) << path;
        EXPECT_EQ(portSystem().openSerial(path, &opened), nullptr);
        EXPECT_EQ(opened.kind, PortErrorKind::NotSerial) << path;
    }
    portSystem().releaseRegisters();
    brk_ppdev_standin(nullptr);
    for (const std::string& path : {standIn, link, file, fifo}) ::unlink(path.c_str());
    ::rmdir(folder.c_str());
}

// A pty without modem lines for the length of a scope.
struct NoModemLines {
    NoModemLines() { brk_pty_modem_lines(0); }
    ~NoModemLines() { brk_pty_modem_lines(1); }
};

// A pseudo-terminal's settings as the test sees them from the other end.
termios2 settingsOf(int fd)
{
    termios2 t{};
    ::ioctl(fd, TCGETS2, &t);
    return t;
}

int exclusiveFlag(int fd)
{
    int on = -1;
    ::ioctl(fd, TIOCGEXCL, &on);
    return on;
}

// A pty with a second descriptor on its slave, which shows the tty's
// settings and flags as others leave them (before: as they were at first).
struct WatchedPty : Pty {
    int watcher = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios2 before = settingsOf(watcher);
    ~WatchedPty()
    {
        if (watcher >= 0) ::close(watcher);
    }
};

// The probe says what an open would, and leaves the port as it found it.
TEST(PortProbe, SaysWhyAPortCannotBeUsedAndChangesNothing)
{
    WatchedPty pty;
    ASSERT_GE(pty.watcher, 0);
    char file[] = "/tmp/brk_probeXXXXXX";
    const int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);

    setPortDevicePath("Com4", pty.slave);
    EXPECT_FALSE(probePort("Com4").failed()) << describe(probePort("Com4"));
    EXPECT_EQ(exclusiveFlag(pty.watcher), 0);
    EXPECT_EQ(settingsOf(pty.watcher).c_lflag, pty.before.c_lflag);
    {
        NoModemLines off;
        EXPECT_EQ(probePort("Com4").kind, PortErrorKind::NoModemLines);
    }
    const int holder = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);   // another program holds it
    EXPECT_EQ(probePort("Com4").kind, PortErrorKind::Busy);
    ::close(holder);
    EXPECT_FALSE(probePort("Com4").failed());

    const struct {
        const char* name;
        std::string path;
        PortErrorKind kind;
    } cases[] = {
        {"Com4", file, PortErrorKind::NotSerial},
        {"Com4", "/dev/null", PortErrorKind::NotSerial},
        {"Com4", "/dev/brk-no-such-port", PortErrorKind::NoSuchPort},
        {"LPT4", pty.slave, PortErrorKind::NotParallel},   // an LPT name on a tty
        {"LPT4", "/dev/null", PortErrorKind::NotParallel},
        {"LPT4", "/dev/brk-no-such-port", PortErrorKind::NoSuchPort},
    };
    for (const auto& c : cases) {
        setPortDevicePath(c.name, c.path);
        EXPECT_EQ(probePort(c.name).kind, c.kind) << c.name << " on " << c.path << ": " << describe(probePort(c.name));
        setPortDevicePath(c.name, "");
    }
    EXPECT_EQ(probePort("Com").kind, PortErrorKind::NoSuchPort);   // no port name at all
    ::close(fd);
    ::unlink(file);
}

// A termios port whose ioctls are recorded and answered here.
class CountingPort : public TermiosSerialPort {
public:
    explicit CountingPort(bool linesReadable = true) : TermiosSerialPort(::open("/dev/null", O_RDWR))
    {
        if (!linesReadable) failing[TIOCMGET] = EIO;
        readLineState();
        failing.clear();
    }
    struct Call {
        unsigned long request;
        int arg;   // the line bits of TIOCMBIS/TIOCMBIC, else 0
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<unsigned long> requests() const
    {
        std::vector<unsigned long> r;
        for (const Call& c : calls) r.push_back(c.request);
        return r;
    }
    int lines = TIOCM_CTS | TIOCM_DSR;  // what the device reports
    termios2 settings{};                // what the driver holds
    int driverRate = 0;                 // the rate the driver sets (0: the one asked)
    serial_struct uart{};               // TIOCGSERIAL's answer (baud_base 0: the call fails)
    std::map<unsigned long, int> failing;  // request -> errno
    int pollError = 0;                  // errno of a failing poll (0: the port is ready)

protected:
    int waitFor(short, int) override
    {
        if (!pollError) return 1;
        errno = pollError;
        return -1;
    }
    int control(unsigned long request, void* arg) override
    {
        const bool lineCall = request == TIOCMBIS || request == TIOCMBIC;
        calls.push_back({request, lineCall ? *static_cast<int*>(arg) : 0});
        if (auto f = failing.find(request); f != failing.end()) {
            errno = f->second;
            return -1;
        }
        if (request == TIOCMGET) *static_cast<int*>(arg) = lines;
        if (request == TIOCMBIS) lines |= *static_cast<int*>(arg);
        if (request == TIOCMBIC) lines &= ~*static_cast<int*>(arg);
        if (request == TCGETS2) *static_cast<termios2*>(arg) = settings;
        if (request == TIOCGSERIAL) {
            if (!uart.baud_base) {
                errno = ENOTTY;
                return -1;
            }
            *static_cast<serial_struct*>(arg) = uart;
        }
        if (request == TCSETS2) {
            settings = *static_cast<termios2*>(arg);
            if (driverRate) settings.c_ospeed = settings.c_ispeed = speed_t(driverRate);
        }
        return 0;
    }
};

TEST(TermiosSerialPort, OneLineCallPerLineChangeNoneForRepeats)
{
    CountingPort port;
    ASSERT_EQ(port.requests(), std::vector<unsigned long>{TIOCMGET});  // line state read once at open
    port.calls.clear();

    port.setRts(true);
    port.setDtr(true);
    port.setRts(true);   // unchanged
    port.setDtr(false);
    port.setBreak(true);
    port.setBreak(true);  // unchanged
    port.setBreak(false);
    using C = CountingPort::Call;
    // Each call names its own line only: a stale idea of the other line is
    // never written back.
    EXPECT_EQ(port.calls, (std::vector<C>{{TIOCMBIS, TIOCM_RTS}, {TIOCMBIS, TIOCM_DTR}, {TIOCMBIC, TIOCM_DTR},
                                          {TIOCSBRK, 0}, {TIOCCBRK, 0}}));
    EXPECT_EQ(port.lines & (TIOCM_DTR | TIOCM_RTS), TIOCM_RTS);

    port.calls.clear();
    uint8_t status = 0;
    ASSERT_TRUE(port.modemStatus(status));
    EXPECT_EQ(status, kCts | kDsr | 0);
    port.lines = TIOCM_RNG | TIOCM_CD;
    ASSERT_TRUE(port.modemStatus(status));
    EXPECT_EQ(status, kRing | kDcd);
    EXPECT_EQ(port.calls.size(), 2u);  // each status query is one ioctl
    EXPECT_FALSE(port.fault().failed());
}

TEST(TermiosSerialPort, LinesNotKnownForSureAreAlwaysSet)
{
    // The lines could not be read at open: the first "off" is sent too.
    CountingPort unread(false);
    unread.calls.clear();
    unread.setDtr(false);
    unread.setDtr(false);
    using C = CountingPort::Call;
    EXPECT_EQ(unread.calls, (std::vector<C>{{TIOCMBIC, TIOCM_DTR}}));

    // A failed call leaves its line unknown: the same request goes out again.
    CountingPort port;
    port.calls.clear();
    port.failing[TIOCMBIS] = ETIMEDOUT;   // not a hang-up, after which no call goes out
    EXPECT_FALSE(port.setRts(true));
    port.failing.clear();
    EXPECT_TRUE(port.setRts(true));
    EXPECT_EQ(port.calls, (std::vector<C>{{TIOCMBIS, TIOCM_RTS}, {TIOCMBIS, TIOCM_RTS}}));
}

TEST(TermiosSerialPort, RateChangeKeepsBreakOnAndRereadsTheLines)
{
    CountingPort port;
    port.setBreak(true);
    port.calls.clear();
    SerialParams p;
    p.baud = 115200;
    ASSERT_TRUE(port.setParams(p));
    EXPECT_EQ(port.requests(),
              (std::vector<unsigned long>{TCGETS2, TCSETS2, TCGETS2, TIOCGSERIAL, TIOCSBRK, TIOCMGET}));

    // Without break nothing is re-issued.
    port.setBreak(false);
    port.calls.clear();
    ASSERT_TRUE(port.setParams(p));
    EXPECT_EQ(port.requests(), (std::vector<unsigned long>{TCGETS2, TCSETS2, TCGETS2, TIOCGSERIAL, TIOCMGET}));
}

TEST(TermiosSerialPort, RateTheDriverMovedIsRefused)
{
    const struct {
        int asked, set;
        bool accepted;
    } cases[] = {
        {16100, 16100, true}, {16100, 16457, false},  // a driver that reports the rate it set
        {16100, 16422, true}, {16100, 9600, false},   // 2% off, a fall-back
        {9600, 9600, true},   {115200, 117000, true}, {115200, 112800, false},
    };
    for (const auto& c : cases) {
        CountingPort port;
        port.driverRate = c.set;
        SerialParams p;
        p.baud = c.asked;
        EXPECT_EQ(port.setParams(p), c.accepted) << c.asked << " -> " << c.set;
        EXPECT_EQ(port.fault().failed(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(port.fault().kind, PortErrorKind::RateRefused);
            EXPECT_EQ(port.fault().value, c.asked);
            EXPECT_EQ(port.fault().value2, c.set);
        }
    }
}

// The 8250 driver writes the rate asked for back into the termios and runs at
// baud_base / divisor: the check must see the divisor's rate.
TEST(TermiosSerialPort, RateOfAPcUartComesFromItsDivisor)
{
    const struct {
        int asked, baudBase, flags, customDivisor;
        bool accepted;
        int reported;   // the rate a refusal names
    } cases[] = {
        {16100, 115200, 0, 0, false, 16457},   // divisor 7
        {9600, 115200, 0, 0, true, 0},         // divisor 12 exactly
        {5720, 115200, 0, 0, true, 0},         // divisor 20: 5760, 0.7% off
        {16100, 1500000, 0, 0, true, 0},       // a fast clock: 16129
        {16100, 0, 0, 0, true, 0},             // no UART reported (a USB adapter, a pty)
        {38400, 115200, ASYNC_SPD_CUST, 7, false, 16457},   // setserial spd_cust divisor 7
        {38400, 115200, 0, 7, true, 0},        // a custom divisor not in force
    };
    for (const auto& c : cases) {
        CountingPort port;
        port.uart.baud_base = c.baudBase;
        port.uart.flags = c.flags;
        port.uart.custom_divisor = c.customDivisor;
        SerialParams p;
        p.baud = c.asked;
        EXPECT_EQ(port.setParams(p), c.accepted) << c.asked << " from " << c.baudBase;
        if (!c.accepted) {
            EXPECT_EQ(port.fault().kind, PortErrorKind::RateRefused);
            EXPECT_EQ(port.fault().value2, c.reported) << describe(port.fault());
        }
    }
}

TEST(TermiosSerialPort, APollFailureIsAPortFailureWithItsReason)
{
    CountingPort port;
    port.setTimeouts({0, 50, 0});
    port.pollError = ENOMEM;
    uint8_t b[4];
    EXPECT_EQ(port.read(b, 4), -1);
    EXPECT_EQ(port.fault().code, ENOMEM);
    EXPECT_EQ(port.fault().kind, PortErrorKind::System);
}

TEST(TermiosSerialPort, FailuresAreKeptAsTheFirstFault)
{
    struct Case {
        const char* what;
        unsigned long request;
        std::function<bool(TermiosSerialPort&)> call;
    };
    const Case cases[] = {
        {"get", TCGETS2, [](TermiosSerialPort& p) { SerialParams s; return p.getParams(s); }},
        {"set", TCSETS2, [](TermiosSerialPort& p) { return p.setParams(SerialParams{}); }},
        {"dtr", TIOCMBIS, [](TermiosSerialPort& p) { return p.setDtr(true); }},
        {"break", TIOCSBRK, [](TermiosSerialPort& p) { return p.setBreak(true); }},
        {"status", TIOCMGET, [](TermiosSerialPort& p) { uint8_t s; return p.modemStatus(s); }},
        {"purge", TCFLSH, [](TermiosSerialPort& p) { return p.purge(true, true); }},
    };
    for (const Case& c : cases) {
        CountingPort port;
        port.failing[c.request] = EIO;
        EXPECT_FALSE(c.call(port)) << c.what;
        EXPECT_EQ(port.fault().code, EIO) << c.what;
        // A device that went away fails every call with EIO: a hang-up,
        // whichever call sees it first.
        EXPECT_EQ(port.fault().kind, PortErrorKind::HungUp) << c.what;
        // And the port makes no more calls: an unplugged adapter would
        // only fail each one again.
        port.calls.clear();
        EXPECT_FALSE(port.setRts(true));
        EXPECT_FALSE(port.setBreak(true));
        uint8_t status = 0;
        EXPECT_FALSE(port.modemStatus(status));
        EXPECT_EQ(port.write(&status, 1), -1);
        EXPECT_TRUE(port.calls.empty()) << c.what;
        EXPECT_EQ(port.fault().code, EIO) << c.what << ": the first failure stays";
    }
    // Any other failure leaves the port in use: a call after it goes out.
    CountingPort port;
    port.failing[TIOCMBIS] = EACCES;
    EXPECT_FALSE(port.setDtr(true));
    port.calls.clear();
    port.setRts(true);
    EXPECT_EQ(port.calls.size(), 1u);
}

TEST(TermiosSerialPort, OpenFailuresCarryTheSystemReason)
{
    PortError error;
    EXPECT_EQ(TermiosSerialPort::open("/dev/does-not-exist", &error), nullptr);
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_EQ(error.kind, PortErrorKind::NoSuchPort);
    EXPECT_EQ(error.path, "/dev/does-not-exist");

    // Files that are no tty say so, not only "Inappropriate ioctl".
    char file[] = "/tmp/brk-notty-XXXXXX";
    const int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string fifo = std::string(file) + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/null"), std::string(file), fifo}) {
        error = {};
        EXPECT_EQ(TermiosSerialPort::open(path, &error), nullptr) << path;
        EXPECT_EQ(error.code, ENOTTY) << path;
        EXPECT_EQ(error.kind, PortErrorKind::NotSerial) << path << ": " << describe(error);
    }
    ::unlink(file);
    ::unlink(fifo.c_str());
}

TEST(TermiosSerialPort, ReadsAndWritesWithinTimeouts)
{
    Pty pty;
    PortError error;
    auto port = TermiosSerialPort::open(pty.slave, &error);
    ASSERT_NE(port, nullptr) << describe(error);

    SerialParams p;
    p.baud = 16100;  // the smartcard reader's rate: not one of the standard ones
    p.stopBits = 2;
    EXPECT_TRUE(port->setParams(p));
    SerialParams back;
    ASSERT_TRUE(port->getParams(back));
    EXPECT_EQ(back.baud, 16100);
    EXPECT_EQ(back.dataBits, 8);
    EXPECT_EQ(back.stopBits, 2);
    EXPECT_EQ(back.parity, Parity::None);

    const uint8_t out[] = {0x00, 0x3B, 0xFF};
    EXPECT_EQ(port->write(out, 3), 3);
    uint8_t got[8] = {};
    ASSERT_EQ(::read(pty.master, got, sizeof got), 3);
    EXPECT_EQ(got[1], 0x3B);

    // Two bytes are there, four are asked for: the read ends at its time-out.
    port->setTimeouts({0, 10, 0});
    const uint8_t in[] = {0xCA, 0x21};
    ASSERT_EQ(::write(pty.master, in, 2), 2);
    EXPECT_EQ(port->read(got, 4), 2);
    EXPECT_EQ(got[0], 0xCA);
    EXPECT_EQ(got[1], 0x21);
    EXPECT_EQ(port->read(got, 1), 0);  // nothing arrives

    // A second open of the same device is refused while the first holds it.
    PortError busy;
    EXPECT_EQ(TermiosSerialPort::open(pty.slave, &busy), nullptr);
    EXPECT_EQ(busy.code, EBUSY);
}

// A pseudo-terminal or a console passes for a tty but has no DTR, RTS or
// CTS: refused when it is opened, and left as it was found.
TEST(TermiosSerialPort, ATtyWithoutModemLinesIsRefusedAtOpenUntouched)
{
    WatchedPty pty;
    ASSERT_GE(pty.watcher, 0);
    NoModemLines off;
    PortError error;
    EXPECT_EQ(TermiosSerialPort::open(pty.slave, &error), nullptr);
    EXPECT_EQ(error.kind, PortErrorKind::NoModemLines) << describe(error);
    EXPECT_EQ(error.path, pty.slave);
    EXPECT_EQ(exclusiveFlag(pty.watcher), 0);
    EXPECT_EQ(settingsOf(pty.watcher).c_lflag, pty.before.c_lflag);
}

void noteSignal(int) {}

// A signal that interrupts a wait does not start the wait over: a read asked
// to give up after 150 ms does so while signals keep arriving.
TEST(TermiosSerialPort, SignalsDoNotLengthenAReadsTimeOut)
{
    Pty pty;
    PortError error;
    auto port = TermiosSerialPort::open(pty.slave, &error);
    ASSERT_NE(port, nullptr) << describe(error);
    port->setTimeouts({0, 150, 0});
    struct sigaction action {}, old {};
    action.sa_handler = noteSignal;   // no SA_RESTART: poll returns EINTR
    ::sigaction(SIGUSR1, &action, &old);
    std::atomic<bool> stop{false};
    const pthread_t reader = ::pthread_self();
    std::thread signaller([&] {
        for (int i = 0; i < 40 && !stop; ++i) {   // 800 ms at most
            ::pthread_kill(reader, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    uint8_t b = 0;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(port->read(&b, 1), 0);
    const auto took = std::chrono::steady_clock::now() - t0;
    stop = true;
    signaller.join();
    ::sigaction(SIGUSR1, &old, nullptr);
    EXPECT_LT(took, std::chrono::milliseconds(450))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_GE(took, std::chrono::milliseconds(140));
}

// The close gives the port back before it leaves the termination handler's
// table: a signal that arrives in between (here: at the close's first ioctl)
// still finds the port and gives it back.  Run in a child process, which the
// signal ends.
std::atomic<bool> closing{false};
void signalAtTheClose(int, unsigned long request)
{
    if (request == TCSETS2 && closing.exchange(false)) ::raise(SIGTERM);
}

// In a child process: the termination handler in place and the pty open as
// a port at 16100 baud, raw (nullptr when that failed).
std::unique_ptr<TermiosSerialPort> portInAChild(const std::string& slave)
{
    restorePortsOnTermination();
    PortError error;
    auto port = TermiosSerialPort::open(slave, &error);
    SerialParams p;
    p.baud = 16100;
    if (port && !port->setParams(p)) port.reset();
    return port;
}

TEST(TermiosSerialPort, ASignalDuringTheCloseStillGivesThePortBack)
{
    WatchedPty pty;
    ASSERT_GE(pty.watcher, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto port = portInAChild(pty.slave);
        if (!port) ::_exit(3);
        brk_ioctl_hook(signalAtTheClose);
        closing = true;
        port.reset();
        ::_exit(4);   // not reached: the signal ends the process inside the close
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    const termios2 after = settingsOf(pty.watcher);
    EXPECT_EQ(after.c_lflag, pty.before.c_lflag);
    EXPECT_EQ(after.c_ospeed, pty.before.c_ospeed);
    EXPECT_EQ(exclusiveFlag(pty.watcher), 0);
}

// From the open on, a signal at any moment gives the port back: here at
// each ioctl the open makes in turn (the hook raises the signal just before
// the call goes out), the first line call after the exclusive flag and the
// raw settings among them, and once the open is done.
std::atomic<int> signalAtCall{0};   // the ioctl of the open to raise SIGTERM at (1 = the first)
std::atomic<int> callsSeen{0};
void signalAtTheChosenCall(int, unsigned long)
{
    if (callsSeen.fetch_add(1) + 1 == signalAtCall) ::raise(SIGTERM);
}

TEST(PortTermination, ASignalAtAnyCallOfTheOpenGivesThePortBack)
{
    WatchedPty pty;
    ASSERT_GE(pty.watcher, 0);
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        int calls[2];
        ASSERT_EQ(::pipe(calls), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            restorePortsOnTermination();
            signalAtCall = at;
            brk_ioctl_hook(signalAtTheChosenCall);
            PortError error;
            auto port = TermiosSerialPort::open(pty.slave, &error);
            brk_ioctl_hook(nullptr);
            const int made = callsSeen;
            (void)!::write(calls[1], &made, sizeof made);
            if (!port) ::_exit(3);
            ::raise(SIGTERM);   // the open is done: the signal comes now
            ::_exit(4);
        }
        ::close(calls[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        int made = 0;
        const bool openDone = ::read(calls[0], &made, sizeof made) == sizeof made;
        ::close(calls[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
            << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(exclusiveFlag(pty.watcher), 0);
        const termios2 after = settingsOf(pty.watcher);
        EXPECT_EQ(after.c_lflag, pty.before.c_lflag);
        EXPECT_EQ(after.c_iflag, pty.before.c_iflag);
        EXPECT_EQ(after.c_cflag, pty.before.c_cflag);
        ::ioctl(pty.watcher, TIOCNXCL);
        ::ioctl(pty.watcher, TCSETS2, &pty.before);
        if (openDone || at > 50) {
            EXPECT_TRUE(openDone);
            EXPECT_GE(at, 4) << "the open made fewer calls than it should";
            break;
        }
    }
}

// The handler waits for the line writes under way on other threads, never
// for one of its own thread: a signal that arrives in the middle of a line
// call (here in its ioctl) ends the process at once, the port given back.
std::atomic<bool> signalInTheWrite{false};
void signalInALineWrite(int, unsigned long request)
{
    if (request == TIOCMBIS && signalInTheWrite.exchange(false)) ::raise(SIGTERM);
}

TEST(PortTermination, ASignalInALineWriteOfTheHandlersOwnThreadIsHandledAtOnce)
{
    WatchedPty pty;
    ASSERT_GE(pty.watcher, 0);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto port = portInAChild(pty.slave);
        if (!port || !port->setDtr(false)) ::_exit(3);
        brk_ioctl_hook(signalInALineWrite);
        signalInTheWrite = true;
        port->setDtr(true);
        ::_exit(4);   // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_LT(took, std::chrono::milliseconds(kPortWriteWaitMs / 2))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(exclusiveFlag(pty.watcher), 0);
}

// A port closed on another thread while the handler gives the ports back
// (here: while the handler is at its first call) gets no call from the
// close: the handler's writes stay the last ones.  The calls of the closing
// thread go to a pipe.
std::atomic<int> closeStep{0};   // 1: close now; 2: closed
std::atomic<bool> signalled{false};
thread_local bool closingThread = false;
int closeCalls = -1;
void closeDuringTheHandler(int, unsigned long request)
{
    if (closingThread) {
        (void)!::write(closeCalls, &request, sizeof request);
        return;
    }
    if (!signalled || request != TIOCCBRK || closeStep.exchange(1) != 0) return;
    for (int i = 0; i < 1000 && closeStep != 2; ++i) ::poll(nullptr, 0, 1);
}

// Runs child in a child process, which a SIGTERM must end, with the pty
// open there as a port (portInAChild) and a pipe for its ioctl hook to write
// requests to: the requests written.
using PortChild = std::function<void(int requests, std::unique_ptr<TermiosSerialPort>& port)>;
std::vector<unsigned long> RequestsOfAChildEndedBySigterm(const std::string& slave, const PortChild& child)
{
    int requests[2];
    if (::pipe(requests) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto port = portInAChild(slave);
        if (!port) ::_exit(3);
        child(requests[1], port);
        ::_exit(4);   // not reached
    }
    ::close(requests[1]);
    int status = 0;
    EXPECT_TRUE(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::vector<unsigned long> made;
    unsigned long request = 0;
    while (::read(requests[0], &request, sizeof request) == sizeof request) made.push_back(request);
    ::close(requests[0]);
    return made;
}

TEST(PortTermination, APortClosedWhileTheHandlerGivesItBackGetsNoCallFromTheClose)
{
    WatchedPty pty;
    ASSERT_GE(pty.watcher, 0);
    const std::vector<unsigned long> made = RequestsOfAChildEndedBySigterm(pty.slave, [](int requests, auto& port) {
        closeCalls = requests;
        std::thread closer([&] {
            closingThread = true;
            while (closeStep != 1) ::poll(nullptr, 0, 1);
            port.reset();
            closeStep = 2;
        });
        closer.detach();
        brk_ioctl_hook(closeDuringTheHandler);
        signalled = true;
        ::raise(SIGTERM);
    });
    EXPECT_TRUE(made.empty()) << made.size() << " calls, the first " << std::hex << made.front();
    EXPECT_EQ(exclusiveFlag(pty.watcher), 0);
}

// An operation that ends while the handler waits for a write under way on
// another thread (its own writes refused from the signal on) closes its
// ports: they stay the handler's and are still given back, a serial port and
// a parallel one (here a descriptor whose calls the hook records) alike.
int parallelFd = -1, parallelRestores = -1;
void recordParallelRestore(int fd, unsigned long request)
{
    if (fd == parallelFd) (void)!::write(parallelRestores, &request, sizeof request);
}

TEST(PortTermination, PortsClosedWhileTheHandlerWaitsForAWriteAreStillGivenBack)
{
    WatchedPty pty;
    ASSERT_GE(pty.watcher, 0);
    const std::vector<unsigned long> made = RequestsOfAChildEndedBySigterm(pty.slave, [](int requests, auto& port) {
        parallelRestores = requests;
        parallelFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (parallelFd < 0) ::_exit(3);
        const int parallel = watchParallelPort(parallelFd, 0, 0x12, 0x0B);
        brk_ioctl_hook(recordParallelRestore);
        static std::atomic<int> step{0};   // 1: a write under way; 2: the ports closed
        std::thread([] {
            const PortWrite write;
            step = 1;
            while (step != 2) ::poll(nullptr, 0, 1);
        }).detach();
        std::thread([&] {
            while (step != 1) ::poll(nullptr, 0, 1);
            for (bool allowed = true; allowed; ::poll(nullptr, 0, 1)) allowed = bool(PortWrite());
            port.reset();
            unwatchParallelPort(parallel);
            step = 2;
        }).detach();
        while (step != 1) ::poll(nullptr, 0, 1);
        ::raise(SIGTERM);
    });
    EXPECT_EQ(exclusiveFlag(pty.watcher), 0);
    EXPECT_EQ(settingsOf(pty.watcher).c_lflag, pty.before.c_lflag);
    EXPECT_EQ(made, (std::vector<unsigned long>{PPWDATA, PPWCONTROL}));
}

// Started with a termination signal ignored (nohup, a background job), the
// process keeps ignoring it: only signals with their default action get the
// handler that gives the ports back.
TEST(PortTermination, ASignalIgnoredAtStartStaysIgnored)
{
    const auto pipeAction = ::signal(SIGPIPE, SIG_IGN);   // a write to a child that has gone
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        int toChild[2], toParent[2];
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(toParent), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(signal, SIG_IGN);
            restorePortsOnTermination();
            struct sigaction other {};
            ::sigaction(signal == SIGTERM ? SIGHUP : SIGTERM, nullptr, &other);
            const char ready = other.sa_handler != SIG_DFL ? 'r' : 'n';   // the others are handled
            (void)!::write(toParent[1], &ready, 1);
            char go = 0;
            if (::read(toChild[0], &go, 1) != 1) ::_exit(5);
            const char alive = 'a';
            (void)!::write(toParent[1], &alive, 1);
            ::_exit(0);
        }
        ::close(toParent[1]);   // a child the signal ends is seen as the end of the pipe
        ::close(toChild[0]);
        char got = 0;
        ASSERT_EQ(::read(toParent[0], &got, 1), 1);
        EXPECT_EQ(got, 'r') << "signal " << signal;
        ::kill(child, signal);
        ::usleep(20000);
        const char go = 'g';
        (void)!::write(toChild[1], &go, 1);
        got = 0;
        EXPECT_EQ(::read(toParent[0], &got, 1), 1) << "signal " << signal;
        EXPECT_EQ(got, 'a');
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal;
        ::close(toChild[1]);
        ::close(toParent[0]);
    }
    ::signal(SIGPIPE, pipeAction);
}

TEST(TermiosSerialPort, CloseRestoresTheSettingsFoundAtOpen)
{
    Pty pty;
    const int watcher = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(watcher, 0);
    const termios2 before = settingsOf(watcher);
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    {
        PortError error;
        auto port = TermiosSerialPort::open(pty.slave, &error);
        ASSERT_NE(port, nullptr) << describe(error);
        EXPECT_EQ(settingsOf(watcher).c_lflag & ECHO, 0u);  // raw while open
        SerialParams p;
        p.baud = 16100;
        ASSERT_TRUE(port->setParams(p));
    }
    const termios2 after = settingsOf(watcher);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_ospeed, before.c_ospeed);
    ::close(watcher);
}

// A close gives the lines back as the open found them: break off (a JDM
// programmer's VPP), DTR and RTS as they were, on or off.
std::atomic<int> breakOn{0};
void noteBreak(int, unsigned long request)
{
    if (request == TIOCSBRK) breakOn = 1;
    if (request == TIOCCBRK) breakOn = 0;
}

TEST(TermiosSerialPort, CloseEndsBreakAndGivesDtrAndRtsBackAsFound)
{
    for (const int found : {0, TIOCM_DTR | TIOCM_RTS}) {
        WatchedPty pty;
        ASSERT_GE(pty.watcher, 0);
        int lines = TIOCM_DTR | TIOCM_RTS;
        ASSERT_EQ(::ioctl(pty.watcher, found ? TIOCMBIS : TIOCMBIC, &lines), 0);
        PortError error;
        auto port = TermiosSerialPort::open(pty.slave, &error);
        ASSERT_NE(port, nullptr) << describe(error);
        brk_ioctl_hook(noteBreak);
        ASSERT_TRUE(port->setBreak(true) && port->setDtr(!found) && port->setRts(!found));
        port.reset();
        brk_ioctl_hook(nullptr);
        EXPECT_EQ(breakOn, 0) << "found " << found;
        ASSERT_EQ(::ioctl(pty.watcher, TIOCMGET, &lines), 0);
        EXPECT_EQ(lines & (TIOCM_DTR | TIOCM_RTS), found);
    }
}

// A pty (or a port another program keeps open) stays allocated after the
// close: the exclusive flag must not stay behind, or the next open is "busy".
TEST(TermiosSerialPort, CloseClearsTheExclusiveFlagItSetAndAnotherHoldersFlagMeansBusy)
{
    Pty pty;
    const int watcher = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(watcher, 0);
    for (int run = 0; run < 2; ++run) {
        PortError error;
        auto port = TermiosSerialPort::open(pty.slave, &error);
        ASSERT_NE(port, nullptr) << "run " << run << ": " << describe(error);
        EXPECT_EQ(exclusiveFlag(watcher), 1);
        port.reset();
        EXPECT_EQ(exclusiveFlag(watcher), 0) << "run " << run;
    }
    // A flag another holder set makes the port busy for every user (the
    // system lets a privileged one open it), and it stays theirs.
    ASSERT_EQ(::ioctl(watcher, TIOCEXCL), 0);
    PortError error;
    EXPECT_EQ(TermiosSerialPort::open(pty.slave, &error), nullptr);
    EXPECT_EQ(error.kind, PortErrorKind::Busy) << describe(error);
    EXPECT_EQ(TermiosSerialPort::probe(pty.slave).kind, PortErrorKind::Busy);
    EXPECT_EQ(exclusiveFlag(watcher), 1);
    ::close(watcher);
}

// A probe, and an open refused once the port's lock is taken (a tty
// without modem lines), let go of the lock before they close the port: a
// child forked meanwhile keeps a copy of the descriptor until its exec, and
// with it the lock, which would make the next open find the port busy.
TEST(TermiosSerialPort, AProbeOrARefusedOpenKeepsNoLockBehind)
{
    static std::unique_ptr<testing::ForkedHolder> holder;
    brk_ioctl_hook([](int, unsigned long request) {
        if (request == TIOCMGET && !holder) holder = std::make_unique<testing::ForkedHolder>();
    });
    for (const bool modemLines : {true, false}) {
        SCOPED_TRACE(modemLines ? "a probe" : "an open refused for want of modem lines");
        Pty pty;
        PortError found;
        if (modemLines) {
            found = TermiosSerialPort::probe(pty.slave);
        } else {
            const NoModemLines none;
            EXPECT_EQ(TermiosSerialPort::open(pty.slave, &found), nullptr);
        }
        EXPECT_EQ(found.kind, modemLines ? PortErrorKind::None : PortErrorKind::NoModemLines) << describe(found);
        ASSERT_NE(holder, nullptr);
        ASSERT_GE(holder->child, 0);
        const int look = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(look, 0) << std::strerror(errno);
        EXPECT_EQ(::flock(look, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
        ::close(look);
        holder.reset();
    }
    brk_ioctl_hook(nullptr);
}

// A port that failed while another program keeps its tty open is given back
// all the same: the settings and the exclusive flag outlive the descriptor,
// and the next open (root's too) would be refused as busy.  Its line calls
// fail with EIO (a USB adapter that errs), or the tty hangs its descriptor
// up (TIOCVHANGUP, which needs CAP_SYS_ADMIN; then only a descriptor opened
// anew reaches the tty).  A second open succeeds, and a forked child that
// still holds the descriptor keeps no lock on the port.
TEST(TermiosSerialPort, APortThatFailedIsGivenBackAndOpensAgain)
{
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "descriptor hung up" : "line calls fail with EIO");
        WatchedPty pty;   // the watcher is the other program
        ASSERT_GE(pty.watcher, 0);
        PortError error;
        auto port = TermiosSerialPort::open(pty.slave, &error);
        ASSERT_NE(port, nullptr) << describe(error);
        ASSERT_EQ(exclusiveFlag(pty.watcher), 1);
        ASSERT_EQ(settingsOf(pty.watcher).c_lflag & ECHO, 0u);
        if (hangUp) {
            const int other = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const bool hung = other >= 0 && ::ioctl(other, TIOCVHANGUP) == 0;
            if (other >= 0) ::close(other);
            if (!hung) continue;   // no right to hang a tty up here
        } else {
            brk_pty_line_call_error(EIO);
        }
        EXPECT_FALSE(port->setDtr(false) && port->setBreak(true));
        EXPECT_EQ(port->fault().kind, PortErrorKind::HungUp) << describe(port->fault());
        const testing::ForkedHolder holder;
        ASSERT_GE(holder.child, 0);
        port.reset();
        brk_pty_line_call_error(0);

        const int look = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(look, 0) << std::strerror(errno);
        EXPECT_EQ(exclusiveFlag(look), 0);
        EXPECT_EQ(settingsOf(look).c_lflag, pty.before.c_lflag);
        ::close(look);
        auto again = TermiosSerialPort::open(pty.slave, &error);
        EXPECT_NE(again, nullptr) << describe(error);
    }
}

// A process ended by SIGTERM, SIGINT or SIGHUP while it holds a port gives
// the port back raw settings and exclusive flag undone.  The port is held by
// a child process, so the signal never reaches the test runner.
TEST(TermiosSerialPort, TerminationSignalRestoresTheOpenPort)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Pty pty;
        const int watcher = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(watcher, 0);
        const termios2 before = settingsOf(watcher);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto port = portInAChild(pty.slave);
            const char ok = port ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            for (int i = 0; i < 500; ++i) ::usleep(10000);   // ended by the signal long before
            ::_exit(3);
        }
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        EXPECT_EQ(settingsOf(watcher).c_lflag & ECHO, 0u);
        EXPECT_EQ(exclusiveFlag(watcher), 1);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
        const termios2 after = settingsOf(watcher);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << "signal " << signal;
        EXPECT_EQ(after.c_cflag, before.c_cflag) << "signal " << signal;
        EXPECT_EQ(after.c_ospeed, before.c_ospeed) << "signal " << signal;
        EXPECT_EQ(exclusiveFlag(watcher), 0) << "signal " << signal;
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(watcher);
    }
}

// Unplugging a USB adapter hangs its tty up: reads see end of file at once,
// line calls fail with EIO.  A pseudo-terminal is hung up by TIOCVHANGUP
// (which needs CAP_SYS_ADMIN) or by closing its master side.
TEST(TermiosSerialPort, HangUpFailsReadsAndLineCallsAtOnce)
{
    for (const bool vhangup : {true, false}) {
        Pty pty;
        PortError error;
        auto port = TermiosSerialPort::open(pty.slave, &error);
        ASSERT_NE(port, nullptr) << describe(error);
        port->setTimeouts({0, 500, 500});
        if (vhangup) {
            const int other = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (other < 0 || ::ioctl(other, TIOCVHANGUP) != 0) {
                if (other >= 0) ::close(other);
                continue;  // no right to hang a tty up here; the master's close covers it
            }
            ::close(other);
        } else {
            ::close(pty.master);
            pty.master = -1;
        }
        uint8_t b = 0;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(port->read(&b, 4), -1) << (vhangup ? "TIOCVHANGUP" : "master closed");
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250));  // not the time-out
        EXPECT_EQ(port->fault().code, EIO) << describe(port->fault());
        EXPECT_EQ(port->write(&b, 1), -1);
        EXPECT_FALSE(port->setBreak(true));
        EXPECT_EQ(port->fault().code, EIO);  // the first failure stays
        EXPECT_EQ(port->fault().kind, PortErrorKind::HungUp);
    }
    // The JDM lines meet the hang-up in a line call first: a hang-up too.
    Pty pty;
    PortError error;
    auto port = TermiosSerialPort::open(pty.slave, &error);
    ASSERT_NE(port, nullptr) << describe(error);
    ::close(pty.master);
    pty.master = -1;
    uint8_t status = 0;
    EXPECT_FALSE(port->modemStatus(status));
    EXPECT_EQ(port->fault().kind, PortErrorKind::HungUp) << describe(port->fault());
}

TEST(VirtualSerialPort, HangUpAndARefusedRateFailLikeTheDevice)
{
    VirtualSerialPort port;
    port.forceRate(9600);
    SerialParams p;
    p.baud = 16100;
    EXPECT_FALSE(port.setParams(p));
    EXPECT_EQ(port.fault().kind, PortErrorKind::RateRefused);
    EXPECT_EQ(port.fault().value, 16100);

    VirtualSerialPort unplugged;
    EXPECT_TRUE(unplugged.setDtr(true));
    unplugged.queueInput({1, 2});
    unplugged.hangUp();
    uint8_t b[2];
    EXPECT_EQ(unplugged.read(b, 2), -1);
    EXPECT_FALSE(unplugged.setRts(true));
    EXPECT_EQ(unplugged.fault().code, EIO);
    EXPECT_EQ(unplugged.records().size(), 1u);
}

struct Echo : VirtualSerialPort::Listener {
    void changed(VirtualSerialPort& port, const VirtualSerialPort::Record& r) override
    {
        if (r.event == VirtualSerialPort::Event::Byte) port.queueInput({uint8_t(r.value)});
        if (r.event == VirtualSerialPort::Event::Rts) port.setModemInputs(r.value ? kCts : 0);
    }
};

TEST(VirtualSerialPort, RecordsChangesInOrderAndLetsModelsAnswer)
{
    VirtualSerialPort port;
    Echo echo;
    port.setListener(&echo);
    using E = VirtualSerialPort::Event;

    port.setRts(true);
    port.setDtr(false);
    port.setBreak(true);
    const uint8_t b = 0x5A;
    port.write(&b, 1);
    EXPECT_EQ(port.records(), (std::vector<VirtualSerialPort::Record>{
                                  {E::Rts, 1}, {E::Dtr, 0}, {E::Break, 1}, {E::Byte, 0x5A}}));
    uint8_t status = 0;
    port.modemStatus(status);
    EXPECT_EQ(status, kCts);
    uint8_t got = 0;
    EXPECT_EQ(port.read(&got, 1), 1);
    EXPECT_EQ(got, 0x5A);
    EXPECT_EQ(port.read(&got, 1), 0);

    port.queueInput({1, 2, 3});
    port.purge(true, false);
    EXPECT_EQ(port.pendingInput(), 0u);
    EXPECT_EQ(port.written(), std::vector<uint8_t>{0x5A});
}

TEST(VirtualPortSystem, OpensByNameExclusivelyAndReportsRefusals)
{
    VirtualPortSystem ports;
    auto com1 = std::make_shared<VirtualSerialPort>();
    ports.attachSerial("Com1", com1);
    PortError error;
    {
        auto open = ports.openSerial("COM1", &error);
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(ports.isOpen("Com1"));
        open->setDtr(true);
        EXPECT_TRUE(com1->dtr());
        EXPECT_EQ(ports.openSerial("Com1", &error), nullptr);
        EXPECT_EQ(error.code, EBUSY);
    }
    EXPECT_FALSE(ports.isOpen("Com1"));

    EXPECT_EQ(ports.openSerial("Com2", &error), nullptr);
    EXPECT_EQ(error.code, ENOENT);
    ports.refuse("Com1", EACCES);
    EXPECT_EQ(ports.openSerial("Com1", &error), nullptr);
    EXPECT_EQ(error.code, EACCES);
    EXPECT_EQ(error.kind, PortErrorKind::NoPermission);
    EXPECT_EQ(ports.claimRegisters("Com1", 0x3F8, 8, -1).code, EACCES);
    EXPECT_FALSE(ports.claimRegisters("LPT1", 0x378, 3, 0x01).failed());
    ASSERT_EQ(ports.claims().size(), 1u);
    EXPECT_EQ(ports.claims()[0].base, 0x378);
}

}  // namespace
}  // namespace platform
