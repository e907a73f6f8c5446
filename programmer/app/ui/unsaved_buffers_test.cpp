// Buffers whose changes no file holds: what counts as a change, the
// question with its three answers before the window closes, before a
// restart, a device selection or a file replaces them, saving several
// buffers in turn, and the ends of the program that ask nothing.
#include "programmer/app/ui/main_window.h"

#include "platform/services.h"
#include "platform/settings_store.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/options_form.h"
#include "programmer/app/ui/smartcard_wizard_form.h"
#include "programmer/app/ui/value_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace brennik {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;

// The catalogue number of a device found by its name, the form in which the settings store and
// DispatchCommand take a device.
int Number(const char* name) { return FindDeviceByName(name)->Number; }

// Key clicks go to whichever control holds the focus at each character, so a control that moves
// the focus after a key gets the rest of the text in its new place.
void TypeText(QWidget* window, const char* text)
{
    for (const char* c = text; *c; ++c) {
        QWidget* focus = QApplication::focusWidget();
        // A focus outside `window`, such as a dialog left open, stops the typing at once; ASSERT
        // leaves only this function, and the test goes on.
        ASSERT_TRUE(focus && focus->window() == window) << "the window has no focused control";
        QTest::keyClicks(focus, QString(QChar(*c)));
    }
}

// Each test runs with a recording restarter, so a restart the window asks for raises
// restart.restarts and is not carried out.
class UnsavedBuffers : public WindowTestEnvironment {
protected:
    void SetUp() override
    {
        WindowTestEnvironment::SetUp();
        // Set after the base SetUp and cleared before the base TearDown, so the restarter is in
        // place for the whole life of every window.
        platform::setRestarter(&restart);
    }
    void TearDown() override
    {
        platform::setRestarter(nullptr);
        WindowTestEnvironment::TearDown();
    }
    // The window on a 16F84 (or `device`), shown and active, its file
    // dialog answered from saveAs ("" cancels it).
    MainWindow& Open(const char* device = "PIC 16F84", int language = LangEnglish,
                     const std::string& port = "Com1")
    {
        // Written before the window exists, so that FormCreate reads them: programmer 0, the port,
        // the device by catalogue number and the language. The `stored` pairs are written last and
        // may overwrite any of these.
        Settings s;
        s.WriteString("Programmer", "0");
        s.WriteString("Port", port);
        s.WriteString("Device", std::to_string(Number(device)));
        s.WriteString("Language", std::to_string(language));
        for (const auto& [name, value] : stored) s.WriteString(name, value);
        // Assigning to `form` destroys the window of an earlier Open in the same test, so a
        // reference to that window must not be used after a second Open.
        form = std::make_unique<MainWindow>();
        MainWindow& f = *form;
        // Every port name counts as present.
        f.ProbePort = [](const std::string&) { return true; };
        // A modal dialog goes to `dialogs` and runs no event loop of its own. When `dialogs` is
        // not set, every dialog is rejected as if the user had cancelled it.
        f.ExecDialog = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        // Open and save dialogs take their answers from the one `saveAs` queue in the order they
        // appear, so a save before an open needs its path queued first. An empty queue answers "",
        // which cancels the dialog. Each save dialog also records the buffer that is active at
        // that moment.
        f.FileDialog = [this, &f](bool save, int& type) {
            if (save) activeAtDialog.push_back(f.Buffers.ActiveBuffer);
            fileDialogs.push_back(save ? "save" : "open");
            type = saveType;
            if (saveAs.empty()) return std::string();
            std::string path = saveAs.front();
            saveAs.pop_front();
            return path;
        };
        f.FormCreate();
        f.show();
        // Makes this the active window, so shortcuts reach it and the focus check in TypeText
        // holds.
        QApplication::setActiveWindow(&f);
        return f;
    }
    // Types a word into the code view's first word of line `line` (4 hex digits).
    void TypeWord(MainWindow& f, const char* digits, int line = 1)
    {
        // The focus comes first, then the caret, so that TypeText's check passes and the digits
        // land at column 7 of `line`.
        f.RichEdit1->setFocus();
        f.SetCaret(f.RichEdit1, {line, 7});
        TypeText(&f, digits);
    }
    // A path in the test's own folder; no file is created.
    std::string File(const char* name) const { return dir.filePath(name).toStdString(); }
    std::string Write(const char* name, const char* text) const
    {
        // Creates or truncates the file. The QFile closes when the function returns, so the text
        // is on disk before the caller uses the path.
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return File(name);
    }
    static std::string Read(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        // A file that cannot be opened reads as "". The substr(0, 13) checks then compare an empty
        // string and fail instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    std::vector<const platform::RecordingMessages::Box*> Questions() const
    {
        // Only boxes with Save, Discard and Cancel count, so other boxes, such as Clear Settings'
        // own confirmation, are left out. The pointers point into messages.boxes and are valid
        // until that list changes.
        std::vector<const platform::RecordingMessages::Box*> out;
        for (const auto& b : messages.boxes)
            if (b.buttons == MessageButtons::SaveDiscardCancel) out.push_back(&b);
        return out;
    }
    // Runs the program while `close` closes the window; true when the
    // program ended by itself.  A window that stays is left open, the event
    // loop ended from outside.
    bool Ends(MainWindow& f, const std::function<void()>& close)
    {
        QuitSeen quit;
        qApp->installEventFilter(&quit);
        // The close runs once the event loop has started. The inner timer is queued only after the
        // close has run, so it sees any quit the close caused. For example, Cancel leaves the
        // window visible with no quit: `forced` is set, the loop is ended from outside, and Ends
        // returns false.
        QTimer::singleShot(0, &f, [&] {
            close();
            // Posted after any quit the close asked for.
            QTimer::singleShot(0, &f, [&] {
                // The loop is already ending through the program's own quit, so nothing more is
                // needed.
                if (quit.seen && !f.isVisible()) return;   // ended
                // `forced` is set before the exit, so the filter stops counting any quit that
                // arrives from here on.
                quit.forced = true;   // a close refused, or a quit
                QCoreApplication::exit(0);   // no quit event: Qt closes no window
            });
        });
        {
            // The watchdog limits how long the loop may run, so a close that never returns cannot
            // hang the test.
            Watchdog watchdog("the window's close");
            QCoreApplication::exec();
        }
        qApp->removeEventFilter(&quit);
        // A quit the program asked for twice (the close, then the quit's own
        // close) must not end the next run.
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        // True only when a quit was seen, the test did not have to end the loop, and the window is
        // hidden.
        return quit.seen && !quit.forced && !f.isVisible();
    }
    struct QuitSeen : QObject {
        bool seen = false, forced = false;
        // Only looks: it returns false, so the Quit event still reaches the application.
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (watched == qApp && e->type() == QEvent::Quit && !forced) seen = true;
            return false;
        }
    };

