#include "platform/direct_port_io.h"
#include "platform/port_system.h"
#include "platform/ppdev_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(Ppdev, RegistersOfTheLptBaseMapToDataStatusControl)
{
    EXPECT_EQ(ppdevRegister(0), PpdevRegister::Data);
    EXPECT_EQ(ppdevRegister(1), PpdevRegister::Status);
    EXPECT_EQ(ppdevRegister(2), PpdevRegister::Control);
    EXPECT_EQ(ppdevRegister(3), PpdevRegister::None);
    EXPECT_EQ(ppdevRegister(0x402), PpdevRegister::ExtendedControl);
    EXPECT_EQ(ppdevRegister(0x401), PpdevRegister::None);
}

// A claimed ppdev port whose ioctls are recorded with their values.
class RecordingPpdev : public PpdevPort {
public:
    RecordingPpdev() : PpdevPort(::open("/dev/null", O_RDWR)) {}
    ~RecordingPpdev() override
    {
        if (holdsClaim()) ++releases;   // the base's destructor releases it
        ++destroyed;
    }
    using PpdevPort::claimed;
    // Another holder keeps the port: PPCLAIM waits while this is set (3 s at
    // most, so a claim without a time-out fails its test instead of hanging).
    static inline std::atomic<bool> held{false};
    static inline std::atomic<int> destroyed{0};
    static inline std::atomic<int> releases{0};
    struct Call {
        unsigned long request;
        int value;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    unsigned char controlValue = 0x0C;   // what the claim leaves in the register
    int failWith = 0;

protected:
    int control(unsigned long request, void* arg) override
    {
        int value = -1;
        if (request == PPWCONTROL || request == PPWDATA) value = *static_cast<unsigned char*>(arg);
        if (request == PPDATADIR || request == PPSETMODE) value = *static_cast<int*>(arg);
        calls.push_back({request, value});
        if (request == PPCLAIM)
            for (int i = 0; i < 3000 && held; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (failWith) {
            errno = failWith;
            return -1;
        }
        if (request == PPWCONTROL) controlValue = *static_cast<unsigned char*>(arg);
        if (request == PPRCONTROL) *static_cast<unsigned char*>(arg) = controlValue;
        return 0;
    }
};
using PpCall = RecordingPpdev::Call;

// A recording port after its claim (nullptr, with error, when it failed).
std::unique_ptr<RecordingPpdev> claimedPort(int idleControl, int timeoutMs = 2000, SystemError* error = nullptr)
{
    auto port = std::make_unique<RecordingPpdev>();
    RecordingPpdev* raw = port.get();
    std::unique_ptr<PpdevPort> got = RecordingPpdev::claimed(std::move(port), idleControl, timeoutMs, error);
    if (!got) return nullptr;
    got.release();
    return std::unique_ptr<RecordingPpdev>(raw);
}

TEST(Ppdev, ClaimPutsTheProgrammersIdleControlValueStraightAfter)
{
    auto port = claimedPort(0x01);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->calls, (std::vector<PpCall>{{PPCLAIM, -1}, {PPWCONTROL, 0x01}}));

