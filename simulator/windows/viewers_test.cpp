#include "simulator/windows/viewers.h"

#include "simulator/windows/simwindows.h"
#include "simulator/windows/viewerlines.h"
#include "simulator/windows/windowstest_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

#include <functional>
#include <memory>

namespace lurvex::test {
namespace {

class Viewers : public WindowsTest {
protected:
    void TearDown() override
    {
        windows.reset();
        WindowsTest::TearDown();
    }
    SimWindows& w()
    {
        if (!windows) windows = std::make_unique<SimWindows>(sim, [] { return std::string("/tmp/prog.hex"); });
        return *windows;
    }
    std::unique_ptr<SimWindows> windows;
};

TEST_F(Viewers, PositionsStoredInTwipsAndReadBackAsWritten)
{
    sim.savepositions = "ON";
    store.setvalue("Window4 Left", "1500");
    store.setvalue("Window4 Top", "3000");
    w().menumemory();
    ProgramMemoryViewer* f = w().programmemoryviewer();
    ASSERT_TRUE(f);
    EXPECT_TRUE(sim.isopen(Window::ProgramMemory));
    EXPECT_EQ(f->pos(), QPoint(100, 200));
    f->move(120, 90);
    f->close();
    EXPECT_FALSE(sim.isopen(Window::ProgramMemory));
    EXPECT_EQ(setting("Window4 Left"), "1800");
    EXPECT_EQ(setting("Window4 Top"), "1350");
    w().menumemory();
    EXPECT_EQ(w().programmemoryviewer()->pos(), QPoint(120, 90));

    // First opening with nothing stored: the design position is written and used.
    w().menustack();
    const QPoint design = w().stackviewer()->pos();
    EXPECT_EQ(setting("Window7 Left"), std::to_string(design.x() * 15));
    EXPECT_EQ(setting("Window7 Top"), std::to_string(design.y() * 15));
}

TEST_F(Viewers, SavePositionsOffCentresButStillStores)
{
    sim.savepositions = "OFF";
    store.setvalue("Window4 Left", "15");
    store.setvalue("Window4 Top", "15");
    w().menumemory();
    ProgramMemoryViewer* f = w().programmemoryviewer();
    const QRect screen = QApplication::primaryScreen()->geometry();
    EXPECT_EQ(f->pos(), QPoint((screen.width() - f->width()) / 2, (screen.height() - f->height()) / 2));
    f->move(30, 45);
    f->showMaximized();
    f->close();  // a maximised window stores its normal position
    EXPECT_EQ(setting("Window4 Left"), "450");
    EXPECT_EQ(setting("Window4 Top"), "675");
    sim.savepositions = "ON";
    w().menumemory();
    EXPECT_EQ(w().programmemoryviewer()->pos(), QPoint(30, 45));
}

TEST_F(Viewers, KeepOnTopPerWindow)
{
    w().menumemory();
    w().menueeprom();
    w().menustack();
    ProgramMemoryViewer* a = w().programmemoryviewer();
    EepromViewer* b = w().eepromviewer();
    StackViewer* c = w().stackviewer();
    auto ontop = [](QWidget* x) { return x->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    for (QWidget* x : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c)})
        EXPECT_FALSE(ontop(x));
    a->alwaysontop()->click();
    b->alwaysontop()->click();
    EXPECT_TRUE(ontop(a));
    EXPECT_TRUE(ontop(b));
    EXPECT_FALSE(ontop(c));
    a->alwaysontop()->click();  // releasing A keeps B on top
    EXPECT_FALSE(ontop(a));
    EXPECT_TRUE(ontop(b));
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    // The box starts unticked at every opening.
    b->close();
    w().menueeprom();
    EXPECT_FALSE(w().eepromviewer()->alwaysontop()->isChecked());
    EXPECT_FALSE(ontop(w().eepromviewer()));
}

TEST_F(Viewers, TextBoxesPassTheFocusToClose)
{
    w().menustack();
    StackViewer* f = w().stackviewer();
    f->activateWindow();
    auto* text = f->findChild<QPlainTextEdit*>();
    text->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->closebutton()->hasFocus() || QApplication::focusWidget() == f->closebutton());
    EXPECT_FALSE(text->hasFocus());
}

