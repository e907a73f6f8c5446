// Test doubles of the command's surroundings: a progress window that can
// press Cancel at a given item, a main window that records what the
// commands do to it, and a desk that puts them together with a selected
// device, the buffer sets and the options.  The worker's GUI calls are
// served from a CallQueue while the command waits, as a window loop would.
#pragma once

#include "platform/services.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/selection.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/virtual/target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace brennik::testing {

class TestProgress final : public CommandProgress {
public:
    CallQueue queue;
    bool visible = false;
    std::string caption, label;
    std::vector<std::string> labels;
    int maximum = 0, position = 0;
    bool busy = false;     // the bar moves to and fro
    int busySteps = 0;
    int workers = 0;       // workers and port sequences begun
    std::weak_ptr<WorkerControl> active;
    std::atomic<bool> cancelled{false};
    // Cancel is pressed when the bar reaches this position (1 or more) in
    // the step whose label begins with cancelInLabel (any step when empty).
    int cancelAt = -1;
    std::string cancelInLabel;
    std::atomic<int> cancelPresses{0};
    // Runs after every change of the label, the bar's position or its busy
    // state (on the command's thread, the worker waiting meanwhile).
    std::function<void()> onChange;
    // The kinds of bar (busy or not) each step's label was seen with
    // wherever the window may be drawn once the system has shown it (a
    // window just shown is drawn as it is when the messages are next
    // served): as it is repainted, as the bar moves, while the command
    // waits for messages.
    std::map<std::string, std::set<bool>> barKinds;
    // The labels under which a counting bar went past its first item, and
    // the largest range each counted.
    std::set<std::string> barMoved;
    std::map<std::string, int> barRange;
    bool exposed = false;
    void Drawn()
    {
        if (!visible || !exposed) return;
        barKinds[label].insert(busy);
        if (!busy) barRange[label] = std::max(barRange[label], maximum);
    }
    void AwaitDrawn() override
    {
        exposed = visible;
        Drawn();
    }

    // A range of 0 to 0 is a busy bar, as the window's bar shows it.
    void InitProgress(int count) override
    {
        maximum = count - 1;
        position = 0;
        busy = maximum == 0;
    }
    void ResetProgress() override { position = 0; }
    void ShowProgress(int current) override { SetPosition(current); }
    void RunAndWait(const std::function<void()>& call) override { queue.RunAndWait(call); }
    void Show() override
    {
        visible = true;
        Drawn();
    }
    void Hide() override { visible = exposed = false; }
    void Repaint() override { Drawn(); }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetLabel(const std::string& text) override
    {
        label = text;
        labels.push_back(text);
        if (onChange) onChange();
    }
    void SetRange(int max) override
    {
        maximum = max;
        busy = max == 0;
    }
    void SetBusy() override
    {
        busy = true;
        ++busySteps;
        if (onChange) onChange();
    }
    void SetPosition(int p) override
    {
        position = p;
        if (p > 0 && !busy) barMoved.insert(label);
        Drawn();
        const bool inStep = cancelInLabel.empty() || label.rfind(cancelInLabel, 0) == 0;
        if (cancelAt >= 1 && p >= cancelAt && inStep) {
            cancelAt = -1;
            PressCancel();
        }
        if (onChange) onChange();
    }
    void SetActiveThread(std::weak_ptr<WorkerControl> worker) override
    {
        if (!worker.expired()) ++workers;
        active = std::move(worker);
        if (onChange) onChange();
    }
    std::atomic<bool>& Cancelled() override { return cancelled; }

    void PressCancel()
    {
        ++cancelPresses;
        cancelled = true;
        if (auto w = active.lock()) w->Terminate();
    }
};

class TestHost final : public CommandHost {
public:
    explicit TestHost(TestProgress& progress) : progress_(progress) {}
    std::vector<std::string> status;
    bool enabled = true;
    bool busyCursor = false;
    int quits = 0, beeps = 0, codeViews = 0, dataViews = 0, highlightClears = 0, createConfigs = 0, captions = 0;
    int messagesAtBeep = -1;             // boxes shown before the last beep
    const platform::RecordingMessages* messages = nullptr;
    std::vector<uint16_t> shownConfig;
    bool codeProtected = false;
    std::array<bool, 4> boxes{};         // CheckBox1..3 at 1..3
    std::function<void()> duringWait;    // runs inside every wait loop

