#include "programmer/editor/custom_edit.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

// 100 lines, 20 rows of 16 pixels, cells 8 wide, no gutter.
struct Editor : TzqCustomEdit {
    Editor()
    {
        std::string t;
        for (int i = 1; i <= 100; ++i)
            t += "line " + std::to_string(i) + " of text\r\n";
        SetText(t);
        Gutter().SetWidth(0);
        SetCharMetrics(8, 16);
        SetClientSize(402, 320);
    }
    // The pixel of a cell's left quarter (1-based column and line).
    static int X(int col) { return (col - 1) * 8 + 2 + 2; }
    int Y(int line) const { return (line - TopLine()) * 16 + 8; }
};

TEST(EditMouse, ScrollCodesMoveTheTopLine)
{
    struct Case {
        int code, pos, from, to;
    } cases[] = {
        {sbLineDown, 0, 10, 11}, {sbLineUp, 0, 10, 9},       {sbPageDown, 0, 10, 30}, {sbPageUp, 0, 30, 10},
        {sbPageUp, 0, 5, 1},     {sbThumbTrack, 57, 1, 57},  {sbTop, 0, 40, 1},       {sbBottom, 0, 1, 100},
        {sbEndScroll, 3, 40, 40}, {99, 3, 40, 40},
    };
    for (const auto& c : cases) {
        Editor e;
        e.SetTopLine(c.from);
        e.VScroll(c.code, c.pos);
        EXPECT_EQ(e.TopLine(), c.to) << c.code;
        EXPECT_EQ(e.CaretLine(), 1);
    }
}

TEST(EditMouse, WheelStepsPerSetting)
{
    struct Case {
        int linesPerNotch;
        bool ctrl, halfPage;
        int moved;
    } cases[] = {{3, false, false, 3}, {-1, false, false, 20}, {50, false, false, 20}, {3, true, false, 20}, {3, true, true, 10}};
    for (const auto& c : cases) {
        Editor e;
        e.SetTopLine(50);
        if (c.halfPage)
            e.SetOptions(e.Options() | zqeoHalfPageScroll);
        e.MouseWheel(-120, c.ctrl, c.linesPerNotch);
        EXPECT_EQ(e.TopLine(), 50 + c.moved) << c.linesPerNotch;
    }
}

TEST(EditMouse, PressInsideTheSelectionWaitsForADrag)
{
    Editor e;
    e.SetSelectionAnchor({1, 2});
    e.SetSelectionHead({5, 2});
    ASSERT_TRUE(e.MouseDown(TzqMouseButton::mbLeft, false, Editor::X(3), e.Y(2), false, false));
    EXPECT_TRUE(e.WaitingForDrag());
    EXPECT_TRUE(e.HasSelection());
    EXPECT_EQ(e.MouseMove(Editor::X(3) + 2, e.Y(2), true, 4), TzqMouseMoveAction::None);
    EXPECT_EQ(e.MouseMove(Editor::X(3) + 5, e.Y(2), true, 4), TzqMouseMoveAction::StartDrag);
    // A release without a drag collapses the selection where it was released.
    e.MouseDown(TzqMouseButton::mbLeft, false, Editor::X(3), e.Y(2), false, false);
    e.MouseUp(TzqMouseButton::mbLeft, Editor::X(4), e.Y(2), false);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(e.CaretPoint(), (EditPoint{4, 2}));
    // Read-only: the press selects instead of dragging.
    e.SetSelectionAnchor({1, 2});
    e.SetSelectionHead({5, 2});
    e.SetReadOnly(true);
    e.MouseDown(TzqMouseButton::mbLeft, false, Editor::X(3), e.Y(2), false, false);
    EXPECT_EQ(e.MouseMove(Editor::X(6), e.Y(3), true, 4), TzqMouseMoveAction::Selected);
}

TEST(EditMouse, RightClickKeepsTheSelectionForThePopup)
{
    Editor e;
    e.SetSelectionAnchor({1, 2});
    e.SetSelectionHead({5, 2});
    EXPECT_FALSE(e.MouseDown(TzqMouseButton::mbRight, false, Editor::X(8), e.Y(7), false, true));
    EXPECT_TRUE(e.HasSelection());
    EXPECT_TRUE(e.MouseDown(TzqMouseButton::mbRight, false, Editor::X(8), e.Y(7), false, false));
    EXPECT_FALSE(e.HasSelection());
}

TEST(EditMouse, AutoScrollSidewaysOnlyWhenEnabled)
{
    for (bool enabled : {false, true}) {
        Editor e;
        e.SetEnableHorizontalScroll(enabled);
        bool pause = false;
        ASSERT_TRUE(e.AutoScrollStep(402 + 5, 100, pause));
        EXPECT_EQ(e.ScrollColumn(), enabled ? 2 : 1);
        EXPECT_TRUE(pause);
        ASSERT_TRUE(e.AutoScrollStep(402 + 20, 100, pause));
        EXPECT_EQ(e.ScrollColumn(), enabled ? 10 : 1);
        ASSERT_TRUE(e.AutoScrollStep(402 + 42, 100, pause));
        EXPECT_EQ(pause, !enabled);
        EXPECT_FALSE(e.AutoScrollStep(100, 100, pause));
    }
}

}  // namespace
}  // namespace brennik
