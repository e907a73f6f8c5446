// mainwindow_cancel_shot <read|erase|config>: the main window on the
// virtual bench (a 16F84 on a JDM through the serial-port functions, Com1),
// a file's name in its caption, runs the command and presses Esc in its
// progress window, for pictures of the whole screen in the language of the
// settings ($XDG_CONFIG_HOME).  It prints "running" and holds a line call
// for 3 s (the progress window as the command runs: its bar counts, or is
// busy), then presses Esc and prints "stopping" while it holds the next call
// for 3 s (the window says the operation is stopping), and prints "ended"
// 3 s before it quits (the window after the cancel: its caption and status
// bar).
#include "platform/services.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/devices/catalogue.h"
#include "programmer/hardware/commands/line_standin.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace brennik;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const std::string command = argv[1];
    { const QKeyEvent first(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); }
    platform::RecordingMessages messages;
    messages.answers.assign(4, platform::MessageAnswer::Yes);   // the confirmations
    platform::setMessages(&messages);
    testing::JdmLineBench jdm;
    MainWindow form;
    form.ProbePort = [](const std::string&) { return true; };
    form.FormCreate();
    form.move(20, 20);
    form.show();
    form.DispatchCommand(FindDeviceByName("PIC 16F84")->Number);
    form.ProgrammerSetup.Kind = 0;
    form.ProgrammerSetup.Port = "Com1";
    jdm.bench.resetHardwareVars();
    form.Buffers.BufferFileName[0] = "/home/user/firmware.hex";
    form.ShowCaption();

    // The call at which the pictures are taken: well into the command.
    const int heldCall = command == "erase" ? 600 : command == "config" ? 400 : 3000;
    std::atomic<bool> stopping{false};
    jdm.line->beforeCall = [&] {
        if (stopping) {
            stopping = false;
            std::printf("stopping\n");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(3));
            return;
        }
        if (jdm.line->calls != heldCall) return;
        std::printf("running\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        QCoreApplication::postEvent(form.Progress->Button1,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        while (!form.Progress->Cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stopping = true;
    };
    QTimer::singleShot(500, &form, [&] {
        form.Action(command == "erase" ? "EraseAll1" : command == "config" ? "WriteConfig1" : "Read1")->trigger();
        jdm.line->beforeCall = {};
        std::printf("ended\n");
        std::fflush(stdout);
        QTimer::singleShot(3000, &form, [] { QApplication::exit(0); });
    });
    return QApplication::exec();
}
