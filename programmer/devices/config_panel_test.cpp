#include "programmer/devices/config_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "programmer/devices/catalogue.h"
#include "programmer/devices/selection.h"
#include "programmer/lang/lang.h"

namespace brennik {
namespace {

// A device, one buffer set and the panel over them, selected the way the
// main window selects: clear the panel, fill the record, blank, shape.
struct Bench {
    TDevice device;
    std::vector<uint16_t> code = std::vector<uint16_t>(kRegionWords, 0xFFFF);
    std::vector<uint16_t> data = std::vector<uint16_t>(kRegionWords, 0xFFFF);
    std::vector<uint16_t> config = std::vector<uint16_t>(kRegionWords, 0xFFFF);
    TConfigPanel panel{device, [this] { return Regions(); }};

    explicit Bench(int number) { Select(number); }
    TBufferRegions Regions() { return {code, data, config}; }
    void Select(int number)
    {
        panel.Clear();
        ASSERT_TRUE(SelectDevice(number, device)) << number;
        FillBlank(Regions(), device.BlankValue);
        panel.Shape();
    }
    uint16_t Word() const { return config[device.ConfigIndex]; }
    // Stores a word and shows it, as every caller but the selection does.
    void Show(uint16_t word)
    {
        config[device.ConfigIndex] = word;
        panel.ShowConfig(word);
    }
    // Sets the controls without raising their events, then encodes.
    uint16_t Encode(int osc, int cp, std::array<bool, 7> boxes)
    {
        panel.Osc.Index = osc;
        panel.Cp.Index = cp;
        for (int k = 0; k < 7; ++k)
            panel.Boxes[k].Checked = boxes[k];
        panel.CreateConfig();
        return Word();
    }
};

TEST(ConfigPanel, WorkedChecksums)
{
    Bench f84(67);
    EXPECT_EQ(f84.panel.ChecksumText, "3BFF");
    Bench c508(86);
    EXPECT_EQ(c508.panel.ChecksumText, "EE20");
    // An I2C EEPROM: the plain sum of its bytes, no configuration term.
    Bench c02(41);
    c02.config[0] = 0x1234;
    c02.panel.ShowConfig(0xFFFF);
    EXPECT_EQ(c02.panel.ChecksumText, "FF00");
    // The calibration word of the 12C508 stays out of the sum, the ID words too.
    c508.code[0x1FF] = 0;
    c508.code[0x200] = 0;
    c508.panel.ShowConfig(c508.Word());
    EXPECT_EQ(c508.panel.ChecksumText, "EE20");
    c508.code[0] = 0;
    c508.panel.ShowConfig(c508.Word());
    EXPECT_EQ(c508.panel.ChecksumText, "DE21");
}

TEST(ConfigPanel, SetDeviceShowsTheBlankWord)
{
    Bench b(99);   // 16C62A, a 14-bit EPROM part
    EXPECT_EQ(b.panel.Osc.Index, 3);
    EXPECT_EQ(b.panel.Osc.Items[3], "RC");
    EXPECT_EQ(b.panel.ConfigLabel.Text, "Config word : 3FFFh");
    EXPECT_TRUE(b.panel.ConfigLabel.Visible);
    // Words above 0x3FFF do not reach the label.
    b.config[7] = 0xC123;
    b.panel.ShowConfig(b.Word());
    EXPECT_EQ(b.panel.ConfigLabel.Text, "Config word : 0123h");
}

TEST(ConfigPanel, ShapeByFamily)
{
    Bench b(86);
    EXPECT_TRUE(b.panel.IdVisible);
    EXPECT_EQ(b.panel.Boxes[1].Caption, "CP");
    EXPECT_EQ(b.panel.Boxes[1].Hint, "Code Protection Enable");
    EXPECT_FALSE(b.panel.Boxes[3].Visible);

    b.Select(41);   // 24C02 after a 12-bit PIC
    EXPECT_FALSE(b.device.IdInCode);
    EXPECT_EQ(b.device.IdOffset, 0);
    EXPECT_FALSE(b.panel.ProgramConfigEnabled);
    EXPECT_FALSE(b.panel.IdVisible);
    EXPECT_FALSE(b.panel.Osc.Visible);
    EXPECT_FALSE(b.panel.FusesCaption.Visible);
    for (const auto& box : b.panel.Boxes)
        EXPECT_FALSE(box.Visible || box.Enabled || box.ShowHint);
    // The panel wrote nothing into the EEPROM image.
    b.panel.CreateConfig();
    for (int a = 0; a < 0x204; ++a)
        ASSERT_EQ(b.code[a], 0xFF) << a;

    b.Select(125);   // 25040: block protect, no WPEN box
    EXPECT_EQ(b.panel.OscCaption.Text, "Block Write Protect:");
    EXPECT_EQ(b.panel.Osc.Count(), 4);
    EXPECT_EQ(b.panel.Osc.Index, 0);
    EXPECT_FALSE(b.panel.FusesCaption.Visible);
    EXPECT_FALSE(b.panel.ProgramConfigEnabled);
    b.Select(126);   // 25080
    EXPECT_TRUE(b.panel.FusesCaption.Visible);
    EXPECT_TRUE(b.panel.Boxes[0].Visible);
    EXPECT_FALSE(b.panel.Boxes[0].Checked);

    b.Select(92);   // 12C671: the empty fourth oscillator name is skipped
    EXPECT_EQ(b.panel.Osc.Count(), 7);
    EXPECT_EQ(b.panel.OscCaption.Text, "Oscillator:");
    b.Select(77);   // 16F870: two code-protect choices
    EXPECT_EQ(b.panel.Cp.Items, (std::vector<std::string>{"CP 0000h-07FFh", "CP OFF"}));

    for (int n : {52, 141}) {   // no oscillator and no code-protect choices
        b.Select(n);
        EXPECT_EQ(b.panel.Osc.Count(), 0);
        EXPECT_EQ(b.panel.Osc.Index, -1);
        EXPECT_FALSE(b.panel.Cp.Visible);
        EXPECT_FALSE(b.panel.IdVisible);
    }
}

TEST(ConfigPanel, DecodingCases)
{
    Bench b(52);   // 89C1051 (U), layout 0
    b.Show(0x0004);
    EXPECT_EQ(b.panel.Osc.Index, -1);
    EXPECT_TRUE(b.panel.Boxes[0].Checked);
    EXPECT_FALSE(b.panel.Boxes[1].Checked);
    b.Show(0x0008);
    EXPECT_FALSE(b.panel.Boxes[0].Checked);
    EXPECT_TRUE(b.panel.Boxes[1].Checked);

    b.Select(141);   // 89S53, layout 1: bits 3, 4 and 7
    for (int k = 0; k < 3; ++k) {
        b.Show(uint16_t(1u << std::array{3, 4, 7}[k]));
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(b.panel.Boxes[j].Checked, j == k) << k << j;
    }

    b.Select(77);   // 16F870: bits 5:4 = 10 select the second entry
    b.Show(0x3FEF);
    EXPECT_EQ(b.panel.Cp.Items[b.panel.Cp.Index], "CP OFF");
    b.Select(80);   // 16F873: the same bits select the third
    b.Show(0x3FEF);
    EXPECT_EQ(b.panel.Cp.Items[b.panel.Cp.Index], "CP 0F00h-0FFFh");

    b.Select(69);   // 16C505: 011 is HS, 100 IntRC RB4
    b.Show(0xFFB);
    EXPECT_EQ(b.panel.Osc.Items[b.panel.Osc.Index], "HS");
    b.Show(0xFFC);
    EXPECT_EQ(b.panel.Osc.Items[b.panel.Osc.Index], "IntRC RB4");

    b.Select(131);   // AVR: boxes 1..4 from bits 2..5, inverted lock bits
    b.Show(0x0000);
    EXPECT_TRUE(b.panel.Boxes[0].Checked);
    EXPECT_TRUE(b.panel.Boxes[1].Checked);
    b.Show(0x000C);
    EXPECT_FALSE(b.panel.Boxes[0].Checked);
    EXPECT_FALSE(b.panel.Boxes[1].Checked);
}

TEST(ConfigPanel, EncodingCases)
{
    Bench f84(67);
    // RC, WDT checked, PWRT and CP unchecked (both inverted).
    EXPECT_EQ(f84.Encode(3, -1, {true, false, false}), 0x3FFF);
    // CP checked: bits 4 to 13 all clear.
    EXPECT_EQ(f84.Encode(3, -1, {true, false, true}) & 0x3FF0, 0);

    Bench c508(86);
    // CP checked: only bits 0, 1, 2 and 4 may stay.
    EXPECT_EQ(c508.Encode(1, -1, {true, true, true}) & ~0x17, 0);
    EXPECT_EQ(c508.Encode(1, -1, {true, true, true}), 0x15);

    Bench f628(75);
    const uint16_t w = f628.Encode(0, 2, {});
    EXPECT_EQ((w >> 10) & 3, 2);
    EXPECT_EQ((w >> 12) & 3, 2);

    Bench f870(77);
    EXPECT_EQ(f870.Encode(0, 1, {}) & 0x3030, 0x3030);
    EXPECT_EQ(f870.Encode(0, 0, {}) & 0x3030, 0);

    Bench avr(132);   // 90S2313, both lock bits checked
    EXPECT_EQ(avr.Encode(-1, -1, {true, true}), 0);
    EXPECT_EQ(avr.Encode(-1, -1, {}), 0x0C);

    // The configuration region is blanked around the word and the ID words.
    f84.config[5] = 0x1234;
    f84.panel.IdText = "12";
    f84.panel.CreateConfig();
    EXPECT_EQ(f84.config[5], 0x3FFF);
    EXPECT_EQ((std::vector<uint16_t>(f84.config.begin(), f84.config.begin() + 4)),
              (std::vector<uint16_t>{1, 2, 0, 0}));
}

TEST(ConfigPanel, IdTextParsing)
{
    struct Case {
        const char* text;
        std::array<uint16_t, 4> id;
    };
    const Case cases[] = {
        {"", {0, 0, 0, 0}},          {"12", {1, 2, 0, 0}},       {"ABCD", {10, 11, 12, 13}},
        {"0F0F", {0, 15, 0, 15}},    {"G1Z9", {0, 1, 0, 9}},     {"abcd", {0, 0, 0, 0}},
        {"9", {9, 0, 0, 0}},         {"F-E ", {15, 0, 14, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIdText(c.text), c.id) << c.text;

    // Through the field: letters shown in upper case, at most four
    // characters, stored in the code region on a 12-bit PIC.
    Bench b(86);
    b.panel.TypeId("abcde");
    EXPECT_EQ(b.panel.IdText, "ABCD");
    EXPECT_EQ((std::vector<uint16_t>(b.code.begin() + 0x200, b.code.begin() + 0x204)),
              (std::vector<uint16_t>{10, 11, 12, 13}));
    b.panel.Paste1Click("7x");
    EXPECT_EQ(b.panel.IdText, "7X");
    EXPECT_EQ(b.code[0x200], 7);
    EXPECT_EQ(b.code[0x201], 0);
    b.panel.Paste1Click("123456", 2, 0);   // insert at the end: two fit
    EXPECT_EQ(b.panel.IdText, "7X12");
    b.panel.Paste1Click("e", 1, 1);
    EXPECT_EQ(b.panel.IdText, "7E12");
    EXPECT_EQ(b.code[0x201], 14);
    b.panel.Paste1Click("9", 4, 0);        // full: nothing fits
    EXPECT_EQ(b.panel.IdText, "7E12");
}

TEST(ConfigPanel, UseChecksumStoresItAsId)
{
    Bench b(67);
    b.code[0] = 0x0123;
    b.panel.ShowConfig(b.Word());
    const std::string sum = b.panel.ChecksumText;
    b.panel.UseChecksum1Click();
    EXPECT_EQ(b.panel.IdText, sum);
    b.panel.ShowConfig(b.Word());
    EXPECT_EQ(b.panel.IdText, sum);
    EXPECT_EQ(b.panel.ChecksumText, sum);
}

TEST(ConfigPanel, CodeProtection)
{
    Bench b(74);   // 16F627: "CP OFF" third and fourth; only the fourth is off
    b.panel.ChooseCp(2);
    EXPECT_TRUE(b.panel.IsCodeProtected());
    b.panel.ChooseCp(3);
    EXPECT_FALSE(b.panel.IsCodeProtected());

    b.Select(67);   // the "CP" box decides; no code-protect list
    EXPECT_FALSE(b.panel.IsCodeProtected());
    b.panel.ClickBox(2, true);
    EXPECT_TRUE(b.panel.IsCodeProtected());
    EXPECT_EQ(b.Word() & 0x3FF0, 0);

    b.Select(80);   // 16F873: any choice but "CP OFF" protects
    EXPECT_FALSE(b.panel.IsCodeProtected());
    b.panel.ChooseCp(2);
    EXPECT_TRUE(b.panel.IsCodeProtected());
}

TEST(ConfigPanel, ToolTips)
{
    SelectLanguage(LangSpanish);
    EXPECT_EQ(GetToolTip("WDT"), LangText(52));
    EXPECT_NE(GetToolTip("WDT"), "Watchdog Timer Enable");
    SelectLanguage(LangEnglish);
    EXPECT_EQ(GetToolTip("WDT"), "Watchdog Timer Enable");
    EXPECT_EQ(GetToolTip("DEBUGGER"), "Background Debugger Mode Enable");
    EXPECT_EQ(GetToolTip("Lock Bit 3"), "Lock Bit 3");
    EXPECT_EQ(GetToolTip("MPEEN"), "Memory Parity Error Enable");
    EXPECT_EQ(GetToolTip("WPEN"), "");
    EXPECT_EQ(GetToolTip("FSTRT"), "");
    EXPECT_EQ(GetToolTip("wdt"), "");
}

// A user's change goes through the event: encode, then show the stored word.
TEST(ConfigPanel, PanelEventsEncodeAndReshow)
{
    Bench b(80);   // 16F873
    b.panel.ChooseOsc(1);
    EXPECT_EQ(b.Word() & 3, 1);
    b.panel.ClickBox(0, true);   // WDT
    EXPECT_EQ(b.Word() & 0x3FFF, 0x3FFD);
    EXPECT_EQ(b.panel.ConfigLabel.Text, "Config word : 3FFDh");
    b.panel.ChooseCp(0);
    EXPECT_EQ(b.Word() & 0x3030, 0);
    EXPECT_EQ(b.panel.Cp.Index, 0);
    EXPECT_TRUE(b.panel.Boxes[0].Checked);
}

// What the user changes on the panel is told; what the program shows is not.
TEST(ConfigPanel, EditedTellsTheUsersChangesOnly)
{
    Bench b(80);   // 16F873
    int edits = 0;
    b.panel.Edited = [&edits] { ++edits; };
    const struct {
        const char* what;
        std::function<void()> action;
        int edits;
    } cases[] = {
        {"a word shown", [&] { b.Show(0x3F3A); }, 0},
        {"a box ticked", [&] { b.panel.ClickBox(0, !b.panel.Boxes[0].Checked); }, 1},
        {"the box as it is", [&] { b.panel.ClickBox(0, b.panel.Boxes[0].Checked); }, 0},
        {"another oscillator", [&] { b.panel.ChooseOsc((b.panel.Osc.Index + 1) % b.panel.Osc.Count()); }, 1},
        {"the oscillator chosen again", [&] { b.panel.ChooseOsc(b.panel.Osc.Index); }, 0},
        {"code protection", [&] { b.panel.ChooseCp(0); }, 1},
        {"an ID typed", [&] { b.panel.TypeId("12AB"); }, 1},
        {"an ID pasted", [&] { b.panel.Paste1Click("77"); }, 1},
        {"the checksum as ID", [&] { b.panel.UseChecksum1Click(); }, 1},
        {"the configuration rebuilt by the program", [&] { b.panel.CreateConfig(); }, 0},
    };
    for (const auto& c : cases) {
        edits = 0;
        c.action();
        EXPECT_EQ(edits, c.edits) << c.what;
    }
}

// A ShowConfig nested inside another (through a box's click event) keeps
// the outer call's guard: showing a word never encodes a half-updated panel.
TEST(ConfigPanel, NestedShowConfigKeepsTheGuard)
{
    for (int number : {67, 80, 75, 86, 131}) {
        Bench b(number);
        SCOPED_TRACE(b.device.Name);
        b.panel.TypeId("5A5A");
        const std::vector<uint16_t> code = b.code, config = b.config;
        // A word that differs from the stored one in every box: each box
        // change raises an event that re-shows the stored word inside.
        for (uint16_t word : {uint16_t(0x0000), uint16_t(0x3FFF), uint16_t(0x2AAA), uint16_t(0x1555)}) {
            b.panel.ShowConfig(word);
            EXPECT_FALSE(b.panel.ConfigShowing());
            EXPECT_EQ(b.config, config) << word;
            EXPECT_EQ(b.code, code) << word;
        }
    }
}

// Layout 7 without a code-protect choice leaves the code-protect bits as
// the boxes left them instead of ORing in all four.
TEST(ConfigPanel, Layout7WithoutCodeProtectChoice)
{
    Bench b(75);
    EXPECT_EQ(b.Encode(0, -1, {}) & 0x3C00, 0);
    EXPECT_EQ(b.Encode(0, 3, {}) & 0x3C00, 0x3C00);
}

// The folds: bit patterns that no encoding produces show the choice of a
// neighbouring pattern, and encoding then writes that neighbour's bits.
TEST(ConfigPanel, FoldedPatterns)
{
    struct Case {
        int device;
        uint16_t word;
        bool osc;          // the fold is in the oscillator list, else code protect
        int index;         // the choice shown
        uint16_t mask;     // bits the choice writes...
        uint16_t written;  // ...and their value after encoding
    };
    const Case cases[] = {
        {69, 0xFFB, true, 2, 0x7, 0x2},        // 16C505 o = 3 shows HS (o = 2)
        {92, 0x3FFB, true, 3, 0x7, 0x4},       // 12C671 o = 3 shows IntRC GP4 (o = 4)
        {71, 0x3FDF, false, 0, 0x30, 0x00},    // 16C621 c = 01 shows CP ALL (00)
        {70, 0x3FEF, false, 1, 0x30, 0x30},    // 16C620 c = 10 shows CP OFF (11)
        {77, 0x3FDF, false, 1, 0x3030, 0x3030},// 16F870 c = 01 shows CP OFF (11)
    };
    for (const Case& c : cases) {
        Bench b(c.device);
        SCOPED_TRACE(b.device.Name);
        b.Show(c.word);
        EXPECT_EQ(c.osc ? b.panel.Osc.Index : b.panel.Cp.Index, c.index);
        b.panel.CreateConfig();
        EXPECT_EQ(b.Word() & c.mask, c.written);
    }
}

// Showing a word, encoding the panel and showing the result again gives
// the same panel for every word: the values the layouts fold (two bit
// patterns for one choice) settle on one of them and stay there.
TEST(ConfigPanel, WordsSettleAfterOneEncoding)
{
    // One device of each layout and family with a panel.
    for (int number : {86, 65, 52, 92, 141, 72, 77, 80, 96, 98, 126, 74, 76, 69, 71, 70, 131}) {
        Bench b(number);
        SCOPED_TRACE(b.device.Name);
        for (unsigned w = 0; w <= 0xFFFF; w += 7) {
            b.Show(uint16_t(w));
            const int osc = b.panel.Osc.Index, cp = b.panel.Cp.Index;
            std::array<bool, 7> boxes;
            for (int k = 0; k < 7; ++k)
                boxes[k] = b.panel.Boxes[k].Checked;
            b.panel.CreateConfig();
            b.panel.ShowConfig(b.Word());
            ASSERT_EQ(b.panel.Osc.Index, osc) << std::hex << w;
            ASSERT_EQ(b.panel.Cp.Index, cp) << std::hex << w;
            for (int k = 0; k < 7; ++k)
                ASSERT_EQ(b.panel.Boxes[k].Checked, boxes[k]) << k << " " << std::hex << w;
        }
    }
}

// Every device, every panel state the user can reach (each oscillator and
// code-protect choice, or none when the list is empty, every combination of
// the visible boxes, hidden boxes unchecked): the encoded word shows the
// same panel again.
TEST(ConfigPanel, RoundTripEveryDeviceAndPanelState)
{
    int states = 0;
    for (const auto& e : Catalogue()) {
        Bench b(e.Number);
        SCOPED_TRACE(e.Device.Name);
        std::vector<int> visible;
        for (int k = 0; k < 7; ++k)
            if (b.panel.Boxes[k].Visible)
                visible.push_back(k);
        const int oscCount = std::max(b.panel.Osc.Count(), 1);
        const int cpCount = std::max(b.panel.Cp.Count(), 1);
        for (int osc = 0; osc < oscCount; ++osc) {
            for (int cp = 0; cp < cpCount; ++cp) {
                for (unsigned mask = 0; mask < (1u << visible.size()); ++mask) {
                    std::array<bool, 7> boxes{};
                    for (std::size_t j = 0; j < visible.size(); ++j)
                        boxes[visible[j]] = (mask >> j) & 1;
                    const int o = b.panel.Osc.Count() ? osc : -1;
                    const int c = b.panel.Cp.Count() ? cp : -1;
                    const uint16_t word = b.Encode(o, c, boxes);
                    // Scramble the controls, then show the stored word.
                    b.panel.Osc.Index = b.panel.Osc.Count() ? (o + 1) % b.panel.Osc.Count() : -1;
                    b.panel.Cp.Index = b.panel.Cp.Count() ? (c + 1) % b.panel.Cp.Count() : -1;
                    for (int k : visible)
                        b.panel.Boxes[k].Checked = !boxes[k];
                    b.panel.ShowConfig(word);
                    ASSERT_EQ(b.Word(), word);
                    ASSERT_EQ(b.panel.Osc.Index, o) << std::hex << word;
                    ASSERT_EQ(b.panel.Cp.Index, c) << std::hex << word;
                    for (int k = 0; k < 7; ++k)
                        ASSERT_EQ(b.panel.Boxes[k].Checked, boxes[k]) << k << " " << std::hex << word;
                    ++states;
                }
            }
        }
        // The ID digits come back too (shown where the panel has an ID field).
        if (b.panel.IdVisible) {
            b.panel.IdText = "C0DE";
            b.panel.CreateConfig();
            b.panel.IdText = "0000";
            b.panel.ShowConfig(b.Word());
            EXPECT_EQ(b.panel.IdText, "C0DE");
        }
    }
    EXPECT_GT(states, 95);
}

}  // namespace
}  // namespace brennik
