// Esc during every device command on every family, on a port whose every
// call takes 3 ms of real time (a USB serial adapter; a parallel port given
// the same cost), the window offscreen.
//
// Each row is a command (and for Program All one of its steps) on one
// station of the virtual bench (standin_stations.h).  The command runs in
// virtual time until the step of the row begins (its label shows, or its
// bar turns busy); from then on every port call costs 3 ms and every sleep
// and wait of the host takes real time (the chip models' clock goes along).
// A helper thread posts Esc to the progress window at a random moment of
// the step and the time from Esc to the command's return is taken, with
// the time to the window's next paint and the port calls after the cancel.
// Medians and maxima per row over the runs; the machine's load average
// before and after.
//
// Usage: linecancel [runs per row] [row filter]   (default 3, every row)
#include "bench/silent_host.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "programmer/app/ui/progress_adapter.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/selection.h"
#include "programmer/hardware/commands/crd_upload.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/commands/standin_stations.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/lang/card_texts.h"
#include "programmer/lang/lang.h"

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

constexpr int kCallMs = 3;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// The host's clock: the bench's virtual clock, whose time the chip models
// keep; once `real` is set the host's sleeps and busy waits also take their
// time on the wall clock.
class BenchClock final : public platform::Clock {
public:
    explicit BenchClock(platform::VirtualClock& inner) : inner_(inner) {}
    std::atomic<bool> real{false};
    int64_t nowNs() override { return inner_.nowNs(); }
    void busyWaitUs(int64_t us) override
    {
        if (real) wall_.busyWaitUs(us);
        inner_.busyWaitUs(us);
    }
    void sleepMs(int ms) override
    {
        if (real) wall_.sleepMs(ms);
        inner_.sleepMs(ms);
    }
    void sleepMsUnless(int ms, const std::function<bool()>& stop) override
    {
        if (!real) {
            inner_.sleepMs(ms);
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        wall_.sleepMsUnless(ms, stop);
        inner_.advanceNs(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }

private:
    platform::VirtualClock& inner_;
    platform::RealClock wall_;
};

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
    double FirstAfter(Clock::time_point t)
    {
        std::lock_guard lock(mutex);
        for (auto p : times)
            if (p >= t) return Ms(p - t);
        return -1;
    }
    std::mutex mutex;
    std::vector<Clock::time_point> times;
};

class Host final : public benchmarks::SilentHost {
public:
    void ShowCaption() override {}
    void ProcessMessages() override { ProcessPendingMessages(); }
    void WaitMessages() override { WaitForMessages(1); }
};

// Where a row's step begins: its label shows (the bar's position at least 1,
// or, for a step that shows no count, its bar busy).
struct Step {
    std::string label;   // prefix; "" for the command's first step
    bool busy = false;
    bool counted = true;
};

// The progress window with an eye on the steps: the row's step starts the
// real time.  All calls come on the window's thread.
class WatchedProgress final : public CommandProgress {
public:
    WatchedProgress(CommandProgress& inner, Step step, std::function<void()> begun)
        : inner_(inner), step_(std::move(step)), begun_(std::move(begun))
    {
    }
    void InitProgress(int count) override
    {
        inner_.InitProgress(count);
        busy_ = false;
    }
    void ResetProgress() override { inner_.ResetProgress(); }
    void ShowProgress(int current) override
    {
        inner_.ShowProgress(current);
        position_ = current;
        Check();
    }
    void RunAndWait(const std::function<void()>& call) override { inner_.RunAndWait(call); }
    void Show() override { inner_.Show(); }
    void AwaitDrawn() override { inner_.AwaitDrawn(); }
    void Hide() override { inner_.Hide(); }
    void Repaint() override { inner_.Repaint(); }
    void SetCaption(const std::string& text) override { inner_.SetCaption(text); }
    void SetLabel(const std::string& text) override
    {
        inner_.SetLabel(text);
        label_ = text;
        Check();
    }
    void SetRange(int maximum) override
    {
        inner_.SetRange(maximum);
        busy_ = false;
    }
    void SetPosition(int position) override
    {
        inner_.SetPosition(position);
        position_ = position;
        Check();
    }
    void SetBusy() override
    {
        inner_.SetBusy();
        busy_ = true;
        Check();
    }
    void SetActiveThread(std::weak_ptr<WorkerControl> worker) override
    {
        inner_.SetActiveThread(std::move(worker));
        Check();
    }
    std::atomic<bool>& Cancelled() override { return inner_.Cancelled(); }

private:
    void Check()
    {
        if (started_ || label_.rfind(step_.label, 0) != 0) return;
        if (step_.busy ? !busy_ : step_.counted && position_ < 1) return;
        started_ = true;
        begun_();
    }
    CommandProgress& inner_;
    Step step_;
    std::function<void()> begun_;
    std::string label_;
    int position_ = 0;
    bool busy_ = false;
    bool started_ = false;
};

// The device commands, the smartcard wizard's stages (its erase is Erase
// All's) and the CRD upload.
enum class Extra { None, WizardCode, WizardConfig, WizardUpload, Crd };

const char* ExtraName(Extra e)
{
    switch (e) {
    case Extra::None: return "";
    case Extra::WizardCode: return "Wizard code";
    case Extra::WizardConfig: return "Wizard config";
    case Extra::WizardUpload: return "Wizard upload";
    case Extra::Crd: return "CRD upload";
    }
    return "";
}

struct Row {
    std::string station;
    testing::StationCommand command;
    std::string stepName;   // shown in the table
    Step step;
    int escWithinMs = 1500;   // Esc comes 20 ms to this long after the step begins
    Extra extra = Extra::None;   // instead of the command

