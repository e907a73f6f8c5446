// The benchmarks' rotation over processors: round r runs on one processor
// alone, the r-th of those the process may use (counted round).  On a
// machine whose processors differ in speed (virtual processors that share a
// core with other work) the runs of one round then meet the same processor,
// and the rounds visit all of them.
#pragma once

#include <sched.h>

#include <vector>

class RoundProcessors {
public:
    RoundProcessors()
    {
        cpu_set_t allowed;
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &allowed)) processors_.push_back(c);
    }
    // Moves the calling thread, and the processes it starts from now on, to
    // the processor of `round`; nothing when the processors are unknown.
    void pin(int round) const
    {
        if (processors_.empty()) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processors_[static_cast<size_t>(round) % processors_.size()], &one);
        sched_setaffinity(0, sizeof one, &one);
    }

private:
    std::vector<int> processors_;
};
