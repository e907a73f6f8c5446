// The editor's text drawer: draws pieces of lines with one fixed advance per
// character, measured from the font (the cell advance of "M", the cell
// height from the font's metrics), and the hex views' additions on top: the
// line's address column in its own colour, one armed character and a
// highlighted run.  Qt's font cache stands in for shared font records.
#pragma once

#include "programmer/editor/custom_edit.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRect>

#include <array>
#include <string_view>

class QPainter;

namespace brennik {

// Resolves an editor colour (0x00BBGGRR or a system colour) against a palette.
QColor ResolveEditColor(EditColor c, const class QPalette& palette);

class TzqTextDrawer {
public:
    TzqTextDrawer();
    void SetFont(const QFont& font);
    const QFont& Font() const { return font_; }
    int CharWidth() const { return charWidth_; }
    int CellHeight() const { return cellHeight_; }
    int Ascent() const { return ascent_; }

    // Draws characters at x (the left of the first cell) in a row whose top is y.
    void DrawChars(QPainter& p, int x, int y, std::string_view chars, const QColor& color);

    // One piece of a line: its columns (0-based, absolute in the line) and
    // the rectangle that it fills with its background.
    struct Piece {
        const std::string* text = nullptr;  // the whole line, tabs expanded
        int lineIndex = 0;                  // 0-based
        int row = 0;                        // visible row, 0-based
        int firstColumn = 0;
        int columnCount = 0;
        int column0X = 0;  // pixel x of column 0
        QRect rect;
        QColor fg, bg;
        bool selected = false;
    };
    // Draws a piece and the hex additions that fall inside it; returns true
    // when the armed character was drawn.
    bool DrawPiece(QPainter& p, const Piece& piece, const HexDrawState& hex, int scrollColumnIndex,
                   const QColor& splitColor, const QColor& charColor, const QColor& runText,
                   const QColor& runBack);

private:
    QFont font_;
    QRawFont raw_;
    std::array<quint32, 256> glyphs_{};
    int charWidth_ = 8;
    int cellHeight_ = 16;
    int ascent_ = 12;
    QList<quint32> runGlyphs_;
    QList<QPointF> runPositions_;
};

}  // namespace brennik
