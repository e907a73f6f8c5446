// editor_bench: the editor widget on a 65,536-line hex dump (55-character
// lines, hex view settings, 40 rows shown): time to paint the full viewport,
// to scroll one page by the Page Down key and by dragging the thumb (each
// with its repaint), and the memory that the document takes above an empty
// widget.  Run it with QT_QPA_PLATFORM=offscreen or on a display.
#include "bench/editor/hexdump.h"
#include "programmer/editor/ui/edit_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

using namespace brennik;

namespace {

// Resident set size in kilobytes.
long RssKb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t HeapBytes()
{
    return mallinfo2().uordblks;
}

// Milliseconds per round: the best of five batches (the machine is shared,
// so the best batch is the one least disturbed by other work).
template <typename F>
double MsPer(int rounds, F&& f)
{
    double best = 1e9;
    for (int batch = 0; batch < 5; ++batch) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < rounds; ++i)
            f(i);
        best = std::min(best, double(t.nsecsElapsed()) / 1e6 / rounds);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TzqEditWidget view;
    TzqCustomEdit& e = view.Editor();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    font.setBold(true);
    view.setFont(font);
    e.Gutter().SetWidth(0);
    e.SetInsertMode(false);
    e.SetScrollBars(TzqScrollStyle::ssVertical);
    e.Keystrokes().LoadHexViewBindings();
    e.SetSplitText(true);
    e.SetSplitColor(0x800000);
    e.SetRightEdge(0);
    e.SetOptions(zqeoAutoIndent | zqeoTabsToSpaces | zqeoSmartTabs);  // the hex views' options
    view.resize(view.Drawer().CharWidth() * 55 + 4 + view.verticalScrollBar()->sizeHint().width(),
                view.Drawer().CellHeight() * 40 + 2);
    view.show();
    app.processEvents();
    view.viewport()->repaint();

    const std::string text = HexDumpText(65536);
    malloc_trim(0);
    const long rss0 = RssKb();
    const size_t heap0 = HeapBytes();
    view.SetText(text);
    view.viewport()->repaint();
    app.processEvents();
    const long rss1 = RssKb();
    const size_t heap1 = HeapBytes();

    std::printf("lines %d, rows shown %d, cell %dx%d\n", e.LineCount(), e.VisibleRows(), e.CharWidth(),
                e.LineHeight());
    const int pages = 65536 / e.VisibleRows() - 1;
    auto pageDown = [&](int i) {
        if (i == 0)
            e.SetCaretPoint({1, 1});
        e.KeyDown(vk::Next, 0);
    };
    const double paint = MsPer(500, [&](int) { view.viewport()->repaint(); });
    std::printf("paint full viewport (window repaint):        %.3f ms\n", paint);
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    const double keyPaint = MsPer(pages, [&](int i) {
        pageDown(i);
        view.viewport()->render(&image);
    });
    std::printf("page down + paint of the viewport:           %.3f ms per page (%d pages)\n", keyPaint, pages);
    const double key = MsPer(pages, [&](int i) {
        pageDown(i);
        view.viewport()->repaint();
    });
    std::printf("page down + window repaint (scroll bar too): %.3f ms per page\n", key);
    QScrollBar* bar = view.verticalScrollBar();
    const double thumb = MsPer(pages, [&](int i) {
        bar->setSliderPosition(int((long long)(i + 1) * bar->maximum() / pages));
        bar->triggerAction(QAbstractSlider::SliderMove);
        view.viewport()->repaint();
    });
    std::printf("thumb drag step + window repaint:            %.3f ms per step\n", thumb);
    std::printf("memory of the document: heap %.1f MB, resident %.1f MB above the empty widget\n",
                double(heap1 - heap0) / 1e6, double(rss1 - rss0) / 1024.0);
    return 0;
}