    void SetStatusText(const std::string& text) override { status.push_back(text); }
    void SetMainEnabled(bool e) override { enabled = e; }
    void SetBusyCursor(bool busy) override { busyCursor = busy; }
    void FocusCodeView() override {}
    void ShowConfig(uint16_t word) override { shownConfig.push_back(word); }
    void CreateConfig() override { ++createConfigs; }
    bool IsCodeProtected() override { return codeProtected; }
    bool LockBoxChecked(int box) override { return boxes[size_t(box)]; }
    void ShowCodeBuffer() override { ++codeViews; }
    void ShowDataBuffer() override { ++dataViews; }
    void ShowCaption() override { ++captions; }
    void ClearHighlightRun() override { ++highlightClears; }
    void Beep() override
    {
        ++beeps;
        messagesAtBeep = messages ? int(messages->boxes.size()) : -1;
    }
    void Quit() override { ++quits; }
    void ProcessMessages() override
    {
        progress_.AwaitDrawn();
        progress_.queue.Pump(0);
        if (duringWait) duringWait();
    }
    void WaitMessages() override
    {
        progress_.AwaitDrawn();
        progress_.queue.Pump(1);
        if (duringWait) duringWait();
    }

private:
    TestProgress& progress_;
};

// The boxes a command shows, passed on to the recording double, each noted
// with whether the progress window still stood or the main window was still
// disabled behind it.
class WatchedMessages final : public platform::MessageService {
public:
    WatchedMessages(platform::RecordingMessages& inner, const TestProgress& progress, const TestHost& host)
        : inner_(inner), progress_(progress), host_(host)
    {
    }
    std::vector<bool> overCommand;   // per box: the command's windows were not yet left
    platform::MessageAnswer show(platform::MessageKind kind, const std::string& title, const std::string& text,
                                 platform::MessageButtons buttons) override
    {
        overCommand.push_back(progress_.visible || !host_.enabled);
        return inner_.show(kind, title, text, buttons);
    }
    platform::MessageAnswer showNamed(platform::MessageKind kind, const std::string& title, const std::string& text,
                                      platform::MessageButtons buttons, const std::vector<std::string>& captions) override
    {
        overCommand.push_back(progress_.visible || !host_.enabled);
        return inner_.showNamed(kind, title, text, buttons, captions);
    }

private:
    platform::RecordingMessages& inner_;
    const TestProgress& progress_;
    const TestHost& host_;
};

// The main window's side of a command: the selected device, the buffer
// sets, the options and the programmer on the bench's port.
struct Desk {
    Desk(const char* deviceName, int programmerType, const std::string& port)
    {
        const TCatalogueEntry* entry = FindDeviceByName(deviceName);
        EXPECT_NE(entry, nullptr) << deviceName;
        if (entry) SelectDevice(entry->Number, device);
        buffers.FillAll(device.BlankValue);
        programmer.Kind = programmerType;
        programmer.Port = port;
        platform::setMessages(&watched);
        host.messages = &messages;
    }
    ~Desk() { platform::setMessages(nullptr); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    std::span<uint16_t> code() { return buffers.CodeBuffer(buffers.ActiveBuffer); }
    std::span<uint16_t> data() { return buffers.DataBuffer(buffers.ActiveBuffer); }
    std::span<uint16_t> config() { return buffers.ConfigBuffer(buffers.ActiveBuffer); }
    uint16_t& cfg() { return config()[size_t(device.ConfigIndex)]; }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const auto& b : messages.boxes) all.push_back(b.text);
        return all;
    }
    std::string lastText() const { return messages.boxes.empty() ? "" : messages.boxes.back().text; }
    // The boxes shown while the command's progress window or disabled main
    // window still stood behind them.
    int boxesOverCommand() const { return int(std::count(watched.overCommand.begin(), watched.overCommand.end(), true)); }
    void answer(platform::MessageAnswer a) { messages.answers.push_back(a); }

    TDevice device;
    TBufferSet buffers;
    CommandOptions options;
    CommandProgrammer programmer;
    platform::RecordingMessages messages;
    TestProgress progress;
    TestHost host{progress};
    WatchedMessages watched{messages, progress, host};
    DeviceCommands commands{device, buffers, options, programmer, host, progress};
};

inline std::vector<uint16_t> RandomWords(size_t n, uint16_t mask, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint16_t> words(n);
    for (auto& w : words) w = uint16_t(rng() & mask);
    return words;
}

inline std::string Violations(const bench::TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += std::to_string(v.timeNs) + " ns: " + v.what + "\n";
    return all;
}

}  // namespace brennik::testing
