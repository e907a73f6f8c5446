#include "simulator/tools/configbits.h"

#include "simulator/engine/hexloader.h"
#include "simulator/engine/models.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/tools/assembler.h"

#include <gtest/gtest.h>

#include <string>

namespace lurvex {
namespace {

int32_t defaultword(int model) { return hexwordvalue(mcumodels[static_cast<size_t>(model)].configword); }

// Index of the option with `caption` in the group with `group`.
std::vector<int> choose(const ConfigDialogTable& t, std::vector<int> sel, std::string_view group, std::string_view option)
{
    for (size_t g = 0; g < t.groups.size(); ++g) {
        if (t.groups[g].caption != group) continue;
        for (size_t i = 0; i < t.groups[g].options.size(); ++i)
            if (t.groups[g].options[i].caption == option) sel[g] = static_cast<int>(i);
        return sel;
    }
    ADD_FAILURE() << "no group " << group;
    return sel;
}

// The 16F84's dialog with every group turned from its default.
std::vector<int> everythingchanged(const ConfigDialogTable& t)
{
    auto sel = configselection(t, 0x3FF1);
    sel = choose(t, sel, "Code Protection", "ON");
    sel = choose(t, sel, "Power-up Timer", "Disabled");
    sel = choose(t, sel, "Watchdog Timer", "Enabled");
    return choose(t, sel, "Oscillator Selection", "RC");
}

std::vector<std::string> captions(const ConfigDialogTable& t, const std::vector<int>& sel)
{
    std::vector<std::string> out;
    for (size_t g = 0; g < t.groups.size(); ++g)
        out.emplace_back(sel[g] < 0 ? "-" : std::string(t.groups[g].options[static_cast<size_t>(sel[g])].caption));
    return out;
}

TEST(ConfigBits, EachModelOpensItsDefaultAndClosesUnchanged)
{
    struct Case {
        int model;
        int form;
        std::vector<std::string> selected;
    } cases[] = {
        {0, 20, {"OFF", "Enabled", "Disabled", "XT"}},
        {1, 20, {"OFF", "Enabled", "Disabled", "XT"}},
        {2, 21, {"OFF", "Enabled", "Disabled", "OFF", "Disabled", "Enabled", "Disabled", "Disabled", "XT"}},
        {5, 21, {"OFF", "Enabled", "Disabled", "OFF", "Disabled", "Enabled", "Disabled", "Disabled", "XT"}},
        {6, 19, {"OFF", "Enabled", "Disabled", "OFF", "Digital I/O", "Enabled", "Disabled", "INTRC"}},
        {7, 19, {"OFF", "Enabled", "Disabled", "OFF", "Digital I/O", "Enabled", "Disabled", "INTRC"}},
    };
    for (const Case& c : cases) {
        const ConfigDialogTable& t = configtable(c.model);
        EXPECT_EQ(t.form, c.form) << c.model;
        const auto sel = configselection(t, defaultword(c.model));
        EXPECT_EQ(captions(t, sel), c.selected) << c.model;
        EXPECT_EQ(configclose(t, sel), defaultword(c.model)) << c.model;
    }
}

TEST(ConfigBits, EveryOptionClearsOnlyItsOwnBitsAndReopensSelected)
{
    // From the all-ones word, choosing one option in one group gives the
    // word that reopens with exactly that option selected in that group.
    for (int model : {0, 2, 6}) {
        const ConfigDialogTable& t = configtable(model);
        for (size_t g = 0; g < t.groups.size(); ++g) {
            for (size_t i = 0; i < t.groups[g].options.size(); ++i) {
                std::vector<int> sel = configselection(t, 0x3FFF);
                sel[g] = static_cast<int>(i);
                const int32_t w = configclose(t, sel);
                const ConfigOption& o = t.groups[g].options[i];
                EXPECT_EQ(w & o.bits, o.value) << model << " " << o.caption;
                EXPECT_EQ(w | o.bits, 0x3FFF) << model << " " << o.caption << ": other bits kept";
                EXPECT_EQ(configselection(t, w)[g], static_cast<int>(i)) << model << " " << o.caption;
            }
        }
    }
}

TEST(ConfigBits, ChosenWords)
{
    const ConfigDialogTable& f20 = configtable(1);
    EXPECT_EQ(configclose(f20, everythingchanged(f20)), 0x000F);

    const ConfigDialogTable& f21 = configtable(5);
    EXPECT_EQ(configclose(f21, choose(f21, configselection(f21, 0x3D71), "Flash Memory Code Protection", "ON")),
              0x3D71 & 0x0FCF);
    const ConfigDialogTable& f19 = configtable(7);
    EXPECT_EQ(configclose(f19, choose(f19, configselection(f19, 0x3F50), "Flash Memory Code Protection", "ON")),
              0x0350);
    EXPECT_EQ(f19.groups[4].caption, "RA5/\\MCLR Pin Function");
    EXPECT_EQ(f19.groups[4].options[0].caption, "\\MCLR");
}

TEST(ConfigBits, EightOscillatorsOfThe62x)
{
    const ConfigDialogTable& t = configtable(6);
    const char* names[] = {"LP", "XT", "HS", "EC", "INTRC", "INTRC +ClkOut", "ER", "ER +ClkOut"};
    for (int code = 0; code < 8; ++code) {
        const int32_t w = configclose(t, choose(t, configselection(t, 0x3F50), "Oscillator Selection", names[code]));
        const int bits = ((w >> 2) & 4) | (w & 3);  // bit 4, bit 1, bit 0
        EXPECT_EQ(bits, code) << names[code];
        EXPECT_EQ(w | 0x13, 0x3F50 | 0x13) << names[code];
    }
}

TEST(ConfigBits, PartialProtectionSelectsNeitherAndClosesOff)
{
    const ConfigDialogTable& t = configtable(0);
    const auto sel = configselection(t, 0x3F81);
    EXPECT_EQ(sel[0], -1);
    EXPECT_EQ(configclose(t, sel), 0x3FF1);
    const ConfigDialogTable& t21 = configtable(2);
    EXPECT_EQ(configselection(t21, 0x3D71 & ~0x1000)[0], -1);
    EXPECT_EQ(configselection(configtable(6), 0x3F50 & ~0x0800)[0], -1);
    // Bits no group covers come out as 1.
    EXPECT_EQ(configclose(t21, configselection(t21, 0)) & 0x0400, 0x0400);
    EXPECT_EQ(configclose(configtable(6), configselection(configtable(6), 0)) & 0x0200, 0x0200);
}

TEST(ConfigBits, TheHexCarriesTheNewWordAndLoadsBack)
{
    const ConfigDialogTable& t = configtable(1);
    const AsmResult r = assemble("\tmovlw 5\r\n\tgoto 0\r\n\tend\r\n", {}, configclose(t, everythingchanged(t)));
    ASSERT_EQ(r.errors, 0);
    EXPECT_NE(r.hex.find(":02400E000F00A1\r\n"), std::string::npos) << r.hex;
    std::vector<uint16_t> progmem(1024, 0);
    const HexLoadResult loaded = readhexrecords(r.hex, progmem, 1024);
    EXPECT_TRUE(loaded.ok()) << loaded.message;
    EXPECT_EQ(loaded.proglength, 2);
    EXPECT_EQ(progmem[0], 0x3005);
}

}  // namespace
}  // namespace lurvex
