// The main window with the simulator's windows: the Tools and Help items,
// the viewers closed by Select Microcontroller and by the main window's
// close, the views painted with the main window at Extremely Fast, and a
// breakpoint set in the breakpoints manager switching the rate.
#include "simulator/engine/ui/testsupport.h"
#include "simulator/windows/breakpointsmanager.h"
#include "simulator/windows/disassemblerwindow.h"
#include "simulator/windows/helpwindows.h"
#include "simulator/windows/pinview.h"
#include "simulator/windows/viewers.h"
#include "simulator/windows/windowdialogs.h"

#include "platform/qt/qt_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

namespace lurvex::test {
namespace {

class MainWindowWindows : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setwindowdialogs(&windowdialogs_);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        setwindowdialogs(nullptr);
    }
    SimWindows& w() { return form->windows(); }
    ScriptedWindowDialogs windowdialogs_;
};

TEST_F(MainWindowWindows, ToolsAndHelpItemsEnabledAsTheirWindowsExist)
{
    open();
    for (const char* item : {"menumemory", "menueeprom", "menustack", "menuperipheraldevices", "menudisassembler",
                             "menubreakpointsmanager", "menututorial", "menuhelp", "menuhelpcomp", "menuabout",
                             "menuassembler", "menubasic"})
        EXPECT_TRUE(form->action(item)->isEnabled()) << item;
    trigger("menubreakpointsmanager");
    EXPECT_EQ(boxtexts(), std::vector<std::string>{"No program loaded."});
    EXPECT_FALSE(sim.isopen(Window::Breakpoints));
    trigger("menustack");
    ASSERT_TRUE(w().stackviewer());
    EXPECT_EQ(w().stackviewer()->windowTitle(), "Hardware Stack Viewer");
}

TEST_F(MainWindowWindows, LoadRefusedWhileDisassemblerOrManagerIsOpen)
{
    open();
    program({nop, gotoa(0)});
    trigger("menudisassembler");
    trigger("menuload");
    trigger("menuselect");
    EXPECT_EQ(boxtexts(), (std::vector<std::string>{"Please close Disassembler window first.",
                                                    "Please close Disassembler window first."}));
    w().disassemblerwindow()->close();
    messages.boxes.clear();
    trigger("menubreakpointsmanager");
    trigger("menuload");
    EXPECT_EQ(boxtexts(), std::vector<std::string>{"Please close Breakpoints Manager window first."});
}

// From the 16F877 to the 16F84 with every viewer open: they close before the
// dialog (also on Cancel), store their positions and open again for the new
// model's memories.
TEST_F(MainWindowWindows, SelectClosesTheViewersWhateverTheOutcome)
{
    store.setvalue("Microcontroller Model", "5");
    open();
    trigger("menumemory");
    trigger("menueeprom");
    trigger("menustack");
    w().programmemoryviewer()->vscroll1()->setValue(8177);  // the 16F877's last page
    dialogs.models = {std::nullopt, 1};
    trigger("menuselect");  // Cancel
    EXPECT_FALSE(sim.isopen(Window::ProgramMemory) || sim.isopen(Window::Eeprom) || sim.isopen(Window::Stack));
    EXPECT_NE(setting("Window4 Left"), "<missing>");
    EXPECT_NE(setting("Window7 Top"), "<missing>");
    trigger("menumemory");
    trigger("menueeprom");
    trigger("menuselect");  // to the 16F84
    EXPECT_EQ(sim.mcumodel, 1);
    EXPECT_EQ(w().programmemoryviewer(), nullptr);
    trigger("menumemory");
    trigger("menueeprom");
    EXPECT_EQ(w().programmemoryviewer()->vscroll1()->maximum(), 1009);
    w().programmemoryviewer()->vscroll1()->setValue(1009);
    EXPECT_EQ(w().programmemoryviewer()->text().substr(0, 5), "03F0h");
    EXPECT_EQ(w().eepromviewer()->rowheadings(), "00h\r\n10h\r\n20h\r\n30h");
}

