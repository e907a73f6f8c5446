#include "programmer/hardware/line_stop.h"

#include <exception>

namespace brennik {

namespace {
thread_local const std::function<bool()>* watched = nullptr;
}  // namespace

bool RunStoppable(const std::function<bool()>& stopAsked, const std::function<void()>& sequence)
{
    struct Watch {
        const std::function<bool()>* outer;
        explicit Watch(const std::function<bool()>& asked) : outer(watched) { watched = &asked; }
        ~Watch() { watched = outer; }
    } watch(stopAsked);
    try {
        sequence();
    } catch (const LineStopped&) {
        return true;
    }
    return false;
}

void StopPoint()
{
    if (watched && (*watched)() && std::uncaught_exceptions() == 0) throw LineStopped{};
}

const std::function<bool()>* WatchedStop() { return watched; }

}  // namespace brennik
