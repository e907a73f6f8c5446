// A clock for tests: forwards to the bench's virtual clock and runs an
// action once, the first time the code under test reads or advances the
// clock at or after a given virtual time.  While it lives it is the clock
// in use.
//
// Two uses: pressing Cancel at a chosen moment of a wait that calls nothing
// else, and bounding a test of a wait that must end on its own - the action
// raises the stop flag the wait watches, so with its time limit gone the
// test fails on rang() in seconds instead of hanging until CTest gives up.
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace brennik::bench {

class ClockAlarm final : public platform::Clock {
public:
    ClockAlarm(platform::VirtualClock& inner, int64_t atNs, std::function<void()> action)
        : inner_(inner), atNs_(atNs), action_(std::move(action))
    {
        platform::setClock(this);
    }
    ~ClockAlarm() override { platform::setClock(&inner_); }
    ClockAlarm(const ClockAlarm&) = delete;
    ClockAlarm& operator=(const ClockAlarm&) = delete;

    int64_t nowNs() override
    {
        check();
        return inner_.nowNs();
    }
    void busyWaitUs(int64_t us) override
    {
        inner_.busyWaitUs(us);
        check();
    }
    void sleepMs(int ms) override
    {
        inner_.sleepMs(ms);
        check();
    }

    bool rang() const { return rang_; }

private:
    void check()
    {
        if (inner_.nowNs() >= atNs_ && !rang_.exchange(true)) action_();
    }

    platform::VirtualClock& inner_;
    const int64_t atNs_;
    std::function<void()> action_;
    std::atomic<bool> rang_{false};
};

// The virtual time after which a bounded wait test stops the code under
// test: longer than any time limit of the waits (the longest is the I2C
// byte-mode poll, 5000 tries with a 1 ms pause each).
inline constexpr int64_t kWaitBoundNs = 30'000'000'000;

}  // namespace brennik::bench
