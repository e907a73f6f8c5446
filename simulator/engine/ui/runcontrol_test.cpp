// Run control through the main window: Start, Step, Stop, the rates, the
// report, breakpoints, nested event pumps and the window closing mid-run.
#include "simulator/engine/ui/testsupport.h"
#include "simulator/windows/helpwindows.h"

#include <QMetaObject>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace lurvex::test {
namespace {

using RunTest = WindowTest;

TEST_F(RunTest, StartAtStepByStepWaitsForStepAndStopReportsAtOnce)
{
    store.setvalue("Simulation Rate", "1");
    open();
    program({nop, nop, gotoa(0)});
    trigger("menustart");
    EXPECT_TRUE(sim.simrunning);
    EXPECT_FALSE(form->action("menustart")->isEnabled());
    EXPECT_TRUE(form->action("menustep")->isEnabled());
    EXPECT_TRUE(form->action("menustop")->isEnabled());
    EXPECT_EQ(form->view().instcount, "0");
    EXPECT_EQ(form->view().cyclecount, "4");  // the cycle before the first instruction

    trigger("menustep");
    trigger("menustep");
    EXPECT_EQ(sim.instcount, 2);
    EXPECT_EQ(form->view().pc, "0002");
    EXPECT_TRUE(messages.boxes.empty());

    trigger("menustop");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(sim.instcount, 2);  // no further instruction
    EXPECT_FALSE(sim.simrunning);
    EXPECT_TRUE(form->action("menustart")->isEnabled());
    EXPECT_FALSE(form->action("menustep")->isEnabled());
    EXPECT_FALSE(form->action("menustop")->isEnabled());
}

TEST_F(RunTest, RunAtFastEndsAtSleepWithTheExactReport)
{
    open();
    program({nop, nop, sleepw});
    day.times = {1000.01, 1002.0625};
    trigger("menustart");
    ASSERT_EQ(boxtexts(), std::vector<std::string>{
                              "Total number of executed instructions is 3.\r\n2.06 seconds elapsed.\r\n"
                              "Real-time duration of the simulation is 16 clock cycles or 4.00 \u00b5s at 4 MHz."});
    EXPECT_EQ(clock.sleeps, 2 * 5);  // five ticks after each of the first two instructions
    EXPECT_EQ(form->view().instcount, "3");
}

// Help Topics gives the interval each rate waits between instructions: no
// less than the run sleeps, and no more than the drawing and event handling
// of each pass add to it (about a fifth more).
TEST_F(RunTest, HelpGivesTheIntervalsTheRatesWaitFor)
{
    const std::string help = helptext(HelpText::Topics);
    const struct {
        int rate;
        const char* item;
    } rates[] = {{2, "Slow"}, {3, "Normal"}, {4, "Fast"}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.item);
        store.setvalue("Simulation Rate", std::to_string(r.rate));
        open();
        program({nop, nop, sleepw});
        clock.sleeps = 0;
        trigger("menustart");
        ASSERT_EQ(sim.instcount, 3);
        const int waited = clock.sleeps * waittickms / 2;  // after each of the first two instructions
        const std::string line = std::string("\r\n") + r.item + " - about ";
        const size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos);
        const int said = std::stoi(help.substr(at + line.size()));
        EXPECT_GE(said, waited);
        EXPECT_LE(said, waited * 13 / 10);
        EXPECT_EQ(help.substr(at + line.size() + std::to_string(said).size(), 24), " ms between instructions");
        form.reset();
    }
}

