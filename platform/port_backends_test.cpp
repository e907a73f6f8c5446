#include "platform/direct_port_io.h"
#include "platform/ending_signals.h"
#include "platform/port_restore.h"
#include "platform/port_system.h"
#include "platform/ppdev_port.h"
#include "platform/ptyshim/pty_modem_lines.h"
#include "platform/pty_test_support.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>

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
    unsigned char dataValue = 0x00;
    int failWith = 0;
    int interruptedClaims = 0;           // PPCLAIMs a signal interrupts before the one that works

protected:
    int control(unsigned long request, void* arg) override
    {
        int value = -1;
        if (request == PPWCONTROL || request == PPWDATA) value = *static_cast<unsigned char*>(arg);
        if (request == PPDATADIR || request == PPSETMODE) value = *static_cast<int*>(arg);
        calls.push_back({request, value});
        if (request == PPCLAIM)
            for (int i = 0; i < 3000 && held; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (request == PPCLAIM && interruptedClaims > 0) {
            --interruptedClaims;
            errno = EINTR;
            return -1;
        }
        if (failWith) {
            errno = failWith;
            return -1;
        }
        if (request == PPWCONTROL) controlValue = *static_cast<unsigned char*>(arg);
        if (request == PPRCONTROL) *static_cast<unsigned char*>(arg) = controlValue;
        if (request == PPWDATA) dataValue = *static_cast<unsigned char*>(arg);
        if (request == PPRDATA) *static_cast<unsigned char*>(arg) = dataValue;
        return 0;
    }
};
using PpCall = RecordingPpdev::Call;

// A recording port after its claim (nullptr, with error, when it failed).
std::unique_ptr<RecordingPpdev> claimedPort(int idleControl, int timeoutMs = 2000, PortError* error = nullptr,
                                            int interruptedClaims = 0)
{
    auto port = std::make_unique<RecordingPpdev>();
    port->interruptedClaims = interruptedClaims;
    RecordingPpdev* raw = port.get();
    std::unique_ptr<PpdevPort> got = RecordingPpdev::claimed(std::move(port), idleControl, timeoutMs, error);
    if (!got) return nullptr;
    got.release();
    return std::unique_ptr<RecordingPpdev>(raw);
}

// After the claim the registers are noted (for a termination signal), then
// the programmer's idle control value goes out.
TEST(Ppdev, ClaimPutsTheProgrammersIdleControlValueStraightAfter)
{
    auto port = claimedPort(0x01);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->calls,
              (std::vector<PpCall>{{PPCLAIM, -1}, {PPRDATA, -1}, {PPRCONTROL, -1}, {PPWCONTROL, 0x01}}));

    auto untouched = claimedPort(-1);
    ASSERT_NE(untouched, nullptr);
    EXPECT_EQ(untouched->calls, (std::vector<PpCall>{{PPCLAIM, -1}, {PPRDATA, -1}, {PPRCONTROL, -1}}));
}

// With a programmer about to take the port, the claim puts its lines at rest
// at once: the idle control value, then the data register as found with the
// programmer's lines at their rest levels (here D0..D4 off), so that a port
// found powered is not left so for a moment longer.
TEST(Ppdev, ClaimPutsTheProgrammersLinesAtRestStraightAfter)
{
    setParallelRest({0x1F, 0x00, 0x0F, 0x09});
    auto port = std::make_unique<RecordingPpdev>();
    port->dataValue = 0xFF;
    RecordingPpdev* raw = port.get();
    std::unique_ptr<PpdevPort> claimed = RecordingPpdev::claimed(std::move(port), 0x09, 2000, nullptr);
    setParallelRest({});
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(raw->calls, (std::vector<PpCall>{{PPCLAIM, -1}, {PPRDATA, -1}, {PPRCONTROL, -1}, {PPWCONTROL, 0x09},
                                               {PPWDATA, 0xE0}}));
}

// A signal that interrupts the claim's wait is no failure: the claim goes on.
TEST(Ppdev, AnInterruptedClaimIsRetried)
{
    PortError error;
    auto port = claimedPort(-1, 2000, &error, 2);
    ASSERT_NE(port, nullptr) << describe(error);
    EXPECT_EQ(port->calls[0], (PpCall{PPCLAIM, -1}));
    EXPECT_EQ(port->calls[2], (PpCall{PPCLAIM, -1}));
    EXPECT_EQ(port->calls[3], (PpCall{PPRDATA, -1}));
}

