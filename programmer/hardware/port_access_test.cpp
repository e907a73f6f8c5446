#include "programmer/hardware/port_access.h"

#include "platform/clock.h"
#include "platform/device_file.h"
#include "platform/port_system.h"
#include "platform/pty_test_support.h"
#include "platform/virtual_port_bus.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace brennik {
namespace {

// Counts how often the counter is read.
class CountingClock final : public platform::Clock {
public:
    platform::VirtualClock inner;
    int reads = 0;
    int64_t nowNs() override
    {
        ++reads;
        return inner.nowNs();
    }
    void busyWaitUs(int64_t us) override
    {
        ++reads;
        inner.busyWaitUs(us);
    }
    void sleepMs(int ms) override { inner.sleepMs(ms); }
};

TEST(PortAccessTiming, WaitsOfZeroAndOneHundredMicroseconds)
{
    CountingClock counting;
    platform::setClock(&counting);
    DelayMicroseconds(0);
    EXPECT_EQ(counting.reads, 0);
    DelayMicroseconds(100);
    EXPECT_EQ(counting.inner.nowNs(), 100'000);
    SleepMs(3);
    EXPECT_EQ(counting.inner.nowNs(), 3'100'000);
    platform::setClock(nullptr);

    platform::RealClock real;
    const int64_t t0 = real.nowNs();
    DelayMicroseconds(100);
    EXPECT_GE(real.nowNs() - t0, 100'000);
}

struct FlagRecorder final : InterruptFlag {
    bool masked = false;
    int changes = 0;
    void clear() override { masked = true, ++changes; }
    void set() override { masked = false, ++changes; }
};

class Masking : public ::testing::Test {
protected:
    void SetUp() override { SetInterruptFlag(&flag); }
    void TearDown() override
    {
        SetInterruptFlag(nullptr);
        SetVersionTest(nullptr);
        Api = false;
        CriticalDepth = 0;
    }
    FlagRecorder flag;
};

TEST_F(Masking, NestedBracketsUnmaskOnlyAtTheOutermostLeave)
{
    SetVersionTest([] { return false; });  // an unprotected system
    Api = false;
    EnterCritical();
    EnterCritical();
    EXPECT_EQ(CriticalDepth, 2);
    LeaveCritical();
    EXPECT_TRUE(flag.masked);
    LeaveCritical();
    EXPECT_FALSE(flag.masked);
    EXPECT_EQ(CriticalDepth, 0);
}

TEST_F(Masking, ProtectedSystemOrApiNeverTouchTheFlagButStillCount)
{
    for (bool api : {false, true}) {
        for (bool nt : {true, false}) {
            if (!nt && !api) continue;  // the one case that masks
            SetVersionTest(nt ? +[] { return true; } : +[] { return false; });
            Api = api;
            EnterCritical();
            EnterCritical();
            EXPECT_EQ(CriticalDepth, 2);
            LeaveCritical();
            LeaveCritical();
            EXPECT_EQ(CriticalDepth, 0);
        }
    }
    EXPECT_EQ(flag.changes, 0);

    // This system is protected: the real version test keeps the flag alone.
    SetVersionTest(nullptr);
    EnterCritical();
    LeaveCritical();
    EXPECT_EQ(flag.changes, 0);
}

TEST(HardwareVariables, ParallelPortBaseStillSetsTheSerialRegisterAddresses)
{
    SetPortBase(0x378);
    EXPECT_EQ(LcrPort, 0x37B);
    EXPECT_EQ(McrPort, 0x37C);
    EXPECT_EQ(LsrPort, 0x37D);
    EXPECT_EQ(MsrPort, 0x37E);
    SetPortBase(0x2F8);
    EXPECT_EQ(LcrPort, 0x2FB);
    EXPECT_EQ(MsrPort, 0x2FE);
    SetPortBase(0);
}

TEST(PortAccessRegisters, GoThroughThePortBackend)
{
    struct Reg : platform::BusDevice {
        uint8_t value = 0;
        uint8_t read(uint16_t) override { return value; }
        void write(uint16_t, uint8_t v) override { value = v; }
    } reg;
    platform::VirtualPortBus bus;
    bus.attach(&reg, 0x378, 1);
    platform::setPortIo(&bus);
    PortOut(0x378, 0xA5);
    EXPECT_EQ(PortIn(0x378), 0xA5);
    EXPECT_EQ(PortIn(0x379), 0xFF);
    platform::setPortIo(nullptr);
}

class OpenPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgrammerType = 0;   // the JDM, whatever a test before left
        platform::setPortSystem(&ports);
        ports.attachSerial("Com1", com1);
        com1->setParams({19200, 7, platform::Parity::Even, 1, true});
        com1->clearRecords();
    }
    void TearDown() override
    {
        ClosePort();
        platform::setPortSystem(nullptr);
        Api = false;
        SetPortBase(0);
        ProgrammerType = 0;
        SetAdviceForRun(false);
    }
    // The programmer type whose lines fit the port: the JDM on a serial
    // port, the Conquest on a parallel one.  A path to no file has no kind
    // and is opened as the programmer's: here the one its name suggests.
    static void FitTypeTo(const std::string& port)
    {
        const auto kind = platform::portKindOf(port);
        const bool parallel = kind ? *kind == platform::PortFileKind::Parallel : port.find("parport") != std::string::npos;
        ProgrammerType = parallel ? 1 : 0;
    }
    platform::VirtualPortSystem ports;
    std::shared_ptr<platform::VirtualSerialPort> com1 = std::make_shared<platform::VirtualSerialPort>();
};

TEST_F(OpenPortTest, SerialPortOpensIntoCommHandleWithEightDataTwoStopBits)
{
    for (bool api : {true, false}) {
        Api = api;
        SetPortBase(0x3F8);
        PortError e = OpenPort("Com1");
        ASSERT_FALSE(e.failed()) << e.message();
        ASSERT_NE(CommHandle, nullptr);
        EXPECT_TRUE(ports.isOpen("Com1"));
        const platform::SerialParams& p = com1->params();
        EXPECT_EQ(p.baud, 19200);  // the speed stays
        EXPECT_EQ(p.dataBits, 8);
        EXPECT_EQ(p.parity, platform::Parity::None);
        EXPECT_EQ(p.stopBits, 2);
        EXPECT_FALSE(p.flowControl);
        // Direct I/O also needs the UART's registers; the serial functions do not.
        ASSERT_EQ(ports.claims().size(), api ? 0u : 1u);
        if (!api) {
            EXPECT_EQ(ports.claims()[0].base, 0x3F8);
            EXPECT_EQ(ports.claims()[0].span, 8);
        }
        ClosePort();
        EXPECT_EQ(CommHandle, nullptr);
        EXPECT_FALSE(ports.isOpen("Com1"));
        EXPECT_TRUE(ports.claims().empty());
    }
}

TEST_F(OpenPortTest, SerialLinkOpensAsItStands)
{
    Api = false;
    ASSERT_FALSE(OpenSerialHandle("COM1").failed());
    ASSERT_NE(CommHandle, nullptr);
    EXPECT_EQ(com1->params().stopBits, 1);
    EXPECT_TRUE(com1->records().empty());
    EXPECT_TRUE(ports.claims().empty());
    EXPECT_EQ(OpenSerialHandle("COM2").system.code, ENOENT);  // closes the first one too
    EXPECT_EQ(CommHandle, nullptr);
    EXPECT_FALSE(ports.isOpen("COM1"));
}

TEST_F(OpenPortTest, ParallelPortClaimsItsThreeRegisters)
{
    ProgrammerType = 1;
    SetPortBase(0x278);
    ASSERT_FALSE(OpenPort("LPT2").failed());
    EXPECT_EQ(CommHandle, nullptr);
    ASSERT_EQ(ports.claims().size(), 1u);
    EXPECT_EQ(ports.claims()[0].base, 0x278);
    EXPECT_EQ(ports.claims()[0].span, 3);
}

TEST_F(OpenPortTest, RefusedOrMissingPortIsReportedWithNameAndReasonAndNothingStaysOpen)
{
    const struct {
        const char* port;
        bool api;
        int refusal;
        int expected;
    } cases[] = {
        {"Com3", true, 0, ENOENT},        // no such device
        {"Com1", true, EACCES, EACCES},   // not in the dialout group
        {"Com1", false, 0, EPERM},        // tty opens, register access refused
        {"LPT1", false, EACCES, EACCES},  // ppdev refused
    };
    for (const auto& c : cases) {
        Api = c.api;
        SetPortBase(0x3F8);
        ports.refuse("Com1", c.refusal);
        ports.refuse("LPT1", c.refusal);
        if (c.expected == EPERM) {
            // Refuse the registers only: open the tty, then fail the claim.
            struct RegistersRefused final : platform::PortSystem {
                platform::VirtualPortSystem* inner;
                std::shared_ptr<platform::SerialPort> openSerial(const std::string& n,
                                                                 platform::PortError* e) override
                {
                    return inner->openSerial(n, e);
                }
                platform::PortError claimRegisters(const std::string&, uint16_t, uint16_t, int) override
                {
                    return platform::portError(platform::PortErrorKind::DirectIoDenied, EPERM);
                }
                platform::PortError checkDirectAccess(const std::string&, uint16_t, uint16_t) override { return {}; }
                platform::PortError judge(const std::string& n, platform::PortFileKind kind) override
                {
                    return inner->judge(n, kind);
                }
                void releaseRegisters() override {}
            } refusing;
            refusing.inner = &ports;
            platform::setPortSystem(&refusing);
            PortError e = OpenPort(c.port);
            EXPECT_EQ(e.system.code, EPERM);
            EXPECT_FALSE(ports.isOpen("Com1")) << "the tty must be closed again";
            platform::setPortSystem(&ports);
        } else {
            FitTypeTo(c.port);
            PortError e = OpenPort(c.port);
            EXPECT_EQ(e.system.code, c.expected) << c.port;
        }
        EXPECT_EQ(CommHandle, nullptr) << c.port;
        EXPECT_TRUE(ports.claims().empty()) << c.port;
    }
}

// Each reason says what the user can do, and the name of a port decides
// between the serial and the parallel advice.
TEST_F(OpenPortTest, MessagesSayWhatToDo)
{
    using K = platform::PortErrorKind;
    const struct {
        const char* port;
        platform::PortError error;
        const char* says;
    } cases[] = {
        // A device file that cannot be looked at: the group such ports
        // usually have.
        {"Com1", platform::portError(K::NoPermission, EACCES, "/nonexistent/ttyS0"),
         "only members of the group dialout may use this port. Join it (sudo adduser $USER dialout or su - -c "
         "\"adduser $USER dialout\")"},
        {"LPT1", platform::portError(K::NoPermission, EACCES, "/nonexistent/parport0"), "the group lp"},
        {"/dev/parport1", platform::portError(K::NoPermission, EACCES, "/nonexistent/parport1"), "the group lp"},
        {"/dev/ttyUSB0", platform::portError(K::NoPermission, EACCES, "/nonexistent/ttyUSB0"), "the group dialout"},
        {"LPT2", platform::portError(K::NoSuchPort, ENOENT), "the ppdev module is not loaded (sudo modprobe ppdev or su - -c \"modprobe ppdev\")"},
        {"Com2", platform::portError(K::NoHardware, EIO), "no UART answers at this port"},
        {"Com1", platform::portError(K::DirectIoUnavailable, ENOSYS),
         "the interface \"Direct I/O\" needs direct register access, which only root or a program with the raw-I/O "
         "right (CAP_SYS_RAWIO) gets, on a kernel that allows it (Function not implemented). For a normal user or a "
         "USB adapter choose the interface \"Windows API\" in Settings > Hardware"},
        {"Com1", platform::portError(K::DirectIoDenied, EPERM), "(Operation not permitted)"},
        {"Com2", platform::portError(K::NoModemLines, ENOTTY), "no modem control lines (DTR, RTS, CTS)"},
        {"Com2", platform::portError(K::BadDeviceSetting, 0, "dev/ttyUSB0"), "the setting PortFileCom2=dev/ttyUSB0"},
        {"LPT3", platform::portError(K::NotParallel, ENOTTY), "not a parallel port"},
        // How to find the other program, on the port's own device file.
        {"Com1", platform::portError(K::Busy, EBUSY),
         "another program is using the port (it holds it exclusively or locked): close that program (a terminal "
         "or modem program, a modem manager that probes new ports, another copy of Brennik) and try again; "
         "fuser -v /dev/ttyS0 or lsof /dev/ttyS0 shows which one it is (run as root to see other users' programs)"},
        {"LPT2", platform::portError(K::Busy, EBUSY, "/dev/parport1"), "fuser -v /dev/parport1 or lsof /dev/parport1"},
    };
    for (const auto& c : cases) {
        ports.refuse(c.port, c.error);
        FitTypeTo(c.port);
        PortError e = OpenPort(c.port);
        EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
        EXPECT_EQ(e.message().rfind("Cannot open port " + e.where() + ": ", 0), 0u) << e.message();
        ports.refuse(c.port, platform::PortError{});
    }
    // An LPT name on another device file is still a parallel port.
    ProgrammerType = 1;
    platform::setPortDevicePath("LPT3", "/nonexistent/ttyS7");
    ports.refuse("LPT3", EACCES);
    EXPECT_NE(OpenPort("LPT3").message().find("group lp"), std::string::npos) << OpenPort("LPT3").message();
    platform::setPortDevicePath("LPT3", "");
    ProgrammerType = 0;
    // A tty without modem lines that a setting names (a USB gadget's
    // ttyGS0; /dev/null stands in for it): the setting is named with it.
    platform::setPortDevicePath("Com2", "/dev/null");
    ports.refuse("Com2", platform::portError(K::NoModemLines, ENOTTY, "/dev/null"));
    EXPECT_EQ(OpenPort("Com2").message(),
              "Cannot open port Com2 (/dev/null): the setting PortFileCom2 names /dev/null, which is a terminal "
              "without modem control lines, not a serial port: give a serial port's device file: a name under /dev "
              "(ttyUSB0, serial/by-id/...), a full path (/dev/ttyUSB0) or one in the home folder (~/...)");
    ports.refuse("Com2", platform::PortError{});
    platform::setPortDevicePath("Com2", "");

    platform::setPortDevicePath("Com1", "/nonexistent/ttyS0");
    ports.refuse("Com1", EACCES);
    EXPECT_EQ(OpenPort("Com1").message(),
              "Cannot open port Com1 (/nonexistent/ttyS0): permission denied: only members of the group dialout may "
              "use this port. Join it (sudo adduser $USER dialout or su - -c \"adduser $USER dialout\"), then log "
              "out and in again");
    SelectLanguage(LangRussian);
    EXPECT_EQ(OpenPort("Com1").message(),
              "Не удаётся открыть порт Com1 (/nonexistent/ttyS0): доступ запрещён: этим портом могут пользоваться "
              "только члены группы dialout. Вступите в неё (sudo adduser $USER dialout или su - -c \"adduser $USER "
              "dialout\") и войдите в систему заново");
    SelectLanguage(LangEnglish);
    platform::setPortDevicePath("Com1", "");
}

// A port name whose device file is not there (a PC without that port): where
// to choose another port, or how to point the name at a device file.  A name
// already pointed at a file that is missing (an adapter unplugged) names the
// setting that points it there.
TEST_F(OpenPortTest, APortNameWithoutItsDeviceFileSaysWhereToChooseAnother)
{
    EXPECT_EQ(OpenPort("Com3").message(),
              "Cannot open port Com3 (/dev/ttyS2): there is no such port. Choose a port that is there in Settings > "
              "Hardware, or name the device file of Com3 with PortFileCom3= in Brennik.ini (for instance "
              "PortFileCom3=ttyUSB0)");
    SetAdviceForRun(true);
    EXPECT_EQ(OpenPort("Com3").message(),
              "Cannot open port Com3 (/dev/ttyS2): there is no such port. Choose a port that is there with -o on the "
              "command line or Port= in Brennik.ini, or name the device file of Com3 with PortFileCom3= in "
              "Brennik.ini (for instance PortFileCom3=ttyUSB0)");
    ProgrammerType = 1;
    ports.refuse("LPT2", ENOENT);
    EXPECT_NE(OpenPort("LPT2").message().find("(sudo modprobe ppdev or su - -c \"modprobe ppdev\"). Choose a port that is there with -o"),
              std::string::npos)
        << OpenPort("LPT2").message();
    EXPECT_NE(OpenPort("LPT2").message().find("(for instance PortFileLPT2=parport1)"), std::string::npos);
    ProgrammerType = 0;
    platform::setPortDevicePath("Com3", "/nonexistent/ttyUSB0");
    EXPECT_EQ(OpenPort("Com3").message(),
              "Cannot open port Com3 (/nonexistent/ttyUSB0): the setting PortFileCom3 names /nonexistent/ttyUSB0, "
              "which does not exist (an adapter not plugged in, or a link to nothing?): plug the adapter in, or give a "
              "serial port's device file: a name under /dev (ttyUSB0, serial/by-id/...), a full path (/dev/ttyUSB0) "
              "or one in the home folder (~/...)");
    platform::setPortDevicePath("Com3", "");
    // A port name whose usual device file is the console: another port, or
    // a device file for the name.
    ports.refuse("Com1", platform::portError(platform::PortErrorKind::Console, 0, "/dev/ttyS0"));
    EXPECT_EQ(OpenPort("Com1").message(),
              "Cannot open port Com1 (/dev/ttyS0): this device file is the system console, which no programmer may be "
              "driven through: choose another port with -o on the command line or Port= in Brennik.ini, or name the "
              "device file of Com1 with PortFileCom1= in Brennik.ini (for instance PortFileCom1=ttyUSB0)");
    ports.refuse("Com1", platform::PortError{});
    // The interface is named by its setting in a run.
    ports.refuse("Com1", platform::portError(platform::PortErrorKind::DirectIoDenied, EPERM));
    const std::string denied = OpenPort("Com1").message();
    EXPECT_NE(denied.find("choose the interface \"Windows API\" with Api=1 in Brennik.ini"), std::string::npos) << denied;
    EXPECT_EQ(denied.find("Settings > Hardware"), std::string::npos) << denied;
}

// A port whose device file is there with no port behind it (a ppdev node
// without its port, a ttyS without its UART) is a missing port too: where
// to choose another, or how to point the name at a device file; a file a
// setting names is named with that setting and what to give instead.
TEST_F(OpenPortTest, APortWithNothingBehindItsFileSaysWhatToGive)
{
    ProgrammerType = 1;
    ports.refuse("LPT1", ENXIO);
    EXPECT_EQ(OpenPort("LPT1").message(),
              "Cannot open port LPT1 (/dev/parport0): the port is not there. Choose a port that is there in Settings > "
              "Hardware, or name the device file of LPT1 with PortFileLPT1= in Brennik.ini (for instance "
              "PortFileLPT1=parport1)");
    // The same when the claim finds nothing there (the error names no file).
    ports.refuse("LPT1", platform::portError(platform::PortErrorKind::NoHardware, ENODEV));
    EXPECT_NE(OpenPort("LPT1").message().find("the port is not there. Choose a port that is there"), std::string::npos)
        << OpenPort("LPT1").message();
    ProgrammerType = 0;
    ports.refuse("Com2", EIO);
    SetAdviceForRun(true);
    EXPECT_EQ(OpenPort("Com2").message(),
              "Cannot open port Com2 (/dev/ttyS1): no UART answers at this port (most PCs have no Com2 to Com4). Choose "
              "a port that is there with -o on the command line or Port= in Brennik.ini, or name the device file of "
              "Com2 with PortFileCom2= in Brennik.ini (for instance PortFileCom2=ttyUSB0)");

    // A ppdev node of its own with no port behind it (the Linux port
    // system opens it: ENXIO), where this user may make one.
    char folderName[] = "/tmp/brk-ppdev-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::string node = std::string(folderName) + "/parport";
    if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(99, 7)) == 0) {
        platform::setPortSystem(nullptr);
        ProgrammerType = 1;
        platform::setPortDevicePath("LPT2", node);
        EXPECT_EQ(OpenPort("LPT2").message(),
                  "Cannot open port LPT2 (" + node + "): the setting PortFileLPT2 names " + node +
                      ", which is a device file with no port behind it, not a parallel port: give a parallel port's "
                      "device file of the ppdev driver: a name under /dev (parport0) or a full path (/dev/parport0)");
        platform::setPortDevicePath("LPT2", "");
        ::unlink(node.c_str());
    }
    ::rmdir(folderName);
}

