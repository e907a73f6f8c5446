#include "programmer/hardware/avr.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/micro_bench.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    AvrEntry enter(int attempts, int signature, Operator& user)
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
        EXPECT_EQ(s.enter(32, 0x1E9101, user), AvrEntry::Entered);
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
    EXPECT_EQ(s.enter(1, 0x1E9001, user), AvrEntry::Entered);
    EXPECT_EQ(s.edgesToSignature(), 64);

    // Out of step, the single try still gives no extra pulse; the chip
    // neither echoes nor gives its signature: nothing answered, and nothing
    // is asked.
    AvrStation late("90S1200");
    late.chip.bitSlip = 3;
    Operator no;
    EXPECT_EQ(late.enter(1, 0x1E9001, no), AvrEntry::NoAnswer);
    EXPECT_EQ(risingClockEdges(late.bench.board()), 32 + 3 * 32);
    EXPECT_TRUE(no.asked.empty());
    EXPECT_FALSE(late.chip.programmingEnabled());
}

// Cancel cuts each pass to one try and ends the entry there: no signature is
// read, and no question is asked about one.
TEST(AvrEntry, SilentDeviceGets128TriesAndCancelCutsEachPassToOne)
{
    AvrStation s("90S2313", false);
    s.bench.board().dataStuck = true;   // nothing answers: MISO reads 1
    Operator user;
    EXPECT_EQ(s.enter(32, 0x1E9101, user), AvrEntry::NoAnswer);
    EXPECT_EQ(risingClockEdges(s.bench.board()), 128 * 33);   // and no signature read
    EXPECT_TRUE(user.asked.empty());

    AvrStation c("90S2313", false);
    c.bench.board().dataStuck = true;
    Operator cancelling;
    cancelling.cancelled = true;
    EXPECT_EQ(c.enter(32, 0x1E9101, cancelling), AvrEntry::Cancelled);
    EXPECT_EQ(risingClockEdges(c.bench.board()), 4 * 33);
    EXPECT_TRUE(cancelling.asked.empty());
}