TEST(RunReport, Texts)
{
    struct Case {
        int64_t inst, cycles;
        float mhz, elapsed;
        const char* text;
    } cases[] = {
        {10, 2000, 3, 2.0625f,
         "Total number of executed instructions is 10.\r\n2.06 seconds elapsed.\r\n"
         "Real-time duration of the simulation is 2000 clock cycles or 666.66 \u00b5s at 3 MHz."},
        {1, 8, 0.5f, 0.05f,
         "Total number of executed instructions is 1.\r\n0.05 seconds elapsed.\r\n"
         "Real-time duration of the simulation is 8 clock cycles or 16.00 \u00b5s at .5 MHz."},
        // A clock of 0 (only from the stored setting) has no simulated time.
        {1, 8, 0, 1,
         "Total number of executed instructions is 1.\r\n1.00 seconds elapsed.\r\n"
         "Real-time duration of the simulation is 8 clock cycles at 0 MHz."},
    };
    for (const Case& c : cases) EXPECT_EQ(runreport(c.inst, c.cycles, c.mhz, c.elapsed), c.text);
    // A clock so slow that the microseconds pass every integer type.
    EXPECT_NE(runreport(1, 1024, std::ldexp(1.0f, -60), 0)
                  .find(" or 1180591620717411303424.00 \u00b5s at .0000000000000000008673617 MHz."),
              std::string::npos);
    EXPECT_EQ(clocktext(20), "20");
    EXPECT_EQ(clocktext(3.5f), "3.5");
    EXPECT_EQ(clocktext(0.1f), ".1");
    EXPECT_EQ(clocktext(12.345678f), "12.34568");
}

// The clock text is what Change Clock Frequency stores and start-up reads
// with the lenient parse: every accepted clock reads back as written, also
// where a short form would need an exponent.
TEST(ClockText, ReadsBackAsWritten)
{
    const struct { float mhz; const char* text; } cases[] = {
        {0.00005f, ".00005"},  {1e7f, "10000000"},       {1.5e10f, "15000000000"}, {0.0001234f, ".0001234"},
        {1234567.f, "1234567"}, {12345678.f, "12345680"}, {0.5f, ".5"},            {20.f, "20"},
        {3.4e38f, "340000000000000000000000000000000000000"}, {1e-30f, ".000000000000000000000000000001"},
        {0.f, "0"},            {-2.f, "-2"},              {-0.25f, "-.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clocktext(c.mhz), c.text) << c.mhz;
        const auto back = static_cast<float>(settingnumber(clocktext(c.mhz)));
        EXPECT_EQ(clocktext(back), c.text) << c.mhz;
        EXPECT_NEAR(back, c.mhz, std::fabs(c.mhz) * 1e-6f) << c.mhz;
    }
    // The smallest and largest clocks the input accepts.
    for (float mhz : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}) {
        const std::string text = clocktext(mhz);
        const auto back = static_cast<float>(settingnumber(text));
        EXPECT_EQ(clocktext(back), text);
        EXPECT_TRUE(back > 0 && std::isfinite(back)) << text;
    }
}

TEST_F(RunTest, ElapsedTimeAcrossMidnight)
{
    open();
    program({nop, sleepw});
    day.times = {86399, 5};  // 23:59:59 to 00:00:05
    trigger("menustart");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].text.find("\r\n6.00 seconds elapsed."), std::string::npos) << messages.boxes[0].text;
}

TEST_F(RunTest, ZeroClockFromTheSettingsGivesADefinedReport)
{
    store.setvalue("Clock Frequency", "0");
    open();
    program({sleepw});
    trigger("menustart");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].text.find("is 8 clock cycles at 0 MHz."), std::string::npos) << messages.boxes[0].text;
}

