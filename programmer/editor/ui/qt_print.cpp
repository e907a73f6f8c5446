#include "programmer/editor/ui/qt_print.h"

#include "programmer/editor/edit_support.h"
#include "programmer/editor/ui/qt_code_page.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QPrinter>

#include <algorithm>

namespace brennik {

QtPrintPage::QtPrintPage(QPrinter& printer, const QFont& font, TzqCodePage codePage)
    : printer_(printer), font_(font), codePage_(codePage)
{
    QFontMetrics fm(font_, &printer_);
    charWidth_ = std::max(1, fm.averageCharWidth());
    lineHeight_ = std::max(1, fm.height() + fm.leading());
    ascent_ = fm.ascent();
}

QtPrintPage::~QtPrintPage()
{
    if (painter_.isActive())
        painter_.end();
}

int QtPrintPage::PageWidth() const
{
    return printer_.pageRect(QPrinter::DevicePixel).toRect().width();
}

int QtPrintPage::PageHeight() const
{
    return printer_.pageRect(QPrinter::DevicePixel).toRect().height();
}

int QtPrintPage::DpiX() const
{
    return printer_.logicalDpiX();
}

int QtPrintPage::DpiY() const
{
    return printer_.logicalDpiY();
}

int QtPrintPage::OffsetX() const
{
    return printer_.pageRect(QPrinter::DevicePixel).toRect().left() - printer_.paperRect(QPrinter::DevicePixel).toRect().left();
}

int QtPrintPage::OffsetY() const
{
    return printer_.pageRect(QPrinter::DevicePixel).toRect().top() - printer_.paperRect(QPrinter::DevicePixel).toRect().top();
}

int QtPrintPage::BeginDocument(int copies, const std::string& title)
{
    copies = std::max(copies, 1);
    printer_.setCopyCount(copies);
    // A PDF file holds one copy of what is drawn: the pages are sent again.
    const int repeats = printer_.supportsMultipleCopies() ? 1 : copies;
    if (repeats > 1)
        printer_.setCopyCount(1);
    printer_.setDocName(CodePageText(title, codePage_));
    painter_.begin(&printer_);
    painter_.setFont(font_);
    return repeats;
}

void QtPrintPage::DrawText(int x, int y, const EditRect& clip, std::string_view text, int advance)
{
    if (!painter_.isActive() || text.empty())
        return;
    painter_.save();
    painter_.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    const QString s = DrawnText(text, codePage_);  // as the editor shows it
    QFontMetrics fm(font_, &printer_);
    if (fm.horizontalAdvance(s) == int(text.size()) * advance) {
        painter_.drawText(x, y + ascent_, s);  // the font's own advances already fit
    } else {
        for (qsizetype i = 0; i < s.size(); ++i)
            painter_.drawText(x + int(i) * advance, y + ascent_, QString(s.at(i)));
    }
    painter_.restore();
}

void QtPrintPage::NewPage()
{
    printer_.newPage();
}

void QtPrintPage::EndDocument()
{
    if (painter_.isActive())
        painter_.end();
}

void QtPrintPage::AbortDocument()
{
    const QString file = printer_.outputFileName();
    if (!printer_.abort() && painter_.isActive()) {
        // A file engine cannot abort: end it and take the file away.
        painter_.end();
        if (!file.isEmpty())
            QFile::remove(file);
    } else if (painter_.isActive()) {
        painter_.end();
    }
}

bool PrintEditorOn(const TzqCustomEdit& e, QPrinter& printer, const QFont& font, const TzqPrintOptions& o,
                   const PrintStatusHandler& status)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const std::string date = locale.toString(now.date(), QLocale::ShortFormat).toStdString();
    const std::string time = locale.toString(now.time(), QLocale::LongFormat).toStdString();
    QtPrintPage page(printer, font, o.CodePage);
    return PrintEditor(e, page, o, status, date, time);
}

}  // namespace brennik
