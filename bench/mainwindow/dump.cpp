// mainwindow_dump [runs]: the dump of a full 65,536-word code region (8,192
// lines) built as text, and the same text put into a view of the main
// window's kind; median and best of the runs (default 21), in milliseconds.
#include "programmer/app/main_form_rules.h"

#include <QApplication>
#include "programmer/editor/ui/edit_widget.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    std::printf("%-34s median %7.2f ms  best %7.2f ms\n", what, t[t.size() / 2], t.front());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<uint16_t> words(65536);
    std::mt19937 rng(1);
    for (auto& w : words) w = uint16_t(rng() & 0x3FFF);

    brennik::TzqEditWidget view;
    QFont mono("Courier New");
    mono.setPixelSize(13);
    mono.setBold(true);
    view.setFont(mono);
    view.Editor().Gutter().SetWidth(0);
    view.resize(464, 330);
    view.show();

    std::vector<double> text, widget;
    size_t sink = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        const std::string dump = brennik::CodeDumpText(words, 65536);
        auto t1 = std::chrono::steady_clock::now();
        view.SetText(dump);
        QApplication::processEvents();
        auto t2 = std::chrono::steady_clock::now();
        sink += dump.size();
        text.push_back(Ms(t1 - t0));
        widget.push_back(Ms(t2 - t0));
    }
    Report("dump text (65,536 words)", text);
    Report("dump text into the view + paint", widget);
    return sink == 0;
}
