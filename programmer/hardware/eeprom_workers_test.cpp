#include "programmer/hardware/eeprom_workers.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/clock_alarm.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "programmer/hardware/virtual/imbus_model.h"
#include "programmer/hardware/virtual/microwire_model.h"
#include "programmer/hardware/virtual/spi_eeprom_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::I2CEepromModel;
using bench::IMBusModel;
using bench::MicroWireModel;
using bench::SpiEepromModel;
using bench::SupplyPin;
using bench::VirtualBench;

// The programmer types that accept the serial EEPROM families.
const std::vector<int> kEepromTypes = {0, 1, 3, 4, 6, 7, 8, 9, 10, 99};
constexpr uint16_t kUntouched = 0x5A5A;

uint8_t patternByte(int i) { return uint8_t((i * 37 + 11) ^ (i >> 8)); }
uint16_t patternWord(int i) { return uint16_t(patternByte(i) << 8 | patternByte(i + 1000)); }

std::string violations(const bench::TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += std::to_string(v.timeNs) + " ns: " + v.what + "\n";
    return all;
}

struct RecordedMessages final : WorkerMessages {
    std::vector<int> texts;
    void ShowError(int text) override { texts.push_back(text); }
};

// Asks the worker to stop once it reports the given item.
struct StopAt final : ProgressSink {
    StopAt(std::atomic<bool>& flag, int item) : flag_(flag), item_(item) {}
    void InitProgress(int) override {}
    void ResetProgress() override {}
    void ShowProgress(int current) override
    {
        if (current >= item_) flag_ = true;
    }
    std::atomic<bool>& flag_;
    int item_;
};

// A bench with an 8-pin socket and the serial EEPROM defaults.
class EepromBench {
public:
    explicit EepromBench(int type = 1) : bench(BenchSetup{type, {}, false, 8}) { bench.board().tracing = false; }
    std::string port() const { return bench.portName(); }
    int64_t nowNs() { return bench.clock.nowNs(); }
    VirtualBench bench;
    NoProgress progress;
    HardwareContext hw;
    RecordedMessages messages;
};

// --- I2C ---------------------------------------------------------------

struct I2CRun {
    I2CWriteJob write;
    I2CReadJob read;
};

I2CRun i2cRoundTrip(EepromBench& b, I2CEepromModel& chip, int variant, uint8_t chipAddress = 0, bool byteWrite = false,
                    bool enableMclr = false)
{
    I2CRun run;
    const int count = chip.spec().bytes;
    run.write.Count = count;
    run.write.PageSize = chip.spec().pageSize;
    run.write.PortName = b.port();
    run.write.Variant = variant;
    run.write.ChipAddress = chipAddress;
    run.write.ByteWrite = byteWrite;
    run.write.EnableMCLR = enableMclr;
    run.write.Messages = &b.messages;
    for (int i = 0; i < count; ++i) run.write.Buffer[size_t(i)] = patternByte(i);
    WriteI2CEeprom(run.write, b.hw, b.progress);

    run.read.Count = count;
    run.read.PortName = b.port();
    run.read.Variant = variant;
    run.read.ChipAddress = chipAddress;
    run.read.EnableMCLR = enableMclr;
    run.read.Messages = &b.messages;
    ReadI2CEeprom(run.read, b.hw, b.progress);
    return run;
}

void expectPattern(const std::vector<uint8_t>& memory, int count, const char* what)
{
    for (int i = 0; i < count; ++i) ASSERT_EQ(memory[size_t(i)], patternByte(i)) << what << " at " << i;
}

void expectPattern(const WordBuffer& buffer, int count, const char* what)
{
    for (int i = 0; i < count; ++i) ASSERT_EQ(buffer[size_t(i)], patternByte(i)) << what << " at " << i;
}

TEST(I2CEeprom, RoundTripOfEverySizeAndAddressingScheme)
{
    struct Part {
        const char* name;
        int variant;
    };
    for (const Part& part : {Part{"24C01A", 0}, Part{"24C02", 0}, Part{"24C04", 0}, Part{"24C08", 0},
                             Part{"24C16", 0}, Part{"24C32", 1}, Part{"24C64", 1}}) {
        SCOPED_TRACE(part.name);
        EepromBench b;
        I2CEepromModel chip(bench::i2cChip(part.name));
        b.bench.insert(chip);
        const I2CRun run = i2cRoundTrip(b, chip, part.variant);
        expectPattern(chip.memory(), chip.spec().bytes, "device");
        expectPattern(run.read.Buffer, chip.spec().bytes, "read");
        EXPECT_FALSE(run.write.NoAck);
        EXPECT_FALSE(run.read.NoAck);
        EXPECT_TRUE(b.messages.texts.empty());
        EXPECT_EQ(chip.writeCycles(), chip.spec().bytes / chip.spec().pageSize);
        EXPECT_EQ(violations(chip), "");
    }
}

