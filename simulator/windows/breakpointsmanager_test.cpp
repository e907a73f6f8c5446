#include "simulator/windows/breakpointsmanager.h"

#include "simulator/engine/hexloader.h"
#include "simulator/tools/assembler.h"
#include "simulator/windows/simwindows.h"
#include "simulator/windows/windowstest_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <fstream>

namespace lurvex::test {
namespace {

class Manager : public WindowsTest {
protected:
    void TearDown() override
    {
        windows.reset();
        WindowsTest::TearDown();
    }
    // Assembles a 16F84 program of `nops` more words after a short loop, writes
    // folder/name.lst and folder/<hexname>, and loads the HEX.
    void assemblebeside(const std::string& hexname, int nops = 0, const std::string& comment = "; a loop")
    {
        std::string source = comment + "\r\n        org 0\r\nloop    incf 0x0C,f\r\n        goto loop\r\n";
        for (int i = 0; i < nops; ++i) source += "        movlw 1\r\n";
        const AsmResult r = assemble(source, loadasmsymbols(sim.tables.cfgsection2, "pic16f84").symbols, 0x3FF1);
        ASSERT_EQ(r.errors, 0);
        hexpath = dir.path().toStdString() + "/" + hexname;
        std::ofstream(hexpath, std::ios::binary) << r.hex;
        std::ofstream(dir.path().toStdString() + "/prog.lst", std::ios::binary) << r.listing;
        ASSERT_TRUE(sim.loadprogram(hexpath).ok());
    }
    BreakpointsManager& open()
    {
        windows = std::make_unique<SimWindows>(sim, [this] { return hexpath; });
        windows->menubreakpointsmanager();
        return *windows->breakpointsmanager();
    }
    int rowof(BreakpointsManager& f, const std::string& address)
    {
        for (int k = 0; k < listingrows; ++k)
            if (f.line(k)->text().startsWith(QString::fromStdString(address))) return k;
        return -1;
    }