    // When unset, every modal dialog is rejected; see ExecDialog in Open.
    std::function<int(QDialog&)> dialogs;
    platform::RecordingRestart restart;
    // Settings stored before the window starts, beside its device and language.
    std::vector<std::pair<std::string, std::string>> stored;
    std::vector<std::string> fileDialogs;   // "open" and "save", in order
    std::deque<std::string> saveAs;   // the file dialogs' answers, open and save
    int saveType = stIntelHex;   // the type chosen in the file dialog
    std::vector<int> activeAtDialog;   // the active buffer at each save dialog
};

// The ways a user closes the window: the window manager's close (the close
// box, Alt+F4), File > Exit by its mnemonics, and Exit's Ctrl+Q.
const std::vector<std::pair<const char*, std::function<void(MainWindow&)>>>& Closes()
{
    // Built once; each entry closes the window passed to it, so the same list serves every Open.
    static const std::vector<std::pair<const char*, std::function<void(MainWindow&)>>> closes = {
        {"close box", [](MainWindow& f) { f.windowHandle()->close(); }},
        {"Alt+F, X",
         [](MainWindow& f) {
             // Alt+F opens the File menu, and X then picks Exit by its mnemonic.
             Type(&f, Qt::Key_F, Qt::AltModifier);
             Type(&f, Qt::Key_X);
         }},
        {"Ctrl+Q", [](MainWindow& f) { Type(&f, Qt::Key_Q, Qt::ControlModifier); }},
    };
    return closes;
}

