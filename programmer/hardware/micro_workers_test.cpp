#include "programmer/hardware/micro_workers.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/clock_alarm.h"
#include "programmer/hardware/virtual/micro_bench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace brennik {
namespace {

using bench::AvrSerialModel;
using bench::TafeBench;
using bench::VirtualBench;

template <typename Chip>
std::string violations(const Chip& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += std::to_string(v.timeNs) + " ns: " + v.what + "\n";
    return all;
}

std::vector<uint8_t> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = uint8_t(rng());
    return bytes;
}

// Records the progress calls a worker makes.
struct ProgressLog final : ProgressSink {
    void InitProgress(int count) override { calls.push_back("init " + std::to_string(count)); }
    void ResetProgress() override { calls.push_back("reset"); }
    void ShowProgress(int current) override { last = current, ++shown; }
    std::vector<std::string> calls;
    int last = -1, shown = 0;
};

// --- AVR ---------------------------------------------------------------------

struct AvrStation {
    AvrStation(const char* chipName, int type) : bench(bench::BenchSetup(type)), chip(bench::avrChip(chipName))
    {
        bench.insert(chip);
    }
    ~AvrStation() { EXPECT_EQ(violations(chip), ""); }

    AvrJob job(int count)
    {
        AvrJob j;
        j.Count = count;
        j.Variant = chip.spec().name == std::string("90S1200") ? 1 : 32;
        const auto& sig = chip.spec().signature;
        j.Signature = sig[0] << 16 | sig[1] << 8 | sig[2];
        j.PortName = bench.portName();
        j.Operator.cancelled = &cancelled;
        j.Operator.askYesNo = [this](const std::string& text) {
            asked.push_back(text);
            return answer;
        };
        return j;
    }
    void expectIdle()
    {
        EXPECT_FALSE(bench.portOpen());
        EXPECT_FALSE(bench.board().pins().vpp);
        EXPECT_FALSE(bench.board().pins().vdd);
        EXPECT_FALSE(chip.programmingEnabled());
    }
    // A job that nothing answered: failed with the reason, no cancel,
    // nothing asked, the lines idle.  The chip took the tries it was not
    // heard to answer, shifted, as instructions it does not know.
    void expectNoAnswer(const AvrJob& job)
    {
        EXPECT_EQ(job.PortError.rfind("The chip on the STK200 Programmer on port LPT1 (/dev/parport0) does not answer", 0),
                  0u)
            << job.PortError;
        EXPECT_TRUE(asked.empty());
        EXPECT_FALSE(cancelled);
        expectIdle();
        chip.clearViolations();
    }

    VirtualBench bench;
    AvrSerialModel chip;
    std::atomic<bool> cancelled{false};
    bool answer = false;
    std::vector<std::string> asked;
    NoProgress progress;
    HardwareContext hw;
};

// Program then read back flash and EEPROM, on the AVR-capable boards and
// with a framing slip that needs resynchronising.
TEST(AvrWorkers, FlashAndEepromRoundTrip)
{
    struct Case {
        const char* chip;
        int type;
        int slip;
    };
    for (const Case c : {Case{"90S2313", 8, 0}, Case{"90S2313", 4, 5}, Case{"90S8515", 1, 2}, Case{"90S1200", 8, 0},
                         Case{"90S2343", 10, 31}}) {
        SCOPED_TRACE(std::string(c.chip) + " on type " + std::to_string(c.type));
        AvrStation s(c.chip, c.type);
        s.chip.bitSlip = c.slip;
        const auto code = randomBytes(size_t(s.chip.spec().flashBytes), 7);
        const auto data = randomBytes(size_t(s.chip.spec().eepromBytes), 8);
        std::fill(s.chip.flash().begin(), s.chip.flash().end(), 0x00);   // the erase must come first

        AvrJob program = s.job(int(code.size()));
        std::copy(code.begin(), code.end(), program.Buffer.begin());
        ProgramAvrFlash(program, s.hw, s.progress);
        EXPECT_EQ(s.chip.flash(), code);
        EXPECT_EQ(s.chip.chipErases(), 1);

        AvrJob programData = s.job(int(data.size()));
        std::copy(data.begin(), data.end(), programData.Buffer.begin());
        ProgramAvrData(programData, s.hw, s.progress);
        EXPECT_EQ(s.chip.eeprom(), data);

        AvrJob read = s.job(int(code.size()));
        ReadAvrFlash(read, s.hw, s.progress);
        EXPECT_TRUE(std::equal(code.begin(), code.end(), read.Buffer.begin()));
        AvrJob readData = s.job(int(data.size()));
        ReadAvrData(readData, s.hw, s.progress);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), readData.Buffer.begin()));

        EXPECT_TRUE(s.asked.empty());
        EXPECT_FALSE(s.cancelled);
        s.expectIdle();
    }
}