TEST(I2CEeprom, ControlBytesCarryBlockBitsOrTwoAddressBytes)
{
    {
        EepromBench b;
        I2CEepromModel chip(bench::i2cChip("24C16"));
        b.bench.insert(chip);
        i2cRoundTrip(b, chip, 0);
        // Page 0x300 / 16 = 48 is written with control byte 0xA6.
        const auto& c = chip.controlBytes;
        EXPECT_NE(std::find(c.begin(), c.end(), 0xA6), c.end());
        EXPECT_EQ(c.back(), 0xA1);   // the read
    }
    {
        EepromBench b;
        I2CEepromModel chip(bench::i2cChip("24C64"));
        b.bench.insert(chip);
        i2cRoundTrip(b, chip, 1);
        for (uint8_t c : chip.controlBytes) ASSERT_TRUE(c == 0xA0 || c == 0xA1) << int(c);
    }
}

TEST(I2CEeprom, ByteModeWritesEveryByteInACycleOfItsOwn)
{
    EepromBench b;
    I2CEepromModel chip(bench::i2cChip("24C04"));
    b.bench.insert(chip);
    const I2CRun run = i2cRoundTrip(b, chip, 0, 0, true);
    expectPattern(chip.memory(), 512, "device");
    expectPattern(run.read.Buffer, 512, "read");
    EXPECT_EQ(chip.writeCycles(), 512);
    EXPECT_EQ(violations(chip), "");
}

TEST(I2CEeprom, TailAfterTheLastFullPageIsWritten)
{
    EepromBench b;
    I2CEepromModel chip(bench::i2cChip("24C02"));
    b.bench.insert(chip);
    I2CWriteJob job;
    job.Count = 100;   // 12 pages of 8 and 4 bytes more
    job.PageSize = 8;
    job.PortName = b.port();
    job.Messages = &b.messages;
    for (int i = 0; i < job.Count; ++i) job.Buffer[size_t(i)] = patternByte(i);
    WriteI2CEeprom(job, b.hw, b.progress);
    expectPattern(chip.memory(), 100, "device");
    EXPECT_EQ(chip.memory()[100], 0xFF);
    EXPECT_EQ(chip.writeCycles(), 13);
    EXPECT_TRUE(b.messages.texts.empty());
}

TEST(I2CEeprom, AcknowledgeFaultsGiveTheMessageOnceAndLeaveTheBufferUntouched)
{
    for (const bool readsOnly : {false, true}) {
        SCOPED_TRACE(readsOnly ? "read acknowledge refused" : "never acknowledges");
        EepromBench b;
        I2CEepromModel chip(bench::i2cChip("24C02"));
        chip.neverAcknowledge = !readsOnly;
        chip.refuseReadAck = readsOnly;
        b.bench.insert(chip);
        I2CReadJob job;
        job.Count = 256;
        job.PortName = b.port();
        job.Messages = &b.messages;
        std::fill(job.Buffer.begin(), job.Buffer.end(), kUntouched);
        ReadI2CEeprom(job, b.hw, b.progress);
        EXPECT_TRUE(job.NoAck);
        EXPECT_EQ(b.messages.texts, std::vector<int>{kTextNoAcknowledge});
        for (uint16_t w : job.Buffer) ASSERT_EQ(w, kUntouched);
    }
}

// Stops the code under test (as Cancel would) once kWaitBoundNs of virtual
// time have passed: a wait that lost its own limit then ends the test in
// seconds, and rang() says why.
struct BoundedWait {
    explicit BoundedWait(EepromBench& b) : alarm(b.bench.clock, b.nowNs() + bench::kWaitBoundNs, [this] { stop = true; })
    {
    }
    std::atomic<bool> stop{false};
    HardwareContext hw{&stop};
    bench::ClockAlarm alarm;
};

// A device that never acknowledges, and one whose write cycle never ends:
// the acknowledge poll gives up at its limit in page and byte mode.
TEST(I2CEeprom, AcknowledgePollingEndsAtItsLimit)
{
    for (const bool silent : {true, false}) {
        for (const bool byteWrite : {false, true}) {
            SCOPED_TRACE(std::string(silent ? "silent device, " : "stuck write cycle, ") +
                         (byteWrite ? "byte mode" : "page mode"));
            EepromBench b;
            I2CEepromModel chip(bench::i2cChip("24C02"));
            (silent ? chip.neverAcknowledge : chip.stuckBusy) = true;
            b.bench.insert(chip);
            I2CWriteJob job;
            job.Count = 256;
            job.ByteWrite = byteWrite;
            job.PortName = b.port();
            job.Messages = &b.messages;
            BoundedWait bound(b);
            WriteI2CEeprom(job, bound.hw, b.progress);
            EXPECT_FALSE(bound.alarm.rang()) << "the acknowledge poll has no limit";
            EXPECT_TRUE(job.NoAck);
            EXPECT_EQ(chip.writeCycles(), silent ? 0 : 1);   // the first page (byte), then silence
            EXPECT_EQ(b.messages.texts, std::vector<int>{kTextNoAcknowledge});
        }
    }
}

