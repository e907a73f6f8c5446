// sourceeditor_shot <png> [<png while assembling>]: shows the assembler
// editor (a source with an error line, assembled, the listing in the output
// pane) and the BASIC editor (a coloured program with a comment and quoted
// text) on the current display and saves a grab of the screen.  The second
// picture is taken while a long source is assembled, with the splitter
// moved up and the progress frame showing.  With a third name, the three
// configuration-bits dialogs are shown side by side and grabbed into it.
#include "bench/sourceeditor/environment.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    std::ofstream(folder + "blink.asm", std::ios::binary)
        << "; blink PORTB\r\n\tbsf 3,5   \r\n\tclrf 6\r\n\tbcf 3,5\r\nloop\tincf 6,f ; count\r\n\tmovfw 6\r\n"
           "\tgoto loop\r\n\tend\r\n";
    std::ofstream(folder + "sum.bas", std::ios::binary)
        << "' sum of 1 to 10\r\ndim total as word\r\ndim i as word\r\nfor i = 1 to 10\r\ntotal = total + i ' add\r\n"
           "next i\r\nif total = 55 then portb = \"5\" endif\r\n";
    EditorEnvironment env(folder);
    if (!env.ready()) return 1;
    auto& dialogs = env.dialogs;
    lurvex::Simulator& sim = env.sim;

    auto* as = new lurvex::AsmEditor(sim);
    as->load();
    as->move(20, 20);
    as->resize(560, 520);
    if (argc > 2) {
        std::ofstream big(folder + "long.asm", std::ios::binary);
        big << "; a long source\r\n";
        for (int i = 0; i < 20000; ++i) big << "loop" << i << "\tmovlw " << i % 256 << " ; step\r\n";
        big << "\tend\r\n";
        big.close();
        dialogs.opens = {folder + "long.asm"};
        as->menuopen();
        as->splitter()->setValue(55);
        QTest::qWait(300);
        // Grab once the frame has shown a line count for a while.
        QTimer watch;
        watch.setInterval(0);
        int ticks = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!as->linelabel()->text().isEmpty() && ++ticks == 3)
                QApplication::primaryScreen()->grabWindow(0).save(argv[2]);
        });
        watch.start();
        as->menuassemble();
        watch.stop();
        as->splitter()->setValue(79);
    }
    dialogs.opens = {folder + "blink.asm"};
    as->menuopen();
    as->menuassemble();  // movfw is no instruction: one error
    auto* basic = new lurvex::BasicEditor(sim);
    basic->load();
    basic->move(600, 20);
    dialogs.opens = {folder + "sum.bas"};
    basic->menuopen();
    QTest::qWait(500);
    QApplication::primaryScreen()->grabWindow(0).save(argv[1]);
    as->close();
    basic->close();
    if (argc > 3) {
        int left = 10;
        std::vector<std::unique_ptr<lurvex::ConfigDialog>> shown;
        for (int model : {0, 2, 6}) {
            sim.mcumodel = model;
            shown.push_back(std::make_unique<lurvex::ConfigDialog>(lurvex::configtable(model), 0x3F81));
            shown.back()->move(left, 10);
            shown.back()->show();
            QTest::qWait(100);
            left += shown.back()->frameGeometry().width() + 10;
        }
        QTest::qWait(500);
        QApplication::primaryScreen()->grabWindow(0).save(argv[3]);
    }
    return 0;
}