// Another ppdev program, or the printer driver while it prints, keeps the
// port: the claim gives up after its time-out with "busy", and the port is
// let go once the late claim returns.
TEST(Ppdev, AClaimAnotherHolderKeepsIsBusyAfterTheTimeOut)
{
    RecordingPpdev::held = true;
    const int destroyedBefore = RecordingPpdev::destroyed, releasesBefore = RecordingPpdev::releases;
    PortError error;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(claimedPort(-1, 100, &error), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
    EXPECT_EQ(error.kind, PortErrorKind::ClaimTimedOut);
    EXPECT_EQ(error.value, 100);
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
    // The port has gone: no more calls.
    port->calls.clear();
    port->write(2, 0x01);
    EXPECT_EQ(port->read(0), 0xFF);
    EXPECT_FALSE(port->setDataDirection(true));
    EXPECT_EQ(port->fault().code, ENODEV);
    EXPECT_TRUE(port->calls.empty());
}

// A closed port keeps no lock behind, also when a child forked while it was
// open still holds a copy of its descriptor (its exec would close it).  The
// file stands in for a ppdev device (ptyshim/pty_modem_lines.h).
TEST(Ppdev, AClosedPortKeepsNoLockBehind)
{
    char path[] = "/tmp/brk-ppdev-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    ::close(file);
    brk_ppdev_standin(path);
    PortError error;
    auto port = PpdevPort::open(path, -1, &error);
    ASSERT_NE(port, nullptr) << describe(error);
    {
        const testing::ForkedHolder holder;
        ASSERT_GE(holder.child, 0);
        port.reset();
        EXPECT_FALSE(PpdevPort::probe(path).failed()) << describe(PpdevPort::probe(path));
    }
    brk_ppdev_standin(nullptr);
    ::unlink(path);
}

// A port another program holds locked is busy at once: the lock is taken
// before the claim, which would wait.  A file that is no parallel port is
// that, whoever holds a lock on it (/dev/null, which any program may lock).
// A regular file of the test's own is the locked file, once as itself and
// once standing in for a ppdev device (ptyshim/pty_modem_lines.h).
TEST(Ppdev, PortLockedByAnotherProgramIsBusyAtOnceAndAnotherFileIsNoPort)
{
    char path[] = "/tmp/brk-ppdev-XXXXXX";
    const int holder = ::mkstemp(path);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    PortError error;
    EXPECT_EQ(PpdevPort::open(path, -1, &error), nullptr);
    EXPECT_EQ(error.kind, PortErrorKind::NotParallel) << describe(error);
    EXPECT_EQ(PpdevPort::probe(path).kind, PortErrorKind::NotParallel);

    brk_ppdev_standin(path);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PpdevPort::open(path, -1, &error), nullptr);
    EXPECT_EQ(error.kind, PortErrorKind::Busy) << describe(error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(PpdevPort::kClaimTimeoutMs));
    ::flock(holder, LOCK_UN);
    EXPECT_FALSE(PpdevPort::probe(path).failed());   // free again: a port
    brk_ppdev_standin(nullptr);
    ::close(holder);
    ::unlink(path);
}