// What answers decides the entry.  A chip that echoes Programming Enable is
// there: another signature than the selected one (or a locked chip's
// 00-01-02) asks the question, and the answer decides.  Without an echo, or
// with the echo read inverted, nothing is asked: the entry ends, and the
// text names the port and the settings that invert the data line.  On the
// JDM its data line is looked at first.
TEST(AvrEntry, WhatAnswersDecidesTheEntry)
{
    enum class Line { Chip, Empty, Unplugged, StuckLow, StuckHigh };
    const struct {
        const char* what;
        int type;
        Line line;
        int signature;   // the selected device's
        bool invertIn, invertOut;
        bool answer;     // to the question
        AvrEntry entry;
        const char* asked;   // the question's bytes, "" for none
        const char* says;    // the start of AvrNoAnswerText after NoAnswer
    } cases[] = {
        {"the chip selected", 8, Line::Chip, 0x1E9101, false, false, false, AvrEntry::Entered, "", ""},
        {"another chip, No", 8, Line::Chip, 0x1E9301, false, false, false, AvrEntry::Refused, "1E-91-01", ""},
        {"another chip, Yes", 8, Line::Chip, 0x1E9301, false, false, true, AvrEntry::Entered, "1E-91-01", ""},
        {"empty socket", 8, Line::Empty, 0x1E9101, false, false, true, AvrEntry::NoAnswer, "",
         "The chip on the STK200 Programmer on port LPT1 (/dev/parport0) does not answer: it never echoes the "
         "Programming Enable instruction. Check that the chip sits the right way round in the socket, that the "
         "programmer is plugged in, that it is on the port chosen in Settings > Hardware and has its supply, and "
         "that \"Invert Data In\" and \"Invert Data Out\" are right for this programmer (change them in "
         "Settings > Hardware)"},
        {"data in stuck low", 8, Line::StuckLow, 0x1E9101, false, false, true, AvrEntry::NoAnswer, "",
         "The chip on the STK200 Programmer on port LPT1 (/dev/parport0) does not answer"},
        {"data in stuck high", 8, Line::StuckHigh, 0x1E9101, false, false, true, AvrEntry::NoAnswer, "",
         "The chip on the STK200 Programmer on port LPT1 (/dev/parport0) does not answer"},
        {"data in inverted", 8, Line::Chip, 0x1E9101, true, false, true, AvrEntry::NoAnswer, "",
         "The chip on the STK200 Programmer on port LPT1 (/dev/parport0) answers inverted: it echoes the "
         "Programming Enable instruction's 53h as ACh, each bit the other way round. \"Invert Data In\" is set the "
         "wrong way for this programmer: change it in Settings > Hardware"},
        {"data out inverted", 8, Line::Chip, 0x1E9101, false, true, true, AvrEntry::NoAnswer, "",
         "The chip on the STK200 Programmer on port LPT1 (/dev/parport0) does not answer"},
        {"JDM, the chip selected", 0, Line::Chip, 0x1E9101, false, false, false, AvrEntry::Entered, "", ""},
        {"JDM, another chip", 0, Line::Chip, 0x1E9301, false, false, false, AvrEntry::Refused, "1E-91-01", ""},
        {"JDM, empty socket", 0, Line::Empty, 0x1E9101, false, false, true, AvrEntry::NoAnswer, "",
         "The chip on the JDM Programmer on port Com1 (/dev/ttyS0) does not answer: it never echoes the "
         "Programming Enable instruction."},
        {"JDM unplugged", 0, Line::Unplugged, 0x1E9101, false, false, true, AvrEntry::NoAnswer, "",
         "The JDM Programmer on port Com1 (/dev/ttyS0) does not answer: its data line never follows"},
        {"JDM, data in stuck low", 0, Line::StuckLow, 0x1E9101, false, false, true, AvrEntry::NoAnswer, "",
         "The JDM Programmer on port Com1 (/dev/ttyS0) does not answer: its data line never follows"},
        {"JDM, data in stuck high", 0, Line::StuckHigh, 0x1E9101, false, false, true, AvrEntry::NoAnswer, "",
         "The JDM Programmer on port Com1 (/dev/ttyS0) does not answer: its data line never follows"},
        {"JDM, data in inverted", 0, Line::Chip, 0x1E9101, true, false, true, AvrEntry::NoAnswer, "",
         "The JDM Programmer on port Com1 (/dev/ttyS0) answers inverted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AvrStation s("90S2313", c.line == Line::Chip, c.type);
        if (c.line == Line::StuckLow || c.line == Line::StuckHigh) s.bench.board().dataStuck = c.line == Line::StuckHigh;
        if (c.line == Line::Unplugged) s.bench.jdm()->setPluggedIn(false);
        InvertDataIn = c.invertIn;
        InvertDataOut = c.invertOut;
        Operator user;
        user.answer = c.answer;
        EXPECT_EQ(s.enter(32, c.signature, user), c.entry);
        if (*c.asked) {
            ASSERT_EQ(user.asked.size(), 1u);
            EXPECT_EQ(user.asked[0], std::string("Wrong Signature found! (") + c.asked + ")\nDo you want to continue?");
        } else {
            EXPECT_TRUE(user.asked.empty());
        }
        if (*c.says) {
            const std::string text = AvrNoAnswerText(s.bench.portName());
            EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
        }
        // The quiet entry ends the same way without asking.
        AvrReset();
        Operator quiet;
        quiet.answer = true;
        const AvrEntry expected = c.entry == AvrEntry::NoAnswer ? AvrEntry::NoAnswer
                                  : *c.asked                   ? AvrEntry::Refused
                                                               : AvrEntry::Entered;
        EXPECT_EQ(AvrEnterProgrammingQuiet(32, c.signature, quiet.link()), expected);
        EXPECT_TRUE(quiet.asked.empty());
        InvertDataIn = InvertDataOut = false;
        MclrOff();
        // A wrong inversion garbles what the chip was sent.
        if (c.invertIn || c.invertOut) s.chip.clearViolations();
    }
}

// A chip that entered programming mode although nothing of its echo is
// heard (data in stuck, with the chip in the socket) is given the tries'
// extra clock pulses: shifted, the tries are the only instructions it sees,
// and none of them writes, erases or locks; no signature read follows.
// The 90S1200, given one try, is read in step and keeps its memories too.
TEST(AvrEntry, AChipWhoseEchoGoesUnheardIsNotWritten)
{
    for (const char* name : {"90S2313", "90S1200"}) {
        for (const bool level : {false, true}) {
            SCOPED_TRACE(std::string(name) + (level ? " stuck high" : " stuck low"));
            AvrStation s(name);
            s.bench.board().dataStuck = level;
            Operator user;
            const int attempts = std::string(name) == "90S1200" ? 1 : 32;
            EXPECT_EQ(s.enter(attempts, 0x1E9101, user), AvrEntry::NoAnswer);
            EXPECT_TRUE(s.chip.programmingEnabled());
            for (uint8_t first : {0x40, 0x48, 0xC0}) EXPECT_EQ(s.chip.executed(first), 0) << int(first);
            EXPECT_EQ(s.chip.executed(kAvrReadSignature), attempts > 1 ? 0 : 3);
            EXPECT_EQ(s.chip.chipErases(), 0);
            EXPECT_FALSE(s.chip.lockBit1 || s.chip.lockBit2 || s.chip.fuseProgrammed);
            EXPECT_EQ(std::count(s.chip.eeprom().begin(), s.chip.eeprom().end(), 0xFF), long(s.chip.eeprom().size()));
            EXPECT_EQ(std::count(s.chip.flash().begin(), s.chip.flash().end(), 0xFF), long(s.chip.flash().size()));
            MclrOff();
            // The shifted tries are instructions the part does not know.
            s.chip.clearViolations();
        }
    }
}

// A locked chip (lock mode 3) echoes Programming Enable but hides its
// signature behind 00-01-02: it is there, so the question is asked.  In a
// run the text names the settings with their values in the settings file;
// it follows the current language.
TEST(AvrEntry, LockedChipIsAskedAboutAndTheTextsFollowTheRun)
{
    AvrStation s("90S1200");
    s.chip.lockBit1 = s.chip.lockBit2 = true;
    Operator user;
    EXPECT_EQ(s.enter(1, 0x1E9001, user), AvrEntry::Refused);
    ASSERT_EQ(user.asked.size(), 1u);
    EXPECT_EQ(user.asked[0], "Wrong Signature found! (00-01-02)\nDo you want to continue?");

    AvrStation empty("90S2313", false);
    Operator nobody;
    ASSERT_EQ(empty.enter(32, 0x1E9101, nobody), AvrEntry::NoAnswer);
    SetAdviceForRun(true);
    EXPECT_NE(AvrNoAnswerText("LPT1").find("that it is on the port chosen with -o on the command line or Port= in "
                                           "Brennik.ini and has its supply, and that InvertDataIn=0 and "
                                           "InvertDataOut=0 are right for this programmer (change them in "
                                           "Brennik.ini)"),
              std::string::npos)
        << AvrNoAnswerText("LPT1");
    SetAdviceForRun(false);

    // The question is the current language's, and so is the text.
    SelectLanguage(LangRussian);
    EXPECT_EQ(WrongSignatureText(0x1E, 0x91, 0x01), "Обнаружена неверная сигнатура! (1E-91-01)\nПродолжить?");
    EXPECT_EQ(AvrNoAnswerText("LPT1").rfind("Микросхема в STK200 Programmer на порту LPT1", 0), 0u)
        << AvrNoAnswerText("LPT1");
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
        result = AvrEnterProgramming(32, 0x1E9101, op) == AvrEntry::Entered;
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
