#include "simulator/tools/ui/editorwindows.h"

#include "platform/qt/qt_services.h"
#include "platform/services.h"
#include "platform/user_file.h"
#include "platform/user_file_test_support.h"
#include "simulator/engine/hexloader.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/simulator.h"
#include "simulator/windows/typing_test_support.h"
#include "simulator/windows/windowdialogs.h"
#include "simulator/windows/windowframe.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace lurvex {
namespace {

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setsettingsbackend(&store);
        platform::setMessages(&messages);
        seteditordialogs(&dialogs);
        setwindowdialogs(&printers);
        sim.apppath = std::string(BRK_TEST_DIR) + "/../../engine/models/";
        sim.mcumodel = 1;
        ASSERT_EQ(sim.setupmodel().status, CfgStatus::Ok);
        folder = dir.path().toStdString() + "/";
        sim.lastpath = folder;
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        setwindowdialogs(nullptr);
        seteditordialogs(nullptr);
        platform::setMessages(nullptr);
        setsettingsbackend(nullptr);
    }
    template <class E>
    E* open()
    {
        auto* e = new E(sim);
        e->load();
        e->activateWindow();
        QApplication::setActiveWindow(e);
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        return e;
    }
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        for (const auto& b : messages.boxes) out.push_back(b.text);
        return out;
    }
    void type(SourcePane* p, const QString& text) { QTest::keyClicks(p, text); }
    // The user goes to another window and comes back to `w`, which then
    // looks at its file.
    void comeback(QWidget& w)
    {
        QWidget elsewhere;
        elsewhere.show();
        EXPECT_TRUE(test::clickwindow(elsewhere));
        EXPECT_TRUE(test::clickwindow(w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 2000));
        QTest::qWait(20);  // the look runs once the window is active
    }
    bool exists(const std::string& name) const { return QFile::exists(QString::fromStdString(folder + name)); }

    MemorySettings store;
    platform::RecordingMessages messages;
    ScriptedEditorDialogs dialogs;
    ScriptedWindowDialogs printers;
    Simulator sim;
    QTemporaryDir dir;
    std::string folder;
};

TEST_F(EditorTest, AssembleRefusalsSaveNamingListingAndErrors)
{
    AsmEditor* e = open<AsmEditor>();
    EXPECT_TRUE(sim.isopen(Window::Assembler));
    EXPECT_EQ(e->windowTitle(), "Assembler - UNTITLED");

    e->pane()->setsource("\tmovlw 5\r\n");
    e->menuassemble();
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Please save the file first."}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    // Save As cuts the name at its first "." and appends ".asm".
    e->pane()->setsource("\tmovlw 5   \r\nloop\tgoto loop\r\n\tend\r\n");
    dialogs.saves = {folder + "test.one.txt"};
    ASSERT_TRUE(e->menusaveas());
    EXPECT_EQ(e->windowTitle(), "Assembler - test.asm");
    EXPECT_EQ(read(folder + "test.asm"), "\tmovlw 5\r\nloop\tgoto loop\r\n\tend\r\n");  // trailing blanks gone
    EXPECT_EQ(store.value("Last Path"), folder);

    messages.boxes.clear();
    e->menuassemble();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    const std::string source = e->pane()->sourcetext();
    e->pane()->clearpane();
    e->menuassemble();
    EXPECT_EQ(boxes(), std::vector<std::string>{"The editor is empty."});
    messages.boxes.clear();
    e->pane()->setsource(source);
    EXPECT_TRUE(exists("test.lst"));
    EXPECT_TRUE(exists("test.hex"));
    EXPECT_TRUE(e->output()->toPlainText().contains("Number of errors = 0"));
    std::vector<uint16_t> progmem(1024, 0);
    EXPECT_TRUE(readhexrecords(read(folder + "test.hex"), progmem, 1024).ok());
    EXPECT_EQ(progmem[0], 0x3005);

    // Three bad lines: the count, the listing kept in view, no outputs left.
    e->pane()->setsource("\tmovlw 5\r\n\tfoo 1\r\n\tbar 2\r\n\tgoto nowhere\r\n\tend\r\n");
    e->menuassemble();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Assembly was not successful.\r\nYour assembler source contains 3 errors.");
    EXPECT_FALSE(exists("test.lst"));
    EXPECT_FALSE(exists("test.hex"));
    EXPECT_TRUE(e->output()->toPlainText().contains("Number of errors = 3"));
    e->close();
    EXPECT_FALSE(sim.isopen(Window::Assembler));
}

TEST_F(EditorTest, EachWindowSavesIntoItsOwnFolder)
{
    QDir(dir.path()).mkpath("a");
    QDir(dir.path()).mkpath("b");
    BasicEditor* basic = open<BasicEditor>();
    basic->pane()->setsource("dim a as byte\r\n");
    dialogs.saves = {folder + "a/prog.bas"};
    ASSERT_TRUE(basic->menusaveas());

    // The assembler window opens a file elsewhere: the global last path moves.
    std::ofstream(folder + "b/other.asm") << "\tnop\n";
    AsmEditor* as = open<AsmEditor>();
    dialogs.opens = {folder + "b/other.asm"};
    as->menuopen();
    EXPECT_EQ(sim.lastpath, folder + "b/");
    EXPECT_EQ(as->windowTitle(), "Assembler - other.asm");
    EXPECT_EQ(as->pane()->sourcetext(), "\tnop\r\n");

    basic->pane()->setsource("dim b as byte\r\n");
    ASSERT_TRUE(basic->menusave());
    EXPECT_EQ(read(folder + "a/prog.bas"), "Dim b As Byte\r\n");
    EXPECT_FALSE(exists("b/prog.bas"));

    // The compiler's output lands beside the .bas.
    basic->menucompile();
    EXPECT_TRUE(exists("a/prog.asm"));
    EXPECT_FALSE(exists("b/prog.asm"));
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().text, "The compilation process was successful.\r\nOutput saved as " + folder + "a/prog.asm");
    basic->close();
    as->close();
}

TEST_F(EditorTest, UnreadableAndUnwritableFilesAreReported)
{
    AsmEditor* e = open<AsmEditor>();
    dialogs.opens = {folder + "missing.asm"};
    e->menuopen();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text.rfind("The file '" + folder + "missing.asm' could not be read: ", 0), 0u);
    EXPECT_EQ(e->windowTitle(), "Assembler - UNTITLED");

    e->pane()->setsource("\tnop\r\n");
    dialogs.saves = {folder + "nofolder/x.asm"};
    EXPECT_FALSE(e->menusaveas());
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[1].text.rfind("The file '" + folder + "nofolder/x.asm' could not be written: ", 0), 0u);
    // A Save As that fails leaves the window the document it was: untitled,
    // or its file, where the next Save goes.
    EXPECT_EQ(e->windowTitle(), "Assembler - UNTITLED");
    dialogs.saves = {folder + "kept.asm", folder + "nofolder/y.asm"};
    ASSERT_TRUE(e->menusaveas());
    EXPECT_FALSE(e->menusaveas());
    EXPECT_EQ(e->windowTitle(), "Assembler - kept.asm");
    e->pane()->setsource("\tnop\r\n\tnop\r\n");
    ASSERT_TRUE(e->menusave());
    EXPECT_EQ(read(folder + "kept.asm"), "\tnop\r\n\tnop\r\n");
    e->close();
}

TEST_F(EditorTest, ASingleByteFileIsWrittenBackAsItWasRead)
{
    std::ofstream(folder + "old.asm", std::ios::binary) << "; Z\xE4hler   \r\n\tnop\r\n\tend\r\n";
    AsmEditor* e = open<AsmEditor>();
    dialogs.opens = {folder + "old.asm"};
    e->menuopen();
    EXPECT_EQ(e->pane()->document()->firstBlock().text(), QString::fromUtf8("; Z\u00e4hler"));
    e->menuassemble();
    EXPECT_EQ(read(folder + "old.asm"), "; Z\xE4hler\r\n\tnop\r\n\tend\r\n");
    EXPECT_TRUE(e->output()->toPlainText().contains(QString::fromUtf8("Z\u00e4hler")));
    e->menunew();
    e->pane()->setsource("; Z\xC3\xA4hler\r\n");
    dialogs.saves = {folder + "new.asm"};
    ASSERT_TRUE(e->menusaveas());
    EXPECT_EQ(read(folder + "new.asm"), "; Z\xC3\xA4hler\r\n");  // a new file is UTF-8
    e->close();
}

TEST_F(EditorTest, OverwriteQuestion)
{
    std::ofstream(folder + "prog.asm") << "old";
    AsmEditor* e = open<AsmEditor>();
    e->pane()->setsource("\tnop\r\n");
    dialogs.saves = {folder + "prog.asm", folder + "prog.asm"};
    messages.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    EXPECT_FALSE(e->menusaveas());
    EXPECT_EQ(read(folder + "prog.asm"), "old");
    EXPECT_EQ(messages.boxes[0].text, "Do you want to overwrite existing file " + folder + "prog.asm?");
    EXPECT_TRUE(e->menusaveas());
    EXPECT_EQ(read(folder + "prog.asm"), "\tnop\r\n");
    e->close();
}