TEST_F(RunTest, BreakpointSwitchesToStepByStepAndStoresIt)
{
    open();
    program({nop, nop, nop, nop, gotoa(0)});
    sim.setbreakpoint(0, "0003");
    trigger("menustart");
    EXPECT_EQ(sim.pcreg, 3);
    EXPECT_EQ(sim.instcount, 3);
    EXPECT_EQ(sim.simrate, 1);
    EXPECT_EQ(setting("Simulation Rate"), "1");
    EXPECT_TRUE(form->action("menuspeed1")->isChecked());
    EXPECT_FALSE(form->action("menuspeed4")->isChecked());
    EXPECT_TRUE(sim.simrunning);
    EXPECT_TRUE(form->action("menustep")->isEnabled());
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(form->view().pc, "0003");

    trigger("menustep");
    EXPECT_EQ(sim.instcount, 4);
    // Back to Normal: the run resumes where it paused, without a reset.
    sim.setbreakpoint(0, "");
    sim.progmem[4] = sleepw;
    trigger("menuspeed3");
    EXPECT_EQ(sim.instcount, 5);
    EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST_F(RunTest, BreakpointAtExtremelyFastShowsTheExactState)
{
    store.setvalue("Simulation Rate", "5");
    open();
    program({incf(0x20), incf(0x20), gotoa(0)});
    sim.setbreakpoint(0, "0002");
    trigger("menustart");
    EXPECT_EQ(sim.simrate, 1);
    EXPECT_EQ(setting("Simulation Rate"), "1");
    EXPECT_EQ(form->view().pc, "0002");
    EXPECT_EQ(form->view().instcount, "2");
    EXPECT_EQ(form->view().gpr[0x20 - 0x0C].value, "02");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(RunTest, ExtremelyFastHandlesEventsEvery20msAndStopsExactly)
{
    store.setvalue("Simulation Rate", "5");
    open();
    // Two nested countdowns of 256 (about 200000 instructions), then SLEEP.
    program({decfsz(0x20), gotoa(0), decfsz(0x21), gotoa(0), sleepw});
    clock.perread = 1'000'000;  // each reading of the time: 1 ms later
    int stoppedat = 0;
    clock.onread = [&](int n) {
        if (n != 3) return;
        QMetaObject::invokeMethod(form.get(), [&] {
            stoppedat = clock.reads;
            trigger("menustop");
        }, Qt::QueuedConnection);
    };
    trigger("menustart");
    // Posted at the third reading, handled at the first paint after 20 ms.
    EXPECT_EQ(stoppedat, 21);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_LT(sim.instcount, 100000);
    EXPECT_EQ(form->view().instcount, std::to_string(sim.instcount));
    EXPECT_EQ(form->view().pc, hex4(sim.pcreg));
    EXPECT_EQ(form->view().inst, std::string(sim.lastinst()));
    EXPECT_EQ(clock.sleeps, 0);  // no waits at this rate
}

TEST_F(RunTest, ExtremelyFastRunsToTheEngineStop)
{
    store.setvalue("Simulation Rate", "7");  // out of range: runs like Extremely Fast
    open();
    program({decfsz(0x20), gotoa(0), sleepw});
    trigger("menustart");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(sim.instcount, 256 + 255 + 1);
    EXPECT_EQ(form->view().pc, "0002");
    EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(RunTest, StopDuringASlowWaitEndsItWithinOneTick)
{
    store.setvalue("Simulation Rate", "2");
    open();
    program({nop, nop, gotoa(0)});
    clock.onsleep = [this](int n) {
        if (n == 3) trigger("menustop");
    };
    trigger("menustart");
    EXPECT_EQ(clock.sleeps, 3);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(sim.instcount, 1);
    EXPECT_EQ(messages.boxes[0].text.rfind("Total number of executed instructions is 1.", 0), 0u);
}

TEST_F(RunTest, PauseAndResumeInsideOneEventPumpReportsOnce)
{
    open();
    program({nop, nop, nop, nop, nop, nop, sleepw});
    bool posted = false;
    int64_t resumedinside = -1;
    clock.onsleep = [&](int) {
        if (posted) return;
        posted = true;
        // Both rate changes wait in the queue and run in the same pump.
        QMetaObject::invokeMethod(form.get(), [this] { trigger("menuspeed1"); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(form.get(), [&] {
            trigger("menuspeed3");
            // The resume returns at once: the loop that saw the pause goes on,
            // no second loop ran the rest of the program inside this handler.
            resumedinside = sim.instcount;
        }, Qt::QueuedConnection);
    };
    trigger("menustart");
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(sim.instcount, 7);
    EXPECT_EQ(resumedinside, 1);
    EXPECT_FALSE(sim.simrunning);
    EXPECT_EQ(sim.simrate, 3);
    EXPECT_FALSE(form->run().loopactive());
}

// The run control on its own, with a host whose event pumps press menu items
// at chosen points: Start lets events through four times before the loop
// (the reset draws the window, then one pump, then its own drawing).
class ScriptedHost final : public RunHost {
public:
    RunControl* run = nullptr;
    int pumps = 0;
    std::map<int, std::function<void()>> at;  // what the n-th pump handles
    std::vector<std::string> reports;

    void refreshscreen() override
    {
        for (int i = 0; i < 5; ++i) pumpevents();
    }
    void menuspeed1_Click() override { run->setrate(1); }
    void pumpevents() override
    {
        if (auto it = at.find(++pumps); it != at.end()) it->second();
    }
    void menuschanged() override {}
    void tickrate(int) override {}
    void report(const std::string& text) override { reports.push_back(text); }
    void flushviews() override {}
};

// Commands pressed together with Start are handled in the event pumps of
// Start itself.  A second Start must not nest a run inside the first; a Stop
// ends the run there with one report, timed from this Start, and nothing of
// the run carries on after it.
TEST_F(RunTest, CommandsHandledInsideStart)
{
    for (int rate : {1, 4})
        for (int pump : {1, 6, 7, 11})
            for (bool pressstop : {true, false}) {
                SCOPED_TRACE(testing::Message() << "rate " << rate << ", pump " << pump << ", "
                                                << (pressstop ? "Stop" : "Start"));
                Simulator s;
                ScriptedHost host;
                RunControl run(s, host);
                host.run = &run;
                s.setobserver(&host);
                s.apppath = modelfolder();
                ASSERT_EQ(s.setupmodel().status, CfgStatus::Ok);
                for (int a : {0, 1}) s.progmem[static_cast<size_t>(a)] = nop;
                s.progmem[2] = sleepw;
                s.proglength = 3;
                s.simrate = rate;
                s.starttime = 500;  // what an earlier run left behind
                day.times = {1000.01, 1001.5};
                host.pumps = 0;
                host.at[pump] = [&run, pressstop] {
                    if (pressstop && run.stopenabled()) run.stop();
                    if (!pressstop && run.startenabled()) run.start();
                };
                run.start();

                const bool stopped = pressstop || rate == 4;  // else paused at the first instruction
                EXPECT_EQ(host.reports.size(), stopped ? 1u : 0u);
                if (stopped && !host.reports.empty()) {
                    EXPECT_NE(host.reports[0].find("\r\n1.50 seconds elapsed.\r\n"), std::string::npos)
                        << host.reports[0];
                }
                EXPECT_EQ(s.instcount, pressstop ? 0 : (rate == 4 ? 3 : 0));
                EXPECT_EQ(s.simrunning, !stopped);
                EXPECT_EQ(run.startenabled(), stopped);
                EXPECT_EQ(run.stepenabled(), !stopped);
                EXPECT_EQ(run.stopenabled(), !stopped);
                EXPECT_FALSE(run.loopactive());
                s.setobserver(nullptr);
            }
}

// A host that counts the refresh calls of the main window and the views.
class CountingHost final : public RunHost {
public:
    RunControl* run = nullptr;
    int screenrefreshes = 0, eeproms = 0, stacks = 0, lines = 0, pins = 0, flushes = 0, handovers = 0;
    void refreshscreen() override { ++screenrefreshes; }
    void eepromprint() override { ++eeproms; }
    void printstack() override { ++stacks; }
    void drawlines() override { ++lines; }
    void refreshpic(PinView) override { ++pins; }
    void menuspeed1_Click() override
    {
        ++handovers;
        run->setrate(1);
    }
    void pumpevents() override {}
    void menuschanged() override {}
    void tickrate(int) override {}
    void report(const std::string&) override {}
    void flushviews() override { ++flushes; }
};

// At Extremely Fast the open views wait for the paint, so the steps of a
// block cost them nothing: they are marked once per block, not once per
// step, and the last state still reaches them at the end.  At the slower
// rates every step refreshes them.  A breakpoint hands over wherever in a
// block it is reached, also on a block's last step.
TEST_F(RunTest, OpenViewsAreMarkedPerBlockAtExtremelyFast)
{
    struct Case {
        int rate;
        int nops;        // before the countdown
        int breakpoint;  // -1: none; else the address after the countdown
    } cases[] = {{5, 0, -1}, {5, 513, 1}, {5, 100, 1}, {4, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", nops " << c.nops);
        Simulator s;
        CountingHost host;
        RunControl run(s, host);
        host.run = &run;
        s.setobserver(&host);
        s.apppath = modelfolder();
        s.mcumodel = 5;  // PIC16F877
        ASSERT_EQ(s.setupmodel().status, CfgStatus::Ok);
        // Nops, then a countdown of 256 passes and a SLEEP; a breakpoint
        // on the SLEEP is reached by step nops + 511.
        const int loop = c.nops;
        for (int a = 0; a < loop; ++a) s.progmem[static_cast<size_t>(a)] = nop;
        s.progmem[static_cast<size_t>(loop)] = decfsz(0x20);
        s.progmem[static_cast<size_t>(loop + 1)] = gotoa(loop);
        s.progmem[static_cast<size_t>(loop + 2)] = sleepw;
        s.proglength = loop + 3;
        if (c.breakpoint >= 0) s.setbreakpoint(0, hex4(loop + 2));
        for (Window w : {Window::Eeprom, Window::Stack, Window::Breakpoints, Window::Pins40F87x}) s.setwindowopen(w, true);
        s.simrate = c.rate;
        run.start();
        const int64_t steps = loop + 511 + (c.breakpoint >= 0 ? 0 : 1);
        EXPECT_EQ(s.instcount, steps);
        EXPECT_EQ(host.handovers, c.breakpoint >= 0 ? 1 : 0);
        if (c.rate == 5) {
            // One call per block, besides the reset's (and Start's drawing).
            const int blocks = static_cast<int>(steps / 1024) + 1;
            for (int n : {host.eeproms, host.stacks, host.lines, host.pins}) {
                EXPECT_GE(n, 2);
                EXPECT_LE(n, blocks + 1);
            }
            EXPECT_LE(host.screenrefreshes, blocks + 3);
            EXPECT_GE(host.flushes, 1);
        } else {
            for (int n : {host.eeproms, host.stacks, host.lines, host.pins}) EXPECT_GE(n, steps);
        }
        s.setobserver(nullptr);
    }
}

TEST_F(RunTest, RateChangeWhileIdleOnlyTicksAndStores)
{
    open();
    trigger("menuspeed2");
    EXPECT_EQ(setting("Simulation Rate"), "2");
    EXPECT_TRUE(form->action("menuspeed2")->isChecked());
    EXPECT_FALSE(form->action("menuspeed4")->isChecked());
    EXPECT_EQ(sim.instcount, 0);
    EXPECT_FALSE(form->action("menustep")->isEnabled());
}

TEST_F(RunTest, ClosingTheWindowEndsTheLoopWithoutAReport)
{
    open();
    form->show();
    program({nop, gotoa(0)});
    clock.onsleep = [this](int n) {
        if (n == 7) form->close();
        // A loop that the closing did not end is stopped here, with a
        // report, so the checks below fail instead of the test hanging.
        if (n == 100) sim.stoprequest = true;
    };
    trigger("menustart");
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_FALSE(sim.simrunning);
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(setting("Window1 Left"), "<missing>");
    EXPECT_NE(setting("Window1 Top"), "<missing>");
    EXPECT_LE(clock.sleeps, 8);
}

}  // namespace
}  // namespace lurvex::test