// Buffer[2w] is the low byte of word w, Buffer[2w + 1] its high byte; the
// 90S2313 read goes through 1024 word addresses.
TEST(AvrWorkers, FlashReadTakesWordsLowByteFirst)
{
    AvrStation s("90S2313", 8);
    for (size_t i = 0; i < s.chip.flash().size(); ++i) s.chip.flash()[i] = uint8_t(i % 2 ? 0x30 + (i / 2) % 7 : i / 2);
    AvrJob read = s.job(2048);
    ProgressLog log;
    ReadAvrFlash(read, s.hw, log);
    EXPECT_EQ(read.Buffer[0], s.chip.flash()[0]);
    EXPECT_EQ(read.Buffer[1], s.chip.flash()[1]);
    EXPECT_EQ(read.Buffer[2047], s.chip.flash()[2047]);
    EXPECT_EQ(s.chip.executed(0x20), 1024);
    EXPECT_EQ(s.chip.executed(0x28), 1024);
    EXPECT_EQ(log.shown, 2048);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"init 2048", "reset"}));
}

// No to the wrong-signature question: no transfer; the flash workers count
// as cancelled, the EEPROM workers do not; the lines end idle.
TEST(AvrWorkers, RefusedEntrySkipsTheTransfer)
{
    struct Case {
        const char* what;
        void (*worker)(AvrJob&, const HardwareContext&, ProgressSink&);
        bool cancels;
    };
    const Case cases[] = {
        {"flash read", &ReadAvrFlash, true},
        {"EEPROM read", &ReadAvrData, false},
        {"flash program", &ProgramAvrFlash, true},
        {"EEPROM program", &ProgramAvrData, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AvrStation s("90S2313", 8);
        AvrJob job = s.job(128);
        job.Signature = 0x1E9301;   // a 90S8515 was selected
        std::fill(job.Buffer.begin(), job.Buffer.end(), 0x55);
        std::fill(s.chip.flash().begin(), s.chip.flash().end(), 0xA5);
        std::fill(s.chip.eeprom().begin(), s.chip.eeprom().end(), 0xA5);
        c.worker(job, s.hw, s.progress);
        ASSERT_EQ(s.asked.size(), 1u);
        EXPECT_EQ(s.asked[0], "Wrong Signature found! (1E-91-01)\nDo you want to continue?");
        EXPECT_EQ(s.cancelled.load(), c.cancels);
        EXPECT_EQ(s.chip.executed(0x20) + s.chip.executed(0xA0) + s.chip.executed(0x40) + s.chip.executed(0xC0), 0);
        EXPECT_EQ(s.chip.chipErases(), 0);
        EXPECT_EQ(job.Buffer[0], 0x55);
        s.expectIdle();
    }
}

// An entry that nothing answers (here a data line stuck high) skips the
// transfer of every worker and fails the job with the reason; it is no
// cancel, and nothing is asked.
TEST(AvrWorkers, NothingAnsweringFailsTheJobWithTheReason)
{
    for (auto worker : {&ReadAvrFlash, &ReadAvrData, &ProgramAvrFlash, &ProgramAvrData}) {
        AvrStation s("90S2313", 8);
        s.bench.board().dataStuck = true;
        AvrJob job = s.job(128);
        std::fill(job.Buffer.begin(), job.Buffer.end(), 0x55);
        worker(job, s.hw, s.progress);
        EXPECT_EQ(s.chip.chipErases(), 0);
        EXPECT_EQ(job.Buffer[0], 0x55);
        s.expectNoAnswer(job);
    }
}

// The flash program enters programming mode again after its chip erase.
// Should nothing answer then (here data in sticks once the chip is erased),
// the job fails with the reason and no byte is sent: a chip whose echo goes
// unheard may be in programming mode with its framing shifted by the tries,
// and would take the bytes as other instructions.
TEST(AvrWorkers, NothingAnsweringAfterTheEraseFailsTheProgram)
{
    AvrStation s("90S2313", 8);
    // The bench's clock, sticking data in at the first wait after the erase.
    class StuckAfterErase final : public platform::Clock {
    public:
        explicit StuckAfterErase(AvrStation& s) : s_(s) { platform::setClock(this); }
        ~StuckAfterErase() override { platform::setClock(&s_.bench.clock); }
        int64_t nowNs() override { return s_.bench.clock.nowNs(); }
        void busyWaitUs(int64_t us) override { s_.bench.clock.busyWaitUs(us); }
        void sleepMs(int ms) override
        {
            s_.bench.clock.sleepMs(ms);
            if (s_.chip.chipErases() > 0) s_.bench.board().dataStuck = true;
        }

    private:
        AvrStation& s_;
    } clock(s);
    AvrJob job = s.job(128);
    std::fill(job.Buffer.begin(), job.Buffer.end(), 0x55);
    ProgramAvrFlash(job, s.hw, s.progress);
    EXPECT_EQ(job.Completed, 0);
    EXPECT_EQ(s.chip.chipErases(), 1);
    EXPECT_EQ(s.chip.executed(0x40) + s.chip.executed(0x48), 0);
    EXPECT_EQ(std::count(s.chip.flash().begin(), s.chip.flash().end(), 0xFF), long(s.chip.flash().size()));
    s.expectNoAnswer(job);
}

// Cancel before byte 9: bytes 0 to 8 are written, byte 9 is not begun.
TEST(AvrWorkers, CancelStopsBeforeTheNextByte)
{
    AvrStation s("90S2313", 8);
    std::atomic<bool> stop{false};
    const HardwareContext hw(&stop);
    struct StopAt final : ProgressSink {
        std::atomic<bool>& stop;
        explicit StopAt(std::atomic<bool>& s) : stop(s) {}
        void InitProgress(int) override {}
        void ResetProgress() override {}
        void ShowProgress(int current) override
        {
            if (current == 9) stop = true;
        }
    } progress(stop);
    AvrJob job = s.job(2048);
    std::fill(job.Buffer.begin(), job.Buffer.end(), 0x00);
    ProgramAvrFlash(job, hw, progress);
    EXPECT_EQ(s.chip.executed(0x40) + s.chip.executed(0x48), 9);
    EXPECT_EQ(job.Current, 9);
    EXPECT_EQ(job.Completed, 9);
    s.expectIdle();
}

// As a thread: progress and the question run on the owning (GUI) thread
// while the worker waits; Yes goes on with the transfer.
TEST(AvrWorkers, ThreadAsksOnTheGuiThread)
{
    AvrStation s("90S2313", 8);
    for (size_t i = 0; i < 64; ++i) s.chip.flash()[i] = uint8_t(i * 3);
    CallQueue gui;
    ProgressLog shown;
    SyncedProgress progress(shown, gui);
    AvrJob job = s.job(64);
    job.Signature = 0x1E9301;
    job.Operator.gui = &gui;
    std::thread::id askedOn;
    job.Operator.askYesNo = [&](const std::string&) {
        askedOn = std::this_thread::get_id();
        return true;
    };
    SpiMicroReadThread worker(job);
    worker.Start(progress);
    while (!worker.Done()) gui.Pump(5);
    worker.Wait();
    EXPECT_EQ(askedOn, std::this_thread::get_id());
    EXPECT_EQ(shown.shown, 64);
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"init 64", "reset"}));
    EXPECT_TRUE(std::equal(s.chip.flash().begin(), s.chip.flash().begin() + 64, worker.job().Buffer.begin()));
    EXPECT_FALSE(s.cancelled);
    s.expectIdle();
}

