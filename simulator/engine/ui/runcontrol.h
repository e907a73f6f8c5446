// Run control of the main window: Start, Step, Stop, the five rates and the
// run loop that turns the engine's step into a run on the GUI thread.  The
// window supplies the host (event pumps, menu states, the report box, the
// deferred views); sleeps and the monotonic reading come from the platform
// clock, the time of day from a `DayClock`, so tests can replace both.
#pragma once

#include "simulator/engine/simulator.h"

#include <cstdint>
#include <string>

namespace lurvex {

// Seconds since midnight, as the run's report measures them.
class DayClock {
public:
    virtual ~DayClock() = default;
    virtual double secondsofday() = 0;
};

// The wall clock of the machine.
class SystemDayClock final : public DayClock {
public:
    double secondsofday() override;
};

DayClock& dayclock();
void setdayclock(DayClock* c);  // nullptr restores the wall clock

// The window: the engine's observer (Start draws through its `refreshscreen`) and
// the services of the loop.
class RunHost : public SimObserver {
public:
    virtual void pumpevents() = 0;               // let the window system handle what is pending
    virtual void menuschanged() = 0;             // Start/Step/Stop enabled states changed
    virtual void tickrate(int rate) = 0;         // tick Rate item `rate`, untick the others
    virtual void report(const std::string& text) = 0;  // the run's report box
    virtual void flushviews() = 0;               // draw the views deferred at Extremely Fast
};

// The report shown when a run ends.  `elapsed` in seconds.
std::string runreport(int64_t instcount, int64_t cyclecount, float clockfreq, float elapsed);
// A clock frequency as the report and the settings write it: at most 7
// significant digits, no leading zero before the point (0.5 gives .5).
std::string clocktext(float mhz);

// Wait ticks after each instruction at each rate; 0 for no wait.
int waitticks(int rate);
inline constexpr int waittickms = 5;
// At Extremely Fast the views are drawn and events handled at most this often.
inline constexpr int64_t fastpaintns = 20'000'000;

class RunControl {
public:
    RunControl(Simulator& s, RunHost& host) : sim_(s), host_(host) {}

    void start();
    void step();
    void stop();
    // Rate handler N (1..5): tick, `simrate`, setting, pause or resume.
    void setrate(int rate);
    // The window is closing: any running loop returns without a report.
    void abort();

    bool startenabled() const { return start_; }
    bool stepenabled() const { return step_; }
    bool stopenabled() const { return stop_; }
    // True while the run loop executes at full speed and the views wait
    // for the next paint.
    bool deferring() const { return deferring_; }
    bool loopactive() const { return loopactive_; }

private:
    void runloop();
    void ratechange();
    void wait(int rate);
    void pump(int times);
    void fastpass();
    int fastblock(int count);
    void flush();
    void setmenus(bool start, bool step, bool stop);
    // Extremely Fast, and any rate outside 1..5, which runs like it.
    bool fastrate() const { return sim_.simrate < 1 || sim_.simrate > 4; }
    bool ended() const { return aborted_ || !sim_.simrunning; }
    // The run that Start number `run` began is still going on.
    bool current(uint64_t run) const { return run == runs_ && !ended(); }

    Simulator& sim_;
    RunHost& host_;
    bool start_ = true, step_ = false, stop_ = false;
    bool loopactive_ = false;
    bool deferring_ = false;
    bool aborted_ = false;
    uint64_t runs_ = 0;  // Starts so far
};

}  // namespace lurvex
