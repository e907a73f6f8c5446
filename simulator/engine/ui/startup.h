// The start procedure of lurvex: one copy per user, the program folder and
// the main window (the settings are the engine's, on the user's store).
#pragma once

#include "simulator/engine/simulator.h"
#include "simulator/engine/ui/uidialogs.h"

#include <string>
#include <vector>

namespace lurvex {

// The lock file that keeps a second copy of the program from starting: in
// the user's settings folder, beside Lurvex.ini, so one copy runs per user
// whatever the session (XDG_RUNTIME_DIR set or not).
std::string defaultlockpath();

// The text of "lurvex --help", which names the settings file and the folder
// of the Getting Started examples.
std::string lurvexusage(const std::string& settingsfile, const std::string& examples);
// The folder of the Getting Started examples of the program in `exefolder`.
std::string examplesfolder(const std::string& exefolder);
// Whether the parameters (without the program's name) ask for the usage.
bool askshelp(const std::vector<std::string>& args);
// The first parameter the program does not take, or "" when all are taken;
// such a parameter ends the program with `usageerror` and status 2.
std::string unknownparameter(const std::vector<std::string>& args);
std::string usageerror(const std::string& parameter, const std::string& usage);
// The line on standard error when the window cannot be shown: no display
// named, or the one named does not answer (`display`).
std::string nodisplaytext(bool named, const std::string& display);
// The line on standard error of a second copy.
inline constexpr const char* alreadyrunningtext = "lurvex is already running\n";

// Runs the program: returns its exit status.  A second copy ends at once
// with 0, saying so on standard error and with no box; a missing or damaged
// model file ends it with 1 after its message.  `exepath` is the program file, whose folder holds
// the model files.  With `eventloop` false the window is shown and the
// function returns 0 at once (tests).
int runlurvex(Simulator& s, UiDialogs& dialogs, const std::string& exepath, const std::string& lockpath,
              bool eventloop = true);

}  // namespace lurvex
