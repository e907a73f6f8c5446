#include "programmer/hardware/avr.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/micro_bench.h"
#include "programmer/hardware/virtual/s53_serial_model.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

namespace brennik::bench {
namespace {

std::string violations(const TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += v.what + "\n";
    return all;
}

void send(std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes) SpiWriteByte(b);
}

// --- 89S53 -------------------------------------------------------------------

struct S53Station {
    S53Station() : bench(BenchSetup(8)) { bench.insert(chip); }
    // Supply, RST and Programming Enable as the 89S53 commands do it.
    void enter()
    {
        VppOff();
        SleepMs(1);
        VccOn();
        SleepMs(1);
        VppOn();
        SleepMs(10);
        send({0xAC, 0x53, 0x00});
        SleepMs(10);
    }
    void leave()
    {
        VppOff();
        VccOff();
    }
    // First instruction byte: address bits 12..8 in 7..3, bit 13 in 2.
    static uint8_t op(unsigned a, uint8_t low2) { return uint8_t(((a >> 8) & 0x1F) << 3 | ((a >> 13) & 1) << 2 | low2); }
    void write(unsigned a, uint8_t v)
    {
        send({op(a, 2), uint8_t(a), v});
        SleepMs(3);
    }
    uint8_t read(unsigned a)
    {
        send({op(a, 1), uint8_t(a)});
        return SpiReadByte();
    }

    VirtualBench bench;
    S53SerialModel chip;
};

// Addresses from 0x2000 up carry bit 13 in bit 2 of the first byte.
TEST(S53Model, HighAddressBitSelectsTheUpperFlash)
{
    S53Station s;
    s.enter();
    EXPECT_EQ(S53Station::op(0x2ABC, 2), 0x56);
    EXPECT_EQ(S53Station::op(0x2ABC, 1), 0x55);
    s.write(0x2ABC, 0x3C);
    s.write(0x0ABC, 0xC3);
    s.write(0x2FFF, 0x11);
    EXPECT_EQ(s.chip.flash()[0x2ABC], 0x3C);
    EXPECT_EQ(s.chip.flash()[0x0ABC], 0xC3);
    EXPECT_EQ(s.chip.flash()[0x2FFF], 0x11);
    EXPECT_EQ(s.read(0x2ABC), 0x3C);
    EXPECT_EQ(s.read(0x0ABC), 0xC3);
    EXPECT_EQ(s.chip.addressesWritten(), (std::vector<unsigned>{0x2ABC, 0x0ABC, 0x2FFF}));
    s.leave();
    EXPECT_EQ(violations(s.chip), "");
}

// The program command's sequence (erase, every byte with 3 ms) and the
// read's, over the whole 12 KB, then the lock bits.
TEST(S53Model, RoundTripAndLockBits)
{
    S53Station s;
    std::fill(s.chip.flash().begin(), s.chip.flash().end(), 0x00);
    std::mt19937 rng(5);
    std::vector<uint8_t> image(kS53FlashBytes);
    for (auto& b : image) b = uint8_t(rng());

    s.enter();
    send({0xAC, 0x04, 0x00});
    SleepMs(20);
    for (unsigned a = 0; a < image.size(); ++a) s.write(a, image[a]);
    s.leave();
    EXPECT_EQ(s.chip.chipErases(), 1);
    EXPECT_EQ(s.chip.flash(), image);

    s.enter();
    std::vector<uint8_t> read;
    for (unsigned a = 0; a < image.size(); ++a) read.push_back(s.read(a));
    s.leave();
    EXPECT_EQ(read, image);

    // Lock byte 0x07 plus 0x80, 0x40, 0x20 for lock bits 1, 2, 3.
    s.enter();
    send({0xAC, 0x07 | 0x80 | 0x20, 0x00});
    SleepMs(10);
    s.leave();
    EXPECT_TRUE(s.chip.lockBits[0]);
    EXPECT_FALSE(s.chip.lockBits[1]);
    EXPECT_TRUE(s.chip.lockBits[2]);

    // The erase command's instruction (third byte 0xFF) clears them, within
    // its 10 ms.
    s.enter();
    send({0xAC, 0x04, 0xFF});
    SleepMs(10);
    s.leave();
    EXPECT_EQ(s.chip.chipErases(), 2);
    EXPECT_FALSE(s.chip.lockBits[0]);
    EXPECT_EQ(s.chip.flash()[0x2FFF], 0xFF);
    EXPECT_EQ(violations(s.chip), "");
}

TEST(S53Model, DataPollingAndBusyRule)
{
    S53Station s;
    s.enter();
    send({S53Station::op(0x100, 2), 0x00, 0x2A});
    EXPECT_EQ(s.read(0x100), 0x2A ^ 0x80);   // still writing
    SleepMs(3);
    EXPECT_EQ(s.read(0x100), 0x2A);
    send({S53Station::op(0x101, 2), 0x01, 0x01});
    send({S53Station::op(0x102, 2), 0x02, 0x02});   // too soon
    s.leave();   // with that write still running
    EXPECT_EQ(violations(s.chip),
              "instruction during a self-timed write\nsupply removed during a self-timed write or erase\n");
}

// --- AVR ---------------------------------------------------------------------

TEST(AvrModel, EchoOnlyInStepAndWritesNeedTheirTime)
{
    VirtualBench b(BenchSetup(8));
    AvrSerialModel chip(avrChip("90S2313"));
    b.insert(chip);
    AvrPowerUp();
    AvrReset();
    OperatorLink op;
    ASSERT_EQ(AvrEnterProgramming(32, 0x1E9101, op), AvrEntry::Entered);
    // In programming mode every byte is echoed one byte later.
    send({0xAC, 0x53});
    EXPECT_EQ(SpiReadByte(), 0x53);
    send({0x00});

    AvrWrite(0x40, 0x0010, 0x5A);
    SleepMs(5);
    AvrWrite(0x48, 0x0010, 0xA5);
    SleepMs(5);
    EXPECT_EQ(chip.flash()[0x20], 0x5A);
    EXPECT_EQ(chip.flash()[0x21], 0xA5);
    EXPECT_EQ(violations(chip), "");
    AvrWrite(0xC0, 0x0003, 0x77);
    SleepMs(1);
    AvrWrite(0xC0, 0x0004, 0x78);
    EXPECT_EQ(violations(chip), "instruction during a self-timed write\n");
    chip.clearViolations();

    // Programming Enable sooner than 20 ms after reset is a broken rule.
    MclrOff();
    SleepMs(5);
    MclrOn();
    SleepMs(5);
    send({0xAC, 0x53, 0x00, 0x00});
    EXPECT_EQ(violations(chip), "Programming Enable too soon after reset\n");
    chip.clearViolations();
    MclrOff();
    VccOff();
}

}  // namespace
}  // namespace brennik::bench