TEST_F(EditorTest, CtrlAReachesAssemble)
{
    AsmEditor* e = open<AsmEditor>();
    e->pane()->setsource("\tnop\r\n");
    e->pane()->setFocus();
    QTest::keyClick(e->pane(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Please save the file first."});
    EXPECT_FALSE(e->pane()->textCursor().hasSelection());
    e->close();
}

// After Assemble (Ctrl+A) and Compile (F7), with or without a message,
// the typing goes on in the source pane.
TEST_F(EditorTest, AssembleAndCompileGiveTheFocusBackToTheSource)
{
    AsmEditor* as = open<AsmEditor>();
    ASSERT_EQ(QApplication::focusWidget(), as->pane());
    test::typekeys("\tnop\n");
    dialogs.saves = {folder + "keys.asm"};
    test::presskey(Qt::Key_S, Qt::ControlModifier);  // untitled: Save As
    ASSERT_EQ(as->windowTitle(), "Assembler - keys.asm");
    for (const char* more : {"", "\tbogus\n"}) {  // without a message, and after the error count's
        SCOPED_TRACE(more);
        test::typekeys(more);
        messages.boxes.clear();
        test::presskey(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(as->output()->toPlainText().contains("Number of errors")) << as->output()->toPlainText().toStdString();
        EXPECT_EQ(boxes().size(), std::string(more).empty() ? 0u : 1u);
        EXPECT_EQ(QApplication::focusWidget(), as->pane());
        test::typekeys("\tclrw\n");
        EXPECT_TRUE(as->pane()->toPlainText().contains("clrw"));
    }
    as->close();

    BasicEditor* basic = open<BasicEditor>();
    test::typekeys("dim a as byte\n");
    dialogs.saves = {folder + "keys.bas"};
    test::presskey(Qt::Key_S, Qt::ControlModifier);
    messages.boxes.clear();
    test::presskey(Qt::Key_F7);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("The compilation process was successful.", 0), 0u) << boxes()[0];
    EXPECT_EQ(QApplication::focusWidget(), basic->pane());
    test::typekeys("a = 5");
    EXPECT_TRUE(basic->pane()->toPlainText().contains("a = 5"));
    basic->close();
}

// Closing an editor window (the window manager's close: its close box,
// Alt+F4), New (Ctrl+N) and Open (Ctrl+O) drop the window's text.  Changed
// text asks first, naming the window and what is about to happen: Save
// writes the file and goes on, Discard goes on, Cancel leaves the text, the
// file and the window as they were.  Text as last saved asks nothing.
TEST_F(EditorTest, ChangedTextIsNotDroppedWithoutTheQuestion)
{
    enum class Path { Close, New, Open };
    struct Editor {
        bool basic;
        const char *name, *typed, *saved, *more, *savedmore, *other;
    };
    const Editor editors[] = {
        {false, "prog.asm", "\tnop\n", "\tnop\r\n", "\tclrw\n", "\tnop\r\n\tclrw\r\n", "\tsleep\r\n"},
        {true, "prog.bas", "dim a as byte\n", "Dim a As Byte\r\n", "a=1\n", "Dim a As Byte\r\na = 1\r\n",
         "Dim b As Word\r\n"},
    };
    struct Case {
        Path path;
        std::optional<SaveAnswer> answer;  // none: the text is as saved
    };
    using A = SaveAnswer;
    const Case cases[] = {{Path::Close, {}},        {Path::Close, A::Cancel}, {Path::Close, A::Discard},
                          {Path::Close, A::Save},   {Path::New, {}},          {Path::New, A::Cancel},
                          {Path::New, A::Discard},  {Path::New, A::Save},     {Path::Open, {}},
                          {Path::Open, A::Cancel},  {Path::Open, A::Discard}, {Path::Open, A::Save}};
    const char* endings[] = {"closing", "starting a new file", "opening another file"};
    for (const Editor& ed : editors) {
        const std::string prefix = ed.basic ? "BASIC Compiler - " : "Assembler - ";
        const std::string other = ed.basic ? "other.bas" : "other.asm";
        for (const Case& c : cases) {
            const char* answers[] = {"Save", "Discard", "Cancel"};
            SCOPED_TRACE(prefix + endings[static_cast<int>(c.path)] + ", " +
                         (c.answer ? answers[static_cast<int>(*c.answer)] : "nothing changed"));
            QFile::remove(QString::fromStdString(folder + ed.name));
            std::ofstream(folder + other, std::ios::binary) << ed.other;
            dialogs.savequestions.clear();
            const QPointer<SourceEditor> e =
                ed.basic ? static_cast<SourceEditor*>(open<BasicEditor>()) : open<AsmEditor>();
            test::typekeys(ed.typed);
            dialogs.saves = {folder + ed.name};
            test::presskey(Qt::Key_S, Qt::ControlModifier);  // untitled: Save As
            ASSERT_EQ(read(folder + ed.name), ed.saved);
            if (c.answer) {
                test::presskey(Qt::Key_End, Qt::ControlModifier);  // a save puts the caret at the start
                test::typekeys(ed.more);
            }
            const Window window = e->window();
            const std::string before = e->pane()->sourcetext();
            dialogs.saveanswers.clear();
            if (c.answer) dialogs.saveanswers = {*c.answer};
            dialogs.opens = {folder + other};

            switch (c.path) {
            case Path::Close: test::focusedwindow()->close(); break;
            case Path::New: test::presskey(Qt::Key_N, Qt::ControlModifier); break;
            case Path::Open: test::presskey(Qt::Key_O, Qt::ControlModifier); break;
            }
            QCoreApplication::processEvents();

            const std::vector<std::string> question = {"The text in the window \"" + prefix + ed.name +
                                                       "\" has changed.\r\nSave the changes before " +
                                                       endings[static_cast<int>(c.path)] + "?"};
            EXPECT_EQ(dialogs.savequestions, c.answer ? question : std::vector<std::string>{});
            EXPECT_EQ(read(folder + ed.name), c.answer == A::Save ? ed.savedmore : ed.saved);
            if (c.path == Path::Close && c.answer != A::Cancel) {
                EXPECT_FALSE(sim.isopen(window));
                EXPECT_TRUE(!e || !e->isVisible());
                continue;
            }
            if (!e) {
                ADD_FAILURE() << "the window went";
                continue;
            }
            EXPECT_TRUE(sim.isopen(window));
            if (c.answer == A::Cancel) {
                // Everything as it was; Open showed no file dialog.
                EXPECT_EQ(e->windowTitle().toStdString(), prefix + ed.name);
                EXPECT_EQ(e->pane()->sourcetext(), before);
                EXPECT_EQ(dialogs.opens.size(), 1u);
            } else if (c.path == Path::New) {
                EXPECT_EQ(e->windowTitle().toStdString(), prefix + "UNTITLED");
                EXPECT_EQ(e->pane()->toPlainText(), "");
            } else {
                EXPECT_EQ(e->windowTitle().toStdString(), prefix + other);
                EXPECT_EQ(e->pane()->sourcetext(), ed.other);
            }
            e->closeasked();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Save on an untitled window whose Save As is cancelled, and a save that
// fails, keep the window and its text: nothing was saved.
TEST_F(EditorTest, AQuestionAnsweredSaveWithoutASaveKeepsTheText)
{
    AsmEditor* e = open<AsmEditor>();
    test::typekeys("\tnop\n");
    const std::string typed = e->pane()->sourcetext();
    dialogs.saveanswers = {SaveAnswer::Save, SaveAnswer::Save};
    dialogs.saves = {std::nullopt};  // Save As cancelled
    test::presskey(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(e->pane()->sourcetext(), typed);
    dialogs.saves = {folder + "nofolder/x.asm"};  // a folder that does not exist
    test::focusedwindow()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim.isopen(Window::Assembler));
    EXPECT_EQ(e->pane()->sourcetext(), typed);
    ASSERT_EQ(dialogs.savequestions.size(), 2u);
    EXPECT_EQ(dialogs.savequestions[0],
              "The text in the window \"Assembler - UNTITLED\" has changed.\r\nSave the changes before starting a new file?");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("The file '" + folder + "nofolder/x.asm' could not be written: ", 0), 0u) << boxes()[0];
    e->closeasked();
}

// The editors' own dialogs ask in the program's question box.
TEST_F(EditorTest, TheEditorsAskInTheProgramsQuestionBox)
{
    seteditordialogs(nullptr);
    messages.answers = {platform::MessageAnswer::Discard};
    EXPECT_EQ(editordialogs().asksave("Save it?"), SaveAnswer::Discard);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].buttons, platform::MessageButtons::SaveDiscardCancel);
    EXPECT_EQ(messages.boxes[0].captions, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
}

TEST_F(EditorTest, LinesColouredWhenTheCaretLeavesThem)
{
    AsmEditor* e = open<AsmEditor>();
    SourcePane* p = e->pane();
    p->setFocus();
    type(p, "  movlw 5 ; x  ");
    EXPECT_EQ(p->blackline(), 1);
    EXPECT_EQ(p->colorat(1, 2), plaincolor);  // typed: still black
    QTest::keyClick(p, Qt::Key_Return);
    // The line where Enter was pressed is rewritten and coloured; the new one is black.
    EXPECT_EQ(p->document()->findBlockByNumber(0).text(), "  movlw 5 ; x");
    EXPECT_EQ(p->colorat(1, 2), keywordcolor);
    EXPECT_EQ(p->colorat(1, 10), asmcommentcolor);
    EXPECT_EQ(p->blackline(), 2);
    type(p, "\tgoto 0   ");
    QTest::keyClick(p, Qt::Key_Up);
    EXPECT_EQ(p->document()->findBlockByNumber(1).text(), "\tgoto 0");
    EXPECT_EQ(p->colorat(2, 1), keywordcolor);
    EXPECT_EQ(p->blackline(), 0);

    // Moving onto a line without changing it leaves it coloured.
    QTest::keyClick(p, Qt::Key_Down);
    EXPECT_EQ(p->colorat(2, 1), keywordcolor);

    // The caret stays at its character when the line it is on is rewritten.
    QTextCursor c = p->textCursor();
    c.setPosition(p->document()->findBlockByNumber(0).position() + 7);
    p->setTextCursor(c);
    QTest::keyClick(p, Qt::Key_Space);
    QTest::keyClick(p, Qt::Key_Space);
    EXPECT_EQ(p->blackline(), 1);
    e->close();
}

TEST_F(EditorTest, CaretKeepsItsCharacterWhenALineIsRewritten)
{
    AsmEditor* e = open<AsmEditor>();
    SourcePane* p = e->pane();
    p->setsource("\tnop   \r\n\tgoto 0\r\n");
    const auto place = [&](int line, int column) {
        QTextCursor c = p->textCursor();
        c.setPosition(p->document()->findBlockByNumber(line - 1).position() + column);
        p->setTextCursor(c);
    };
    const auto caret = [&] {
        const QTextCursor c = p->textCursor();
        return std::pair(c.block().blockNumber() + 1, c.positionInBlock());
    };
    place(2, 3);
    p->colorline(1);
    EXPECT_EQ(p->document()->findBlockByNumber(0).text(), "\tnop");
    EXPECT_EQ(caret(), std::pair(2, 3));
    p->setsource("\tnop   \r\n");
    place(1, 7);  // at the end of the trailing blanks: still at the end
    p->colorline(1);
    EXPECT_EQ(caret(), std::pair(1, 4));
    e->close();
}

TEST_F(EditorTest, PositionKeptBetweenOpenings)
{
    sim.savepositions = "ON";
    AsmEditor* e = open<AsmEditor>();
    e->move(123, 87);
    const QPoint where = e->pos();
    e->close();
    EXPECT_EQ(store.value("Window17 Left"), std::to_string(where.x() * 15));
    AsmEditor* again = open<AsmEditor>();
    EXPECT_EQ(again->pos(), where);
    again->close();
}

TEST_F(EditorTest, EveryPastePathRewritesTheWholeText)
{
    const QString pasted = "\tmovlw 1   \n\tnop  \n";
    QApplication::clipboard()->setText(pasted);
    if (QApplication::clipboard()->supportsSelection()) QApplication::clipboard()->setText(pasted, QClipboard::Selection);
    const std::pair<const char*, std::function<void(SourcePane*)>> paths[] = {
        {"Ctrl+V", [](SourcePane* p) { QTest::keyClick(p, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](SourcePane* p) { QTest::keyClick(p, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"menu", [](SourcePane* p) { p->paste(); }},
        {"middle click", [](SourcePane* p) { QTest::mouseClick(p->viewport(), Qt::MiddleButton, {}, QPoint(5, 5)); }},
    };
    for (const auto& [how, paste] : paths) {
        if (std::string(how) == "middle click" && !QApplication::clipboard()->supportsSelection()) continue;
        AsmEditor* e = open<AsmEditor>();
        SourcePane* p = e->pane();
        p->setFocus();
        paste(p);
        EXPECT_EQ(p->sourcetext(), "\tmovlw 1\r\n\tnop\r\n") << how;
        EXPECT_EQ(p->textCursor().position(), 0) << how;
        EXPECT_EQ(p->blackline(), 1) << how;  // changed since the key-down
        EXPECT_EQ(p->colorat(2, 1), keywordcolor) << how;
        e->close();
    }
}

TEST_F(EditorTest, TurnOffColors)
{
    AsmEditor* e = open<AsmEditor>();
    SourcePane* p = e->pane();
    p->setsource("\tmovlw 1   \r\n");
    dialogs.saves = {folder + "p.asm"};
    e->action("menunocolors")->trigger();
    EXPECT_EQ(store.value("Turn Off Colors"), "ON");
    EXPECT_EQ(p->colorat(1, 1), plaincolor);
    ASSERT_TRUE(e->menusaveas());
    EXPECT_EQ(read(folder + "p.asm"), "\tmovlw 1   \r\n");  // not trimmed
    p->setFocus();
    type(p, "x");
    QTest::keyClick(p, Qt::Key_Down);
    EXPECT_EQ(p->blackline(), 0);
    EXPECT_EQ(p->colorat(1, 2), plaincolor);
    e->action("menunocolors")->trigger();
    EXPECT_EQ(store.value("Turn Off Colors"), "OFF");
    EXPECT_EQ(p->sourcetext(), "x\tmovlw 1\r\n");
    EXPECT_EQ(p->colorat(1, 2), keywordcolor);
    e->close();
}

TEST_F(EditorTest, ConfigurationBitsReachTheHex)
{
    AsmEditor* e = open<AsmEditor>();
    // Cancelled: the word stays.
    sim.configword = 0x3FF1;
    e->menuconfig();
    EXPECT_EQ(sim.configword, 0x3FF1);
    dialogs.config = [](QDialog& d) {
        auto& c = static_cast<ConfigDialog&>(d);
        EXPECT_TRUE(c.options()[0][1]->isChecked());  // Code Protection OFF
        EXPECT_TRUE(c.options()[3][2]->isChecked());  // XT
        c.options()[0][0]->setChecked(true);
        c.options()[1][1]->setChecked(true);
        c.options()[2][0]->setChecked(true);
        c.options()[3][0]->setChecked(true);
        c.closebutton()->click();
        return d.result() == QDialog::Accepted;
    };
    e->menuconfig();
    EXPECT_EQ(sim.configword, 0x000F);
    e->pane()->setsource("\tnop\r\n\tend\r\n");
    dialogs.saves = {folder + "c.asm"};
    ASSERT_TRUE(e->menusaveas());
    e->menuassemble();
    EXPECT_NE(read(folder + "c.hex").find(":02400E000F00A1\r\n"), std::string::npos);
    e->close();
}

TEST_F(EditorTest, AssemblyIsHeldToTheModelsProgramMemory)
{
    // The 16F84 has 1024 words: a word at 400h is an error, not a word the
    // loader would silently drop.
    AsmEditor* e = open<AsmEditor>();
    e->pane()->setsource("\torg 0x3ff\r\n\tnop\r\n\tnop\r\n\tend\r\n");
    dialogs.saves = {folder + "m.asm"};
    ASSERT_TRUE(e->menusaveas());
    e->menuassemble();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Assembly was not successful.\r\nYour assembler source contains 1 error."});
    EXPECT_TRUE(e->output()->toPlainText().contains("0003 Error: Program memory address out of range."));

    // ID words, the configuration word and EEPROM data lie past program
    // memory where the chip keeps them: assembled, and both files stay.
    messages.boxes.clear();
    e->pane()->setsource("\tnop\r\n\torg 0x2000\r\n\tdw 1\r\n\torg 0x2007\r\n\tdw 0x3ff2\r\n"
                         "\torg 0x2100\r\n\tdw 0x12\r\n\tdw 0x34\r\n\tend\r\n");
    dialogs.saves = {folder + "ee.asm"};
    ASSERT_TRUE(e->menusaveas());
    e->menuassemble();
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    EXPECT_TRUE(exists("ee.lst"));
    EXPECT_EQ(read(folder + "ee.hex"), ":024000000100BD\r\n:044200001200340074\r\n:02400E00F23F7F\r\n:00000001FF\r\n");
    e->close();
}

// Getting Started with the examples copied to a folder of one's own, by
// keys as its step 4 says: the BASIC window opens multiply.bas there and
// compiles it, the Assembler window opens the generated source and
// assembles it.  The folder then holds the files that come with the
// examples, the source as the Assembler saved it included.
TEST_F(EditorTest, MultiplyExampleFromACopyGivesTheShippedFiles)
{
    const std::string examples = std::string(BRK_TEST_DIR) + "/../../examples/";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(examples + "multiply.bas"), QString::fromStdString(folder + "multiply.bas")));
    BasicEditor* basic = open<BasicEditor>();
    dialogs.opens = {folder + "multiply.bas"};
    test::presskey(Qt::Key_O, Qt::ControlModifier);
    test::presskey(Qt::Key_F7);
    ASSERT_EQ(boxes(), std::vector<std::string>{"The compilation process was successful.\r\nOutput saved as " + folder +
                                                "multiply.asm"});
    // The compiler's output differs from the shipped source only in the
    // blanks that end its lines, which the Assembler drops.
    auto trimmed = [](std::string text) {
        return QString::fromStdString(text).replace(QRegularExpression(" +\r\n"), "\r\n").toStdString();
    };
    EXPECT_EQ(trimmed(read(folder + "multiply.asm")), read(examples + "multiply.asm"));
    basic->close();
    AsmEditor* as = open<AsmEditor>();
    dialogs.opens = {folder + "multiply.asm"};
    test::presskey(Qt::Key_O, Qt::ControlModifier);
    test::presskey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(as->output()->toPlainText().contains("Number of errors = 0"));
    for (const char* name : {"multiply.asm", "multiply.hex"})
        EXPECT_EQ(read(folder + name), read(examples + name)) << name;
    as->close();
}

// Every example source comes as its editor writes it (line ends, blanks,
// the BASIC formatting): opened and saved, it stays byte for byte the same,
// so the first Assemble or Compile of a copy does not rewrite it.
TEST_F(EditorTest, ExamplesAreAsTheirEditorSavesThem)
{
    const QString examples = QString::fromStdString(std::string(BRK_TEST_DIR) + "/../../examples/");
    const QStringList sources = QDir(examples).entryList({"*.asm", "*.bas"}, QDir::Files);
    ASSERT_TRUE(sources.contains("timer0.asm") && sources.contains("rb0int.asm")) << sources.join(' ').toStdString();
    for (const QString& name : sources) {
        SCOPED_TRACE(name.toStdString());
        // The BASIC editor writes the symbols of the model in use in capitals:
        // each example's model, as its first line names it.
        sim.mcumodel = name.startsWith("adc") ? 5 : 1;
        ASSERT_EQ(sim.setupmodel().status, CfgStatus::Ok);
        const std::string copy = folder + name.toStdString();
        ASSERT_TRUE(QFile::copy(examples + name, QString::fromStdString(copy)));
        const QPointer<SourceEditor> e = name.endsWith(".bas") ? static_cast<SourceEditor*>(open<BasicEditor>())
                                                                : open<AsmEditor>();
        dialogs.opens = {copy};
        test::presskey(Qt::Key_O, Qt::ControlModifier);
        test::presskey(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(read(copy), read((examples + name).toStdString()));
        e->close();
    }
}

// Every model's configuration-bits dialog has the simulator's window colour
// and room for its title.
TEST(ConfigDialogLook, WindowColourAndRoomForTheTitle)
{
    for (int model = 0; model < modelcount; ++model) {
        SCOPED_TRACE(model);
        ConfigDialog d(configtable(model), 0x3FFF);
        d.show();
        QCoreApplication::processEvents();
        EXPECT_GE(d.width(), titlewidth(d.windowTitle()));
        const QImage shot = d.grab().toImage();
        EXPECT_EQ(shot.pixelColor(2, shot.height() - 3), QColor(215, 230, 202));
        d.close();
    }
}

TEST_F(EditorTest, BasicLinesFormattedAndSymbolsOfTheModel)
{
    BasicEditor* e = open<BasicEditor>();
    EXPECT_TRUE(sim.isopen(Window::BasicCompiler));
    EXPECT_GT(e->keywords().size(), 32u);  // the model's register names follow the built-in words
    SourcePane* p = e->pane();
    p->setFocus();
    type(p, "dim  x as word 'counter");
    QTest::keyClick(p, Qt::Key_Return);
    EXPECT_EQ(p->document()->findBlockByNumber(0).text(), "Dim x As Word 'counter");
    EXPECT_EQ(p->colorat(1, 0), keywordcolor);
    EXPECT_EQ(p->colorat(1, 16), basiccommentcolor);
    e->menucompile();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Please save the file first."});
    e->close();
}

TEST_F(EditorTest, AssemblerWindowSizeSplitterKeptAndSmallestSize)
{
    sim.savepositions = "ON";
    AsmEditor* e = open<AsmEditor>();
    const QSize design = e->size();
    EXPECT_EQ(e->client()->size(), QSize(395, 321));
    EXPECT_EQ(e->splitter()->value(), 79);
    EXPECT_EQ(e->pane()->geometry(), QRect(0, 8, 377, 234));
    EXPECT_EQ(e->output()->geometry(), QRect(0, 245, 377, 76));

    // Shrinking stops at the design size; the panes follow the splitter.
    e->resize(200, 150);
    EXPECT_EQ(e->size(), design);
    e->splitter()->setValue(0);
    EXPECT_EQ(e->pane()->height(), 17);
    e->splitter()->setValue(100);
    EXPECT_EQ(e->output()->height(), 18);
    e->resize(design.width() + 205, design.height() + 279);
    e->splitter()->setValue(50);
    EXPECT_EQ(e->client()->size(), QSize(600, 600));
    EXPECT_EQ(e->pane()->geometry(), QRect(0, 8, 582, 294));
    EXPECT_EQ(e->output()->geometry(), QRect(0, 305, 582, 295));
    EXPECT_EQ(e->splitter()->geometry(), QRect(585, 8, 13, 592));
    const QSize grown = e->size();
    e->close();
    EXPECT_EQ(store.value("Window17 Width"), std::to_string(grown.width() * 15));
    EXPECT_EQ(store.value("Window17 Height"), std::to_string(grown.height() * 15));
    EXPECT_EQ(store.value("Window17 Position"), "50");

    AsmEditor* again = open<AsmEditor>();
    EXPECT_EQ(again->size(), grown);
    EXPECT_EQ(again->splitter()->value(), 50);
    EXPECT_EQ(again->pane()->height(), 294);
    again->close();

    // Positions not saved: design size and splitter, but the close still stores them.
    sim.savepositions = "OFF";
    store.setvalue("Window17 Height", "150");
    AsmEditor* plain = open<AsmEditor>();
    EXPECT_EQ(plain->size(), design);
    EXPECT_EQ(plain->splitter()->value(), 79);
    plain->close();
    EXPECT_EQ(store.value("Window17 Height"), std::to_string(design.height() * 15));
    EXPECT_EQ(store.value("Window17 Position"), "79");

    // A stored size below the smallest opens at the smallest.
    sim.savepositions = "ON";
    AsmEditor* small = open<AsmEditor>();
    store.setvalue("Window17 Height", "150");
    store.setvalue("Window17 Width", "150");
    small->close();
    small = open<AsmEditor>();
    EXPECT_EQ(small->client()->size(), QSize(395, 321));
    small->close();
}

TEST_F(EditorTest, ProgressFrameWhileAssembling)
{
    AsmEditor* e = open<AsmEditor>();
    std::string source;
    for (int i = 0; i < 50; ++i) source += "\tnop\r\n";
    e->pane()->setsource(source + "\tend\r\n");
    dialogs.saves = {folder + "p.asm"};
    ASSERT_TRUE(e->menusaveas());
    EXPECT_TRUE(e->progressframe()->isHidden());
    EXPECT_EQ(e->progressframe()->title(), "Assembling in progress...");

    // What the window shows whenever events run during the assembly.
    struct Seen {
        bool frame, menus, assemble, pane, output;
        QString step, line;
    };
    std::vector<Seen> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        seen.push_back({e->progressframe()->isVisible(), e->findChild<QMenuBar*>()->isEnabled(),
                        e->action("menuassemble")->isEnabled(), e->pane()->isEnabled(), e->output()->isEnabled(),
                        e->steplabel()->text(), e->linelabel()->text()});
    });
    watch.start();
    e->menuassemble();
    watch.stop();

    ASSERT_FALSE(seen.empty());
    QStringList steps;
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.frame);
        EXPECT_FALSE(s.menus || s.assemble || s.pane || s.output);
        if (!s.step.isEmpty() && (steps.isEmpty() || steps.back() != s.step)) steps << s.step;
    }
    EXPECT_EQ(steps, (QStringList{"Loading source file.", "Performing pass 1.", "Performing pass 2.",
                                  "Performing pass 3.", "Performing pass 4.", "Writing LST file.", "Writing HEX file."}));
    const auto pass1 = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.step == "Performing pass 1."; });
    ASSERT_NE(pass1, seen.end());
    EXPECT_EQ(pass1->line, "Line  1");
    EXPECT_EQ(seen.back().line, "");

    // Afterwards: frame gone, everything back on, the listing shown.
    EXPECT_TRUE(e->progressframe()->isHidden());
    EXPECT_TRUE(e->findChild<QMenuBar*>()->isEnabled());
    EXPECT_TRUE(e->action("menuassemble")->isEnabled());
    EXPECT_TRUE(e->pane()->isEnabled() && e->output()->isEnabled());
    EXPECT_TRUE(e->output()->toPlainText().contains("Number of errors = 0"));
    e->close();
}