TEST_F(UnsavedBuffers, BuffersThatMatchTheirFileOrTheBlankCloseWithoutAQuestion)
{
    // The first code word of this file, 0x0201, is what the `loaded` checks below look for.
    const std::string loaded = Write("in.hex", ":0400000001020304F2\n:00000001FF\n");
    const std::string data = Write("data.bin", "\x12\x34");
    const struct {
        const char* what;
        std::function<void(MainWindow&)> action;
    } cases[] = {
        {"nothing done", [](MainWindow&) {}},
        {"other buffers shown and the window activated again",
         [](MainWindow& f) {
             // Switches to buffers 3, 5 and 1 (indexes 2, 4 and 0), activating the window again
             // after each switch; looking at buffers changes none of them.
             for (int set : {2, 4, 0}) {
                 f.TabControl1Change(set);
                 f.FormActivate();
             }
         }},
        {"a file opened",
         [&](MainWindow& f) {
             saveAs = {loaded};
             f.Action("Open1")->trigger();
             f.FormActivate();
         }},
        {"a data file opened", [&](MainWindow& f) { f.Files().OpenDataFile(data, ftBinary); }},
        {"a word typed and typed back",
         [&](MainWindow& f) {
             // Typing 3FFF back over the same word counts as no change, so a buffer is compared by
             // its contents, not by its edit history.
             TypeWord(f, "0123");
             TypeWord(f, "3FFF");
         }},
        {"an edit saved",
         [&](MainWindow& f) {
             TypeWord(f, "0123");
             saveAs = {File("saved.hex")};
             Type(&f, Qt::Key_S, Qt::ControlModifier);
         }},
        {"an edit, then another device", [&](MainWindow& f) {
             TypeWord(f, "0123");
             // No question is expected at all, so this direct dispatch asks nothing, and the
             // buffers of the new device count as unchanged.
             f.DispatchCommand(Number("PIC 16F628"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no recorded boxes and its own window.
        messages.boxes.clear();
        MainWindow& f = Open();
        c.action(f);
        EXPECT_TRUE(f.UnsavedBuffers().empty());
        EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
        // The streamed text is built only when the check fails, that is, when the list is not
        // empty, so front() is never called on an empty list.
        EXPECT_TRUE(Questions().empty()) << Questions().front()->text;
    }
}

TEST_F(UnsavedBuffers, EveryWayOfChangingABufferAsks)
{
    const std::string loaded = Write("in.hex", ":0400000001020304F2\n:00000001FF\n");
    const struct {
        const char* what;
        std::function<void(MainWindow&)> action;
        const char* buffers;
    } cases[] = {
        {"a word typed", [&](MainWindow& f) { TypeWord(f, "0123"); }, "1"},
        {"a byte typed in the data view",
         [](MainWindow& f) {
             f.Data1->setFocus();
             f.SetCaret(f.Data1, {1, 7});
             TypeText(&f, "12");
         },
         "1"},
        {"a paste",
         [](MainWindow& f) {
             QGuiApplication::clipboard()->setText("0123");
             f.RichEdit1->setFocus();
             f.SetCaret(f.RichEdit1, {2, 7});
             Type(&f, Qt::Key_V, Qt::ControlModifier);
         },
         "1"},
        {"a fill",
         [this](MainWindow& f) {
             dialogs = [&f](QDialog&) {
                 f.ValueEntry->Edit1->setText("4660");
                 return int(QDialog::Accepted);
             };
             f.Action("Settings1")->trigger();
             dialogs = nullptr;
         },
         "1"},
        {"a fuse box ticked by its key",
         [](MainWindow& f) {
             // The first fuse box, ticked with Space through the keyboard as a user would. The
             // ASSERT leaves only this lambda.
             QCheckBox* box = f.CheckBoxes[0];
             ASSERT_TRUE(box->isVisible());
             box->setFocus();
             Type(&f, Qt::Key_Space);
         },
         "1"},
        {"a file opened, then a word typed",
         [&](MainWindow& f) {
             saveAs = {loaded};
             f.Action("Open1")->trigger();
             TypeWord(f, "0000");
         },
         "1"},
        {"a data byte typed, then saved as binary (the code alone)",
         [&](MainWindow& f) {
             f.Data1->setFocus();
             f.SetCaret(f.Data1, {1, 7});
             TypeText(&f, "12");
             saveAs = {File("code.bin")};
             saveType = stBinary;
             ASSERT_TRUE(f.SaveAs1Click());
             saveType = stIntelHex;
         },
         "1"},
        {"words typed into buffers 3 and 5",
         [&](MainWindow& f) {
             for (Qt::Key key : {Qt::Key_3, Qt::Key_5}) {
                 f.RichEdit1->setFocus();
                 // Ctrl+N shows buffer N, which is index N-1; the question numbers buffers from 1,
                 // so indexes 2 and 4 are listed as "3, 5".
                 Type(&f, key, Qt::ControlModifier);
                 TypeWord(f, "0123");
             }
         },
         "3, 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.boxes.clear();
        MainWindow& f = Open();
        c.action(f);
        // Cancel keeps the window open, so Ends is false, and the next case's Open replaces the
        // window.
        messages.answers = {MessageAnswer::Cancel};
        EXPECT_FALSE(Ends(f, [&f] { f.windowHandle()->close(); }));
        ASSERT_EQ(Questions().size(), 1u);
        EXPECT_EQ(Questions()[0]->text,
                  std::string("Buffers with unsaved changes: ").append(c.buffers).append(".\n\nSave them before closing?"));
        EXPECT_EQ(Questions()[0]->captions, (std::vector<std::string>{"&Save", "&Discard", "&Cancel"}));
    }
}

TEST_F(UnsavedBuffers, ReadingTheDeviceAsks)
{
    bench::VirtualBench bench(bench::BenchSetup{0});
    bench.board().tracing = false;
    bench::PicSerialModel chip(bench::picChip("16F84"));
    bench.insert(chip);
    // Word 5 of the virtual chip is set so that a read can be seen in buffer 0.
    chip.code()[5] = 0x1234;
    MainWindow& f = Open("PIC 16F84", LangEnglish, bench.portName());
    bench.resetHardwareVars();
    f.Action("Read1")->trigger();
    ASSERT_EQ(f.Buffers.CodeBuffer(0)[5], 0x1234);
    // A read fills buffer 0 with words that no file holds, so the buffer counts as changed, just
    // as an edit does.
    EXPECT_EQ(f.UnsavedBuffers(), std::vector<int>{0});
    messages.answers = {MessageAnswer::Discard};
    EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
    EXPECT_EQ(Questions().size(), 1u);
}

TEST_F(UnsavedBuffers, CancelKeepsTheWindowDiscardEndsSaveWritesTheFileFirst)
{
    // Each way of closing is tried twice on the same window: Cancel first, then Discard. The
    // second question adds to the first in messages.boxes, so it is counted as 2.
    for (const auto& [way, close] : Closes()) {
        SCOPED_TRACE(way);
        messages.boxes.clear();
        MainWindow& f = Open();
        TypeWord(f, "0123");
        // Cancel: the window and the edit stay.
        messages.answers = {MessageAnswer::Cancel};
        EXPECT_FALSE(Ends(f, [&] { close(f); }));
        EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0123);
        EXPECT_EQ(Questions().size(), 1u);
        // Discard: the program ends, nothing is written.
        QApplication::setActiveWindow(&f);
        f.RichEdit1->setFocus();
        messages.answers = {MessageAnswer::Discard};
        EXPECT_TRUE(Ends(f, [&] { close(f); }));
        EXPECT_EQ(Questions().size(), 2u);
        // Discard shows no save dialog.
        EXPECT_TRUE(activeAtDialog.empty());
    }
    // Save: the save dialog, the file, then the end.
    MainWindow& f = Open();
    TypeWord(f, "0123");
    messages.answers = {MessageAnswer::Save};
    // The path has no extension; the file is read back as out.hex, so an Intel HEX save adds
    // ".hex". The record starts with the typed word 0x0123, low byte first: "2301".
    saveAs = {File("out")};
    EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
    EXPECT_EQ(Read(File("out.hex")).substr(0, 13), ":100000002301");
    // Save, but the save dialog cancelled: the window stays.
    MainWindow& g = Open();
    TypeWord(g, "0123");
    messages.answers = {MessageAnswer::Save};
    EXPECT_FALSE(Ends(g, [&g] { g.windowHandle()->close(); }));
    EXPECT_EQ(g.UnsavedBuffers(), std::vector<int>{0});
}

TEST_F(UnsavedBuffers, SaveTakesEachChangedBufferInTurnAndACancelKeepsTheRest)
{
    MainWindow& f = Open();
    // Ctrl+2 and Ctrl+4 show buffers 2 and 4 (indexes 1 and 3), and a different word is typed into
    // each.
    for (auto [key, digits] : {std::pair{Qt::Key_2, "0222"}, std::pair{Qt::Key_4, "0444"}}) {
        f.RichEdit1->setFocus();
        Type(&f, key, Qt::ControlModifier);
        TypeWord(f, digits);
    }
    // Back to buffer 1, so the save must switch to each changed buffer in turn.
    Type(&f, Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(f.UnsavedBuffers(), (std::vector<int>{1, 3}));
    // The second save dialog cancelled: buffer 2 is saved, 4 is not.
    messages.answers = {MessageAnswer::Save};
    // One path only: buffer 2 is saved to two.hex, and the second dialog finds the queue empty and
    // cancels.
    saveAs = {File("two")};
    EXPECT_FALSE(Ends(f, [&f] { f.windowHandle()->close(); }));
    // Each buffer is active while its own save dialog is open.
    EXPECT_EQ(activeAtDialog, (std::vector<int>{1, 3}));
    EXPECT_EQ(Read(File("two.hex")).substr(0, 13), ":100000002202");
    EXPECT_EQ(f.UnsavedBuffers(), std::vector<int>{3});
    // Asked again: buffer 4 alone.
    activeAtDialog.clear();
    messages.answers = {MessageAnswer::Save};
    saveAs = {File("four")};
    EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
    EXPECT_EQ(activeAtDialog, std::vector<int>{3});
    ASSERT_FALSE(Questions().empty());
    // The second question lists only what is still unsaved.
    EXPECT_EQ(Questions().back()->text, "Buffers with unsaved changes: 4.\n\nSave them before closing?");
    EXPECT_EQ(Read(File("four.hex")).substr(0, 13), ":100000004404");
}

TEST_F(UnsavedBuffers, TheQuestionSpeaksTheWindowsLanguage)
{
    // Every language, each with its own window and its own recorded boxes.
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        messages.boxes.clear();
        MainWindow& f = Open("PIC 16F84", language);
        TypeWord(f, "0123");
        messages.answers = {MessageAnswer::Discard};
        EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
        ASSERT_EQ(Questions().size(), 1u);
        const auto& box = *Questions()[0];
        // The buffer number follows ": " in every language.
        EXPECT_NE(box.text.find(": 1"), std::string::npos) << box.text;
        if (language != LangEnglish) {
            EXPECT_EQ(box.text.find("unsaved"), std::string::npos) << box.text;
        }
        if (language == LangRussian) {
            EXPECT_EQ(box.text, "Буферы с несохранёнными изменениями: 1.\n\nСохранить их перед закрытием?");
        }
        // Three captions with a mnemonic each, no two alike.
        ASSERT_EQ(box.captions.size(), 3u);
        std::set<std::string> keys;
        for (const std::string& caption : box.captions) {
            const size_t at = caption.find('&');
            ASSERT_NE(at, std::string::npos) << caption;
            // The mnemonic is the letter after '&'. Taking it through QString keeps a Cyrillic
            // letter whole rather than cutting its UTF-8 bytes, and lowercasing makes "S" and "s"
            // the same key.
            keys.insert(QString::fromStdString(caption.substr(at + 1)).left(1).toLower().toStdString());
        }
        EXPECT_EQ(keys.size(), 3u) << box.captions[0] << " " << box.captions[1] << " " << box.captions[2];
    }
    // Leaves English selected after the loop has gone through every language.
    SelectLanguage(LangEnglish);
}

// The other ways of throwing buffers away, each as a user takes it: a
// restart (Clear Settings, a language change to or from Russian, the
// driver option), a device selection from every place that offers one, and
// a file opened into the active buffer (Open, Open Data File, the recent
// files, a drop, the smartcard wizard).
struct LossPath {
    // Names the path in the trace of each check.
    const char* what;
    // The kind of loss, which chooses the question's wording and which buffers UnsavedBuffers
    // counts for this path.
    TBufferLoss loss;
    // Before the change: what the path needs (a recent file, a shortcut...).
    std::function<void(MainWindow&)> prepare;
    // The keys and clicks that take the path.
    std::function<void(MainWindow&)> run;
    // Every effect of the path is there; none is (a Cancel).
    std::function<bool(MainWindow&)> wentOn, untouched;
    // Answers to boxes before the question (Clear Settings' own), files the
    // path opens after any save.
    std::vector<MessageAnswer> before = {};
    std::vector<std::string> opens = {};
    // When true, Changed types a data byte; otherwise it types a code word.
    bool dataChange = false;   // the change is a data byte, not a code word
    // The window starts in this language, so the path's keys must match that language's mnemonics.
    int language = LangEnglish;
};

class UnsavedBufferLosses : public UnsavedBuffers {
protected:
    std::vector<LossPath> Paths()
    {
        // The first code word of in.hex is 0x0201 and the first data byte of data.hex is 0x34;
        // `loaded` and `dataLoaded` check for these.
        const std::string hex = Write("in.hex", ":0400000001020304F2\n:00000001FF\n");
        const std::string data = Write("data.hex", ":02000000345674\n:00000001FF\n");
        // Stored under PortFileCom1 before each Open, next to the device and language.
        stored = {{"PortFileCom1", File("no-port")}};
        // restarts is zeroed by Reset, so 1 means this path restarted once and 0 means it did not
        // restart.
        const auto restarted = [this](MainWindow&) { return restart.restarts == 1; };
        const auto notRestarted = [this](MainWindow&) { return restart.restarts == 0; };
        const auto storedLanguage = [] { return Settings().ReadString("Language", ""); };
        const auto loaded = [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0] == 0x0201; };
        const auto dataLoaded = [](MainWindow& f) { return f.Buffers.DataBuffer(0)[0] == 0x34; };
        // A device counts as selected only when the window's device, the tool bar list and the
        // device menu's check mark all agree.
        const auto device = [](const char* name) {
            return [name](MainWindow& f) {
                return f.CurrentDevice.Name == name && f.ComboBox4->currentText().toStdString() == name &&
                       f.DeviceAction(Number(name))->isChecked();
            };
        };
        // Counts the ticks over the whole catalogue, so a menu choice that leaves the old device
        // ticked as well fails the check.
        const auto onlyDeviceChecked = [](const char* name) {
            return [name](MainWindow& f) {
                if (f.CurrentDevice.Name != name || f.ComboBox4->currentText().toStdString() != name) return false;
                int checked = 0;
                for (const TCatalogueEntry& e : Catalogue()) checked += f.DeviceAction(e.Number)->isChecked();
                return checked == 1 && f.DeviceAction(Number(name))->isChecked();
            };
        };
        const auto drop = [](bool onCode, std::string path) {
            return [onCode, path](MainWindow& f) { DropFile(f, onCode, path); };
        };
        // Answers only the options dialog, after applying `edit`, and accepts it; any other dialog
        // is rejected.
        const auto options = [this](std::function<void(OptionsDialog&)> edit) {
            dialogs = [edit](QDialog& d) {
                auto* o = qobject_cast<OptionsDialog*>(&d);
                if (!o) return int(QDialog::Rejected);
                edit(*o);
                return int(QDialog::Accepted);
            };
        };
        return {
            {"Settings > Clear Settings", TBufferLoss::Restart, {},
             [](MainWindow& f) {
                 // Alt+S opens Settings and E picks Clear Settings. Its own confirmation takes the
                 // Yes queued in `before`, so the question on buffers comes after it.
                 Type(&f, Qt::Key_S, Qt::AltModifier);
                 Type(&f, Qt::Key_E);
             },
             [this](MainWindow&) {
                 // The settings store is wiped and the program restarted.
                 return restart.restarts == 1 && !platform::SettingsStore::keyExists(kSettingsKey);
             },
             [this](MainWindow&) { return restart.restarts == 0 && Settings().Integer("Device") == Number("PIC 16F84"); },
             {MessageAnswer::Yes}},
            {"Settings > Options, English to Russian", TBufferLoss::Restart,
             [=](MainWindow&) { options([](OptionsDialog& d) { d.ComboBox(7)->setCurrentIndex(LangRussian); }); },
             [](MainWindow& f) {
                 Type(&f, Qt::Key_S, Qt::AltModifier);
                 Type(&f, Qt::Key_O);
             },
             [=](MainWindow& f) { return restarted(f) && storedLanguage() == "6"; },
             [=](MainWindow& f) {
                 // On Cancel the language stays English in the store, in the options and in the
                 // menus.
                 return notRestarted(f) && storedLanguage() == "0" && f.Options.Language == LangEnglish &&
                        f.Action("File1")->text() == "&File";
             }},
            {"Settings > Options, Russian to English", TBufferLoss::Restart,
             [=](MainWindow&) { options([](OptionsDialog& d) { d.ComboBox(7)->setCurrentIndex(LangEnglish); }); },
             [](MainWindow& f) {
                 // The window starts in Russian, so the menu mnemonics are Cyrillic letters.
                 Type(&f, QChar(u'Н'), Qt::AltModifier);   // "&Настройки"
                 Type(&f, QChar(u'м'));                    // "Пара&метры"
             },
             [=](MainWindow& f) { return restarted(f) && storedLanguage() == "0"; },
             [=](MainWindow& f) {
                 return notRestarted(f) && storedLanguage() == "6" && f.Options.Language == LangRussian;
             },
             {}, {}, false, LangRussian},
            {"Settings > Options, the driver switched on", TBufferLoss::Restart,
             [=](MainWindow& f) {
                 // Makes the driver count as usable, so the check box can be switched on on any
                 // machine.
                 f.EnsureOptionsDialog()->DriverUsable = [] { return true; };
                 options([](OptionsDialog& d) { d.CheckBox(10)->click(); });   // asks to restart: Yes
             },
             [](MainWindow& f) {
                 Type(&f, Qt::Key_S, Qt::AltModifier);
                 Type(&f, Qt::Key_O);
             },
             [=](MainWindow& f) { return restarted(f) && Settings().ReadString("UsesDriver", "") == "1"; },
             [=](MainWindow& f) { return notRestarted(f) && Settings().ReadString("UsesDriver", "") == ""; },
             {MessageAnswer::Yes}},
            {"File > Open File (Ctrl+O)", TBufferLoss::OpenFile, {},
             [](MainWindow& f) { Type(&f, Qt::Key_O, Qt::ControlModifier); }, loaded,
             [this](MainWindow&) { return std::ranges::count(fileDialogs, "open") == 0; }, {}, {hex}},
            {"File > Open Data File", TBufferLoss::OpenDataFile, {},
             [](MainWindow& f) {
                 Type(&f, Qt::Key_F, Qt::AltModifier);
                 Type(&f, Qt::Key_D);
             },
             dataLoaded, [this](MainWindow&) { return std::ranges::count(fileDialogs, "open") == 0; }, {}, {data},
             true},
            {"File > Recent Files", TBufferLoss::OpenFile,
             [=](MainWindow& f) { f.Files().OpenAndRemember(hex, ftIntelHex8); f.RebuildRecentFiles(); },
             [](MainWindow& f) {
                 Type(&f, Qt::Key_F, Qt::AltModifier);
                 Type(&f, Qt::Key_L);
                 // Alt+F, then L for the recent files; Return picks the entry the menu opens on.
                 Type(&f, Qt::Key_Return);
             },
             loaded, [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0] == 0x0123; }},
            {"Alt+F1, the newest recent file", TBufferLoss::OpenFile,
             [=](MainWindow& f) { f.Files().OpenAndRemember(hex, ftIntelHex8); f.RebuildRecentFiles(); },
             [](MainWindow& f) { Type(&f, Qt::Key_F1, Qt::AltModifier); }, loaded,
             [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0] == 0x0123; }},
            {"a file dropped on the code view", TBufferLoss::OpenFile, {}, drop(true, hex), loaded,
             [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0] == 0x0123; }},
            {"a file dropped on the data view", TBufferLoss::OpenDataFile, {}, drop(false, data), dataLoaded,
             [](MainWindow& f) { return f.Buffers.DataBuffer(0)[0] == 0x12; }, {}, {}, true},
            {"the tool bar's device list", TBufferLoss::Device, {},
             [](MainWindow& f) {
                 f.ComboBox4->setFocus();
                 // Down selects the next device in the list, so the path leaves the 16F84, and the
                 // new device's buffers no longer hold the typed word.
                 Type(&f, Qt::Key_Down);
             },
             [](MainWindow& f) { return f.CurrentDevice.Name != "PIC 16F84" && f.Buffers.CodeBuffer(0)[0] != 0x0123; },
             device("PIC 16F84")},
            {"Settings > Device, its first device", TBufferLoss::Device, {},
             [](MainWindow& f) {
                 Type(&f, Qt::Key_S, Qt::AltModifier);
                 Type(&f, Qt::Key_D);
                 // Right opens the device submenu and Return picks the first item in it, which the
                 // test expects to be the 59C11.
                 Type(&f, Qt::Key_Right);
                 Type(&f, Qt::Key_Return);
             },
             onlyDeviceChecked("59C11"), onlyDeviceChecked("PIC 16F84")},
            {"Settings > Recent Devices", TBufferLoss::Device,
             [](MainWindow& f) {
                 // Selecting the 16F628 and then the 16F84 leaves the 16F628 second in the recent
                 // devices, where the 2 key below picks it.
                 f.DispatchCommand(Number("PIC 16F628"));
                 f.DispatchCommand(Number("PIC 16F84"));
             },
             [](MainWindow& f) {
                 Type(&f, Qt::Key_S, Qt::AltModifier);
                 Type(&f, Qt::Key_R);
                 Type(&f, Qt::Key_2);
             },
             device("PIC 16F628"), device("PIC 16F84")},
            {"Ctrl+F1, a device shortcut", TBufferLoss::Device,
             [](MainWindow& f) {
                 // The first device shortcut is set in the options dialog itself, without
                 // accepting the dialog; Ctrl+F1 then selects it.
                 f.EnsureOptionsDialog()->ComboBox(1)->setCurrentIndex(f.DeviceList.IndexOfName("PIC 16F628"));
             },
             [](MainWindow& f) { Type(&f, Qt::Key_F1, Qt::ControlModifier); }, device("PIC 16F628"),
             device("PIC 16F84")},
            {"Command > Smartcard Wizard, its first step", TBufferLoss::Device,
             [this](MainWindow& f) {
                 f.Options.SmartWiz = true;   // a 16C84 on the card
                 // Presses the first step's button with Space and then rejects the wizard; the
                 // device is already chosen by that first step, so the path goes on.
                 dialogs = [](QDialog& d) {
                     if (auto* w = dynamic_cast<SmartcardWizardWindow*>(&d)) {
                         w->show();
                         w->Button1->setFocus();
                         QTest::keyClick(w->Button1, Qt::Key_Space);
                         w->hide();
                     }
                     return int(QDialog::Rejected);
                 };
             },
             [](MainWindow& f) {
                 Type(&f, Qt::Key_C, Qt::AltModifier);
                 Type(&f, Qt::Key_W);
             },
             [](MainWindow& f) { return f.CurrentDevice.Name == "PIC 16C84"; }, device("PIC 16F84")},
        };
    }
    // The window on a 16F84 with the path's preparation, then a change.
    MainWindow& Changed(const LossPath& p, bool change = true)
    {
        // Prepared before the change, so any file the preparation opens is edited afterwards.
        MainWindow& f = Open("PIC 16F84", p.language);
        if (p.prepare) p.prepare(f);
        // No change, and the focus is not moved.
        if (!change) return f;
        if (p.dataChange) {
            f.Data1->setFocus();
            f.SetCaret(f.Data1, {1, 7});
            TypeText(&f, "12");
        } else {
            TypeWord(f, "0123");
        }
        // The path's keys start from the code view, wherever the change put the focus.
        f.RichEdit1->setFocus();
        return f;
    }
    // Each path on settings of its own: one leaves the driver option on,
    // another the store wiped.
    void Reset()
    {
        // Destroys the last window first, then wipes the store, so each path starts from the
        // settings Open writes.
        form.reset();
        platform::SettingsStore::deleteKey(kSettingsKey);
        messages.boxes.clear();
        messages.answers.clear();
        // Back to 0, so restarted and notRestarted judge this path alone.
        restart.restarts = 0;
        fileDialogs.clear();
        activeAtDialog.clear();
        saveAs.clear();
        dialogs = nullptr;
    }
};

