// Mouse, wheel and scroll-bar input of the editor model: the widget hands
// over client pixels and button states, the decisions are made here.
#include "programmer/editor/custom_edit.h"

#include <cstdlib>
#include <optional>

namespace brennik {

namespace {

// Multiply then divide with rounding, as the scroll-bar scaling needs it.
int MulDiv(long long a, long long b, long long c)
{
    return c == 0 ? 0 : int((a * b + c / 2) / c);
}

// The first line or column that a scroll-bar code asks for; none for a code
// that scrolls nothing.
std::optional<int> ScrollTarget(int code, int current, int page, int thumb, int last)
{
    switch (code) {
    case sbLineUp: return current - 1;
    case sbLineDown: return current + 1;
    case sbPageUp: return current - page;
    case sbPageDown: return current + page;
    case sbThumbPosition:
    case sbThumbTrack: return thumb;
    case sbTop: return 1;
    case sbBottom: return last;
    default: return std::nullopt;
    }
}

}  // namespace

bool TzqCustomEdit::MouseDown(TzqMouseButton button, bool shift, int x, int y, bool secondClick, bool hasPopup)
{
    // A right click keeps the selection for the pop-up menu.
    if (button == TzqMouseButton::mbRight && hasPopup && HasSelection())
        return false;
    const bool left = button == TzqMouseButton::mbLeft;
    const bool hadSelection = HasSelection();
    if (left) {
        if (secondClick)
            return false;
        if (hadSelection) {
            mouseDownSelFirst_ = FirstSelectedPos();
            mouseDownSelLast_ = LastSelectedPos();
        }
        mouseDownX_ = x;
        mouseDownY_ = y;
    }
    CaretFromPixel(x, y);
    if (left) {
        waitForDrag_ = false;
        if (hadSelection && HasOption(zqeoDragDropEditing) && PointInSelection(CaretPoint())) {
            waitForDrag_ = true;
            return true;
        }
    }
    if (!doubleClicked_) {
        if (shift)
            MoveSelectionEnd(CaretPoint());
        else
            CollapseSelectionAt(CaretPoint());
    }
    return true;
}

TzqMouseMoveAction TzqCustomEdit::MouseMove(int x, int y, bool leftHeld, int dragDistance)
{
    if (waitForDrag_ && !readOnly_) {
        if (std::abs(x - mouseDownX_) >= dragDistance || std::abs(y - mouseDownY_) >= dragDistance) {
            waitForDrag_ = false;
            return TzqMouseMoveAction::StartDrag;
        }
        return TzqMouseMoveAction::None;
    }
    if (!leftHeld)
        return TzqMouseMoveAction::None;
    const bool inside = InTextArea(x, y);
    if (inside)
        CaretFromPixel(x, y);
    MoveSelectionEnd(CaretPoint());
    return inside ? TzqMouseMoveAction::Selected : TzqMouseMoveAction::AutoScroll;
}

bool TzqCustomEdit::AutoScrollStep(int x, int y, bool& pause)
{
    pause = false;
    if (InTextArea(x, y))
        return false;
    UpdateScope lock(*this);
    pause = true;
    auto follow = [this](EditPoint p) {
        SetCaretPoint(p);
        MoveSelectionEnd(CaretPoint());
    };
    if (enableHorizontalScroll_) {
        if (x < gutterWidth_) {
            const int d = gutterWidth_ - x;
            SetScrollColumn(ScrollColumn() - (d >= 10 ? 8 : 1));
            if (d >= 42)
                pause = false;
            follow({ScrollColumn(), CaretLine()});
        } else if (x > clientWidth_) {
            const int d = x - clientWidth_;
            SetScrollColumn(ScrollColumn() + (d >= 10 ? 8 : 1));
            if (d >= 42)
                pause = false;
            follow({ScrollColumn() + visibleColumns_, CaretLine()});
        }
    }
    if (y < 0) {
        SetTopLine(TopLine() - (y <= -10 ? visibleRows_ : 1));
        if (y <= -42)
            pause = false;
        follow({CaretColumn(), TopLine()});
    } else if (y > clientHeight_) {
        const int d = y - clientHeight_;
        SetTopLine(TopLine() + (d >= 10 ? visibleRows_ : 1));
        if (d >= 42)
            pause = false;
        follow({CaretColumn(), TopLine() + visibleRows_ - 1});
    }
    return true;
}

void TzqCustomEdit::MouseUp(TzqMouseButton button, int x, int y, bool hasPopup)
{
    if (button == TzqMouseButton::mbRight && hasPopup)
        return;
    if (waitForDrag_ && !doubleClicked_) {
        // The press on the selection did not become a drag.
        CaretFromPixel(x, y);
        CollapseSelectionAt(CaretPoint());
        waitForDrag_ = false;
    }
    doubleClicked_ = false;
}

void TzqCustomEdit::DoubleClick()
{
    SelectWordAt(CaretPoint());
    doubleClicked_ = true;
}

EditPoint TzqCustomEdit::PixelToTextPoint(int x, int y) const
{
    const int col = (ScrollColumn() * charWidth_ + x - gutterWidth_ - 2) / charWidth_;
    return {col, TopLine() + y / lineHeight_};
}

bool TzqCustomEdit::ArrowCursorAt(int x, int y) const
{
    return x >= gutterWidth_ && HasOption(zqeoDragDropEditing) && PointInSelection(PixelToTextPoint(x, y));
}

void TzqCustomEdit::VScroll(int code, int pos)
{
    const int n = LineCount() + visibleRows_ - 1;
    const int thumb = n > 32767 ? MulDiv(pos, n, 32767) : pos;
    if (auto top = ScrollTarget(code, TopLine(), visibleRows_, thumb, LineCount()))
        SetTopLine(*top);
}

void TzqCustomEdit::HScroll(int code, int pos)
{
    if (auto col = ScrollTarget(code, ScrollColumn(), visibleColumns_, pos, kMaxColumn))
        SetScrollColumn(*col);
}

void TzqCustomEdit::MouseWheel(int delta, bool ctrl, int linesPerNotch)
{
    int lines = linesPerNotch;
    if (ctrl)
        lines = HasOption(zqeoHalfPageScroll) ? visibleRows_ / 2 : visibleRows_;
    wheelAccumulator_ += delta;
    const int notches = wheelAccumulator_ / 120;  // both truncate toward zero
    wheelAccumulator_ %= 120;
    if (lines == -1 || lines > visibleRows_)
        lines = visibleRows_;
    if (notches != 0)
        SetTopLine(TopLine() - notches * lines);
}

}  // namespace brennik
