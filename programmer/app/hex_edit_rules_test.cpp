#include "programmer/app/hex_edit_rules.h"

#include "programmer/app/fill_rules.h"
#include "programmer/app/main_form_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace brennik {
namespace {

// A view of `lines` lines over a buffer, typed into key by key as the widget
// does: the caret line's text is handed to the rules and the outcome applied.
struct View {
    View(bool code, uint16_t blank, int size) : code(code), blank(blank), size(size), words(size_t(size), blank)
    {
        Rebuild();
    }
    void Rebuild()
    {
        const std::string text = code ? CodeDumpText(words, size) : DataDumpText(words, size);
        lines.clear();
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    TKeyOutcome Type(char key)
    {
        const std::string& line = lines[size_t(caret.Line - 1)];
        const TKeyOutcome out = code ? CodeViewKey(line, caret, int(lines.size()), key, blank, size)
                                     : DataViewKey(line, caret, int(lines.size()), key, size);
        if (out.LineChanged) lines[size_t(caret.Line - 1)] = out.Line;
        if (out.Location >= 0) words[size_t(out.Location)] = out.Value;
        if (out.Action == TKeyOutcome::Handled) caret = out.Caret;
        return out;
    }
    void TypeText(const std::string& text)
    {
        for (char c : text) Type(c);
    }
    // The view always shows what the buffer holds.
    void ExpectAgrees() const
    {
        View fresh = *this;
        fresh.Rebuild();
        EXPECT_EQ(fresh.lines, lines);
    }

    bool code;
    uint16_t blank;
    int size;
    std::vector<uint16_t> words;
    std::vector<std::string> lines;
    TViewCaret caret;
};

struct CodeCase {
    const char* what;
    uint16_t blank;
    TViewCaret start;
    std::string keys;
    int location;            // word checked
    uint16_t value;
    TViewCaret end;
};

TEST(HexEditKeys, CodeViewTable)
{
    const CodeCase cases[] = {
        // 14-bit: 7 on the first digit stores 3 (7 AND 3), the view shows 3.
        {"14-bit digit over the blank digit", 0x3FFF, {1, 7}, "7", 0, 0x3FFF, {1, 8}},
        {"14-bit 2 then moves to the second digit", 0x3FFF, {1, 7}, "2", 0, 0x2FFF, {1, 8}},
        {"14-bit four digits to the next word", 0x3FFF, {1, 7}, "1234", 0, 0x1234, {1, 12}},
        {"lower case becomes upper", 0x3FFF, {1, 7}, "0abc", 0, 0x0ABC, {1, 12}},
        {"a non-hex key is dropped", 0x3FFF, {1, 8}, "g", 0, 0x3FFF, {1, 8}},
        // 12-bit: the address column puts the caret on the second digit, key dropped.
        {"12-bit address column", 0x0FFF, {1, 2}, "5", 0, 0x0FFF, {1, 8}},
        {"12-bit fourth digit skips to the next word's second", 0x0FFF, {1, 8}, "123", 0, 0x0123, {1, 13}},
        {"12-bit word 7 to the next line", 0x0FFF, {1, 43}, "ABC", 7, 0x0ABC, {2, 8}},
        // Byte-wide: the caret lands on the third digit; the first two store 0.
        {"8-bit address column", 0x00FF, {1, 1}, "5", 0, 0x00FF, {1, 9}},
        {"8-bit first digit stores 0 and skips", 0x00FF, {1, 7}, "9", 0, 0x00FF, {1, 9}},
        {"8-bit two digits", 0x00FF, {1, 9}, "5A", 0, 0x005A, {1, 14}},
        // The blank between words and column 6 drop the key and step right.
        {"blank between words", 0x3FFF, {1, 11}, "1", 0, 0x3FFF, {1, 12}},
        {"column 46 to the next line", 0x3FFF, {1, 46}, "1", 8, 0x3FFF, {2, 7}},
        // Characters: not masked, 4 digits shown; a blank shows ".".
        {"character A", 0x3FFF, {1, 48}, "A", 0, 0x0041, {1, 49}},
        {"character blank", 0x3FFF, {1, 49}, " ", 1, 0x0020, {1, 50}},
        {"last character to the next line's first", 0x3FFF, {1, 55}, "z", 7, 0x007A, {2, 48}},
        {"column 47 and the end of the line", 0x3FFF, {1, 56}, "q", 8, 0x3FFF, {2, 48}},
        {"character above 7F dropped", 0x3FFF, {1, 48}, "\xE9", 0, 0x3FFF, {1, 48}},
        // Paste by typing: "12 34" at the first digit of a 16-bit word.
        {"paste 12 34", 0xFFFF, {1, 7}, "12 34", 0, 0x1234, {1, 12}},
    };
    for (const CodeCase& c : cases) {
        View v(true, c.blank, 32);
        v.caret = c.start;
        v.TypeText(c.keys);
        EXPECT_EQ(v.words[size_t(c.location)], c.value) << c.what;
        EXPECT_EQ(v.caret, c.end) << c.what << ": caret " << v.caret.Line << "," << v.caret.Column;
        v.ExpectAgrees();
    }
}

TEST(HexEditKeys, LastDigitOfTheLastLineWrapsToLineOne)
{
    View v(true, 0x3FFF, 32);   // 4 lines
    v.caret = {4, 7 + 5 * 7};
    v.TypeText("0123");
    EXPECT_EQ(v.words[31], 0x0123);
    EXPECT_EQ(v.caret, (TViewCaret{1, 7}));
    v.caret = {4, 55};
    v.Type('x');
    EXPECT_EQ(v.caret, (TViewCaret{1, 48}));
    v.ExpectAgrees();
}

TEST(HexEditKeys, ControlKeysAndLocationsBeyondTheDevice)
{
    View v(true, 0x3FFF, 16);
    EXPECT_EQ(v.Type(27).Action, TKeyOutcome::ClearSelection);
    EXPECT_EQ(v.Type(22).Action, TKeyOutcome::Paste);
    EXPECT_EQ(v.Type(8).Action, TKeyOutcome::PassToEditor);
    // A caret on a line beyond the device's size stores nothing.
    const TKeyOutcome out = CodeViewKey(v.lines[0], {3, 7}, 3, '1', 0x3FFF, 16);
    EXPECT_EQ(out.Location, -1);
    EXPECT_FALSE(out.LineChanged);
    EXPECT_EQ(DataViewKey(v.lines[0], {9, 7}, 9, '1', 64).Location, -1);
}

TEST(HexEditKeys, DataViewTable)
{
    struct Case {
        const char* what;
        TViewCaret start;
        std::string keys;
        int location;
        uint16_t value;
        TViewCaret end;
    } cases[] = {
        {"address column", {1, 3}, "1", 0, 0xFF, {1, 7}},
        {"two digits to the next byte", {1, 7}, "4a", 0, 0x4A, {1, 10}},
        {"byte 7 to the next line", {1, 28}, "01", 7, 0x01, {2, 7}},
        {"blank steps right", {1, 9}, "1", 1, 0xFF, {1, 10}},
        {"column 30 to the next line", {1, 30}, "1", 8, 0xFF, {2, 7}},
        {"character", {1, 32}, "A", 0, 0x41, {1, 33}},
        {"last character", {1, 39}, "B", 7, 0x42, {2, 32}},
        {"column 40", {1, 40}, "B", 8, 0xFF, {2, 32}},
        {"wrap from the last line", {8, 28}, "77", 63, 0x77, {1, 7}},
    };
    for (const Case& c : cases) {
        View v(false, 0xFF, 64);
        v.caret = c.start;
        v.TypeText(c.keys);
        EXPECT_EQ(v.words[size_t(c.location)], c.value) << c.what;
        EXPECT_EQ(v.caret, c.end) << c.what << ": caret " << v.caret.Line << "," << v.caret.Column;
        v.ExpectAgrees();
    }
}

// After a location's value dialog the caret stands on that location, so the
// next digit typed goes into the word or byte the dialog was opened for,
// wherever over it the caret was recorded and whatever the blank digits.
TEST(HexEditKeys, CaretAfterTheValueDialogTypesIntoTheEditedLocation)
{
    const struct {
        bool code;
        uint16_t blank;
        int column;    // recorded column
        int expected;  // the caret's column afterwards
    } cases[] = {
        {true, 0x3FFF, 12, 12},  {true, 0x3FFF, 14, 14}, {true, 0x3FFF, 11, 12},  // the blank before word 1
        {true, 0x0FFF, 12, 13},  {true, 0x0FFF, 6, 8},   {true, 0x00FF, 16, 19},  {true, 0xFFFF, 45, 45},
        {false, 0, 9, 10},       {false, 0, 11, 11},     {false, 0, 29, 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaretOnLocation(c.code, c.column, 2, c.blank), (TViewCaret{3, c.expected}))
            << c.code << " " << c.blank << " " << c.column;
    for (const auto& [code, blank] : {std::pair{true, uint16_t(0x3FFF)}, std::pair{true, uint16_t(0x0FFF)},
                                      std::pair{true, uint16_t(0x00FF)}, std::pair{true, uint16_t(0xFFFF)},
                                      std::pair{false, uint16_t(0xFF)}}) {
        for (int column = 6; column <= (code ? 45 : 29); ++column) {
            View v(code, blank, 64);
            const int location = LocationUnderCaret(code, column, 2, 64);
            ASSERT_GE(location, 16);
            v.caret = CaretOnLocation(code, column, 2, blank);
            EXPECT_EQ(v.Type('2').Location, location) << code << " " << blank << " column " << column;
        }
    }
}

TEST(HexEditKeys, IdFieldFilter)
{
    EXPECT_EQ(IdFieldKey('a'), 'A');
    EXPECT_EQ(IdFieldKey('F'), 'F');
    EXPECT_EQ(IdFieldKey('7'), '7');
    EXPECT_EQ(IdFieldKey(8), 8);   // Backspace
    EXPECT_EQ(IdFieldKey('g'), 0);
    EXPECT_EQ(IdFieldKey(' '), 0);
    EXPECT_EQ(IdFieldKey(0x1B), 0);
}

}  // namespace
}  // namespace brennik