// The pin view follows every instruction at the rates below Extremely Fast
// and closes with Select Microcontroller, storing its position.
TEST_F(MainWindowWindows, PinViewFollowsEveryInstructionAndClosesOnSelect)
{
    store.setvalue("Microcontroller Model", "5");
    open();
    // PORTB as outputs, then counting up.
    program({0x1683 /* BSF STATUS,RP0 */, 0x0186 /* CLRF TRISB */, 0x1283, incf(0x06), incf(0x06), gotoa(3)});
    trigger("menuperipheraldevices");
    PinViewWindow* v = w().pinview();
    ASSERT_TRUE(v);
    EXPECT_TRUE(sim.isopen(Window::Pins40F87x));
    EXPECT_EQ(v->windowTitle(), "Microcontroller View - PIC16F877");
    EXPECT_TRUE(v->tbutton(1, 0)->isVisible());
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        sim.executestep();
        shown.push_back(v->levellabel(1, 1)->text().toStdString() + v->levellabel(1, 0)->text().toStdString() +
                        (v->tbutton(1, 0)->isVisible() ? "T" : "-"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"OFFOFFT", "OFFOFF-", "OFFOFF-", "OFFON-", "ONOFF-"}));
    dialogs.models = {std::nullopt};
    trigger("menuselect");  // Cancel
    EXPECT_FALSE(sim.isopen(Window::Pins40F87x));
    EXPECT_EQ(w().pinview(), nullptr);
    EXPECT_NE(setting("Window15 Left"), "<missing>");
}

// A program loaded while the viewers are closed shows when they open; a
// closed viewer of the old model is never drawn for the new one.
TEST_F(MainWindowWindows, LoadWithTheViewersClosed)
{
    store.setvalue("Microcontroller Model", "5");
    open();
    trigger("menumemory");
    w().programmemoryviewer()->vscroll1()->setValue(8177);
    w().programmemoryviewer()->close();
    dialogs.models = {1};
    trigger("menuselect");
    form->printprogrammemory();  // as the loader and the paint call it
    dialogs.files = {std::string(BRK_TEST_DIR) + "/../../examples/timer0.hex"};
    trigger("menuload");
    ASSERT_GT(sim.proglength, 0);
    trigger("menumemory");
    EXPECT_EQ(w().programmemoryviewer()->text().substr(0, 30), "0000h   2812h   10100000010010");
}

TEST_F(MainWindowWindows, ClosingTheMainWindowClosesEveryWindow)
{
    open();
    program({nop, gotoa(0)});
    trigger("menumemory");
    trigger("menudisassembler");
    trigger("menubreakpointsmanager");
    trigger("menuhelp");
    trigger("menuperipheraldevices");
    form->close();
    for (Window x : {Window::ProgramMemory, Window::Disassembler, Window::Breakpoints, Window::Pins18F8x}) EXPECT_FALSE(sim.isopen(x));
    EXPECT_NE(setting("Window12 Left"), "<missing>");
    EXPECT_NE(setting("Window9 Left"), "<missing>");
    EXPECT_NE(setting("Window11 Top"), "<missing>");
    EXPECT_EQ(w().help(HelpText::Topics), nullptr);
}

// At Extremely Fast the open viewers are drawn with the main window's paint,
// not after every instruction, and show the exact state at the breakpoint.
TEST_F(MainWindowWindows, ViewersPaintedWithTheMainWindowAtExtremelyFast)
{
    store.setvalue("Simulation Rate", "5");
    open();
    // Two nested countdowns of 256 with a CALL inside, then a breakpoint.
    program({decfsz(0x20), gotoa(3), gotoa(5), 0x2000 | 6, gotoa(0), sleepw, 0x0008});
    sim.setbreakpoint(0, "0005");
    trigger("menustack");
    trigger("menueeprom");
    int stackdraws = 0;
    QObject::connect(w().stackviewer()->findChild<QPlainTextEdit*>(), &QPlainTextEdit::textChanged, [&] { ++stackdraws; });
    clock.perread = 1'000'000;  // each reading of the time: 1 ms later
    trigger("menustart");
    EXPECT_EQ(sim.simrate, 1);
    EXPECT_EQ(sim.pcreg, 5);
    EXPECT_GT(sim.instcount, 1000);
    EXPECT_LT(stackdraws, sim.instcount / 100);
    EXPECT_EQ(w().stackviewer()->text(), "Level 1:  0004h   0000000000100\r\n"
                                   "Level 2:  0000h   0000000000000\r\nLevel 3:  0000h   0000000000000\r\n"
                                   "Level 4:  0000h   0000000000000\r\nLevel 5:  0000h   0000000000000\r\n"
                                   "Level 6:  0000h   0000000000000\r\nLevel 7:  0000h   0000000000000\r\n"
                                   "Level 8:  0000h   0000000000000");
    EXPECT_EQ(w().stackviewer()->stackpointer(), "Level 8");
    // The box shows it too, not only the text last built.
    const QString shown = QString::fromStdString(w().stackviewer()->text()).replace("\r\n", "\n");
    EXPECT_EQ(w().stackviewer()->findChild<QPlainTextEdit*>()->toPlainText(), shown);
    trigger("menustop");
}