    QTemporaryDir dir;
    std::string hexpath;
    std::unique_ptr<SimWindows> windows;
};

TEST_F(Manager, LowerCaseHexOffersTheListing)
{
    assemblebeside("prog.hex");
    messages.answers = {platform::MessageAnswer::Yes};
    BreakpointsManager& f = open();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Do you want to use existing listing file " + dir.path().toStdString() + "/prog.lst?");
    EXPECT_EQ(messages.boxes[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(sim.isopen(Window::Breakpoints));
    bool source = false;
    for (const auto& l : f.listing()) source = source || l.find("loop    incf") != std::string::npos;
    EXPECT_TRUE(source);
    f.close();
    EXPECT_FALSE(sim.isopen(Window::Breakpoints));

    messages.boxes.clear();
    messages.answers = {platform::MessageAnswer::No};
    BreakpointsManager& g = open();
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(g.listing(), listingfromdisasm(sim.disasmlisting(true)));
}

TEST_F(Manager, UpperCaseHexIsDisassembled)
{
    assemblebeside("PROG.HEX");
    BreakpointsManager& f = open();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(f.listing().size(), 4u + 2u);
    EXPECT_FALSE(f.vscroll1()->isEnabled());
}

TEST_F(Manager, ClicksSetAndClearBreakpoints)
{
    assemblebeside("prog.hex", 12);
    messages.answers = {platform::MessageAnswer::Yes};
    BreakpointsManager& f = open();
    messages.boxes.clear();
    const int row1 = rowof(f, "0001");
    ASSERT_GE(row1, 0);
    QTest::mouseClick(f.line(row1), Qt::LeftButton);
    EXPECT_EQ(sim.breakpoint(0), "0001");
    EXPECT_EQ(f.slot(0)->text(), "0001");
    EXPECT_TRUE(f.marked(row1));
    // A heading or comment line changes nothing.
    f.clickline(0);
    f.clickline(4);
    EXPECT_EQ(sim.breakpoint(1), "");
    for (int a = 2; a <= 10; ++a) f.clickline(rowof(f, hex4(a)));
    EXPECT_EQ(sim.breakpoint(9), "000A");
    f.clickline(rowof(f, "000B"));
    EXPECT_EQ(boxtexts(), std::vector<std::string>{"You can not define more than 10 breakpoints."});
    EXPECT_FALSE(f.marked(rowof(f, "000B")));
    f.clickline(row1);  // removes 0001; the list closes up
    EXPECT_EQ(f.slot(0)->text(), "0002");
    EXPECT_EQ(f.slot(9)->text(), "");
    EXPECT_FALSE(f.marked(row1));
    f.clearbutton()->click();
    for (int k = 0; k < breakpointcount; ++k) EXPECT_EQ(sim.breakpoint(k), "");
}

TEST_F(Manager, HoldPcInFocusScrollsToThePc)
{
    assemblebeside("prog.hex", 60);
    BreakpointsManager& f = open();  // no listing question: answered No by default
    const int maximum = f.vscroll1()->maximum();
    EXPECT_EQ(maximum, static_cast<int>(f.listing().size()) - 19);
    sim.pcreg = 0;
    f.drawlines();
    EXPECT_EQ(f.pcrow(), 4);  // after the 4 heading lines
    sim.pcreg = 0x20;
    f.drawlines();
    EXPECT_EQ(f.pcrow(), -1);  // off the page, and not followed
    EXPECT_EQ(f.vscroll1()->value(), 1);
    f.holdpc()->setChecked(true);
    f.drawlines();
    EXPECT_EQ(f.pcrow(), 0);
    EXPECT_EQ(f.line(0)->text().left(4), "0020");
    sim.pcreg = 0x3D;  // within the last page
    f.drawlines();
    EXPECT_EQ(f.vscroll1()->value(), maximum);
    EXPECT_EQ(f.line(f.pcrow())->text().left(4), "003D");
}

// The mouse wheel over the listing scrolls it as the scroll bar does, by
// the system's lines per notch, within the scroll bar's range.
TEST_F(Manager, WheelOverTheListingScrollsIt)
{
    assemblebeside("prog.hex", 60);
    BreakpointsManager& f = open();
    QScrollBar* bar = f.vscroll1();
    ASSERT_TRUE(bar->isEnabled());
    auto wheel = [&](int delta) {
        // At the middle of a listing line; a label takes no wheel, so the
        // window gets it as from the mouse.
        QLabel* line = f.line(5);
        const QPointF at = line->mapTo(&f, QPointF(line->width() / 2.0, line->height() / 2.0));
        QWheelEvent e(at, f.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f, &e);
    };
    const int lines = QApplication::wheelScrollLines();
    wheel(-120);  // towards the user: down the listing
    EXPECT_EQ(bar->value(), 1 + lines);
    EXPECT_EQ(f.line(0)->text().toStdString(), f.listing()[static_cast<size_t>(lines)].substr(0, listingwidth));
    wheel(-240);
    EXPECT_EQ(bar->value(), 1 + 3 * lines);
    wheel(120);
    EXPECT_EQ(bar->value(), 1 + 2 * lines);
    for (int i = 0; i < 40; ++i) wheel(-120);
    EXPECT_EQ(bar->value(), bar->maximum());
    for (int i = 0; i < 40; ++i) wheel(120);
    EXPECT_EQ(bar->value(), 1);
}

// A line longer than a row is cut there and shows whole as the row's tooltip.
TEST_F(Manager, LongLinesShowWholeAsTooltips)
{
    const std::string comment = "; this comment is longer than the forty-one characters of a row";
    assemblebeside("prog.hex", 0, comment);
    messages.answers = {platform::MessageAnswer::Yes};
    BreakpointsManager& f = open();
    int row = -1;
    for (int k = 0; k < listingrows; ++k)
        if (f.line(k)->text().contains("; this comment")) row = k;
    ASSERT_GE(row, 0);
    const std::string whole = "0001    0000            " + comment;  // its address blanked, no code
    EXPECT_EQ(f.line(row)->text().toStdString(), "                " + comment.substr(0, listingwidth - 16));
    EXPECT_EQ(f.line(row)->toolTip().toStdString(), "                " + comment);
    EXPECT_EQ(listingline(whole).size(), listingwidth);
    // A line that fits has no tooltip.
    const int code = rowof(f, "0000");
    ASSERT_GE(code, 0);
    EXPECT_TRUE(f.line(code)->toolTip().isEmpty());
}

}  // namespace
}  // namespace lurvex::test
