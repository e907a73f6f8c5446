// mainwindow_shot <png> <device name> [hardware|typed]: shows the
// programmer's main window on the current display with the device selected
// (settings from $XDG_CONFIG_HOME), optionally with the hardware dialog open
// beside it, or with the first half of the code and data regions filled and
// a few keys typed into both views, and saves a grab of the whole screen.
#include "platform/qt/qt_services.h"
#include "platform/services.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/hardware_form.h"

#include <QApplication>
#include <QComboBox>
#include "programmer/editor/ui/edit_widget.h"
#include <QScreen>
#include <QTimer>

#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString out = argv[1];
    const QString device = argv[2];
    const bool hardware = argc > 3 && std::strcmp(argv[3], "hardware") == 0;
    const bool typed = argc > 3 && std::strcmp(argv[3], "typed") == 0;
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    brennik::MainWindow form;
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
    if (typed) {
        const int set = form.Buffers.ActiveBuffer;
        auto code = form.Buffers.CodeBuffer(set);
        auto data = form.Buffers.DataBuffer(set);
        for (int i = 0; i < form.CurrentDevice.CodeSize / 2; ++i) code[size_t(i)] = uint16_t((0x2800 + i * 3) & 0x3FFF);
        for (int i = 0; i < form.CurrentDevice.DataSize / 2; ++i) data[size_t(i)] = uint16_t('a' + i % 26);
        form.Refresh1Click();
        form.SetCaret(form.RichEdit1, {2, 7});
        for (char c : std::string("12ab34")) form.TypeKey(form.RichEdit1, c);
        form.SetCaret(form.RichEdit1, {3, 48});
        for (char c : std::string("Hello")) form.TypeKey(form.RichEdit1, c);
        form.SetCaret(form.Data1, {5, 7});
        for (char c : std::string("4142")) form.TypeKey(form.Data1, c);
        form.SetCaret(form.Data1, {6, 32});
        for (char c : std::string("Hi!")) form.TypeKey(form.Data1, c);
        form.RichEdit1->setFocus();
    }
    if (hardware) {
        form.Programmer1Click();
        form.Hardware->move(form.frameGeometry().right() + 20, 60);
    }
    QTimer::singleShot(800, &form, [&] {
        const bool saved = form.screen()->grabWindow(0).save(out);
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
