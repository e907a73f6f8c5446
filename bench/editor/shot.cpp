// editor_shot <png>: shows a hex view (55-character lines, address column in
// its colour, a selection over three lines) on the current display and saves
// a grab of the window.
#include "bench/editor/hexdump.h"
#include "programmer/editor/ui/edit_widget.h"

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>

using namespace brennik;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = argv[1];
    TzqEditWidget view;
    TzqCustomEdit& e = view.Editor();
    QFont font("Courier New");
    font.setPixelSize(13);
    font.setBold(true);
    view.setFont(font);
    e.Gutter().SetWidth(0);
    e.SetInsertMode(false);
    e.SetScrollBars(TzqScrollStyle::ssVertical);
    e.Keystrokes().LoadHexViewBindings();
    e.SetRightEdge(0);
    e.SetSplitText(true);
    e.SetSplitColor(0x800000);  // navy
    e.SetHighlightRun(true, 6, 2, 4, 0x0000FF, 0);
    view.SetText(HexDumpText(512));
    view.resize(view.Drawer().CharWidth() * 55 + 2 + 24, view.Drawer().CellHeight() * 20 + 4);
    view.show();
    view.setFocus();
    e.SetCaretPoint({12, 4});
    e.SetSelectionAnchor({12, 4});
    e.SetSelectionHead({20, 6});
    e.RepaintLines(1, 20);
    QTimer::singleShot(500, [&] {
        const QPixmap shot = view.grab();
        // A second argument: the factor of an enlarged copy (<png>.zoom.png).
        const int zoom = argc > 2 ? std::atoi(argv[2]) : 0;
        if (zoom > 1)
            shot.scaled(shot.size() * zoom).save(out + ".zoom.png");
        shot.save(out);
        app.quit();
    });
    return app.exec();
}