// The user closes the window while the assembler runs (events run during
// it): the window goes at once but is deleted only after the run.
TEST_F(EditorTest, ClosedWhileAssembling)
{
    AsmEditor* e = open<AsmEditor>();
    e->pane()->setsource("\tfoo\r\n\tend\r\n");
    dialogs.saves = {folder + "c.asm"};
    ASSERT_TRUE(e->menusaveas());
    const QPointer<AsmEditor> alive(e);
    bool survived = false;
    QEventLoop loop;  // as in the program, the command runs from the event loop
    QTimer::singleShot(0, &loop, [&] {
        QTimer::singleShot(0, e, [e] { e->close(); });
        e->menuassemble();
        survived = !alive.isNull();
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(survived);
    EXPECT_FALSE(sim.isopen(Window::Assembler));
    EXPECT_NE(store.value("Window17 Position"), std::nullopt);
    // The run finished: one error reported, its outputs removed.
    EXPECT_EQ(boxes(), std::vector<std::string>{"Assembly was not successful.\r\nYour assembler source contains 1 error."});
    EXPECT_FALSE(exists("c.lst"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

std::string pdftext(const std::string& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", QString::fromStdString(pdf), "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).toStdString();
}

TEST_F(EditorTest, PrintAndPrintOutput)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
        << "pdftotext is not installed (scripts/install-deps.sh installs it)";
    const auto topdf = [&](const std::string& name) {
        printers.printers = {true};
        printers.setupprinter = [pdf = folder + name](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(pdf));
        };
    };
    // Prints through `command` into a PDF; its text, or "" without the first page's header.
    const auto printed = [&](const char* title, const std::function<void()>& command) {
        const std::string pdf = std::string(title) + ".pdf";
        topdf(pdf);
        command();
        const std::string text = pdftext(folder + pdf);
        const QRegularExpression header(QString("Page 1 +%1\\n").arg(QRegularExpression::escape(title)));
        EXPECT_TRUE(QString::fromStdString(text).contains(header)) << title << ":\n" << text;
        return text;
    };
    AsmEditor* e = open<AsmEditor>();
    // Refusals before the printer dialog: untitled, then an empty pane.
    e->pane()->setsource("\tmovlw 0x2A ; answer\r\n\tend\r\n");
    e->menuprint();
    e->menuprint2();
    dialogs.saves = {folder + "prog.asm"};
    ASSERT_TRUE(e->menusaveas());
    e->menuprint2();
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Please save the file first.", "Please save the file first.",
                                                 "The editor is empty."}));
    messages.boxes.clear();

    // A cancelled dialog and a printer that cannot start end silently.
    printers.printers = {false};
    e->menuprint();
    topdf("nofolder/x.pdf");
    e->menuprint();
    EXPECT_TRUE(printers.printers.empty());

    const std::string source = printed("prog.asm", [&] { e->menuprint(); });
    EXPECT_NE(source.find("movlw 0x2A ; answer"), std::string::npos) << source;

    e->menuassemble();
    const std::string listing = printed("prog.lst", [&] { e->menuprint2(); });
    EXPECT_NE(listing.find("Number of errors = 0"), std::string::npos) << listing;
    EXPECT_NE(listing.find("302A"), std::string::npos) << listing;
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    e->close();

    BasicEditor* b = open<BasicEditor>();
    b->pane()->setsource("dim x as byte\r\n");
    dialogs.saves = {folder + "count.bas"};
    ASSERT_TRUE(b->menusaveas());
    const std::string basic = printed("count.bas", [&] { b->menuprint(); });
    EXPECT_NE(basic.find("Dim x As Byte"), std::string::npos) << basic;
    b->close();
}

