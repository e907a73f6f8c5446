#include "programmer/hardware/port_access.h"

#include "platform/clock.h"
#include "platform/port_system.h"
#include "platform/virtual_port_bus.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <cerrno>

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
        {"Port9", false, 0, ENOENT},      // not a port name at all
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
                void releaseRegisters() override {}
            } refusing;
            refusing.inner = &ports;
            platform::setPortSystem(&refusing);
            PortError e = OpenPort(c.port);
            EXPECT_EQ(e.system.code, EPERM);
            EXPECT_FALSE(ports.isOpen("Com1")) << "the tty must be closed again";
            platform::setPortSystem(&ports);
        } else {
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
        {"Com1", platform::portError(K::NoPermission, EACCES), "only members of the group dialout may use this port. "
                                                                "Join it (sudo adduser $USER dialout)"},
        {"LPT1", platform::portError(K::NoPermission, EACCES), "the group lp"},
        {"/dev/parport1", platform::portError(K::NoPermission, EACCES), "the group lp"},
        {"/dev/ttyUSB0", platform::portError(K::NoPermission, EACCES), "the group dialout"},
        {"LPT2", platform::portError(K::NoSuchPort, ENOENT), "the ppdev module is not loaded (sudo modprobe ppdev)"},
        {"Com2", platform::portError(K::NoHardware, EIO), "no UART answers at this port"},
        {"Com1", platform::portError(K::DirectIoUnavailable, ENOSYS),
         "the interface \"Direct I/O\" needs direct register access, which only root or a program with the raw-I/O "
         "right (CAP_SYS_RAWIO) gets, on a kernel that allows it (Function not implemented). For a normal user or a "
         "USB adapter choose the interface \"Windows API\" in Settings > Hardware"},
        {"Com1", platform::portError(K::DirectIoDenied, EPERM), "(Operation not permitted)"},
        {"Com2", platform::portError(K::NoModemLines, ENOTTY), "no modem control lines (DTR, RTS, CTS)"},
        {"Com2", platform::portError(K::BadDeviceSetting, 0, "dev/ttyUSB0"), "the setting PortFileCom2=dev/ttyUSB0"},
        {"LPT3", platform::portError(K::NotParallel, ENOTTY), "not a parallel port"},
        {"Com1", platform::portError(K::Busy, EBUSY), "another program is using the port"},
    };
    for (const auto& c : cases) {
        ports.refuse(c.port, c.error);
        PortError e = OpenPort(c.port);
        EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
        EXPECT_EQ(e.message().rfind("Cannot open port " + e.where() + ": ", 0), 0u) << e.message();
        ports.refuse(c.port, platform::PortError{});
    }
    // An LPT name on another device file is still a parallel port.
    platform::setPortDevicePath("LPT3", "/dev/ttyS7");
    ports.refuse("LPT3", EACCES);
    EXPECT_NE(OpenPort("LPT3").message().find("group lp"), std::string::npos) << OpenPort("LPT3").message();
    platform::setPortDevicePath("LPT3", "");

    ports.refuse("Com1", EACCES);
    EXPECT_EQ(OpenPort("Com1").message(),
              "Cannot open port Com1 (/dev/ttyS0): permission denied: only members of the group dialout may use this "
              "port. Join it (sudo adduser $USER dialout), then log out and in again");
    SelectLanguage(LangRussian);
    EXPECT_EQ(OpenPort("Com1").message(),
              "Не удаётся открыть порт Com1 (/dev/ttyS0): доступ запрещён: этим портом могут пользоваться только "
              "члены группы dialout. Вступите в неё (sudo adduser $USER dialout) и войдите в систему заново");
    SelectLanguage(LangEnglish);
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
