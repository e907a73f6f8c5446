#include "simulator/windows/pageprinter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <string_view>

namespace lurvex {

void fitprintline(PageSurface& printer, std::string& line, double& y)
{
    const double usable = std::floor(printer.printablewidth() - 2 * pagemargin);
    const double width = printer.textwidth(line);
    if (width > usable) {
        const auto k = static_cast<size_t>(std::floor(static_cast<double>(line.size()) * usable / width));
        line.resize(k);
    }
    printer.printline(pagemargin, y, line);
    y += printer.lineheight();
}

void printtext(PageSurface& printer, const std::string& title, const std::string& body)
{
    const double bottom = std::floor(printer.printableheight() - pagemargin);
    const int copies = printer.copies();
    for (int copy = 1; copy <= copies; ++copy) {
        int page = 1;
        double y = pagemargin;
        auto header = [&] {
            std::string h = "Page " + std::to_string(page) + std::string(10, ' ') + title;
            fitprintline(printer, h, y);
            for (int i = 0; i < 2; ++i) {
                std::string empty;
                fitprintline(printer, empty, y);
            }
        };
        header();
        std::string_view rest = body;
        while (!rest.empty()) {
            const size_t end = rest.find("\r\n");
            std::string line(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
            fitprintline(printer, line, y);
            if (y > bottom) {
                printer.newpage();
                ++page;
                y = pagemargin;
                header();
            }
        }
        if (copy != copies) printer.newpage();
    }
    printer.enddoc();
}

// --- on a QPrinter ---

struct QtPageSurface::Impl {
    QPrinter& printer;
    QFont font;
    int copies = 1;
    QPainter painter;
    double permm = 1;  // device pixels per millimetre
};

QtPageSurface::QtPageSurface(QPrinter& printer, const QFont& font) : impl_(new Impl{printer, font, 1, {}, 1})
{
    // The copies become sets of pages of our own, numbered from 1 each.
    impl_->copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    impl_->permm = printer.resolution() / 25.4;
    if (impl_->painter.begin(&printer)) {
        QFont f = font;
        impl_->painter.setFont(QFont(f, &printer));
    }
}

QtPageSurface::~QtPageSurface()
{
    if (impl_->painter.isActive()) impl_->painter.end();
    delete impl_;
}

bool QtPageSurface::ok() const { return impl_->painter.isActive(); }
int QtPageSurface::copies() { return impl_->copies; }

double QtPageSurface::printablewidth()
{
    return impl_->printer.pageLayout().paintRect(QPageLayout::Millimeter).width();
}

double QtPageSurface::printableheight()
{
    return impl_->printer.pageLayout().paintRect(QPageLayout::Millimeter).height();
}

double QtPageSurface::textwidth(const std::string& line)
{
    return impl_->painter.fontMetrics().horizontalAdvance(QString::fromStdString(line)) / impl_->permm;
}

double QtPageSurface::lineheight() { return impl_->painter.fontMetrics().lineSpacing() / impl_->permm; }

void QtPageSurface::printline(double x, double y, const std::string& line)
{
    const double base = y * impl_->permm + impl_->painter.fontMetrics().ascent();
    impl_->painter.drawText(QPointF(x * impl_->permm, base), QString::fromStdString(line));
}

void QtPageSurface::newpage() { impl_->printer.newPage(); }

void QtPageSurface::enddoc()
{
    if (impl_->painter.isActive()) impl_->painter.end();
}

}  // namespace lurvex
