#include "platform/process_priority.h"

#include <sched.h>
#include <sys/resource.h>

namespace platform {

PriorityOutcome setProcessPriority(int level)
{
    PriorityOutcome out;
    switch (level) {
    case int(Priority::Normal):
        out.asked = true;
        // Lowering a raised nice level back to 0 needs the same right as
        // raising it; without it the process stays as it was started.
        out.granted = ::setpriority(PRIO_PROCESS, 0, 0) == 0;
        break;
    case int(Priority::High):
        out.asked = true;
        out.granted = ::setpriority(PRIO_PROCESS, 0, -10) == 0;
        break;
    case int(Priority::RealTime): {
        out.asked = true;
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_RR);
        out.granted = ::sched_setscheduler(0, SCHED_RR, &param) == 0;
        break;
    }
    default:
        break;
    }
    return out;
}

}  // namespace platform
