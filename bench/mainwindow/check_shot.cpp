// mainwindow_check_shot <png>: the Hardware Check window on the virtual
// bench (JDM on Com1) with VCC and clock switched on and data in high, and a
// grab of it saved.
#include "programmer/app/ui/hardware_check_form.h"
#include "programmer/hardware/commands/hardware_check.h"
#include "programmer/hardware/virtual/bench.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    brennik::bench::VirtualBench bench(brennik::bench::BenchSetup{0});
    bench.board().tracing = false;
    bench.board().dataStuck = true;
    if (!brennik::BeginHardwareCheck(0, bench.portName())) return 1;
    brennik::TForm18 form;
    form.Start();
    form.show();
    form.CheckBox4->click();
    form.CheckBox2->click();
    QTimer::singleShot(300, [&] {
        form.grab().save(QString::fromLocal8Bit(argv[1]));
        app.quit();
    });
    app.exec();
    brennik::EndHardwareCheck();
    return 0;
}
