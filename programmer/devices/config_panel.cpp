#include "programmer/devices/config_panel.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "programmer/lang/lang.h"

namespace brennik {
namespace {

// How the oscillator list index is read from the word.
enum class OscRead {
    Bits1_0,        // bits 1:0
    Bits2_0Skip3,   // o = bits 2:0; o when o < 4, else o - 1
    Bits2_0Skip2,   // o = bits 2:0; o when o < 3, else o - 1
    Bits3_2,        // bits 3:2
    Bits1_0And4,    // bits 1:0, and bit 4 as index bit 2
};

// How the code-protect list index is read from the word.
enum class CpRead {
    None,
    Bits9_8,
    Bits5_4,
    Bits5_4BySize,  // bits 5:4 on parts above 0x800 words, else 0 or 1
    Bits5_4Less1,   // 0 when bits 5:4 are 0, else bits 5:4 - 1
    Bits5_4Any,     // 0 when bits 5:4 are 0, else 1
    Bits11_10,
};

// How the word starts from the oscillator index i.
enum class OscWrite {
    Or3FE0,         // 0x3FE0 OR i
    Or3FF8Skip3,    // 0x3FF8 OR i, plus 1 from i = 3 on
    Or3FFC,         // 0x3FFC OR i
    Times4,         // i * 4
    Low2Bit4,       // (i AND 3) OR 0x3FFC, bit 4 := bit 2 of i
    Low2,           // (i AND 3) OR 0x3FFC
    Or3FF8Low3Skip3,// 0x3FF8 OR (i AND 7), plus 1 from i = 3 on
};

// A box sets `set` (OR) when checked XOR inverted, else keeps `keep` (AND).
struct BoxWrite {
    int box;
    uint16_t set;
    uint16_t keep;
};

constexpr BoxWrite Bit(int box, int bit)
{
    return {box, uint16_t(1u << bit), uint16_t(~(1u << bit) & 0x3FFF)};
}
constexpr BoxWrite Bit16(int box, int bit) { return {box, uint16_t(1u << bit), uint16_t(~(1u << bit))}; }

// Code-protect choice c: AND `keep`, then OR `set`; absent choices leave the
// word as it is.
struct CpWrite {
    uint16_t keep;
    uint16_t set;
};
using CpWrites = std::vector<CpWrite>;

struct Layout {
    OscRead oscRead = OscRead::Bits1_0;
    CpRead cpRead = CpRead::None;
    std::vector<int> boxBits{};           // box k+1 shows bit boxBits[k]
    OscWrite oscWrite = OscWrite::Or3FFC;
    std::vector<BoxWrite> boxes{};
    std::vector<BoxWrite> boxesOscCal{};  // replaces `boxes` when OscCalLast
    bool boxesOnlyVisible = false;        // hidden boxes write nothing
    uint16_t keepAfterBoxes = 0xFFFF;
    CpWrites cp{};                        // by code-protect index
    CpWrites cpSmall{};                   // replaces `cp` up to 0x800 words
};

const CpWrites kCpQuarters = {{0xCF, 0}, {0xCF, 0x1510}, {0xCF, 0x2A20}, {0xFFFF, 0x3F30}};

const Layout& LayoutOf(int variant)
{
    static const std::map<int, Layout> layouts = {
        {0, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::None, .boxBits = {2, 3, 4},
             .oscWrite = OscWrite::Or3FE0,
             .boxes = {Bit(1, 2), {3, 0x3FF0, 0xF}, Bit(2, 3)},
             .boxesOscCal = {Bit(1, 2), Bit(3, 4), {2, 0xFE8, 0x17}}}},
        {1, {.oscRead = OscRead::Bits2_0Skip3, .cpRead = CpRead::Bits9_8, .boxBits = {3, 4, 7},
             .oscWrite = OscWrite::Or3FF8Skip3,
             .boxes = {Bit(1, 3), Bit(2, 4), Bit(3, 7)},
             .cp = {{0x9F, 0}, {0x9F, 0x1520}, {0x9F, 0x2A40}, {0xFFFF, 0x3F60}}}},
        {2, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::Bits5_4, .boxBits = {2, 3, 6},
             .oscWrite = OscWrite::Or3FFC,
             .boxes = {Bit(1, 2), Bit(2, 3), Bit(3, 6)},
             .cp = kCpQuarters}},
        {3, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::Bits5_4BySize, .boxBits = {2, 3, 6, 7, 8, 9, 11},
             .oscWrite = OscWrite::Or3FFC,
             .boxes = {Bit(1, 2), Bit(2, 3), Bit(3, 6), Bit(4, 7), Bit(5, 8), Bit(6, 9), Bit(7, 11)},
             .cp = {{0xFCF, 0}, {0xFCF, 0x1010}, {0xFCF, 0x2020}, {0xFFFF, 0x3030}},
             .cpSmall = {{0xFCF, 0}, {0xFFFF, 0x3030}}}},
        {4, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::None, .boxBits = {2, 3},
             .oscWrite = OscWrite::Or3FFC,
             .boxes = {Bit(1, 2), {2, 0xFF8, 0x7}}}},
        {5, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::None, .boxBits = {2, 3, 4},
             .oscWrite = OscWrite::Or3FFC,
             .boxes = {Bit(1, 2), Bit(2, 3), Bit(3, 4)}}},
        {6, {.oscRead = OscRead::Bits3_2, .cpRead = CpRead::None, .boxBits = {7},
             .oscWrite = OscWrite::Times4,
             .boxes = {Bit16(1, 7)},
             .boxesOnlyVisible = true}},
        {7, {.oscRead = OscRead::Bits1_0And4, .cpRead = CpRead::Bits11_10, .boxBits = {2, 3, 5, 6, 7, 8},
             .oscWrite = OscWrite::Low2Bit4,
             .boxes = {Bit16(1, 2), Bit16(2, 3), Bit16(3, 5), Bit16(4, 6), Bit16(5, 7), Bit16(6, 8)},
             .keepAfterBoxes = 0x3FF,
             .cp = {{0xFFFF, 0}, {0xFFFF, 0x1400}, {0xFFFF, 0x2800}, {0xFFFF, 0x3C00}}}},
        {8, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::Bits5_4, .boxBits = {2, 3, 6, 7},
             .oscWrite = OscWrite::Low2,
             .boxes = {Bit16(1, 2), Bit16(2, 3), Bit16(3, 6), Bit16(4, 7)},
             .cp = kCpQuarters}},
        {9, {.oscRead = OscRead::Bits2_0Skip2, .cpRead = CpRead::None, .boxBits = {3, 4, 5},
             .oscWrite = OscWrite::Or3FF8Low3Skip3,
             .boxes = {Bit16(1, 3), {2, 0xFD0, 0x2F}, Bit16(3, 5)}}},
        {10, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::Bits5_4Less1, .boxBits = {2, 3, 6},
              .oscWrite = OscWrite::Or3FFC,
              .boxes = {Bit(1, 2), Bit(2, 3), Bit(3, 6)},
              .cp = {{0xCF, 0}, {0xCF, 0x2A20}, {0xFFFF, 0x3F30}}}},
        {11, {.oscRead = OscRead::Bits1_0, .cpRead = CpRead::Bits5_4Any, .boxBits = {2, 3, 6},
              .oscWrite = OscWrite::Or3FFC,
              .boxes = {Bit(1, 2), Bit(2, 3), Bit(3, 6)},
              .cp = {{0xCF, 0}, {0xFFFF, 0x3F30}}}},
    };
    return layouts.at(variant);
}

