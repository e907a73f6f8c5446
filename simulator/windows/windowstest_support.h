// Fixtures of the simulator windows' tests: settings, message boxes, the
// clock and the save and printer dialogs replaced by doubles, and a
// simulator set up from the shipped model files.
#pragma once

#include "platform/clock.h"
#include "platform/services.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/simtest_support.h"
#include "simulator/engine/simulator.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/windows/windowdialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

namespace lurvex::test {

inline std::string modelfolder() { return std::string(BRK_TEST_DIR) + "/../engine/models/"; }
inline std::string examplefolder() { return std::string(BRK_TEST_DIR) + "/../examples/"; }

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setsettingsbackend(&store);
        platform::setMessages(&messages);
        platform::setClock(&clock);
        setwindowdialogs(&dialogs);
        sim.apppath = modelfolder();
        setmodel(1);
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        setwindowdialogs(nullptr);
        platform::setClock(nullptr);
        platform::setMessages(nullptr);
        setsettingsbackend(nullptr);
    }
    void setmodel(int model)
    {
        sim.mcumodel = model;
        ASSERT_EQ(sim.setupmodel().status, CfgStatus::Ok);
    }
    void program(std::initializer_list<int> words, int at = 0)
    {
        for (int w : words) sim.progmem[static_cast<size_t>(at++)] = static_cast<uint16_t>(w);
        sim.proglength = std::max(sim.proglength, at);
    }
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
    platform::VirtualClock clock;
    ScriptedWindowDialogs dialogs;
    Simulator sim;
};

}  // namespace lurvex::test
