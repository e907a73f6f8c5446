#include "programmer/editor/ui/text_drawer.h"

#include "programmer/editor/edit_support.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace brennik {

QColor ResolveEditColor(EditColor c, const QPalette& palette)
{
    if (c & clSystemColor) {
        switch (c) {
        case clWindow: return palette.color(QPalette::Base);
        case clWindowText: return palette.color(QPalette::Text);
        case clHighlight: return palette.color(QPalette::Highlight);
        case clHighlightText: return palette.color(QPalette::HighlightedText);
        case clBtnFace: return palette.color(QPalette::Button);
        case clBtnShadow: return palette.color(QPalette::Dark);
        case clBtnHighlight: return palette.color(QPalette::Light);
        default: return palette.color(QPalette::Text);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TzqTextDrawer::TzqTextDrawer()
{
    SetFont(QFont());
}

void TzqTextDrawer::SetFont(const QFont& font)
{
    font_ = font;
    QFontMetrics fm(font_);
    charWidth_ = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    cellHeight_ = std::max(1, fm.height());
    ascent_ = fm.ascent();
    raw_ = QRawFont::fromFont(font_);
    if (raw_.isValid()) {
        QString all;
        for (int c = 0; c < 256; ++c)
            all.append(QChar(DrawnCharOf(uchar(c))));
        const QList<quint32> idx = raw_.glyphIndexesForString(all);
        for (int c = 0; c < 256 && c < idx.size(); ++c)
            glyphs_[size_t(c)] = idx[c];
    }
}

void TzqTextDrawer::DrawChars(QPainter& p, int x, int y, std::string_view chars, const QColor& color)
{
    if (chars.empty())
        return;
    p.setPen(color);
    if (!raw_.isValid()) {
        // No raw font: one character at a time keeps the fixed advance.
        p.setFont(font_);
        for (size_t i = 0; i < chars.size(); ++i)
            p.drawText(x + int(i) * charWidth_, y + ascent_, QString(QChar(DrawnCharOf(uchar(chars[i])))));
        return;
    }
    const qsizetype n = qsizetype(chars.size());
    runGlyphs_.resize(n);
    runPositions_.resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        runGlyphs_[i] = glyphs_[uchar(chars[size_t(i)])];
        runPositions_[i] = QPointF(x + i * charWidth_, y + ascent_);
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(runGlyphs_);
    run.setPositions(runPositions_);
    p.drawGlyphRun(QPointF(0, 0), run);
}

bool TzqTextDrawer::DrawPiece(QPainter& p, const Piece& piece, const HexDrawState& hex, int scrollColumnIndex,
                              const QColor& splitColor, const QColor& charColor, const QColor& runText,
                              const QColor& runBack)
{
    p.fillRect(piece.rect, piece.bg);
    const std::string& text = *piece.text;
    const int len = int(text.size());
    const int y = piece.rect.top();
    // The characters of columns [a, b) of the piece, limited to the line.
    // An overlay first clears its cells, so no edge of the text below shows.
    auto draw = [&](int a, int b, const QColor& color, const QColor* cellBack) {
        a = std::max(a, piece.firstColumn);
        b = std::min({b, piece.firstColumn + piece.columnCount, len});
        if (b <= a)
            return;
        const int x = piece.column0X + a * charWidth_;
        if (cellBack)
            p.fillRect(QRect(x, y, (b - a) * charWidth_, piece.rect.height()).intersected(piece.rect), *cellBack);
        DrawChars(p, x, y, std::string_view(text).substr(size_t(a), size_t(b - a)), color);
    };
    draw(piece.firstColumn, piece.firstColumn + piece.columnCount, piece.fg, nullptr);
    if (hex.splitText)
        draw(0, 5, piece.selected ? QColor(Qt::white) : splitColor, &piece.bg);
    bool armedDrawn = false;
    if (hex.charArmed && piece.row == hex.charRow) {
        // The armed character is found at its absolute column in the line.
        const int col = scrollColumnIndex + hex.charColumn;
        if (col >= piece.firstColumn && col < piece.firstColumn + piece.columnCount) {
            draw(col, col + 1, charColor, &piece.bg);
            armedDrawn = true;
        }
    }
    if (hex.runOn && piece.lineIndex == hex.runLine && hex.runLength > 0) {
        const int a = std::max(hex.runColumn, piece.firstColumn);
        const int b = std::min(hex.runColumn + hex.runLength, piece.firstColumn + piece.columnCount);
        if (b > a)
            draw(a, b, piece.selected ? QColor(Qt::white) : runText, hex.runBackColor != 0 ? &runBack : &piece.bg);
    }
    return armedDrawn;
}

}  // namespace brennik
