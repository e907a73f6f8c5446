#include "platform/ending_signals.h"

#include <array>

namespace platform {

namespace {

// Each of signal(7)'s signals whose default action is to terminate or to dump
// core, none left out: neither this program nor the window library uses any
// of them for its own work.  The window library starts its helper programs
// and waits for them through SIGCHLD, which ends nothing; SIGPIPE it turns
// off itself where it writes to sockets, and a run started with SIGPIPE
// ignored keeps it so (a write to a closed pipe then fails with EPIPE, and
// the run ends as it would otherwise).  A profiler's SIGPROF and the
// sanitizers' SIGSEGV, SIGBUS and SIGFPE are handlers already in place
// when ours would be added, and they are kept (restorePortsOnTermination
// takes only signals at their default action).  The C library keeps the
// real-time signals below SIGRTMIN for its threads; SIGRTMIN and above are
// free for programs, and none of ours uses one.
constexpr int kClassic[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS,
};

struct List {
    std::array<int, NSIG> signals{};
    std::size_t count = 0;
    List()
    {
        for (int s : kClassic) signals[count++] = s;
        for (int s = SIGRTMIN; s <= SIGRTMAX && count < signals.size(); ++s) signals[count++] = s;
    }
};

}  // namespace

std::span<const int> endingSignals()
{
    static const List list;
    return {list.signals.data(), list.count};
}

bool isFaultSignal(int signal)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS: return true;
    default: return false;
    }
}

void endAsByDefault(int signal)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
}

sigset_t endingSignalsHeldBack()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : endingSignals())
        if (!isFaultSignal(s)) sigaddset(&set, s);
    return set;
}

}  // namespace platform