TEST_F(UnsavedBufferLosses, NothingChangedNothingAsked)
{
    for (const LossPath& p : Paths()) {
        SCOPED_TRACE(p.what);
        Reset();
        MainWindow& f = Changed(p, false);
        // The answers for boxes before the question are queued, such as the Yes for Clear
        // Settings.
        messages.answers.assign(p.before.begin(), p.before.end());
        saveAs.assign(p.opens.begin(), p.opens.end());
        p.run(f);
        EXPECT_TRUE(Questions().empty()) << Questions().front()->text;
        EXPECT_TRUE(p.wentOn(f));
        // With nothing changed there is no question and no save dialog.
        EXPECT_EQ(std::ranges::count(fileDialogs, "save"), 0);
    }
}

TEST_F(UnsavedBufferLosses, CancelKeepsEverythingAsItWas)
{
    for (const LossPath& p : Paths()) {
        SCOPED_TRACE(p.what);
        Reset();
        MainWindow& f = Changed(p);
        // Only buffer 0 changed, so only buffer 0 is counted for this kind of loss.
        const std::vector<int> unsaved = f.UnsavedBuffers(p.loss);
        EXPECT_EQ(unsaved, std::vector<int>{0});
        messages.answers.assign(p.before.begin(), p.before.end());
        messages.answers.push_back(MessageAnswer::Cancel);
        saveAs.assign(p.opens.begin(), p.opens.end());
        p.run(f);
        EXPECT_EQ(Questions().size(), 1u);
        if (!Questions().empty()) {
            // The wording depends on the kind of loss, so it is compared with
            // UnsavedBuffersQuestion for the same buffers and loss.
            EXPECT_EQ(Questions()[0]->text, UnsavedBuffersQuestion(unsaved, p.loss));
            EXPECT_EQ(Questions()[0]->captions, UnsavedBuffersButtons());
        }
        EXPECT_TRUE(p.untouched(f));
        EXPECT_FALSE(p.wentOn(f));
        EXPECT_EQ(f.UnsavedBuffers(p.loss), unsaved);
        // Cancel shows neither the save dialog nor the path's open dialog.
        EXPECT_TRUE(fileDialogs.empty());
    }
}

