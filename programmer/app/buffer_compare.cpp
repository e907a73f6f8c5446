#include "programmer/app/buffer_compare.h"

#include "programmer/app/main_form_rules.h"

#include <algorithm>

namespace brennik {

namespace {

constexpr int kWordsPerLine = 8;
// Lines of the view above which a difference is shown with the view at its
// top; further down the view scrolls so that the line has rows above it.
constexpr int kLastTopLine = 9;
constexpr int kRowsAbove = 6;
// A code line: "0000: " then five columns per word.
constexpr int kFirstDigitColumn = 7;
constexpr int kWordColumns = 5;
constexpr int kDigits = 4;

}  // namespace

std::string CompareBufferName(int index) { return "Buffer " + std::to_string(index + 1); }

TCompareChoice CompareChoice(int activeBuffer)
{
    TCompareChoice c;
    c.Disabled = activeBuffer;
    c.Checked = activeBuffer == 0 ? 1 : 0;
    c.Label2 = "Compare " + CompareBufferName(activeBuffer) + " with:";
    c.Label3 = CompareBufferName(c.Checked);
    return c;
}

int ChosenBuffer(const std::array<bool, 5>& checked)
{
    for (int i = 4; i >= 1; --i)
        if (checked[size_t(i)]) return i;
    return 0;
}

int ComparedWords(const TDevice& device)
{
    return std::max(0, device.CodeSize - (device.IdInCode ? 4 : 0));
}

int RunCompare(std::span<const uint16_t> active, std::span<const uint16_t> other, int count,
               const std::function<bool(int word)>& step)
{
    count = std::clamp(count, 0, int(std::min(active.size(), other.size())));
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        if (active[size_t(i)] == other[size_t(i)]) continue;
        ++shown;
        if (!step(i)) break;
    }
    return shown;
}

TCompareStep CompareStepAt(int word)
{
    TCompareStep s;
    s.Line = word / kWordsPerLine;
    if (s.Line <= kLastTopLine) {
        s.TopLine = 1;
        s.Row = s.Line;
    } else {
        // Line L - 5 counted from 1 is line index L - 6: six rows above.
        s.TopLine = s.Line - (kRowsAbove - 1);
        s.Row = kRowsAbove;
    }
    s.StripRow = s.Row + 1;
    const int column = (word % kWordsPerLine) * kWordColumns + kFirstDigitColumn;
    s.SelStart = {s.Line + 1, column};
    s.SelEnd = {s.Line + 1, column + kDigits};
    return s;
}

int StripTop(const TCompareStep& step, int rowZeroTop, int rowHeight)
{
    return rowZeroTop + step.StripRow * rowHeight;
}

std::string StripText(std::span<const uint16_t> other, int line, uint16_t blank)
{
    const size_t address = size_t(line) * kWordsPerLine;
    std::array<uint16_t, kWordsPerLine> words{};
    const size_t n = address < other.size() ? std::min<size_t>(kWordsPerLine, other.size() - address) : 0;
    for (size_t k = 0; k < n; ++k) words[k] = uint16_t(other[address + k] & blank);
    return CodeDumpLine(int(address), std::span<const uint16_t>(words.data(), n));
}

std::string CompareEndMessage(int shown)
{
    return shown > 0 ? "Buffer compare done!" : "Buffers compared successfully!";
}

}  // namespace brennik