// Lock and fuse bytes of the configuration step reach the chip's lock and
// fuse bits, and the lock/fuse read shows them.
TEST(AvrInstructions, LockAndFuseBytes)
{
    struct Case {
        const char* chip;
        uint8_t lockByte;   // 0xFF, bit 1 cleared for lock bit 1, bit 2 for lock bit 2
        uint8_t fuseByte;   // 0xBF/0xBE on the 90S2323/2343, else the lock byte again
        bool lb1, lb2, fuse;
        int readBack;       // the part's Read Lock Bits answer, -1: no such instruction
    };
    const Case cases[] = {
        {"90S2313", 0xFF, 0xFF, false, false, false, -1},
        {"90S2313", 0xFD, 0xFD, true, false, false, -1},
        {"90S8515", 0xF9, 0xF9, true, true, false, -1},
        {"90S2323", 0xFB, 0xBE, false, true, true, 0x9E},   // 1 2 S x x x x F
        {"90S2343", 0xFF, 0xBF, false, false, false, 0xDF},
        {"90S8535", 0xFD, 0xFD, true, false, false, 0x5F},
        {"90S2333", 0xFD, 0xFD, true, false, false, 0xFD},   // x x x x x 2 1 x
        {"90S4433", 0xFB, 0xFB, false, true, false, 0xFB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " lock " + std::to_string(c.lockByte));
        AvrStation s(c.chip, 8);
        AvrJob job = s.job(0);
        AvrPowerUp();
        AvrReset();
        ASSERT_EQ(AvrEnterProgramming(job.Variant, job.Signature, job.Operator), AvrEntry::Entered);
        for (uint8_t b : {uint8_t(0xAC), c.lockByte, uint8_t(0), uint8_t(0)}) SpiWriteByte(b);
        SleepMs(30);
        for (uint8_t b : {uint8_t(0xAC), c.fuseByte, uint8_t(0), uint8_t(0)}) SpiWriteByte(b);
        SleepMs(30);
        EXPECT_EQ(s.chip.lockBit1, c.lb1);
        EXPECT_EQ(s.chip.lockBit2, c.lb2);
        EXPECT_EQ(s.chip.fuseProgrammed, c.fuse);
        EXPECT_EQ(AvrLockReadOf(c.chip).readable, c.readBack >= 0);
        if (c.readBack >= 0) {
            for (uint8_t b : {uint8_t(0x58), uint8_t(0), uint8_t(0)}) SpiWriteByte(b);
            EXPECT_EQ(SpiReadByte(), c.readBack);
        }
        MclrOff();
        VccOff();
    }
}

