#include "programmer/app/ui/run_program.h"

#include "platform/qt/qt_services.h"
#include "platform/services.h"
#include "programmer/app/command_line.h"
#include "programmer/app/ui/form1.h"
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
    if (line.Hidden() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName("brennik");
    platform::installQtServices();
    platform::setMessageTitle("Brennik");
    platform::UnattendedMessages unattended;
    if (line.Hidden()) {
        // A refusal of the programmer is an information box; it fails the run too.
        unattended.FailureText = [](const std::string& text) {
            const std::string& refused = brennik::LangText(73);
            return text.rfind(refused, 0) == 0;
        };
        // The kind of each line in the language the messages are in.
        unattended.KindWord = [](platform::MessageKind kind) {
            return std::string(brennik::MessageKindWord(int(kind), brennik::CurrentLanguage()));
        };
        platform::setMessages(&unattended);
    }

    int status = 0;
    {
        brennik::TForm1 form;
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
