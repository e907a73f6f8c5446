// simwindow_shot <png> [milliseconds] [viewers]: opens the main window on the
// current display (PIC16F877, rate Normal), loads a small counting program
// through Load Program, starts it and saves a grab of the whole screen after
// the given time (default 3000 ms); then stops the run and ends.  With
// "viewers" the program memory, EEPROM and stack viewers and the breakpoints
// manager (with two breakpoints) are open beside the main window; with
// "texts" the disassembler window and Getting Started; with "pins <model>"
// the pin view of that model (0..7) beside the main window, and with a
// further "panel" its analog panel opened for AN1.  SHOT_RATE in the
// environment sets another rate (5 for Extremely Fast); with SHOT_STOPPED
// set the run is stopped first and the grab shows the windows after Stop.
#include "platform/services.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/simulator.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/engine/ui/mainwindow.h"
#include "simulator/engine/ui/uidialogs.h"
#include "simulator/windows/breakpointsmanager.h"
#include "simulator/windows/disassemblerwindow.h"
#include "simulator/windows/pinview.h"
#include "simulator/windows/viewers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Counts 0x20 up in a subroutine, mirrors it into 0x21 and PORTB through W.
const std::vector<int> program = {
    0x1683,  // bsf STATUS,RP0
    0x0186,  // clrf TRISB
    0x1283,  // bcf STATUS,RP0
    0x2006,  // loop: call count
    0x0086,  // movwf PORTB
    0x2803,  // goto loop
    0x0AA0,  // count: incf 0x20,f
    0x0820,  // movf 0x20,w
    0x00A1,  // movwf 0x21
    0x0008,  // return
    0x2800,  // goto 0 (never reached)
    0x2800,  // goto 0 (never reached)
};

std::string writehex(const std::string& path)
{
    std::string data;
    for (int w : program) data += lurvex::hex2(w & 0xFF) + lurvex::hex2(w >> 8);
    const std::string body = lurvex::hex2(static_cast<int>(program.size() * 2)) + "000000" + data;
    std::ofstream(path, std::ios::binary) << ":" << body << lurvex::hexchecksum(body) << "\r\n:00000001FF\r\n";
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString out = argv[1];
    const int ms = argc > 2 ? std::atoi(argv[2]) : 3000;
    const bool viewers = argc > 3 && std::string(argv[3]) == "viewers";
    const bool texts = argc > 3 && std::string(argv[3]) == "texts";
    const bool pins = argc > 3 && std::string(argv[3]) == "pins";
    const std::string model = pins && argc > 4 ? argv[4] : "5";

    lurvex::MemorySettings store;
    lurvex::setsettingsbackend(&store);
    store.setvalue("Simulation Rate", qEnvironmentVariableIsEmpty("SHOT_RATE") ? "3" : qgetenv("SHOT_RATE").toStdString());
    store.setvalue("Microcontroller Model", model);
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    lurvex::Simulator s;
    s.apppath = LURVEX_MODELS_DIR;
    lurvex::ScriptedUiDialogs dialogs;
    dialogs.files = {writehex(QDir::tempPath().toStdString() + "/counter.hex")};
    lurvex::MainWindow form(s, dialogs);
    if (form.failed()) return 1;
    form.show();
    form.action("menuload")->trigger();
    messages.boxes.clear();
    if (viewers) {
        form.move(0, 0);
        QApplication::processEvents();
        lurvex::SimWindows& w = form.windows();
        s.setbreakpoint(0, "000A");
        s.setbreakpoint(1, "000B");  // both never reached: the run goes on
        w.menumemory();
        w.menueeprom();
        w.menustack();
        w.menubreakpointsmanager();
        const int right = form.frameGeometry().right() + 8;
        w.breakpointsmanager()->move(right, 0);
        w.programmemoryviewer()->move(right, w.breakpointsmanager()->frameGeometry().bottom() + 8);
        w.stackviewer()->move(w.programmemoryviewer()->frameGeometry().right() + 8, w.breakpointsmanager()->frameGeometry().bottom() + 8);
        w.eepromviewer()->move(0, form.frameGeometry().bottom() + 8);
    }
    if (texts) {
        form.move(0, 0);
        lurvex::SimWindows& w = form.windows();
        w.menudisassembler();
        w.disassemblerwindow()->move(form.frameGeometry().right() + 8, 0);
        w.menuhelp(lurvex::HelpText::GettingStarted);
        w.help(lurvex::HelpText::GettingStarted)->move(form.frameGeometry().right() + 8, 500);
    }
    if (pins) {
        form.move(0, 0);
        QApplication::processEvents();
        lurvex::SimWindows& w = form.windows();
        w.menuperipheraldevices();
        if (!w.pinview()) return 3;
        w.pinview()->move(form.frameGeometry().right() + 8, 0);
        if (argc > 5 && std::string(argv[5]) == "panel" && w.pinview()->abutton(1)) w.pinview()->abutton(1)->click();
    }
    auto grab = [&] {
        const bool saved = form.screen()->grabWindow(0).save(out);
        form.action("menustop")->trigger();
        QTimer::singleShot(0, &app, [saved] { QApplication::exit(saved ? 0 : 1); });
    };
    QTimer::singleShot(ms, &form, [&] {
        if (qEnvironmentVariableIsEmpty("SHOT_STOPPED")) return grab();
        // The run ends once this handler returns to its loop; the grab
        // follows when the windows have drawn (the report box is recorded).
        form.action("menustop")->trigger();
        QTimer::singleShot(500, &form, grab);
    });
    QTimer::singleShot(300, &form, [&] { form.action("menustart")->trigger(); });
    return QApplication::exec();
}