// --- 89Cx051 on the TAFE programmer ------------------------------------------

struct TafeStation : TafeBench {
    explicit TafeStation(const char* chipName) : TafeBench(chipName) {}
    ~TafeStation() { EXPECT_EQ(violations(chip), ""); }
    FlashMicroJob job(int count)
    {
        FlashMicroJob j;
        j.Count = count;
        j.PortName = bench.portName();
        return j;
    }
    NoProgress progress;
    HardwareContext hw;
};

TEST(FlashMicroWorkers, RoundTripOnEveryChip)
{
    for (const char* name : {"89C1051", "89C2051", "89C4051"}) {
        SCOPED_TRACE(name);
        TafeStation s(name);
        std::fill(s.chip.flash().begin(), s.chip.flash().end(), 0x00);   // programmed before
        const auto image = randomBytes(s.chip.flash().size(), 11);
        FlashMicroJob program = s.job(int(image.size()));
        std::copy(image.begin(), image.end(), program.Buffer.begin());
        Program89Flash(program, s.hw, s.progress);
        EXPECT_EQ(program.Failed, 0);
        EXPECT_EQ(s.chip.flash(), image);

        FlashMicroJob read = s.job(int(image.size()));
        Read89Flash(read, s.hw, s.progress);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), read.Buffer.begin()));
        EXPECT_FALSE(s.bench.portOpen());
    }
}

// The data lines turn round only in the byte mode of the extended control
// register, which both workers select, keeping its low bits.
TEST(FlashMicroWorkers, ReadNeedsTheByteModeAndTheDirectionBit)
{
    TafeStation s("89C2051");
    s.chip.flash()[0] = 0x5A;
    PortOut(VirtualBench::kLptBase + 0x402, 0x15);
    FlashMicroJob read = s.job(1);
    Read89Flash(read, s.hw, s.progress);
    EXPECT_EQ(read.Buffer[0], 0x5A);
    EXPECT_EQ(s.board.extendedControl(), 0x35);

    // Without the byte mode the direction bit does nothing: the register
    // reads back its own latch.
    PortOut(VirtualBench::kLptBase + 0x402, 0x15);
    PortOut(VirtualBench::kLptBase + 2, 0x27);
    EXPECT_FALSE(s.board.dataInput());
    EXPECT_EQ(PortIn(VirtualBench::kLptBase), 0x00);
}

