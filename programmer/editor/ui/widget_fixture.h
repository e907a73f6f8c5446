// Test helpers of the editor widget: a shown widget with a known font and
// colours, cell rectangles and pixel counts on grabbed images.
#pragma once

#include "programmer/editor/ui/edit_widget.h"

#include <QImage>
#include <QPoint>
#include <QScrollBar>

#include <cstdlib>

#include <memory>

namespace brennik::test {

inline std::unique_ptr<TzqEditWidget> MakeEditor(int pixelSize = 13, int cols = 60, int rows = 20)
{
    auto w = std::make_unique<TzqEditWidget>();
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    w->setFont(f);
    w->Editor().Gutter().SetWidth(0);
    w->Editor().SetRightEdge(0);
    w->Editor().SetScrollBars(TzqScrollStyle::ssVertical);
    const int sb = w->verticalScrollBar()->sizeHint().width();
    w->resize(w->Drawer().CharWidth() * cols + 2 + sb + 2 * w->frameWidth(),
              w->Drawer().CellHeight() * rows + 2 * w->frameWidth());
    w->show();
    return w;
}

// The viewport pixel of the cell's middle and the cell's rectangle (column and line 1-based).
inline QRect CellRect(const TzqEditWidget& w, int col, int line)
{
    const TzqCustomEdit& e = w.Editor();
    return QRect((col - 1) * e.CharWidth() + e.TextOffset(), (line - e.TopLine()) * e.LineHeight(), e.CharWidth(),
                 e.LineHeight());
}

inline QPoint CellPoint(const TzqEditWidget& w, int col, int line, bool rightHalf = false)
{
    const QRect r = CellRect(w, col, line);
    return QPoint(r.left() + (rightHalf ? r.width() * 3 / 4 : r.width() / 4), r.center().y());
}

inline bool Near(QRgb a, const QColor& b, int tol)
{
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol &&
           std::abs(qBlue(a) - b.blue()) <= tol;
}

inline int CountColor(const QImage& img, const QRect& r, const QColor& c, int tol = 40)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y) && Near(img.pixel(x, y), c, tol))
                ++n;
    return n;
}

inline QImage Grab(TzqEditWidget& w)
{
    return w.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace brennik::test