TEST_F(EditorTest, BasicWindowKeepsItsSize)
{
    BasicEditor* b = open<BasicEditor>();
    const QSize size = b->size();
    EXPECT_EQ(b->pane()->size(), QSize(385, 285));
    b->resize(size.width() + 300, size.height() + 200);
    EXPECT_EQ(b->size(), size);
    b->close();
}

// The program words of a HEX file beside the sources.
std::vector<uint16_t> hexwords(const std::string& path)
{
    std::vector<uint16_t> progmem(1024, 0x3FFF);
    EXPECT_TRUE(readhexrecords(read(path), progmem, 1024).ok()) << path;
    return progmem;
}
bool holds(const std::vector<uint16_t>& words, uint16_t w) { return std::find(words.begin(), words.end(), w) != words.end(); }

// The question of the Assembler window about its file, changed by `writer`.
std::string asmdiskquestion(const std::string& writer)
{
    return "The file of the window \"Assembler - prog.asm\" has been changed by " + writer +
           ", and the window's text has changed too.\r\nKeep the window's text (a save writes it over the file), or "
           "take the file's text (the window's changes are lost)?";
}

// The loop of the examples: edit the BASIC, Compile (F7), Assemble, Load.
// The Assembler window showing the compiler's output takes every new
// output: at once, when it follows the file (the watcher), and in any case
// before Assemble saves, so Assemble assembles the new program.
TEST_F(EditorTest, TheAssemblerWindowFollowsTheCompiler)
{
    const std::string movlw5 = "Dim a As Byte\r\na = 5\r\n", movlw7 = "Dim a As Byte\r\na = 7\r\n";
    std::ofstream(folder + "prog.bas", std::ios::binary) << movlw5;
    BasicEditor* basic = open<BasicEditor>();
    dialogs.opens = {folder + "prog.bas"};
    basic->menuopen();
    basic->menucompile();
    ASSERT_TRUE(exists("prog.asm"));
    AsmEditor* as = open<AsmEditor>();
    dialogs.opens = {folder + "prog.asm"};
    as->menuopen();
    as->menuassemble();
    ASSERT_TRUE(holds(hexwords(folder + "prog.hex"), 0x3005));  // MOVLW 5
    const std::string first = as->pane()->sourcetext();

    // Compile again and Assemble at once, before any event reaches the window.
    basic->pane()->setsource(movlw7);
    basic->menucompile();
    const std::string compiled = read(folder + "prog.asm");
    ASSERT_NE(compiled.find("7"), std::string::npos);
    as->menuassemble();
    EXPECT_NE(as->pane()->sourcetext(), first);
    std::vector<uint16_t> words = hexwords(folder + "prog.hex");
    EXPECT_TRUE(holds(words, 0x3007));
    EXPECT_FALSE(holds(words, 0x3005));
    // The window names the program's own writer.
    EXPECT_EQ(as->statusline()->text().toStdString(), "The BASIC compiler rewrote prog.asm; it was reloaded.");

    // Compile again, with the Assembler window in the background: it shows
    // the new output without being touched.
    as->statusline()->clear();
    basic->pane()->setsource(movlw5);
    QApplication::setActiveWindow(basic);
    basic->menucompile();
    const std::string again = read(folder + "prog.asm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !as->statusline()->text().isEmpty(); }, 5000));
    EXPECT_EQ(as->pane()->sourcetext(), QString::fromStdString(again).replace(QRegularExpression(" +\r\n"), "\r\n").toStdString());
    EXPECT_TRUE(as->output()->toPlainText().isEmpty());  // the listing was of the old program
    EXPECT_FALSE(as->changed());
    EXPECT_EQ(as->statusline()->text().toStdString(), "The BASIC compiler rewrote prog.asm; it was reloaded.");
    EXPECT_EQ(dialogs.diskquestions, std::vector<std::string>{});

    // Text typed into the Assembler window, then Compile: the window says
    // that the compiler rewrote its file, also after the file was unreadable
    // for a while (its permissions taken away and given back), and Assemble
    // asks, naming the compiler, not another program.  Take the File's
    // assembles the compiler's new program.
    ASSERT_TRUE(test::clickwindow(*as));
    test::typekeys("; mine\n");
    ASSERT_TRUE(test::clickwindow(*basic));
    basic->pane()->setsource(movlw7);
    test::presskey(Qt::Key_F7);
    const std::string differs = "The BASIC compiler rewrote prog.asm; Save asks which text to keep.";
    ASSERT_TRUE(test::clickwindow(*as));
    EXPECT_TRUE(QTest::qWaitFor([&] { return as->statusline()->text().toStdString() == differs; }, 2000))
        << as->statusline()->text().toStdString();
    {
        const platform::testing::PermissionsAsAUser user;  // root reads any file
        ::chmod((folder + "prog.asm").c_str(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return as->statusline()->text().contains("cannot be read"); }, 5000))
            << as->statusline()->text().toStdString();
        ::chmod((folder + "prog.asm").c_str(), 0644);
        EXPECT_TRUE(QTest::qWaitFor([&] { return as->statusline()->text().toStdString() == differs; }, 5000))
            << as->statusline()->text().toStdString();
    }
    EXPECT_EQ(dialogs.diskquestions, std::vector<std::string>{});
    std::string during;
    dialogs.duringdiskquestion = [&] { during = as->statusline()->text().toStdString(); };
    dialogs.diskanswers = {DiskAnswer::TakeFile};
    test::presskey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dialogs.diskquestions.size(), 1u);
    EXPECT_EQ(dialogs.diskquestions[0], asmdiskquestion("the BASIC compiler"));
    EXPECT_EQ(during, "The BASIC compiler rewrote prog.asm; asking which text to keep.");
    EXPECT_EQ(as->statusline()->text().toStdString(), "The BASIC compiler rewrote prog.asm; it was reloaded.");
    EXPECT_FALSE(as->pane()->toPlainText().contains("; mine"));
    words = hexwords(folder + "prog.hex");
    EXPECT_TRUE(holds(words, 0x3007));
    EXPECT_FALSE(holds(words, 0x3005));
    dialogs.duringdiskquestion = nullptr;
    basic->close();
    as->closeasked();
}

