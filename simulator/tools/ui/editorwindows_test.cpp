#include "simulator/tools/ui/editorwindows.h"

#include "platform/services.h"
#include "simulator/engine/hexloader.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/simulator.h"
#include "simulator/windows/windowdialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
    EXPECT_TRUE(sim.isopen(Window::Form17));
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
    EXPECT_FALSE(sim.isopen(Window::Form17));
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
    EXPECT_EQ(messages.boxes[0].text.rfind("The file " + folder + "missing.asm could not be read: ", 0), 0u);
    EXPECT_EQ(e->windowTitle(), "Assembler - UNTITLED");

    e->pane()->setsource("\tnop\r\n");
    dialogs.saves = {folder + "nofolder/x.asm"};
    EXPECT_FALSE(e->menusaveas());
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[1].text.rfind("The file " + folder + "nofolder/x.asm could not be written: ", 0), 0u);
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

TEST_F(EditorTest, BasicLinesFormattedAndSymbolsOfTheModel)
{
    BasicEditor* e = open<BasicEditor>();
    EXPECT_TRUE(sim.isopen(Window::Form16));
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

}  // namespace
}  // namespace lurvex