    std::string Name() const { return extra != Extra::None ? ExtraName(extra) : testing::CommandName(command); }
};

struct Run {
    bool escaped = false;     // Esc came before the command ended
    double escToEnd = 0, escToPaint = -1;
    int callsAfterCancel = 0;
    std::string messages;
};

Run RunOnce(const Row& row, std::mt19937& rng)
{
    const std::unique_ptr<testing::Station> station = testing::MakeStation(row.station);
    IODelay = 10;
    BenchClock clock(station->clock());
    platform::setClock(&clock);
    std::atomic<int64_t> lastCall{0};
    station->beforeCall() = [&] {
        if (!clock.real) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kCallMs));
        lastCall = Clock::now().time_since_epoch().count();
    };

    TDevice device;
    SelectDevice(FindDeviceByName(station->device().c_str())->Number, device);
    TBufferSet buffers;
    buffers.FillAll(device.BlankValue);
    // An image other than the chip's, so that programming writes.
    for (int i = 0; i < device.CodeSize; ++i)
        buffers.CodeBuffer(0)[size_t(i)] = testing::StationPattern(i + 3, device.BlankValue);
    for (int i = 0; i < device.DataSize; ++i) buffers.DataBuffer(0)[size_t(i)] = uint16_t(i & 0xFF);
    CommandOptions options;
    options.Verify = row.command == testing::StationCommand::Program && row.stepName == "verify after";
    if (station->card()) {
        options.Smartcard = true;
        options.Card.SmartPort = 1;
    }
    CommandProgrammer programmer{station->type(), station->port()};
    ProgressWindow form;
    ProgressWindowAdapter adapter(form);
    PaintLog paints;
    form.installEventFilter(&paints);

    std::atomic<int64_t> startAt{0};
    WatchedProgress progress(adapter, row.step, [&] {
        clock.real = true;
        startAt = Clock::now().time_since_epoch().count();
    });
    Host host;
    platform::RecordingMessages messages;
    messages.answers.assign(8, platform::MessageAnswer::No);
    platform::setMessages(&messages);
    DeviceCommands commands(device, buffers, options, programmer, host, progress);

    std::uniform_int_distribution<int> when(20, std::max(21, row.escWithinMs));
    const int escAfterMs = when(rng);
    std::atomic<bool> running{true};
    std::atomic<int64_t> escAt{0};
    std::atomic<int> callsAtCancel{-1};
    std::thread helper([&] {
        while (running) {
            const int64_t start = startAt.load();
            if (start != 0 && escAt == 0 &&
                Clock::now() - Clock::time_point{Clock::duration(start)} >= std::chrono::milliseconds(escAfterMs)) {
                escAt = Clock::now().time_since_epoch().count();
                callsAtCancel = station->calls();
                QCoreApplication::postEvent(form.Button1,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    switch (row.extra) {
    case Extra::None: testing::RunCommand(commands, row.command); break;
    case Extra::WizardCode:
        commands.ProgramPicMemory(DeviceCommands::PicMemory::Code, buffers.CodeBuffer(0).first(size_t(device.CodeSize)));
        break;
    case Extra::WizardConfig:
        commands.ProgramPicMemory(DeviceCommands::PicMemory::Config, buffers.ConfigBuffer(0).first(8));
        break;
    case Extra::WizardUpload: commands.UploadCardEeprom(); break;
    case Extra::Crd: {
        if (auto* card = dynamic_cast<testing::CardStation*>(station.get())) card->peer().crdMode = true;
        const std::vector<std::string> lines(60, "C0 A4 00");
        RunCrdUpload(options.Card, lines, progress, [] { WaitForMessages(1); });
        break;
    }
    }
    const auto end = Clock::now();
    running = false;
    helper.join();
    platform::setMessages(nullptr);
    station->beforeCall() = {};
    platform::setClock(&station->clock());

    Run r;
    if (escAt != 0) {
        const Clock::time_point esc{Clock::duration(escAt.load())};
        r.escaped = true;
        r.escToEnd = Ms(end - esc);
        r.escToPaint = paints.FirstAfter(esc);
        r.callsAfterCancel = station->calls() - callsAtCancel.load();
    }
    for (const auto& b : messages.boxes) r.messages += (r.messages.empty() ? "" : " | ") + b.text;
    return r;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The steps of Program All a family has, and whether it has Erase All and
// Program Config (with how soon Esc must come in a short one).
struct Family {
    std::vector<const char*> stations;
    std::vector<std::pair<const char*, Step>> programSteps;
    bool erase = false;
    int configWithinMs = 0;   // 0: no Program Config
};

std::vector<Row> Rows()
{
    using C = testing::StationCommand;
    const std::string code = LangText(89), data = LangText(90), config = LangText(91), verify = LangText(113);
    const Step codeStep{code}, dataStep{data}, verifyStep{verify};
    const Step eraseStep{code, true}, configStep{config, false, false};
    const Step busy{"", true};
    const Family families[] = {
        {{"16F84 JDM", "16F84 LPT", "16F627 JDM"},
         {{"erase", eraseStep}, {"code", codeStep}, {"data", dataStep}, {"configuration", configStep},
          {"verify after", verifyStep}},
         true, 1500},
        {{"16C622 JDM", "16C715 JDM"},
         {{"code", codeStep}, {"configuration", configStep}, {"verify after", verifyStep}}, false, 1500},
        {{"12C508 JDM"},
         {{"calibration read", Step{LangText(67)}}, {"code", codeStep}, {"configuration", configStep},
          {"verify after", verifyStep}},
         false, 1500},
        {{"16C54 TAIT"}, {{"code and configuration", codeStep}, {"verify after", verifyStep}}, false, 700},
        {{"90S2313", "90S2343", "90S2313 JDM"},
         {{"erase and code", codeStep}, {"data", dataStep}, {"lock bits", configStep}, {"verify after", verifyStep}},
         true, 1500},
        {{"89S53", "89S53 JDM"}, {{"erase, code, lock bits", codeStep}, {"verify after", verifyStep}}, true, 200},
        {{"89C2051 TAFE"}, {{"code", codeStep}, {"verify after", verifyStep}}, false, 40},
        {{"24C02", "93C46", "59C11", "25040", "MDA 2062", "24C02 JDM", "93C46 JDM", "59C11 JDM", "25040 JDM",
          "MDA 2062 JDM"},
         {{"code", codeStep}, {"verify after", verifyStep}}},
        // The card's read names its step "Reading Code" once the card has
        // answered, in the verify too.
        {{"card"}, {{"code", codeStep}, {"verify after", Step{LangText(67)}}}},
    };
    std::vector<Row> rows;
    for (const auto& [name, make] : testing::Stations()) {
        (void)make;
        for (C c : {C::Read, C::Verify, C::Blank}) rows.push_back({name, c, "", Step{}});
    }
    for (const Family& f : families)
        for (const char* station : f.stations) {
            for (const auto& [stepName, step] : f.programSteps) rows.push_back({station, C::Program, stepName, step});
            if (f.erase) rows.push_back({station, C::Erase, "", busy, f.configWithinMs < 1500 ? 200 : 1500});
            if (f.configWithinMs) rows.push_back({station, C::Config, "", busy, f.configWithinMs});
        }
    rows.push_back({"16F84 JDM", C::Program, "", codeStep, 1500, Extra::WizardCode});
    rows.push_back({"16F84 JDM", C::Program, "", Step{config}, 1500, Extra::WizardConfig});
    rows.push_back({"card", C::Program, "", codeStep, 1500, Extra::WizardUpload});
    rows.push_back({"card", C::Program, "", Step{Say(kCrdProgramming)}, 1500, Extra::Crd});
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The keyboard device a key event names is made with the first event;
    // it must be made on this thread, not on the helper that posts Esc.
    { const QKeyEvent first(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string filter = argc > 2 ? argv[2] : "";
    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("every port call %d ms, IODelay 10, %d runs per row, Esc at a random moment of the step\n\n", kCallMs,
                runs);
    std::printf("%-14s %-15s %-24s %5s %10s %10s %8s %9s  %s\n", "station", "command", "step", "runs", "median ms",
                "longest ms", "calls", "paint ms", "what the user is told");

    std::mt19937 rng(68);
    double worst = 0;
    std::string worstRow;
    for (const Row& row : Rows()) {
        const std::string title = row.station + " " + row.Name() + " " + row.stepName;
        if (!filter.empty() && title.find(filter) == std::string::npos) continue;
        std::vector<double> toEnd, toPaint;
        int calls = 0, missed = 0;
        std::string told;
        for (int i = 0; i < runs; ++i) {
            const Run r = RunOnce(row, rng);
            if (!r.escaped) {
                ++missed;
                if (!r.messages.empty() && told.find(r.messages) == std::string::npos)
                    told += (told.empty() ? "" : " / ") + r.messages;
                continue;
            }
            toEnd.push_back(r.escToEnd);
            if (r.escToPaint >= 0) toPaint.push_back(r.escToPaint);
            calls = std::max(calls, r.callsAfterCancel);
            if (told.find(r.messages) == std::string::npos) told += (told.empty() ? "" : " / ") + r.messages;
        }
        const double longest = toEnd.empty() ? -1 : *std::max_element(toEnd.begin(), toEnd.end());
        if (longest > worst) {
            worst = longest;
            worstRow = title;
        }
        std::printf("%-14s %-15s %-24s %5zu %10.1f %10.1f %8d %9.1f  %s%s\n", row.station.c_str(), row.Name().c_str(),
                    row.stepName.c_str(), toEnd.size(), Median(toEnd), longest, calls, Median(toPaint),
                    told.empty() ? "-" : told.c_str(),
                    missed ? (" (" + std::to_string(missed) + " ended before Esc)").c_str() : "");
        std::fflush(stdout);
    }
    std::printf("\nlongest Esc-to-end: %.1f ms (%s)\n", worst, worstRow.c_str());
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
