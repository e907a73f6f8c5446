// The signals that end the process by their default action and that a
// program can catch: the one list the port restore (port_restore.cpp) and
// the save guard (user_file.cpp) act on.  SIGKILL and SIGSTOP cannot be
// caught; SIGCHLD, SIGCONT, SIGURG, SIGWINCH and the stop signals do not
// end a process.
#pragma once

#include <csignal>
#include <span>

namespace platform {

// Every such signal, the real-time ones (SIGRTMIN..SIGRTMAX) included.  The
// list is made at the first call: call it before any handler may need it,
// never from a handler.
std::span<const int> endingSignals();

// A signal a fault of the running code raises on the thread that made it
// (a bad address, a bad instruction, a division by zero, an abort, a trap,
// a refused system call).  A handler that returns makes the code fault
// again, so such a signal is never held back for later and never blocked;
// it may also come from kill like any other.  Async-signal-safe.
bool isFaultSignal(int signal);

// From inside a signal's handler: the signal's default action back, and the
// signal raised again, so that the process ends as it would have without
// the handler (a signal blocked while its handler runs acts as the handler
// returns).  Async-signal-safe.
void endAsByDefault(int signal);

// endingSignals() without the fault signals, as a set (to block or to mask
// in a handler).
sigset_t endingSignalsHeldBack();

}  // namespace platform
