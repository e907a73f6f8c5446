// The signs a command leaves in the main window's status bar: every command
// that Esc cuts short says so there, and a sign about what the buffers hold
// (how far a cancelled read got) goes once the buffers shown are replaced or
// changed, by whichever command.
#include "programmer/app/ui/main_window.h"

#include "programmer/app/settings.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/value_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/commands/line_standin.h"
#include "programmer/lang/device_texts.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

namespace brennik {
namespace {

int Number(const char* name) { return FindDeviceByName(name)->Number; }

// A 16F84 on a JDM whose line calls the test holds, the main window started
// on it and shown; nothing asks before a command starts.
class StatusSigns : public WindowTestEnvironment {
public:
    // How the window's dialogs answer (Cancel when empty).
    std::function<int(QDialog&)> dialogs;
    // A fill command of the Edit menu, its dialog given `value` and OK.
    void Fill(MainWindow& f, const char* command, const char* value)
    {
        dialogs = [value](QDialog& d) {
            qobject_cast<ValueDialog*>(&d)->Edit1->setText(value);
            return int(QDialog::Accepted);
        };
        f.Action(command)->trigger();
    }

protected:
    MainWindow& Start()
    {
        Settings s;
        for (const auto& [k, v] : std::map<std::string, std::string>{
                 {"Programmer", "0"}, {"Port", "Com1"}, {"Device", std::to_string(Number("PIC 16F84"))},
                 {"Progging", "0"}, {"Erasing", "0"}, {"Verify", "0"}, {"Warning", "0"}})
            s.WriteString(k, v);
        form = std::make_unique<MainWindow>();
        form->ProbePort = [](const std::string&) { return true; };
        form->DirectIoWorks = [](const std::string&) { return false; };
        form->ExecDialog = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        form->FormCreate();
        jdm.bench.resetHardwareVars();
        Focus(form.get());
        return *form;
    }
    void EscapeWhenHeld(MainWindow& f) { brennik::EscapeWhenHeld(f, jdm, latch); }
    std::string WriteFile(const char* name, const char* text)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return dir.filePath(name).toStdString();
    }

    testing::JdmLineBench jdm;
    testing::LineLatch latch;
};

// Each command, started as the user starts it and cut short by Esc, leaves
// its sign; the erase that Program All begins with is cut there.
TEST_F(StatusSigns, EveryCommandCutShortSaysSo)
{
    const struct {
        const char* command;
        std::function<void(MainWindow&)> start;
        std::function<bool(const std::string&)> sign;
    } cases[] = {
        {"F8 Read All", [](MainWindow& f) { Type(&f, Qt::Key_F8); },
         [](const std::string& s) {
             for (int n = 0; n < 1024; ++n)
                 if (s == CancelledReadText(ReadPart::Code, n, 1024)) return true;
             return false;
         }},
        {"F5 Program All", [](MainWindow& f) { Type(&f, Qt::Key_F5); },
         [](const std::string& s) { return s == Say(kEraseCancelled); }},
        {"F6 Verify", [](MainWindow& f) { Type(&f, Qt::Key_F6); },
         [](const std::string& s) { return s == Say(kVerifyCancelled); }},
        {"F4 Program Config", [](MainWindow& f) { Type(&f, Qt::Key_F4); },
         [](const std::string& s) { return s == Say(kProgramCancelledInConfiguration); }},
        {"Erase All", [](MainWindow& f) { f.Action("EraseAll1")->trigger(); },
         [](const std::string& s) { return s == Say(kEraseCancelled); }},
        {"Blank Check", [](MainWindow& f) { f.Action("BlankCheck1")->trigger(); },
         [](const std::string& s) { return s == Say(kBlankCheckCancelled); }},
    };
    for (int language : {int(LangEnglish), int(LangRussian)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.command) + ", language " + std::to_string(language));
            MainWindow& f = Start();
            f.InitLanguage(language);
            Focus(&f);
            f.RichEdit1->setFocus(Qt::MouseFocusReason);
            EscapeWhenHeld(f);
            {
                Watchdog watchdog(c.command);
                c.start(f);
            }
            EXPECT_TRUE(f.Progress->Cancelled);
            EXPECT_FALSE(f.Progress->isVisible());
            EXPECT_TRUE(c.sign(f.StatusText(0))) << f.StatusText(0);
            // A device chosen afresh (the words read given up): the sign
            // spoke of the one before.
            messages.answers = {platform::MessageAnswer::Discard};
            f.ComboBox4->setCurrentIndex(f.ComboBox4->findText("PIC 16F84A"));
            f.ComboBox4Change(f.ComboBox4->currentIndex());
            EXPECT_EQ(f.StatusText(0), "");
            messages.boxes.clear();
            form.reset();
        }
    }
    SelectLanguage(LangEnglish);
}