TEST(FlashMicroWorkers, InvertedDataInComplementsEachByte)
{
    TafeStation s("89C2051");
    s.chip.flash()[0] = 0x5A;
    s.chip.flash()[1] = 0xFF;
    InvertDataIn = true;
    FlashMicroJob read = s.job(2);
    Read89Flash(read, s.hw, s.progress);
    InvertDataIn = false;
    EXPECT_EQ(read.Buffer[0], 0xA5);
    EXPECT_EQ(read.Buffer[1], 0x00);
}

// The lock-bit sequence of the configuration step drives the same board:
// data 0x0F selects lock bit 1, 0x0C lock bit 2, with a 10 ms PROG pulse at
// 12 V; with lock bit 2 the code no longer reads.
TEST(FlashMicroWorkers, LockBitSequenceOnTheSameBoard)
{
    TafeStation s("89C2051");
    s.chip.flash()[0] = 0x42;
    const uint16_t data = VirtualBench::kLptBase, control = VirtualBench::kLptBase + 2;
    for (uint8_t mode : {uint8_t(0x0F), uint8_t(0x0C)}) {
        PortOut(control, 0x0B);
        PortOut(data, mode);
        DelayMicroseconds(100);
        PortOut(control, 0x0D);
        DelayMicroseconds(100);
        PortOut(control, 0x0F);
        DelayMicroseconds(100);
        PortOut(control, 0x0B);
        SleepMs(10);
        PortOut(control, 0x0F);
        DelayMicroseconds(100);
        PortOut(control, 0x01);
        DelayMicroseconds(100);
    }
    EXPECT_TRUE(s.chip.lockBit1);
    EXPECT_TRUE(s.chip.lockBit2);
    FlashMicroJob read = s.job(1);
    Read89Flash(read, s.hw, s.progress);
    EXPECT_EQ(read.Buffer[0], 0xFF);
}

// An empty area: power-up and power-down, no item, the port closed.
TEST(MicroWorkers, EmptyAreaRunsNoItem)
{
    AvrStation a("90S2313", 8);
    for (auto* worker : {&ReadAvrFlash, &ReadAvrData, &ProgramAvrFlash, &ProgramAvrData}) {
        AvrJob job = a.job(0);
        worker(job, a.hw, a.progress);
        a.expectIdle();
    }
    EXPECT_EQ(a.chip.executed(0x20) + a.chip.executed(0xA0) + a.chip.executed(0x40) + a.chip.executed(0xC0), 0);
    EXPECT_EQ(a.chip.chipErases(), 1);   // the program worker erases before its loop

    TafeStation t("89C2051");
    for (auto* worker : {&Read89Flash, &Program89Flash}) {
        FlashMicroJob job = t.job(0);
        worker(job, t.hw, t.progress);
        EXPECT_EQ(t.board.controlRegister(), 0x01);
        EXPECT_FALSE(t.bench.portOpen());
    }
    EXPECT_EQ(t.chip.bytesWritten(), 0);
}

// The read leaves the port as programming does: control 0x01, the data
// lines driven again, the chip out of its read mode.
TEST(FlashMicroWorkers, ReadEndsWithThePortAtRest)
{
    TafeStation s("89C2051");
    FlashMicroJob read = s.job(16);
    Read89Flash(read, s.hw, s.progress);
    EXPECT_EQ(s.board.controlRegister(), 0x01);
    EXPECT_FALSE(s.board.dataInput());
    EXPECT_FALSE(s.chip.p1Out().has_value());
    EXPECT_EQ(s.chip.pins().rst, bench::RstLevel::Low);
}