TEST_F(UnsavedBufferLosses, DiscardGoesOnSaveWritesTheBufferFirst)
{
    for (const LossPath& p : Paths()) {
        for (const MessageAnswer answer : {MessageAnswer::Discard, MessageAnswer::Save}) {
            SCOPED_TRACE(std::string(p.what) + (answer == MessageAnswer::Save ? ", Save" : ", Discard"));
            Reset();
            MainWindow& f = Changed(p);
            messages.answers.assign(p.before.begin(), p.before.end());
            messages.answers.push_back(answer);
            // The save path is queued before the files the path opens, because the save dialog
            // comes first.
            if (answer == MessageAnswer::Save) saveAs.push_back(File("kept"));
            saveAs.insert(saveAs.end(), p.opens.begin(), p.opens.end());
            // Removed before each run, so a kept.hex from an earlier path cannot pass the check.
            QFile::remove(dir.filePath("kept.hex"));
            p.run(f);
            EXPECT_EQ(Questions().size(), 1u);
            EXPECT_TRUE(p.wentOn(f));
            if (answer == MessageAnswer::Discard) {
                // Discard writes nothing, so there is no save dialog.
                EXPECT_EQ(std::ranges::count(fileDialogs, "save"), 0);
                continue;
            }
            ASSERT_FALSE(fileDialogs.empty());
            EXPECT_EQ(fileDialogs.front(), "save");
            // Intel HEX of the 16F84: code words from 0, data bytes from 4200h.
            EXPECT_NE(Read(File("kept.hex")).find(p.dataChange ? ":104200001200" : ":100000002301"), std::string::npos);
        }
    }
}