// The sign of a read cut short speaks of what the buffer set holds: it
// goes with every way the set shown is replaced or its code or data words
// change, and stays while they stay (the views drawn again, the
// configuration panel, which rewrites its words on its own).
TEST_F(StatusSigns, AReadsSignGoesWithTheBufferItSpokeOf)
{
    const std::string a = WriteFile("a.hex", ":0400000001020304F2\n:00000001FF\n");
    const std::string e = WriteFile("d.hex", ":0400000001020304F2\n:00000001FF\n");
    const struct {
        const char* way;
        std::function<void(StatusSigns&, MainWindow&)> apply;
        bool stays;
    } cases[] = {
        {"View > Refresh", [](StatusSigns&, MainWindow& f) { f.Action("Refresh1")->trigger(); }, true},
        {"the oscillator chosen",
         [](StatusSigns&, MainWindow& f) {
             f.ComboBox1->setCurrentIndex(1);
             emit f.ComboBox1->activated(1);
         },
         true},
        {"File > Open",
         [&a](StatusSigns&, MainWindow& f) {
             f.FileDialog = [&a](bool, int&) { return a; };
             f.Action("Open1")->trigger();
         },
         false},
        {"File > Open Data File",
         [&e](StatusSigns&, MainWindow& f) {
             f.FileDialog = [&e](bool, int&) { return e; };
             f.Action("OpenDataFile1")->trigger();
         },
         false},
        {"a file dropped", [&a](StatusSigns&, MainWindow& f) { DropFile(f, true, a); }, false},
        {"Ctrl+2", [](StatusSigns&, MainWindow& f) { Type(&f, Qt::Key_2, Qt::ControlModifier); }, false},
        {"the tab of buffer 3", [](StatusSigns&, MainWindow& f) { f.TabControl1->setCurrentIndex(2); }, false},
        {"another device",
         [](StatusSigns&, MainWindow& f) {
             f.ComboBox4->setCurrentIndex(f.ComboBox4->findText("PIC 16F84A"));
             f.ComboBox4Change(f.ComboBox4->currentIndex());
         },
         false},
        {"Fill Buffer", [](StatusSigns& t, MainWindow& f) { t.Fill(f, "Settings1", "4660"); }, false},
        {"Fill Data Buffer", [](StatusSigns& t, MainWindow& f) { t.Fill(f, "FillDataBuffer1", "17"); }, false},
        {"a digit typed into the code view",
         [](StatusSigns&, MainWindow& f) {
             f.SetCaret(f.RichEdit1, {1, 7});
             QTest::keyClicks(f.RichEdit1, "1");
         },
         false},
        {"a pasted data byte",
         [](StatusSigns&, MainWindow& f) {
             QGuiApplication::clipboard()->setText("41");
             f.SetCaret(f.Data1, {1, 7});
             QTest::keyClick(f.Data1, Qt::Key_V, Qt::ControlModifier);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        MainWindow& f = Start();
        f.Buffers.CodeBuffer(0)[5] = 0;   // as a read cut short leaves it
        f.ShowCodeBuffer();
        const std::string sign = CancelledReadText(ReadPart::Code, 5, 1024);
        f.SetBufferStatusText(sign);   // as the command tells its window
        ASSERT_EQ(f.StatusText(0), sign);
        messages.answers = {platform::MessageAnswer::Discard, platform::MessageAnswer::Discard};
        c.apply(*this, f);
        EXPECT_EQ(f.StatusText(0), c.stays ? sign : "");
        dialogs = {};
        form.reset();
    }
}

// The whole road: Esc cuts Read All short, the status bar says how far it
// got, and File > Open takes the sign away with the words it spoke of.
TEST_F(StatusSigns, OpeningAFileAfterACutReadTakesItsSignAway)
{
    MainWindow& f = Start();
    EscapeWhenHeld(f);
    {
        Watchdog watchdog("Read All");
        Type(&f, Qt::Key_F8);
    }
    ASSERT_EQ(f.StatusText(0).rfind("Cancelled: ", 0), 0u) << f.StatusText(0);
    const std::string a = WriteFile("a.hex", ":0400000001020304F2\n:00000001FF\n");
    f.FileDialog = [&a](bool, int&) { return a; };
    messages.answers = {platform::MessageAnswer::Discard};
    f.Action("Open1")->trigger();
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0201);
    EXPECT_EQ(f.StatusText(0), "");
}

}  // namespace
}  // namespace brennik