// Golden trace of the register writes of a two-byte program: byte mode,
// the erase and write-mode set-up, then per byte the data and control
// 0x0F, 0x0B, 0x0F, 0x0E after ready, and control 0x01 at the end.
TEST(FlashMicroWorkers, ProgramTraceIsGolden)
{
    TafeStation s("89C2051");
    FlashMicroJob program = s.job(2);
    program.Buffer[0] = 0x12;
    program.Buffer[1] = 0x34;
    s.board.clearWrites();
    Program89Flash(program, s.hw, s.progress);
    std::vector<std::pair<int, int>> trace;
    for (const auto& w : s.board.writes()) trace.emplace_back(w.offset, w.value);
    const std::vector<std::pair<int, int>> golden = {
        {0x402, 0x35},
        {2, 0x0B}, {0, 0x08}, {2, 0x0D}, {2, 0x0F}, {2, 0x0B}, {2, 0x0F}, {0, 0x07}, {2, 0x0D},
        {0, 0x12}, {2, 0x0F}, {2, 0x0B}, {2, 0x0F}, {2, 0x0E},
        {0, 0x34}, {2, 0x0F}, {2, 0x0B}, {2, 0x0F}, {2, 0x0E},
        {2, 0x01},
    };
    EXPECT_EQ(trace, golden);
    EXPECT_EQ(s.chip.chipErases(), 1);
    EXPECT_EQ(s.chip.bytesWritten(), 2);
}

TEST(FlashMicroWorkers, ReadTraceIsGolden)
{
    TafeStation s("89C2051");
    FlashMicroJob read = s.job(2);
    s.board.clearWrites();
    Read89Flash(read, s.hw, s.progress);
    std::vector<std::pair<int, int>> trace;
    for (const auto& w : s.board.writes()) trace.emplace_back(w.offset, w.value);
    const std::vector<std::pair<int, int>> golden = {
        {0x402, 0x35}, {2, 0x03}, {0, 0x03}, {2, 0x05}, {0, 0x00},
        {2, 0x27}, {2, 0x26}, {2, 0x27}, {2, 0x26},
        {2, 0x01},
    };
    EXPECT_EQ(trace, golden);
}

// A chip that never reports ready: the wait ends at its time limit, the
// failure is reported at that byte and the port goes to rest.
TEST(FlashMicroWorkers, ReadyWaitHasATimeLimit)
{
    TafeStation s("89C2051");
    s.chip.neverReadyAt = 7;
    FlashMicroJob program = s.job(100);
    const int64_t start = s.bench.clock.nowNs();
    // Stops the worker as Cancel would, should the wait lose its limit.
    std::atomic<bool> stop{false};
    bench::ClockAlarm bound(s.bench.clock, start + bench::kWaitBoundNs, [&] { stop = true; });
    Program89Flash(program, HardwareContext(&stop), s.progress);
    EXPECT_FALSE(bound.rang()) << "the ready wait has no limit";
    const int64_t elapsedMs = (s.bench.clock.nowNs() - start) / 1'000'000;
    EXPECT_EQ(program.Failed, 1);
    EXPECT_EQ(program.FailAddress, 7);
    EXPECT_EQ(s.chip.bytesWritten(), 8);
    EXPECT_EQ(s.board.controlRegister(), 0x01);
    EXPECT_GE(elapsedMs, kFlashReadyTimeoutMs);
    EXPECT_LT(elapsedMs, kFlashReadyTimeoutMs + 1000);
}

// Cancel while waiting for ready leaves the wait at its next poll, without
// a failure; the port goes to rest.
TEST(FlashMicroWorkers, ReadyWaitSeesCancel)
{
    TafeStation s("89C2051");
    s.chip.neverReady = true;
    std::atomic<bool> stop{false};
    const HardwareContext hw(&stop);
    FlashMicroJob program = s.job(100);
    const int64_t start = s.bench.clock.nowNs();
    // The set-up sleeps 410 ms; Cancel comes 20 ms into the first ready wait.
    constexpr int64_t kCancelMs = 430;
    bench::ClockAlarm cancel(s.bench.clock, start + kCancelMs * 1'000'000, [&] { stop = true; });
    Program89Flash(program, hw, s.progress);
    const int64_t elapsedMs = (s.bench.clock.nowNs() - start) / 1'000'000;
    EXPECT_TRUE(cancel.rang());
    EXPECT_TRUE(program.Stopped);
    EXPECT_EQ(program.Failed, 0);
    EXPECT_EQ(s.chip.bytesWritten(), 1);
    // One more poll, then the settle time before VPP goes and again before
    // the other lines go to rest.
    EXPECT_LE(elapsedMs, kCancelMs + kFlashReadyPollMs + 2 * kSettleAfterStopMs);
    EXPECT_EQ(s.board.controlRegister(), 0x01);
}

}  // namespace
}  // namespace brennik
