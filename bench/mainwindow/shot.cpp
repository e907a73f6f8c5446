// mainwindow_shot <png> <device name> [hardware]: shows the programmer's main
// window on the current display with the device selected (settings from
// $XDG_CONFIG_HOME), optionally with the hardware dialog open beside it,
// and saves a grab of the whole screen.
#include "platform/qt/qt_services.h"
#include "platform/services.h"
#include "programmer/app/ui/form1.h"
#include "programmer/app/ui/hardware_form.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString out = argv[1];
    const QString device = argv[2];
    const bool hardware = argc > 3 && std::strcmp(argv[3], "hardware") == 0;
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    brennik::TForm1 form;
    // Every port offers itself, so the dialog shows its buttons enabled.
    form.ProbePort = [](const std::string& name) { return name != "Com2"; };
    form.ExecDialog = [](QDialog& d) {
        d.show();
        return int(QDialog::Rejected);
    };
    form.FormCreate();
    form.move(20, 20);
    form.show();
    const int index = form.ComboBox4->findText(device);
    if (index < 0) return 3;
    form.ComboBox4->setCurrentIndex(index);
    form.ComboBox4Change(index);
    if (hardware) {
        form.Programmer1Click();
        form.HardwareDialog->move(form.frameGeometry().right() + 20, 60);
    }
    QTimer::singleShot(800, &form, [&] {
        const bool saved = form.screen()->grabWindow(0).save(out);
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
