// Erase All of a 16F84 on a JDM through the serial-port functions, every
// line call 3 ms of real time (a USB serial adapter), the host's sleeps and
// waits in real time, the window offscreen.
//
// A helper thread asks the progress window for a repaint every 10 ms, as
// the window system would; the longest gap between two paints while the
// command runs says how long the window's thread was not there.  One run
// erases to the end; the others press Esc (a key event posted to the
// progress window's focused button from the helper thread) at a random
// moment of the erase and measure the time to the window's next paint and
// to the command's end.  Medians and maxima over the runs; the machine's
// load average before and after.
//
// Usage: linecancel [runs]   (default 7)
#include "bench/silent_host.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "programmer/app/ui/progress_adapter.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/selection.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/commands/line_standin.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace brennik;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// The paints of the progress window, with their times.
class PaintLog final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            std::lock_guard lock(mutex);
            times.push_back(Clock::now());
        }
        return false;
    }
    std::vector<Clock::time_point> Since(Clock::time_point t)
    {
        std::lock_guard lock(mutex);
        std::vector<Clock::time_point> after;
        for (auto p : times)
            if (p >= t) after.push_back(p);
        return after;
    }
    std::mutex mutex;
    std::vector<Clock::time_point> times;
};

class Host final : public benchmarks::SilentHost {
public:
    void ProcessMessages() override { ProcessPendingMessages(); }
    void WaitMessages() override { WaitForMessages(1); }
};

struct Run {
    double total = 0, longestGap = 0, escToPaint = -1, escToEnd = -1, escToLastCall = -1;
    int callsAfterCancel = -1;   // line calls after the helper saw Cancelled set
    bool erased = false;
};

Run EraseOnce(int escAfterMs)
{
    testing::JdmLineBench jdm;
    platform::setClock(nullptr);   // the host's sleeps and busy waits in real time
    testing::StandInLine* line = jdm.line.get();
    std::atomic<int64_t> lastCall{0};
    line->beforeCall = [&lastCall] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        lastCall = Clock::now().time_since_epoch().count();
    };

    TDevice device;
    SelectDevice(FindDeviceByName("PIC 16F84")->Number, device);
    TBufferSet buffers;
    buffers.FillAll(device.BlankValue);
    CommandOptions options;
    CommandProgrammer programmer{0, "Com1"};
    ProgressWindow form;
    ProgressWindowAdapter progress(form);
    Host host;
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    DeviceCommands commands(device, buffers, options, programmer, host, progress);
    PaintLog paints;
    form.installEventFilter(&paints);

    std::atomic<bool> running{true};
    std::atomic<int64_t> escAt{0}, cancelSeen{0};
    std::atomic<int> callsAtCancel{0};
    std::thread helper([&] {
        const auto start = Clock::now();
        while (running) {
            QMetaObject::invokeMethod(&form, [&form] { form.update(); }, Qt::QueuedConnection);
            if (escAfterMs >= 0 && escAt == 0 && Clock::now() - start >= std::chrono::milliseconds(escAfterMs)) {
                escAt = Clock::now().time_since_epoch().count();
                QCoreApplication::postEvent(form.Button1,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
            if (escAt != 0 && cancelSeen == 0 && form.Cancelled) {
                cancelSeen = Clock::now().time_since_epoch().count();
                callsAtCancel = line->calls.load();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto t0 = Clock::now();
    commands.EraseAll();
    const auto t1 = Clock::now();
    running = false;
    helper.join();
    platform::setMessages(nullptr);

    Run r;
    r.total = Ms(t1 - t0);
    const std::vector<Clock::time_point> seen = paints.Since(t0);
    Clock::time_point last = t0;
    for (auto p : seen) {
        if (p > t1) break;
        r.longestGap = std::max(r.longestGap, Ms(p - last));
        last = p;
    }
    r.longestGap = std::max(r.longestGap, Ms(t1 - last));
    if (escAt != 0) {
        const Clock::time_point esc{Clock::duration(escAt.load())};
        r.escToEnd = Ms(t1 - esc);
        r.escToLastCall = Ms(Clock::time_point{Clock::duration(lastCall.load())} - esc);
        for (auto p : seen)
            if (p >= esc) {
                r.escToPaint = Ms(p - esc);
                break;
            }
    }
    r.erased = jdm.erased();
    r.callsAfterCancel = cancelSeen != 0 ? line->calls.load() - callsAtCancel.load() : -1;
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The keyboard device a key event names is made with the first event;
    // it must be made on this thread, not on the helper that posts Esc.
    { const QKeyEvent first(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::printf("load average before: %s\n", LoadAverage().c_str());

    const Run whole = EraseOnce(-1);
    std::printf("whole erase: %.0f ms, longest gap between paints %.1f ms, chip %s, %s\n", whole.total,
                whole.longestGap, whole.erased ? "erased" : "NOT ERASED", "3 ms per line call");

    std::mt19937 rng(68);
    std::uniform_int_distribution<int> when(100, std::max(101, int(whole.total) - 300));
    std::vector<double> gaps, toPaint, toEnd, toLast;
    for (int i = 0; i < runs; ++i) {
        const int at = when(rng);
        const Run r = EraseOnce(at);
        std::printf("run %d: Esc at %5d ms: to paint %6.1f ms, to the last line call %6.1f ms, to the command's end "
                    "%6.1f ms, longest gap %6.1f ms, %d line calls after the cancel, chip %s\n",
                    i + 1, at, r.escToPaint, r.escToLastCall, r.escToEnd, r.longestGap, r.callsAfterCancel,
                    r.erased ? "erased" : "not erased");
        gaps.push_back(r.longestGap);
        toPaint.push_back(r.escToPaint);
        toEnd.push_back(r.escToEnd);
        toLast.push_back(r.escToLastCall);
    }
    auto line = [](const char* what, const std::vector<double>& v) {
        std::printf("%-32s median %7.1f ms, max %7.1f ms\n", what, Median(v), *std::max_element(v.begin(), v.end()));
    };
    line("Esc to the next paint:", toPaint);
    line("Esc to the last line call:", toLast);
    line("Esc to the command's end:", toEnd);
    line("longest gap between paints:", gaps);
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
