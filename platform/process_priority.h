// The scheduling priority of the whole program, as the user's option asks
// for it: normal, raised or real-time.  Each is asked of the system only
// where it permits it; a refusal leaves the priority as it was, silently.
#pragma once

namespace platform {

enum class Priority { Normal = 0, High = 1, RealTime = 2 };

// What the program asked for and what it got.
struct PriorityOutcome {
    bool asked = false;     // a level 0..2 was given
    bool granted = false;   // the system accepted it
};

// 0 normal, 1 raised (nice -10), 2 real-time (round-robin, lowest real-time
// level, for the calling thread and every thread it starts later); any other
// value changes nothing.
PriorityOutcome setProcessPriority(int level);

}  // namespace platform
