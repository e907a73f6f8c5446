#include "programmer/hardware/pic_protocol.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::PicSerialModel;
using bench::VirtualBench;

// The data levels at the falling clock edges of a trace (where the chip
// latches them).
std::vector<int> latchedBits(const std::vector<bench::PinEvent>& trace)
{
    std::vector<int> bits;
    bool clock = false;
    for (const auto& e : trace) {
        if (clock && !e.pins.clock) bits.push_back(e.pins.data ? 1 : 0);
        clock = e.pins.clock;
    }
    return bits;
}

std::string violations(const bench::TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += std::to_string(v.timeNs) + " ns: " + v.what + "\n";
    return all;
}

class PicProtocol : public ::testing::Test {
protected:
    PicProtocol() : bench_(BenchSetup{1}), chip_(bench::picChip("16F84")) { bench_.insert(chip_); }
    ~PicProtocol() override { EXPECT_EQ(violations(chip_), ""); }

    void enterProgramming()
    {
        VccOff();
        VccOn();
        VppOn();
        SleepMs(1);
    }

    VirtualBench bench_;
    PicSerialModel chip_;
};

TEST_F(PicProtocol, IncrementClocksSixBitsLeastSignificantFirst)
{
    enterProgramming();
    bench_.board().clearTrace();
    SendPicCommand(pic::Increment, 0);
    EXPECT_EQ(latchedBits(bench_.board().trace()), (std::vector<int>{0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(chip_.address(), 1u);
}

TEST_F(PicProtocol, LoadFrameHasStartDataAndStopBits)
{
    enterProgramming();
    bench_.board().clearTrace();
    SendPicCommand(pic::LoadProgram, 0x3FFF);
    std::vector<int> expected{0, 1, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), 14, 1);
    expected.push_back(0);
    EXPECT_EQ(latchedBits(bench_.board().trace()), expected);
}

TEST_F(PicProtocol, GoldenTraceOfAnIncrement)
{
    IODelay = 0;
    enterProgramming();
    bench_.board().clearTrace();
    const int64_t t0 = bench_.clock.nowNs();
    SendPicCommand(pic::Increment, 0);
    // Each line change is a read-modify-write and one sample: 3 us apart.
    std::string got;
    for (const auto& e : bench_.board().trace())
        got += std::to_string((e.timeNs - t0) / 1000) + ":" + (e.pins.clock ? "C" : "c") + (e.pins.data ? "D" : "d") + " ";
    EXPECT_EQ(got, "1:Cd 4:cd 7:CD 10:cD 13:CD 16:cD 19:Cd 22:cd 25:Cd 28:cd 31:Cd 34:cd ");
}

TEST_F(PicProtocol, ReadReturnsTheStoredWord)
{
    chip_.code()[0] = 0x2A5C;
    chip_.code()[1] = 0x0001;
    enterProgramming();
    SendPicCommand(pic::ReadProgram, pic::Read);
    EXPECT_EQ(ReceivedData, 0x2A5C);
    SendPicCommand(pic::Increment, 0);
    SendPicCommand(pic::ReadProgram, pic::Read);
    EXPECT_EQ(ReceivedData, 0x0001);
}

TEST_F(PicProtocol, ReadWaitsBeforeClocking)
{
    enterProgramming();
    const int64_t t0 = bench_.clock.nowNs();
    SendPicCommand(pic::ReadProgram, pic::Read);
    EXPECT_GE(bench_.clock.nowNs() - t0, ReadDelay * 1'000'000LL);
}

TEST_F(PicProtocol, EmptyCommandClocksNothingButBrackets)
{
    enterProgramming();
    bench_.board().clearTrace();
    SendPicCommand(0, 0);
    EXPECT_TRUE(bench_.board().trace().empty());
    EXPECT_EQ(CriticalDepth, 0);
}

TEST_F(PicProtocol, EraseBlanksACodeProtectedChip)
{
    for (size_t i = 0; i < chip_.code().size(); ++i) chip_.code()[i] = uint16_t(i);
    chip_.data()[3] = 0x12;
    chip_.configWord() = 0x3FE1;   // code protected
    ASSERT_TRUE(chip_.isProtected());
    enterProgramming();
    SendPicCommand(pic::ReadProgram, pic::Read);
    EXPECT_EQ(ReceivedData, 0);   // protected code reads as zeros
    VccOff();
    VccOn();
    ErasePicDevice();
    EXPECT_FALSE(chip_.isProtected());
    for (uint16_t w : chip_.code()) ASSERT_EQ(w, 0x3FFF);
    for (uint8_t b : chip_.data()) ASSERT_EQ(b, 0xFF);
    EXPECT_EQ(chip_.configWord(), 0x3FFF);
}

TEST(PicProtocolParity, ParityWords)
{
    struct Case { uint16_t word, frame; };
    for (Case c : {Case{0, 0x0002}, Case{0x3FFF, 0xFFFD}, Case{1, 0x0007}, Case{2, 0x0008}}) {
        uint16_t w = c.word;
        AddParityBits(w);
        EXPECT_EQ(w, c.frame) << c.word;
        EXPECT_EQ(bench::parityFrameOf(c.word), c.frame);
        const PicWordRead back = PicWordFrom(pic::ReadProgramParity, c.frame);
        EXPECT_EQ(back.word, c.word);
        EXPECT_TRUE(back.parityOk);
        for (uint16_t flip : {1, 2, 4, 0x8000}) {
            const uint16_t bad = uint16_t(c.frame ^ flip);
            if (bad != 0xFFFF) {
                EXPECT_FALSE(PicWordFrom(pic::ReadProgramParity, bad).parityOk) << bad;
            }
        }
    }
    // An erased cell, parity bits included, is the blank word.
    EXPECT_EQ(PicWordFrom(pic::ReadProgramParity, 0xFFFF).word, 0x3FFF);
    EXPECT_TRUE(PicWordFrom(pic::ReadProgramParity, 0xFFFF).parityOk);
    // Other commands pass words through untouched.
    EXPECT_EQ(PicFrameFor(pic::LoadProgram, 0x1234), 0x1234);
    EXPECT_EQ(PicWordFrom(pic::ReadProgram, 0x1234).word, 0x1234);
}

TEST(PicProtocolParity, ParityReadTakesSixteenBitsAndChecksThem)
{
    VirtualBench b(BenchSetup{3});
    PicSerialModel chip(bench::picChip("16C715"));
    b.insert(chip);
    chip.setWord(0, 0x1ABC);
    VccOn();
    VppOn();
    SleepMs(1);
    SendPicCommand(pic::ReadProgramParity, pic::Read);
    EXPECT_EQ(ReceivedData, bench::parityFrameOf(0x1ABC));
    VccOff();
    VccOn();
    VppOn();
    SleepMs(1);
    const PicWordRead r = ReadPicWord(pic::ReadProgramParity);
    EXPECT_EQ(r.word, 0x1ABC);
    EXPECT_TRUE(r.parityOk);
    chip.stuckHigh = 0x0001;   // a bit stuck in the chip breaks the parity
    const PicWordRead bad = ReadPicWord(pic::ReadProgramParity);
    EXPECT_FALSE(bad.parityOk);
    EXPECT_EQ(violations(chip), "");
}

TEST(PicProtocolJdm, EchoThatDiffersGetsFiveRefreshes)
{
    for (bool echoFollows : {true, false}) {
        VirtualBench b(BenchSetup{0});
        IODelay = 2;
        b.board().dataStuck = echoFollows;   // stuck high echoes a 1; stuck low never does
        const int64_t before = b.board().accesses();
        ClockOutBit(1);
        // SetLines is one write and 3 samples; the direct drive to 0 one write.
        const int64_t expected = 4 + 4 + 1 + (echoFollows ? 0 : 5 * 4);
        EXPECT_EQ(b.board().accesses() - before, expected) << echoFollows;
    }
}

TEST(PicProtocolJdm, SerialFunctionCallsOfOneBit)
{
    VirtualBench b(BenchSetup{0, {}, true});
    ASSERT_FALSE(OpenPort("Com1").failed());
    b.serial().clearRecords();
    ClockOutBit(1);
    using E = platform::VirtualSerialPort::Event;
    using R = platform::VirtualSerialPort::Record;
    // Clock up with the data (RTS first), clock down keeping the echoed 1,
    // then both lines to 0, data first.
    EXPECT_EQ(b.serial().records(), (std::vector<R>{{E::Rts, 1}, {E::Dtr, 1}, {E::Rts, 0}, {E::Dtr, 1},
                                                    {E::Dtr, 0}, {E::Rts, 0}}));
    ClosePort();
}

TEST(PicProtocolJdm, LinesEndAtZeroAfterEachBit)
{
    VirtualBench b(BenchSetup{0});
    InvertDataOut = true;
    ClockOutBit(1);
    EXPECT_EQ(b.uart()->mcr(), 0x01);   // data at its inverted 0 level, clock 0
}

// The JDM's data line loops back to CTS: an empty socket echoes every bit the
// host drives, a chip leaves the command bits alone (and drives only the data
// part of a read, here all zeros), and with nothing on the port data in never
// follows, whatever its inversion says.  Only the JDM is judged.  A JDM whose
// data in (or out) is inverted by a wrong setting echoes every level the
// other way round: it is there but does not answer as it should, and the
// look at its echo that follows the verdict says so (with a chip present,
// too); with nothing on the port the echo is no inverted one.
TEST(PicProtocolJdm, AnswerWatchTellsAProgrammerThatDoesNotAnswer)
{
    enum class Socket { Empty, Chip, Unplugged };
    const struct {
        const char* what;
        int type;
        bool api;
        Socket socket;
        bool invertDataIn, invertDataOut;
        ProgrammerAnswer verdict;
        const char* says;   // the start of the no-answer text after a silent verdict
    } cases[] = {
        {"empty socket", 0, false, Socket::Empty, false, false, ProgrammerAnswer::Answers, ""},
        {"chip reading zeros", 0, false, Socket::Chip, false, false, ProgrammerAnswer::Answers, ""},
        {"unplugged", 0, false, Socket::Unplugged, false, false, ProgrammerAnswer::Silent, "does not answer"},
        {"unplugged, data in inverted", 0, false, Socket::Unplugged, true, false, ProgrammerAnswer::Silent,
         "does not answer"},
        {"unplugged, serial functions", 0, true, Socket::Unplugged, false, false, ProgrammerAnswer::Silent,
         "does not answer"},
        {"empty socket, serial functions", 0, true, Socket::Empty, false, false, ProgrammerAnswer::Answers, ""},
        {"chip, data in inverted", 0, false, Socket::Chip, true, false, ProgrammerAnswer::Silent, "answers inverted"},
        {"chip, data in inverted, serial functions", 0, true, Socket::Chip, true, false, ProgrammerAnswer::Silent,
         "answers inverted"},
        {"empty socket, data in inverted", 0, false, Socket::Empty, true, false, ProgrammerAnswer::Silent,
         "answers inverted"},
        {"chip, data out inverted", 0, false, Socket::Chip, false, true, ProgrammerAnswer::Silent, "answers inverted"},
        {"Conquest with a dead data line", 1, false, Socket::Unplugged, false, false, ProgrammerAnswer::Unknown, ""},
    };
    for (const auto& c : cases) {
        VirtualBench b(BenchSetup{c.type, {}, c.api});
        PicSerialModel chip(bench::picChip("16F84"));
        chip.setWord(0, 0x0000);
        if (c.socket == Socket::Chip) b.insert(chip);
        if (c.socket == Socket::Unplugged) {
            if (b.jdm()) b.jdm()->setPluggedIn(false);
            else b.board().dataStuck = false;
        }
        InvertDataIn = c.invertDataIn;
        InvertDataOut = c.invertDataOut;
        ASSERT_FALSE(OpenPort(b.portName()).failed()) << c.what;
        VccOff();
        VccOn();
        VppOn();
        SleepMs(1);
        StartAnswerWatch();
        EXPECT_EQ(AnswerVerdict(), ProgrammerAnswer::Unknown) << c.what;
        SendPicCommand(pic::ReadProgram, pic::Read);
        SendPicCommand(pic::Increment, 0);
        EXPECT_EQ(AnswerVerdict(), c.verdict) << c.what;
        if (*c.says) {
            const std::string text = JdmNoAnswerText(b.portName());
            EXPECT_EQ(text.rfind(std::string("The JDM Programmer on port Com1 (/dev/ttyS0) ") + c.says, 0), 0u)
                << c.what << ": " << text;
        }
        if (c.socket == Socket::Chip && c.verdict == ProgrammerAnswer::Answers) {
            EXPECT_EQ(ReceivedData & 0x3FFF, 0) << c.what;
        }
        // A new watch forgets the last verdict.
        StartAnswerWatch();
        EXPECT_EQ(AnswerVerdict(), ProgrammerAnswer::Unknown) << c.what;
        VccOff();
        ClosePort();
        // The right settings clock every bit within the chip's timing (a
        // wrong one garbles the bits it was sent).
        if (!c.invertDataIn && !c.invertDataOut) {
            EXPECT_EQ(violations(chip), "") << c.what;
        }
    }
    InvertDataIn = InvertDataOut = false;
}

// The erase stops after its first command when nothing answers.
TEST(PicProtocolJdm, EraseStopsWhenTheProgrammerDoesNotAnswer)
{
    for (bool pluggedIn : {true, false}) {
        VirtualBench b(BenchSetup{0});
        b.jdm()->setPluggedIn(pluggedIn);
        VccOn();
        VppOn();
        const int64_t before = b.clock.nowNs();
        EXPECT_EQ(ErasePicDevice(), pluggedIn);
        // The whole sequence waits 70 ms for its erase cycles; one command
        // and the charge of VPP take a few.
        const int64_t ms = (b.clock.nowNs() - before) / 1'000'000;
        if (pluggedIn) {
            EXPECT_GE(ms, 70);
        } else {
            EXPECT_LT(ms, 20);
        }
        EXPECT_EQ(AnswerVerdict(), pluggedIn ? ProgrammerAnswer::Answers : ProgrammerAnswer::Silent);
    }
}

TEST(PicProtocolAn589, DataFollowsTheBitNotTheEcho)
{
    VirtualBench b(BenchSetup{9});
    b.board().dataStuck = false;
    ClockOutBit(1);
    EXPECT_EQ(b.parallel()->dataRegister() & 0x03, 0x01);
    VirtualBench c(BenchSetup{1});
    c.board().dataStuck = false;
    ClockOutBit(1);
    EXPECT_EQ(c.parallel()->dataRegister() & 0x03, 0x00);
}

}  // namespace
}  // namespace brennik