// A socket that sets a stop flag once a number of start conditions has
// passed to the chip in it.
class CancelAfterStarts final : public bench::TargetDevice {
public:
    CancelAfterStarts(I2CEepromModel& chip, std::atomic<bool>& flag, int count) : chip_(chip), flag_(flag), count_(count)
    {
    }
    void pinsChanged(const bench::TargetPins& pins, int64_t nowNs) override
    {
        if (last_.clock && pins.clock && last_.data && !pins.data && ++starts_ >= count_) flag_ = true;
        last_ = pins;
        chip_.pinsChanged(pins, nowNs);
    }
    bool dataOut(int64_t nowNs) const override { return chip_.dataOut(nowNs); }
    std::string heldBus(int64_t nowNs) const override { return chip_.heldBus(nowNs); }
    int starts() const { return starts_; }

private:
    I2CEepromModel& chip_;
    std::atomic<bool>& flag_;
    int count_;
    int starts_ = 0;
    bench::TargetPins last_;
};

TEST(I2CEeprom, PollingSeesCancel)
{
    for (const bool byteWrite : {false, true}) {
        SCOPED_TRACE(byteWrite ? "byte mode" : "page mode");
        EepromBench b;
        I2CEepromModel chip(bench::i2cChip("24C02"));
        chip.stuckBusy = true;
        std::atomic<bool> stop{false};
        CancelAfterStarts socket(chip, stop, 6);   // Cancel while polling the busy chip
        b.bench.insert(socket);
        I2CWriteJob job;
        job.Count = 256;
        job.ByteWrite = byteWrite;
        job.PortName = b.port();
        job.Messages = &b.messages;
        const int64_t t0 = b.nowNs();
        WriteI2CEeprom(job, HardwareContext(&stop), b.progress);
        EXPECT_FALSE(job.NoAck);
        EXPECT_TRUE(b.messages.texts.empty());
        EXPECT_EQ(chip.writeCycles(), 1);
        EXPECT_EQ(socket.starts(), 6);
        EXPECT_LT(b.nowNs() - t0, 1'000'000'000);
    }
}

TEST(I2CEeprom, WriteProtectedBlocksRefuseTheirBytesWithOneMessage)
{
    EepromBench b;
    I2CEepromModel chip(bench::i2cChip("24C02"));
    chip.writeProtected = std::pair{128, 255};
    b.bench.insert(chip);
    I2CWriteJob job;
    job.Count = 256;
    job.PortName = b.port();
    job.Messages = &b.messages;
    for (int i = 0; i < job.Count; ++i) job.Buffer[size_t(i)] = patternByte(i);
    WriteI2CEeprom(job, b.hw, b.progress);
    expectPattern(chip.memory(), 128, "open half");
    for (int i = 128; i < 256; ++i) ASSERT_EQ(chip.memory()[size_t(i)], 0xFF) << i;
    EXPECT_EQ(b.messages.texts, std::vector<int>{kTextNoAcknowledge});
    EXPECT_FALSE(job.NoAck);
}

TEST(I2CEeprom, ChipPoweredFromVppNeedsEnableMclr)
{
    EepromBench b;
    I2CEepromModel chip(bench::i2cChip("24C02"), SupplyPin::Vpp);
    b.bench.insert(chip);
    const I2CRun powered = i2cRoundTrip(b, chip, 0, 0, false, true);
    expectPattern(powered.read.Buffer, 256, "read");
    EXPECT_TRUE(b.messages.texts.empty());

    I2CReadJob unpowered;
    unpowered.Count = 256;
    unpowered.PortName = b.port();
    unpowered.Messages = &b.messages;
    ReadI2CEeprom(unpowered, b.hw, b.progress);
    EXPECT_TRUE(unpowered.NoAck);
}

// Cancel before item 10: the read ends there, item 10 unread and not
// counted, the chip left without a protocol fault.
TEST(I2CEeprom, ReadStopsWhereCancelCame)
{
    EepromBench b;
    I2CEepromModel chip(bench::i2cChip("24C02"));
    b.bench.insert(chip);
    std::atomic<bool> stop{false};
    StopAt progress(stop, 10);
    I2CReadJob job;
    job.Count = 256;
    job.PortName = b.port();
    std::fill(job.Buffer.begin(), job.Buffer.end(), kUntouched);
    ReadI2CEeprom(job, HardwareContext(&stop), progress);
    EXPECT_EQ(job.Current, 10);
    EXPECT_EQ(job.Completed, 10);
    EXPECT_TRUE(job.Stopped);
    EXPECT_EQ(job.Buffer[9], 0xFF);
    EXPECT_EQ(job.Buffer[10], kUntouched);
    EXPECT_EQ(violations(chip), "");
}

// A write stopped once the bar shows byte 10 (inside a page, at a page's
// start): the bytes before it count as written and are in the chip, the
// page cut short stored by the stop condition of the rest; nothing from
// byte 10 on is.  The same in byte mode.
TEST(I2CEeprom, WriteStoppedInAPageCountsTheBytesTheChipHolds)
{
    for (const bool byteWrite : {false, true}) {
        for (const int at : {10, 8}) {
            SCOPED_TRACE(std::string(byteWrite ? "byte mode" : "page mode") + ", stopped at " + std::to_string(at));
            EepromBench b;
            I2CEepromModel chip(bench::i2cChip("24C02"));
            b.bench.insert(chip);
            std::atomic<bool> stop{false};
            StopAt progress(stop, at);
            I2CWriteJob job;
            job.Count = 64;
            job.PageSize = 8;
            job.ByteWrite = byteWrite;
            job.PortName = b.port();
            for (int i = 0; i < job.Count; ++i) job.Buffer[size_t(i)] = patternByte(i);
            WriteI2CEeprom(job, HardwareContext(&stop), progress);
            EXPECT_TRUE(job.Stopped);
            EXPECT_EQ(job.Completed, at);
            expectPattern(chip.memory(), at, "device");
            for (int i = at; i < job.Count; ++i) ASSERT_EQ(chip.memory()[size_t(i)], 0xFF) << i;
            EXPECT_EQ(violations(chip), "");
        }
    }
}

// A 24C02 on a JDM, whose supply stays on, left by a transfer cut short:
// the steps of that transfer run on the open port, then the port is let go.
struct CutI2CTransfer {
    const char* what;
    uint8_t first;                   // the chip's byte 0
    std::function<void()> transfer;  // the part that ran
    const char* held;                // what the chip holds its bus with after it
    bool stopFirst;                  // a stop condition is tried first (it clocks one bit)
    int pulses;                      // the clock pulses the bus clear then gives
    bool stored;                     // the bus clear's stop stores a byte written
};

void clockBits(int n)
{
    for (int i = 0; i < n; ++i) {
        DelayMicroseconds(BitDelay);
        SetClock(1);
        DelayMicroseconds(BitDelay);
        SetClock(0);
    }
    DelayMicroseconds(BitDelay);
}

void readFromZero()
{
    I2CStart();
    SpiWriteByte(0xA0);
    I2CWaitAck(kAckTries);
    SpiWriteByte(0x00);
    I2CWaitAck(kAckTries);
    I2CStart();
    SpiWriteByte(0xA1);
    I2CWaitAck(kAckTries);
}

// The pulses: none while SDA is high, one for an acknowledge or a single 0
// bit, nine for a read held at two or more 0 bits in a row (it sees no
// acknowledge after its byte and ends).
const CutI2CTransfer kCutTransfers[] = {
    {"a read, at the first bit of 00h", 0x00, readFromZero, "SDA held low for a 0 data bit", false, 9, false},
    {"the same, a stop condition tried first", 0x00, readFromZero, "SDA held low for a 0 data bit", true, 9, false},
    {"a read, at bit 3 of F0h", 0xF0, [] { readFromZero(); SetData(1); clockBits(4); },
     "SDA held low for a 0 data bit", false, 9, false},
    {"a read, at its last bit, a 0", 0xF0, [] { readFromZero(); SetData(1); clockBits(7); },
     "SDA held low for a 0 data bit", false, 1, false},
    {"a read, at a 1 bit", 0xF0, [] { readFromZero(); SetData(1); clockBits(1); }, "in the middle of a transfer",
     false, 0, false},
    {"the acknowledge of a control byte", 0xFF, [] { I2CStart(); SpiWriteByte(0xA0); },
     "SDA held low for an acknowledge", false, 1, false},
    {"a data byte of a write, half sent", 0xFF,
     [] {
         I2CStart();
         for (uint8_t b : {0xA0, 0x00, 0x55}) {
             SpiWriteByte(b);
             I2CWaitAck(kAckTries);
         }
         SetData(0);
         clockBits(3);
     },
     "in the middle of a transfer", false, 0, true},
};

// A read of the whole chip gives every byte as the chip holds it, the JDM
// answering and the chip acknowledging.
void expectReadWhole(EepromBench& b, I2CEepromModel& chip)
{
    I2CReadJob read;
    read.Count = chip.spec().bytes;
    read.PortName = b.port();
    ReadI2CEeprom(read, b.hw, b.progress);
    EXPECT_EQ(read.PortError, "");
    EXPECT_FALSE(read.NoAck);
    for (int i = 0; i < read.Count; ++i) ASSERT_EQ(read.Buffer[size_t(i)], chip.memory()[size_t(i)]) << i;
}

// Rising clock edges in a trace.
int risingEdges(const std::vector<bench::PinEvent>& trace)
{
    int rises = 0;
    bool clock = false;
    for (const auto& e : trace) {
        rises += !clock && e.pins.clock;
        clock = e.pins.clock;
    }
    return rises;
}

// The bus clear frees such a chip with clock pulses, then the stop
// condition (a stop condition alone cannot: SDA stays low); it never clocks
// a chip that has let go into taking the bus again (an acknowledge cleared
// with one pulse, not nine, after which the chip would acknowledge a byte
// of 1s).  A write whose whole bytes the chip has taken is stored by that
// stop.  What follows reads the whole chip.
TEST(I2CEeprom, BusClearFreesAChipLeftInTheMiddleOfATransfer)
{
    for (const CutI2CTransfer& c : kCutTransfers) {
        SCOPED_TRACE(c.what);
        EepromBench b(0);
        I2CEepromModel chip(bench::i2cChip("24C02"));
        chip.memory()[0] = c.first;
        b.bench.insert(chip);
        ASSERT_FALSE(OpenPort(b.port()).failed());
        c.transfer();
        EXPECT_EQ(chip.heldBus(b.nowNs()), c.held);
        if (c.stopFirst) {
            I2CStop();
            EXPECT_EQ(chip.heldBus(b.nowNs()), c.held) << "a stop condition over SDA held low";
        }
        b.bench.board().tracing = true;
        b.bench.board().clearTrace();
        I2CBusClear();
        const int pulses = risingEdges(b.bench.board().trace()) - 1;   // the stop's own rise aside
        EXPECT_EQ(pulses, c.pulses);
        EXPECT_EQ(chip.heldBus(b.nowNs()), "");
        ClosePort();
        EXPECT_EQ(chip.writeCycles(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(chip.memory()[0], 0x55);
        }

        expectReadWhole(b, chip);
        EXPECT_EQ(violations(chip), "");
    }
}

// A chip that never lets SDA go (a short) gets nine pulses and the stop
// condition, and the bus clear ends.
TEST(I2CEeprom, BusClearGivesUpAfterNinePulses)
{
    EepromBench b(0);
    b.bench.board().dataStuck = false;
    ASSERT_FALSE(OpenPort(b.port()).failed());
    b.bench.board().tracing = true;
    b.bench.board().clearTrace();
    I2CBusClear();
    EXPECT_EQ(risingEdges(b.bench.board().trace()), kBusClearPulses + 1);
    ClosePort();
}

// The start of every I2C command clears the bus before anything looks at
// the data line: a chip left holding SDA low by a transfer cut short where
// no rest followed (another program, a port closed in the middle of a read)
// is read whole, and the JDM is not taken for a programmer that does not
// answer, nor the line of a parallel programmer for one that no chip
// drives.  Writing too.  On every programmer whose chip keeps its supply
// between commands (no Vcc line), wherever the transfer was cut: a write
// cut after whole bytes, which the clear's stop stores, is read whole
// from address 0 once its write cycle is over.
TEST(I2CEeprom, EveryCommandClearsTheBusFirst)
{
    for (int type : {0, 9, 99}) {
        for (const CutI2CTransfer& c : kCutTransfers) {
            for (bool write : {false, true}) {
                SCOPED_TRACE(std::string(write ? "write" : "read") + " on type " + std::to_string(type) + ", " + c.what);
                EepromBench b(type);
                I2CEepromModel chip(bench::i2cChip("24C02"));
                chip.memory()[0] = c.first;
                b.bench.insert(chip);
                ASSERT_FALSE(OpenPort(b.port()).failed());
                c.transfer();
                ClosePort();
                ASSERT_EQ(chip.heldBus(b.nowNs()), c.held);
                if (write) {
                    I2CWriteJob job;
                    job.Count = 256;
                    job.PortName = b.port();
                    for (int i = 0; i < 256; ++i) job.Buffer[size_t(i)] = patternByte(i);
                    WriteI2CEeprom(job, b.hw, b.progress);
                    EXPECT_EQ(job.PortError, "");
                    EXPECT_FALSE(job.NoAck);
                    expectPattern(chip.memory(), 256, "written");
                } else {
                    expectReadWhole(b, chip);
                }
                EXPECT_EQ(violations(chip), "");
            }
        }
    }
}

TEST(I2CEeprom, TooFastClockBreaksTheDataSheetTiming)
{
    EepromBench b;
    I2CEepromModel chip(bench::i2cChip("24C02"));
    b.bench.insert(chip);
    BitDelay = 0;
    IODelay = 0;
    I2CReadJob job;
    job.Count = 4;
    job.PortName = b.port();
    ReadI2CEeprom(job, b.hw, b.progress);
    EXPECT_NE(violations(chip).find("tHIGH"), std::string::npos);
}

TEST(I2CEeprom, ReaderThreadShowsTheMessageOnTheOwningThread)
{
    EepromBench b;
    I2CEepromModel chip(bench::i2cChip("24C02"));
    chip.neverAcknowledge = true;
    b.bench.insert(chip);
    CallQueue calls;
    NoProgress gui;
    SyncedProgress progress(gui, calls);
    SyncedMessages messages(b.messages, calls);
    I2CReadJob job;
    job.Count = 16;
    job.PortName = b.port();
    job.Messages = &messages;
    EpromReadThread worker(job);
    worker.Start(progress);
    while (!worker.Done()) calls.Pump(10);
    calls.Pump();
    EXPECT_TRUE(worker.job().NoAck);
    EXPECT_EQ(b.messages.texts, std::vector<int>{kTextNoAcknowledge});
}

// --- MicroWire and 4-wire ----------------------------------------------

// Callers pass value-initialised jobs, `Job()`: GCC 12 at -O3 takes the
// string of a `Job{}` temporary passed by value for uninitialised.
template <typename WriteJob, typename ReadJob>
void wordRoundTrip(EepromBench& b, MicroWireModel& chip, WriteJob write, ReadJob read,
                   void (*writer)(WriteJob&, const HardwareContext&, ProgressSink&),
                   void (*reader)(ReadJob&, const HardwareContext&, ProgressSink&))
{
    const int count = chip.spec().words;
    write.Count = read.Count = count;
    write.PortName = read.PortName = b.port();
    for (int i = 0; i < count; ++i) write.Buffer[size_t(i)] = patternWord(i);
    writer(write, b.hw, b.progress);
    for (int i = 0; i < count; ++i) ASSERT_EQ(chip.memory()[size_t(i)], patternWord(i)) << "device at " << i;
    reader(read, b.hw, b.progress);
    for (int i = 0; i < count; ++i) ASSERT_EQ(read.Buffer[size_t(i)], patternWord(i)) << "read at " << i;
    EXPECT_EQ(chip.writeCycles(), count);
}

TEST(MicroWireEeprom, RoundTripOfEveryAddressWidth)
{
    struct Part {
        const char* name;
        int variant;
    };
    // The 93C56 needs 8 address bits by its data sheet: variant 1.
    for (const Part& part : {Part{"93C06", 2}, Part{"93C46", 0}, Part{"93C56", 1}, Part{"93C57", 0},
                             Part{"93C66", 0}, Part{"93C76", 1}, Part{"93C86", 0}}) {
        SCOPED_TRACE(part.name);
        EepromBench b;
        MicroWireModel chip(bench::microWireChip(part.name));
        b.bench.insert(chip);
        MicroWireWriteJob write;
        MicroWireReadJob read;
        write.Variant = read.Variant = part.variant;
        wordRoundTrip(b, chip, write, read, &WriteMicroWire, &ReadMicroWire);
        EXPECT_EQ(violations(chip), "");
    }
}

TEST(MicroWireEeprom, AddressWidths)
{
    EXPECT_EQ(SerialAddressBits(16, 2), 6);
    EXPECT_EQ(SerialAddressBits(64), 6);
    EXPECT_EQ(SerialAddressBits(256), 8);
    EXPECT_EQ(SerialAddressBits(512, 1), 10);
    EXPECT_EQ(SerialAddressBits(1024), 10);
}

TEST(MicroWireEeprom, StuckBusyEndsInATimeOutAndReadyWaitSeesCancel)
{
    {
        EepromBench b;
        MicroWireModel chip(bench::microWireChip("93C46"));
        chip.stuckBusy = true;
        b.bench.insert(chip);
        MicroWireWriteJob job;
        job.Count = 64;
        job.PortName = b.port();
        const int64_t t0 = b.nowNs();
        BoundedWait bound(b);
        WriteMicroWire(job, bound.hw, b.progress);
        EXPECT_FALSE(bound.alarm.rang()) << "the ready wait has no limit";
        EXPECT_TRUE(job.TimedOut);
        EXPECT_EQ(job.FailAddress, 0);
        EXPECT_EQ(chip.writeCycles(), 1);
        EXPECT_LT(b.nowNs() - t0, int64_t(3) * 1'000'000'000);
    }
    {
        EepromBench b;
        MicroWireModel chip(bench::microWireChip("93C46"));
        chip.stuckBusy = true;
        b.bench.insert(chip);
        std::atomic<bool> stop{false};
        StopAt progress(stop, 0);
        MicroWireWriteJob job;
        job.Count = 64;
        job.PortName = b.port();
        const int64_t t0 = b.nowNs();
        WriteMicroWire(job, HardwareContext(&stop), progress);
        EXPECT_FALSE(job.TimedOut);
        EXPECT_LT(b.nowNs() - t0, 1'000'000'000);
    }
}

TEST(FourWireEeprom, RoundTripOfEveryCataloguePart)
{
    for (const char* name : {"59C11", "59C22", "59C13"}) {
        SCOPED_TRACE(name);
        EepromBench b;
        MicroWireModel chip(bench::microWireChip(name));
        b.bench.insert(chip);
        wordRoundTrip(b, chip, FourWireWriteJob(), FourWireReadJob(), &WriteFourWire, &ReadFourWire);
        EXPECT_EQ(violations(chip), "");
    }
}

TEST(FourWireEeprom, WriteSlowerThanTheFixedWaitIsAViolation)
{
    EepromBench b;
    MicroWireModel chip(bench::microWireChip("59C11"));
    chip.setWriteCycleNs(12 * bench::kMs);
    b.bench.insert(chip);
    FourWireWriteJob job;
    job.Count = 64;
    job.PortName = b.port();
    WriteFourWire(job, b.hw, b.progress);
    EXPECT_NE(violations(chip).find("write cycle"), std::string::npos);
}

// --- SPI and IM-Bus ----------------------------------------------------

// Writes the pattern (then the status register) and reads it back.
SpiReadJob spiRoundTrip(EepromBench& b, int count, uint8_t statusByte, SpiWriteJob* written = nullptr)
{
    SpiWriteJob write;
    write.Count = count;
    write.PortName = b.port();
    write.StatusByte = statusByte;
    for (int i = 0; i < count; ++i) write.Buffer[size_t(i)] = patternByte(i);
    WriteSpiEeprom(write, b.hw, b.progress);
    if (written) *written = write;
    SpiReadJob read;
    read.Count = count;
    read.PortName = b.port();
    ReadSpiEeprom(read, b.hw, b.progress);
    return read;
}

IMBusReadJob imBusRoundTrip(EepromBench& b, int count, int variant)
{
    IMBusWriteJob write;
    write.Count = count;
    write.Variant = variant;
    write.PortName = b.port();
    for (int i = 0; i < count; ++i) write.Buffer[size_t(i)] = patternByte(i);
    WriteIMBus(write, b.hw, b.progress);
    IMBusReadJob read;
    read.Count = count;
    read.Variant = variant;
    read.PortName = b.port();
    ReadIMBus(read, b.hw, b.progress);
    return read;
}

TEST(SpiEeprom, RoundTripOfEveryCataloguePart)
{
    for (const auto& spec : bench::spiChips()) {
        SCOPED_TRACE(spec.name);
        EepromBench b;
        SpiEepromModel chip(spec);
        b.bench.insert(chip);
        SpiWriteJob write;
        const SpiReadJob read = spiRoundTrip(b, spec.bytes, 0x04, &write);   // upper quarter protected afterwards
        EXPECT_FALSE(write.TimedOut);
        expectPattern(chip.memory(), spec.bytes, "device");
        EXPECT_EQ(chip.protectBits, 0x04);
        EXPECT_EQ(chip.writeCycles(), spec.bytes + 1);
        expectPattern(read.Buffer, spec.bytes, "read");
        EXPECT_EQ(read.StatusByte, 0x04);
        EXPECT_EQ(violations(chip), "");
    }
}

TEST(SpiEeprom, SmallPartsCarryAddressBitEightInTheInstruction)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> instructions;
    };
    for (const Case& c : {Case{"25010", {0x05, 0x03}}, Case{"25040", {0x05, 0x03, 0x0B}},
                          Case{"25640", {0x05, 0x03}}}) {
        SCOPED_TRACE(c.name);
        EepromBench b;
        SpiEepromModel chip(bench::spiChip(c.name));
        b.bench.insert(chip);
        SpiReadJob read;
        read.Count = chip.spec().bytes;
        read.PortName = b.port();
        ReadSpiEeprom(read, b.hw, b.progress);
        EXPECT_EQ(chip.instructions, c.instructions);
    }
}

TEST(SpiEeprom, ProtectedBlocksKeepTheirContents)
{
    EepromBench b;
    SpiEepromModel chip(bench::spiChip("25080"));
    chip.protectBits = 0x08;   // upper half
    b.bench.insert(chip);
    const SpiReadJob read = spiRoundTrip(b, 1024, 0x08);
    expectPattern(chip.memory(), 512, "open half");
    for (int i = 512; i < 1024; ++i) ASSERT_EQ(chip.memory()[size_t(i)], 0xFF) << i;
    EXPECT_EQ(read.StatusByte, 0x08);
    EXPECT_EQ(violations(chip), "");
}

// Stops the worker once the progress has reached a given item.
class StopAtItem final : public ProgressSink {
public:
    StopAtItem(std::atomic<bool>& stop, int item) : stop_(stop), item_(item) {}
    void InitProgress(int) override {}
    void ResetProgress() override {}
    void ShowProgress(int current) override
    {
        if (current >= item_) stop_ = true;
    }

private:
    std::atomic<bool>& stop_;
    int item_;
};

TEST(SpiEeprom, CancelWritesNoBlockProtection)
{
    EepromBench b;
    SpiEepromModel chip(bench::spiChip("25080"));
    b.bench.insert(chip);
    std::atomic<bool> stop{false};
    StopAtItem progress(stop, 10);
    SpiWriteJob write;
    write.Count = 1024;
    write.PortName = b.port();
    write.StatusByte = 0x0C;   // the whole array protected
    for (int i = 0; i < write.Count; ++i) write.Buffer[size_t(i)] = patternByte(i);
    WriteSpiEeprom(write, HardwareContext(&stop), progress);
    EXPECT_GE(chip.writeCycles(), 10);
    EXPECT_LT(chip.writeCycles(), 20);
    EXPECT_EQ(chip.protectBits, 0);

    // Without Cancel the same write ends with the protection set.
    SpiWriteJob full = write;
    full.Count = 16;
    WriteSpiEeprom(full, b.hw, b.progress);
    EXPECT_EQ(chip.protectBits, 0x0C);
}

// The write cycle of byte 5 never ends: the busy poll gives up after its
// time limit and names that byte.
TEST(SpiEeprom, StuckBusyEndsInATimeOut)
{
    EepromBench b;
    SpiEepromModel chip(bench::spiChip("25010"));
    chip.stuckBusyAt = 5;
    b.bench.insert(chip);
    SpiWriteJob write;
    write.Count = 128;
    write.PortName = b.port();
    BoundedWait bound(b);
    WriteSpiEeprom(write, bound.hw, b.progress);
    EXPECT_FALSE(bound.alarm.rang()) << "the busy poll has no limit";
    EXPECT_TRUE(write.TimedOut);
    EXPECT_EQ(write.FailAddress, 5);
    EXPECT_EQ(chip.writeCycles(), 6);
}

TEST(SerialModels, FastClocksBreakTheDataSheetTiming)
{
    EepromBench b;
    b.bench.board().accessNs = 50;   // a port far faster than any real one
    BitDelay = 0;
    IODelay = 0;
    SpiEepromModel spi(bench::spiChip("25010"));
    b.bench.insert(spi);
    SpiReadJob read;
    read.Count = 2;
    read.PortName = b.port();
    ReadSpiEeprom(read, b.hw, b.progress);
    EXPECT_NE(violations(spi).find("tHI"), std::string::npos);

    MicroWireModel microWire(bench::microWireChip("93C46"));
    b.bench.insert(microWire);
    MicroWireWriteJob write;
    write.Count = 1;
    write.PortName = b.port();
    WriteMicroWire(write, b.hw, b.progress);
    EXPECT_NE(violations(microWire).find("tSKH"), std::string::npos);
}

// --- IM-Bus ------------------------------------------------------------

TEST(ImBusEeprom, RoundTripFromTheDevicesStartAddress)
{
    struct Part {
        const char* name;
        int variant;
    };
    for (const Part& part : {Part{"MDA 2062", 1}, Part{"NVM 3060", 0}}) {
        SCOPED_TRACE(part.name);
        EepromBench b;
        IMBusModel chip(bench::imBusChip(part.name));
        b.bench.insert(chip);
        const int count = chip.spec().bytes;
        const IMBusReadJob read = imBusRoundTrip(b, count, part.variant);
        expectPattern(chip.memory(), count, "device");
        EXPECT_EQ(chip.addressRegister(), chip.spec().firstAddress + count - 1);
        expectPattern(read.Buffer, count, "read");
        EXPECT_EQ(violations(chip), "");
    }
}

// --- every programmer type -----------------------------------------------

class EveryProgrammer : public ::testing::TestWithParam<int> {};

TEST_P(EveryProgrammer, I2CRoundTrip)
{
    const int type = GetParam();
    EepromBench b(type);
    I2CEepromModel chip(bench::i2cChip("24C02"));
    // The ProPic 2 socket ties A2 high; the starters then use chip address 4.
    const uint8_t chipAddress = bench::i2cSocketAddressPins(type);
    chip.addressPins = chipAddress;
    b.bench.insert(chip);
    const I2CRun run = i2cRoundTrip(b, chip, 0, chipAddress);
    expectPattern(run.read.Buffer, 256, "read");
    EXPECT_TRUE(b.messages.texts.empty());
    EXPECT_EQ(violations(chip), "");
}

// The families that use the MCLR line as chip select or ident line; type 99
// has no such line, so none of them can be selected there.
TEST_P(EveryProgrammer, SelectedFamiliesRoundTrip)
{
    const int type = GetParam();
    const bool hasSelect = type != 99;
    {
        EepromBench b(type);
        MicroWireModel chip(bench::microWireChip("93C46"));
        b.bench.insert(chip);
        chip.memory()[5] = 0x1234;
        MicroWireReadJob read;
        read.Count = 64;
        read.PortName = b.port();
        ReadMicroWire(read, b.hw, b.progress);
        EXPECT_EQ(read.Buffer[5], hasSelect ? 0x1234 : 0xFFFF) << "93C46";
        if (hasSelect) wordRoundTrip(b, chip, MicroWireWriteJob(), MicroWireReadJob(), &WriteMicroWire, &ReadMicroWire);
        EXPECT_EQ(violations(chip), "");
    }
    if (!hasSelect) return;
    {
        EepromBench b(type);
        MicroWireModel chip(bench::microWireChip("59C11"));
        b.bench.insert(chip);
        wordRoundTrip(b, chip, FourWireWriteJob(), FourWireReadJob(), &WriteFourWire, &ReadFourWire);
        EXPECT_EQ(violations(chip), "") << "59C11";
    }
    {
        EepromBench b(type);
        SpiEepromModel chip(bench::spiChip("25040"));
        b.bench.insert(chip);
        expectPattern(spiRoundTrip(b, 512, 0).Buffer, 512, "25040");
        EXPECT_EQ(violations(chip), "") << "25040";
    }
    {
        EepromBench b(type);
        IMBusModel chip(bench::imBusChip("MDA 2062"));
        b.bench.insert(chip);
        expectPattern(imBusRoundTrip(b, 128, 1).Buffer, 128, "MDA 2062");
        EXPECT_EQ(violations(chip), "") << "MDA 2062";
    }
}

INSTANTIATE_TEST_SUITE_P(Types, EveryProgrammer, ::testing::ValuesIn(kEepromTypes));

}  // namespace
}  // namespace brennik
