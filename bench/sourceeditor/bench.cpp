// sourceeditor_bench [lines] [rounds]: opens an assembler source of `lines`
// lines (default 20000) in the assembler editor and reports the time from
// the Open command to the coloured text, then the cost of a key press on
// the middle line (typing, and the arrow key that colours the line left).
// The first open (a cold one, as a user meets it) is reported on its own,
// then the best of `rounds` (default 3), which re-open the same file.  Runs
// on any Qt platform (offscreen too).
#include "bench/sourceeditor/environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/long.asm";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < lines; ++i)
            out << (i % 5 == 0 ? "loop" + std::to_string(i) + "\tmovlw 0x12   ; count " : "\tincf 0x20,f  ; step ")
                << i << "  \r\n";
    }
    EditorEnvironment env(dir.path().toStdString() + "/");
    if (!env.ready()) return 1;
    auto& dialogs = env.dialogs;
    auto* e = new lurvex::AsmEditor(env.sim);
    e->load();
    QApplication::processEvents();

    double firstopen = -1, bestopen = 1e9, besttype = 1e9, bestleave = 1e9;
    for (int r = 0; r < rounds; ++r) {
        dialogs.opens = {path};
        QElapsedTimer t;
        t.start();
        e->menuopen();
        QApplication::processEvents();  // the pane lays out and paints what is in view
        bestopen = std::min(bestopen, t.nsecsElapsed() / 1e6);
        if (r == 0) firstopen = bestopen;

        lurvex::SourcePane* p = e->pane();
        p->setFocus();
        QTextCursor c = p->textCursor();
        c.setPosition(p->document()->findBlockByNumber(lines / 2).position() + 3);
        p->setTextCursor(c);
        const int keys = 50;
        t.restart();
        for (int k = 0; k < keys; ++k) QTest::keyClick(p, Qt::Key_X);
        besttype = std::min(besttype, t.nsecsElapsed() / 1e6 / keys);
        t.restart();
        for (int k = 0; k < keys; ++k) {
            QTest::keyClick(p, Qt::Key_X);
            QTest::keyClick(p, k % 2 ? Qt::Key_Up : Qt::Key_Down);  // leaving the line colours it
        }
        bestleave = std::min(bestleave, t.nsecsElapsed() / 1e6 / keys / 2);
    }
    std::printf("lines %d: first open and colour %.1f ms; best of %d: open and colour %.1f ms; key on a line %.3f ms; "
                "key with a line coloured %.3f ms\n",
                lines, firstopen, rounds, bestopen, besttype, bestleave);
    e->close();
    return 0;
}
