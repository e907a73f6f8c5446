#include "programmer/editor/edit_support.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

TEST(EditSupport, ClampAndPowersOfTwo)
{
    EXPECT_EQ(Clamp(5, 1, 3), 3);
    EXPECT_EQ(Clamp(-5, 1, 3), 1);
    EXPECT_EQ(Clamp(2, 4, 1), 4);  // low wins
    EXPECT_TRUE(IsPowerOfTwo(2));
    EXPECT_TRUE(IsPowerOfTwo(32768));
    EXPECT_FALSE(IsPowerOfTwo(1));
    EXPECT_FALSE(IsPowerOfTwo(12));
    EXPECT_FALSE(IsPowerOfTwo(65536));
}

TEST(EditSupport, TabExpansion)
{
    struct Case {
        const char* text;
        int width;
        const char* expanded;
    } cases[] = {
        {"a\tb", 8, "a       b"},
        {"a\tb", 1, "a b"},
        {"a\tb", 0, "a b"},
        {"abcd\tx", 3, "abcd  x"},  // tab at position 4 to the stop at 6
        {"\t\tx", 4, "        x"},
        {"ab\tc\td", 3, "ab c  d"},
        {"no tabs", 8, "no tabs"},
        {"", 8, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandTabs(c.text, c.width), c.expanded) << c.text << " / " << c.width;
    int n = -1;
    EXPECT_TRUE(FindFirstTab("ab\tc", n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(FindFirstTab("", n));
}

TEST(EditSupport, CharSetScans)
{
    CharSet digits;
    for (char c = '0'; c <= '9'; ++c)
        digits.set(uint8_t(c));
    EXPECT_EQ(FindCharInSet("ab1c2", 1, digits), 3);
    EXPECT_EQ(FindCharInSet("ab1c2", 4, digits), 5);
    EXPECT_EQ(FindCharInSet("abc", 1, digits), 0);
    EXPECT_EQ(FindCharInSet("a1", 0, digits), 0);
    EXPECT_EQ(FindCharInSet("a1", 3, digits), 0);
    EXPECT_EQ(FindCharInSetBackward("1b2c", 4, digits), 3);
    EXPECT_EQ(FindCharInSetBackward("1bcd", 2, digits), 1);
    EXPECT_EQ(FindCharInSetBackward("abcd", 4, digits), 0);
}

TEST(Gutter, LimitsNumbersAndWidth)
{
    TzqGutter g;
    int changes = 0;
    g.OnChange = [&] { ++changes; };
    g.SetDigitCount(1);
    EXPECT_EQ(g.DigitCount(), 2);
    g.SetDigitCount(20);
    EXPECT_EQ(g.DigitCount(), 12);
    g.SetWidth(-5);
    EXPECT_EQ(g.Width(), 0);
    EXPECT_EQ(changes, 3);
    g.SetWidth(-1);  // still 0: no change, no event
    EXPECT_EQ(changes, 3);

    TzqGutter n;
    EXPECT_EQ(n.LineNumberText(7), "   7");
    n.SetLeadingZeros(true);
    EXPECT_EQ(n.LineNumberText(7), "0007");
    n.SetLeadingZeros(false);
    n.SetZeroStart(true);
    EXPECT_EQ(n.LineNumberText(7), "   6");
    EXPECT_EQ(n.LineNumberText(123457), "123456");  // wider than DigitCount
    EXPECT_EQ(n.EffectiveWidth(8), 30);
    n.SetShowLineNumbers(true);
    EXPECT_EQ(n.EffectiveWidth(8), 16 + 2 + 4 * 8 + 2);

    TzqGutter copy;
    int copied = 0;
    copy.OnChange = [&] { ++copied; };
    copy.Assign(n);
    EXPECT_EQ(copied, 1);
    EXPECT_TRUE(copy.ShowLineNumbers());
    EXPECT_TRUE(copy.ZeroStart());
}

TEST(OptionObjects, FireOnlyOnEffectiveChanges)
{
    TzqSelectedColor sel;
    int n = 0;
    sel.OnChange = [&] { ++n; };
    sel.SetBackground(clHighlight);
    sel.SetForeground(clWhite);
    EXPECT_EQ(n, 1);

    TzqBookMarkOpt bm;
    int m = 0;
    bm.OnChange = [&] { ++m; };
    bm.SetEnableKeys(false);  // fires nothing
    bm.SetLeftMargin(2);
    bm.SetXoffset(14);
    EXPECT_EQ(m, 1);
    EXPECT_FALSE(bm.EnableKeys());
}

TEST(DisplayChar, HighBytesAreTheWesternCodePageAndUndefinedOnesADot)
{
    struct Case {
        unsigned char byte;
        char16_t shown;
    } cases[] = {
        {0x41, u'A'},     {0x7E, u'~'},     {0x80, u'\u20AC'}, {0x83, u'\u0192'}, {0x8A, u'\u0160'},
        {0x8C, u'\u0152'}, {0x91, u'\u2018'}, {0x99, u'\u2122'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'},
        {0xC4, u'\u00C4'}, {0xFF, u'\u00FF'}, {0x81, u'.'},     {0x8D, u'.'},     {0x8F, u'.'},
        {0x90, u'.'},     {0x9D, u'.'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayCharOf(c.byte), c.shown) << std::hex << int(c.byte);
    for (int b = 0x80; b <= 0x9F; ++b)
        EXPECT_TRUE(DisplayCharOf(static_cast<unsigned char>(b)) >= 0x100 || DisplayCharOf(static_cast<unsigned char>(b)) == u'.')
            << "no C1 control character is drawn: " << std::hex << b;
}

TEST(CodePage, TextsInTheWesternAndCyrillicPages)
{
    struct Case {
        const char* utf8;
        TzqCodePage page;
        const char* bytes;
    } cases[] = {
        {"Activé", TzqCodePage::Western, "Activ\xE9"},
        {"Página 1", TzqCodePage::Western, "P\xE1gina 1"},
        {"€ ‘’ “” • – — ™", TzqCodePage::Western, "\x80 \x91\x92 \x93\x94 \x95 \x96 \x97 \x99"},
        {"Страница 22", TzqCodePage::Cyrillic, "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0 22"},
        {"Ёё №", TzqCodePage::Cyrillic, "\xA8\xB8 \xB9"},
        {"Страница", TzqCodePage::Western, "????????"},   // no Cyrillic in the Western page
        {"é", TzqCodePage::Cyrillic, "?"},
        {"a\xC3(b\xE2\x82", TzqCodePage::Western, "a?(b?"},   // malformed sequences
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCodePage(c.utf8, c.page), c.bytes) << c.utf8;
    // Every byte comes back as it went, in both pages.
    for (TzqCodePage page : {TzqCodePage::Western, TzqCodePage::Cyrillic}) {
        std::string all;
        for (int b = 0; b < 256; ++b) all += char(b);
        EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all, page), page), all);
    }
}

TEST(CodePage, DrawnCharactersOfBothPages)
{
    struct Case {
        unsigned char byte;
        TzqCodePage page;
        char16_t drawn;
    } cases[] = {
        {0x00, TzqCodePage::Western, u' '},     {0x1F, TzqCodePage::Western, u' '},
        {0x7F, TzqCodePage::Western, u' '},     {0x7F, TzqCodePage::Cyrillic, u' '},
        {0x41, TzqCodePage::Cyrillic, u'A'},    {0xC0, TzqCodePage::Western, u'\u00C0'},
        {0xC0, TzqCodePage::Cyrillic, u'\u0410'}, {0xFF, TzqCodePage::Cyrillic, u'\u044F'},
        {0xA8, TzqCodePage::Cyrillic, u'\u0401'}, {0x80, TzqCodePage::Cyrillic, u'\u0402'},
        {0x98, TzqCodePage::Cyrillic, u'.'},    {0x81, TzqCodePage::Western, u'.'},
        // The soft hyphen, which a line of text would hide, is a hyphen.
        {0xAD, TzqCodePage::Western, u'-'},     {0xAD, TzqCodePage::Cyrillic, u'-'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawnCharOf(c.byte, c.page), c.drawn) << std::hex << int(c.byte) << " page " << int(c.page);
}

}  // namespace
}  // namespace brennik
