// The decisions of the buffer compare: chooser, words compared, the walk
// over differences, view position, selection and strip of each difference.
#include "programmer/app/buffer_compare.h"

#include "programmer/app/main_form_rules.h"
#include "programmer/devices/catalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace brennik {
namespace {

TEST(BufferCompare, ChooserDisablesTheActiveBufferAndChecksTheFirstOther)
{
    struct Case {
        int active;
        TCompareChoice want;
    };
    const Case cases[] = {
        {0, {0, 1, "Compare Buffer 1 with:", "Buffer 2"}},
        {1, {1, 0, "Compare Buffer 2 with:", "Buffer 1"}},
        {4, {4, 0, "Compare Buffer 5 with:", "Buffer 1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareChoice(c.active), c.want) << c.active;

    // Highest checked button wins; none checked means buffer 1.
    EXPECT_EQ(ChosenBuffer({false, false, true, false, false}), 2);
    EXPECT_EQ(ChosenBuffer({false, true, false, false, true}), 4);
    EXPECT_EQ(ChosenBuffer({true, false, false, false, false}), 0);
    EXPECT_EQ(ChosenBuffer({false, false, false, false, false}), 0);
}

TEST(BufferCompare, WordsComparedLeaveOutIdWordsKeptInCode)
{
    const TDevice& f84 = FindDeviceByName("PIC 16F84")->Device;
    const TDevice& c508 = FindDeviceByName("PIC 12C508")->Device;
    ASSERT_TRUE(c508.IdInCode);
    EXPECT_EQ(ComparedWords(f84), 1024);
    EXPECT_EQ(ComparedWords(c508), c508.CodeSize - 4);
    TDevice none;
    EXPECT_EQ(ComparedWords(none), 0);
    none.IdInCode = true;
    EXPECT_EQ(ComparedWords(none), 0);   // never negative
}

// The differences a scripted run steps through, answering Next n times
// (then Cancel).
std::vector<int> Stepped(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int count, int nexts,
                         int* shown = nullptr)
{
    std::vector<int> words;
    const int n = RunCompare(a, b, count, [&](int word) {
        words.push_back(word);
        return int(words.size()) <= nexts;
    });
    if (shown) *shown = n;
    return words;
}

TEST(BufferCompare, RunStepsThroughEveryDifferenceUntilCancel)
{
    std::vector<uint16_t> a(64, 0x3FFF), b(64, 0x3FFF);
    int shown = -1;
    EXPECT_EQ(Stepped(a, b, 64, 99, &shown), std::vector<int>{});
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(CompareEndMessage(shown), "Buffers compared successfully!");

    b[3] = 0x0000;
    b[40] = 0xFFFF;   // differs only above the 14-bit word: still a difference
    b[63] = 0x1234;
    EXPECT_EQ(Stepped(a, b, 64, 99, &shown), (std::vector<int>{3, 40, 63}));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(CompareEndMessage(shown), "Buffer compare done!");

    // Cancel at the first difference: it counts as shown, nothing further.
    EXPECT_EQ(Stepped(a, b, 64, 0, &shown), std::vector<int>{3});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(CompareEndMessage(shown), "Buffer compare done!");

    // Only the words below the count are compared (ID words at the end).
    EXPECT_EQ(Stepped(a, b, 60, 99), (std::vector<int>{3, 40}));
    EXPECT_EQ(Stepped(a, b, 0, 99), std::vector<int>{});
    // A count beyond the buffers is held to them.
    EXPECT_EQ(Stepped(a, std::vector<uint16_t>(b.begin(), b.begin() + 10), 64, 99), std::vector<int>{3});
}

TEST(BufferCompare, ViewStandsSoTheStripCoversTheLineBelow)
{
    struct Case {
        int word, line, topLine, row;
    };
    const Case cases[] = {
        {0x00, 0, 1, 0},  {0x07, 0, 1, 0},  {0x08, 1, 1, 1},   {0x4F, 9, 1, 9},
        {0x50, 10, 5, 6}, {0x57, 10, 5, 6}, {0x3FF, 127, 122, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const TCompareStep s = CompareStepAt(c.word);
        EXPECT_EQ(s.Line, c.line);
        EXPECT_EQ(s.TopLine, c.topLine);
        EXPECT_EQ(s.Row, c.row);
        EXPECT_EQ(s.Row, s.Line - (s.TopLine - 1));   // the differing line is on that row
        EXPECT_EQ(s.StripRow, s.Row + 1);
        // In a layout of 16-pixel rows starting 19 pixels down the strip
        // stands at R x 16 + 35 (word 0x50: 131).
        EXPECT_EQ(StripTop(s, 19, 16), c.row * 16 + 35);
    }
    EXPECT_EQ(StripTop(CompareStepAt(0x50), 19, 16), 131);
    EXPECT_EQ(StripTop(CompareStepAt(0x50), 3, 15), 3 + 7 * 15);
}

TEST(BufferCompare, SelectionCoversTheFourDigitsOfTheWordInTheView)
{
    std::vector<uint16_t> words(128);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(0x1000 + i * 0x111);
    const std::string dump = CodeDumpText(words, int(words.size()));
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = dump.find('\n', start);
        lines.push_back(dump.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (int word : {0, 1, 7, 8, 13, 0x50, 127}) {
        SCOPED_TRACE(word);
        const TCompareStep s = CompareStepAt(word);
        ASSERT_EQ(s.SelStart.Line, s.SelEnd.Line);
        const std::string& line = lines[size_t(s.SelStart.Line - 1)];
        const std::string selected =
            line.substr(size_t(s.SelStart.Column - 1), size_t(s.SelEnd.Column - s.SelStart.Column));
        char want[8];
        std::snprintf(want, sizeof want, "%04X", words[size_t(word)]);
        EXPECT_EQ(selected, want);
    }
}

TEST(BufferCompare, StripShowsTheOtherBuffersLineMasked)
{
    std::vector<uint16_t> other(24, 0xFFFF);
    other[8] = 0x3F41;    // 'A'
    other[9] = 0xC020;    // blank: below 33
    other[10] = 0x0021;   // '!' is the first character shown
    other[15] = 0x1200;
    EXPECT_EQ(StripText(other, 1, 0x3FFF),
              "0008: 3F41 0020 0021 3FFF 3FFF 3FFF 3FFF 1200  A.!\xFF\xFF\xFF\xFF.");
    EXPECT_EQ(StripText(other, 1, 0x0FFF),
              "0008: 0F41 0020 0021 0FFF 0FFF 0FFF 0FFF 0200  A.!\xFF\xFF\xFF\xFF.");
    // The strip has the view line's width and layout.
    EXPECT_EQ(StripText(other, 0, 0xFFFF), CodeDumpText(other, 8));
    // A line past the buffer's end shows only what the buffer holds.
    EXPECT_EQ(StripText(other, 5, 0x3FFF), "0028:  ");
}

}  // namespace
}  // namespace brennik
