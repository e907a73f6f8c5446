#include "platform/ending_signals.h"

#include <array>

namespace platform {

namespace {

// Each of signal(7)'s signals whose default action is to terminate or to dump
// core, none left out: this program uses none of them for its own work, and
// the window library sets no handler for any of them as the window starts
// (its helper programs are waited for through SIGCHLD, which ends nothing).
// Where a library or the user has already put something in place, it stays
// (restorePortsOnTermination takes only signals at their default action): a
// run started with SIGPIPE ignored gets EPIPE from a write to a closed pipe
// and ends as it would otherwise; a profiler's SIGPROF and the sanitizers'
// SIGSEGV, SIGBUS and SIGFPE handlers are kept.  The C library keeps the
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
