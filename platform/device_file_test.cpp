#include "platform/device_file.h"
#include "platform/port_system.h"
#include "platform/pty_test_support.h"
#include "platform/ptyshim/pty_modem_lines.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// A folder of its own standing in for /sys/class/tty: the kernel's console
// list and the device numbers of the ttys it names.
struct TtyClass {
    std::string folder;
    TtyClass()
    {
        char name[] = "/tmp/brk-ttyclass-XXXXXX";
        folder = ::mkdtemp(name) ? name : "";
    }
    ~TtyClass()
    {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    void write(const std::string& file, const std::string& text) const
    {
        const std::string path = folder + "/" + file;
        ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }
    // The kernel writes its console to these ttys.
    void consoles(const std::string& names) const { write("console/active", names + "\n"); }
    void tty(const std::string& name, dev_t device) const
    {
        write(name + "/dev", std::to_string(major(device)) + ":" + std::to_string(minor(device)) + "\n");
    }
};

// The kernel's console list (/proc/consoles) read from a stand-in for as
// long as it lives: the file named, or none at all.
struct ConsoleList {
    explicit ConsoleList(const std::string& path) { setConsolesFile(path); }
    ~ConsoleList() { setConsolesFile(""); }
};

// A line of the kernel's console list for the tty numbered device.
std::string consoleLine(const std::string& name, dev_t device)
{
    return name + "                -W- (EC  p a)    " + std::to_string(major(device)) + ":" +
           std::to_string(minor(device)) + "\n";
}

// A folder for /sys/class/tty and a pseudo-terminal that it may name as the
// kernel's console.  The machine's own console list is never read.
class ConsoleStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(sys.folder.empty());
        ASSERT_FALSE(pty.slave.empty());
    }
    void TearDown() override { setTtyClassFolder(""); }
    // The kernel writes its console to the pseudo-terminal (and to ttyS0),
    // as /sys/class/tty says; or, where /sys cannot be read (a chroot, a
    // container), as its console list says.
    void MakePtyTheConsole(bool withoutSys = false)
    {
        struct stat st {};
        ASSERT_EQ(::stat(pty.slave.c_str(), &st), 0);
        if (withoutSys) {
            sys.write("consoles", consoleLine("ttyS0", makedev(4, 64)) + consoleLine("standin", st.st_rdev));
            setTtyClassFolder(sys.folder + "/none");
            return;
        }
        sys.consoles("ttyS0 standin");
        sys.tty("standin", st.st_rdev);
        setTtyClassFolder(sys.folder);
    }
    TtyClass sys;
    const ConsoleList consoleList{sys.folder + "/consoles"};
    const testing::TestPty pty;
    const std::string& slave = pty.slave;
};

// /dev/console and the virtual consoles are consoles by their numbers; any
// other tty is one when the kernel's list names it.
TEST(Consoles, AreKnownByTheirNumbersAndTheKernelsList)
{
    TtyClass sys;
    ASSERT_FALSE(sys.folder.empty());
    const ConsoleList none(sys.folder + "/consoles");
    sys.consoles("tty0 ttyUSB3 ../ttyS1 ttyBAD");
    sys.tty("tty0", makedev(4, 0));
    sys.tty("ttyUSB3", makedev(188, 3));
    sys.tty("ttyS1", makedev(4, 65));   // named through a path: not taken
    sys.write("ttyBAD/dev", "garbage\n");
    const struct {
        dev_t device;
        bool console;      // with the list above
        bool byNumber;     // with no list at all
    } cases[] = {
        {makedev(5, 1), true, true},       // /dev/console
        {makedev(4, 0), true, true},       // /dev/tty0
        {makedev(4, 1), true, true},       // /dev/tty1
        {makedev(4, 63), true, true},      // /dev/tty63
        {makedev(4, 64), false, false},    // /dev/ttyS0, not in the list
        {makedev(4, 65), false, false},
        {makedev(188, 3), true, false},    // /dev/ttyUSB3, in the list
        {makedev(188, 4), false, false},
        {makedev(5, 0), false, false},     // /dev/tty: the terminal, not the console
        {makedev(136, 2), false, false},
        {makedev(1, 3), false, false},     // /dev/null
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isConsoleDevice(c.device, sys.folder), c.console) << major(c.device) << ":" << minor(c.device);
        EXPECT_EQ(isConsoleDevice(c.device, sys.folder + "/none"), c.byNumber) << major(c.device) << ":" << minor(c.device);
    }
}

