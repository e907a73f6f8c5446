// Whether a program with windows has a display to show them on, asked
// before the toolkit is started: the toolkit itself aborts the process when
// it cannot open one.  The answer is structured; each program words it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// What the process was started with that decides the display.
struct DisplayEnvironment {
    std::optional<std::string> platform;    // -platform NAME, else QT_QPA_PLATFORM
    std::optional<std::string> x11;         // DISPLAY
    std::optional<std::string> wayland;     // WAYLAND_DISPLAY
    std::optional<std::string> runtimedir;  // XDG_RUNTIME_DIR
};

// The environment of this process with its parameters (argv as main has it).
DisplayEnvironment displayEnvironment(int argc, char** argv);

enum class DisplayState {
    Available,    // a display answers, or a platform without one was chosen
    NotSet,       // neither DISPLAY nor WAYLAND_DISPLAY names a display
    Unreachable,  // the display named does not answer
};

struct DisplayCheck {
    DisplayState state = DisplayState::Available;
    // The display that answered, or the one named that did not (DISPLAY
    // before WAYLAND_DISPLAY); empty for a platform without a display.
    std::string name;
};

// A local X display (":N", "unix:N") and a Wayland display are tried by
// connecting to their sockets; a display on another host is taken as
// available (the toolkit finds out).  An explicit platform that is neither
// xcb nor wayland (offscreen, minimal, ...) needs no display.
DisplayCheck checkDisplay(const DisplayEnvironment& env);

// While it lives, a fatal message of the toolkit (it cannot start its
// platform after all) prints the text `line` gives on standard error instead
// and ends the process with `status`, without an abort and so without a core
// dump; the text is made only then.  Other messages go where they went
// before.
class DisplayFailureGuard {
public:
    DisplayFailureGuard(std::function<std::string()> line, int status);
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

}  // namespace platform
