// simwindow_bench [seconds] [model] [rounds] [viewers]: runs one program for
// the given time (default 3 s, model 1 = PIC16F84, 3 rounds) in two ways: in
// the main window at Extremely
// Fast under the current Qt platform (offscreen unless QT_QPA_PLATFORM says
// otherwise), stopped through the Stop item from a timer, and in the headless
// engine, the two interleaved round by round.  Prints the medians over the
// rounds of instructions per second of both, per wall second and per
// processor second of the running thread, and their ratios.  With "viewers"
// as the fourth argument the program memory, EEPROM and stack viewers and
// the breakpoints manager are open during the windowed run; with "pins" the
// three viewers and the pin view of the model.  The ratio is also given as
// the median of each round's ratio ("paired").  With ROTATE=1 in the
// environment each round runs both ways on one processor, the next round on
// the next (bench/rotate.h).
#include "bench/rotate.h"
#include "platform/services.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/simulator.h"
#include "simulator/engine/ui/mainwindow.h"
#include "simulator/engine/ui/uidialogs.h"
#include "simulator/windows/pinview.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>


namespace {

using steady = std::chrono::steady_clock;

// A busy loop of file, literal and branch instructions (no SLEEP, no stop).
const std::vector<uint16_t> program = {
    0x3055,  // 0: movlw 0x55
    0x00A0,  // 1: movwf 0x20
    0x0AA1,  // 2: incf 0x21,f
    0x07A3,  // 3: addwf 0x23,f
    0x0DA4,  // 4: rlf 0x24,f
    0x0BA2,  // 5: decfsz 0x22,f
    0x2802,  // 6: goto 2
    0x3A0F,  // 7: xorlw 0x0F
    0x2800,  // 8: goto 0
};

void loadprogram(lurvex::Simulator& s)
{
    for (size_t i = 0; i < program.size(); ++i) s.progmem[i] = program[i];
    s.proglength = static_cast<int>(program.size());
}

double seconds(steady::time_point from) { return std::chrono::duration<double>(steady::now() - from).count(); }

// Processor time of the calling thread: the figures below divide by it too,
// since other load on the machine stretches wall time but hardly this.
double threadseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Rate {
    double wall = 0, cpu = 0;  // instructions per second of each
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of each figure over the rounds.
Rate medianrate(const std::vector<Rate>& rounds)
{
    std::vector<double> wall, cpu;
    for (const Rate& r : rounds) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
    }
    return {median(wall), median(cpu)};
}

Rate headless(int model, double duration)
{
    lurvex::Simulator s;
    s.apppath = LURVEX_MODELS_DIR;
    s.mcumodel = model;
    if (s.setupmodel().status != lurvex::CfgStatus::Ok) std::exit(2);
    loadprogram(s);
    s.clean();
    const auto t0 = steady::now();
    const double c0 = threadseconds();
    double t = 0;
    do {
        s.executesteps(65536);
    } while ((t = seconds(t0)) < duration);
    const auto n = static_cast<double>(s.instcount);
    return {n / t, n / (threadseconds() - c0)};
}

Rate windowed(int model, double duration, bool viewers, bool pins)
{
    lurvex::MemorySettings store;
    lurvex::setsettingsbackend(&store);
    store.setvalue("Simulation Rate", "5");
    store.setvalue("Microcontroller Model", std::to_string(model));
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    lurvex::Simulator s;
    s.apppath = LURVEX_MODELS_DIR;
    lurvex::ScriptedUiDialogs dialogs;
    lurvex::MainWindow form(s, dialogs);
    if (form.failed()) std::exit(2);
    form.show();
    loadprogram(s);
    if (viewers || pins) {
        lurvex::SimWindows& w = form.windows();
        w.menumemory();
        w.menueeprom();
        w.menustack();
        if (viewers) w.menubreakpointsmanager();
        if (pins) w.menuperipheraldevices();
        if (!s.isopen(lurvex::Window::ProgramMemory) || !s.isopen(lurvex::Window::Eeprom) ||
            !s.isopen(lurvex::Window::Stack) || (viewers && !s.isopen(lurvex::Window::Breakpoints)) ||
            (pins && !w.pinview()))
            std::exit(4);
    }
    QTimer::singleShot(static_cast<int>(duration * 1000), &form, [&] { form.action("menustop")->trigger(); });
    const auto t0 = steady::now();
    const double c0 = threadseconds();
    form.action("menustart")->trigger();  // returns after the report
    const double t = seconds(t0);
    const double c = threadseconds() - c0;
    platform::setMessages(nullptr);
    lurvex::setsettingsbackend(nullptr);
    if (messages.boxes.size() != 1) std::exit(3);
    const auto n = static_cast<double>(s.instcount);
    return {n / t, n / c};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double duration = argc > 1 ? std::atof(argv[1]) : 3.0;
    const int model = argc > 2 ? std::atoi(argv[2]) : 1;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const bool viewers = argc > 4 && std::string(argv[4]) == "viewers";
    const bool pins = argc > 4 && std::string(argv[4]) == "pins";
    // Alternating rounds, so that a change of load on the machine reaches
    // both ways alike; the medians of each.
    const bool rotate = qEnvironmentVariable("ROTATE") == "1";
    const RoundProcessors processors;
    std::vector<Rate> ws, hs;
    std::vector<double> pairedwall, pairedcpu;
    for (int r = 0; r < rounds; ++r) {
        if (rotate) processors.pin(r);
        ws.push_back(windowed(model, duration, viewers, pins));
        hs.push_back(headless(model, duration));
        pairedwall.push_back(hs.back().wall / ws.back().wall);
        pairedcpu.push_back(hs.back().cpu / ws.back().cpu);
    }
    const Rate w = medianrate(ws), h = medianrate(hs);
    std::printf("model %d, %d interleaved rounds of %.1f s each way, medians%s\n", model, rounds, duration,
                rotate ? "; each round on one processor, the next round on the next" : "");
    std::printf("M instructions/s        per wall second  per processor second\n");
    if (viewers) std::printf("with the memory, EEPROM and stack viewers and the breakpoints manager open\n");
    if (pins) std::printf("with the memory, EEPROM and stack viewers and the pin view open\n");
    std::printf("window (rate 5, %-9s %10.2f %16.2f\n", (QApplication::platformName() + "):").toLatin1().data(),
                w.wall / 1e6, w.cpu / 1e6);
    std::printf("headless engine          %10.2f %16.2f\n", h.wall / 1e6, h.cpu / 1e6);
    std::printf("headless / window        %10.2f %16.2f\n", h.wall / w.wall, h.cpu / w.cpu);
    std::printf("headless / window paired %10.2f %16.2f\n", median(pairedwall), median(pairedcpu));
    return 0;
}