// A character device's kind by its number, on every machine whatever its
// /dev holds (a parallel port's node takes root to make; a container's
// /dev/console may be a pseudo-terminal's node).
TEST(Consoles, CharacterDevicesAreKnownByTheirNumbers)
{
    TtyClass sys;
    ASSERT_FALSE(sys.folder.empty());
    const ConsoleList none(sys.folder + "/consoles");
    sys.consoles("ttyUSB3");
    sys.tty("ttyUSB3", makedev(188, 3));
    const struct {
        dev_t device;
        FileNature nature;
    } cases[] = {
        {makedev(5, 0), FileNature::Terminal},          // /dev/tty
        {makedev(5, 1), FileNature::Console},           // /dev/console
        {makedev(4, 7), FileNature::Console},           // /dev/tty7
        {makedev(188, 3), FileNature::Console},         // in the kernel's list
        {makedev(5, 2), FileNature::PseudoTerminal},    // /dev/ptmx
        {makedev(136, 0), FileNature::PseudoTerminal},  // /dev/pts/0
        {makedev(143, 255), FileNature::PseudoTerminal},
        {makedev(144, 0), FileNature::Device},
        {makedev(99, 0), FileNature::ParallelPort},     // /dev/parport0
        {makedev(99, 3), FileNature::ParallelPort},
        {makedev(4, 64), FileNature::Device},           // /dev/ttyS0
        {makedev(188, 0), FileNature::Device},          // /dev/ttyUSB0
        {makedev(1, 3), FileNature::Device},            // /dev/null
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(characterDeviceNature(c.device, sys.folder)), int(c.nature))
            << major(c.device) << ":" << minor(c.device);
}

// Where /sys cannot be read (a chroot, a container) the kernel's console
// list still names the consoles: by the number at the end of each line, or,
// for a line without one, by the tty's name in the class folder.
TEST(Consoles, TheKernelsConsoleListNamesThemWhereSysCannotBeRead)
{
    TtyClass sys;
    ASSERT_FALSE(sys.folder.empty());
    sys.write("consoles", consoleLine("ttyS0", makedev(4, 64)) + consoleLine("ttyUSB2", makedev(188, 2)) +
                              "netcon0              -W- (E     )\nttyLD9               -W- (E  p a)\n");
    sys.tty("ttyLD9", makedev(204, 9));
    const std::string noSys = sys.folder + "/none";
    const struct {
        dev_t device;
        bool withoutSys;   // the list read, no class folder
        bool withSys;      // the list read, the class folder for names without a number
    } cases[] = {
        {makedev(4, 64), true, true},     // ttyS0, by its number
        {makedev(188, 2), true, true},    // ttyUSB2
        {makedev(4, 65), false, false},   // ttyS1: not listed
        {makedev(188, 3), false, false},
        {makedev(204, 9), false, true},   // listed by name only
        {makedev(136, 0), false, false},
    };
    {
        const ConsoleList list(sys.folder + "/consoles");
        for (const auto& c : cases) {
            EXPECT_EQ(isConsoleDevice(c.device, noSys), c.withoutSys) << major(c.device) << ":" << minor(c.device);
            EXPECT_EQ(isConsoleDevice(c.device, sys.folder), c.withSys) << major(c.device) << ":" << minor(c.device);
        }
    }
    const ConsoleList none(sys.folder + "/nothing");
    EXPECT_FALSE(isConsoleDevice(makedev(4, 64), noSys));
}

