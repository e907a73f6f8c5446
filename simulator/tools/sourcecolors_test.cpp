#include "simulator/tools/sourcecolors.h"

#include <gtest/gtest.h>

namespace lurvex {
namespace {

constexpr SourceColor K = keywordcolor, AC = asmcommentcolor, BC = basiccommentcolor, Q = basicquotecolor;

// The colours of `line` written as one letter a character: . plain,
// k keyword, c comment, q quoted text.
std::string picture(std::string_view line, const std::vector<ColorSpan>& spans)
{
    std::string out;
    for (const SourceColor& c : resolvecolors(static_cast<int>(line.size()), spans))
        out += c == K ? 'k' : (c == AC || c == BC) ? 'c' : c == Q ? 'q' : '.';
    return out;
}

TEST(SourceColors, AssemblerLines)
{
    struct Case {
        std::string line, rewritten, colors;
    } cases[] = {
        {"        movlw 5 ; load  ", "        movlw 5 ; load", "........kkkkk...cccccc"},
        {"loop goto loop ; NOP", "loop goto loop ; NOP", "...............ccccc"},  // NOP found first, inside the comment
        {"\tMOVWF\t0x20", "\tMOVWF\t0x20", ".kkkkk....."},
        {"CLRW", "CLRW", "kkkk"},                       // the added blanks delimit the line's ends
        {"start\tdecfsz 0x20,f", "start\tdecfsz 0x20,f", "......kkkkkk......."},  // DECF is not a whole word here
        {"gotox movlw", "gotox movlw", "......kkkkk"},
        {"; only comment", "; only comment", "cccccccccccccc"},
        {"label   \t  ", "label   \t", "........."},  // tabs stay, blanks after them go
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const std::string r = asmrewrite(c.line);
        EXPECT_EQ(r, c.rewritten) << c.line;
        EXPECT_EQ(picture(r, asmspans(r)), c.colors) << c.line;
    }
    // One keyword a line: the first of the list that occurs.
    // MOVWF comes before MOVLW in the list.
    EXPECT_EQ(asmspans(" movlw 1 ; movwf"), (std::vector<ColorSpan>{{11, 5, K}, {9, 7, AC}}));
    EXPECT_EQ(asmkeywords().size(), 39u);
}

TEST(SourceColors, BasicLines)
{
    const auto keys = builtinbasickeywords();
    struct Case {
        std::string line, colors;
    } cases[] = {
        {"Dim a As Byte", "kkk...kk.kkkk"},
        {"a = Sqr(b)", "....kkk..."},
        {"x = y 'Dim it", "......ccccccc"},
        {"Goto loop 'see \"q\"", "kkkk......cccccqqq"},  // the quoted text is coloured last
        {"If a = 1 Then Goto x Else Goto y", "kk.......kkkk.kkkk...kkkk......."},  // the second Goto: same form
        {"dim a", "....."},  // display words only, case-sensitive
        {"a = \"Dim\"", "....qqqqq"},
        {"a = \"x", "....q."},
    };
    for (const Case& c : cases) EXPECT_EQ(picture(c.line, basicspans(c.line, keys)), c.colors) << c.line;

    // Once per delimiter form: a second "Or" between blanks stays black,
    // one before "(" is coloured again.
    const std::string line = "a = b Or c Or d Or(e)";
    EXPECT_EQ(picture(line, basicspans(line, keys)), "......kk........kk...");
}

TEST(SourceColors, BasicFormatterThenSpans)
{
    const auto keys = builtinbasickeywords();
    const std::string f = formatbasicline("dim  a as BYTE 'x", keys);
    EXPECT_EQ(f, "Dim a As Byte 'x");
    EXPECT_EQ(picture(f, basicspans(f, keys)), "kkk...kk.kkkk.cc");
}

TEST(SourceColors, SourceLines)
{
    EXPECT_EQ(sourcelines(""), std::vector<std::string>{});
    EXPECT_EQ(sourcelines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sourcelines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(sourcelines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SourceColors, CaretAfterRewrite)
{
    struct Case {
        CaretPlace caret;
        int line, oldlength, newlength;
        CaretPlace expected;
    } cases[] = {
        {{3, 2}, 2, 10, 7, {3, 2}},   // a later line: same character
        {{1, 4}, 2, 10, 7, {1, 4}},   // an earlier line
        {{2, 0}, 2, 10, 7, {2, 0}},   // at the line's start: stays
        {{2, 10}, 2, 10, 7, {2, 7}},  // at the end: still at the end
        {{2, 8}, 2, 10, 7, {2, 5}},
        {{2, 2}, 2, 10, 7, {2, 0}},   // never before the line's start
        {{2, 3}, 2, 4, 9, {2, 8}},    // the formatter lengthened the line
    };
    for (const Case& c : cases)
        EXPECT_EQ(caretafterrewrite(c.caret, c.line, c.oldlength, c.newlength), c.expected)
            << c.caret.line << ":" << c.caret.column;
}

// One event of the state machine and what it must answer.
struct Step {
    enum Kind { Key, Mouse, Paste } kind;
    EditorKey key;
    CaretPlace down;  // caret at key-down
    bool changed;
    int upline;       // caret line at key-up / mouse-up
    LineActions expected;
    bool uncolored;
};

void run(const char* name, const std::vector<Step>& steps)
{
    EditorState s;
    int n = 0;
    for (const Step& st : steps) {
        ++n;
        LineActions a;
        if (st.kind == Step::Mouse) {
            a = editormouseup(s, st.upline);
        } else {
            editorkeydown(s, st.key, st.down);
            if (st.kind == Step::Paste) editorwholetext(s);
            a = editorkeyup(s, st.changed, st.upline);
        }
        EXPECT_EQ(a.colorline, st.expected.colorline) << name << " step " << n;
        EXPECT_EQ(a.uncolor, st.expected.uncolor) << name << " step " << n;
        EXPECT_EQ(s.uncolored, st.uncolored) << name << " step " << n;
    }
}

TEST(SourceColors, LineStateMachine)
{
    using E = EditorKey;
    const Step::Kind K = Step::Key, M = Step::Mouse, P = Step::Paste;
    run("typing then leaving", {
        {K, E::Other, {2, 3}, true, 2, {0, true}, true},    // first letter: line goes black
        {K, E::Other, {2, 4}, true, 2, {0, false}, true},   // further letters: nothing
        {K, E::Other, {2, 5}, true, 2, {0, false}, true},
        {K, E::Other, {2, 6}, false, 3, {2, false}, false}, // arrow down colours line 2
        {K, E::Other, {3, 6}, false, 4, {0, false}, false}, // moving without change: nothing
    });
    run("enter in a coloured line", {
        {K, E::Enter, {1, 4}, true, 2, {1, true}, true},    // first half coloured, new line black
        {K, E::Other, {2, 0}, false, 3, {2, false}, false}, // passing through: coloured even unchanged
    });
    run("backspace joining", {
        {K, E::Backspace, {3, 0}, true, 2, {0, true}, true},
        {M, E::Other, {}, false, 5, {2, false}, false},     // a click elsewhere colours it
    });
    run("backspace at the text's start or mid-line", {
        {K, E::Backspace, {1, 0}, false, 1, {0, false}, false},
        {K, E::Backspace, {2, 1}, true, 2, {0, true}, true},
    });
    run("paste", {
        {P, E::Other, {4, 2}, true, 1, {0, true}, true},    // whole text done; line 1 black
        {K, E::Other, {1, 0}, false, 2, {1, false}, false},
    });
    run("mouse without edits", {
        {M, E::Other, {}, false, 7, {0, false}, false},
        {M, E::Other, {}, false, 2, {0, false}, false},
    });
}

}  // namespace
}  // namespace lurvex
