#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

int64_t RealClock::nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::busyWaitUs(int64_t microseconds)
{
    if (microseconds <= 0) return;
    const int64_t start = nowNs();
    while ((nowNs() - start) / 1000 < microseconds) {
    }
}

void RealClock::sleepMs(int milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void RealClock::sleepMsUnless(int milliseconds, const std::function<bool()>& stop)
{
    constexpr int kSliceMs = 5;
    for (int left = milliseconds; left > 0 && !stop(); left -= kSliceMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(left < kSliceMs ? left : kSliceMs));
}

namespace {
RealClock realClock;
std::atomic<Clock*> current{&realClock};
}  // namespace

Clock& clock() { return *current.load(std::memory_order_acquire); }

void setClock(Clock* c) { current.store(c ? c : &realClock, std::memory_order_release); }

}  // namespace platform