// Serial ttys are known by the kernel's list of tty drivers; without that
// list, by the numbers of the usual serial drivers.
TEST(PortFiles, SerialTtysAreKnownByTheKernelsDriverList)
{
    TtyClass sys;
    ASSERT_FALSE(sys.folder.empty());
    sys.write("drivers", "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
                         "/dev/console         /dev/console    5       1 system:console\n"
                         "/dev/ptmx            /dev/ptmx       5       2 system\n"
                         "usbserial            /dev/ttyUSB   188 0-511 serial\n"
                         "serial               /dev/ttyS       4 64-95 serial\n"
                         "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
                         "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
                         "unknown              /dev/tty        4 1-63 console\n");
    const struct {
        dev_t device;
        bool listed;     // by the list above
        bool byNumber;   // without a list
    } cases[] = {
        {makedev(4, 64), true, true},      // ttyS0
        {makedev(4, 95), true, true},
        {makedev(4, 96), false, true},     // beyond the driver's range
        {makedev(188, 0), true, true},     // ttyUSB0
        {makedev(166, 0), false, true},    // ttyACM0: no driver for it above
        {makedev(136, 3), true, true},     // /dev/pts/3
        {makedev(4, 1), false, false},     // tty1, a virtual console
        {makedev(5, 0), false, false},     // /dev/tty
        {makedev(5, 1), false, false},     // /dev/console
        {makedev(5, 2), false, false},     // /dev/ptmx
        {makedev(128, 0), false, false},   // a pty's master
        {makedev(1, 3), false, false},     // /dev/null
        {makedev(99, 0), false, false},    // /dev/parport0
        {makedev(10, 130), false, false},  // /dev/watchdog, whose open starts the watchdog
    };
    for (const auto& c : cases) {
        setTtyDriversFile(sys.folder + "/drivers");
        EXPECT_EQ(isSerialTtyDevice(c.device), c.listed) << major(c.device) << ":" << minor(c.device);
        setTtyDriversFile(sys.folder + "/nothing");
        EXPECT_EQ(isSerialTtyDevice(c.device), c.byNumber) << major(c.device) << ":" << minor(c.device);
    }
    setTtyDriversFile("");
}

// The opens of the files it watches, as the kernel reports them: a file of
// another kind than the port's must never be opened, not even for a moment.
class OpenWatch {
public:
    OpenWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool watch(const std::string& path) { return fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), IN_OPEN) >= 0; }
    // The opens reported since the last call.
    int opens()
    {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return count;
    }

private:
    int fd_;
};