// A port name is one of Com1 .. Com4 and LPT1 .. LPT4 (its number read as
// every number is: Com01, Com 1 and Com+1 are Com1), or a device file's full
// path; any other (Port=Com9, a mistyped value) is refused before anything
// is opened, naming the setting and the values it takes, and nothing else:
// no device file setting (PortFileCom9 is never read) and no switch; in the
// window, where a port is chosen.  The smartcard reader's link names its
// own setting.
TEST_F(OpenPortTest, ANameThatIsNoPortIsRefusedNamingTheSettingAndItsValues)
{
    const struct {
        const char* port;
        int number;   // 0: names no port
    } names[] = {
        {"Com1", 1},      {"com4", 4},      {"LPT1", 1},     {"lpt4", 4},       {"Com01", 1},      {"Com 1", 1},
        {"Com+1", 1},     {"LPT 004", 4},   {"COM 2", 2},    {"Com9", 0},       {"Com0", 0},       {"Com5", 0},
        {"LPT5", 0},      {"Com-1", 0},     {"Com1x", 0},    {"Com", 0},        {"COM12", 0},      {"ttyUSB0", 0},
        {"Port9", 0},     {"x-y", 0},
    };
    for (const auto& n : names) {
        EXPECT_EQ(PortNumber(n.port), n.number) << n.port;
        EXPECT_EQ(PortNameUsable(n.port), n.number > 0) << n.port;
    }
    EXPECT_TRUE(PortNameUsable("/dev/ttyUSB0"));
    ports.attachSerial("Com9", com1);   // were it opened by name, it would open
    const std::string values = "Port= takes Com1 to Com4, LPT1 to LPT4 or a device file's full path";
    for (const char* port : {"Com9", "LPT5", "Com1x", "garbage"}) {
        for (const bool run : {false, true}) {
            SetAdviceForRun(run);
            FitTypeTo(port);
            const PortError e = OpenPort(port);
            ASSERT_TRUE(e.failed()) << port;
            EXPECT_EQ(e.message(), std::string("Port=") + port + " in Brennik.ini names no port: " + values +
                                       (run ? "" : "; choose a port in Settings > Hardware"));
            EXPECT_EQ(e.message().find("PortFileCom9"), std::string::npos);
            EXPECT_EQ(CheckPort(port).why.reason(), e.reason());
            EXPECT_EQ(CommHandle, nullptr);
            EXPECT_FALSE(ports.isOpen("Com9"));
            EXPECT_TRUE(ports.claims().empty());
        }
    }
    SetAdviceForRun(false);
    PortError link = OpenSerialHandle("Com9");
    link.smartcardLink = true;
    EXPECT_EQ(link.message(), "SmartPort=9 in Brennik.ini names no port: SmartPort= takes 1 to 4, for Com1 to Com4; "
                              "choose a port in Settings > Options > Smartcard");
    SetAdviceForRun(true);
    EXPECT_EQ(link.message(), "SmartPort=9 in Brennik.ini names no port: SmartPort= takes 1 to 4, for Com1 to Com4");
    SetAdviceForRun(false);
    EXPECT_FALSE(ports.isOpen("Com9"));
    // No name is refused that a message of its own covers: no port at all.
    EXPECT_FALSE(OpenPort("").unknownName);
}

