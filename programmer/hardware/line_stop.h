// Stopping a device sequence where it stands.  While a sequence runs under
// RunStoppable, every port access, line call and wait of the hardware layer
// first asks whether a stop has been asked for; once one has, it throws
// LineStopped instead of touching the port.  The sequence is left at that
// point, inside a word as well as between words, and nothing it was in the
// middle of (a word half shifted in, an acknowledge not yet sampled, an echo
// not yet seen) can pass for a device's answer: the code that would have
// judged it never runs.  RunStoppable catches the stop; its caller then puts
// the lines to rest (worker.h).
#pragma once

#include <functional>

namespace brennik {

// How long a device is left alone after a stop before its lines go to rest
// and its supply off: a write or erase cycle the stop fell into (the
// longest, an AVR chip erase, takes 30 ms) ends as it would have.
inline constexpr int kSettleAfterStopMs = 30;

// Thrown by the hardware layer at a stop; RunStoppable catches it.
struct LineStopped {};

// Runs sequence on this thread with stopAsked watched at every port
// access, line call and wait; true when the sequence was left by a stop.
// Sequences do not nest: what runs after one (its rest, the destructors
// that close the port) runs unwatched, so that nothing throws there.
bool RunStoppable(const std::function<bool()>& stopAsked, const std::function<void()>& sequence);

// The check the hardware layer makes: throws LineStopped when the stoppable
// sequence running on this thread has been asked to stop.  Outside such a
// sequence it does nothing, and so it does while another exception is
// thrown (the destructors passed on the way may still drive the lines).
void StopPoint();

// The question the running stoppable sequence of this thread watches, or
// nullptr outside one (a wait hands it to the clock so that a long sleep
// ends early).
const std::function<bool()>* WatchedStop();

}  // namespace brennik