// Another program writes, deletes or renames the file of an unchanged
// window; the window's own saves (Save, Assemble, Compile) are not taken
// for another program's.
TEST_F(EditorTest, AnUnchangedWindowTakesTheFilesNewText)
{
    for (const bool isbasic : {false, true}) {
        SCOPED_TRACE(isbasic ? "BASIC" : "Assembler");
        const std::string name = isbasic ? "prog.bas" : "prog.asm";
        std::ofstream(folder + name, std::ios::binary) << (isbasic ? "Dim a As Byte\r\n" : "\tnop\r\n\tend\r\n");
        const QPointer<SourceEditor> e =
            isbasic ? static_cast<SourceEditor*>(open<BasicEditor>()) : open<AsmEditor>();
        dialogs.opens = {folder + name};
        e->menuopen();
        messages.boxes.clear();
        for (int i = 0; i < 3; ++i) {  // its own saves of new texts, of every kind
            const std::string n = std::to_string(i);
            e->pane()->setsource(isbasic ? "Dim a" + n + " As Byte\r\n" : "\tmovlw " + n + "\r\n\tend\r\n");
            ASSERT_TRUE(e->menusave());
            QTest::qWait(100);
            e->pane()->setsource(isbasic ? "Dim b" + n + " As Byte\r\n" : "\tmovlw 1" + n + "\r\n\tend\r\n");
            if (isbasic) static_cast<BasicEditor*>(e.data())->menucompile();
            else static_cast<AsmEditor*>(e.data())->menuassemble();
            QTest::qWait(100);
        }
        EXPECT_EQ(e->statusline()->text(), "");

        const std::string other = isbasic ? "Dim b As Word\r\n" : "\tsleep\r\n\tend\r\n";
        std::ofstream(folder + name, std::ios::binary) << other;
        EXPECT_TRUE(QTest::qWaitFor([&] { return e->pane()->sourcetext() == other; }, 5000));
        EXPECT_EQ(e->statusline()->text().toStdString(), name + " changed on disk and was reloaded.");
        EXPECT_FALSE(e->changed());

        // Gone: the text stays, and the next save writes it again.
        ASSERT_TRUE(QFile::rename(QString::fromStdString(folder + name), QString::fromStdString(folder + "moved")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return e->statusline()->text().contains("no longer"); }, 5000));
        EXPECT_EQ(e->statusline()->text().toStdString(),
                  name + " is no longer on disk; Save writes it again.");
        EXPECT_EQ(e->pane()->sourcetext(), other);
        comeback(*e);  // still gone when the window looks again
        EXPECT_EQ(e->statusline()->text().toStdString(), name + " is no longer on disk; Save writes it again.");
        ASSERT_TRUE(e->menusave());
        EXPECT_EQ(read(folder + name), other);
        EXPECT_EQ(e->statusline()->text(), "");  // on disk again
        EXPECT_EQ(dialogs.diskquestions, std::vector<std::string>{});
        EXPECT_EQ(boxes().size(), isbasic ? 3u : 0u) ;  // the compiler's own messages only
        e->closeasked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(QString::fromStdString(folder + "moved"));
    }
}

