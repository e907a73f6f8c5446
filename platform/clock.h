// Time for the hardware layer: microsecond busy waits, millisecond sleeps and
// a monotonic reading.  The real clock waits on the system's steady counter;
// the virtual clock of the tests advances at once by the requested time, so
// device models can check a protocol's timing and a whole device programs in
// milliseconds of host time.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowNs() = 0;                     // monotonic
    virtual void busyWaitUs(int64_t microseconds) = 0;  // never yields
    virtual void sleepMs(int milliseconds) = 0;         // gives up the processor
    // A sleep that may end early once stop() says so.  A clock whose time
    // does not pass by itself (the virtual one, and the clocks that record
    // the sleeps asked for) takes it as one whole sleep.
    virtual void sleepMsUnless(int milliseconds, const std::function<bool()>& stop)
    {
        (void)stop;
        sleepMs(milliseconds);
    }
};

class RealClock final : public Clock {
public:
    int64_t nowNs() override;
    void busyWaitUs(int64_t microseconds) override;
    void sleepMs(int milliseconds) override;
    // Looks at stop every few milliseconds.
    void sleepMsUnless(int milliseconds, const std::function<bool()>& stop) override;
};

class VirtualClock final : public Clock {
public:
    int64_t nowNs() override { return now_; }
    void busyWaitUs(int64_t microseconds) override { now_ += microseconds * 1000; }
    void sleepMs(int milliseconds) override { now_ += int64_t(milliseconds) * 1000000; }
    void advanceNs(int64_t ns) { now_ += ns; }

private:
    int64_t now_ = 0;
};

// The clock in use (the real one unless a test installs another; not owned).
Clock& clock();
void setClock(Clock* c);  // nullptr restores the real clock

}  // namespace platform
