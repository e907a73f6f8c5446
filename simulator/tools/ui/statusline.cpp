#include "simulator/tools/ui/statusline.h"

#include <QPainter>
#include <QTextLayout>

namespace lurvex {

namespace {

// The lines `text` breaks into at `width`, each without its trailing blanks.
QStringList wrapped(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

}  // namespace

QStringList fittolines(const QString& text, const QFont& font, int width, int lines)
{
    QStringList all = wrapped(text, font, width);
    if (all.size() <= lines) return all;
    // The longest start of the text, cut after a word where there is one,
    // that fits with the ellipsis.
    const QString ellipsis = QString(QChar(0x2026));
    int low = 0, high = static_cast<int>(text.size());
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (wrapped(text.left(mid).trimmed() + ellipsis, font, width).size() <= lines)
            low = mid;
        else
            high = mid - 1;
    }
    QString start = text.left(low);
    const qsizetype blank = start.lastIndexOf(' ');
    if (blank > 0 && low < text.size() && text[low] != ' ') start = start.left(blank);
    return wrapped(start.trimmed() + ellipsis, font, width);
}

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // a long note never widens the window
    setMargin(2);
    setFixedHeight(lines * fontMetrics().lineSpacing() + 2 * (frameWidth() + margin()));
}

QStringList StatusLine::shown() const
{
    return fittolines(text(), font(), contentsRect().width() - 2 * margin(), lines);
}

void StatusLine::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);  // the frame; the text is drawn here, fitted
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int y = r.top();
    for (const QString& line : shown()) {
        p.drawText(QRect(r.left(), y, r.width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fontMetrics().lineSpacing();
    }
}

}  // namespace lurvex
