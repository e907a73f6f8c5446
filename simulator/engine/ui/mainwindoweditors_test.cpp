// The getting-started path inside the program: a BASIC program typed into
// the BASIC editor, compiled, the output opened and assembled in the
// assembler editor, loaded by the main window and run to a breakpoint,
// where a variable is read.
#include "simulator/engine/ui/testsupport.h"
#include "simulator/tools/basiccompiler.h"
#include "simulator/tools/basicformat.h"
#include "simulator/tools/ui/editorwindows.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace lurvex::test {
namespace {

class MainWindowEditors : public WindowTest {};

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

}  // namespace
}  // namespace lurvex::test