TEST(Ppdev, MissingDeviceReportsTheSystemReason)
{
    PortError error;
    EXPECT_EQ(PpdevPort::open("/dev/parport9", -1, &error), nullptr);
    EXPECT_EQ(error.kind, PortErrorKind::NoSuchPort);
    EXPECT_EQ(error.path, "/dev/parport9");

    // The Linux port system refuses the claim the same way, and the
    // registers stay unreachable.
    setPortSystem(nullptr);
    PortError claim = portSystem().claimRegisters("LPT10", 0x278, 3, -1);
    EXPECT_EQ(claim.kind, PortErrorKind::NoSuchPort);
    PortError open;
    EXPECT_EQ(portSystem().openSerial("LPT1", &open), nullptr);  // a parallel port is no serial port
    EXPECT_EQ(open.kind, PortErrorKind::NotSerial);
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

    // Whatever the kernel says to a grant, only this thread may use it.  A
    // refusal says whether the right or the system's support is missing.
    const PortError e = io.grant(0x2E8, 8);
    if (!DirectPortIo::available()) {
        EXPECT_EQ(e.kind, PortErrorKind::DirectIoUnavailable);
    }
    if (e.failed()) {
        EXPECT_TRUE(e.kind == PortErrorKind::DirectIoDenied || e.kind == PortErrorKind::DirectIoUnavailable)
            << describe(e);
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

// Asking whether the kernel would grant an address range leaves nothing
// behind: no grant, and direct I/O is not taken as chosen.
TEST(DirectPortIo, ATryGrantsNothingAndChoosesNothing)
{
    DirectPortIo io;
    io.revokeAll();
    const PortError e = DirectPortIo::tryGrant(0x2F8, 8);
    if (!DirectPortIo::available()) {
        EXPECT_EQ(e.kind, PortErrorKind::DirectIoUnavailable);
    }
    EXPECT_FALSE(io.granted(0x2F8));
    EXPECT_FALSE(DirectPortIo::chosen());
    EXPECT_EQ(DirectPortIo::tryGrant(0xFFFF, 2).code, EINVAL);
    // Where the kernel grants it, a real grant agrees and is kept.
    if (!e.failed()) {
        ASSERT_FALSE(io.grant(0x2F8, 8).failed());
        EXPECT_FALSE(DirectPortIo::tryGrant(0x2F8, 8).failed());
        EXPECT_TRUE(io.granted(0x2F8));
        io.revokeAll();
    }
}

TEST(DirectSerialAccess, OnlyWhereTheKernelReportsTheUartAtTheTableAddress)
{
    EXPECT_FALSE(checkDirectSerialAccess("/dev/ttyS0", 0x3F8, 0x3F8).failed());
    const struct {
        const char* path;
        unsigned long reported;
        uint16_t base;
    } cases[] = {{"/dev/ttyS1", 0x2F8, 0x3F8}, {"/dev/ttyUSB0", 0, 0x3F8}};
    for (const auto& c : cases) {
        const PortError e = checkDirectSerialAccess(c.path, c.reported, c.base);
        EXPECT_EQ(e.kind, PortErrorKind::DirectIoElsewhere) << c.path;
        EXPECT_EQ(e.path, c.path);
        EXPECT_EQ(e.value, long(c.reported));
        EXPECT_EQ(e.value2, c.base);
    }
}

// Direct I/O at the table address stands in for a parallel port only where
// ppdev is not there for us at the name's usual device file; never for a port
// another program holds, a file of another kind, or a file a setting names
// (the registers at the table address may then be another port).
TEST(DirectParallelAccess, OnlyForTheUsualDeviceFileWithoutPpdev)
{
    const struct {
        const char* name;
        const char* path;
        PortErrorKind ppdev;
        bool direct;
    } cases[] = {
        {"LPT1", "/dev/parport0", PortErrorKind::NoSuchPort, true},
        {"lpt2", "/dev/parport1", PortErrorKind::NoHardware, true},
        {"LPT1", "/dev/parport0", PortErrorKind::NoPermission, true},
        {"LPT1", "/dev/parport0", PortErrorKind::Busy, false},
        {"LPT1", "/dev/parport0", PortErrorKind::ClaimTimedOut, false},
        {"LPT1", "/dev/parport0", PortErrorKind::NotParallel, false},
        {"LPT1", "/dev/parport0", PortErrorKind::System, false},
        {"LPT1", "/dev/parport1", PortErrorKind::NoSuchPort, false},   // PortFileLPT1 names another file
        {"LPT1", "/home/u/nothing", PortErrorKind::NoSuchPort, false},
        {"/dev/parport0", "/dev/parport0", PortErrorKind::NoSuchPort, false},
    };
    for (const auto& c : cases) {
        const PortError ppdev = portError(c.ppdev, 0, c.path);
        const PortError e = checkDirectParallelAccess(c.name, c.path, ppdev);
        EXPECT_EQ(!e.failed(), c.direct) << c.name << " " << c.path << " " << kindName(c.ppdev);
        if (!c.direct) {
            EXPECT_EQ(e, ppdev) << c.name << " " << c.path;
        }
    }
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
    PortError error;
    auto port = portSystem().openSerial(slave, &error);
    ASSERT_NE(port, nullptr) << describe(error);
    const PortError claim = portSystem().claimRegisters(slave, 0x3F8, 8, -1);
    EXPECT_EQ(claim.kind, PortErrorKind::DirectIoElsewhere) << describe(claim);
    EXPECT_FALSE(directPortIo().granted(0x3F8));
    port.reset();
    ::close(master);
}

// A parallel port that an operation holds when a termination signal ends
// the process gets its data and control registers back as the claim found
// them, except the lines of the programmer (setParallelRest), which go to
// their rest levels (VPP and VCC off, even when found on); one that was
// released is left alone.  The port is held by a child process, which the signal
// ends; the handler's calls are written to a pipe.
int restoreRecord = -1;
int recordIoctl(int, unsigned long request, void* arg)
{
    const int entry[2] = {int(request), *static_cast<unsigned char*>(arg)};
    (void)!::write(restoreRecord, entry, sizeof entry);
    return 0;
}
int recordGrant(unsigned long from, unsigned long count)
{
    const int entry[2] = {int(from), int(count)};
    (void)!::write(restoreRecord, entry, sizeof entry);
    return 0;
}
void recordOutb(unsigned char value, unsigned short port)
{
    const int entry[2] = {port, value};
    (void)!::write(restoreRecord, entry, sizeof entry);
}

// In a child process: the termination handler in place, its calls to fd.
void recordRestoresTo(int fd)
{
    restoreRecord = fd;
    setParallelRestoreCalls({recordIoctl, recordGrant, recordOutb});
    restorePortsOnTermination();
}

std::vector<std::pair<int, int>> recordsUntilTheEnd(int fd)
{
    std::vector<std::pair<int, int>> records;
    int entry[2];
    while (::read(fd, entry, sizeof entry) == sizeof entry) records.push_back({entry[0], entry[1]});
    return records;
}

// A child process with the termination handler in place and its calls
// recorded: setUp runs there and says whether the child is ready ('y'), then
// end (nullptr: the child waits to be ended).  Once the child is ready the
// parent sends it signal (0: none) and waits for its end.
struct ChildEnd {
    char ready = 0;
    int status = 0;
    std::vector<std::pair<int, int>> records;
};
ChildEnd RecordedChild(const std::function<char()>& setUp, void (*end)(), int signal)
{
    ChildEnd ended;
    int records[2], ready[2];
    if (::pipe(records) != 0 || ::pipe(ready) != 0) return ended;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};   // the signals that dump core leave none behind
        ::setrlimit(RLIMIT_CORE, &noCore);
        recordRestoresTo(records[1]);
        const char ok = setUp();
        (void)!::write(ready[1], &ok, 1);
        if (end) end();
        for (int i = 0; i < 500; ++i) ::usleep(10000);   // ended by the signal long before
        ::_exit(4);
    }
    ::close(records[1]);
    ::close(ready[1]);
    if (::read(ready[0], &ended.ready, 1) == 1 && ended.ready == 'y' && signal) ::kill(child, signal);
    ::waitpid(child, &ended.status, 0);
    ended.records = recordsUntilTheEnd(records[0]);
    ::close(records[0]);
    ::close(ready[0]);
    return ended;
}

