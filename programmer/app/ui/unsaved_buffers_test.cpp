// Closing the main window with buffers whose changes no file holds: what
// counts as a change, the question with its three answers, saving several
// buffers in turn, and the ends of the program that ask nothing.
#include "programmer/app/ui/main_window.h"

#include "platform/services.h"
#include "programmer/app/settings.h"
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
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace brennik {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;

int Number(const char* name) { return FindDeviceByName(name)->Number; }

// Keys typed at the window: they go to whatever has the focus there (an
// open menu takes them first).
void Type(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = QApplication::activePopupWidget();
    if (!to) to = QApplication::focusWidget();
    ASSERT_TRUE(to && (to == QApplication::activePopupWidget() || to->window() == window))
        << "the window has no focused control";
    QTest::keyClick(to, key, modifiers);
}

void TypeText(QWidget* window, const char* text)
{
    for (const char* c = text; *c; ++c) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && focus->window() == window) << "the window has no focused control";
        QTest::keyClicks(focus, QString(QChar(*c)));
    }
}

class UnsavedBuffers : public WindowTestEnvironment {
protected:
    // The window on a 16F84 (or `device`), shown and active, its file
    // dialog answered from saveAs ("" cancels it).
    MainWindow& Open(const char* device = "PIC 16F84", int language = LangEnglish,
                     const std::string& port = "Com1")
    {
        Settings s;
        s.WriteString("Programmer", "0");
        s.WriteString("Port", port);
        s.WriteString("Device", std::to_string(Number(device)));
        s.WriteString("Language", std::to_string(language));
        form = std::make_unique<MainWindow>();
        MainWindow& f = *form;
        f.ProbePort = [](const std::string&) { return true; };
        f.ExecDialog = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        f.FileDialog = [this, &f](bool, int& type) {
            activeAtDialog.push_back(f.Buffers.ActiveBuffer);
            type = saveType;
            if (saveAs.empty()) return std::string();
            std::string path = saveAs.front();
            saveAs.pop_front();
            return path;
        };
        f.FormCreate();
        f.show();
        QApplication::setActiveWindow(&f);
        return f;
    }
    // Types a word into the code view's first word of line `line` (4 hex digits).
    void TypeWord(MainWindow& f, const char* digits, int line = 1)
    {
        f.RichEdit1->setFocus();
        f.SetCaret(f.RichEdit1, {line, 7});
        TypeText(&f, digits);
    }
    std::string File(const char* name) const { return dir.filePath(name).toStdString(); }
    std::string Write(const char* name, const char* text) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return File(name);
    }
    static std::string Read(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    std::vector<const platform::RecordingMessages::Box*> Questions() const
    {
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
        QTimer::singleShot(0, &f, [&] {
            close();
            // Posted after any quit the close asked for.
            QTimer::singleShot(0, &f, [&] {
                if (quit.seen && !f.isVisible()) return;   // ended
                quit.forced = true;   // a close refused, or a quit
                QCoreApplication::exit(0);   // no quit event: Qt closes no window
            });
        });
        {
            Watchdog watchdog("the window's close");
            QCoreApplication::exec();
        }
        qApp->removeEventFilter(&quit);
        // A quit the program asked for twice (the close, then the quit's own
        // close) must not end the next run.
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        return quit.seen && !quit.forced && !f.isVisible();
    }
    struct QuitSeen : QObject {
        bool seen = false, forced = false;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (watched == qApp && e->type() == QEvent::Quit && !forced) seen = true;
            return false;
        }
    };

    std::function<int(QDialog&)> dialogs;
    std::deque<std::string> saveAs;
    int saveType = stIntelHex;   // the type chosen in the file dialog
    std::vector<int> activeAtDialog;
};

// The ways a user closes the window: the window manager's close (the close
// box, Alt+F4), File > Exit by its mnemonics, and Exit's Ctrl+Q.
const std::vector<std::pair<const char*, std::function<void(MainWindow&)>>>& Closes()
{
    static const std::vector<std::pair<const char*, std::function<void(MainWindow&)>>> closes = {
        {"close box", [](MainWindow& f) { f.windowHandle()->close(); }},
        {"Alt+F, X",
         [](MainWindow& f) {
             Type(&f, Qt::Key_F, Qt::AltModifier);
             Type(&f, Qt::Key_X);
         }},
        {"Ctrl+Q", [](MainWindow& f) { Type(&f, Qt::Key_Q, Qt::ControlModifier); }},
    };
    return closes;
}

