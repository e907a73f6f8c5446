#include "programmer/app/fill_rules.h"

#include "programmer/lang/lang.h"
#include "programmer/lang/window_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace brennik {
namespace {

// Every field takes 0..FFFFFFFF as unsigned, and says why a text holds no
// value: one digit too many, a second character, a character without a byte.
TEST(FillFields, EachFieldHoldsAnUnsigned32BitValueOrSaysWhy)
{
    const std::string empty = Say(kEmptyValueField);
    const auto beyond = [](const char* text, const char* largest) { return Say(kValueBeyond32Bits, {text, largest}); };
    const struct {
        const char* text;
        bool hex;
        TFieldValue value;
    } numbers[] = {
        {"0", false, {0, {}}},
        {"2147483647", false, {0x7FFFFFFF, {}}},
        {"2147483648", false, {0x80000000, {}}},   // the sign bit
        {"4294967295", false, {0xFFFFFFFF, {}}},
        {"00000000004294967295", false, {0xFFFFFFFF, {}}},
        {"4294967296", false, {0, beyond("4294967296", "4294967295")}},
        {"42949672950", false, {0, beyond("42949672950", "4294967295")}},
        {"", false, {0, empty}},
        {"0", true, {0, {}}},
        {"7FFFFFFF", true, {0x7FFFFFFF, {}}},
        {"80000000", true, {0x80000000, {}}},
        {"FFFFFFFF", true, {0xFFFFFFFF, {}}},
        {"fffffffe", true, {0xFFFFFFFE, {}}},
        {"000000001", true, {1, {}}},
        {"123456789", true, {0, beyond("123456789", "FFFFFFFF")}},
        {"100000000", true, {0, beyond("100000000", "FFFFFFFF")}},
        {"", true, {0, empty}},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(c.hex ? HexFieldValue(c.text) : DecimalFieldValue(c.text), c.value) << c.text << " " << c.hex;
    EXPECT_EQ(DecimalFieldValue("4294967296").Problem,
              "'4294967296' is more than 4294967295, the largest value: nothing is written. Type a smaller value, or "
              "press Cancel.");

    // The character field: one character with a byte of the page.
    const auto latin1 = [](char32_t c) { return c < 0x100 ? int(c) : -1; };
    EXPECT_EQ(CharFieldValue(U"A", latin1), (TFieldValue{0x41, {}}));
    EXPECT_EQ(CharFieldValue(U"\u00FF", latin1), (TFieldValue{0xFF, {}}));
    EXPECT_EQ(CharFieldValue(U"", latin1), (TFieldValue{0, empty}));
    EXPECT_EQ(CharFieldValue(U"AB", latin1), (TFieldValue{0, Say(kMoreThanOneCharacter, {"AB"})}));
    EXPECT_EQ(CharFieldValue(U"\u0416", latin1), (TFieldValue{0, Say(kNoByteForCharacter, {"\u0416"})}));
    SelectLanguage(LangRussian);
    EXPECT_EQ(CharFieldValue(U"\u0416", latin1).Problem,
              "Для '\u0416' нет байта в кодировке этого языка: ничего не записывается. Введите другой символ или нажмите «Отмена».");
    SelectLanguage(LangEnglish);
}

TEST(FillFields, OkNeedsAValueInEveryFieldItWrites)
{
    const TFieldValue ok{5, {}}, empty{0, "empty"}, large{0, "large"};
    EXPECT_EQ(FirstFieldProblem(std::vector<TFieldValue>{ok, ok, ok}), (TFieldProblem{}));
    EXPECT_EQ(FirstFieldProblem(std::vector<TFieldValue>{ok, large, empty}), (TFieldProblem{2, "large"}));
    EXPECT_EQ(FirstFieldProblem(std::vector<TFieldValue>{empty, large}), (TFieldProblem{1, "empty"}));
}

TEST(FillFields, TheThreeFieldsFollowOneAnother)
{
    EXPECT_EQ(FieldsFor(0x3FFF), (TValueFields{"16383", "3FFF", "\xFF"}));
    EXPECT_EQ(FieldsFor(255), (TValueFields{"255", "00FF", "\xFF"}));
    EXPECT_EQ(FieldsFor(0xFFFFFFFF), (TValueFields{"4294967295", "FFFFFFFF", "\xFF"}));
    // A typed value shows as it is written: masked to the word.
    const struct {
        uint32_t typed;
        uint16_t mask;
        TValueFields shown;
    } cases[] = {
        {0xFFFF, 0x3FFF, {"16383", "3FFF", "\xFF"}},
        {0xFFFFFFFF, 0x3FFF, {"16383", "3FFF", "\xFF"}},
        {0xFFFFFFFF, 0xFFFF, {"65535", "FFFF", "\xFF"}},
        {0xFFFFFFFF, 0xFF, {"255", "00FF", "\xFF"}},
        {0xFFFFFFFE, 0x3FFF, {"16382", "3FFE", "\xFE"}},
        {0x80000000, 0x3FFF, {"0", "0000", std::string(1, '\0')}},
        {255, 0x0FFF, {"255", "00FF", "\xFF"}},
        {70000, 0x0FFF, {"368", "0170", "p"}},
        {65, 0x3FFF, {"65", "0041", "A"}},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldsWritten(c.typed, c.mask), c.shown) << c.typed << " " << c.mask;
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

// What a key does in a value field, by the modifiers held with it: with
// Alt, Meta or Ctrl the same in every field, whatever its filter takes;
// unmodified, with Shift or composed with AltGr, what the filter takes.
TEST(FillFields, KeysTheFieldsTakeWhateverIsHeld)
{
    using K = TFieldKey;
    using F = TFieldKind;
    const TKeyModifiers none, ctrl{.Control = true}, alt{.Alt = true}, ctrlAlt{.Control = true, .Alt = true},
        meta{.Meta = true};
    struct Key {
        int key;
        std::u16string text;
        TKeyModifiers held;
    };
    const auto shown = [](F field, const Key& k) {
        return "field " + std::to_string(int(field)) + ", key " + std::to_string(k.key) + " typing " +
               std::to_string(k.text.empty() ? -1 : int(k.text.front())) + (k.held.Control ? " +Ctrl" : "") +
               (k.held.Alt ? " +Alt" : "") + (k.held.Meta ? " +Meta" : "");
    };
    const struct {
        Key key;
        K does;
    } everyField[] = {
        // Alt with a letter (a menu's or button's mnemonic), a digit, a
        // character or an editing key, Ctrl+Alt, Meta (Super): nothing.
        {{'E', u"e", alt}, K::Nothing},
        {{'5', u"5", alt}, K::Nothing},
        {{fkBackspace, u"", alt}, K::Nothing},
        {{fkLeft, u"", alt}, K::Nothing},
        {{'5', u"5", ctrlAlt}, K::Nothing},
        {{'V', u"v", ctrlAlt}, K::Nothing},
        {{'5', u"5", meta}, K::Nothing},
        {{'E', u"e", meta}, K::Nothing},
        // Ctrl: select all, copy, paste and the caret moves are the field's,
        // whatever the key types on the platform (a control character on
        // X11, the letter elsewhere).
        {{'A', u"\x01", ctrl}, K::Edit},
        {{'C', u"c", ctrl}, K::Edit},
        {{'V', u"v", ctrl}, K::Edit},
        {{'V', u"\x16", ctrl}, K::Edit},
        {{fkInsert, u"", ctrl}, K::Edit},
        {{fkLeft, u"", ctrl}, K::Edit},
        {{fkRight, u"", ctrl}, K::Edit},
        {{fkHome, u"", ctrl}, K::Edit},
        {{fkEnd, u"", ctrl}, K::Edit},
        // Any other key with Ctrl edits nothing: the line edit's cut, undo,
        // redo, delete a word, delete to the line's start or end, delete a
        // character, and the rest.
        {{'X', u"\x18", ctrl}, K::Nothing},
        {{'X', u"x", ctrl}, K::Nothing},
        {{'Z', u"z", ctrl}, K::Nothing},
        {{'Y', u"y", ctrl}, K::Nothing},
        {{'U', u"\x15", ctrl}, K::Nothing},
        {{'K', u"\x0B", ctrl}, K::Nothing},
        {{'D', u"\x04", ctrl}, K::Nothing},
        {{'H', u"\b", ctrl}, K::Nothing},
        {{'W', u"\x17", ctrl}, K::Nothing},
        {{'E', u"\x05", ctrl}, K::Nothing},
        {{fkBackspace, u"\b", ctrl}, K::Nothing},
        {{fkDelete, u"\x7F", ctrl}, K::Nothing},
        {{'5', u"5", ctrl}, K::Nothing},
        {{fkOther, u"", ctrl}, K::Nothing},   // Ctrl+Up, Ctrl+F2, ...
        // Keys that type no character, unmodified or with Shift: the field's.
        {{fkLeft, u"", none}, K::Edit},
        {{fkDelete, u"", none}, K::Edit},
        {{fkBackspace, u"\b", none}, K::Edit},
        {{fkDelete, u"\x7F", none}, K::Edit},
        {{fkInsert, u"", none}, K::Edit},   // Shift+Insert pastes
    };
    for (const F field : {F::Decimal, F::Hex, F::Char})
        for (const auto& c : everyField)
            EXPECT_EQ(FieldKeyFor(field, c.key.key, c.key.text, c.key.held), c.does) << shown(field, c.key);
    const struct {
        F field;
        Key key;
        K does;
    } typed[] = {
        {F::Decimal, {'5', u"5", none}, K::Type},
        {F::Decimal, {'E', u"e", none}, K::Nothing},
        {F::Hex, {'E', u"e", none}, K::Type},
        {F::Hex, {'E', u"E", none}, K::Type},            // Shift does not count
        {F::Hex, {'G', u"g", none}, K::Nothing},
        {F::Char, {fkOther, u"\u20AC", none}, K::Type},  // AltGr+E on a German keyboard
        {F::Decimal, {fkOther, u"\u20AC", none}, K::Nothing},
        {F::Char, {fkOther, u" ", none}, K::Type},
        {F::Hex, {fkOther, u" ", none}, K::Nothing},
    };
    for (const auto& c : typed)
        EXPECT_EQ(FieldKeyFor(c.field, c.key.key, c.key.text, c.key.held), c.does) << shown(c.field, c.key);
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
        uint32_t first, last;
        int size;
        TFillRange expected;
    } cases[] = {
        {0, 0x1FF, 0x204, {0, 0x1FF}},
        {0, 0xFFFF, 0x204, {0, 0x203}},             // lowered to the region's end, ID words included
        {0, 0xFFFFFFFF, 64, {0, 63}},               // the largest To too
        {0, 0x80000000, 64, {0, 63}},
        {0x10, 0x0F, 64, {0x10, 0x0F}},             // first above last: nothing
        {0x80000000, 5, 64, {0, -1}},               // past the region: nothing
        {0x80000000, 0xFFFFFFFF, 64, {0, -1}},
        {0xFFFFFFFF, 0xFFFFFFFF, 64, {0, -1}},
        {64, 0xFFFFFFFF, 64, {0, -1}},
        {63, 0xFFFFFFFF, 64, {63, 63}},
        {0, 0x7FFFFFFF, 65536, {0, 65535}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampFillRange(c.first, c.last, c.size), c.expected) << c.first << " " << c.last;
    std::vector<uint16_t> region(16, 0xFFFF);
    FillRegion(region, ClampFillRange(0, 3, 16), 0x1234);
    FillRegion(region, ClampFillRange(14, 0xFFFFFFFF, 16), 0x5678);
    FillRegion(region, ClampFillRange(0x80000000, 0xFFFFFFFF, 16), 0);
    EXPECT_EQ(region, (std::vector<uint16_t>{0x1234, 0x1234, 0x1234, 0x1234, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                             0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x5678, 0x5678}));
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
