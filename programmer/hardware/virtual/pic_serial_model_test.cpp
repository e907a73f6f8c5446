// The chip models on their own, driven pin by pin: each rule of the
// programming documents that the bench checks is shown to fire.
#include "programmer/hardware/virtual/pic_serial_model.h"

#include <gtest/gtest.h>

#include <string>

namespace brennik::bench {
namespace {

// Drives the pins directly, with explicit times.
class PinDriver {
public:
    explicit PinDriver(PicSerialModel& chip) : chip_(chip) {}

    void at(int64_t dtNs) { now_ += dtNs; }
    void set(bool vdd, bool vpp, bool clock, bool data)
    {
        pins_ = {vdd, vpp, clock, data, false};
        chip_.pinsChanged(pins_, now_);
    }
    void enter()
    {
        set(true, false, false, false);
        at(1'000'000);
        set(true, true, false, false);
        at(10'000);
    }
    // One bit: clock up with the data, 1 us, clock down, 1 us.
    void bit(bool b, int64_t halfNs = 1000)
    {
        set(true, true, true, b);
        at(halfNs);
        set(true, true, false, b);
        at(halfNs);
    }
    void command(uint8_t cmd)
    {
        for (int i = 0; i < 6; ++i) bit((cmd >> i) & 1);
        at(2000);
    }
    void frame(uint32_t value, int bits)
    {
        bit(false);
        for (int i = 0; i < bits; ++i) bit((value >> i) & 1);
        bit(false);
        at(2000);
    }
    uint32_t readFrame(int bits)
    {
        uint32_t v = 0;
        for (int k = 0; k < bits + 2; ++k) {
            set(true, true, true, true);
            at(1000);
            if (k >= 1 && k <= bits && chip_.dataOut(now_)) v |= 1u << (k - 1);
            set(true, true, false, true);
            at(1000);
        }
        at(2000);
        return v;
    }
    int64_t now() const { return now_; }

private:
    PicSerialModel& chip_;
    TargetPins pins_;
    int64_t now_ = 0;
};

bool reported(const PicSerialModel& chip, const std::string& part)
{
    for (const auto& v : chip.violations())
        if (v.what.find(part) != std::string::npos) return true;
    return false;
}

TEST(PicSerialModel, LoadProgramAndReadBackByPins)
{
    PicSerialModel chip(picChip("16F84"));
    PinDriver p(chip);
    p.enter();
    p.command(0x02);
    p.frame(0x1234, 14);
    p.command(0x08);
    p.at(10'000'000);
    p.command(0x04);
    EXPECT_EQ(p.readFrame(14), 0x1234u);
    EXPECT_EQ(chip.code()[0], 0x1234);
    EXPECT_TRUE(chip.violations().empty()) << chip.violations().front().what;
}

TEST(PicSerialModel, ReportsTheBrokenRules)
{
    struct Case {
        const char* name;
        const char* chip;
        void (*run)(PinDriver&);
        const char* expected;
    };
    const Case cases[] = {
        {"entry with clock high", "16F84",
         [](PinDriver& p) {
             p.set(true, false, true, false);
             p.at(1000);
             p.set(true, true, true, false);
         },
         "VPP raised while clock"},
        {"VPP before VDD", "16F84", [](PinDriver& p) { p.set(false, true, false, false); }, "without VDD"},
        {"clock too soon after entry", "16F84",
         [](PinDriver& p) {
             p.set(true, false, false, false);
             p.at(1000);
             p.set(true, true, false, false);
             p.at(1000);
             p.bit(false);
         },
         "entry hold"},
        {"no wait for the programming cycle", "16F84",
         [](PinDriver& p) {
             p.enter();
             p.command(0x02);
             p.frame(0x0001, 14);
             p.command(0x08);
             p.at(9'000'000);
             p.command(0x06);
         },
         "programming cycle"},
        {"data changes at the falling edge", "16F84",
         [](PinDriver& p) {
             p.enter();
             p.set(true, true, true, false);
             p.at(1000);
             p.set(true, true, true, true);
             p.at(50);
             p.set(true, true, false, true);
         },
         "setup time"},
        {"command straight after command", "16F84",
         [](PinDriver& p) {
             p.enter();
             for (int i = 0; i < 6; ++i) p.bit(i == 1 || i == 2, 300);
             p.bit(false, 300);
         },
         "no gap"},
        {"short programming pulse", "16C622",
         [](PinDriver& p) {
             p.enter();
             p.command(0x02);
             p.frame(0x0000, 14);
             p.command(0x08);
             p.at(50'000);
             p.command(0x0E);
         },
         "programming pulse of"},
        {"parity part loaded without parity bits", "16C715",
         [](PinDriver& p) {
             p.enter();
             p.command(0x02);
             p.frame(0x1234, 16);
         },
         "wrong parity"},
        {"program-only command on a part without it", "16F84",
         [](PinDriver& p) {
             p.enter();
             p.command(0x18);
         },
         "unknown"},
        {"VPP dropped during a cycle", "16F84",
         [](PinDriver& p) {
             p.enter();
             p.command(0x08);
             p.at(1000);
             p.set(true, false, false, false);
         },
         "during a programming cycle"},
    };
    for (const Case& c : cases) {
        PicSerialModel chip(picChip(c.chip));
        PinDriver p(chip);
        c.run(p);
        EXPECT_TRUE(reported(chip, c.expected)) << c.name;
    }
}

TEST(PicSerialModel, ReadDataIsValidOnlyAfterTheOutputDelay)
{
    PicSerialModel chip(picChip("16F84"));
    chip.code()[0] = 0x0000;
    PinDriver p(chip);
    p.enter();
    p.command(0x04);
    p.bit(true);                  // start bit
    p.set(true, true, true, true);   // data bit 0 rises
    EXPECT_TRUE(chip.dataOut(p.now()));
    EXPECT_FALSE(chip.dataOut(p.now() + kOutputDelayNs));
}

TEST(PicSerialModel, OtpPulsesAndInBitsOnlyOnceEnoughPulses)
{
    PicSerialModel chip(picChip("16C622"));
    chip.pulsesToProgram = 2;
    PinDriver p(chip);
    p.enter();
    for (int pulse = 0; pulse < 2; ++pulse) {
        p.command(0x02);
        p.frame(0x00F0, 14);
        p.command(0x08);
        p.at(100'000);
        p.command(0x0E);
        p.at(5'000'000);
        EXPECT_EQ(chip.code()[0], pulse == 0 ? 0x3FFF : 0x00F0);
    }
    // Bits only go from 1 to 0.
    p.command(0x02);
    p.frame(0x0F0F, 14);
    p.command(0x08);
    p.at(100'000);
    p.command(0x0E);
    EXPECT_EQ(chip.code()[0], 0x0000);
    EXPECT_EQ(chip.pulsesGiven().at(0), 3);
    EXPECT_TRUE(chip.violations().empty());
}

TEST(PicSerialModel, TwelveBitPartStartsAtTheConfigurationWord)
{
    PicSerialModel chip(picChip("12C508"));
    chip.configWord() = 0x0AB;
    chip.preloadCalibration(0x0C40);
    PinDriver p(chip);
    p.enter();
    EXPECT_EQ(chip.address(), 0xFFFu);
    p.command(0x04);
    EXPECT_EQ(p.readFrame(14), 0x0ABu);
    p.command(0x06);
    EXPECT_EQ(chip.address(), 0u);
    EXPECT_EQ(chip.code().back(), 0x0C40);
}

// --- 16F627/628 -------------------------------------------------------------

constexpr int64_t kMs = 1'000'000;
// After a command the driver has already waited 3 us: this much less wait
// puts the next command 1 us before the cycle ends.
constexpr int64_t kEarly = 4000;

// Load a word or byte and start its cycle with Begin Erase Programming.
void write(PinDriver& p, uint8_t load, uint16_t value)
{
    p.command(load);
    p.frame(value, 14);
    p.command(0x08);
}

TEST(PicSerialModel, F62xCommandDuringACycleIsIgnoredAndTheCycleLost)
{
    // Code and configuration take 6 ms, a data byte 8 ms.
    struct Case {
        const char* chip;
        uint8_t load;
        int64_t waitNs;
        bool written;
    };
    const Case cases[] = {
        {"16F628", 0x02, 6 * kMs, true},        {"16F628", 0x02, 6 * kMs - kEarly, false},
        {"16F627", 0x02, 2 * kMs, false},       {"16F628", 0x03, 8 * kMs, true},
        {"16F628", 0x03, 6 * kMs, false},       {"16F627", 0x03, 8 * kMs - kEarly, false},
    };
    for (const Case& c : cases) {
        PicSerialModel chip(picChip(c.chip));
        PinDriver p(chip);
        p.enter();
        write(p, c.load, 0x0055);
        p.at(c.waitNs);
        p.command(0x06);   // Increment Address
        const std::string at = std::string(c.chip) + (c.load == 2 ? " code " : " data ") + std::to_string(c.waitNs);
        const uint16_t stored = c.load == 2 ? chip.code()[0] : chip.data()[0];
        EXPECT_EQ(stored, c.written ? 0x0055 : (c.load == 2 ? 0x3FFF : 0xFF)) << at;
        // The early Increment was not carried out either.
        EXPECT_EQ(chip.address(), c.written ? 1u : 0u) << at;
        EXPECT_EQ(reported(chip, "cycle is lost"), !c.written) << at;
    }
}

TEST(PicSerialModel, F62xVppDroppedDuringACycleLosesIt)
{
    PicSerialModel chip(picChip("16F628"));
    PinDriver p(chip);
    p.enter();
    write(p, 0x02, 0x0123);
    p.at(3 * kMs);
    p.set(true, false, false, false);
    EXPECT_EQ(chip.code()[0], 0x3FFF);
    EXPECT_TRUE(reported(chip, "cycle is lost"));
}

TEST(PicSerialModel, F62xCodeProtectionPairsAndDataProtection)
{
    struct Case {
        const char* chip;
        uint16_t config;
        uint32_t protectedFrom;
        bool dataProtected;
    };
    const Case cases[] = {
        {"16F628", 0x3FFF, 0x800, false}, {"16F628", 0x2BFF, 0x400, false}, {"16F628", 0x17FF, 0x200, false},
        {"16F628", 0x03FF, 0x000, false}, {"16F628", 0x3EFF, 0x800, true},  {"16F627", 0x2BFF, 0x400, false},
        {"16F627", 0x17FF, 0x200, false},
        // Pairs that differ: the wider protection holds.
        {"16F628", 0x1BFF, 0x200, false},
    };
    for (const Case& c : cases) {
        PicSerialModel chip(picChip(c.chip));
        chip.code()[0x1FF] = 0x1111;
        chip.code()[0x200] = 0x2222;
        chip.data()[5] = 0x33;
        chip.configWord() = c.config;
        PinDriver p(chip);
        p.enter();
        // Read words 0x1FF and 0x200 and data byte 5 (the counter at 0x1FF: 0x7F).
        for (int i = 0; i < 0x1FF; ++i) p.command(0x06);
        p.command(0x04);
        const uint32_t below = p.readFrame(14);
        p.command(0x06);
        p.command(0x04);
        const uint32_t at200 = p.readFrame(14);
        const std::string at = std::string(c.chip) + " " + std::to_string(c.config);
        EXPECT_EQ(below, c.protectedFrom <= 0x1FF ? 0u : 0x1111u) << at;
        EXPECT_EQ(at200, c.protectedFrom <= 0x200 ? 0u : 0x2222u) << at;
        EXPECT_EQ(chip.protectedFrom(), c.protectedFrom) << at;
        EXPECT_EQ(chip.dataProtected(), c.dataProtected) << at;
        // A protected word takes no new value.
        write(p, 0x02, 0x0000);
        p.at(6 * kMs);
        EXPECT_EQ(chip.code()[0x200], c.protectedFrom <= 0x200 ? 0x2222 : 0x0000) << at;
        EXPECT_TRUE(chip.violations().empty()) << at;
    }
    // Data: unprotected it reads and writes, with CPD it reads 0 and keeps its byte.
    for (uint16_t config : {uint16_t(0x3FFF), uint16_t(0x3EFF)}) {
        PicSerialModel chip(picChip("16F628"));
        chip.data()[0] = 0x5A;
        chip.configWord() = config;
        PinDriver p(chip);
        p.enter();
        p.command(0x05);
        EXPECT_EQ(p.readFrame(14) & 0xFF, config == 0x3FFF ? 0x5Au : 0u);
        write(p, 0x03, 0x00A5);
        p.at(8 * kMs);
        EXPECT_EQ(chip.data()[0], config == 0x3FFF ? 0xA5 : 0x5A);
    }
}

TEST(PicSerialModel, F62xBulkErasesAndTheProtectionErase)
{
    // Bulk Erase Program Memory (0x09) or Data Memory (0x0B) then Begin
    // Programming; or commands 1 and 7 with Begin Programming at the
    // configuration word, which alone lifts the protection.
    // Rewriting the configuration word does not lift it either.
    enum class Step { BulkProgram, BulkData, ProtectionErase, ProtectionEraseAtZero, ConfigRewrite };
    struct Case {
        Step step;
        uint16_t config;
        bool codeErased, dataErased, configErased;
    };
    const Case cases[] = {
        {Step::BulkProgram, 0x3FFF, true, false, false},
        {Step::BulkData, 0x3FFF, false, true, false},
        {Step::BulkProgram, 0x03FF, false, false, false},   // code protected
        {Step::BulkData, 0x3EFF, false, false, false},      // data protected
        {Step::ProtectionErase, 0x02FF, true, true, true},
        {Step::ProtectionEraseAtZero, 0x02FF, false, false, false},
        {Step::ConfigRewrite, 0x02FF, false, false, false},
    };
    for (const Case& c : cases) {
        PicSerialModel chip(picChip("16F628"));
        chip.code()[3] = 0;
        chip.data()[3] = 0;
        chip.config()[1] = 0x0005;   // an ID word
        chip.configWord() = c.config;
        PinDriver p(chip);
        p.enter();
        switch (c.step) {
        case Step::BulkProgram:
        case Step::BulkData:
            p.command(c.step == Step::BulkProgram ? 0x09 : 0x0B);
            p.frame(0x3FFF, 14);
            p.command(0x08);
            break;
        case Step::ProtectionErase:
        case Step::ProtectionEraseAtZero:
            p.command(0x00);
            p.frame(0x3FFF, 14);
            // At 0x2007, or left at 0x2000.
            if (c.step == Step::ProtectionErase)
                for (int i = 0; i < 7; ++i) p.command(0x06);
            p.command(0x01);
            p.command(0x07);
            p.command(0x08);
            break;
        case Step::ConfigRewrite:
            p.command(0x00);
            p.frame(0x3FFF, 14);
            for (int i = 0; i < 7; ++i) p.command(0x06);
            p.command(0x08);
            break;
        }
        p.at(6 * kMs);
        p.command(0x01);
        p.command(0x07);
        const int at = int(&c - cases);
        EXPECT_EQ(chip.code()[3], c.codeErased ? 0x3FFF : 0) << at;
        EXPECT_EQ(chip.data()[3], c.dataErased ? 0xFF : 0) << at;
        EXPECT_EQ(chip.configWord(), c.configErased ? 0x3FFF : c.config) << at;
        EXPECT_EQ(chip.config()[1], c.configErased ? 0x3FFF : 0x0005) << at;
        EXPECT_TRUE(chip.violations().empty()) << at;
    }
}

TEST(PicSerialModel, F62xDeviceIdReadsBackAndTakesNoValue)
{
    for (auto [name, id] : {std::pair{"16F627", 0x07A0u}, std::pair{"16F628", 0x07C0u}}) {
        PicSerialModel chip(picChip(name));
        PinDriver p(chip);
        p.enter();
        p.command(0x00);
        p.frame(0x0000, 14);   // Load Configuration: the counter at 0x2000
        for (int i = 0; i < 6; ++i) p.command(0x06);
        p.command(0x02);
        p.frame(0x0000, 14);
        p.command(0x08);
        p.at(6 * kMs);
        p.command(0x04);
        EXPECT_EQ(p.readFrame(14), id) << name;
        EXPECT_EQ(chip.address(), 0x2006u) << name;
    }
}

}  // namespace
}  // namespace brennik::bench
