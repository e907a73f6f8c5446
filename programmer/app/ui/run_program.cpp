#include "programmer/app/ui/run_program.h"

#include "platform/data_folder.h"
#include "platform/port_restore.h"
#include "platform/qt/focus_mark_style.h"
#include "platform/qt/qt_services.h"
#include "programmer/app/command_line.h"
#include "programmer/app/programmer_session.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/user_guide.h"
#include "programmer/lang/display_phrases.h"
#include "programmer/lang/lang.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace brennik {

namespace {

// The folder of the brennik program, which starts this one: the same folder
// in a build tree; <prefix>/bin for <prefix>/libexec/brennik once installed.
std::string BrennikFolder()
{
    const std::string here = platform::ExecutableFolder();
    const std::string folder = platform::CompanionFolder(here, "brennik", BRENNIK_BIN_FROM_WINDOW);
    return folder.empty() ? here : folder;
}

// Standard error of a run without the window is the script's record of the
// run: our lines only, none of the toolkit's notes (a platform that cannot
// raise a window, a missing runtime folder).  A fatal error of the toolkit
// (the platform named in QT_QPA_PLATFORM cannot start) is its first line,
// and the run ends with status 1, not with an abort.  Called before the
// application is made.
void KeepStandardErrorForOurLines()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtFatalMsg) return;
        const std::string first = text.section('\n', 0, 0).toStdString();
        std::fprintf(stderr, "brennik: %s\n", Say(kWindowLibraryStopped, {first}).c_str());
        std::fflush(stderr);
        // Ended here, past exit's handlers: a port still held is given back.
        platform::restorePortsNow();
        std::_Exit(1);
    });
}

}  // namespace

int RunBrennik(int argc, char** argv, const std::function<void()>& beforeStart)
{
    SelectLanguage(StoredLanguage());
    std::vector<std::string> args(argv + 1, argv + argc);
    const brennik::TCmdLine line = brennik::ParseCommandLine(args);
    if (const std::optional<int> status = brennik::AnswerHelpOrError(line, GuideFile(BrennikFolder()))) return *status;
    // A run without the window needs no display; an explicit platform wins.
    // The minimal platform draws nothing and reads no font configuration
    // (the offscreen one loads the whole font set, for nothing here).
    if (line.Hidden()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "minimal");
        KeepStandardErrorForOurLines();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("brennik");
    platform::useFocusMarkStyle();
    platform::installQtServices();
    const brennik::TRunSetup run(line.Hidden());

    int status = 0;
    {
        brennik::MainWindow form;
        form.CommandLine = line;
        form.ProgramFolder = BrennikFolder();
        if (beforeStart) beforeStart();
        form.FormCreate();
        if (!form.Hidden) form.show();
        status = QApplication::exec();
        if (status == 0 && (form.RunFailed || run.Failed())) status = 1;
    }
    return status;
}

}  // namespace brennik
