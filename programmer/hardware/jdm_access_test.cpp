#include "programmer/hardware/jdm_access.h"

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/virtual_port_bus.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/bench.h"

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
// answer; other programmer types are not judged.
TEST(JdmProbe, DataLineLoopsBackWhenTheProgrammerIsThere)
{
    const struct {
        int type;
        bool pluggedIn;
        int lagReads;
        bool answers;
    } cases[] = {
        {0, true, 0, true},  {0, true, 4, true},   {0, false, 0, false},
        {0, true, 40, false}, {1, false, 0, true},
    };
    for (const auto& c : cases) {
        bench::VirtualBench b(bench::BenchSetup{c.type});
        if (b.jdm()) {
            b.jdm()->setPluggedIn(c.pluggedIn);
            b.jdm()->ctsLagReads = c.lagReads;
        } else {
            b.board().dataStuck = false;
        }
        SetData(1);
        EXPECT_EQ(JdmAnswers(), c.answers) << c.type << " " << c.pluggedIn << " " << c.lagReads;
        EXPECT_EQ(LineState & 1, 1);
    }
}

}  // namespace
}  // namespace brennik