// A breakpoint clicked in the manager switches Fast and Extremely Fast to
// Step By Step where it is reached.
TEST_F(MainWindowWindows, ManagerBreakpointSwitchesToStepByStep)
{
    for (const char* rate : {"4", "5"}) {
        store.setvalue("Simulation Rate", rate);
        open();
        program({incf(0x20), incf(0x20), incf(0x20), gotoa(0)});
        trigger("menubreakpointsmanager");
        BreakpointsManager* m = w().breakpointsmanager();
        ASSERT_TRUE(m);
        int row = -1;
        for (int k = 0; k < listingrows; ++k)
            if (m->line(k)->text().startsWith("0002")) row = k;
        ASSERT_GE(row, 0);
        m->clickline(row);
        m->holdpc()->setChecked(true);
        trigger("menustart");
        EXPECT_EQ(sim.simrate, 1) << rate;
        EXPECT_TRUE(form->action("menuspeed1")->isChecked()) << rate;
        EXPECT_EQ(sim.pcreg, 2) << rate;
        EXPECT_EQ(m->line(m->pcrow())->text().left(4), "0002") << rate;
        trigger("menustop");
        m->clearall();
        m->close();
        form.reset();
    }
}

TEST_F(MainWindowWindows, HelpWindowsCloseWhenAnotherOfOurWindowsBecomesActive)
{
    open();
    form->show();
    trigger("menuhelp");
    HelpWindow* topics = w().help(HelpText::Topics);
    ASSERT_TRUE(topics);
    EXPECT_EQ(topics->windowTitle(), "Help Topics");
    QApplication::setActiveWindow(topics);
    QApplication::setActiveWindow(form.get());  // the main window is clicked
    QApplication::processEvents();
    EXPECT_EQ(w().help(HelpText::Topics), nullptr);

    trigger("menututorial");
    HelpWindow* guide = w().help(HelpText::GettingStarted);
    QApplication::setActiveWindow(guide);
    trigger("menuabout");
    QApplication::setActiveWindow(w().help(HelpText::About));
    QApplication::processEvents();
    EXPECT_EQ(w().help(HelpText::GettingStarted), nullptr);
    ASSERT_TRUE(w().help(HelpText::About));

    // Switching to another program: no window of ours is active.
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(w().help(HelpText::About));
    EXPECT_TRUE(w().help(HelpText::About)->isVisible());
}

// The breakpoints manager opened by Ctrl+B comes to the front with the
// focus after the listing question, every time: the question's real box,
// answered by keys, hands the activation back to the main window it stood
// over.
TEST_F(MainWindowWindows, BreakpointsManagerComesToTheFrontAfterTheListingQuestion)
{
    QTemporaryDir dir;
    const std::string hex = dir.path().toStdString() + "/prog.hex";
    std::ofstream(hex, std::ios::binary) << ":020000000A30C4\r\n:00000001FF\r\n";
    std::ofstream(dir.path().toStdString() + "/prog.lst", std::ios::binary) << "0000 300A   movlw 0x0A\r\n";
    openactive();
    dialogs.files = {hex};
    presskey(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(sim.proglength, 1);

    platform::QtMessageService boxes;
    platform::setMessages(&boxes);
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        const OnModal answer([](QWidget&) { presskey(Qt::Key_Return); });  // Yes
        presskey(Qt::Key_B, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(answer.acted());
        BreakpointsManager* m = w().breakpointsmanager();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->listing().size(), 1u);  // the listing file's one line, not the disassembly
        EXPECT_TRUE(waitforfocus(*m, 1000));
        EXPECT_EQ(QApplication::activeWindow(), m);
        EXPECT_EQ(QApplication::focusWidget(), m->closebutton());
        EXPECT_EQ(QGuiApplication::focusWindow(), m->windowHandle());
        m->close();
        ASSERT_TRUE(clickwindow(*form));
    }
    platform::setMessages(&messages);
}

}  // namespace
}  // namespace lurvex::test
