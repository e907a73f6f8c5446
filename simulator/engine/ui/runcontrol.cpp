#include "simulator/engine/ui/runcontrol.h"

#include "platform/clock.h"
#include "simulator/engine/settings.h"

#include <QTime>

#include <cmath>
#include <cstdio>

namespace lurvex {

double SystemDayClock::secondsofday() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

namespace {
DayClock* currentdayclock = nullptr;

// "12.34": the integer part, then the hundredths cut (never rounded).  The
// integer part stays a double: a tiny clock gives more microseconds than any
// integer type holds.  `v` is finite and not negative.
std::string twodecimals(double v)
{
    const double whole = std::floor(v);
    const auto hundredths = static_cast<int>((v - whole) * 100);
    char buf[400];  // the largest double has 309 digits
    std::snprintf(buf, sizeof buf, "%.0f.%02d", whole, hundredths);
    return buf;
}
}  // namespace

DayClock& dayclock()
{
    static SystemDayClock wall;
    return currentdayclock ? *currentdayclock : wall;
}

void setdayclock(DayClock* c) { currentdayclock = c; }

std::string clocktext(float mhz)
{
    char buf[32];
    if (!std::isfinite(mhz)) {
        std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(mhz));
        return buf;
    }
    // Seven significant digits, then the point placed by the exponent: the
    // text is plain decimal at every size, so the lenient parse reads it back.
    std::snprintf(buf, sizeof buf, "%.6E", static_cast<double>(std::fabs(mhz)));
    const std::string e = buf;  // d.ddddddE+xx
    const size_t at = e.find('E');
    const int exponent = std::stoi(e.substr(at + 1));
    std::string digits = e.substr(0, 1) + e.substr(2, at - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string s;
    if (digits == "0")
        s = "0";
    else if (exponent < 0)
        s = std::string(".").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
    else if (digits.size() <= static_cast<size_t>(exponent) + 1)
        s = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    else
        s = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
    return std::signbit(mhz) && s != "0" ? "-" + s : s;
}

std::string runreport(int64_t instcount, int64_t cyclecount, float clockfreq, float elapsed)
{
    std::string duration = "Real-time duration of the simulation is " + std::to_string(cyclecount) + " clock cycles";
    // Without a positive clock there is no simulated time to give.
    if (clockfreq > 0)
        duration += " or " + twodecimals(static_cast<double>(cyclecount) / static_cast<double>(clockfreq)) + " \u00b5s";
    return "Total number of executed instructions is " + std::to_string(instcount) + ".\r\n" +
           twodecimals(elapsed) + " seconds elapsed.\r\n" + duration + " at " + clocktext(clockfreq) + " MHz.";
}

int waitticks(int rate)
{
    switch (rate) {
    case 2: return 140;
    case 3: return 24;
    case 4: return 5;
    default: return 0;
    }
}

void RunControl::setmenus(bool start, bool step, bool stop)
{
    start_ = start;
    step_ = step;
    stop_ = stop;
    host_.menuschanged();
}

void RunControl::pump(int times)
{
    for (int i = 0; i < times; ++i) host_.pumpevents();
}

void RunControl::start()
{
    if (!start_) return;
    // Everything a command may look at is set before the first event runs
    // (the reset draws the window and lets events through): a second Start
    // finds Start disabled, a Stop ends this run with its own time.
    const uint64_t run = ++runs_;
    sim_.simrunning = true;
    aborted_ = false;
    sim_.stoprequest = false;
    setmenus(false, step_, true);
    sim_.starttime = static_cast<float>(dayclock().secondsofday() - 0.01);
    sim_.clean();
    pump(1);
    if (!current(run)) return;  // stopped in those events, perhaps started anew
    sim_.cycletick();
    host_.refreshscreen();
    if (!current(run)) return;
    if (sim_.simrate == 1) {
        setmenus(start_, true, stop_);
        return;
    }
    // Started from a handler inside a pass of a loop that is still active:
    // that loop carries the new run on.
    if (!loopactive_) runloop();
}

void RunControl::step()
{
    if (!step_ || loopactive_) return;
    runloop();
}

void RunControl::runloop()
{
    loopactive_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{loopactive_};
    for (;;) {
        if (ended()) return;  // stopped from a nested handler, or the window closes
        if (fastrate()) fastpass();
        else sim_.executestep();
        pump(5);
        wait(2);
        wait(3);
        wait(4);
        pump(5);
        if (ended()) return;
        if (sim_.simrate == 1) {
            if (sim_.stoprequest) stop();
            return;
        }
        if (sim_.stoprequest) {
            stop();
            return;
        }
    }
}

// The wait of `rate` when the rate is `rate` at this moment.
void RunControl::wait(int rate)
{
    if (sim_.simrate != rate) return;
    for (int i = waitticks(rate); i > 0; --i) {
        if (sim_.simrate == 1 || sim_.stoprequest || aborted_) return;
        platform::clock().sleepMs(waittickms);
        host_.pumpevents();
    }
}

// Full speed: the engine steps without drawing; the views are drawn and
// events handled at most every `fastpaintns`, and once more at the end so
// that a pause, a stop or a breakpoint shows the exact state.
void RunControl::fastpass()
{
    constexpr int checkevery = 1024;  // instructions between readings of the clock
    deferring_ = true;
    int64_t last = platform::clock().nowNs();
    int n = 0;
    do {
        // The steps up to the next reading of the clock, ending early at a
        // stop or a breakpoint; no events run in between.
        n += fastblock(checkevery - n);
        if (n == checkevery) {
            n = 0;
            const int64_t now = platform::clock().nowNs();
            if (now - last >= fastpaintns) {
                flush();
                host_.pumpevents();
                last = now;
            }
        }
    } while (fastrate() && !sim_.stoprequest && !ended());
    deferring_ = false;
    host_.flushviews();
}

// The steps of a block run with no observer, as in the headless engine, so
// an open view costs nothing per step: the views only wait for the next
// paint at this rate, and are marked for it once per block.  A breakpoint
// reached by any step of the block ends it there; it hands over here.
int RunControl::fastblock(int count)
{
    sim_.setobserver(nullptr);
    const auto done = static_cast<int>(sim_.executesteps(count));
    sim_.setobserver(&host_);
    host_.refreshscreen();
    sim_.refreshopenviews(true);
    if (sim_.atbreakpoint()) host_.menuspeed1_Click();
    return done;
}

void RunControl::flush()
{
    deferring_ = false;
    host_.flushviews();
    deferring_ = true;
}

void RunControl::setrate(int rate)
{
    host_.tickrate(rate);
    sim_.simrate = rate;
    ratechange();
}

void RunControl::ratechange()
{
    writesetting("Simulation Rate", std::to_string(sim_.simrate));
    if (!stop_) return;
    if (sim_.simrate == 1) {
        setmenus(start_, true, stop_);
        return;
    }
    if (step_) {
        setmenus(start_, false, stop_);
        // A loop still inside the pass in which it saw the pause goes on by
        // itself; a second loop inside it would end the run twice.
        if (!loopactive_) runloop();
    }
}

void RunControl::stop()
{
    if (!sim_.simrunning) return;  // the run has already ended and reported
    if (!sim_.stoprequest && sim_.simrate != 1 && loopactive_) {
        sim_.stoprequest = true;
        pump(1);
        return;
    }
    sim_.simrunning = false;
    const auto now = static_cast<float>(dayclock().secondsofday());
    if (now < sim_.starttime) sim_.starttime -= 86400;
    sim_.starttime = now - sim_.starttime;
    setmenus(true, false, false);
    host_.report(runreport(sim_.instcount, sim_.cyclecount, sim_.clockfreq, sim_.starttime));
}

void RunControl::abort()
{
    aborted_ = true;
    sim_.simrunning = false;
    setmenus(true, false, false);
}

}  // namespace lurvex
