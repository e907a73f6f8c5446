// Rendering of the editor widget, checked on grabbed images at two font
// sizes: every position comes from the measured cell, never a fixed 8 x 16.
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/editor/ui/widget_fixture.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

using test::CellRect;
using test::CountColor;
using test::Grab;
using test::MakeEditor;

const QColor kBlack(0, 0, 0), kWhite(255, 255, 255), kBlue(0, 0, 255), kRed(255, 0, 0), kYellow(255, 255, 0),
    kNavy(0, 0, 128), kGreen(0, 160, 0);
constexpr EditColor kEditBlue = 0xFF0000, kEditRed = 0x0000FF, kEditYellow = 0x00FFFF, kEditNavy = 0x800000,
                    kEditGreen = 0x00A000;

const char* kDump = "0000: 0001 0002 0003 0004 0005 0006 0007 0008  ........\r\n"
                    "0008: 1001 1002 1003 1004 1005 1006 1007 1008  ........\r\n"
                    "0010: 2001 2002 2003 2004 2005 2006 2007 2008  ........\r\n"
                    "0018: 3001 3002 3003 3004 3005 3006 3007 3008  ........\r\n"
                    "0020: 4001 4002 4003 4004 4005 4006 4007 4008  ........";

class Render : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        w = MakeEditor(GetParam(), 60, 10);
        e = &w->Editor();
        w->SetText(kDump);
        e->SetSplitText(true);
        e->SetSplitColor(kEditBlue);
        e->SelectedColor().SetBackground(kEditNavy);
        e->SelectedColor().SetForeground(kEditYellow);
        e->SetColor(clWhite);
    }
    // Pixels of a colour in a cell (1-based column and line).
    int In(const QImage& img, int col, int line, const QColor& c) { return CountColor(img, CellRect(*w, col, line), c); }
    bool Ink(const QImage& img, int col, int line, const QColor& c) { return In(img, col, line, c) > 0; }

    std::unique_ptr<TzqEditWidget> w;
    TzqCustomEdit* e = nullptr;
};

TEST_P(Render, AddressColumnInTheSplitColour)
{
    const QImage img = Grab(*w);
    for (int col : {1, 2, 3, 4, 5}) {
        EXPECT_TRUE(Ink(img, col, 2, kBlue)) << col;
        EXPECT_FALSE(Ink(img, col, 2, kBlack)) << col;
    }
    for (int col : {7, 8, 9, 10}) {
        EXPECT_TRUE(Ink(img, col, 2, kBlack)) << col;
        EXPECT_FALSE(Ink(img, col, 2, kBlue)) << col;
    }
}

TEST_P(Render, SelectionColoursWithWhiteAddressCells)
{
    e->SetSelectionAnchor({3, 1});
    e->SetSelectionHead({8, 1});
    w->viewport()->update();
    const QImage img = Grab(*w);
    for (int col : {1, 2})
        EXPECT_TRUE(Ink(img, col, 1, kBlue)) << col;
    for (int col : {3, 4, 5}) {  // address cells inside the selection: white on the selection
        EXPECT_TRUE(Ink(img, col, 1, kWhite) && Ink(img, col, 1, kNavy)) << col;
        EXPECT_FALSE(Ink(img, col, 1, kBlue)) << col;
    }
    EXPECT_TRUE(Ink(img, 7, 1, kYellow) && Ink(img, 7, 1, kNavy));  // "0" of 0001 selected
    EXPECT_TRUE(Ink(img, 8, 1, kBlack) && !Ink(img, 8, 1, kNavy));  // column 8 is past the selection
    EXPECT_FALSE(Ink(img, 3, 2, kNavy));
}

TEST_P(Render, ArmedCharacterShowsOnceAtItsAbsoluteColumn)
{
    e->SetCharColor(kEditRed);
    e->SetScrollColumn(3);  // the armed column is counted in the visible area
    e->SetCaretPoint({12, 3});
    e->SetProcessChar(true);
    w->viewport()->repaint();
    const QImage first = Grab(*w);
    EXPECT_TRUE(Ink(first, 12, 3, kRed));
    EXPECT_EQ(In(first, 11, 3, kRed) + In(first, 13, 3, kRed) + In(first, 12, 2, kRed), 0);
    w->viewport()->repaint();
    EXPECT_FALSE(Ink(Grab(*w), 12, 3, kRed)) << "one paint only";
    // Past the end of its line nothing is drawn and nothing is read.
    e->SetOptions(e->Options() | zqeoScrollPastEol);
    e->SetCaretPoint({70, 5});
    e->SetProcessChar(true);
    w->viewport()->repaint();
    EXPECT_EQ(CountColor(Grab(*w), w->viewport()->rect(), kRed), 0);
}