TEST(ParallelTermination, ASignalPutsTheRegistersBackAsTheClaimFoundThem)
{
    const struct {
        const char* name;
        bool released;
        ParallelRest rest;
        int data, control;   // written back
    } cases[] = {
        {"held, no programmer's lines", false, {}, 0x5A, 0x0C},
        // The direction bit has a call of its own; the others come from the
        // rest where they are the programmer's lines.
        {"held, the programmer's lines at rest", false, {0x1F, 0x04, 0x0F, 0x09}, 0x44, 0x09},
        {"released", true, {0x1F, 0x04, 0x0F, 0x09}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildEnd ended = RecordedChild(
            [&c] {
                setParallelRest(c.rest);
                auto port = std::make_unique<RecordingPpdev>();
                port->dataValue = 0x5A;      // as the port was found
                port->controlValue = 0x2C;   // with its data lines turned round
                static std::unique_ptr<PpdevPort> claimed;
                claimed = RecordingPpdev::claimed(std::move(port), 0x01, 2000, nullptr);
                if (!claimed) return 'n';
                claimed->write(0, 0xFF);   // every line on, VPP among them
                claimed->write(2, 0x04);
                if (c.released) claimed.reset();
                return 'y';
            },
            nullptr, SIGTERM);
        ASSERT_EQ(ended.ready, 'y');
        EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM);
        if (c.released) {
            EXPECT_TRUE(ended.records.empty());
        } else {
            EXPECT_EQ(ended.records,
                      (std::vector<std::pair<int, int>>{{int(PPWDATA), c.data}, {int(PPWCONTROL), c.control}}));
        }
    }
}