// A window whose text has changed asks before either text is lost, and
// only when a save would write the file (Save, Assemble): the question then
// belongs to the command, which goes on after it.  A file that changes
// while the user is at the window, or before the window becomes active, is
// only noted; a question that came up by itself would take the key the user
// pressed next (Ctrl+A going into the question box, never to Assemble).
// Keep Mine writes the window's text; Take the File's shows the file's text
// and the command goes on with it; Cancel leaves both, and Assemble says
// that it did not assemble.
TEST_F(EditorTest, AChangedWindowAsksBeforeEitherTextIsLost)
{
    enum class When { Save, Assemble };
    const char* whens[] = {"Save", "Assemble"};
    const char* answers[] = {"Keep Mine", "Take the File's", "Cancel"};
    const std::string mine = "\tnop\r\n\tclrw\r\n\tend\r\n", theirs = "\tsleep\r\n\tend\r\n";
    const std::string differs = "prog.asm changed on disk; Save asks which text to keep.";
    for (const When when : {When::Save, When::Assemble})
        for (const DiskAnswer answer : {DiskAnswer::KeepMine, DiskAnswer::TakeFile, DiskAnswer::Cancel}) {
            SCOPED_TRACE(std::string(whens[static_cast<int>(when)]) + ", " + answers[static_cast<int>(answer)]);
            std::ofstream(folder + "prog.asm", std::ios::binary) << "\tnop\r\n\tend\r\n";
            QFile::remove(QString::fromStdString(folder + "prog.hex"));
            dialogs.diskquestions.clear();
            AsmEditor* e = open<AsmEditor>();
            dialogs.opens = {folder + "prog.asm"};
            e->menuopen();
            // Reloaded once while unchanged; the note goes when it is no longer what happened last.
            std::ofstream(folder + "prog.asm", std::ios::binary) << "\tnop\r\n\tnop\r\n\tend\r\n";
            EXPECT_TRUE(QTest::qWaitFor([&] { return e->statusline()->text().contains("reloaded"); }, 5000));
            e->pane()->setsource(mine);
            std::string during;
            dialogs.duringdiskquestion = [&] { during = e->statusline()->text().toStdString(); };
            // Written while the user is at the window, and looked at again as
            // the window becomes active: noted, not asked.
            ASSERT_TRUE(test::clickwindow(*e));
            std::ofstream(folder + "prog.asm", std::ios::binary) << theirs;
            EXPECT_TRUE(QTest::qWaitFor([&] { return e->statusline()->text().toStdString() == differs; }, 5000))
                << e->statusline()->text().toStdString();
            comeback(*e);
            EXPECT_EQ(e->statusline()->text().toStdString(), differs);
            EXPECT_EQ(dialogs.diskquestions.size(), 0u);

            dialogs.diskanswers = {answer};
            messages.boxes.clear();
            test::presskey(when == When::Save ? Qt::Key_S : Qt::Key_A, Qt::ControlModifier);
            ASSERT_EQ(dialogs.diskquestions.size(), 1u);
            EXPECT_EQ(dialogs.diskquestions[0], asmdiskquestion("another program"));
            EXPECT_EQ(during, "prog.asm changed on disk; asking which text to keep.");
            const bool saved = answer != DiskAnswer::Cancel;
            const std::string shown = answer == DiskAnswer::TakeFile ? theirs : mine;
            const std::string status = answer == DiskAnswer::Cancel     ? differs
                                       : answer == DiskAnswer::TakeFile ? "prog.asm changed on disk and was reloaded."
                                                                        : "";
            EXPECT_EQ(e->statusline()->text().toStdString(), status);
            EXPECT_EQ(e->pane()->sourcetext(), shown);
            EXPECT_EQ(read(folder + "prog.asm"), saved ? shown : theirs);
            EXPECT_EQ(exists("prog.hex"), saved && when == When::Assemble);
            if (saved && when == When::Assemble) {
                EXPECT_EQ(holds(hexwords(folder + "prog.hex"), 0x0063), answer == DiskAnswer::TakeFile);  // SLEEP
                EXPECT_TRUE(e->output()->toPlainText().contains("Number of errors = 0"));
            }
            EXPECT_EQ(boxes(), when == When::Assemble && !saved
                                   ? std::vector<std::string>{"prog.asm was not saved, so it was not assembled."}
                                   : std::vector<std::string>{});
            // Asked once: neither a later activation nor the own save asks again.
            comeback(*e);
            QTest::qWait(200);
            EXPECT_EQ(dialogs.diskquestions.size(), 1u);
            if (answer == DiskAnswer::Cancel) {
                // Unreadable for a while: the note follows the file back.
                {
                    const platform::testing::PermissionsAsAUser user;  // root reads any file
                    ::chmod((folder + "prog.asm").c_str(), 0);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return e->statusline()->text().contains("cannot be read"); }, 5000));
                    ::chmod((folder + "prog.asm").c_str(), 0644);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return e->statusline()->text().toStdString() == differs; }, 5000))
                        << e->statusline()->text().toStdString();
                }
                // A save asks again, with the same answers.
                dialogs.diskanswers = {DiskAnswer::Cancel};
                EXPECT_FALSE(e->menusave());
                EXPECT_EQ(dialogs.diskquestions.size(), 2u);
                EXPECT_EQ(read(folder + "prog.asm"), theirs);
                // The file back as the window last read it: nothing differs
                // now, and the other text written again is a new change.
                std::ofstream(folder + "prog.asm", std::ios::binary) << "\tnop\r\n\tnop\r\n\tend\r\n";
                comeback(*e);
                EXPECT_EQ(e->statusline()->text().toStdString(), "");
                std::ofstream(folder + "prog.asm", std::ios::binary) << theirs;
                comeback(*e);
                EXPECT_EQ(e->statusline()->text().toStdString(), differs);
                EXPECT_EQ(dialogs.diskquestions.size(), 2u);
            }
            e->closeasked();
            dialogs.duringdiskquestion = nullptr;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (HasFailure()) return;  // the other cases would only wait for the same
        }
}

// What a write would change of a file: its identity, kind, size and time.
std::string fileshape(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "none";
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// The kinds of file another program can leave where the window's file was,
// which the window cannot read and so cannot compare with its text.
struct Unreadable {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;
};
std::vector<Unreadable> unreadablekinds()
{
    return {
        {"made write-only and rewritten",
         [](const std::string& p) {
             ::chmod(p.c_str(), 0200);
             std::ofstream(p, std::ios::binary) << "; theirs\r\n";
         },
         std::strerror(EACCES)},
        {"replaced by a folder",
         [](const std::string& p) {
             ::unlink(p.c_str());
             ::mkdir(p.c_str(), 0700);
         },
         std::strerror(EISDIR)},
        {"replaced by a FIFO",
         [](const std::string& p) {
             ::unlink(p.c_str());
             ::mkfifo(p.c_str(), 0600);
         },
         "Not a regular file"},
        {"grown past what is read",
         [](const std::string& p) { std::filesystem::resize_file(p, platform::kMaxUserFileBytes + 1); },
         std::strerror(EFBIG)},
    };
}

// Another program leaves the windows' files unreadable.  Each window says
// so as its watcher sees it, and no save writes over the file: Save with
// the text as read and with changes, Save As onto it, Assemble and Compile
// each refuse with the reason and write nothing.
TEST_F(EditorTest, ASaveNeverWritesOverAFileItCouldNotCompare)
{
    for (const Unreadable& kind : unreadablekinds()) {
        SCOPED_TRACE(kind.what);
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        const std::string asmpath = folder + "prog.asm", baspath = folder + "prog.bas";
        std::ofstream(asmpath, std::ios::binary) << "\tnop\r\n\tend\r\n";
        std::ofstream(baspath, std::ios::binary) << "Dim a As Byte\r\n";
        std::string shapes;
        {
            const platform::testing::PermissionsAsAUser user;  // root reads any file
            AsmEditor* as = open<AsmEditor>();
            dialogs.opens = {asmpath};
            as->menuopen();
            BasicEditor* basic = open<BasicEditor>();
            dialogs.opens = {baspath};
            basic->menuopen();
            messages.boxes.clear();
            kind.make(asmpath);
            kind.make(baspath);
            shapes = fileshape(asmpath) + "|" + fileshape(baspath);
            const auto noted = [&](SourceEditor* e) {
                return e->statusline()->text().toStdString() ==
                       splitpath(e->path()).name + " cannot be read (" + kind.reason + "), so Save will not write over it.";
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return noted(as) && noted(basic); }, 5000))
                << as->statusline()->text().toStdString() << " | " << basic->statusline()->text().toStdString();
            const auto refused = [&](const char* what, const std::string& path, const std::function<void()>& act) {
                messages.boxes.clear();
                act();
                const std::vector<std::string> shown = boxes();
                EXPECT_EQ(shown.empty() ? "" : shown.back(), cannotcomparetext(path, kind.reason)) << what;
            };
            ASSERT_TRUE(test::clickwindow(*as));
            refused("Save", asmpath, [] { test::presskey(Qt::Key_S, Qt::ControlModifier); });
            refused("Assemble", asmpath, [] { test::presskey(Qt::Key_A, Qt::ControlModifier); });
            refused("Save As onto it", asmpath, [&] {
                dialogs.saves = {asmpath};
                messages.answers = {platform::MessageAnswer::Yes};  // overwrite it
                EXPECT_FALSE(as->menusaveas());
            });
            test::typekeys("\tclrw\n");
            refused("Save of changed text", asmpath, [] { test::presskey(Qt::Key_S, Qt::ControlModifier); });
            refused("Assemble of changed text", asmpath, [] { test::presskey(Qt::Key_A, Qt::ControlModifier); });
            ASSERT_TRUE(test::clickwindow(*basic));
            refused("Compile", baspath, [] { test::presskey(Qt::Key_F7); });
            test::typekeys("a=1\n");
            refused("Save of changed BASIC", baspath, [] { test::presskey(Qt::Key_S, Qt::ControlModifier); });
            refused("Compile of changed BASIC", baspath, [] { test::presskey(Qt::Key_F7); });
            EXPECT_EQ(dialogs.diskquestions, std::vector<std::string>{});
            EXPECT_EQ(as->windowTitle(), "Assembler - prog.asm");
            as->closeasked();
            basic->closeasked();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(fileshape(asmpath) + "|" + fileshape(baspath), shapes);
        // No listing, image or compiler output.
        EXPECT_EQ(platform::testing::FilesIn(folder), (std::vector<std::string>{"prog.asm", "prog.bas"}));
        if (std::string(kind.what).starts_with("made write-only")) {
            EXPECT_EQ(read(asmpath), "; theirs\r\n");
            EXPECT_EQ(read(baspath), "; theirs\r\n");
        }
        if (HasFailure()) return;  // the other kinds would only wait for the same
    }
}

