// brennik.  A run without the window that only converts files (-i with
// loads, saves and selections, no device action) runs in this process, which
// loads no Qt library (a test checks the program's needed libraries).  Every other run is the window program's: it
// takes this process's place with the same parameters.
#include "platform/data_folder.h"
#include "programmer/app/command_line.h"
#include "programmer/app/file_messages.h"
#include "programmer/app/programmer_session.h"
#include "programmer/app/settings.h"
#include "programmer/app/user_guide.h"
#include "programmer/lang/display_phrases.h"
#include "programmer/lang/lang.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The status of a run whose window program cannot be started (a broken
// installation), apart from the statuses of the runs themselves.
constexpr int kNoWindowProgram = 127;

}  // namespace

int main(int argc, char** argv)
{
    brennik::SelectLanguage(brennik::StoredLanguage());
    const brennik::TCmdLine line = brennik::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const std::string self = platform::ExecutableFolder();
    if (const std::optional<int> status = brennik::AnswerHelpOrError(line, brennik::GuideFile(self))) return *status;
    if (brennik::ConvertsOnly(line)) return brennik::RunConversion(line);
    // The window program: beside this one in a build tree, in the program's
    // libexec folder once installed.  Only an absolute path is run.
    const std::string folder =
        self.empty() ? std::string() : platform::CompanionFolder(self, "brennik-window", BRENNIK_WINDOW_FROM_BIN);
    if (folder.empty()) {
        std::fprintf(stderr, "brennik: %s\n", brennik::Say(brennik::kNoWindowProgram).c_str());
        return kNoWindowProgram;
    }
    const std::string window = folder + "/brennik-window";
    execv(window.c_str(), argv);
    const std::string why = std::strerror(errno);
    std::fprintf(stderr, "brennik: %s\n",
                 brennik::Say(brennik::kWindowProgramNotStarted, {brennik::QuotedFileName(window), why}).c_str());
    return kNoWindowProgram;
}