// Save before a device selection takes each changed buffer in turn, shown
// while its file is chosen, then goes back to the buffer the user was in.
TEST_F(UnsavedBuffers, SaveBeforeADeviceShowsEachBufferThenGoesBack)
{
    MainWindow& f = Open();
    // Ctrl+3 and Ctrl+4 show indexes 2 and 3, and the same word is typed into each.
    for (Qt::Key key : {Qt::Key_3, Qt::Key_4}) {
        f.RichEdit1->setFocus();
        Type(&f, key, Qt::ControlModifier);
        TypeWord(f, "0123");
    }
    // The user is in buffer 2 (index 1) when the device changes.
    Type(&f, Qt::Key_2, Qt::ControlModifier);
    messages.answers = {MessageAnswer::Save};
    saveAs = {File("three"), File("four")};
    f.ComboBox4->setFocus();
    Type(&f, Qt::Key_Down);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0]->text, UnsavedBuffersQuestion({2, 3}, TBufferLoss::Device));
    // Buffers 3 and 4 are shown in turn while their files are chosen: three.hex, then four.hex.
    EXPECT_EQ(activeAtDialog, (std::vector<int>{2, 3}));
    EXPECT_NE(f.CurrentDevice.Name, "PIC 16F84");
    // Afterwards the window is back on buffer 2, both in its buffers and on its tab.
    EXPECT_EQ(f.Buffers.ActiveBuffer, 1);
    EXPECT_EQ(f.TabControl1->currentIndex(), 1);
    EXPECT_EQ(Read(File("four.hex")).substr(0, 13), ":100000002301");
}