// The file changes again while the window asks about it, that is between
// the window's look and its save: the save does not write over the newer
// file.  It asks again about a file rewritten (Cancel then leaves it), and
// refuses one that cannot be read any more; one deleted meanwhile is
// written again.
TEST_F(EditorTest, AFileChangedWhileTheWindowAsksIsNotWrittenOver)
{
    const std::string mine = "\tnop\r\n\tclrw\r\n\tend\r\n", first = "\tsleep\r\n\tend\r\n",
                      second = "\tclrwdt\r\n\tend\r\n";
    using A = DiskAnswer;
    const struct {
        const char* what;
        std::function<void(const std::string&)> meanwhile;
        std::deque<DiskAnswer> answers;
        size_t questions;
        bool refused;
        std::string file;  // afterwards, when readable
    } cases[] = {
        {"rewritten, then cancelled", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << second; },
         {A::KeepMine, A::Cancel}, 2, false, second},
        {"rewritten, kept mine twice", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << second; },
         {A::KeepMine, A::KeepMine}, 2, false, mine},
        {"rewritten, then taken", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << second; },
         {A::KeepMine, A::TakeFile}, 2, false, second},
        {"made unreadable", unreadablekinds()[0].make, {A::KeepMine}, 1, true, "; theirs\r\n"},
        {"deleted", [](const std::string& p) { ::unlink(p.c_str()); }, {A::KeepMine}, 1, false, mine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "prog.asm";
        QFile::remove(QString::fromStdString(path));
        std::ofstream(path, std::ios::binary) << "\tnop\r\n\tend\r\n";
        {
            const platform::testing::PermissionsAsAUser user;
            AsmEditor* e = open<AsmEditor>();
            dialogs.opens = {path};
            e->menuopen();
            e->pane()->setsource(mine);
            std::ofstream(path, std::ios::binary) << first;
            dialogs.diskquestions.clear();
            dialogs.diskanswers = c.answers;
            bool once = false;
            dialogs.duringdiskquestion = [&] {
                if (!std::exchange(once, true)) c.meanwhile(path);
            };
            messages.boxes.clear();
            test::presskey(Qt::Key_S, Qt::ControlModifier);
            dialogs.duringdiskquestion = nullptr;
            EXPECT_EQ(dialogs.diskquestions.size(), c.questions);
            EXPECT_EQ(boxes(), c.refused ? std::vector<std::string>{cannotcomparetext(path, std::strerror(EACCES))}
                                         : std::vector<std::string>{});
            e->closeasked();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(read(path), c.file);
    }
}

// An unchanged window whose file is gone (deleted, renamed away) or can no
// longer be read (made unreadable, replaced by a folder) holds the only
// copy of its text: closing it, New and Open ask as for changed text.
// Save writes the file again, or for a file that cannot be read saves
// under another name; Cancel keeps everything; Discard goes on.
TEST_F(EditorTest, AnUnchangedWindowWhoseFileIsGoneAsksBeforeItsTextIsDropped)
{
    enum class Path { Close, New, Open };
    const char* endings[] = {"closing", "starting a new file", "opening another file"};
    struct Kind {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string reason;  // "" for a file that is gone
    };
    const Kind kinds[] = {
        {"deleted", [](const std::string& p) { ::unlink(p.c_str()); }, ""},
        {"renamed away", [](const std::string& p) { ::rename(p.c_str(), (p + ".moved").c_str()); }, ""},
        {"made unreadable", [](const std::string& p) { ::chmod(p.c_str(), 0); }, std::strerror(EACCES)},
        {"replaced by a folder", unreadablekinds()[1].make, std::strerror(EISDIR)},
    };
    const std::string text = "\tnop\r\n\tend\r\n";
    for (const bool basic : {false, true})
        for (const Kind& kind : kinds)
            for (const Path path : {Path::Close, Path::New, Path::Open})
                for (const SaveAnswer answer : {SaveAnswer::Cancel, SaveAnswer::Save, SaveAnswer::Discard}) {
                    if (basic && (path != Path::Close || answer != SaveAnswer::Save)) continue;
                    const char* answers[] = {"Save", "Discard", "Cancel"};
                    SCOPED_TRACE(std::string(basic ? "BASIC, " : "") + kind.what + ", " +
                                 endings[static_cast<int>(path)] + ", " + answers[static_cast<int>(answer)]);
                    ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
                    const std::string name = basic ? "prog.bas" : "prog.asm", file = folder + name;
                    const std::string saved = basic ? "Dim a As Byte\r\n" : text;
                    std::ofstream(file, std::ios::binary) << saved;
                    std::ofstream(folder + "other.asm", std::ios::binary) << "\tsleep\r\n";
                    const platform::testing::PermissionsAsAUser user;
                    const QPointer<SourceEditor> e =
                        basic ? static_cast<SourceEditor*>(open<BasicEditor>()) : open<AsmEditor>();
                    dialogs.opens = {file};
                    e->menuopen();
                    const Window window = e->window();
                    kind.make(file);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !e->statusline()->text().isEmpty(); }, 5000));
                    dialogs.savequestions.clear();
                    dialogs.saveanswers = {answer};
                    dialogs.opens = {folder + "other.asm"};
                    dialogs.saves = {folder + "copy"};  // Save As, for a file that cannot be read
                    messages.boxes.clear();
                    switch (path) {
                    case Path::Close: test::focusedwindow()->close(); break;
                    case Path::New: test::presskey(Qt::Key_N, Qt::ControlModifier); break;
                    case Path::Open: test::presskey(Qt::Key_O, Qt::ControlModifier); break;
                    }
                    QCoreApplication::processEvents();

                    const std::string caption = (basic ? "BASIC Compiler - " : "Assembler - ") + name;
                    const std::string ending = endings[static_cast<int>(path)];
                    const std::string question =
                        kind.reason.empty()
                            ? "The file of the window \"" + caption +
                                  "\" is no longer on disk; the window's text is its only copy.\r\nSave it again "
                                  "before " + ending + "?"
                            : "The file of the window \"" + caption + "\" could not be read (" + kind.reason +
                                  "), so the window's text may be its only copy.\r\nSave the text under another "
                                  "name before " + ending + "?";
                    EXPECT_EQ(dialogs.savequestions, std::vector<std::string>{question});
                    EXPECT_EQ(boxes(), std::vector<std::string>{});
                    const bool saved_again = answer == SaveAnswer::Save && kind.reason.empty();
                    const bool saved_as = answer == SaveAnswer::Save && !kind.reason.empty();
                    if (saved_again) {
                        EXPECT_EQ(read(file), saved);
                    } else if (kind.reason.empty()) {
                        EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
                    }
                    const std::string copy = basic ? "copy.bas" : "copy.asm";
                    EXPECT_EQ(QFile::exists(QString::fromStdString(folder + copy)), saved_as);
                    if (saved_as) {
                        EXPECT_EQ(read(folder + copy), saved);
                    }
                    const bool goes_on = answer != SaveAnswer::Cancel;
                    if (path == Path::Close) {
                        EXPECT_EQ(sim.isopen(window), !goes_on);
                    } else {
                        ASSERT_TRUE(e);
                        const std::string after = !goes_on          ? caption
                                                  : path == Path::New ? (basic ? "BASIC Compiler - UNTITLED"
                                                                               : "Assembler - UNTITLED")
                                                                      : "Assembler - other.asm";
                        EXPECT_EQ(e->windowTitle().toStdString(), after);
                    }
                    if (!goes_on) {
                        ASSERT_TRUE(e) << "the window went";
                        EXPECT_EQ(e->pane()->sourcetext(), saved);
                    }
                    if (e) e->closeasked();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    if (HasFailure()) return;  // the other cases would only wait for the same
                }
}

// A source's bytes in UTF-16 or UTF-32 with their byte order mark.
template <typename Char>
std::string unicodebytes(std::basic_string_view<Char> text, bool little)
{
    std::string out;
    const auto put = [&](char32_t c) {
        for (size_t k = 0; k < sizeof(Char); ++k)
            out += static_cast<char>(c >> (8 * (little ? k : sizeof(Char) - 1 - k)) & 0xFF);
    };
    put(0xFEFF);
    for (const Char c : text) put(c);
    return out;
}
std::string utf16(std::u16string_view text, bool little) { return unicodebytes(text, little); }
std::string utf32(std::u32string_view text, bool little) { return unicodebytes(text, little); }