bool HasLayout(int variant) { return variant >= 0 && variant <= 11; }

int Bits(uint16_t word, int high, int low) { return (word >> low) & ((1 << (high - low + 1)) - 1); }

int ReadOsc(OscRead how, uint16_t word)
{
    switch (how) {
    case OscRead::Bits1_0: return Bits(word, 1, 0);
    case OscRead::Bits2_0Skip3: { const int o = Bits(word, 2, 0); return o < 4 ? o : o - 1; }
    case OscRead::Bits2_0Skip2: { const int o = Bits(word, 2, 0); return o < 3 ? o : o - 1; }
    case OscRead::Bits3_2: return Bits(word, 3, 2);
    case OscRead::Bits1_0And4: return Bits(word, 1, 0) | (Bits(word, 4, 4) << 2);
    }
    return -1;
}

std::optional<int> ReadCp(CpRead how, uint16_t word, int codeSize)
{
    const int c = Bits(word, 5, 4);
    switch (how) {
    case CpRead::None: return std::nullopt;
    case CpRead::Bits9_8: return Bits(word, 9, 8);
    case CpRead::Bits5_4: return c;
    case CpRead::Bits5_4BySize: return codeSize > 0x800 ? c : (c == 0 ? 0 : 1);
    case CpRead::Bits5_4Less1: return c == 0 ? 0 : c - 1;
    case CpRead::Bits5_4Any: return c == 0 ? 0 : 1;
    case CpRead::Bits11_10: return Bits(word, 11, 10);
    }
    return std::nullopt;
}