// A port's device file is judged by what stat() says of it before it is
// opened: every way into the Linux port system refuses a file of another
// kind than the port name's (a FIFO, whose open could wait for a writer, an
// ordinary file, /dev/null, a pseudo-terminal as a parallel port, a
// parallel port as a serial one) without opening it, and names what is
// wrong.  A pseudo-terminal given modem lines is opened as a serial port,
// which shows the watch sees opens.
TEST(PortFiles, OnlyADeviceOfThePortsKindIsOpened)
{
    TtyClass dir;
    ASSERT_FALSE(dir.folder.empty());
    const std::string& folder = dir.folder;
    const testing::TestPty pty;
    ASSERT_FALSE(pty.slave.empty());
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("fifo", (folder + "/fifolink").c_str()), 0);
    dir.write("file", "not a port\n");
    ASSERT_EQ(::mkdir((folder + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("/nonexistent/ttyUSB0", (folder + "/adapter").c_str()), 0);
    // Device nodes of their own, so that no other program's opens of
    // /dev/null count (they take root to make; else /dev/null is judged
    // unwatched).
    const bool nodes = ::mknod((folder + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                       ::mknod((folder + "/zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 &&
                       ::mknod((folder + "/parport").c_str(), S_IFCHR | 0600, makedev(99, 7)) == 0;
    using K = PortErrorKind;
    struct Case {
        std::string path;
        K asSerial, asParallel;
        bool openedAsSerial = false;   // the one file of the right kind here
    };
    std::vector<Case> cases = {
        {folder + "/fifo", K::NotSerial, K::NotParallel},
        {folder + "/fifolink", K::NotSerial, K::NotParallel},
        {folder + "/file", K::NotSerial, K::NotParallel},
        {folder + "/folder", K::NotSerial, K::NotParallel},
        {folder + "/nothing", K::NoSuchPort, K::NoSuchPort},
        {folder + "/adapter", K::NoSuchPort, K::NoSuchPort},
        {pty.slave, K::None, K::NotParallel, true},
    };
    if (nodes) {
        cases.push_back({folder + "/null", K::NotSerial, K::NotParallel});
        cases.push_back({folder + "/zero", K::NotSerial, K::NotParallel});
        // A ppdev node without the driver or a port behind it is the right
        // kind for LPT: opened, and not there.
        cases.push_back({folder + "/parport", K::NotSerial, K::NoHardware});
    } else {
        cases.push_back({"/dev/null", K::NotSerial, K::NotParallel});
    }
    setPortSystem(nullptr);
    ::alarm(30);   // an open that waits (a FIFO's) ends the test instead of hanging it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OpenWatch watch;
        const bool watched = c.path.rfind(folder, 0) == 0 || c.path == pty.slave;
        if (watched && c.asSerial != K::NoSuchPort) {
            ASSERT_TRUE(watch.watch(c.path));
        }
        setPortDevicePath("Com3", c.path);
        setPortDevicePath("LPT3", c.path);
        PortError opened;
        std::shared_ptr<SerialPort> serial = portSystem().openSerial("Com3", &opened);
        EXPECT_EQ(serial != nullptr, c.asSerial == K::None);
        serial.reset();
        std::vector<PortError> asSerial = {portSystem().probe("Com3"), opened, probePort("Com3")};
        if (c.asSerial != K::None) asSerial.push_back(portSystem().claimRegisters("Com3", 0x3E8, 8, -1));
        portSystem().releaseRegisters();
        const int serialOpens = watched ? watch.opens() : 0;
        const PortError asParallel[] = {portSystem().probe("LPT3"), portSystem().claimRegisters("LPT3", 0x3BC, 3, 0x0C),
                                        probePort("LPT3")};
        portSystem().releaseRegisters();
        for (const PortError& e : asSerial) {
            EXPECT_STREQ(kindName(e.kind), kindName(c.asSerial)) << describe(e);
            if (e.failed()) {
                EXPECT_EQ(e.path, c.path);
            }
        }
        for (const PortError& e : asParallel) {
            EXPECT_STREQ(kindName(e.kind), kindName(c.asParallel)) << describe(e);
            EXPECT_EQ(e.path, c.path);
        }
        if (watched) {
            if (c.openedAsSerial)
                EXPECT_GT(serialOpens, 0);
            else
                EXPECT_EQ(serialOpens, 0);
            EXPECT_EQ(watch.opens(), 0) << "opened as a parallel port";
        }
    }
    ::alarm(0);
    setPortDevicePath("Com3", "");
    setPortDevicePath("LPT3", "");
}

// What a port's device file is, looked at without opening it.
TEST_F(ConsoleStandIn, FileNaturesNameTheKindsOfFileNoPortCanBe)
{
    ASSERT_EQ(::symlink("/nonexistent/ttyUSB0", (sys.folder + "/adapter").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (sys.folder + "/null").c_str()), 0);
    // A parallel port's device file, where this user may make one.
    const std::string parport = sys.folder + "/parport";
    const bool madeParport = ::mknod(parport.c_str(), S_IFCHR | 0600, makedev(99, 0)) == 0;
    const struct {
        std::string path;
        FileNature nature;
    } cases[] = {
        {"/dev/null", FileNature::Device},
        {"/dev/zero", FileNature::Device},
        {sys.folder + "/null", FileNature::Device},
        {"/dev/tty", FileNature::Terminal},
        {"/dev/ptmx", FileNature::PseudoTerminal},
        {slave, FileNature::PseudoTerminal},
        {sys.folder + "/nothing", FileNature::Missing},
        {sys.folder + "/adapter", FileNature::DanglingLink},
        {sys.folder, FileNature::Folder},
    };
    for (const auto& c : cases) EXPECT_EQ(int(fileNature(c.path)), int(c.nature)) << c.path;
    struct stat st {};
    // The kernel's console node (in a container /dev/console may be a pty's).
    if (::stat("/dev/console", &st) == 0 && st.st_rdev == makedev(5, 1)) {
        EXPECT_EQ(int(fileNature("/dev/console")), int(FileNature::Console));
    }
    if (madeParport) {
        EXPECT_EQ(int(fileNature(parport)), int(FileNature::ParallelPort));
    }

    // The pty, once the kernel's list names it, is a console.
    MakePtyTheConsole();
    EXPECT_EQ(int(fileNature(slave)), int(FileNature::Console));
    setTtyClassFolder("");
    EXPECT_EQ(int(fileNature(slave)), int(FileNature::PseudoTerminal));
}

std::atomic<int> ioctls{0};
void countIoctl(int, unsigned long) { ioctls.fetch_add(1); }

// A console stands in as a pseudo-terminal with modem lines, which opens as
// a serial port otherwise: once the kernel's list names it, the Linux port
// system refuses it on every way in, for either kind of port, without
// opening it (no call reaches any tty) and leaves it as it was.
TEST_F(ConsoleStandIn, TheLinuxPortSystemNeverOpensAConsole)
{
    for (const bool withoutSys : {false, true}) {
        SCOPED_TRACE(withoutSys ? "named by the kernel's console list" : "named in /sys/class/tty");
        setTtyClassFolder(sys.folder + "/none");
        const int watcher = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(watcher, 0);
        termios2 before{};
        ASSERT_EQ(::ioctl(watcher, TCGETS2, &before), 0);
        setPortSystem(nullptr);
        setPortDevicePath("Com4", slave);
        setPortDevicePath("LPT4", slave);

        // Not the console: the stand-in is a serial port like any other.
        EXPECT_FALSE(portSystem().probe("Com4").failed()) << describe(portSystem().probe("Com4"));

        MakePtyTheConsole(withoutSys);
        ioctls = 0;
        brk_ioctl_hook(countIoctl);
        PortError opened;
        EXPECT_EQ(portSystem().openSerial("Com4", &opened), nullptr);
        PortError openedByPath;
        EXPECT_EQ(portSystem().openSerial(slave, &openedByPath), nullptr);
        const PortError refusals[] = {
            portSystem().probe("Com4"),
            opened,
            openedByPath,
            portSystem().claimRegisters("Com4", 0x2E8, 8, -1),
            portSystem().checkDirectAccess("Com4", 0x2E8, 8),
            portSystem().probe("LPT4"),
            portSystem().claimRegisters("LPT4", 0x2BC, 3, 0x0C),
        };
        brk_ioctl_hook(nullptr);
        for (const PortError& e : refusals) {
            EXPECT_EQ(e.kind, PortErrorKind::Console) << describe(e);
            EXPECT_EQ(e.path, slave);
        }
        EXPECT_EQ(ioctls.load(), 0);
        portSystem().releaseRegisters();

        int exclusive = -1;
        ::ioctl(watcher, TIOCGEXCL, &exclusive);
        EXPECT_EQ(exclusive, 0);
        termios2 after{};
        ASSERT_EQ(::ioctl(watcher, TCGETS2, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);

        setTtyClassFolder("");
        setPortDevicePath("Com4", "");
        setPortDevicePath("LPT4", "");
        ::close(watcher);
    }
}

}  // namespace
}  // namespace platform
