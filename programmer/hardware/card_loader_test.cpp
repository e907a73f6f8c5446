#include "programmer/hardware/card_loader.h"

#include "platform/clock.h"
#include "platform/port_system.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/smartcard.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "simulator/engine/simulator.h"
#include "tools/cardloader/loader_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

namespace brennik {
namespace {

std::string loaderSource()
{
    std::ifstream in(std::string(BRK_TEST_DIR) + "/card_loader.asm", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CardLoader, TableIsTheAssembledSource)
{
    const cardloader::LoaderTable table = cardloader::AssembleLoader(loaderSource());
    ASSERT_EQ(table.error, "");
    ASSERT_GT(table.programWords, 0);
    EXPECT_LE(table.programWords, kLoaderProgramWords);
    for (int i = 0; i < kLoaderWords; ++i)
        ASSERT_EQ(LoaderCode[size_t(i)], table.words[size_t(i)])
            << "word " << i << ": run tools/cardloader (see card_loader.asm) after changing the source";
    for (int i = table.programWords; i < kLoaderWords - 1; ++i) EXPECT_EQ(LoaderCode[size_t(i)], 0x3FFF) << i;
    EXPECT_EQ(LoaderCode[kLoaderWords - 1], 0x0000);
}

TEST(CardLoader, GeneratorRefusesABadSourceAndAProgramBeyondItsRoom)
{
    EXPECT_NE(cardloader::AssembleLoader(" FOO 1\n").error, "");
    EXPECT_NE(cardloader::AssembleLoader(" ORG 967\n NOP\n NOP\n").error, "");
    EXPECT_EQ(cardloader::AssembleLoader(" ORG 967\n NOP\n").error, "");
}

TEST(CardLoader, ConfigurationByCardPic)
{
    const std::array<std::uint16_t, 8> f84{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x3FF9};
    const std::array<std::uint16_t, 8> c84{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x3FF1};
    EXPECT_EQ(LoaderConfig(false), f84);
    EXPECT_EQ(LoaderConfig(true), c84);
}

// --- the loader running in the simulator ------------------------------------

// A card with the loader in a Phoenix-style reader, in virtual time: our
// simulator runs the loader on a 16F84 (LoaderCode as the wizard programs
// it), its I/O line (RB7) is wired to a host UART whose transmit and receive
// sides both sit on that line (so the host hears its own bytes as an echo),
// and RB5/RB4 (SCL/SDA) go to the bench's 24C16 model.  The lines are wired
// ANDs with pull-ups: a pin drives low only as an output with latch 0.  DTR
// powers the card, RTS resets it (SmartMouse: the other polarity).
//
// The host side is the serial port the reader code opens.  Its calls bring
// the card up to the platform's virtual clock; a read runs the card until
// the bytes have arrived or the read's time-out has passed in virtual time,
// and moves the clock on by the time that took.
class SimulatedCard final : public platform::VirtualSerialPort {
public:
    static constexpr int kIo = 0x80, kScl = 0x20, kSda = 0x10;

    SimulatedCard(double cardClockHz, bool smartMouse, platform::VirtualClock& clock)
        : hz_(cardClockHz), smartMouse_(smartMouse), clock_(clock)
    {
        sim.apppath = std::string(BRK_TEST_DIR) + "/../../simulator/engine/models/";
        for (size_t m = 0; m < lurvex::mcumodels.size(); ++m)
            if (lurvex::mcumodels[m].name == "PIC16F84") sim.mcumodel = int(m);
        EXPECT_EQ(sim.setupmodel().status, lurvex::CfgStatus::Ok);
        std::copy(LoaderCode.begin(), LoaderCode.end(), sim.progmem.begin());
        sim.proglength = kLoaderWords;
        sim.configword = LoaderConfig(false)[7];
        eeprom.pinsChanged(eepromPins_, 0);
    }

    lurvex::Simulator sim;
    bench::I2CEepromModel eeprom{bench::i2cChip("24C16")};
    int framingErrors = 0;   // bytes whose stop bit the host UART found low
    int64_t steps = 0;       // instructions the card ran

    int64_t cardNs() const { return int64_t(double(clocks_) * 1e9 / hz_); }

    bool setDtr(bool on) override
    {
        catchUp();
        if (on != powered_) {
            powered_ = on;
            running_ = false;
            if (on && !resetHeld()) start();
            eepromPins_.vdd = on;
            eeprom.pinsChanged(eepromPins_, cardNs());
        }
        return VirtualSerialPort::setDtr(on);
    }
    bool setRts(bool on) override
    {
        catchUp();
        const bool ok = VirtualSerialPort::setRts(on);
        if (resetHeld()) running_ = false;
        else if (powered_ && !running_) start();
        return ok;
    }
    bool purge(bool input, bool output) override
    {
        catchUp();
        return VirtualSerialPort::purge(input, output);
    }
    int write(const uint8_t* data, int n) override
    {
        catchUp();
        const double bitNs = 1e9 / params().baud;
        for (int i = 0; i < n; ++i) {
            const double startNs = std::max(double(cardNs()), txFreeNs_);
            tx_.push_back({startNs, data[i]});
            txFreeNs_ = startNs + 10 * bitNs;
        }
        return VirtualSerialPort::write(data, n);
    }
    int read(uint8_t* data, int n) override
    {
        catchUp();
        const platform::SerialTimeouts& t = timeouts();
        int64_t waitMs = int64_t(t.perByteMs) * n + t.constantMs;
        if (waitMs == 0) waitMs = 10000;  // "until all have arrived": bounded here
        const int64_t deadline = cardNs() + waitMs * 1000000;
        while (int(pendingInput()) < n && cardNs() < deadline) tick();
        if (cardNs() > clock_.nowNs()) clock_.advanceNs(cardNs() - clock_.nowNs());
        return VirtualSerialPort::read(data, n);
    }

private:
    struct TxFrame {
        double startNs;
        uint8_t byte;
    };

    bool resetHeld() const { return smartMouse_ ? !rts() : rts(); }

    // Power-on or the end of a reset: the loader starts from address 0.
    void start()
    {
        sim.clean();
        lastCycles_ = 0;
        running_ = true;
    }

    void catchUp()
    {
        while (cardNs() < clock_.nowNs()) tick();
    }

    // One instruction of the card, or a few clocks while it is not running,
    // then the lines at the new time.
    void tick()
    {
        if (running_) {
            sim.executestep();
            ++steps;
            clocks_ += sim.cyclecount - lastCycles_;  // the engine counts oscillator clocks
            lastCycles_ = sim.cyclecount;
        } else {
            clocks_ += 16;
        }
        updateLines();
    }

    bool hostTxLevel(double now)
    {
        const double bitNs = 1e9 / params().baud;
        while (!tx_.empty() && now >= tx_.front().startNs + 10 * bitNs) tx_.pop_front();
        if (tx_.empty() || now < tx_.front().startNs) return true;
        const int bit = int((now - tx_.front().startNs) / bitNs);
        if (bit == 0) return false;
        if (bit == 9) return true;
        return (tx_.front().byte >> (bit - 1)) & 1;
    }

    void updateLines()
    {
        const int64_t now = cardNs();
        bool cardLow = false, scl = true, sdaMaster = true;
        const int tris = sim.regfile[0x86], latch = sim.regfile[0x06];
        if (running_) {
            cardLow = !(tris & kIo) && !(latch & kIo);
            scl = (tris & kScl) || (latch & kScl);
            sdaMaster = (tris & kSda) || (latch & kSda);
        }
        if (powered_ && (scl != eepromPins_.clock || sdaMaster != eepromPins_.data)) {
            eepromPins_.clock = scl;
            eepromPins_.data = sdaMaster;
            eeprom.pinsChanged(eepromPins_, now);
        }
        const bool sda = sdaMaster && (!powered_ || eeprom.dataOut(now));
        const bool line = hostTxLevel(double(now)) && !cardLow;
        if (running_) sim.pininput[1] = ((line ? kIo : 0) | (sda ? kSda : 0)) & tris;
        hostReceive(line, double(now));
    }

    // The host UART's receiver: a falling edge starts a byte, each bit is
    // sampled in its middle at the host's rate, the stop bit should be high.
    void hostReceive(bool line, double now)
    {
        if (rxStartNs_ < 0) {
            if (!line && rxArmed_) {
                rxStartNs_ = now;
                rxBit_ = 1;
                rxByte_ = 0;
            }
            rxArmed_ = line;
            return;
        }
        const double bitNs = 1e9 / params().baud;
        if (now < rxStartNs_ + (rxBit_ + 0.5) * bitNs) return;
        if (rxBit_ <= 8) {
            rxByte_ |= uint8_t((line ? 1 : 0) << (rxBit_ - 1));
            ++rxBit_;
            return;
        }
        if (!line) ++framingErrors;
        queueInput({rxByte_});
        rxStartNs_ = -1;
        rxArmed_ = line;
    }

    const double hz_;
    const bool smartMouse_;
    platform::VirtualClock& clock_;
    int64_t clocks_ = 0;
    int64_t lastCycles_ = 0;
    bool powered_ = false;
    bool running_ = false;
    bench::TargetPins eepromPins_{false, false, true, true, false};
    std::deque<TxFrame> tx_;
    double txFreeNs_ = 0;
    double rxStartNs_ = -1;
    int rxBit_ = 0;
    uint8_t rxByte_ = 0;
    bool rxArmed_ = true;
};

uint8_t converted(uint8_t b)
{
    CorrectData(b);
    return b;
}

std::string violations(const bench::TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += v.what + "\n";
    return all;
}

// The two card clocks of the reader: Freq 0 is 6 MHz at 16100 baud, Freq 1
// 3.58 MHz at 9600 baud.
struct CardClock {
    int freq;
    double hz;
    bool smartMouse;
};
const CardClock kClocks[] = {{0, 6.0e6, false}, {1, 3.579545e6, true}};

class LoaderRun : public ::testing::TestWithParam<CardClock> {
protected:
    void SetUp() override
    {
        platform::setPortSystem(&ports);
        platform::setClock(&clock);
        card = std::make_shared<SimulatedCard>(GetParam().hz, GetParam().smartMouse, clock);
        ports.attachSerial("COM1", card);
        options.SmartPort = 1;
        options.Freq = GetParam().freq;
        options.SmartMouse = GetParam().smartMouse;
    }
    void TearDown() override
    {
        ClosePort();
        platform::setPortSystem(nullptr);
        platform::setClock(nullptr);
    }

    // Opens the link as the reader does and resets the card; returns the
    // answer to reset as the card meant it (converted), every byte that came
    // within the read time-out.
    std::vector<uint8_t> openAndReset()
    {
        EXPECT_FALSE(OpenSerialHandle("COM1").failed());
        EXPECT_TRUE(CommHandle->setParams(CardLinkParams(options)));
        CommHandle->setTimeouts({0, kCardReadTimeoutMs, 0});
        CommHandle->setDtr(true);
        SleepMs(150);
        CommHandle->purge(true, false);
        const bool m = options.SmartMouse;
        for (bool level : {m, !m, m}) CommHandle->setRts(level);
        std::vector<uint8_t> atr;
        uint8_t b;
        while (CommHandle->read(&b, 1) == 1) atr.push_back(converted(b));
        return atr;
    }

    // One command by hand, as the reader sends it: the header, each byte's
    // echo taken; when the card answers INS and data is given, the data,
    // echoes taken; then the rest of the answer.  Returns the card's bytes
    // (converted), at most `answer`, as many as come within the time-outs.
    std::vector<uint8_t> command(const std::vector<uint8_t>& header, int answer, const std::vector<uint8_t>& data = {})
    {
        auto send = [](uint8_t value) {
            uint8_t b = converted(value), echo = 0;
            CommHandle->write(&b, 1);
            EXPECT_EQ(CommHandle->read(&echo, 1), 1);
            EXPECT_EQ(echo, b);
        };
        std::vector<uint8_t> out;
        auto take = [&out](size_t upTo) {
            uint8_t b;
            while (out.size() < upTo && CommHandle->read(&b, 1) == 1) out.push_back(converted(b));
        };
        for (uint8_t h : header) send(h);
        take(1);
        if (!data.empty() && out == std::vector<uint8_t>{header[1]})
            for (uint8_t d : data) send(d);
        take(size_t(answer));
        return out;
    }

    platform::VirtualPortSystem ports;
    platform::VirtualClock clock;
    std::shared_ptr<SimulatedCard> card;
    SmartcardOptions options;
    CardUi ui;
};

TEST_P(LoaderRun, AnswersTheResetWithElevenBytesInTheInverseConvention)
{
    const std::vector<uint8_t> atr = openAndReset();
    const std::vector<uint8_t> expected{0x3F, 0x09, 'E', 'E', ' ', 'L', 'O', 'A', 'D', ' ', '1'};
    EXPECT_EQ(atr, expected);
    EXPECT_EQ(card->framingErrors, 0);
}

TEST_P(LoaderRun, RefusesOtherCommandsWithItsOwnProcedureByteAndStaysInStep)
{
    openAndReset();
    const struct {
        std::vector<uint8_t> header;
        std::vector<uint8_t> answer;
    } cases[] = {
        {{0xCA, 0x30, 0x00, 0x00, 0x08}, {0x6D, 0x00}},  // unknown INS
        {{0xA0, 0x21, 0x00, 0x00, 0x08}, {0x6E, 0x00}},  // another CLA
        {{0xCA, 0x21, 0x00, 0x00, 0x10}, {0x67, 0x00}},  // a length other than 8
    };
    for (const auto& c : cases) EXPECT_EQ(command(c.header, 3), c.answer) << int(c.header[1]);
    // Still in step: a read that follows is answered.
    std::iota(card->eeprom.memory().begin(), card->eeprom.memory().begin() + 8, 0x40);
    EXPECT_EQ(command({0xCA, 0x21, 0x00, 0x00, 0x08}, 11),
              (std::vector<uint8_t>{0x21, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x90, 0x00}));
    EXPECT_EQ(card->framingErrors, 0);
}

TEST_P(LoaderRun, WritesAndReadsBackTheWholeEepromThroughTheReaderCode)
{
    std::mt19937 rng(GetParam().freq + 7);
    std::vector<uint8_t>& memory = card->eeprom.memory();
    for (uint8_t& b : memory) b = uint8_t(rng());
    std::vector<uint16_t> image(2048);
    for (uint16_t& w : image) w = uint16_t(0x3F00 | uint8_t(rng()));  // the low byte is the EEPROM's

    const CardResult written = WriteCard(options, image, ui);
    EXPECT_EQ(written.Outcome, CardOutcome::Complete);
    EXPECT_EQ(written.Blocks, 256);
    std::vector<uint8_t> expected(image.size());
    std::transform(image.begin(), image.end(), expected.begin(), [](uint16_t w) { return uint8_t(w); });
    EXPECT_TRUE(memory == expected) << "the EEPROM does not hold what was written";
    EXPECT_EQ(card->eeprom.writeCycles(), 256);  // one page write per block

    std::vector<uint16_t> back(2048, 0xFFFF);
    const CardResult read = ReadCard(options, back, ui);
    EXPECT_EQ(read.Outcome, CardOutcome::Complete);
    EXPECT_EQ(read.Blocks, 256);
    for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(back[i], expected[i]) << "byte " << i;

    EXPECT_EQ(violations(card->eeprom), "");
    EXPECT_EQ(card->framingErrors, 0);
    RecordProperty("card_instructions", std::to_string(card->steps));
}

TEST_P(LoaderRun, BlocksThatCrossAPageOrTheEndOfTheEeprom)
{
    openAndReset();
    std::vector<uint8_t>& memory = card->eeprom.memory();
    const std::vector<uint8_t> data{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
    const struct {
        uint8_t p1, p2;
        int first;  // where the block starts in the EEPROM
    } cases[] = {
        {0x00, 0x0C, 0x00C},  // two 16-byte pages: two page writes
        {0x07, 0xFC, 0x7FC},  // the last four bytes and the first four
        {0x0A, 0x34, 0x234},  // P1 beyond A10: the address wraps at 2048
    };
    for (const auto& c : cases) {
        std::fill(memory.begin(), memory.end(), 0xFF);
        const int cycles = card->eeprom.writeCycles();
        EXPECT_EQ(command({0xCA, 0x20, c.p1, c.p2, 0x08}, 3, data), (std::vector<uint8_t>{0x20, 0x90, 0x00}));
        std::vector<uint8_t> expected(2048, 0xFF);
        for (int i = 0; i < 8; ++i) expected[size_t((c.first + i) % 2048)] = data[size_t(i)];
        EXPECT_TRUE(memory == expected) << int(c.p1) << ":" << int(c.p2);
        EXPECT_EQ(card->eeprom.writeCycles() - cycles, (c.first % 16) > 8 ? 2 : 1) << int(c.p1) << ":" << int(c.p2);

        std::vector<uint8_t> answer{0x21};
        answer.insert(answer.end(), data.begin(), data.end());
        answer.insert(answer.end(), {0x90, 0x00});
        EXPECT_EQ(command({0xCA, 0x21, c.p1, c.p2, 0x08}, 11), answer) << int(c.p1) << ":" << int(c.p2);
    }
    EXPECT_EQ(violations(card->eeprom), "");
}

TEST_P(LoaderRun, AnEepromThatDoesNotAnswerGivesAnErrorStatusAndNoHang)
{
    openAndReset();
    const std::vector<uint8_t> data(8, 0x5A);
    // No acknowledge at all, and a write cycle that never ends.
    card->eeprom.neverAcknowledge = true;
    EXPECT_EQ(command({0xCA, 0x20, 0x01, 0x00, 0x08}, 3, data), (std::vector<uint8_t>{0x20, 0x65, 0x81}));
    // A read gets released lines: 8 bytes 0xFF.
    EXPECT_EQ(command({0xCA, 0x21, 0x01, 0x00, 0x08}, 11),
              (std::vector<uint8_t>{0x21, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x65, 0x81}));
    card->eeprom.neverAcknowledge = false;
    card->eeprom.stuckBusy = true;
    EXPECT_EQ(command({0xCA, 0x20, 0x01, 0x00, 0x08}, 3, data), (std::vector<uint8_t>{0x20, 0x65, 0x81}));
    EXPECT_EQ(card->framingErrors, 0);
}

INSTANTIATE_TEST_SUITE_P(CardClocks, LoaderRun, ::testing::ValuesIn(kClocks),
                         [](const auto& info) { return "Freq" + std::to_string(info.param.freq); });

}  // namespace
}  // namespace brennik