// Opened (Ctrl+O) and assembled (Ctrl+A) or compiled (F7) with nothing
// edited, a file keeps its bytes: its encoding, its byte order mark, its
// line ends, a last line without a line end.  The program it holds is
// assembled or compiled.
TEST_F(EditorTest, AnUnchangedFileIsWrittenBackAsItWasRead)
{
    const struct {
        const char* what;
        std::string bytes;
    } asmfiles[] = {
        {"UTF-8, CR LF", "\tmovlw 0x43 ; caf\xC3\xA9\r\n\tend\r\n"},
        {"UTF-8, LF", "\tmovlw 0x43 ; caf\xC3\xA9\n\tend\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF\tmovlw 0x43\r\n\tend\r\n"},
        {"cp1251, LF", "\tmovlw 0x43 ; \xCF\xF0\xE8\xE2\xE5\xF2\n\tend\n"},
        {"UTF-16 LE", utf16(u"\tmovlw 0x43 ; caf\u00E9 \u041F\r\n\tend\r\n", true)},
        {"UTF-16 BE", utf16(u"\tmovlw 0x43 ; caf\u00E9\r\n\tend\r\n", false)},
        {"UTF-16 LE, no line end after the last line", utf16(u"\tmovlw 0x43\r\n\tend", true)},
        {"UTF-32 LE", utf32(U"\tmovlw 0x43 ; \U0001F600\r\n\tend\r\n", true)},
        {"UTF-32 BE, LF", utf32(U"\tmovlw 0x43\n\tend\n", false)},
    };
    // Opens the file (Ctrl+O) and runs the window's tool (Ctrl+A, F7): the
    // file keeps its bytes, and the tool says nothing but what it did.
    const auto run = [&](const std::string& name, const std::string& bytes, Qt::Key key,
                         Qt::KeyboardModifiers modifiers, const std::vector<std::string>& said) {
        std::ofstream(folder + name, std::ios::binary) << bytes;
        messages.boxes.clear();
        dialogs.opens = {folder + name};
        test::presskey(Qt::Key_O, Qt::ControlModifier);
        test::presskey(key, modifiers);
        EXPECT_EQ(read(folder + name), bytes);
        EXPECT_EQ(boxes(), said);
    };
    AsmEditor* as = open<AsmEditor>();
    for (const auto& f : asmfiles) {
        SCOPED_TRACE(f.what);
        QFile::remove(QString::fromStdString(folder + "prog.hex"));
        run("prog.asm", f.bytes, Qt::Key_A, Qt::ControlModifier, {});
        EXPECT_TRUE(as->pane()->document()->firstBlock().text().startsWith("\tmovlw 0x43"))
            << as->pane()->document()->firstBlock().text().toStdString();
        EXPECT_TRUE(holds(hexwords(folder + "prog.hex"), 0x3043));  // MOVLW 0x43
        EXPECT_EQ(as->statusline()->text(), "");
    }
    // Edited, the file keeps its encoding and line ends.
    std::ofstream(folder + "prog.asm", std::ios::binary) << utf16(u"\tmovlw 0x43\n\tend\n", false);
    dialogs.opens = {folder + "prog.asm"};
    test::presskey(Qt::Key_O, Qt::ControlModifier);
    test::typekeys("\tclrw\n");
    test::presskey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read(folder + "prog.asm"), utf16(u"\tclrw\n\tmovlw 0x43\n\tend\n", false));
    as->close();

    const struct {
        const char* what;
        std::string bytes;
    } basfiles[] = {
        {"UTF-8, LF", "Dim a As Byte\na = 67\n"},
        {"UTF-8 with its mark, CR LF", "\xEF\xBB\xBF" "Dim a As Byte\r\na = 67\r\n"},
        {"cp1251, CR LF", "Dim a As Byte '\xCF\xF0\xE8\xE2\xE5\xF2\r\na = 67\r\n"},
        {"UTF-16 LE", utf16(u"Dim a As Byte '\u041F\r\na = 67\r\n", true)},
        {"UTF-16 BE, LF", utf16(u"Dim a As Byte\na = 67\n", false)},
        {"UTF-32 LE", utf32(U"Dim a As Byte\r\na = 67", true)},
    };
    BasicEditor* basic = open<BasicEditor>();
    for (const auto& f : basfiles) {
        SCOPED_TRACE(f.what);
        QFile::remove(QString::fromStdString(folder + "prog.asm"));
        run("prog.bas", f.bytes, Qt::Key_F7, Qt::NoModifier,
            {"The compilation process was successful.\r\nOutput saved as " + folder + "prog.asm"});
        EXPECT_NE(read(folder + "prog.asm").find("MOVLW 0x43"), std::string::npos);
    }
    basic->close();
}

// Bytes after a line of source: a NUL, then junk.
std::string junkfile()
{
    std::string junk = "\tnop\r\n";
    junk += '\0';
    uint32_t x = 12345;
    while (junk.size() < 3000) {
        x = x * 1103515245 + 12345;
        junk += static_cast<char>(x >> 16);
    }
    return junk;
}

// A file holding bytes that are no text opens with a warning, and the
// window's text is written over it only when the user says Yes: No (and
// Escape in the program's box) keeps it, and Assemble and Compile then say
// that they did not assemble or compile, leaving the old image as it was.
// Once the window has written the file, it holds the window's text and a
// save asks no more.
TEST_F(EditorTest, AFileOfBytesThatAreNoTextIsNotWrittenOverWithoutAQuestion)
{
    const std::string junk = junkfile();
    const std::string asmpath = folder + "junk.asm", baspath = folder + "junk.bas";
    std::ofstream(asmpath, std::ios::binary) << junk;
    std::ofstream(baspath, std::ios::binary) << junk;
    std::ofstream(folder + "junk.hex", std::ios::binary) << "old image";
    const auto question = [&](const std::string& path) {
        return "The file '" + path + "' holds characters that are not text (00h in line 2), which the window may not "
               "give back as they were.\r\nWrite the window's text over the file?";
    };
    AsmEditor* as = open<AsmEditor>();
    dialogs.opens = {asmpath};
    test::presskey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages.boxes[0].text, "The file '" + asmpath + "' holds characters that are not text (00h in line 2), "
                                      "so it may not be a source file.\r\nSave, Assemble and Compile ask before they "
                                      "write the window's text over it.");
    const std::string note = "junk.asm holds characters that are not text (00h in line 2); Save asks first.";
    EXPECT_EQ(as->statusline()->text().toStdString(), note);

    messages.boxes.clear();
    messages.answers = {platform::MessageAnswer::No};
    test::presskey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].text, question(asmpath));
    EXPECT_EQ(messages.boxes[0].buttons, platform::MessageButtons::YesNoDefaultNo);  // Enter and Escape: No
    EXPECT_EQ(messages.boxes[1].text, "junk.asm was not saved, so it was not assembled.");
    EXPECT_TRUE(read(asmpath) == junk);
    EXPECT_EQ(read(folder + "junk.hex"), "old image");
    EXPECT_FALSE(exists("junk.lst"));

    // Escape in the program's own box.
    {
        platform::QtMessageService box;
        platform::setMessages(&box);
        test::OnModal escape([](QWidget&) { test::presskey(Qt::Key_Escape); });
        test::presskey(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(escape.acted());
        platform::setMessages(&messages);
    }
    EXPECT_TRUE(read(asmpath) == junk);
    ASSERT_TRUE(test::clickwindow(*as));
    EXPECT_EQ(as->statusline()->text().toStdString(), note);

    messages.boxes.clear();
    messages.answers = {platform::MessageAnswer::Yes};
    test::presskey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes(), std::vector<std::string>{question(asmpath)});
    EXPECT_FALSE(read(asmpath) == junk);
    EXPECT_EQ(as->statusline()->text().toStdString(), "");
    messages.boxes.clear();
    test::presskey(Qt::Key_S, Qt::ControlModifier);  // the file is the window's now
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    as->close();

    BasicEditor* basic = open<BasicEditor>();
    dialogs.opens = {baspath};
    test::presskey(Qt::Key_O, Qt::ControlModifier);
    messages.boxes.clear();
    messages.answers = {platform::MessageAnswer::No};
    test::presskey(Qt::Key_F7);
    EXPECT_EQ(boxes(), (std::vector<std::string>{question(baspath), "junk.bas was not saved, so it was not compiled."}));
    EXPECT_TRUE(read(baspath) == junk);
    EXPECT_TRUE(read(folder + "junk.asm") == read(asmpath));  // the compiler wrote no output over it
    basic->close();
}

// An empty window whose file cannot be read any more holds nothing to save
// under another name: New, Open and closing ask nothing.
TEST_F(EditorTest, AnEmptyWindowIsNotAskedToSaveItsText)
{
    std::ofstream(folder + "empty.asm", std::ios::binary) << "";
    const platform::testing::PermissionsAsAUser user;  // root reads any file
    AsmEditor* as = open<AsmEditor>();
    dialogs.opens = {folder + "empty.asm"};
    test::presskey(Qt::Key_O, Qt::ControlModifier);
    ::chmod((folder + "empty.asm").c_str(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return as->statusline()->text().contains("cannot be read"); }, 5000));
    test::presskey(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(as->windowTitle(), "Assembler - UNTITLED");
    EXPECT_EQ(dialogs.savequestions, std::vector<std::string>{});
    as->close();
}

// The status line shows its note within the window at its default size:
// whole when it fits in its two lines, else cut after a word with "…", the
// tooltip holding it whole.  The reason a file cannot be read is in view.
TEST_F(EditorTest, TheStatusLineShowsItsNoteWithinTheWindow)
{
    const std::string longname = std::string(150, 'x') + ".asm";
    for (const std::string& name : {std::string("prog.asm"), longname}) {
        SCOPED_TRACE(name.size());
        std::ofstream(folder + name, std::ios::binary) << "\tnop\r\n";
        const platform::testing::PermissionsAsAUser user;  // root reads any file
        AsmEditor* as = open<AsmEditor>();
        dialogs.opens = {folder + name};
        test::presskey(Qt::Key_O, Qt::ControlModifier);
        ::chmod((folder + name).c_str(), 0);
        StatusLine* line = as->statusline();
        EXPECT_TRUE(QTest::qWaitFor([&] { return line->text().contains("cannot be read"); }, 5000));
        const QString full = QString::fromStdString(name) + " cannot be read (Permission denied), so Save will not "
                                                             "write over it.";
        EXPECT_EQ(line->text(), full);
        EXPECT_EQ(line->toolTip(), full);
        const QStringList shown = line->shown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_LE(shown.size(), StatusLine::lines);
        const QRect room = line->contentsRect().adjusted(line->margin(), line->margin(), -line->margin(), -line->margin());
        EXPECT_LE(shown.size() * line->fontMetrics().lineSpacing(), room.height());
        for (const QString& l : shown) EXPECT_LE(line->fontMetrics().horizontalAdvance(l), room.width()) << l.toStdString();
        const QString joined = shown.join(' ');
        if (name == "prog.asm") {
            EXPECT_TRUE(joined.contains("(Permission denied)")) << joined.toStdString();
        } else {
            EXPECT_TRUE(joined.endsWith(QChar(0x2026))) << joined.toStdString();
            EXPECT_TRUE(full.startsWith(joined.chopped(1).remove(' ').left(20)));
        }
        if (!joined.endsWith(QChar(0x2026))) {
            EXPECT_EQ(QString(joined).remove(' '), QString(full).remove(' '));
        }
        as->closeasked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace lurvex