// Permission advice follows the device file: the group that may use it, or,
// when no group a user could join may, the administrator.
TEST_F(OpenPortTest, PermissionAdviceFollowsTheDeviceFilesGroupAndMode)
{
    char folder[] = "/tmp/brk-port-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/port";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A group other than root's: our own, or (as root, who may) any.
    const gid_t gid = ::getegid() != 0 ? ::getegid() : 4242;
    ASSERT_EQ(::chown(file.c_str(), uid_t(-1), gid), 0);
    const group* g = ::getgrgid(gid);
    const std::string groupName = g ? g->gr_name : std::to_string(gid);
    const passwd* u = ::getpwuid(::geteuid());
    const std::string owner = u ? u->pw_name : std::to_string(::geteuid());
    const struct {
        mode_t mode;
        const char* port;
        std::string says;
    } cases[] = {
        {0660, "Com1", "permission denied: only members of the group " + groupName + " may use this port. Join it "
                       "(sudo adduser $USER " + groupName + " or su - -c \"adduser $USER " + groupName +
                       "\"), then log out and in again"},
        {0660, "LPT1", "only members of the group " + groupName + " may use this port"},
        {0600, "Com1", "permission denied: no group a user can join may read and write " + file + " (" + owner + ":" +
                           groupName + ", mode 0600): the administrator must grant you access, for instance with a "
                           "udev rule that gives the device to the group dialout (GROUP=\"dialout\", MODE=\"0660\")"},
        {0640, "LPT1", "(" + owner + ":" + groupName + ", mode 0640): the administrator must grant you access, for "
                       "instance with a udev rule that gives the device to the group lp (GROUP=\"lp\", MODE=\"0660\")"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        platform::setPortDevicePath(c.port, file);
        ports.refuse(c.port, EACCES);
        FitTypeTo(c.port);
        const std::string text = OpenPort(c.port).message();
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        platform::setPortDevicePath(c.port, "");
    }
    ::unlink(file.c_str());
    ::rmdir(folder);
}

// A device file setting that names something no port can be (a folder, a
// socket, the program's own terminal, /dev/null, the console ...) or a file
// that is not there is refused naming the setting and what to give, as a
// setting that names no file at all is; the system's bare words ("Is a
// directory", "there is no such port") are not enough.
TEST(PortFileSetting, AFileThatIsNoPortNamesTheSettingAndWhatToGive)
{
    char folderName[] = "/tmp/brk-port-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::string folder = folderName;
    ASSERT_EQ(::mkdir((folder + "/home").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    const int file = ::open((folder + "/file").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    ASSERT_EQ(::symlink("loop", (folder + "/loop").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/socket", folder.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", (folder + "/home").c_str(), 1);
    ASSERT_EQ(::symlink("/nonexistent/ttyUSB0", (folder + "/adapter").c_str()), 0);
    // A pseudo-terminal, and another one that stands in for the kernel's
    // console: the kernel's list in a folder standing in for /sys/class/tty.
    const platform::testing::TestPty pty, console;
    ASSERT_FALSE(pty.slave.empty());
    ASSERT_FALSE(console.slave.empty());
    struct stat consoleFile {};
    ASSERT_EQ(::stat(console.slave.c_str(), &consoleFile), 0);
    for (const char* sub : {"/sys", "/sys/console", "/sys/standin"}) ASSERT_EQ(::mkdir((folder + sub).c_str(), 0700), 0);
    if (FILE* f = std::fopen((folder + "/sys/console/active").c_str(), "w")) {
        std::fputs("standin\n", f);
        std::fclose(f);
    }
    if (FILE* f = std::fopen((folder + "/sys/standin/dev").c_str(), "w")) {
        std::fprintf(f, "%u:%u\n", major(consoleFile.st_rdev), minor(consoleFile.st_rdev));
        std::fclose(f);
    }
    platform::setTtyClassFolder(folder + "/sys");
    // A parallel port's device file, where this user may make one.
    const bool madeParport = ::mknod((folder + "/parport").c_str(), S_IFCHR | 0600, makedev(99, 0)) == 0;

    const char* missingSerial = ", which does not exist (an adapter not plugged in, or a link to nothing?): plug the "
                                "adapter in, or give a serial port's device file: a name under /dev (ttyUSB0, "
                                "serial/by-id/...)";
    struct Case {
        std::string port;
        std::string setting;   // the value of its device file setting ("": the port is a path)
        std::string says;
    };
    std::vector<Case> cases = {
        {"Com1", "~", "the setting PortFileCom1 names " + folder + "/home, which is a folder, not a serial port: give "
                      "a serial port's device file: a name under /dev (ttyUSB0, serial/by-id/...)"},
        {"Com2", folder + "/socket", "PortFileCom2 names " + folder + "/socket, which is a socket, not a serial port"},
        {"Com1", "tty", "PortFileCom1 names /dev/tty, which is the program's own terminal, not a serial port"},
        {"Com1", folder + "/loop", "which is a loop of symbolic links, not a serial port"},
        {"Com1", folder + "/file/port", "which is a path through a file that is no folder, not a serial port"},
        {"Com1", folder + "/fifo", "which is a named pipe (FIFO), not a serial port"},
        {"Com4", folder + "/file", "which is an ordinary file, not a serial port"},
        {"LPT1", folder + "/home", "the setting PortFileLPT1 names " + folder + "/home, which is a folder, not a "
                                   "parallel port: give a parallel port's device file of the ppdev driver"},
        // A port given as a path: what Port= takes instead.
        {folder + "/socket", "", "the setting Port names " + folder + "/socket, which is a socket, not a serial port: "
                                 "give Com1 to Com4, or a serial port's device file by its full path (/dev/ttyUSB0)"},
        {folder + "/file", "", "the setting Port names " + folder + "/file, which is an ordinary file, not a serial "
                               "port: give Com1 to Com4, or a serial port's device file by its full path"},
        // Not there: an adapter unplugged between runs, a link left behind.
        {"Com2", folder + "/nothing", "the setting PortFileCom2 names " + folder + "/nothing" + missingSerial},
        {"Com3", folder + "/adapter", "the setting PortFileCom3 names " + folder + "/adapter" + missingSerial},
        {"Com1", "~/nothing", "the setting PortFileCom1 names " + folder + "/home/nothing" + missingSerial},
        {"LPT2", folder + "/nothing", "the setting PortFileLPT2 names " + folder + "/nothing, which does not exist: load "
                                      "the ppdev module (sudo modprobe ppdev or su - -c \"modprobe ppdev\"), or give a "
                                      "parallel port's device file"},
        {folder + "/nothing", "", "the setting Port names " + folder + "/nothing, which does not exist (an adapter "
                                  "not plugged in, or a link to nothing?): plug the adapter in, or give Com1 to Com4, "
                                  "or a serial port's device file by its full path (/dev/ttyUSB0)"},
        // Devices of another kind than the name's.
        {"Com1", "/dev/null", "the setting PortFileCom1 names /dev/null, which is a device of another kind, not a "
                              "serial port: give a serial port's device file"},
        {"Com2", "zero", "the setting PortFileCom2 names /dev/zero, which is a device of another kind, not a serial port"},
        {"LPT1", "/dev/null", "the setting PortFileLPT1 names /dev/null, which is a device of another kind, not a "
                              "parallel port: give a parallel port's device file of the ppdev driver"},
        {"LPT1", pty.slave, "the setting PortFileLPT1 names " + pty.slave + ", which is a pseudo-terminal, not a "
                            "parallel port"},
        {"Com2", pty.slave, "the setting PortFileCom2 names " + pty.slave + ", which is a pseudo-terminal, not a "
                            "serial port"},
        // The console: never opened, whichever kind the name is.
        {"Com1", console.slave, "the setting PortFileCom1 names " + console.slave + ", which is the system console, "
                                "not a serial port"},
        {"LPT3", console.slave, "the setting PortFileLPT3 names " + console.slave + ", which is the system console, "
                                "not a parallel port"},
    };
    if (madeParport)
        cases.push_back({"Com4", folder + "/parport", "the setting PortFileCom4 names " + folder +
                                                          "/parport, which is a parallel port, not a serial port"});
    Api = true;
    for (const auto& c : cases) {
        if (!c.setting.empty()) platform::setPortDevicePath(c.port, c.setting);
        // A path of neither kind is opened as the JDM's serial port.
        ProgrammerType = platform::portKindOf(c.port) == platform::PortFileKind::Parallel ? 1 : 0;
        const PortError e = OpenPort(c.port);
        EXPECT_TRUE(e.failed()) << c.port;
        EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
        if (!c.setting.empty()) platform::setPortDevicePath(c.port, "");
    }
    // A parallel programmer's port given as a path: what Port= takes for it.
    ProgrammerType = 1;
    EXPECT_NE(OpenPort(folder + "/file").message().find(
                  "the setting Port names " + folder + "/file, which is an ordinary file, not a parallel port: give LPT1 "
                  "to LPT4, or a parallel port's device file of the ppdev driver by its full path (/dev/parport0)"),
              std::string::npos)
        << OpenPort(folder + "/file").message();
    ClosePort();
    Api = false;
    ProgrammerType = 0;
    platform::setTtyClassFolder("");
    ::setenv("HOME", home.c_str(), 1);
    ::close(sock);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(OpenPortTest, ParametersTheDriverRefusesStopTheOpen)
{
    Api = true;
    com1->forceRate(9600);   // the driver cannot do the 19200 baud the port holds
    PortError e = OpenPort("Com1");
    ASSERT_TRUE(e.failed());
    EXPECT_NE(e.message().find("Cannot open port Com1 (/dev/ttyS0): "), std::string::npos);
    EXPECT_NE(e.message().find("19200 baud"), std::string::npos) << e.message();
    EXPECT_EQ(CommHandle, nullptr);
    EXPECT_FALSE(ports.isOpen("Com1"));
}

// A programmer's lines drive the registers of their own kind of port only:
// a type on a port of the other kind is refused before anything is opened,
// naming the programmer, the port and what to change, in the window's words
// or a run's.  A port given as a path is the kind its file is, whatever its
// name: a ppdev device (a link to one a udev rule makes, /dev/programmer,
// or the node itself) is a parallel port, a serial tty (a pseudo-terminal
// here) a serial one.
TEST_F(OpenPortTest, AProgrammerTypeOnAPortOfTheOtherKindIsRefused)
{
    const platform::testing::TestPty pty;
    ASSERT_FALSE(pty.slave.empty());
    char folderName[] = "/tmp/brk-kind-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::string folder = folderName;
    // A ppdev device of its own and a link to it, where this user may make one.
    const std::string node = folder + "/parport", programmer = folder + "/programmer";
    const bool madeParport = ::mknod(node.c_str(), S_IFCHR | 0600, makedev(99, 0)) == 0 &&
                             ::symlink(node.c_str(), programmer.c_str()) == 0;
    struct Case {
        int type;
        std::string port;
        std::string says;   // "" when the pair fits
    };
    std::vector<Case> cases = {
        {0, "Com1", ""},
        {0, pty.slave, ""},
        {1, "LPT1", ""},
        {1, "Com1", "Conquest Programmer is a parallel-port programmer, but its port Com1 (/dev/ttyS0) is a serial "
                    "port: choose a parallel port (LPT) for it, or the programmer type connected to Com1 "
                    "(/dev/ttyS0), in Settings > Hardware"},
        {10, pty.slave, "WILLEPRO Programmer is a parallel-port programmer, but its port " + pty.slave +
                            " is a serial port"},
        {99, "Com2", "Programmer (type 99) is a parallel-port programmer, but its port Com2 (/dev/ttyS1) is a serial port"},
        {0, "LPT1", "JDM Programmer is a serial-port programmer, but its port LPT1 (/dev/parport0) is a parallel "
                    "port: choose a serial port (Com) for it, or the programmer type connected to LPT1 "
                    "(/dev/parport0), in Settings > Hardware"},
    };
    if (madeParport) {
        for (const std::string& path : {node, programmer}) {
            cases.push_back({1, path, ""});
            cases.push_back({99, path, ""});
            cases.push_back({0, path, "JDM Programmer is a serial-port programmer, but its port " + path +
                                          " is a parallel port: choose a serial port (Com) for it"});
        }
    }
    ports.attachSerial(pty.slave, std::make_shared<platform::VirtualSerialPort>());
    ports.attachSerial("Com2", std::make_shared<platform::VirtualSerialPort>());
    for (bool api : {true, false}) {
        Api = api;
        for (const auto& c : cases) {
            ProgrammerType = c.type;
            const PortError e = OpenPort(c.port);
            EXPECT_EQ(JudgePort(c.type, c.port).failed(), !c.says.empty()) << c.type << " " << c.port;
            if (c.says.empty()) {
                EXPECT_FALSE(e.failed()) << c.type << " " << c.port << ": " << e.message();
            } else {
                EXPECT_TRUE(e.failed()) << c.type << " " << c.port;
                EXPECT_EQ(e.message().rfind(c.says, 0), 0u) << e.message();
                EXPECT_EQ(CommHandle, nullptr);
                EXPECT_FALSE(ports.isOpen(c.port));
                EXPECT_TRUE(ports.claims().empty()) << c.port;
            }
            ClosePort();
        }
    }
    // A run without the window names its switches and settings.
    SetAdviceForRun(true);
    ProgrammerType = 1;
    EXPECT_NE(OpenPort("Com1").message().find(", with -g, -o on the command line or Programmer=, Port= in Brennik.ini"),
              std::string::npos)
        << OpenPort("Com1").message();
    SelectLanguage(LangRussian);
    EXPECT_EQ(OpenPort("Com1").message(),
              "Conquest Programmer — программатор для параллельного порта, а его порт Com1 (/dev/ttyS0) "
              "последовательный: выберите для него параллельный порт (LPT) или тип программатора, подключённого к "
              "Com1 (/dev/ttyS0), через -g, -o в командной строке или Programmer=, Port= в Brennik.ini");
    SelectLanguage(LangEnglish);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// "Direct I/O" reaches a serial port only where its registers may be
// claimed; a parallel port goes through ppdev whatever the interface.
TEST_F(OpenPortTest, DirectIoReachesASerialPortOnlyWhereItsRegistersMayBeClaimed)
{
    EXPECT_TRUE(DirectIoReaches("Com1", 0x3F8));
    ports.refuseDirectAccess(platform::portError(platform::PortErrorKind::DirectIoDenied, EPERM));
    EXPECT_FALSE(DirectIoReaches("Com1", 0x3F8));
    ports.refuseDirectAccess({});
    ports.refuse("Com1", EACCES);
    EXPECT_FALSE(DirectIoReaches("Com1", 0x3F8));
    EXPECT_FALSE(DirectIoReaches("LPT1", 0x378));
    EXPECT_TRUE(ports.claims().empty());
    EXPECT_FALSE(ports.isOpen("Com1"));
}

TEST_F(OpenPortTest, ParallelPortGetsItsProgrammersIdleControlValue)
{
    SetPortBase(0x378);
    const struct {
        int type;
        bool invertMclr;
        int idle;
    } cases[] = {{2, false, 0x01}, {5, false, 0x0B}, {10, false, 0x09}, {10, true, 0x00}, {1, false, -1}};
    for (const auto& c : cases) {
        ProgrammerType = c.type;
        InvertMCLR = c.invertMclr;
        ASSERT_FALSE(OpenPort("LPT1").failed());
        ASSERT_EQ(ports.claims().size(), 1u);
        EXPECT_EQ(ports.claims()[0].idleControl, c.idle) << c.type;
        ClosePort();
    }
    ProgrammerType = 0;
    InvertMCLR = false;
}

TEST_F(OpenPortTest, PortThatFailsWhileOpenIsReportedWithItsName)
{
    Api = true;
    ASSERT_FALSE(OpenPort("Com1").failed());
    EXPECT_FALSE(PortFailed());
    EXPECT_FALSE(PortFault().failed());
    com1->hangUp();
    CommHandle->setDtr(true);
    EXPECT_TRUE(PortFailed());
    EXPECT_EQ(PortFault().message(), "Port Com1 (/dev/ttyS0) failed: Input/output error (the device hung up: unplugged?)");
    ClosePort();
    EXPECT_FALSE(PortFailed());
}

}  // namespace
}  // namespace brennik