TEST_P(Render, HighlightedRunAndSpecialLines)
{
    e->SetHighlightRun(true, 6, 1, 4, kEditGreen, 0);  // "1001" of the second line
    w->OnSpecialLineColors = [](int line, bool& special, EditColor& fg, EditColor& bg) {
        if (line == 4) {
            special = true;
            fg = kEditRed;
            bg = kEditYellow;
        }
    };
    e->SetSelectionAnchor({12, 4});
    e->SetSelectionHead({16, 4});
    w->viewport()->update();
    const QImage img = Grab(*w);
    for (int col = 7; col <= 10; ++col)
        EXPECT_TRUE(Ink(img, col, 2, kGreen) && !Ink(img, col, 2, kBlack)) << col;
    EXPECT_TRUE(Ink(img, 11, 2, kWhite) && !Ink(img, 12, 2, kGreen));
    EXPECT_TRUE(Ink(img, 7, 4, kRed) && Ink(img, 7, 4, kYellow));  // special line
    EXPECT_TRUE(Ink(img, 13, 4, kYellow) && Ink(img, 13, 4, kRed) &&
                In(img, 13, 4, kRed) > In(img, 13, 4, kYellow));  // its selection: colours swapped
}

TEST_P(Render, CharacterColumnDrawsTheWesternCodePage)
{
    // Columns 48.. of a code view line: 83h (from BSF STATUS,RP0), 84h, the
    // undefined 81h and 9Dh, and a plain '.'.
    w->SetText(std::string("0000: 1683 1684 1681 169D 162E 0000 0000 0000  ") + "\x83\x84\x81\x9D.");
    const QImage img = Grab(*w);
    auto cell = [&](int col) { return img.copy(CellRect(*w, col, 1)); };
    EXPECT_NE(cell(48), cell(49)) << "83h and 84h are two characters, not two empty boxes";
    EXPECT_EQ(cell(50), cell(52)) << "81h is drawn as '.'";
    EXPECT_EQ(cell(51), cell(52)) << "9Dh is drawn as '.'";
    EXPECT_GT(CountColor(img, CellRect(*w, 48, 1), kBlack), 0);
}

TEST_P(Render, RightEdgeLineAtItsColumn)
{
    e->SetRightEdge(20);
    e->SetRightEdgeColor(kEditRed);
    w->viewport()->update();
    const QImage img = Grab(*w);
    const int x = 20 * e->CharWidth() + e->TextOffset();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        red += test::Near(img.pixel(x, y), kRed, 10);
    EXPECT_EQ(red, img.height());
    e->SetRightEdge(0);
    w->viewport()->update();
    EXPECT_EQ(CountColor(Grab(*w), w->viewport()->rect(), kRed, 10), 0);
}

TEST_P(Render, GutterNumbersEdgeAndBookmarkInsideTheViewport)
{
    e->Gutter().SetShowLineNumbers(true);
    e->Gutter().SetWidth(40);
    e->SetBookmark(3, 1, 2);
    w->viewport()->update();
    const QImage img = Grab(*w);
    const int gw = e->GutterWidth();
    ASSERT_GT(gw, 0);
    const QPalette pal = w->palette();
    const int h = e->LineHeight();
    EXPECT_TRUE(test::Near(img.pixel(gw - 2, h / 2), pal.color(QPalette::Light), 2));
    EXPECT_TRUE(test::Near(img.pixel(gw - 1, h / 2), pal.color(QPalette::Dark), 2));
    // The numbers stand right of LeftOffset in the text colour; the text starts after the gutter.
    const QRect numbers(e->Gutter().LeftOffset(), 0, gw - 2 - e->Gutter().LeftOffset(), h);
    EXPECT_GT(CountColor(img, numbers, pal.color(QPalette::Text)), 0);
    EXPECT_EQ(CountColor(img, QRect(0, 0, gw - 2, img.height()), kBlue), 0);
    EXPECT_TRUE(Ink(img, 1, 1, kBlue));
    const QRect glyph(e->BookMarkOptions().LeftMargin(), h, 8, h);
    EXPECT_GT(CountColor(img, glyph, QColor(0xFF, 0xFF, 0xC0), 2), 0);
    EXPECT_EQ(CountColor(img, glyph.translated(0, h), QColor(0xFF, 0xFF, 0xC0), 2), 0);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, Render, ::testing::Values(13, 20));

}  // namespace
}  // namespace brennik
