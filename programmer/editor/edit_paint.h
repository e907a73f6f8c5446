// What a paint of the editor draws, decided without a canvas: the visible
// range that a clip rectangle touches, the selection as painting sees it and
// the pieces of each line with their colours.  The widget draws the pieces.
#pragma once

#include "programmer/editor/custom_edit.h"

#include <vector>

namespace brennik {

// Lines and columns (1-based, inclusive) that a clip rectangle touches.
struct PaintRange {
    int firstLine = 1, lastLine = 0, firstColumn = 1, lastColumn = 0;
};
PaintRange RangeForClip(const TzqCustomEdit& e, const EditRect& clip);

struct PaintSelection {
    bool any = false;
    EditPoint start, end;  // ordered; in column mode start.col <= end.col
    TzqSelectionMode mode = TzqSelectionMode::smNormal;
};
// The selection to paint: none while it is hidden (HideSelection and no focus).
PaintSelection SelectionForPaint(const TzqCustomEdit& e, bool focused);

// One piece of a line: columns first..last (1-based, inclusive).
struct PaintPiece {
    int first = 1, last = 0;
    bool selected = false;
    friend bool operator==(const PaintPiece&, const PaintPiece&) = default;
};
// The pieces of a line between the visible columns, in drawing order: a line
// that the selection starts or ends in gives the part before, the part after
// and the selected part; any other line one piece.
std::vector<PaintPiece> LinePieces(const PaintSelection& sel, int line, int firstColumn, int lastColumn);

// The colours of one line; OnSpecialLineColors may mark a line special.
struct LineColors {
    EditColor fg = clWindowText, bg = clWindow, selFg = clHighlightText, selBg = clHighlight;
    bool special = false;
};
using SpecialLineColorsHandler = std::function<void(int line, bool& special, EditColor& fg, EditColor& bg)>;
LineColors ColorsForLine(const TzqCustomEdit& e, int line, const SpecialLineColorsHandler& special);

}  // namespace brennik
