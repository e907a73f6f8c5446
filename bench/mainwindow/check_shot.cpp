// mainwindow_check_shot <png> [refused [language]]: the Hardware Check
// window on the virtual bench (JDM on Com1) with VCC and clock switched on
// and data in high, and a grab of it saved.  With "refused" the port does not
// open (permission denied), as the window then shows it.  With a display the
// window stays up 3 s after the grab, for a picture of the whole screen.
#include "programmer/app/ui/hardware_check_form.h"
#include "programmer/hardware/commands/hardware_check.h"
#include "programmer/hardware/virtual/bench.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "programmer/lang/lang.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    brennik::bench::VirtualBench bench(brennik::bench::BenchSetup{0});
    bench.board().tracing = false;
    bench.board().dataStuck = true;
    const bool refused = argc > 2 && std::strcmp(argv[2], "refused") == 0;
    if (argc > 3) brennik::SelectLanguage(std::atoi(argv[3]));
    if (refused) bench.ports.refuse(bench.portName(), EACCES);
    if (!brennik::BeginHardwareCheck(0, bench.portName())) return 1;
    brennik::HardwareCheckWindow form;
    form.Start();
    form.show();
    form.CheckBox4->click();
    form.CheckBox2->click();
    const bool onScreen = QGuiApplication::platformName() == "xcb";
    QTimer::singleShot(300, [&] {
        form.grab().save(QString::fromLocal8Bit(argv[1]));
        if (!onScreen) app.quit();
    });
    if (onScreen) QTimer::singleShot(3300, &app, &QApplication::quit);
    app.exec();
    brennik::EndHardwareCheck();
    return 0;
}
