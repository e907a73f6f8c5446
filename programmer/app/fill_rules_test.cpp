#include "programmer/app/fill_rules.h"

#include "programmer/lang/lang.h"
#include "programmer/lang/window_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace brennik {
namespace {

TEST(FillFields, LenientAndStrictReading)
{
    const struct {
        const char* text;
        int32_t value;
    } decimal[] = {{"", 0},       {"  42", 42},           {"-7", -7},        {"+9x", 9},
                   {"12 34", 12}, {"abc", 0},             {"2147483647", 2147483647},
                   {"99999999999", 999999999},            {"-2147483648", INT32_MIN}};
    for (const auto& c : decimal) EXPECT_EQ(ReadDecimalField(c.text), c.value) << c.text;
    const struct {
        const char* text;
        int32_t value;
    } hex[] = {{"", 0},          {"01FF", 0x1FF},       {"ffff", 0xFFFF},  {" 10", 0}, {"-10", 0},
               {"12G4", 0x12},   {"7FFFFFFF", INT32_MAX}, {"80000000", INT32_MIN}, {"123456789", 0x12345678}};
    for (const auto& c : hex) EXPECT_EQ(ReadHexField(c.text), c.value) << c.text;
    EXPECT_EQ(StrictDecimal("70000"), 70000);
    EXPECT_EQ(StrictDecimal("-1"), -1);
    EXPECT_EQ(StrictDecimal("2147483648"), std::nullopt);
    EXPECT_EQ(StrictDecimal("12a"), std::nullopt);
    EXPECT_EQ(StrictDecimal("-"), std::nullopt);
    EXPECT_EQ(InvalidIntegerText("99999999999"), "'99999999999' is not a valid integer value");
    SelectLanguage(LangItalian);
    EXPECT_EQ(InvalidIntegerText("99999999999"), "'99999999999' non è un valore intero valido");
    SelectLanguage(LangEnglish);
}

TEST(FillFields, OkNeedsAValueInEveryFieldItWrites)
{
    const std::string empty = Say(kEmptyValueField);
    const struct {
        const char* decimal;
        bool range;
        const char* from;
        const char* to;
        TFieldProblem problem;
    } cases[] = {
        {"4660", false, "", "", {}},   // From and To count only for a range
        {"-1", false, "", "", {}},
        {"", false, "", "", {1, empty}},
        {"2147483648", false, "", "", {1, "'2147483648' is not a valid integer value"}},
        {"4660", true, "0000", "03FF", {}},
        {"", true, "", "", {1, empty}},   // the value first
        {"4660", true, "", "03FF", {4, empty}},
        {"4660", true, "0000", "", {5, empty}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckValueFields(c.decimal, c.range, c.from, c.to), c.problem)
            << c.decimal << " " << c.range << " " << c.from << " " << c.to;
}

TEST(FillFields, TheThreeFieldsFollowOneAnother)
{
    const TValueFields start = FieldsFor(0x3FFF);
    EXPECT_EQ(start, (TValueFields{"16383", "3FFF", "\xFF"}));
    EXPECT_EQ(FieldsFor(255), (TValueFields{"255", "00FF", "\xFF"}));
    // 14-bit: FFFF in the hexadecimal field shows 65535 and the character 255.
    EXPECT_EQ(AfterHex("FFFF", start, 0x3FFF), (TValueFields{"65535", "3FFF", "\xFF"}));
    // 12-bit: 255 shows 00FF; 70000 shows 0170.
    EXPECT_EQ(AfterDecimal(255, start, 0x0FFF).Hex, "00FF");
    EXPECT_EQ(AfterDecimal(70000, start, 0x0FFF).Hex, "0170");
    EXPECT_EQ(AfterDecimal(70000, start, 0x0FFF).Char, "p");
    // The letter A: 65 and 0041, not masked.
    EXPECT_EQ(AfterChar("A", start), (TValueFields{"65", "0041", "\xFF"}));
}

TEST(FillFields, KeyFilters)
{
    EXPECT_EQ(DecimalFieldKey('5'), '5');
    EXPECT_EQ(DecimalFieldKey(8), 8);
    EXPECT_EQ(DecimalFieldKey(13), 13);
    EXPECT_EQ(DecimalFieldKey('-'), 0);
    EXPECT_EQ(DecimalFieldKey('a'), 0);
    EXPECT_EQ(HexFieldKey('a'), 'A');
    EXPECT_EQ(HexFieldKey('F'), 'F');
    EXPECT_EQ(HexFieldKey('g'), 0);   // G..J are raised, then refused
    EXPECT_EQ(HexFieldKey('J'), 0);
    EXPECT_EQ(HexFieldKey('k'), 0);
    EXPECT_EQ(HexFieldKey(8), 8);
    EXPECT_EQ(HexFieldKey(' '), 0);
    EXPECT_EQ(HexFieldKey('\xE9'), 0);
}

TEST(FillFields, TextPutIntoAFieldKeepsWhatTheKeysLetThrough)
{
    const struct {
        std::u16string text;
        bool hex;
        int cursor;
        std::u16string kept;
        int keptCursor;
    } cases[] = {
        {u"12\u20AC3", false, 3, u"123", 2},       // a character beyond 00FFh, cursor after it
        {u"\u20AC", true, 1, u"", 0},
        {u"1a\u20ACg2", true, 5, u"1A2", 3},        // a-f raised, G refused
        {u"\u00E9\u00B2", false, 0, u"", 0},           // Latin-1 letters and superscript digits
        {u"\U0001D7D9" u"7", false, 2, u"7", 0},   // a digit beyond the BMP: both halves go
        {u"4\t2\r\n", false, 5, u"42", 2},        // control characters are no content
        {u"-12 +3", false, 6, u"123", 3},
        {u"0x1F", true, 4, u"01F", 3},
    };
    for (const auto& c : cases) {
        int cursor = c.cursor;
        EXPECT_EQ(FieldText(c.text, c.hex, cursor), c.kept) << c.cursor;
        EXPECT_EQ(cursor, c.keptCursor) << c.cursor;
    }
}

TEST(FillRange, StaysInsideTheRegion)
{
    const struct {
        int32_t first, last;
        int size;
        TFillRange expected;
    } cases[] = {
        {0, 0x1FF, 0x204, {0, 0x1FF}},
        {0, 0xFFFF, 0x204, {0, 0x203}},        // lowered to the region's end, ID words included
        {0x10, 0x0F, 64, {0x10, 0x0F}},        // first above last: nothing
        {INT32_MIN, 5, 64, {0, 5}},            // "80000000": taken as 0
        {-1, -1, 64, {0, -1}},
        {0, INT32_MAX, 65536, {0, 65535}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampFillRange(c.first, c.last, c.size), c.expected) << c.first;
    std::vector<uint16_t> region(16, 0xFFFF);
    FillRegion(region, ClampFillRange(INT32_MIN, 3, 16), 0x1234);
    FillRegion(region, ClampFillRange(14, 1000, 16), 0x5678);
    EXPECT_EQ(region, (std::vector<uint16_t>{0x1234, 0x1234, 0x1234, 0x1234, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                             0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x5678, 0x5678}));
    FillRegion(region, ClampFillRange(0x10, 0x0F, 16), 0);
    EXPECT_EQ(region[0], 0x1234);
    EXPECT_EQ(DefaultCodeRangeEnd(0x204, true), 0x1FF);
    EXPECT_EQ(DefaultCodeRangeEnd(1024, false), 1023);
}

TEST(FillRange, LocationUnderTheCaret)
{
    const struct {
        bool code;
        int column, line, size, location;
    } cases[] = {
        {true, 1, 0, 1024, -1},  {true, 5, 3, 1024, -1},  {true, 6, 3, 1024, 24}, {true, 7, 3, 1024, 24},
        {true, 45, 2, 1024, 23}, {true, 46, 2, 1024, -1}, {true, 50, 2, 1024, -1}, {true, 7, 128, 1024, -1},
        {false, 6, 0, 64, 0},    {false, 29, 1, 64, 15},  {false, 30, 1, 64, -1},  {false, 7, 8, 64, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationUnderCaret(c.code, c.column, c.line, c.size), c.location)
            << c.code << " " << c.column << " " << c.line;
}

}  // namespace
}  // namespace brennik
