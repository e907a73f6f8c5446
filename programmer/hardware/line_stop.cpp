#include "programmer/hardware/line_stop.h"

#include <cassert>
#include <exception>

namespace brennik {

namespace {
thread_local const std::function<bool()>* watched = nullptr;
}  // namespace

bool RunStoppable(const std::function<bool()>& stopAsked, const std::function<void()>& sequence)
{
    assert(watched == nullptr && "stoppable sequences do not nest");
    struct Watch {
        explicit Watch(const std::function<bool()>& asked) { watched = &asked; }
        ~Watch() { watched = nullptr; }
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