// Opening a file replaces the active buffer, a data file its data only:
// changes anywhere else are not theirs to ask about.
TEST_F(UnsavedBuffers, OpeningAsksOnlyAboutWhatItReplaces)
{
    const std::string hex = Write("in.hex", ":0400000001020304F2\n:00000001FF\n");
    const std::string data = Write("data.hex", ":02000000345674\n:00000001FF\n");
    MainWindow& f = Open();
    f.RichEdit1->setFocus();
    // Buffer 2 (index 1) is edited first, then buffer 1 (index 0), and buffer 1 stays active.
    Type(&f, Qt::Key_2, Qt::ControlModifier);
    TypeWord(f, "0123");   // buffer 2's code
    Type(&f, Qt::Key_1, Qt::ControlModifier);
    TypeWord(f, "0456");   // buffer 1's code
    // A data file over buffer 1: its data is unchanged.
    saveAs = {data};
    Type(&f, Qt::Key_F, Qt::AltModifier);
    Type(&f, Qt::Key_D);
    // The data comes from the file while buffer 1's typed code stays, so the code edit was not in
    // question.
    EXPECT_EQ(f.Buffers.DataBuffer(0)[0], 0x34);
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0456);
    EXPECT_TRUE(Questions().empty());
    // A file over buffer 3: buffers 1 and 2 are not replaced.
    Type(&f, Qt::Key_3, Qt::ControlModifier);
    saveAs = {hex};
    Type(&f, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.Buffers.CodeBuffer(2)[0], 0x0201);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(f.UnsavedBuffers(), (std::vector<int>{0, 1}));
}