TEST_F(Viewers, ContentsFollowTheEngine)
{
    program({call(3), nop, nop, gotoa(3)});
    sim.clean();
    w().menumemory();
    w().menueeprom();
    w().menustack();
    EXPECT_EQ(w().programmemoryviewer()->vscroll1()->maximum(), 1009);
    EXPECT_EQ(w().programmemoryviewer()->text().substr(0, 30), "0000h   2003h   10000000000011");
    EXPECT_EQ(w().eepromviewer()->rowheadings(), "00h\r\n10h\r\n20h\r\n30h");
    EXPECT_GE(w().eepromviewer()->height(), 2175 / 15);  // the design height, or more for a larger font
    EXPECT_EQ(w().stackviewer()->stackpointer(), "Level 8");
    // A CALL shows in the stack viewer after that very instruction.
    sim.setobserver(nullptr);
    struct Route : SimObserver {
        SimWindows* w;
        void eepromprint() override { w->eepromprint(); }
        void printstack() override { w->printstack(); }
        void printprogrammemory() override { w->printprogrammemory(); }
    } route;
    route.w = &w();
    sim.setobserver(&route);
    sim.executestep();
    EXPECT_EQ(w().stackviewer()->text().substr(0, 17), "Level 1:  0001h  ");
    EXPECT_EQ(w().stackviewer()->stackpointer(), "Level 1");
    // Scrolling shows later words.
    w().programmemoryviewer()->vscroll1()->setValue(1009);
    EXPECT_EQ(w().programmemoryviewer()->text().substr(0, 5), "03F0h");
    // A closed window is no longer drawn.
    const std::string before = w().stackviewer()->text();
    w().stackviewer()->close();
    EXPECT_FALSE(sim.isopen(Window::Stack));
    sim.hwstack[1] = 0x55;
    w().printstack();
    EXPECT_EQ(w().stackviewer() ? w().stackviewer()->text() : before, before);
    sim.setobserver(nullptr);
}

// A refresh that finds the same contents leaves the text boxes as they are
// (no new layout, no repaint); a changed byte or level is set at once.
TEST_F(Viewers, UnchangedContentsAreNotSetAgain)
{
    sim.clean();
    w().menueeprom();
    w().menustack();
    // The body box of each window: the one showing the window's text.
    auto body = [](QWidget* f, const std::string& text) -> QPlainTextEdit* {
        const QString shown = QString::fromStdString(text).replace("\r\n", "\n");
        for (QPlainTextEdit* b : f->findChildren<QPlainTextEdit*>())
            if (b->toPlainText() == shown) return b;
        return nullptr;
    };
    QPlainTextEdit* eeprom = body(w().eepromviewer(), w().eepromviewer()->text());
    QPlainTextEdit* stack = body(w().stackviewer(), w().stackviewer()->text());
    ASSERT_TRUE(eeprom && stack);
    int eepromsets = 0, stacksets = 0;
    QObject::connect(eeprom, &QPlainTextEdit::textChanged, [&] { ++eepromsets; });
    QObject::connect(stack, &QPlainTextEdit::textChanged, [&] { ++stacksets; });
    for (int i = 0; i < 3; ++i) {
        w().eepromprint();
        w().printstack();
    }
    EXPECT_EQ(eepromsets, 0);
    EXPECT_EQ(stacksets, 0);

    sim.eemem[0x12] = 0xAB;
    sim.hwstack[1] = 0x123;
    w().eepromprint();
    w().printstack();
    EXPECT_GE(eepromsets, 1);
    EXPECT_GE(stacksets, 1);
    EXPECT_EQ(eeprom->toPlainText().split('\n').at(1).toStdString(),
              "00 00 00 00 00 00 00 00 00 00 00 00 00 AB 00 00 ");
    EXPECT_EQ(stack->toPlainText().split('\n').at(0).toStdString(), "Level 1:  0123h   0000100100011");
}

