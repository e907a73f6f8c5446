#include "platform/data_folder.h"
#include "platform/qt/display_check.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/start_notes.h"
#include "platform/settings_store.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/ui/startup.h"

#include <QApplication>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto usage = [] {
        return lurvex::lurvexusage(platform::SettingsStore::keyFile(lurvex::UserSettings::key),
                                   lurvex::examplesfolder(platform::ExecutableFolder()));
    };
    if (const std::string bad = lurvex::unknownparameter(args); !bad.empty()) {
        std::fputs(lurvex::usageerror(bad, usage()).c_str(), stderr);
        return 2;
    }
    if (lurvex::askshelp(args)) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    // Without a display the toolkit would abort the process: say so and end.
    const platform::DisplayCheck display = platform::checkDisplay(platform::displayEnvironment(argc, argv));
    if (display.state != platform::DisplayState::Available) {
        std::fputs(lurvex::nodisplaytext(display.state == platform::DisplayState::Unreachable, display.name).c_str(),
                   stderr);
        return 1;
    }
    platform::dropRuntimeFolderNote();
    // The display answered, but the toolkit may still fail to use it.
    std::optional<platform::DisplayFailureGuard> guard(
        std::in_place, [&display] { return lurvex::nodisplaytext(true, display.name); }, 1);
    QApplication app(argc, argv);
    guard.reset();
    QApplication::setApplicationName("Lurvex");
    platform::installQtServices();
    platform::setMessageTitle("Lurvex");
    lurvex::QtUiDialogs dialogs;
    return lurvex::runlurvex(lurvex::sim(), dialogs, QApplication::applicationFilePath().toStdString(),
                             lurvex::defaultlockpath());
}