// A save that writes only part of the changes (a binary file holds the code
// alone) does not count: what would lose the rest does not go on.
TEST_F(UnsavedBuffers, ASaveThatLeavesChangesBehindTakesNothing)
{
    const std::string data = Write("data.hex", ":02000000345674\n:00000001FF\n");
    const struct {
        const char* what;
        // Returns true when the path went on: the data file loaded, or the program ended.
        std::function<bool(MainWindow&)> run;   // true when the path went on
    } cases[] = {
        {"File > Open Data File",
         [&](MainWindow& f) {
             saveAs.push_back(data);
             Type(&f, Qt::Key_F, Qt::AltModifier);
             Type(&f, Qt::Key_D);
             return f.Buffers.DataBuffer(0)[0] == 0x34;
         }},
        {"the close box", [&](MainWindow& f) { return Ends(f, [&f] { f.windowHandle()->close(); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.boxes.clear();
        MainWindow& f = Open();
        f.Data1->setFocus();
        f.SetCaret(f.Data1, {1, 7});
        // A data byte is typed into buffer 1; the binary save below holds the code alone.
        TypeText(&f, "12");
        messages.answers = {MessageAnswer::Save};
        saveAs = {File("code.bin")};
        saveType = stBinary;
        // The binary file is written but the data byte is still unsaved, so the path stops without
        // a second question.
        EXPECT_FALSE(c.run(f));
        saveType = stIntelHex;
        EXPECT_EQ(Questions().size(), 1u);
        EXPECT_TRUE(QFile::exists(dir.filePath("code.bin")));
        // The data byte is neither replaced nor lost.
        EXPECT_EQ(f.Buffers.DataBuffer(0)[0], 0x12);
        EXPECT_EQ(f.UnsavedBuffers(), std::vector<int>{0});
    }
}

// OK in Settings > Options, which the paths above take, writes or removes
// the desktop's file-type entries (here: removes them, the shell option
// being off).  A window test's OK reaches the entries in its own folder,
// never the user's.
TEST_F(UnsavedBuffers, OptionsOkKeepsToTheTestsOwnDesktopFolder)
{
    // Both files exist before OK, so that their removal shows the entries in the test's folder
    // were reached.
    const QString data = dir.filePath("data");
    const QString entry = data + "/applications/brennik-hex.desktop";
    const QString package = data + "/mime/packages/brennik.xml";
    ASSERT_TRUE(QDir().mkpath(data + "/applications") && QDir().mkpath(data + "/mime/packages"));
    // Each file holds a marker that names the program.
    for (const auto& [path, text] : {std::pair{entry, "[Desktop Entry]\nX-Brennik-FileType=1\n"},
                                     std::pair{package, "<mime-info><!-- written by brennik --></mime-info>\n"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    MainWindow& f = Open();
    // Only the options dialog is accepted, with its values as they are.
    dialogs = [](QDialog& d) { return int(qobject_cast<OptionsDialog*>(&d) ? QDialog::Accepted : QDialog::Rejected); };
    Type(&f, Qt::Key_S, Qt::AltModifier);
    Type(&f, Qt::Key_O);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(QFile::exists(package));
}

// A run without the window and the command line's quit end the program
// without a question, changed buffers or not.
TEST_F(UnsavedBuffers, TheProgramsOwnEndsAskNothing)
{
    MainWindow& f = Open();
    // Buffer 0 is changed first, so a question would be due if these ends asked.
    TypeWord(f, "0123");
    ASSERT_FALSE(f.UnsavedBuffers().empty());
    EXPECT_TRUE(Ends(f, [&f] { f.Quit(); }));   // what -q does after its action
    MainWindow& g = Open();
    TypeWord(g, "0123");
    // A window marked hidden, as in a run without the window, closes without asking.
    g.Hidden = true;
    EXPECT_TRUE(Ends(g, [&g] { g.close(); }));
    // Boxes were not cleared between the two windows, so this covers both ends.
    EXPECT_TRUE(Questions().empty());
}

}  // namespace
}  // namespace brennik