// Direct I/O: the handler asks for the registers on its own thread, then
// writes them (the programmer's lines at rest: here D0..D4 off, control
// bits 0..3 at 0x09).
TEST(ParallelTermination, DirectIoPortsAreWrittenBackByPortInstructions)
{
    int records[2];
    ASSERT_EQ(::pipe(records), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        recordRestoresTo(records[1]);
        setParallelRest({0x1F, 0x00, 0x0F, 0x09});
        unwatchParallelPort(watchParallelPort(-1, 0x278, 0x11, 0x0B));   // gone again: not given back
        watchParallelPort(-1, 0x378, 0xF2, 0x2B);
        ::raise(SIGINT);
        ::_exit(4);
    }
    ::close(records[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_EQ(recordsUntilTheEnd(records[0]),
              (std::vector<std::pair<int, int>>{{0x378, 3}, {0x378, 0xE0}, {0x37A, 0x29}}));
    ::close(records[0]);
}

// Every signal that would end the process, from outside or from a fault of
// the code (the crash signals, abort, std::terminate): the watched port is
// written back with the programmer's lines at rest, and the process still
// ends with that signal.  A signal that already had a handler (a sanitizer's
// SIGSEGV) keeps it and is not asked here.
TEST(ParallelTermination, EverySignalThatWouldEndTheProcessPutsTheLinesAtRestFirst)
{
    struct Case {
        std::string name;
        int signal;
        void (*fault)();   // made by the child itself, else sent by kill
    };
    std::vector<Case> cases;
    for (int s : endingSignals()) cases.push_back({"kill " + std::to_string(s), s, nullptr});
    cases.push_back({"a write to a read-only page", SIGSEGV, [] {
        void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) *static_cast<volatile char*>(page) = 1;
    }});
    cases.push_back({"abort", SIGABRT, [] { std::abort(); }});
    cases.push_back({"std::terminate", SIGABRT, [] { std::terminate(); }});
    cases.push_back({"a write to a pipe nobody reads", SIGPIPE, [] {
        int p[2];
        if (::pipe(p) != 0) return;
        ::close(p[0]);
        (void)!::write(p[1], "x", 1);
    }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int signal = c.signal;
        const ChildEnd ended = RecordedChild(
            [signal] {
                struct sigaction before {};
                ::sigaction(signal, nullptr, &before);
                // A handler in place before ours (a sanitizer's): not asked here.
                if ((before.sa_flags & SA_SIGINFO) || before.sa_handler != SIG_DFL) ::_exit(0);
                setParallelRest({0x1F, 0x00, 0x0F, 0x09});
                watchParallelPort(-1, 0x378, 0xF2, 0x2B);
                return 'y';
            },
            c.fault, c.fault ? 0 : c.signal);
        if (ended.ready != 'y') continue;
        EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == c.signal) << ended.status;
        EXPECT_EQ(ended.records, (std::vector<std::pair<int, int>>{{0x378, 3}, {0x378, 0xE0}, {0x37A, 0x29}}));
    }
}

// An exit while an operation holds a port (exit from another thread, or a
// library that ends the process so) gives the port back as a signal does.
TEST(ParallelTermination, AnExitWhileAPortIsHeldPutsTheLinesAtRest)
{
    const struct {
        const char* name;
        void (*end)();
    } cases[] = {
        {"exit", [] { std::exit(5); }},
        {"quick_exit", [] { std::quick_exit(5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildEnd ended = RecordedChild(
            [] {
                setParallelRest({0x1F, 0x00, 0x0F, 0x09});
                watchParallelPort(-1, 0x378, 0xF2, 0x2B);
                return 'y';
            },
            c.end, 0);
        EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 5) << ended.status;
        EXPECT_EQ(ended.records, (std::vector<std::pair<int, int>>{{0x378, 3}, {0x378, 0xE0}, {0x37A, 0x29}}));
    }
}

// An LPT name is a parallel port whatever file it points at: a tty behind
// it is "not a parallel port", not a serial port with the wrong address.
TEST(ParallelNames, AnLptNameOnATtyIsNoParallelPort)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    setPortDevicePath("LPT3", ::ptsname(master));
    setPortSystem(nullptr);
    const PortError claim = portSystem().claimRegisters("LPT3", 0x3BC, 3, -1);
    EXPECT_EQ(claim.kind, PortErrorKind::NotParallel) << describe(claim);
    PortError open;
    EXPECT_EQ(portSystem().openSerial("LPT3", &open), nullptr);
    EXPECT_EQ(open.kind, PortErrorKind::NotSerial) << describe(open);
    setPortDevicePath("LPT3", "");
    ::close(master);
}

}  // namespace
}  // namespace platform
