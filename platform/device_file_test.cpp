#include "platform/device_file.h"
#include "platform/port_system.h"
#include "platform/pty_test_support.h"
#include "platform/ptyshim/pty_modem_lines.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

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

// A folder for /sys/class/tty and a pseudo-terminal that it may name as the
// kernel's console.
class ConsoleStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(sys.folder.empty());
        ASSERT_FALSE(pty.slave.empty());
    }
    void TearDown() override { setTtyClassFolder(""); }
    // The kernel writes its console to the pseudo-terminal (and to ttyS0).
    void MakePtyTheConsole()
    {
        struct stat st {};
        ASSERT_EQ(::stat(pty.slave.c_str(), &st), 0);
        sys.consoles("ttyS0 standin");
        sys.tty("standin", st.st_rdev);
        setTtyClassFolder(sys.folder);
    }
    TtyClass sys;
    const testing::TestPty pty;
    const std::string& slave = pty.slave;
};

// /dev/console and the virtual consoles are consoles by their numbers; any
// other tty is one when the kernel's list names it.
TEST(Consoles, AreKnownByTheirNumbersAndTheKernelsList)
{
    TtyClass sys;
    ASSERT_FALSE(sys.folder.empty());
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
    const int watcher = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(watcher, 0);
    termios2 before{};
    ASSERT_EQ(::ioctl(watcher, TCGETS2, &before), 0);
    setPortSystem(nullptr);
    setPortDevicePath("Com4", slave);
    setPortDevicePath("LPT4", slave);

    // Not the console: the stand-in is a serial port like any other.
    EXPECT_FALSE(portSystem().probe("Com4").failed()) << describe(portSystem().probe("Com4"));

    MakePtyTheConsole();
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

}  // namespace
}  // namespace platform
