#include "simulator/tools/basicformat.h"

#include <gtest/gtest.h>

namespace lurvex {
namespace {

std::vector<BasicKeyword> keywordswithportb()
{
    return loadbasicsymbols({"PORTB EQU 0x0006"}, "pic16f84").keywords;
}

TEST(BasicFormat, LineTable)
{
    struct Case {
        const char* typed;
        const char* formatted;
    };
    const Case cases[] = {
        {"dim x as byte", "Dim x As Byte"},
        {"DIM   X AS BYTE", "Dim x As Byte"},
        {"x=x+1", "x = x + 1"},
        {"if x<>5 then goto loop", "If x <> 5 Then Goto loop"},
        {"if a>=b then", "If a >= b Then"},
        {"if a<=b then", "If a <= b Then"},
        {"y=sqr(x)", "y = Sqr(x)"},
        {"x = (a + b) * 2", "x =(a + b) * 2"},
        {"for i=10 to 1 step -1", "For i = 10 To 1 Step -1"},
        {"go to loop", "Goto loop"},
        {"end if", "Endif"},
        {"loop:", "loop:"},
        {"a = 1 : b = 2", "a = 1: b = 2"},
        {"x=-5", "x = - 5"},
        {"if not not x then", "If Not not x Then"},
        {"waitms 100", "WaitMs 100"},
        {"portb.0=1", "PORTB.0 = 1"},
        {"x=1 'Set X = 1, done.", "x = 1 'Set X = 1, done ."},
        {"' A+B comment", "'A + B comment"},
        {"w = v.lb", "w = v.LB"},
        {"b = a mod 7", "b = a Mod 7"},
        {"c = a nxor b", "c = a Nxor b"},
        {"f = TRUE", "f = True"},
        {"read 5, x", "Read 5, x"},
        {"x = \"AbC\" + Y", "x = \"AbC\" + y"},
        {"\tdim\tx as bit", "\tDim\tx As Bit"},
        {"", ""},
        {"     ", ""},
    };
    const std::vector<BasicKeyword> keywords = keywordswithportb();
    for (const Case& c : cases) EXPECT_EQ(formatbasicline(c.typed, keywords), c.formatted) << c.typed;
}

TEST(BasicFormat, WholeTextEndsEveryLineWithCrLf)
{
    const std::vector<BasicKeyword> keywords = builtinbasickeywords();
    EXPECT_EQ(formatbasictext("dim x as byte\n\nx=1", keywords), "Dim x As Byte\r\n\r\nx = 1\r\n");
    EXPECT_EQ(formatbasictext("x=1\r\ny=2\r\n", keywords), "x = 1\r\ny = 2\r\n");
}

TEST(BasicFormat, KeywordListOrderAndDisplayWords)
{
    const std::vector<BasicKeyword> k = builtinbasickeywords();
    ASSERT_EQ(k.size(), 32u);
    EXPECT_EQ(k[0].display, "Sqr");
    EXPECT_EQ(k[18].display, "Endif");
    EXPECT_EQ(k[26].display, "WaitMs");
    EXPECT_EQ(k[28].display, "LB");
    EXPECT_EQ(k[29].display, "HB");
    EXPECT_EQ(k[31].match, "false");
}

TEST(BasicFormat, SectionThreeSymbols)
{
    const BasicSymbolLoad load = loadbasicsymbols(
        {"; comment", "porta\tequ  0x05 ; the port", "BAD EQU 70000", "9X EQU 1", "_T EQU %101", "no equate here"},
        "pic16f84");
    ASSERT_EQ(load.symbols.size(), 2u);
    EXPECT_EQ(load.symbols[0].name, "PORTA");
    EXPECT_EQ(load.symbols[0].value, 5);
    EXPECT_EQ(load.symbols[1].name, "_T");
    EXPECT_EQ(load.symbols[1].value, 5);
    ASSERT_EQ(load.keywords.size(), 34u);
    EXPECT_EQ(load.keywords[32].match, "porta");
    EXPECT_EQ(load.keywords[32].display, "PORTA");
    ASSERT_EQ(load.messages.size(), 2u);
    EXPECT_EQ(load.messages[0], "Invalid argument of the EQU directive.\r\nFile 'pic16f84.cfg' is corrupted.");
}

}  // namespace
}  // namespace lurvex
