#include "programmer/hardware/avr.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/micro_bench.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace brennik {
namespace {

using bench::AvrSerialModel;
using bench::VirtualBench;

std::string violations(const bench::TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += std::to_string(v.timeNs) + " ns: " + v.what + "\n";
    return all;
}

int risingClockEdges(const bench::Board& board)
{
    int edges = 0;
    bool clock = false;
    for (const auto& e : board.trace()) {
        if (e.pins.clock && !clock) ++edges;
        clock = e.pins.clock;
    }
    return edges;
}

// The user's side: answers the wrong-signature question and keeps what was
// asked.
struct Operator {
    std::atomic<bool> cancelled{false};
    bool answer = false;
    std::vector<std::string> asked;
    OperatorLink link()
    {
        OperatorLink op;
        op.cancelled = &cancelled;
        op.askYesNo = [this](const std::string& text) {
            asked.push_back(text);
            return answer;
        };
        return op;
    }
};

struct AvrStation {
    // Without the chip in the socket, MISO reads as the line is held.
    explicit AvrStation(const char* chipName, bool inserted = true, int type = 8)
        : bench(bench::BenchSetup(type)), chip(bench::avrChip(chipName))
    {
        if (inserted) bench.insert(chip);
    }
    ~AvrStation() { EXPECT_EQ(violations(chip), ""); }

    bool enter(int attempts, int signature, Operator& user)
    {
        AvrPowerUp();
        AvrReset();
        bench.board().clearTrace();
        return AvrEnterProgramming(attempts, signature, user.link());
    }
    // Rising SCK edges from reset to the end of the first signature
    // instruction.
    int64_t edgesToSignature() const
    {
        for (const auto& i : chip.instructions())
            if (i.bytes[0] == kAvrReadSignature) return i.risingEdge;
        return -1;
    }

