#include "programmer/hardware/jdm_access.h"

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/virtual_port_bus.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace brennik {
namespace {

// A UART's registers as the JDM lines see them.
struct Uart final : platform::BusDevice {
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    uint8_t msr = 0;
    uint8_t lsr = 0x60;
    uint8_t read(uint16_t offset) override { return offset == 6 ? msr : offset == 5 ? lsr : 0; }
    void write(uint16_t offset, uint8_t value) override { writes.emplace_back(offset, value); }
};

class JdmDirect : public ::testing::Test {
protected:
    void SetUp() override
    {
        Api = false;
        SetPortBase(0x2F8);
        bus.attach(&uart, 0x2F8, 8);
        platform::setPortIo(&bus);
        platform::setClock(&clock);
    }
    void TearDown() override
    {
        platform::setPortIo(nullptr);
        platform::setClock(nullptr);
        SetPortBase(0);
    }
    Uart uart;
    platform::VirtualPortBus bus;
    platform::VirtualClock clock;
};

TEST_F(JdmDirect, LinesBreakAndDataInUseTheUartRegisters)
{
    JdmSetLines(true, false);
    JdmSetLines(false, true);
    JdmSetLines(true, true);
    JdmSetLines(false, false);
    JdmSetBreak(true);
    JdmSetBreak(false);
    using W = std::pair<uint16_t, uint8_t>;
    EXPECT_EQ(uart.writes, (std::vector<W>{{4, 1}, {4, 2}, {4, 3}, {4, 0}, {3, 0x47}, {3, 0x07}}));

    uart.msr = 0xEF;  // every bit but CTS
    EXPECT_FALSE(JdmReadCts());
    uart.msr = 0x10;
    EXPECT_TRUE(JdmReadCts());
}

TEST_F(JdmDirect, SendByteWaitsForTheTransmitterButNotForever)
{
    uart.lsr = 0x20;
    JdmSendByte(0x00);
    EXPECT_EQ(uart.writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0, 0x00}}));
    EXPECT_LT(clock.nowNs(), 1000);

    // A transmitter that never reports empty ends the wait at the limit.
    uart.lsr = 0x00;
    const int64_t t0 = clock.nowNs();
    JdmSendByte(0x55);
    EXPECT_GE(clock.nowNs() - t0, kJdmSendTimeoutUs * 1000);
    EXPECT_LT(clock.nowNs() - t0, (kJdmSendTimeoutUs + 100) * 1000);
}

TEST(JdmApi, SerialFunctionsClockFirstThenData)
{
    platform::VirtualSerialPort port;
    Api = true;
    CommHandle = &port;
    JdmSetLines(true, false);
    JdmSetBreak(true);
    JdmSendByte(0x00);
    JdmSetBreak(false);
    using E = platform::VirtualSerialPort::Event;
    EXPECT_EQ(port.records(), (std::vector<platform::VirtualSerialPort::Record>{
                                  {E::Rts, 0}, {E::Dtr, 1}, {E::Break, 1}, {E::Byte, 0}, {E::Break, 0}}));
    port.setModemInputs(platform::kCts);
    EXPECT_TRUE(JdmReadCts());
    port.setModemInputs(platform::kDsr | platform::kDcd);
    EXPECT_FALSE(JdmReadCts());

    // An operation whose port is not open: the calls have no effect.
    CommHandle = nullptr;
    JdmSetLines(true, true);
    JdmSetBreak(true);
    JdmSendByte(1);
    EXPECT_FALSE(JdmReadCts());
    EXPECT_EQ(port.records().size(), 5u);
    Api = false;
}

// The loop-back probe on the bench's JDM: the empty socket answers, also
// when the port reports its CTS late (within the refreshes), and data out is
// left as it was; nothing on the port, or a lag past the refreshes, does not
// answer; a wrong Invert Data In or Invert Data Out brings every level back
// the other way round, which is told apart from nothing on the port; other
// programmer types are not judged.
TEST(JdmProbe, DataLineLoopsBackWhenTheProgrammerIsThere)
{
    const struct {
        int type;
        bool pluggedIn;
        int lagReads;
        bool invertIn, invertOut;
        JdmEcho echo;
        bool answers;
    } cases[] = {
        {0, true, 0, false, false, JdmEcho::Follows, true},   {0, true, 4, false, false, JdmEcho::Follows, true},
        {0, false, 0, false, false, JdmEcho::None, false},    {0, true, 40, false, false, JdmEcho::None, false},
        {0, true, 0, true, false, JdmEcho::Inverted, false},  {0, true, 0, false, true, JdmEcho::Inverted, false},
        {0, true, 0, true, true, JdmEcho::Follows, true},     {0, false, 0, true, false, JdmEcho::None, false},
        {1, false, 0, false, false, JdmEcho::None, true},
    };
    for (const auto& c : cases) {
        bench::VirtualBench b(bench::BenchSetup{c.type});
        if (b.jdm()) {
            b.jdm()->setPluggedIn(c.pluggedIn);
            b.jdm()->ctsLagReads = c.lagReads;
        } else {
            b.board().dataStuck = false;
        }
        InvertDataIn = c.invertIn;
        InvertDataOut = c.invertOut;
        SetData(1);
        if (c.type == 0) {
            const JdmEcho echo = ProbeJdmEcho();
            EXPECT_EQ(echo, c.echo) << c.pluggedIn << " " << c.lagReads << " " << c.invertIn << c.invertOut;
            EXPECT_EQ(echo == JdmEcho::Follows, c.answers);
        } else {
            EXPECT_EQ(JdmAnswers(), c.answers) << c.type;
        }
        EXPECT_EQ(LineState & 1, 1);
    }
    InvertDataIn = InvertDataOut = false;
}

// What the user is told follows the probe: an inverted echo names the two
// settings that invert the data line, as the hardware dialog captions them
// or, in a run, with their values in the settings file; no echo at all
// names the port and what to check.
TEST(JdmProbe, TheNoAnswerTextSaysWhatTheEchoShowed)
{
    bench::VirtualBench b(bench::BenchSetup{0});
    InvertDataIn = true;
    ASSERT_EQ(ProbeJdmEcho(), JdmEcho::Inverted);
    EXPECT_EQ(JdmNoAnswerText("Com1"),
              "The JDM Programmer on port Com1 (/dev/ttyS0) answers inverted: each level sent on its data line comes "
              "back the other way round. \"Invert Data In\" or \"Invert Data Out\" is set the wrong way for this "
              "programmer: change it in Settings > Hardware");
    SetAdviceForRun(true);
    EXPECT_NE(JdmNoAnswerText("Com1").find("InvertDataIn=1 or InvertDataOut=0 is set the wrong way for this "
                                           "programmer: change it in Brennik.ini"),
              std::string::npos)
        << JdmNoAnswerText("Com1");
    SelectLanguage(LangRussian);
    EXPECT_NE(JdmNoAnswerText("Com1").find("отвечает инвертированно"), std::string::npos) << JdmNoAnswerText("Com1");
    SelectLanguage(LangEnglish);
    SetAdviceForRun(false);
    b.jdm()->setPluggedIn(false);
    ASSERT_EQ(ProbeJdmEcho(), JdmEcho::None);
    EXPECT_EQ(JdmNoAnswerText("Com1").rfind("The JDM Programmer on port Com1 (/dev/ttyS0) does not answer: its data "
                                            "line never follows what is sent to it.", 0),
              0u)
        << JdmNoAnswerText("Com1");
    InvertDataIn = false;
}

}  // namespace
}  // namespace brennik
