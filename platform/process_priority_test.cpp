#include "platform/process_priority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

namespace platform {
namespace {

TEST(ProcessPriority, AsksOnlyForTheThreeLevelsAndNeverFails)
{
    const int before = ::getpriority(PRIO_PROCESS, 0);
    const int policy = ::sched_getscheduler(0);
    for (int level : {3, 4, 99, -1}) {
        const PriorityOutcome out = setProcessPriority(level);
        EXPECT_FALSE(out.asked) << level;
        EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), before) << level;
        EXPECT_EQ(::sched_getscheduler(0), policy) << level;
    }
    // Raised and real-time: granted or not, the call returns and the
    // process goes on; what it reports matches what the system shows.
    const PriorityOutcome high = setProcessPriority(1);
    EXPECT_TRUE(high.asked);
    EXPECT_EQ(high.granted, ::getpriority(PRIO_PROCESS, 0) == -10);
    const PriorityOutcome rt = setProcessPriority(2);
    EXPECT_TRUE(rt.asked);
    EXPECT_EQ(rt.granted, ::sched_getscheduler(0) == SCHED_RR);
    if (rt.granted) {
        sched_param normal{};
        ::sched_setscheduler(0, SCHED_OTHER, &normal);
    }
    if (high.granted) ::setpriority(PRIO_PROCESS, 0, before);
}

}  // namespace
}  // namespace platform
