// mainwindow_view_shot <png> asm|compare|idmenu: the main window with a small 16F84
// program in buffer 1 (a port B blinker with a delay loop, configuration and
// a few EEPROM bytes), either switched to the assembler view or stepping
// through a compare with buffer 2 (waiting at a difference on line 12, the
// strip and the stepping window shown), or with the ID field's pop-up menu
// open.  Saves a grab of the whole screen.  With hex-live or asm-live the
// window stays up for 90 s without a grab, for input from outside (xdotool).
#include "platform/services.h"
#include "programmer/app/ui/compare_forms.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/devices/catalogue.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <cstring>

namespace {

constexpr uint16_t kProgram[] = {
    0x1683,   //        BSF     STATUS, RP0
    0x0186,   //        CLRF    TRISB
    0x1283,   //        BCF     STATUS, RP0
    0x30FF,   // loop:  MOVLW   0xFF
    0x0086,   //        MOVWF   PORTB
    0x2009,   //        CALL    delay
    0x0186,   //        CLRF    PORTB
    0x2009,   //        CALL    delay
    0x2803,   //        GOTO    loop
    0x3020,   // delay: MOVLW   0x20
    0x008C,   //        MOVWF   0x0C
    0x0B8C,   //        DECFSZ  0x0C, F
    0x280B,   //        GOTO    $-1
    0x0008,   //        RETURN
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString out = argv[1];
    const bool compare = std::strcmp(argv[2], "compare") == 0;
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    brennik::MainWindow form;
    form.ProbePort = [](const std::string&) { return true; };
    form.ExecDialog = [](QDialog& d) {
        auto* chooser = dynamic_cast<brennik::CompareChooser*>(&d);
        if (!chooser) return int(QDialog::Rejected);
        chooser->RadioButtons[1]->click();
        return int(QDialog::Accepted);
    };
    form.FormCreate();
    form.move(20, 20);
    form.show();
    form.DispatchCommand(brennik::FindDeviceByName("PIC 16F84")->Number);
    for (int set : {0, 1}) {
        auto code = form.Buffers.CodeBuffer(set);
        for (size_t i = 0; i < std::size(kProgram); ++i) code[i] = kProgram[i];
        for (size_t i = 0; i < 0x70; ++i) code[0x20 + i] = uint16_t(0x3000 | ('A' + i % 26));
        form.Buffers.ConfigBuffer(set)[7] = 0x3FF1;
        auto data = form.Buffers.DataBuffer(set);
        for (size_t i = 0; i < 5; ++i) data[i] = uint16_t("Hello"[i]);
    }
    form.Buffers.CodeBuffer(1)[0x63] = 0x2842;   // the difference stepped to
    form.Refresh1Click();

    auto save = [&] {
        const bool saved = form.screen()->grabWindow(0).save(out);
        QApplication::exit(saved ? 0 : 1);
    };
    const bool live = std::strncmp(argv[2], "hex-live", 8) == 0 || std::strncmp(argv[2], "asm-live", 8) == 0;
    if (live) {
        if (argv[2][0] == 'a') form.Action("Assembler1")->trigger();
        QTimer::singleShot(90000, &form, [] { QApplication::exit(0); });
    } else if (compare) {
        QObject::connect(form.CompareStepForm, &brennik::CompareStepper::waiting, &form, [&] {
            QTimer::singleShot(800, &form, [&] {
                save();
                form.CompareStepForm->Button2->click();
            });
        });
        QTimer::singleShot(100, &form, [&] { form.Compare1Click(); });
    } else if (std::strcmp(argv[2], "idmenu") == 0) {
        QTimer::singleShot(300, &form, [&] {
            emit form.Edit3->customContextMenuRequested(QPoint(10, 10));
            QTimer::singleShot(500, &form, save);
        });
    } else {
        form.Action("Assembler1")->trigger();
        QTimer::singleShot(800, &form, save);
    }
    return QApplication::exec();
}
