// The getting-started path inside the program: a BASIC program typed into
// the BASIC editor, compiled, the output opened and assembled in the
// assembler editor, loaded by the main window and run to a breakpoint,
// where a variable is read.  Closing the program with changed text in the
// editors.
#include "simulator/engine/ui/testsupport.h"
#include "simulator/tools/basiccompiler.h"
#include "simulator/tools/basicformat.h"
#include "simulator/tools/ui/editorwindows.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>

namespace lurvex::test {
namespace {

class MainWindowEditors : public WindowTest {
protected:
    // The program with its Assembler window open (Tools, Assembler) in
    // `folder`, "\tnop" typed into it, and `saveas` the Save As answer.
    AsmEditor* assemblerwithtext(ScriptedEditorDialogs& files, const std::string& folder, const std::string& saveas)
    {
        openactive();
        sim.lastpath = folder;
        presskey(Qt::Key_A, Qt::ControlModifier);
        AsmEditor* as = form->asmeditor();
        EXPECT_NE(as, nullptr);
        if (!as || !waitforfocus(*as)) return nullptr;
        typekeys("\tnop\n");
        files.saves = {saveas};
        return as;
    }
};

TEST_F(MainWindowEditors, TypeCompileAssembleLoadRunAndReadAVariable)
{
    store.setvalue("Simulation Rate", "5");
    ScriptedEditorDialogs files;
    seteditordialogs(&files);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    open();
    sim.lastpath = folder;

    trigger("menubasic");
    BasicEditor* basic = form->basiceditor();
    ASSERT_NE(basic, nullptr);
    EXPECT_TRUE(sim.isopen(Window::BasicCompiler));
    basic->pane()->setFocus();
    for (const char* line : {"dim total as word", "dim i as word", "for i = 1 to 10", "total = total + i", "next i"}) {
        QTest::keyClicks(basic->pane(), line);
        QTest::keyClick(basic->pane(), Qt::Key_Return);
    }
    files.saves = {folder + "sum.bas"};
    ASSERT_TRUE(basic->menusaveas());
    basic->menucompile();
    ASSERT_EQ(boxtexts().back(), "The compilation process was successful.\r\nOutput saved as " + folder + "sum.asm");

    trigger("menuassembler");
    AsmEditor* as = form->asmeditor();
    ASSERT_NE(as, nullptr);
    files.opens = {folder + "sum.asm"};
    as->menuopen();
    const size_t boxes = messages.boxes.size();
    as->menuassemble();
    EXPECT_EQ(messages.boxes.size(), boxes) << boxtexts().back();
    EXPECT_TRUE(as->output()->toPlainText().contains("Number of errors = 0"));

    as->close();
    basic->close();
    dialogs.files = {folder + "sum.hex"};
    trigger("menuload");
    ASSERT_GT(sim.proglength, 0) << boxtexts().back();

    // The program ends in a jump to itself: stop there.
    int end = -1;
    for (int a = 0; a < sim.proglength; ++a)
        if (sim.progmem[static_cast<size_t>(a)] == (0x2800 | a)) end = a;
    ASSERT_GE(end, 0);
    sim.setbreakpoint(0, hex4(end));
    clock.perread = 1'000'000;
    trigger("menustart");
    EXPECT_EQ(sim.pcreg, end);

    const BasicModel model{sim.mcumodel, sim.tables.gpraddrs,
                           loadbasicsymbols(sim.tables.cfgsection3, "pic16f84").symbols};
    const BasicCompileResult compiled =
        compile("Dim total As Word\r\nDim i As Word\r\nFor i = 1 To 10\r\ntotal = total + i\r\nNext i\r\n", model, 4);
    ASSERT_TRUE(compiled.ok);
    const int address = compiled.variables[0].address;
    auto byte = [&](int a) { return sim.regfile[static_cast<size_t>(sim.tables.regmap[static_cast<size_t>(a)])]; };
    EXPECT_EQ(byte(address) + 256 * byte(address + 1), 55);
    trigger("menustop");
    seteditordialogs(nullptr);
}

// Closing the main window (its close box, Alt+F4) with changed text in the
// editors asks for each changed one, Assembler first, before anything
// closes: Save writes the file, Discard drops the text, Cancel (or a save
// that does not happen) keeps the program open as it was.  Editors whose
// text is as opened or saved ask nothing.
TEST_F(MainWindowEditors, ClosingAsksBeforeChangedTextIsLost)
{
    ScriptedEditorDialogs files;
    seteditordialogs(&files);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    auto read = [](const std::string& path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
    };
    using A = SaveAnswer;
    struct Case {
        const char* name;
        bool asmtyped, basictyped;  // text typed into the editor after it was saved
        std::deque<SaveAnswer> answers;
        std::deque<std::optional<std::string>> saveas;  // for an untitled editor
        bool untitled;
        size_t questions;
        bool closed;
        const char* asmfile;  // the Assembler's file afterwards
    };
    const Case cases[] = {
        {"nothing changed", false, false, {}, {}, false, 0, true, "\tnop\r\n"},
        {"discard both", true, true, {A::Discard, A::Discard}, {}, false, 2, true, "\tnop\r\n"},
        {"save the assembler", true, false, {A::Save}, {}, false, 1, true, "\tnop\r\n\tclrw\r\n"},
        {"cancel at the BASIC", true, true, {A::Discard, A::Cancel}, {}, false, 2, false, "\tnop\r\n"},
        {"cancel at once", true, true, {A::Cancel}, {}, false, 1, false, "\tnop\r\n"},
        {"untitled, Save As cancelled", true, false, {A::Save}, {std::nullopt}, true, 1, false, "<none>"},
        {"untitled, saved as", true, false, {A::Save}, {folder + "new.asm"}, true, 1, true, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"prog.asm", "new.asm"}) QFile::remove(QString::fromStdString(folder + name));
        dialogs.savequestions.clear();
        files.savequestions.clear();
        AsmEditor* as = assemblerwithtext(files, folder, folder + "prog.asm");
        ASSERT_NE(as, nullptr);
        if (!c.untitled) presskey(Qt::Key_S, Qt::ControlModifier);
        if (c.asmtyped) {
            presskey(Qt::Key_End, Qt::ControlModifier);  // a save puts the caret at the start
            typekeys("\tclrw\n");
        }

        ASSERT_TRUE(clickwindow(*form));
        presskey(Qt::Key_C, Qt::ControlModifier);  // Tools, BASIC Compiler
        BasicEditor* basic = form->basiceditor();
        ASSERT_NE(basic, nullptr);
        ASSERT_TRUE(waitforfocus(*basic));
        if (c.basictyped) typekeys("dim a as byte\n");

        ASSERT_TRUE(clickwindow(*form));
        dialogs.saveanswers = c.answers;
        files.saves = c.saveas;
        focusedwindow()->close();  // the window manager's close
        QCoreApplication::processEvents();

        ASSERT_EQ(dialogs.savequestions.size(), c.questions);
        const std::vector<std::string> questions = {
            "The text in the window \"Assembler - " + std::string(c.untitled ? "UNTITLED" : "prog.asm") +
                "\" has changed.\r\nSave the changes before closing?",
            "The text in the window \"BASIC Compiler - UNTITLED\" has changed.\r\nSave the changes before closing?"};
        for (size_t i = 0; i < c.questions; ++i) EXPECT_EQ(dialogs.savequestions[i], questions[i]);
        EXPECT_EQ(files.savequestions, std::vector<std::string>{});  // no second question as the editors close
        EXPECT_EQ(form->isVisible(), !c.closed);
        EXPECT_EQ(sim.isopen(Window::Assembler), !c.closed);
        EXPECT_EQ(sim.isopen(Window::BasicCompiler), !c.closed);
        if (!c.closed) {
            // Everything stays as it was, the typing included.
            EXPECT_EQ(as->pane()->toPlainText().contains("clrw"), c.asmtyped);
            EXPECT_EQ(basic->pane()->toPlainText().contains("Dim a As Byte"), c.basictyped);
            as->close();
            basic->close();
        }
        EXPECT_EQ(read(folder + "prog.asm"), c.asmfile);
        EXPECT_EQ(read(folder + "new.asm"), c.untitled && c.closed ? "\tnop\r\n\tclrw\r\n" : "<none>");
        form.reset();
        QCoreApplication::processEvents();
    }
    seteditordialogs(nullptr);
}

// Closing the program with an editor whose text is as opened but whose
// file was deleted meanwhile: the text is its only copy, so the program
// asks as for changed text; Save writes the file again.
TEST_F(MainWindowEditors, ClosingAsksForTheTextOfADeletedFile)
{
    ScriptedEditorDialogs files;
    seteditordialogs(&files);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/", path = folder + "prog.asm";
    auto read = [](const std::string& p) {
        QFile f(QString::fromStdString(p));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
    };
    for (const SaveAnswer answer : {SaveAnswer::Cancel, SaveAnswer::Save}) {
        SCOPED_TRACE(answer == SaveAnswer::Save ? "Save" : "Cancel");
        QFile::remove(QString::fromStdString(path));
        dialogs.savequestions.clear();
        const QPointer<AsmEditor> as = assemblerwithtext(files, folder, path);
        ASSERT_NE(as, nullptr);
        presskey(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(read(path), "\tnop\r\n");
        ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return as->statusline()->text().contains("no longer on disk"); }, 5000));

        ASSERT_TRUE(clickwindow(*form));
        dialogs.saveanswers = {answer};
        focusedwindow()->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.savequestions,
                  std::vector<std::string>{"The file of the window \"Assembler - prog.asm\" is no longer on disk; the "
                                           "window's text is its only copy.\r\nSave it again before closing?"});
        const bool closed = answer == SaveAnswer::Save;
        EXPECT_EQ(form->isVisible(), !closed);
        EXPECT_EQ(sim.isopen(Window::Assembler), !closed);
        EXPECT_EQ(read(path), closed ? "\tnop\r\n" : "<none>");
        if (as) as->closeasked();
        form.reset();
        QCoreApplication::processEvents();
    }
    seteditordialogs(nullptr);
}

}  // namespace
}  // namespace lurvex::test
