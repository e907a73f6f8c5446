#include "platform/qt/display_check.h"
#include "platform/qt/start_notes.h"
#include "programmer/app/command_line.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/run_program.h"
#include "programmer/lang/display_phrases.h"
#include "programmer/lang/lang.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::dropRuntimeFolderNote();
    // A run with the window needs a display: without one the toolkit would
    // abort the process.  Help and usage errors need none, nor does a run
    // without the window unless QT_QPA_PLATFORM names a platform that does.
    const brennik::TCmdLine line = brennik::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.Help || !line.Error.empty()) return brennik::RunBrennik(argc, argv);
    const platform::DisplayEnvironment environment = platform::displayEnvironment(argc, argv);
    if (line.Hidden()) {
        if (!environment.platform || environment.platform->empty()) return brennik::RunBrennik(argc, argv);
        if (platform::checkDisplay(environment).state != platform::DisplayState::Available) {
            const std::string text =
                brennik::SayIn(brennik::StoredLanguage(), brennik::kNoDisplayForPlatform, {*environment.platform});
            std::fputs((text + "\n").c_str(), stderr);
            return 1;
        }
        return brennik::RunBrennik(argc, argv);
    }

    // The stored language is read only for a line that is printed.
    const platform::DisplayCheck display = platform::checkDisplay(environment);
    const auto unreachable = [&display] {
        return brennik::SayIn(brennik::StoredLanguage(), brennik::kDisplayUnreachable, {display.name}) + "\n";
    };
    if (display.state != platform::DisplayState::Available) {
        const std::string text = display.state == platform::DisplayState::NotSet
                                     ? brennik::SayIn(brennik::StoredLanguage(), brennik::kNoDisplay) + "\n"
                                     : unreachable();
        std::fputs(text.c_str(), stderr);
        return 1;
    }
    // The display answered, but the toolkit may still fail to use it.
    std::optional<platform::DisplayFailureGuard> guard(std::in_place, unreachable, 1);
    return brennik::RunBrennik(argc, argv, [&guard] { guard.reset(); });
}