    auto untouched = claimedPort(-1);
    ASSERT_NE(untouched, nullptr);
    EXPECT_EQ(untouched->calls, (std::vector<PpCall>{{PPCLAIM, -1}}));
}

// Another ppdev program, or the printer driver while it prints, keeps the
// port: the claim gives up after its time-out with "busy", and the port is
// let go once the late claim returns.
TEST(Ppdev, AClaimAnotherHolderKeepsIsBusyAfterTheTimeOut)
{
    RecordingPpdev::held = true;
    const int destroyedBefore = RecordingPpdev::destroyed, releasesBefore = RecordingPpdev::releases;
    SystemError error;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(claimedPort(-1, 100, &error), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
    EXPECT_EQ(error.code, EBUSY);
    EXPECT_NE(error.text.find("busy"), std::string::npos) << error.text;
    RecordingPpdev::held = false;
    for (int i = 0; i < 2000 && RecordingPpdev::destroyed == destroyedBefore; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(RecordingPpdev::destroyed, destroyedBefore + 1);
    EXPECT_EQ(RecordingPpdev::releases, releasesBefore + 1) << "the late claim is released";
}

TEST(Ppdev, ExtendedControlIsKeptHereNeverSentAsAMode)
{
    auto port = claimedPort(-1);
    ASSERT_NE(port, nullptr);
    port->calls.clear();
    EXPECT_EQ(port->read(kExtendedControlOffset), PpdevPort::kClaimedEcr);
    port->write(kExtendedControlOffset, 0x35);   // byte mode, as the TAFE read asks
    EXPECT_EQ(port->read(kExtendedControlOffset), 0x35);
    EXPECT_TRUE(port->calls.empty());
}

TEST(Ppdev, DirectionGoesThroughItsOwnCallNotTheControlWrite)
{
    auto port = claimedPort(-1);
    ASSERT_NE(port, nullptr);
    port->calls.clear();
    port->write(2, 0x24);   // data lines in, nInit high
    port->write(2, 0x25);
    port->write(2, 0x01);   // data lines out again
    EXPECT_EQ(port->calls, (std::vector<PpCall>{{PPDATADIR, 1}, {PPWCONTROL, 0x04}, {PPWCONTROL, 0x05},
                                                {PPDATADIR, 0}, {PPWCONTROL, 0x01}}));
    port->write(2, 0x20);
    EXPECT_EQ(port->read(2), 0x20);   // the direction bit reads back as set
}

TEST(Ppdev, FailedCallsLeaveTheFirstFault)
{
    auto port = claimedPort(-1);
    ASSERT_NE(port, nullptr);
    port->failWith = ENODEV;   // a USB parallel adapter pulled out
    port->write(0, 0x55);
    EXPECT_EQ(port->read(1), 0xFF);
    EXPECT_EQ(port->fault().code, ENODEV);
    port->failWith = EIO;
    port->write(2, 0x01);
    EXPECT_EQ(port->fault().code, ENODEV);
}

TEST(Ppdev, PortLockedByAnotherProgramIsBusyAtOnce)
{
    // The lock is taken before the claim, which would wait; a regular file
    // stands in for the device (its claim would fail with ENOTTY).
    char path[] = "/tmp/brk-ppdev-XXXXXX";
    const int holder = ::mkstemp(path);
    ASSERT_GE(holder, 0);
    SystemError error;
    EXPECT_EQ(PpdevPort::open(path, -1, &error), nullptr);
    EXPECT_EQ(error.code, ENOTTY);
    EXPECT_NE(error.text.find("not a parallel port"), std::string::npos) << error.text;
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(PpdevPort::open(path, -1, &error), nullptr);
    EXPECT_EQ(error.code, EBUSY);
    ::close(holder);
    ::unlink(path);
}

TEST(Ppdev, MissingDeviceReportsTheSystemReason)
{
    SystemError error;
    EXPECT_EQ(PpdevPort::open("/dev/parport9", -1, &error), nullptr);
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_EQ(error.text, systemErrorText(ENOENT));

    // The Linux port system refuses the claim the same way, and the
    // registers stay unreachable.
    setPortSystem(nullptr);
    SystemError claim = portSystem().claimRegisters("LPT10", 0x278, 3, -1);
    EXPECT_EQ(claim.code, ENOENT);
    SystemError open;
    EXPECT_EQ(portSystem().openSerial("LPT1", &open), nullptr);  // a parallel port is no serial port
    EXPECT_EQ(open.code, ENOENT);
}

// A bus that records what reaches it.
struct RecordingBus final : PortIo {
    std::vector<uint16_t> reached;
    uint8_t in(uint16_t address) override
    {
        reached.push_back(address);
        return 0x5A;
    }
    void out(uint16_t address, uint8_t) override { reached.push_back(address); }
};

TEST(ClaimedRegisters, OnlyTheClaimedRangesReachTheirBackend)
{
    RecordingBus direct;
    ClaimedRegisters io;
    io.allow(0x2F8, 8, &direct);
    io.out(0x2F8 + 4, 0x01);
    EXPECT_EQ(io.in(0x2FF), 0x5A);
    io.out(0x3F8 + 4, 0x01);   // Com1's UART was never claimed
    EXPECT_EQ(io.in(0x3F8), 0xFF);
    EXPECT_EQ(io.in(0x2F7), 0xFF);
    EXPECT_EQ(direct.reached, (std::vector<uint16_t>{0x2FC, 0x2FF}));
    io.clear();
    io.out(0x2FC, 0x00);
    EXPECT_EQ(io.in(0x2F8), 0xFF);
    EXPECT_EQ(direct.reached.size(), 2u);
}

// Between operations no register answers: a line call made then (the lines
// put at rest at start-up or after the options) reaches nothing.
TEST(ClaimedRegisters, TheLinuxSystemLeavesNoBackendInstalledAfterARelease)
{
    RecordingBus bus;
    setPortIo(&bus);
    setPortSystem(nullptr);
    portSystem().releaseRegisters();
    portIo().out(0x3FC, 0x03);
    EXPECT_EQ(portIo().in(0x3FE), 0xFF);
    EXPECT_TRUE(bus.reached.empty());
    setPortIo(nullptr);
}

TEST(DirectPortIo, UngrantedAddressesReadAsAnEmptyBus)
{
    DirectPortIo io;
    ASSERT_FALSE(io.granted(0x3F8));
    EXPECT_EQ(io.in(0x3F8), 0xFF);
    io.out(0x3F8, 0x00);  // ignored, never faults
    EXPECT_EQ(io.grant(0xFFFF, 2).code, EINVAL);

    // Whatever the kernel says to a grant, only this thread may use it.
    const SystemError e = io.grant(0x2E8, 8);
    if (!DirectPortIo::available()) {
        EXPECT_EQ(e.code, ENOSYS);
    }
    if (e.failed()) {
        EXPECT_FALSE(e.text.empty());
        EXPECT_FALSE(io.granted(0x2E8));
    } else {
        EXPECT_TRUE(io.granted(0x2E8));
        bool other = true;
        std::thread([&] { other = io.granted(0x2E8); }).join();
        EXPECT_FALSE(other);
        io.revoke();
        EXPECT_FALSE(io.granted(0x2E8));
        EXPECT_TRUE(DirectPortIo::chosen());
        io.revokeAll();
        EXPECT_FALSE(DirectPortIo::chosen());
    }
}

TEST(DirectSerialAccess, OnlyWhereTheKernelReportsTheUartAtTheTableAddress)
{
    EXPECT_FALSE(checkDirectSerialAccess("/dev/ttyS0", 0x3F8, 0x3F8).failed());
    const SystemError other = checkDirectSerialAccess("/dev/ttyS1", 0x2F8, 0x3F8);
    EXPECT_TRUE(other.failed());
    for (const char* part : {"/dev/ttyS1", "0x2F8", "0x3F8", "\"Windows API\""})
        EXPECT_NE(other.text.find(part), std::string::npos) << other.text;
    const SystemError usb = checkDirectSerialAccess("/dev/ttyUSB0", 0, 0x3F8);
    EXPECT_NE(usb.text.find("no I/O address"), std::string::npos) << usb.text;

    // Without the right, the message says what direct access needs.
    const SystemError refused = directAccessRefused(systemError(EPERM));
    EXPECT_EQ(refused.code, EPERM);
    EXPECT_NE(refused.text.find("CAP_SYS_RAWIO"), std::string::npos);
    EXPECT_NE(refused.text.find("Windows API"), std::string::npos);
    EXPECT_EQ(directAccessRefused(systemError(EINVAL)).text, systemErrorText(EINVAL));
}

// A pseudo-terminal has no UART: the Linux port system must not reach for
// the registers at the table address through it.
TEST(DirectSerialAccess, LinuxSystemRefusesRegistersBehindAPseudoTerminal)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    const std::string slave = ::ptsname(master);
    setPortSystem(nullptr);
    SystemError error;
    auto port = portSystem().openSerial(slave, &error);
    ASSERT_NE(port, nullptr) << error.text;
    const SystemError claim = portSystem().claimRegisters(slave, 0x3F8, 8, -1);
    EXPECT_EQ(claim.code, EADDRNOTAVAIL) << claim.text;
    EXPECT_FALSE(directPortIo().granted(0x3F8));
    port.reset();
    ::close(master);
}

TEST(PortAdvice, NamesTheUsualLinuxCauses)
{
    const struct {
        const char* path;
        int code;
        const char* contains;
    } cases[] = {
        {"/dev/parport0", ENOENT, "ppdev"},   {"/dev/ttyS4", ENOENT, "no such port"},
        {"/dev/ttyS0", EACCES, "dialout"},    {"/dev/parport0", EACCES, "group lp"},
        {"/dev/ttyS1", EIO, "no UART"},       {"/dev/ttyS0", EBUSY, "another program"},
        {"/dev/parport0", EBUSY, "another program"},
    };
    for (const auto& c : cases)
        EXPECT_NE(portAdvice(c.path, c.code).find(c.contains), std::string::npos) << c.path << " " << c.code;
    EXPECT_EQ(portAdvice("/dev/ttyS0", EINVAL), "");
}

}  // namespace
}  // namespace platform
