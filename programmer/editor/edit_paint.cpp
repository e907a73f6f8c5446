#include "programmer/editor/edit_paint.h"

#include <algorithm>

namespace brennik {

PaintRange RangeForClip(const TzqCustomEdit& e, const EditRect& clip)
{
    PaintRange r;
    const int textLeft = e.GutterWidth() + 2, cw = e.CharWidth(), lh = e.LineHeight();
    r.firstColumn = e.ScrollColumn();
    if (clip.left > textLeft)
        r.firstColumn += (clip.left - textLeft) / cw;
    r.lastColumn = e.ScrollColumn() + (clip.right - textLeft + cw - 1) / cw;
    r.firstLine = std::max(e.TopLine() + clip.top / lh, e.TopLine());
    r.lastLine = std::min(e.TopLine() + (clip.bottom + lh - 1) / lh, e.LineCount());
    return r;
}

PaintSelection SelectionForPaint(const TzqCustomEdit& e, bool focused)
{
    PaintSelection s;
    if (e.HideSelection() && !focused)
        return s;
    s.mode = e.SelectionMode();
    s.start = e.SelectionAnchor();
    s.end = e.SelectionHead();
    if (s.end.line < s.start.line || (s.end.line == s.start.line && s.end.col < s.start.col))
        std::swap(s.start, s.end);
    if (s.mode == TzqSelectionMode::smColumn && s.end.col < s.start.col)
        std::swap(s.start.col, s.end.col);
    s.any = e.HasSelection();
    return s;
}

std::vector<PaintPiece> LinePieces(const PaintSelection& sel, int line, int firstColumn, int lastColumn)
{
    if (lastColumn < firstColumn)
        return {};
    int spanStart = firstColumn, spanEnd = lastColumn + 1;  // [spanStart, spanEnd)
    bool complex = false;
    bool inside = sel.any && line >= sel.start.line && line <= sel.end.line;
    if (inside && sel.mode != TzqSelectionMode::smLine) {
        const bool column = sel.mode == TzqSelectionMode::smColumn;
        if (column || line == sel.start.line) {
            if (sel.start.col > lastColumn)
                inside = false;
            else if (sel.start.col > firstColumn) {
                spanStart = sel.start.col;
                complex = true;
            }
        }
        if (column || line == sel.end.line) {
            if (sel.end.col < firstColumn)
                inside = false;
            else if (sel.end.col <= lastColumn) {
                spanEnd = sel.end.col;
                complex = true;
            }
        }
    }
    if (!inside)
        return {{firstColumn, lastColumn, false}};
    if (!complex)
        return {{firstColumn, lastColumn, spanEnd > spanStart}};
    std::vector<PaintPiece> pieces;
    if (spanStart > firstColumn)
        pieces.push_back({firstColumn, spanStart - 1, false});
    if (spanEnd <= lastColumn)
        pieces.push_back({std::max(spanEnd, firstColumn), lastColumn, false});
    if (spanEnd > spanStart)
        pieces.push_back({spanStart, spanEnd - 1, true});
    return pieces;
}

LineColors ColorsForLine(const TzqCustomEdit& e, int line, const SpecialLineColorsHandler& special)
{
    LineColors c;
    c.bg = e.Color();
    if (special)
        special(line, c.special, c.fg, c.bg);
    if (c.special) {
        c.selFg = c.bg;
        c.selBg = c.fg;
    } else {
        const auto& sc = e.SelectedColor();
        c.selFg = sc.Foreground();
        c.selBg = sc.Background();
    }
    return c;
}

}  // namespace brennik