// The start word; i = -1 (empty list) ORs in all sixteen bits.
uint16_t StartWord(OscWrite how, int i)
{
    switch (how) {
    case OscWrite::Or3FE0: return uint16_t(0x3FE0 | i);
    case OscWrite::Or3FF8Skip3: return uint16_t(i < 3 ? (0x3FF8 | i) : (0x3FF8 | i) + 1);
    case OscWrite::Or3FFC: return uint16_t(0x3FFC | i);
    case OscWrite::Times4: return uint16_t(i * 4);
    case OscWrite::Low2Bit4: {
        const uint16_t w = uint16_t((i & 3) | 0x3FFC);
        return (i & 4) ? uint16_t(w | 0x10) : uint16_t(w & 0xFFEF);
    }
    case OscWrite::Low2: return uint16_t((i & 3) | 0x3FFC);
    case OscWrite::Or3FF8Low3Skip3: return uint16_t(i < 3 ? 0x3FF8 | (i & 7) : 0x3FF8 | ((i & 7) + 1));
    }
    return 0x3FFF;
}

std::string Hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

int HexDigitValue(char ch)
{
    if (ch >= '1' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 0;
}

std::string UpperId(std::string_view text)
{
    std::string id(text.substr(0, 4));
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return id;
}

// Keeps ConfigShowing raised for the life of one ShowConfig call, however
// deeply the panel events nest further calls inside it.
class ShowingGuard {
public:
    explicit ShowingGuard(int& depth) : depth_(depth) { ++depth_; }
    ~ShowingGuard() { --depth_; }
    ShowingGuard(const ShowingGuard&) = delete;
    ShowingGuard& operator=(const ShowingGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

std::array<uint16_t, 4> ParseIdText(std::string_view text)
{
    if (text.empty())
        text = "0000";
    std::array<uint16_t, 4> id{};
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = uint16_t(i < text.size() ? HexDigitValue(text[i]) : 0);
    return id;
}

std::string GetToolTip(std::string_view fuseName)
{
    static const std::map<std::string_view, int> hints = {
        {"WDT", 52},   {"CP", 53},         {"MCLR", 54},       {"PWRT", 55},       {"BODEN", 56},
        {"LVP", 57},   {"CPD", 58},        {"DEBUGGER", 59},   {"WRT", 60},        {"Lock Bit 1", 61},
        {"Lock Bit 2", 62}, {"Lock Bit 3", 63}, {"MPEEN", 65},
    };
    auto it = hints.find(fuseName);
    return it != hints.end() ? LangText(it->second) : std::string();
}

TConfigPanel::TConfigPanel(const TDevice& device, ActiveRegions active)
    : device_(device), active_(std::move(active))
{
}

uint16_t TConfigPanel::BufferWord() const { return active_().Config[device_.ConfigIndex]; }

std::span<uint16_t> TConfigPanel::IdRegion() const
{
    const TBufferRegions regions = active_();
    return (device_.IdInCode ? regions.Code : regions.Config).subspan(device_.IdOffset, 4);
}

std::string TConfigPanel::ConfigLabelText() const
{
    return LangText(46) + Hex4(BufferWord() & device_.BlankValue) + "h";
}

uint16_t TConfigPanel::Checksum() const
{
    const TBufferRegions regions = active_();
    const int n = device_.CodeSize - (device_.IdInCode ? 4 : 0) - (device_.OscCalLast ? 1 : 0);
    unsigned sum = 0;
    for (int a = 0; a < n; ++a)
        sum += regions.Code[a];
    if (device_.ConfigWords > 0)
        sum += (regions.Config[device_.ConfigIndex] & unsigned(device_.ChecksumMask)) + unsigned(device_.ChecksumAdd);
    return uint16_t(sum);
}

void TConfigPanel::SetBoxChecked(int box, bool checked)
{
    if (Boxes[box].Checked == checked)
        return;
    Boxes[box].Checked = checked;
    ComboBox1Change();
}

void TConfigPanel::SetIdText(std::string_view text)
{
    const std::string id = UpperId(text);
    if (IdText == id)
        return;
    IdText = id;
    Edit3Change();
}

void TConfigPanel::DecodeLayout(uint16_t word)
{
    if (device_.Family == dfAvr) {
        for (int k = 0; k < 4; ++k)
            SetBoxChecked(k, (((word >> (k + 2)) & 1) != 0) != device_.FuseInverted[k]);
        return;
    }
    if (!HasLayout(device_.Variant))
        return;
    const Layout& layout = LayoutOf(device_.Variant);
    Osc.SetIndex(ReadOsc(layout.oscRead, word));
    if (auto c = ReadCp(layout.cpRead, word, device_.CodeSize))
        Cp.SetIndex(*c);
    for (std::size_t k = 0; k < layout.boxBits.size(); ++k)
        SetBoxChecked(int(k), (((word >> layout.boxBits[k]) & 1) != 0) != device_.FuseInverted[k]);
}

void TConfigPanel::ShowConfig(uint16_t word)
{
    ShowingGuard guard(showDepth_);
    DecodeLayout(word);
    const auto id = IdRegion();
    std::string digits;
    for (uint16_t w : id)
        digits += "0123456789ABCDEF"[w & 0xF];
    SetIdText(digits);
    ChecksumText = Hex4(Checksum());
    ConfigLabel.Text = ConfigLabelText();
}

uint16_t TConfigPanel::EncodeLayout() const
{
    if (!HasLayout(device_.Variant))
        return 0x3FFF;
    const Layout& layout = LayoutOf(device_.Variant);
    uint16_t word = StartWord(layout.oscWrite, Osc.Index);
    const auto& boxes = device_.OscCalLast && !layout.boxesOscCal.empty() ? layout.boxesOscCal : layout.boxes;
    for (const BoxWrite& b : boxes) {
        const TPanelBox& box = Boxes[b.box - 1];
        if (layout.boxesOnlyVisible && !box.Visible)
            continue;
        if (box.Checked != device_.FuseInverted[b.box - 1])
            word |= b.set;
        else
            word &= b.keep;
    }
    word &= layout.keepAfterBoxes;
    const CpWrites& cp = device_.CodeSize <= 0x800 && !layout.cpSmall.empty() ? layout.cpSmall : layout.cp;
    if (Cp.Index >= 0 && Cp.Index < int(cp.size()))
        word = uint16_t((word & cp[Cp.Index].keep) | cp[Cp.Index].set);
    return word;
}

void TConfigPanel::CreateConfig()
{
    const TBufferRegions regions = active_();
    auto config = regions.Config.first(kConfigWordsUsed);
    std::fill(config.begin(), config.end(), device_.BlankValue);
    uint16_t word = EncodeLayout();
    if (device_.Family == dfAvr) {
        word = 0;
        for (int k = 0; k < 7; ++k) {
            const BoxWrite b = Bit16(k + 1, k + 2);
            word = Boxes[k].Checked != device_.FuseInverted[k] ? uint16_t(word | b.set) : uint16_t(word & b.keep);
        }
    }
    const auto id = ParseIdText(IdText);
    std::copy(id.begin(), id.end(), IdRegion().begin());
    regions.Config[device_.ConfigIndex] = word;
}

bool TConfigPanel::IsCodeProtected() const
{
    bool result = false;
    for (const TPanelBox& box : Boxes)
        if (box.Caption == "CP")
            result = box.Checked;
    if (Cp.Enabled && Cp.Index != Cp.Count() - 1)
        result = true;
    return result;
}

void TConfigPanel::ComboBox1Change()
{
    if (!ConfigShowing())
        CreateConfig();
    ConfigLabel.Text = ConfigLabelText();
    ShowConfig(BufferWord());
}

void TConfigPanel::Edit3Change()
{
    if (!ConfigShowing())
        CreateConfig();
}

void TConfigPanel::UseChecksum1Click()
{
    UserChange([&] { SetIdText(ChecksumText); });
}

void TConfigPanel::Paste1Click(std::string_view clipboard, int selStart, int selLength)
{
    const std::size_t start = std::min<std::size_t>(std::max(selStart, 0), IdText.size());
    const std::size_t length = std::min<std::size_t>(std::max(selLength, 0), IdText.size() - start);
    const std::size_t room = 4 - (IdText.size() - length);
    std::string text = IdText;
    text.replace(start, length, clipboard.substr(0, room));
    UserChange([&] { SetIdText(text); });
}

void TConfigPanel::ChooseOsc(int index)
{
    UserChange([&] {
        Osc.SetIndex(index);
        ComboBox1Change();
    });
}

void TConfigPanel::ChooseCp(int index)
{
    UserChange([&] {
        Cp.SetIndex(index);
        ComboBox1Change();
    });
}

void TConfigPanel::ClickBox(int box, bool checked)
{
    UserChange([&] { SetBoxChecked(box, checked); });
}

void TConfigPanel::TypeId(std::string_view text)
{
    UserChange([&] { SetIdText(text); });
}

void TConfigPanel::UserChange(const std::function<void()>& change)
{
    const auto config = active_().Config.first(kConfigWordsUsed);
    const std::vector<uint16_t> before(config.begin(), config.end());
    change();
    if (Edited && !std::equal(config.begin(), config.end(), before.begin()))
        Edited();
}

void TConfigPanel::Clear()
{
    // The controls of the device being left are emptied without their
    // events: nothing of a half-emptied panel is encoded or re-shown.
    Osc.Items.clear();
    Osc.Index = -1;
    Cp.Items.clear();
    Cp.Index = -1;
    BrownOut.Items.clear();
    BrownOut.Index = -1;
    for (TPanelBox& box : Boxes)
        box.Checked = false;
    ChecksumText = "0000";
    IdText = "0000";
}

void TConfigPanel::Retranslate()
{
    if (!OscCaption.Text.empty()) OscCaption.Text = LangText(device_.Family == dfSpiEeprom ? 78 : 77);
    for (TPanelBox& box : Boxes) {
        box.Hint = GetToolTip(box.Caption);
        box.ShowHint = box.Visible && !box.Hint.empty();
    }
}

void TConfigPanel::Shape()
{
    const int family = device_.Family;
    if (!TakesConfigWord(family)) {
        ProgramConfigEnabled = false;
        ConfigLabel.Visible = IdVisible = IdCaption.Visible = false;
        for (TPanelBox& box : Boxes) {
            box.Enabled = box.Visible = box.ShowHint = false;
        }
        Osc.Visible = OscCaption.Visible = Cp.Visible = CpCaption.Visible = false;
        BrownOut.Visible = BrownOutCaption.Visible = FusesCaption.Visible = false;
        IdEnabled = false;
        ShowConfig(0xFFFF);
        return;
    }
    FusesCaption.Visible = true;
    for (const std::string& name : device_.OscNames)
        if (!name.empty())
            Osc.Items.push_back(name);
    for (const std::string& name : device_.CpNames)
        if (!name.empty())
            Cp.Items.push_back(name);
    Osc.Visible = OscCaption.Visible = Osc.Count() > 0;
    if (Osc.Visible)
        OscCaption.Text = LangText(77);
    Cp.Visible = CpCaption.Visible = Cp.Count() > 0;
    BrownOut.Visible = BrownOutCaption.Visible = BrownOut.Count() > 0;
    for (int k = 0; k < 7; ++k) {
        TPanelBox& box = Boxes[k];
        box.Caption = device_.FuseNames[k];
        box.Visible = !box.Caption.empty();
        box.Enabled = true;
        box.Hint = GetToolTip(box.Caption);
        box.ShowHint = !box.Hint.empty();
    }
    IdEnabled = true;
    ProgramConfigEnabled = true;
    if (family == dfPic) {
        IdVisible = IdCaption.Visible = ConfigLabel.Visible = true;
    } else {
        IdVisible = IdCaption.Visible = ConfigLabel.Visible = false;
        if (family == dfSpiEeprom) {
            OscCaption.Text = LangText(78);
            ProgramConfigEnabled = false;
            FusesCaption.Visible = device_.CodeSize > 0x200;
        }
    }
    ShowConfig(family == dfSpiEeprom ? 0 : 0xFFFF);
}

}  // namespace brennik