    VirtualBench bench;
    AvrSerialModel chip;
};

// Each try is a 32-bit Programming Enable; every unanswered try is followed
// by one extra pulse; the three signature instructions follow.
TEST(AvrEntry, ResynchronisesUntilTheEchoAtTheRightTry)
{
    for (int slip = 0; slip < 32; ++slip) {
        SCOPED_TRACE("bit slip " + std::to_string(slip));
        AvrStation s("90S2313");
        s.chip.bitSlip = slip;
        Operator user;
        EXPECT_TRUE(s.enter(32, 0x1E9101, user));
        EXPECT_TRUE(user.asked.empty());
        EXPECT_TRUE(s.chip.programmingEnabled());
        // slip + 1 tries, slip extra pulses, then the first signature
        // instruction.
        EXPECT_EQ(s.edgesToSignature(), 33 * slip + 64);
        EXPECT_EQ(risingClockEdges(s.bench.board()), 33 * slip + 32 + 3 * 32);
    }
}

TEST(AvrEntry, SingleAttemptDeviceGetsOneTryWithoutExtraPulse)
{
    AvrStation s("90S1200");
    Operator user;
    EXPECT_TRUE(s.enter(1, 0x1E9001, user));
    EXPECT_EQ(s.edgesToSignature(), 64);

    // Out of step, the single try still gives no extra pulse, and the
    // signature read out of step leads to the question.
    AvrStation late("90S1200");
    late.chip.bitSlip = 3;
    Operator no;
    EXPECT_FALSE(late.enter(1, 0x1E9001, no));
    EXPECT_EQ(risingClockEdges(late.bench.board()), 32 + 3 * 32);
    EXPECT_EQ(no.asked.size(), 1u);
    EXPECT_FALSE(late.chip.programmingEnabled());
}

// Cancel cuts each pass to one try and ends the entry there: no signature is
// read, and no question is asked about one.
TEST(AvrEntry, SilentDeviceGets128TriesAndCancelCutsEachPassToOne)
{
    AvrStation s("90S2313", false);
    s.bench.board().dataStuck = true;   // nothing answers: MISO reads 1
    Operator user;
    EXPECT_FALSE(s.enter(32, 0x1E9101, user));
    EXPECT_EQ(risingClockEdges(s.bench.board()), 128 * 33 + 3 * 32);
    ASSERT_EQ(user.asked.size(), 1u);
    EXPECT_EQ(user.asked[0], "Wrong Signature found! (FF-FF-FF)\nDo you want to continue?");

    AvrStation c("90S2313", false);
    c.bench.board().dataStuck = true;
    Operator cancelling;
    cancelling.cancelled = true;
    EXPECT_FALSE(c.enter(32, 0x1E9101, cancelling));
    EXPECT_EQ(risingClockEdges(c.bench.board()), 4 * 33);
    EXPECT_TRUE(cancelling.asked.empty());
}

TEST(AvrEntry, WrongSignatureQuestionDecides)
{
    struct Case {
        const char* what;
        bool stuckLow;
        bool locked;
        bool answer;
        const char* text;
    };
    const Case cases[] = {
        {"line held low, No", true, false, false, "Wrong Signature found! (00-00-00)\nDo you want to continue?"},
        {"line held low, Yes", true, false, true, "Wrong Signature found! (00-00-00)\nDo you want to continue?"},
        {"lock mode 3, No", false, true, false, "Wrong Signature found! (00-01-02)\nDo you want to continue?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AvrStation s("90S1200", !c.stuckLow);
        if (c.stuckLow) s.bench.board().dataStuck = false;
        s.chip.lockBit1 = s.chip.lockBit2 = c.locked;
        Operator user;
        user.answer = c.answer;
        EXPECT_EQ(s.enter(1, 0x1E9001, user), c.answer);
        ASSERT_EQ(user.asked.size(), 1u);
        EXPECT_EQ(user.asked[0], c.text);
    }

    // The quiet entry never asks.
    AvrStation q("90S2313", false);
    q.bench.board().dataStuck = false;
    Operator user;
    user.answer = true;
    AvrPowerUp();
    AvrReset();
    EXPECT_FALSE(AvrEnterProgrammingQuiet(32, 0x1E9101, user.link()));
    EXPECT_TRUE(user.asked.empty());

    // The question is the current language's.
    SelectLanguage(LangRussian);
    EXPECT_EQ(WrongSignatureText(0x1E, 0x91, 0x01), "Обнаружена неверная сигнатура! (1E-91-01)\nПродолжить?");
    SelectLanguage(LangEnglish);
}

// From a worker the question runs on the owning thread, and the worker
// waits for the answer without touching the port.
TEST(AvrEntry, QuestionFromAWorkerRunsOnTheGuiThread)
{
    AvrStation s("90S2313");
    s.chip.lockBit1 = s.chip.lockBit2 = true;   // the signature reads 00-01-02
    CallQueue gui;
    const auto guiThread = std::this_thread::get_id();
    std::thread::id askedOn;
    int64_t accessesWhileAsked = -1;
    OperatorLink op;
    op.gui = &gui;
    op.askYesNo = [&](const std::string&) {
        askedOn = std::this_thread::get_id();
        const int64_t before = s.bench.board().accesses();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        accessesWhileAsked = s.bench.board().accesses() - before;
        return true;
    };
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
        AvrPowerUp();
        AvrReset();
        result = AvrEnterProgramming(32, 0x1E9101, op);
        done = true;
    });
    while (!done) gui.Pump(5);
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(askedOn, guiThread);
    EXPECT_EQ(accessesWhileAsked, 0);
}

// The card processor of the Fun-Card is clocked by D3 on every SPI bit:
// 4 + 4 + 4 pulses per bit and one more per byte written, 4 + 4 + 4 per bit
// read; no other type sees a pulse.
TEST(FunCardClock, PulsesOnTheFunCardOnly)
{
    for (int type : {1, 3, 4, 6, 7, 8, 9, 10, 99}) {
        SCOPED_TRACE("type " + std::to_string(type));
        VirtualBench b{bench::BenchSetup(type)};
        bench::PortRecorder recorder;
        SpiWriteByte(0xAC);
        SpiReadByte();
        const int pulses = recorder.risingEdges(VirtualBench::kLptBase, 0x08);
        const bool clockOnD3 = type == 99;   // type 99's SCK is D3 (active low)
        if (type == 4) {
            EXPECT_EQ(pulses, 8 * 12 + 1 + 8 * 12);
        } else if (!clockOnD3) {
            EXPECT_EQ(pulses, 0);
        }
        if (type != 4) {
            const size_t before = recorder.writes.size();
            FunCardClock();
            EXPECT_EQ(recorder.writes.size(), before);
        }
    }
}

TEST(SpiBytes, WriteDrivesMosiOnRisingEdgesMostSignificantFirst)
{
    AvrStation s("90S2313");
    s.bench.board().clearTrace();
    SpiWriteByte(0xAC);
    std::vector<int> bits;
    bool clock = false;
    for (const auto& e : s.bench.board().trace()) {
        if (e.pins.clock && !clock) bits.push_back(e.pins.data ? 1 : 0);
        clock = e.pins.clock;
    }
    EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0, 1, 1, 0, 0}));
}

}  // namespace
}  // namespace brennik
