#include "programmer/editor/edit_paint.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

using M = TzqSelectionMode;

TEST(EditPaint, PiecesOfALine)
{
    struct Case {
        M mode;
        EditPoint start, end;
        int line, first, last;
        std::vector<PaintPiece> pieces;
    } cases[] = {
        // Columns 3 to 7 of one line: before, after, then the selected span.
        {M::smNormal, {3, 1}, {8, 1}, 1, 1, 40, {{1, 2, false}, {8, 40, false}, {3, 7, true}}},
        {M::smNormal, {3, 1}, {8, 3}, 2, 1, 40, {{1, 40, true}}},              // a line in between
        {M::smNormal, {3, 1}, {8, 3}, 1, 1, 40, {{1, 2, false}, {3, 40, true}}},  // the first line
        {M::smNormal, {3, 1}, {8, 3}, 3, 1, 40, {{8, 40, false}, {1, 7, true}}},  // the last line
        {M::smNormal, {3, 1}, {1, 3}, 3, 1, 40, {{1, 40, false}}},              // ends at column 1
        {M::smNormal, {3, 1}, {8, 3}, 4, 1, 40, {{1, 40, false}}},              // outside
        {M::smNormal, {50, 1}, {8, 3}, 1, 1, 40, {{1, 40, false}}},             // starts right of the view
        {M::smColumn, {5, 1}, {9, 3}, 2, 1, 40, {{1, 4, false}, {9, 40, false}, {5, 8, true}}},
        {M::smLine, {5, 1}, {2, 2}, 2, 1, 40, {{1, 40, true}}},
        {M::smNormal, {3, 1}, {8, 1}, 1, 10, 40, {{10, 40, false}}},  // scrolled past the span
    };
    for (const auto& c : cases) {
        PaintSelection s{true, c.start, c.end, c.mode};
        EXPECT_EQ(LinePieces(s, c.line, c.first, c.last), c.pieces) << int(c.mode) << " line " << c.line;
    }
}

TEST(EditPaint, HiddenSelectionAndClipRange)
{
    TzqCustomEdit e;
    e.SetText("a\r\nb\r\nc\r\nd\r\ne");
    e.Gutter().SetWidth(0);
    e.SetCharMetrics(8, 16);
    e.SetClientSize(202, 48);
    e.SetSelectionAnchor({1, 3});
    e.SetSelectionHead({1, 1});
    PaintSelection s = SelectionForPaint(e, false);
    EXPECT_TRUE(s.any);
    EXPECT_EQ(s.start, (EditPoint{1, 1}));
    e.SetHideSelection(true);
    EXPECT_FALSE(SelectionForPaint(e, false).any);
    EXPECT_TRUE(SelectionForPaint(e, true).any);
    const PaintRange r = RangeForClip(e, {18, 16, 50, 40});
    EXPECT_EQ(r.firstLine, 2);
    EXPECT_EQ(r.lastLine, 4);
    EXPECT_EQ(r.firstColumn, 3);
    EXPECT_EQ(r.lastColumn, 7);
}

TEST(EditPaint, SpecialLinesSwapTheSelectionColours)
{
    TzqCustomEdit e;
    e.SetColor(clWhite);
    auto special = [](int line, bool& sp, EditColor& fg, EditColor& bg) {
        if (line == 4) {
            sp = true;
            fg = 0x0000FF;
            bg = 0x00FFFF;
        }
    };
    const LineColors four = ColorsForLine(e, 4, special);
    EXPECT_TRUE(four.special);
    EXPECT_EQ(four.selFg, 0x00FFFFu);
    EXPECT_EQ(four.selBg, 0x0000FFu);
    const LineColors three = ColorsForLine(e, 3, special);
    EXPECT_FALSE(three.special);
    EXPECT_EQ(three.bg, clWhite);
    EXPECT_EQ(three.selBg, e.SelectedColor().Background());
}

}  // namespace
}  // namespace brennik
