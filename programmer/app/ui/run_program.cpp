#include "programmer/app/ui/run_program.h"

#include "platform/qt/qt_services.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "programmer/app/command_line.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/message_kinds.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace brennik {

int RunBrennik(int argc, char** argv, const std::function<void()>& beforeStart)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const brennik::TCmdLine line = brennik::ParseCommandLine(args);
    if (line.Help) {
        std::fputs(brennik::UsageText().c_str(), stdout);
        return 0;
    }
    if (!line.Error.empty()) {
        std::fprintf(stderr, "brennik: %s\n%s", line.Error.c_str(), brennik::UsageText().c_str());
        return 2;
    }
    // A run without the window needs no display; an explicit platform wins.
    // The minimal platform draws nothing and reads no font configuration
    // (the offscreen one loads the whole font set, for nothing here).
    // Its standard error is the script's record of the run: our lines only,
    // none of the toolkit's notes (a platform that cannot raise a window, a
    // missing runtime folder).
    if (line.Hidden()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "minimal");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtFatalMsg) std::fprintf(stderr, "brennik: %s\n", qPrintable(text));
        });
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("brennik");
    platform::installQtServices();
    // Killed while a port is open (SIGTERM, Ctrl+C, a closed terminal): the
    // port's settings and exclusive flag are given back before the end.
    platform::restorePortsOnTermination();
    platform::setMessageTitle("Brennik");
    platform::UnattendedMessages unattended;
    if (line.Hidden()) {
        // A refusal of the programmer is an information box; it fails the run too.
        unattended.FailureText = brennik::IsRefusalText;
        // Each line is labelled in the language of its text; errors take the
        // label the programmer's own error texts open with.
        unattended.Label = [](const std::string& title, platform::MessageKind kind) {
            if (kind == platform::MessageKind::Error) return brennik::LangText(86);
            return title + " " + std::string(brennik::MessageKindWord(int(kind), brennik::CurrentLanguage())) + ": ";
        };
        platform::setMessages(&unattended);
    }

    int status = 0;
    {
        brennik::MainWindow form;
        form.CommandLine = line;
        if (beforeStart) beforeStart();
        form.FormCreate();
        if (!form.Hidden) form.show();
        status = QApplication::exec();
        if (status == 0 && (form.RunFailed || unattended.failed)) status = 1;
    }
    platform::setMessages(nullptr);
    return status;
}

}  // namespace brennik
