// Where the keyboard focus is after a device command: Read All and Program
// All put it in the code view, every other command leaves it in the control
// it was in, and it shows there (a caret, or the mark of a control the
// keyboard moved to).  The commands run against the bench's 16F84, started
// as a user starts them (their keys, the menu by keys, the tool bar), ending
// normally, failing, or cancelled; their boxes are the program's own,
// answered by Return.  The window manager gives the main window the focus
// back once the progress window or a box has gone; the tests do the same.
#include "programmer/app/ui/main_window.h"

#include "platform/qt/qt_services.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/hardware/commands/line_standin.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace brennik {
namespace {

// The program's boxes and dialogs shown while it lives, each answered as a
// user does: a box by Return (its default button), any other modal dialog
// by Esc.  The boxes' texts and the dialogs' names are noted.
class ModalAnswerer {
public:
    ModalAnswerer()
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts.push_back(box->text().toStdString());
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                texts.push_back(modal->objectName().toStdString());
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

class CommandFocus : public WindowTestEnvironment {
protected:
    // The window on the bench's 16F84 (a JDM on Com1), nothing asked before
    // a command, the program's own boxes.
    MainWindow& Start()
    {
        platform::setMessages(&boxes);
        Settings s;
        for (const auto& [k, v] : std::map<std::string, std::string>{
                 {"Programmer", "0"}, {"Port", "Com1"},
                 {"Device", std::to_string(FindDeviceByName("PIC 16F84")->Number)}, {"Progging", "0"},
                 {"Erasing", "0"}, {"Verify", "0"}, {"Warning", "0"}})
            s.WriteString(k, v);
        form = std::make_unique<MainWindow>();
        form->ProbePort = [](const std::string&) { return true; };
        form->ExecDialog = [](QDialog& d) { return d.exec(); };
        form->FormCreate();
        jdm.bench.resetHardwareVars();
        return *form;
    }
    void TearDown() override
    {
        form.reset();
        WindowTestEnvironment::TearDown();
    }
    // Tab through the window until `control` has the focus.
    static void TabTo(MainWindow& f, QWidget* control)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != control; ++i) Type(&f, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    // The focus is on `control` and shows: a view's caret drawn inside the
    // view, a line edit's cursor, the mark of a control the keyboard moved to.
    static void ExpectFocusShownOn(QWidget* control, bool marked)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, control) << "the focus is on "
                                    << (focused ? focused->objectName().toStdString() : "nothing");
        if (auto* view = qobject_cast<TzqEditWidget*>(control)) {
            EXPECT_TRUE(view->CaretShown());
            EXPECT_TRUE(view->viewport()->rect().contains(view->CaretRect()));
        } else if (marked) {
            EXPECT_TRUE(ShowsKeyboardFocus(control));
        } else {
            EXPECT_TRUE(control->hasFocus());
        }
    }

    testing::JdmLineBench jdm;
    testing::LineLatch latch;
    platform::QtMessageService boxes;
};

TEST_F(CommandFocus, AfterEveryCommandTheFocusIsWhereItBelongsAndShows)
{
    MainWindow& f = Start();
    Focus(&f);
    // Where the user is as a command starts: a view or the ID field clicked,
    // a list reached by Tab.
    const auto click = [&f](QWidget* w) {
        return [&f, w] {
            QWidget* target = qobject_cast<TzqEditWidget*>(w) ? static_cast<TzqEditWidget*>(w)->viewport() : w;
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 8));
            ASSERT_EQ(QApplication::focusWidget(), w);
        };
    };
    const auto tab = [&f](QWidget* w) { return [&f, w] { TabTo(f, w); }; };
    const auto keys = [&f](std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> sequence) {
        return [&f, sequence] {
            for (const auto& [key, held] : sequence) Type(&f, key, held);
        };
    };
    const auto button = [&f](const char* name) {
        return [&f, name] { QTest::mouseClick(f.findChild<QToolButton*>(name), Qt::LeftButton); };
    };
    // Esc in the progress window once the worker is well into the chip.
    const auto escapeOnceHeld = [&] { EscapeWhenHeld(f, jdm, latch); };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const struct {
        const char* command;
        std::function<void()> before;   // where the user is, and what is to come
        std::function<void()> start;
        QWidget* focus;                 // where the focus is afterwards
        bool marked;                    // shown with the keyboard's mark
        std::vector<std::string> boxes; // and the dialogs shown
        bool cancelled = false;
    } cases[] = {
        // The window as it opens: the code view has the focus.
        {"Verify by F6 as the window opened", [] {}, keys({{Qt::Key_F6, none}}), f.RichEdit1, false,
         {"Verify failed at address 0000h !"}},
        {"Read All by F8 from the data view", click(f.Data1), keys({{Qt::Key_F8, none}}), f.RichEdit1, false, {}},
        {"Verify by F6 from the data view", click(f.Data1), keys({{Qt::Key_F6, none}}), f.Data1, false,
         {"Device successfully verified!"}},
        {"Blank Check from the menu, from the ID field", click(f.Edit3),
         keys({{Qt::Key_C, Qt::AltModifier}, {Qt::Key_B, none}}), f.Edit3, false,
         {"Device NOT blank at address 0000h !"}},
        {"Program Config by F4 from the oscillator list", tab(f.ComboBox1), keys({{Qt::Key_F4, none}}), f.ComboBox1,
         true, {"Configuration programmed!"}},
        {"Erase All by its button from the data view", click(f.Data1), button("ToolButton9"), f.Data1, false,
         {"Device is erased."}},
        {"Hardware Check from the menu, from the data view", click(f.Data1),
         keys({{Qt::Key_S, Qt::AltModifier}, {Qt::Key_C, none}}), f.Data1, false, {"Form18"}},
        {"Verify by its button, failing, from a fuse's check box", tab(f.CheckBoxes[2]), button("ToolButton10"),
         f.CheckBoxes[2], true, {"Verify failed at address 0000h !"}},
        {"Program All by its button from the ID field", click(f.Edit3), button("ToolButton8"), f.RichEdit1, false, {}},
        {"Read All by its button, cancelled, from the data view",
         [&] {
             click(f.Data1)();
             escapeOnceHeld();
         },
         button("ToolButton7"), f.RichEdit1, false, {}, true},
        {"Blank Check cancelled from the data view",
         [&] {
             click(f.Data1)();
             escapeOnceHeld();
         },
         keys({{Qt::Key_C, Qt::AltModifier}, {Qt::Key_B, none}}), f.Data1, false, {}, true},
    };
    ModalAnswerer answerer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Focus(&f);
        c.before();
        answerer.texts.clear();
        {
            Watchdog watchdog(c.command);
            c.start();
        }
        jdm.line->beforeCall = {};
        EXPECT_EQ(answerer.texts, c.boxes);
        EXPECT_EQ(f.Progress->Cancelled.load(), c.cancelled);
        EXPECT_FALSE(f.Progress->isVisible());
        // The window manager hands the focus back to the main window.
        Focus(&f);
        ExpectFocusShownOn(c.focus, c.marked);
        EXPECT_FALSE(latch.TimedOut());
    }
}

}  // namespace
}  // namespace brennik