TEST_F(Viewers, OpeningTwiceBringsTheOpenWindowToTheFront)
{
    w().menumemory();
    ProgramMemoryViewer* first = w().programmemoryviewer();
    first->vscroll1()->setValue(5);
    w().menumemory();
    EXPECT_EQ(w().programmemoryviewer(), first);
    EXPECT_EQ(first->vscroll1()->value(), 5);  // its load steps are not repeated
}

// Every line of every text box lies whole inside its box, and every box
// inside its window, on every model, in the text boxes' own font and in a
// larger one: the boxes and windows grow with the font's measured lines.
TEST_F(Viewers, EveryLineInsideItsBoxForEveryModelAndFont)
{
    struct Viewer {
        const char* name;
        std::function<std::unique_ptr<ViewerFrame>()> make;
        int lines;  // of the body; 0: the model's EEPROM rows
    };
    const Viewer viewers[] = {
        {"program memory", [this] { return std::make_unique<ProgramMemoryViewer>(sim); }, memoryrows},
        {"EEPROM", [this] { return std::make_unique<EepromViewer>(sim); }, 0},
        {"stack", [this] { return std::make_unique<StackViewer>(sim); }, stacklevels},
    };
    for (int pixels : {0, 22}) {  // 0: the font the boxes come with
        for (int model = 0; model < modelcount; ++model) {
            setmodel(model);
            for (const Viewer& v : viewers) {
                SCOPED_TRACE(testing::Message() << v.name << ", " << mcumodels[static_cast<size_t>(model)].name
                                                << ", font " << pixels);
                std::unique_ptr<ViewerFrame> f = v.make();
                f->setAttribute(Qt::WA_DeleteOnClose, false);
                const auto boxes = f->findChildren<QPlainTextEdit*>();
                ASSERT_FALSE(boxes.empty());
                for (QPlainTextEdit* box : boxes)
                    if (pixels) {
                        QFont font = box->font();
                        font.setPixelSize(pixels);
                        box->setFont(font);
                    }
                f->load();
                (void)f->grab();  // lays out and paints as shown
                for (QPlainTextEdit* box : boxes) {
                    EXPECT_TRUE(f->rect().contains(box->geometry())) << box->geometry().bottom() << " " << f->height();
                    const QRect view = box->viewport()->rect();
                    QTextCursor first(box->document());
                    EXPECT_TRUE(view.contains(box->cursorRect(first)));
                    QTextCursor last(box->document());
                    last.movePosition(QTextCursor::End);
                    const QRect end = box->cursorRect(last);  // the last line's end
                    EXPECT_TRUE(view.contains(end)) << end.bottom() << " in " << view.height() << ", " << end.right()
                                                    << " in " << view.width();
                    last.movePosition(QTextCursor::StartOfBlock);
                    EXPECT_TRUE(view.contains(box->cursorRect(last)));
                }
                QPlainTextEdit* body = boxes.back();  // the EEPROM viewer's byte area is made last
                const int lines = v.lines ? v.lines : sim.eesize / 16;
                EXPECT_EQ(body->document()->blockCount(), lines);
                // The frame's controls below the boxes, inside the window.
                for (QWidget* c : {static_cast<QWidget*>(f->alwaysontop()), static_cast<QWidget*>(f->closebutton())}) {
                    EXPECT_TRUE(f->rect().contains(c->geometry()));
                    EXPECT_GT(c->geometry().top(), body->geometry().bottom());
                }
                f->close();
            }
        }
    }
}

TEST_F(Viewers, EepromViewerSizedForEachModel)
{
    for (int model : {1, 2, 5}) {
        setmodel(model);
        w().menueeprom();
        const EepromLayout l = eepromlayout(sim.eesize);
        // The design height of the size, or more where the font needs it.
        EXPECT_GE(w().eepromviewer()->height(), l.windowheight / 15) << model;
        EXPECT_EQ(static_cast<int>(std::count(w().eepromviewer()->text().begin(), w().eepromviewer()->text().end(), '\n')) + 1,
                  l.rows);
        w().eepromviewer()->close();
    }
}

}  // namespace
}  // namespace lurvex::test