TEST_F(UnsavedBuffers, BuffersThatMatchTheirFileOrTheBlankCloseWithoutAQuestion)
{
    const std::string loaded = Write("in.hex", ":0400000001020304F2\n:00000001FF\n");
    const std::string data = Write("data.bin", "\x12\x34");
    const struct {
        const char* what;
        std::function<void(MainWindow&)> action;
    } cases[] = {
        {"nothing done", [](MainWindow&) {}},
        {"other buffers shown and the window activated again",
         [](MainWindow& f) {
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
             f.DispatchCommand(Number("PIC 16F628"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.boxes.clear();
        MainWindow& f = Open();
        c.action(f);
        EXPECT_TRUE(f.UnsavedBuffers().empty());
        EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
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
    chip.code()[5] = 0x1234;
    MainWindow& f = Open("PIC 16F84", LangEnglish, bench.portName());
    bench.resetHardwareVars();
    f.Action("Read1")->trigger();
    ASSERT_EQ(f.Buffers.CodeBuffer(0)[5], 0x1234);
    EXPECT_EQ(f.UnsavedBuffers(), std::vector<int>{0});
    messages.answers = {MessageAnswer::Discard};
    EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
    EXPECT_EQ(Questions().size(), 1u);
}

TEST_F(UnsavedBuffers, CancelKeepsTheWindowDiscardEndsSaveWritesTheFileFirst)
{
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
        EXPECT_TRUE(activeAtDialog.empty());
    }
    // Save: the save dialog, the file, then the end.
    MainWindow& f = Open();
    TypeWord(f, "0123");
    messages.answers = {MessageAnswer::Save};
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
    for (auto [key, digits] : {std::pair{Qt::Key_2, "0222"}, std::pair{Qt::Key_4, "0444"}}) {
        f.RichEdit1->setFocus();
        Type(&f, key, Qt::ControlModifier);
        TypeWord(f, digits);
    }
    Type(&f, Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(f.UnsavedBuffers(), (std::vector<int>{1, 3}));
    // The second save dialog cancelled: buffer 2 is saved, 4 is not.
    messages.answers = {MessageAnswer::Save};
    saveAs = {File("two")};
    EXPECT_FALSE(Ends(f, [&f] { f.windowHandle()->close(); }));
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
    EXPECT_EQ(Questions().back()->text, "Buffers with unsaved changes: 4.\n\nSave them before closing?");
    EXPECT_EQ(Read(File("four.hex")).substr(0, 13), ":100000004404");
}

TEST_F(UnsavedBuffers, TheQuestionSpeaksTheWindowsLanguage)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        messages.boxes.clear();
        MainWindow& f = Open("PIC 16F84", language);
        TypeWord(f, "0123");
        messages.answers = {MessageAnswer::Discard};
        EXPECT_TRUE(Ends(f, [&f] { f.windowHandle()->close(); }));
        ASSERT_EQ(Questions().size(), 1u);
        const auto& box = *Questions()[0];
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
            keys.insert(QString::fromStdString(caption.substr(at + 1)).left(1).toLower().toStdString());
        }
        EXPECT_EQ(keys.size(), 3u) << box.captions[0] << " " << box.captions[1] << " " << box.captions[2];
    }
    SelectLanguage(LangEnglish);
}

// A run without the window and the command line's quit end the program
// without a question, changed buffers or not.
TEST_F(UnsavedBuffers, TheProgramsOwnEndsAskNothing)
{
    MainWindow& f = Open();
    TypeWord(f, "0123");
    ASSERT_FALSE(f.UnsavedBuffers().empty());
    EXPECT_TRUE(Ends(f, [&f] { f.Quit(); }));   // what -q does after its action
    MainWindow& g = Open();
    TypeWord(g, "0123");
    g.Hidden = true;
    EXPECT_TRUE(Ends(g, [&g] { g.close(); }));
    EXPECT_TRUE(Questions().empty());
}

}  // namespace
}  // namespace brennik
