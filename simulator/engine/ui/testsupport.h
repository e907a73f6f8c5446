// Doubles and fixtures of the main window's tests.
#pragma once

#include "platform/clock.h"
#include "platform/services.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/simulator.h"
#include "simulator/engine/ui/mainwindow.h"
#include "simulator/engine/ui/runcontrol.h"
#include "simulator/engine/ui/uidialogs.h"
#include "simulator/windows/typing_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace lurvex::test {

// Sleeps advance the time at once and can act (press a menu item) on the
// n-th sleep; each reading of the time can advance it too.
class HookClock final : public platform::Clock {
public:
    int64_t nowNs() override
    {
        now_ += perread;
        ++reads;
        if (onread) onread(reads);
        return now_;
    }
    void busyWaitUs(int64_t us) override { now_ += us * 1000; }
    void sleepMs(int ms) override
    {
        now_ += int64_t(ms) * 1'000'000;
        ++sleeps;
        if (onsleep) onsleep(sleeps);
    }
    int sleeps = 0;
    int reads = 0;
    std::function<void(int)> onread;
    int64_t perread = 0;
    std::function<void(int)> onsleep;

private:
    int64_t now_ = 0;
};

// The times of day, in order; the last one repeats.
class ScriptedDayClock final : public DayClock {
public:
    std::deque<double> times{0};
    double secondsofday() override
    {
        const double t = times.front();
        if (times.size() > 1) times.pop_front();
        return t;
    }
};

inline std::string modelfolder() { return std::string(BRK_TEST_DIR) + "/../models/"; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setsettingsbackend(&store);
        platform::setMessages(&messages);
        platform::setClock(&clock);
        setdayclock(&day);
        sim.apppath = modelfolder();
    }
    void TearDown() override
    {
        form.reset();
        setdayclock(nullptr);
        platform::setClock(nullptr);
        platform::setMessages(nullptr);
        setsettingsbackend(nullptr);
    }
    MainWindow& open()
    {
        form = std::make_unique<MainWindow>(sim, dialogs);
        return *form;
    }
    // The main window shown and active, as after the user clicked it.
    MainWindow& openactive()
    {
        open();
        form->show();
        EXPECT_TRUE(clickwindow(*form));
        return *form;
    }
    void program(std::initializer_list<int> words)
    {
        int a = 0;
        for (int w : words) sim.progmem[static_cast<size_t>(a++)] = static_cast<uint16_t>(w);
        sim.proglength = a;
    }
    void trigger(const std::string& item) { form->action(item)->trigger(); }
    std::string setting(const std::string& name)
    {
        auto v = store.value(name);
        return v ? *v : "<missing>";
    }
    std::vector<std::string> boxtexts() const
    {
        std::vector<std::string> out;
        for (const auto& b : messages.boxes) out.push_back(b.text);
        return out;
    }

    MemorySettings store;
    platform::RecordingMessages messages;
    HookClock clock;
    ScriptedDayClock day;
    ScriptedUiDialogs dialogs;
    Simulator sim;
    std::unique_ptr<MainWindow> form;
};

// Instruction words.
constexpr int nop = 0x0000, sleepw = 0x0063;
constexpr int gotoa(int k) { return 0x2800 | k; }
constexpr int movlw(int k) { return 0x3000 | k; }
constexpr int movwf(int f) { return 0x0080 | f; }
constexpr int incf(int f) { return 0x0A80 | f; }
constexpr int decfsz(int f) { return 0x0B80 | f; }

}  // namespace lurvex::test
