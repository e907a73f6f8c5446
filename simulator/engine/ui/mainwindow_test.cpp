// The main window: start-up, the register views, Load Program, the options
// with their input checks, the refusals and the model selection.
#include "simulator/engine/ui/modeldialog.h"
#include "simulator/engine/ui/registerpanel.h"
#include "simulator/engine/ui/startup.h"
#include "simulator/engine/ui/testsupport.h"
#include "simulator/windows/windowframe.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QFile>
#include <QLockFile>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QApplication>

#include <cstdio>
#include <fstream>
#include <limits>

namespace lurvex::test {
namespace {

using FormTest = WindowTest;

TEST_F(FormTest, StateAfterStartUp)
{
    open();
    EXPECT_FALSE(form->failed());
    EXPECT_EQ(form->windowTitle(), "Lurvex");
    // Every setting read is stored with its default, but for the folder of
    // the file dialogs, which is stored once one of them chooses a folder.
    EXPECT_EQ(setting("Last Path"), "<missing>");
    EXPECT_EQ(setting("Save Positions"), "OFF");
    EXPECT_EQ(setting("Clock Frequency"), "4");
    EXPECT_EQ(setting("EEPROM Write Time"), "1000");
    EXPECT_EQ(setting("A/D Conversion Time"), "100");
    EXPECT_EQ(setting("Simulation Rate"), "4");
    EXPECT_EQ(setting("Microcontroller Model"), "1");
    EXPECT_EQ(sim.clockfreq, 4.0f);
    EXPECT_EQ(sim.eewritetime, 1000);
    EXPECT_EQ(sim.adtime, 100);

    EXPECT_TRUE(form->action("menustart")->isEnabled());
    EXPECT_FALSE(form->action("menustep")->isEnabled());
    EXPECT_FALSE(form->action("menustop")->isEnabled());
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(form->action("menuspeed" + std::to_string(n))->isChecked(), n == 4);
    EXPECT_FALSE(form->action("menusavepositions")->isChecked());
    for (const char* item : {"menuperipheraldevices", "menuassembler", "menubasic"})
        EXPECT_TRUE(form->action(item)->isEnabled()) << item;

    EXPECT_EQ(form->qprocessor(), "PIC16F84");
    EXPECT_EQ(form->qprogram(), "");
    EXPECT_EQ(sim.proglength, 0);
    const RegisterView& v = form->view();
    EXPECT_EQ(v.pc, "0000");
    EXPECT_EQ(v.w, "00");
    EXPECT_EQ(v.instcount, "0");
    EXPECT_EQ(v.cyclecount, "0");
    EXPECT_EQ(v.gpr[0].name, "00Ch");
    EXPECT_EQ(v.gpr[31].name, "02Bh");
    // 68 GPRs: the list scrolls.
    EXPECT_TRUE(form->gprpoint()->isEnabled());
    EXPECT_EQ(form->gprpoint()->maximum(), 68 - 31);
    EXPECT_EQ(form->gprpoint()->value(), 1);
    // 16 SFRs and the prescaler entry: one more than the view shows.
    EXPECT_TRUE(form->sfrpoint()->isEnabled());
    EXPECT_EQ(form->sfrpoint()->maximum(), 2);
    EXPECT_EQ(v.sfr[0].name, "000h  INDF");
    EXPECT_EQ(v.sfr[3].name, "003h  STATUS");
    EXPECT_EQ(v.sfr[3].value, "18");
    EXPECT_TRUE(messages.boxes.empty());
}

// The window is exactly its menu bar over the whole panel, and keeps that
// size: nothing below the counters is cut, and there is no resize handle.
TEST_F(FormTest, TheWindowShowsThePanelWholeAndKeepsItsSize)
{
    MainWindow& w = openactive();
    auto* panel = w.findChild<RegisterPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.size(), w.minimumSize());
    EXPECT_EQ(panel->geometry().bottom(), w.height() - 1);
    EXPECT_EQ(panel->height(), panel->minimumHeight());
    w.resize(w.width() + 100, w.height() + 100);
    EXPECT_EQ(w.size(), w.minimumSize());
}

TEST_F(FormTest, StoredValuesAreTakenOver)
{
    store.setvalue("Simulation Rate", "7");
    store.setvalue("Save Positions", "YES");
    store.setvalue("Window1 Left", "1500");
    store.setvalue("Window1 Top", "3000");
    store.setvalue("Clock Frequency", "abc");
    store.setvalue("EEPROM Write Time", "2.5");
    store.setvalue("Microcontroller Model", "5");
    open();
    EXPECT_EQ(sim.simrate, 7);
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(form->action("menuspeed" + std::to_string(n))->isChecked());
    EXPECT_EQ(setting("Simulation Rate"), "7");
    EXPECT_FALSE(form->action("menusavepositions")->isChecked());  // neither ON nor OFF
    EXPECT_EQ(form->pos(), QPoint(100, 200));
    EXPECT_EQ(sim.clockfreq, 0.0f);
    EXPECT_EQ(sim.eewritetime, 2);  // halves to even
    EXPECT_EQ(form->qprocessor(), "PIC16F877");
}

TEST_F(FormTest, ScrollingTheGprList)
{
    open();
    form->gprpoint()->setValue(3);
    EXPECT_EQ(form->view().gpr[0].name, "00Eh");
    sim.regfile[0x0E] = 0xA5;
    form->gprpoint()->setValue(2);
    form->gprpoint()->setValue(3);
    EXPECT_EQ(form->view().gpr[0].value, "A5");
}

TEST(RegisterViews, ShortListsShowBlankRows)
{
    Simulator s;
    s.tables.gprnames = {"020h", "021h"};
    s.tables.gpraddrs = {0x20, 0x21};
    s.regfile[0x21] = 0x3C;
    s.tables.sfrnames = {"003h  STATUS", "TMR0 Prescaler"};
    s.tables.sfraddrs = {0x03, prescaleraddress};
    s.tables.writemask[0x03] = 0x3F;
    s.regfile[0x03] = 0x9A;
    s.prescount = 0x81;
    RegisterView v;
    v.gpr[5] = {"old", "FF"};
    v.sfr[4].name = "old";
    fillgpr(v, s, 1);
    fillsfr(v, s, 1);
    EXPECT_EQ(v.gpr[1].name, "021h");
    EXPECT_EQ(v.gpr[1].value, "3C");
    for (int r = 2; r < gprrows; ++r) {
        EXPECT_EQ(v.gpr[static_cast<size_t>(r)].name, "") << r;
        EXPECT_EQ(v.gpr[static_cast<size_t>(r)].value, "") << r;
    }
    // STATUS 9A with mask 3F: bits 7 and 6 grey, the rest by their value.
    const std::array<Rgb, 8> status{colour::bitclear, colour::bitset,   colour::bitclear, colour::bitset,
                                    colour::bitset,   colour::bitclear, colour::bitfixed, colour::bitfixed};
    EXPECT_EQ(v.sfr[0].value, "9A");
    EXPECT_EQ(v.sfr[0].bits, status);
    // The prescaler: prescount with every bit writable.
    EXPECT_EQ(v.sfr[1].value, "81");
    EXPECT_EQ(v.sfr[1].bits[0], colour::bitset);
    EXPECT_EQ(v.sfr[1].bits[6], colour::bitclear);
    EXPECT_EQ(v.sfr[1].bits[7], colour::bitset);
    for (int r = 2; r < sfrrows; ++r) {
        const SfrRow& row = v.sfr[static_cast<size_t>(r)];
        EXPECT_EQ(row.name + row.value, "") << r;
        for (Rgb c : row.bits) EXPECT_EQ(c, colour::white);
    }
}

TEST_F(FormTest, RefusalsInTheirOrder)
{
    open();
    enum Cmd { Load, Select, Clock, WriteTime, ConversionTime };
    struct Case {
        Cmd cmd;
        bool running;
        std::vector<Window> openwindows;
        const char* text;
    } cases[] = {
        {Load, true, {Window::Disassembler, Window::Breakpoints}, "Please stop the simulation first."},
        {Load, false, {Window::Disassembler, Window::Breakpoints}, "Please close Disassembler window first."},
        {Load, false, {Window::Breakpoints}, "Please close Breakpoints Manager window first."},
        {Select, true, {Window::Disassembler, Window::Assembler}, "Please stop the simulation first."},
        {Select, false, {Window::Disassembler, Window::Assembler}, "Please close Disassembler window first."},
        {Select, false, {Window::Breakpoints, Window::BasicCompiler}, "Please close Breakpoints Manager window first."},
        {Select, false, {Window::BasicCompiler, Window::Assembler}, "Please close BASIC Compiler window first."},
        {Select, false, {Window::Assembler}, "Please close Assembler window first."},
        {Clock, true, {Window::BasicCompiler}, "Please stop the simulation first."},
        {Clock, false, {Window::BasicCompiler, Window::Assembler}, "Please close BASIC Compiler window first."},
        {Clock, false, {Window::Assembler}, "Please close Assembler window first."},
        {WriteTime, true, {}, "Please stop the simulation first."},
        {ConversionTime, true, {}, "Please stop the simulation first."},
    };
    for (const Case& c : cases) {
        sim.closeallwindows();
        for (Window w : c.openwindows) sim.setwindowopen(w, true);
        sim.simrunning = c.running;
        messages.boxes.clear();
        switch (c.cmd) {
        case Load: form->menuload(); break;
        case Select: form->menuselect(); break;
        case Clock: form->menuclock(); break;
        case WriteTime: form->menuwritetime(); break;
        case ConversionTime: form->menuconversiontime(); break;
        }
        EXPECT_EQ(boxtexts(), std::vector<std::string>{c.text}) << c.text;
    }
    // Nothing was asked and nothing changed.
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(dialogs.modelsoffered.empty());
    EXPECT_EQ(setting("Clock Frequency"), "4");
}

TEST_F(FormTest, OptionInputs)
{
    open();
    enum Cmd { Clock, WriteTime, ConversionTime };
    struct Case {
        Cmd cmd;
        std::optional<std::string> answer;  // nothing: Cancel
        const char* stored;                 // the setting afterwards
    } cases[] = {
        {Clock, "0", "4"},      {Clock, "-2", "4"},        {Clock, "abc", "4"},       {Clock, std::nullopt, "4"},
        {Clock, "20", "20"},    {Clock, "3.5MHz", "3.5"},  {Clock, std::string(40, '9'), "3.5"}, {Clock, "0." + std::string(50, '0') + "1", "3.5"},
        {Clock, "0.00005", ".00005"}, {Clock, "10000000", "10000000"},
        // The whole number with its exponent; only a normal positive float is a clock.
        {Clock, "5E-05", ".00005"}, {Clock, "1e9", "1000000000"}, {Clock, "2.5e1MHz", "25"}, {Clock, "4e", "4"},
        {Clock, "3.4e38", "340000000000000000000000000000000000000"}, {Clock, "3.5e38", "340000000000000000000000000000000000000"},
        {Clock, "1e-40", "340000000000000000000000000000000000000"}, {Clock, "1e-310", "340000000000000000000000000000000000000"},
        {Clock, "1e-400", "340000000000000000000000000000000000000"}, {Clock, "-5E-05", "340000000000000000000000000000000000000"},
        {Clock, "0.5", ".5"},
        {WriteTime, "0.5", "1000"}, {WriteTime, "1e3", "1000"}, {WriteTime, "1.5", "2"}, {WriteTime, "100", "100"}, {WriteTime, "2.5", "2"},
        {WriteTime, "99999999999", "2"}, {WriteTime, std::nullopt, "2"},
        {ConversionTime, "0", "100"}, {ConversionTime, "-5", "100"}, {ConversionTime, "250", "250"},
    };
    const std::map<Cmd, const char*> settingof{
        {Clock, "Clock Frequency"}, {WriteTime, "EEPROM Write Time"}, {ConversionTime, "A/D Conversion Time"}};
    for (const Case& c : cases) {
        dialogs.answers = {c.answer};
        switch (c.cmd) {
        case Clock: form->menuclock(); break;
        case WriteTime: form->menuwritetime(); break;
        case ConversionTime: form->menuconversiontime(); break;
        }
        EXPECT_EQ(setting(settingof.at(c.cmd)), c.stored) << (c.answer ? *c.answer : "Cancel");
    }
    EXPECT_EQ(sim.clockfreq, 0.5f);
    EXPECT_EQ(sim.eewritetime, 2);
    EXPECT_EQ(sim.adtime, 250);
    EXPECT_TRUE(messages.boxes.empty());
    // The box shows the prompt and the current value.
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked[0].title, "Lurvex");
    EXPECT_EQ(dialogs.asked[0].text, "Enter new clock frequency [MHz].");
    EXPECT_EQ(dialogs.asked[0].preset, "4");
    EXPECT_EQ(dialogs.asked.back().text, "Enter new A/D conversion time [clock cycles].");
    EXPECT_EQ(dialogs.asked.back().preset, "100");
}

// Each option at 0, at its largest value, at the sign bit of a 32-bit value
// and with one digit too many.  The cycle counts take every positive 32-bit
// signed value and nothing past it: 2147483648 and a tenth digit change
// nothing rather than wrap to a negative count.  The clock takes every normal
// positive float (2147483648 is 2147483648 MHz, shown with seven digits) and
// nothing past the largest.  The next start reads the stored values back.
TEST_F(FormTest, OptionInputsAtTheirLimits)
{
    open();
    enum Cmd { Clock, WriteTime, ConversionTime };
    const std::string largestclock = "340282346638528859811704183484516925440";  // the largest float
    struct Case {
        Cmd cmd;
        std::string answer;
        const char* stored;  // the setting afterwards
        double held;         // the variable afterwards
    } cases[] = {
        {Clock, "0", "4", 4},
        {Clock, largestclock, "340282300000000000000000000000000000000", std::numeric_limits<float>::max()},
        {Clock, largestclock + "0", "340282300000000000000000000000000000000", std::numeric_limits<float>::max()},
        {Clock, "2147483648", "2147484000", 2147483648.0},
        {WriteTime, "0", "1000", 1000},
        {WriteTime, "2147483647", "2147483647", 2147483647},
        {WriteTime, "2147483648", "2147483647", 2147483647},
        {WriteTime, "21474836470", "2147483647", 2147483647},
        {WriteTime, "4294967295", "2147483647", 2147483647},
        {WriteTime, "-2147483648", "2147483647", 2147483647},
        {WriteTime, "2147483646.5", "2147483646", 2147483646},  // halves to even
        {WriteTime, "2147483647.5", "2147483646", 2147483646},  // rounds to 2147483648
        {WriteTime, "80000000", "80000000", 80000000},
        {ConversionTime, "0", "100", 100},
        {ConversionTime, "2147483647", "2147483647", 2147483647},
        {ConversionTime, "2147483648", "2147483647", 2147483647},
        {ConversionTime, "21474836470", "2147483647", 2147483647},
    };
    for (const Case& c : cases) {
        dialogs.answers = {c.answer};
        switch (c.cmd) {
        case Clock:
            form->menuclock();
            EXPECT_EQ(setting("Clock Frequency"), c.stored) << c.answer;
            EXPECT_EQ(static_cast<double>(sim.clockfreq), c.held) << c.answer;
            break;
        case WriteTime:
            form->menuwritetime();
            EXPECT_EQ(setting("EEPROM Write Time"), c.stored) << c.answer;
            EXPECT_EQ(sim.eewritetime, c.held) << c.answer;
            break;
        case ConversionTime:
            form->menuconversiontime();
            EXPECT_EQ(setting("A/D Conversion Time"), c.stored) << c.answer;
            EXPECT_EQ(sim.adtime, c.held) << c.answer;
            break;
        }
    }
    EXPECT_TRUE(messages.boxes.empty());
    sim.eewritetime = sim.adtime = 0;
    open();
    EXPECT_EQ(setting("Clock Frequency"), "2147484000");
    EXPECT_EQ(sim.clockfreq, 2147484000.0f);
    EXPECT_EQ(sim.eewritetime, 80000000);
    EXPECT_EQ(sim.adtime, 2147483647);
}

// The register panel's columns follow the width of their texts: classic
// widths for a narrow font, wider columns (and frames, panel) for a wide one.
TEST(PanelGeometry, ColumnsFollowTheTextWidths)
{
    const PanelGeometry classic = panelgeometry([](std::string_view t) { return 3 * static_cast<int>(t.size()); });
    EXPECT_EQ(classic.sfrnamew, 108);
    EXPECT_EQ(classic.gprcolumn2x, 98);
    EXPECT_EQ(classic.gprframew, 210);
    EXPECT_EQ(classic.sfrframex, 224);
    EXPECT_EQ(classic.sfrvaluex, 340);
    EXPECT_EQ(classic.sfrbitx, 372);
    EXPECT_EQ(classic.sfrframew, 308);
    EXPECT_EQ(classic.panelwidth, 540);

    const PanelGeometry wide = panelgeometry([](std::string_view t) { return 8 * static_cast<int>(t.size()); });
    EXPECT_EQ(wide.sfrnamew, 8 * 16 + 8);  // "18Dh  OPTION_REG" and its margins
    EXPECT_EQ(wide.gprnamew, 44);  // "000h" needs less than the classic width
    EXPECT_EQ(wide.gprvaluew, 8 * 5 + 8);  // the "Value" heading
    EXPECT_EQ(wide.sfrvaluex, wide.sfrnamex + wide.sfrnamew + 2);
    EXPECT_EQ(wide.sfrbitx, wide.sfrvaluex + wide.sfrvaluew + 2);
    EXPECT_EQ(wide.panelwidth - classic.panelwidth,
              2 * (wide.gprnamew - 44 + wide.gprvaluew - 30) + wide.sfrnamew - 108 + wide.sfrvaluew - 30);
}

// In the panel's own font every SFR name of every model file fits its cell
// ("081h  OPTION_REG" was cut to "OPTION_REC").
TEST(PanelGeometry, EverySfrNameFitsInThePanelFont)
{
    const QFontMetrics metrics(RegisterPanel::textfont());
    const int room = RegisterPanel::sfrnamecell(0).width() - 2 * cellmargin;
    for (int m = 0; m < modelcount; ++m) {
        Simulator s;
        s.apppath = modelfolder();
        s.mcumodel = m;
        ASSERT_EQ(s.setupmodel().status, CfgStatus::Ok);
        for (const std::string& name : s.tables.sfrnames)
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(name)), room) << name << " on model " << m;
    }
}

TEST_F(FormTest, SavePositionsAndClosing)
{
    open();
    form->show();
    form->menusavepositions();
    EXPECT_EQ(setting("Save Positions"), "ON");
    EXPECT_TRUE(form->action("menusavepositions")->isChecked());
    form->move(40, 60);
    const QPoint at = form->pos();
    form->close();
    EXPECT_EQ(setting("Window1 Left"), std::to_string(at.x() * 15));
    EXPECT_EQ(setting("Window1 Top"), std::to_string(at.y() * 15));
    // With positions on, the next start opens where the window was closed.
    open();
    EXPECT_EQ(form->pos(), at);
}

// The tests' home folder is a folder of their own.
class LoadTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        qputenv("HOME", dir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        qputenv("HOME", home_);
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    QTemporaryDir dir;

private:
    const QByteArray home_ = qgetenv("HOME");
};

TEST_F(LoadTest, LoadsAProgramAndReports)
{
    open();
    sim.setbreakpoint(0, "0001");
    const std::string file = write("prog.hex", ":020000000A30C4\r\n:00000001FF\r\n");
    dialogs.files = {file};
    // A command triggered while the file is read does nothing.
    QMetaObject::invokeMethod(form.get(), [this] { trigger("menustart"); }, Qt::QueuedConnection);
    trigger("menuload");
    EXPECT_FALSE(sim.simrunning);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Select Program File");
    EXPECT_EQ(dialogs.asked[0].text, "Intel HEX files (*.hex);;All files (*)");
    EXPECT_EQ(dialogs.asked[0].preset, dir.path().toStdString() + "/");  // the home folder
    EXPECT_EQ(boxtexts(), std::vector<std::string>{"Operation completed.\r\nTotal 1 (.000K) program word loaded."});
    EXPECT_EQ(sim.progmem[0], 0x300A);
    EXPECT_EQ(form->qprogram(), file);
    EXPECT_EQ(sim.lastpath, dir.path().toStdString() + "/");
    EXPECT_EQ(setting("Last Path"), sim.lastpath);
    EXPECT_EQ(sim.breakpoint(0), "");
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(form->action("menu" + std::to_string(i))->isEnabled());

    // A bad file: the message names the line; nothing stays loaded.
    dialogs.files = {write("bad.hex", ":020000000A30C4\r\n\r\n:02000000FF3FC1\r\n")};
    messages.boxes.clear();
    trigger("menuload");
    EXPECT_EQ(boxtexts(), std::vector<std::string>{"Input program file in Intel Hex Format contains errors.\r\n"
                                                   "Line number 3: Invalid 'checksum' field in the record."});
    EXPECT_EQ(sim.proglength, 0);
    EXPECT_EQ(sim.progmem[0], 0);
    EXPECT_EQ(form->qprogram(), "");

    // Cancel changes nothing.
    messages.boxes.clear();
    trigger("menuload");
    EXPECT_TRUE(messages.boxes.empty());
}

// Load Program opens where the user works: in the folder a file dialog
// chose last; before that in the copy of the examples that Getting Started
// asks for (~/lurvex), else in the home folder.  Never in the installed
// examples beside the model files, where the compiler may not write.  Until
// a folder is chosen nothing is stored, so a copy made later is found at the
// next start; a folder chosen and deleted since counts as none.
TEST_F(LoadTest, LoadProgramOpensInTheLastFolderElseTheCopyOfTheExamplesElseHome)
{
    const std::string home = dir.path().toStdString() + "/";
    const QString copy = dir.filePath("lurvex");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("chosen")));
    const struct {
        const char* name;
        std::string_view lurvex;  // what ~/lurvex is: "folder", "file" or "" (nothing)
        std::optional<std::string> stored;
        std::string opens;
    } cases[] = {
        {"a fresh account", "", std::nullopt, home},
        {"the examples copied", "folder", std::nullopt, home + "lurvex/"},
        {"a file named lurvex", "file", std::nullopt, home},
        {"a folder chosen before", "folder", home + "chosen/", home + "chosen/"},
        {"a folder chosen before, deleted since", "folder", home + "deleted/", home + "lurvex/"},
        {"a folder chosen before, deleted since, no copy", "", home + "deleted/", home},
        {"an empty setting", "folder", "", home + "lurvex/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(copy);
        QDir(copy).removeRecursively();
        if (c.lurvex == "folder") {
            ASSERT_TRUE(QDir().mkpath(copy));
        }
        if (c.lurvex == "file") write("lurvex", "");
        store = MemorySettings();
        if (c.stored) store.setvalue("Last Path", *c.stored);
        dialogs.asked.clear();
        dialogs.files = {std::nullopt};  // the dialog is cancelled
        openactive();
        presskey(Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].title, "Select Program File");
        EXPECT_EQ(dialogs.asked[0].preset, c.opens);
        EXPECT_NE(dialogs.asked[0].preset, sim.apppath);
        EXPECT_EQ(setting("Last Path"), c.stored ? *c.stored : "<missing>");
    }
}

// A program for a bigger model loads as far as it fits, and the report
// says how many words were left out (a 16F877 program of 8190 words on the
// 16F84), not counting the configuration word and EEPROM data.
TEST_F(LoadTest, AProgramTooBigForTheModelSaysWhatItLeftOut)
{
    std::string text;
    auto record = [&text](int byteaddress, const std::string& data) {
        char head[16];
        std::snprintf(head, sizeof head, "%02X%04X00", static_cast<unsigned>(data.size() / 2),
                      static_cast<unsigned>(byteaddress));
        text += ":" + std::string(head) + data + hexchecksum(std::string(head) + data) + "\r\n";
    };
    for (int word = 0; word < 8190; word += 8) record(2 * word, std::string(4 * std::min(8, 8190 - word), '0'));
    record(0x400E, "F13F");
    record(0x4200, "12003400");
    text += ":00000001FF\r\n";
    dialogs.files = {write("big.hex", text)};
    openactive();
    presskey(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Operation completed.\r\nTotal 1024 (1K) program words loaded.\r\n"
                                      "7166 program words were not loaded: their records reach beyond the 1024 "
                                      "words of this model's program memory.");
    EXPECT_EQ(messages.boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(sim.proglength, 1024);
    EXPECT_EQ(form->qprogram(), dir.path().toStdString() + "/big.hex");

    // A program that fits says nothing more.
    messages.boxes.clear();
    dialogs.files = {write("small.hex", ":020000000A30C4\r\n:02400E00F13F80\r\n:00000001FF\r\n")};
    presskey(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Operation completed.\r\nTotal 1 (.000K) program word loaded.");
    EXPECT_EQ(messages.boxes[0].kind, platform::MessageKind::Information);
}

TEST_F(FormTest, SelectingAModel)
{
    open();
    program({nop});
    // Cancel keeps the model and writes nothing.
    dialogs.models = {std::nullopt};
    form->menuselect();
    EXPECT_EQ(dialogs.modelsoffered, std::vector<int>{1});
    EXPECT_EQ(sim.mcumodel, 1);
    EXPECT_EQ(sim.proglength, 1);
    EXPECT_EQ(setting("Microcontroller Model"), "1");

    // A command pressed as Select is clicked does not run while the model
    // is set up: no run may go on across the change.
    dialogs.models = {4};
    trigger("menuspeed1");  // a Start would leave the run paused
    QMetaObject::invokeMethod(form.get(), [this] { trigger("menustart"); }, Qt::QueuedConnection);
    form->menuselect();
    EXPECT_FALSE(sim.simrunning);
    EXPECT_TRUE(form->action("menustart")->isEnabled());
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(form->action("menu" + std::to_string(i))->isEnabled());
    EXPECT_EQ(sim.mcumodel, 4);
    EXPECT_EQ(setting("Microcontroller Model"), "4");
    EXPECT_EQ(form->qprocessor(), "PIC16F876");
    EXPECT_EQ(sim.proglength, 0);  // the program is unloaded
    EXPECT_EQ(sim.progsize, 8192);
    EXPECT_EQ(form->view().gpr[0].name, "020h");
}

TEST(ModelDialogTest, MarksTheChoiceAndKeepsItApartUntilSelect)
{
    auto green = [](QLabel* l) { return l->styleSheet().contains("rgb(192,255,192)"); };
    {
        ModelDialog d(1);
        EXPECT_EQ(d.windowTitle(), "Select Microcontroller");
        EXPECT_EQ(d.option(0)->text(), "PIC16F83");
        EXPECT_EQ(d.option(5)->text(), "PIC16F877");
        EXPECT_TRUE(green(d.option(1)));
        EXPECT_FALSE(green(d.option(3)));
        d.choose(3);
        EXPECT_TRUE(green(d.option(3)));
        EXPECT_FALSE(green(d.option(1)));
        d.cancelbutton()->click();
        EXPECT_FALSE(d.selected().has_value());  // Cancel: no model to set up
    }
    {
        ModelDialog d(6);  // PIC16F627: no label of its own
        for (int i = 0; i < selectablemodels; ++i) EXPECT_FALSE(green(d.option(i)));
        d.selectbutton()->click();
        EXPECT_EQ(d.selected(), 6);
    }
    {
        ModelDialog d(0);
        d.choose(2);
        d.selectbutton()->click();
        EXPECT_EQ(d.selected(), 2);
    }
}

// The model dialog by keys alone, as Options, Select Microcontroller shows
// it: Up and Down move the green box, Enter selects, Escape cancels.
TEST_F(FormTest, ModelDialogWorksByKeys)
{
    auto green = [](QLabel* l) { return l->styleSheet().contains("rgb(192,255,192)"); };
    QtUiDialogs real;
    form = std::make_unique<MainWindow>(sim, real);
    form->show();
    ASSERT_TRUE(clickwindow(*form));
    struct Case {
        std::vector<Qt::Key> keys;  // then Enter, or Escape for a cancel
        Qt::Key last;
        int marked, model;  // the box marked before the last key; the model afterwards
    };
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}, Qt::Key_Return, 3, 3},
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, Qt::Key_Enter, 0, 0},
        {{Qt::Key_Down}, Qt::Key_Escape, 1, 0},
        {{}, Qt::Key_Return, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked);
        const OnModal drive([&](QWidget& w) {
            auto* d = dynamic_cast<ModelDialog*>(&w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), d->selectbutton());
            EXPECT_TRUE(d->selectbutton()->isDefault());
            for (Qt::Key k : c.keys) presskey(k);
            EXPECT_EQ(QApplication::focusWidget(), d->selectbutton());
            for (int i = 0; i < selectablemodels; ++i) EXPECT_EQ(green(d->option(i)), i == c.marked) << i;
            presskey(c.last);
        });
        form->action("menuselect")->trigger();
        EXPECT_TRUE(drive.acted());
        EXPECT_EQ(sim.mcumodel, c.model);
        EXPECT_EQ(setting("Microcontroller Model"), std::to_string(c.model));
    }
}

// The real dialogs ask before changed text is lost in the program's
// question box, its buttons in the program's words, and pass its answer on
// (a box closed by Escape or its close box answers Cancel).
TEST_F(FormTest, TheSaveQuestionIsTheProgramsQuestionBox)
{
    using platform::MessageAnswer;
    QtUiDialogs real;
    messages.answers = {MessageAnswer::Save, MessageAnswer::Discard, MessageAnswer::Cancel};
    for (SaveAnswer answer : {SaveAnswer::Save, SaveAnswer::Discard, SaveAnswer::Cancel})
        EXPECT_EQ(real.asksave("Save it?"), answer);
    ASSERT_EQ(messages.boxes.size(), 3u);
    for (const auto& box : messages.boxes) {
        EXPECT_EQ(box.kind, platform::MessageKind::Confirmation);
        EXPECT_EQ(box.text, "Save it?");
        EXPECT_EQ(box.buttons, platform::MessageButtons::SaveDiscardCancel);
        EXPECT_EQ(box.captions, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
    }
}

TEST_F(FormTest, MissingModelFileEndsWithTheMessage)
{
    QTemporaryDir empty;
    sim.apppath = empty.path().toStdString() + "/";
    open();
    EXPECT_TRUE(form->failed());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text.rfind("File 'pic16f84.cfg'", 0), 0u) << messages.boxes[0].text;
}

TEST_F(FormTest, ModelFileMissingAtSelectEndsTheProgram)
{
    open();
    QTemporaryDir empty;
    sim.apppath = empty.path().toStdString() + "/";
    dialogs.models = {2};
    form->menuselect();
    EXPECT_TRUE(form->failed());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text.rfind("File 'pic16f873.cfg'", 0), 0u) << messages.boxes[0].text;
}

TEST_F(FormTest, SecondCopyEndsAtOnceWithoutABox)
{
    QTemporaryDir dir;
    const std::string lockpath = dir.path().toStdString() + "/lurvex.lock";
    QLockFile first(QString::fromStdString(lockpath));
    ASSERT_TRUE(first.tryLock(0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(runlurvex(sim, dialogs, modelfolder() + "lurvex", lockpath, false), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lurvex is already running\n");
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_TRUE(store.values().empty());  // no window was loaded
    first.unlock();
    EXPECT_EQ(runlurvex(sim, dialogs, modelfolder() + "lurvex", lockpath, false), 0);
    EXPECT_EQ(setting("Microcontroller Model"), "1");
}

TEST(StartDeathTest, LockOfACopyThatDiedIsTakenOver)
{
    // A forked child that only takes the lock: it shares the folder's name.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const std::string lockpath = dir.path().toStdString() + "/lurvex.lock";
    EXPECT_EXIT(
        {
            QLockFile lock(QString::fromStdString(lockpath));
            std::_Exit(lock.tryLock(0) ? 0 : 1);  // ends without unlocking
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(QFile::exists(QString::fromStdString(lockpath)));
    MemorySettings store;
    setsettingsbackend(&store);
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    ScriptedUiDialogs dialogs;
    Simulator s;
    EXPECT_EQ(runlurvex(s, dialogs, modelfolder() + "lurvex", lockpath, false), 0);
    EXPECT_TRUE(store.value("Microcontroller Model").has_value());  // the window was loaded
    EXPECT_TRUE(messages.boxes.empty());
    platform::setMessages(nullptr);
    setsettingsbackend(nullptr);
}

// The program in a process of its own (the boxes print to stderr there): a
// model file that is missing at start, or when a model is selected, ends it
// with status 1 after the message.
TEST(StartDeathTest, MissingModelFileEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto runwith = [](const std::string& folder, std::function<void(Simulator&, ScriptedUiDialogs&)> during) {
        MemorySettings store;
        setsettingsbackend(&store);
        platform::setMessages(nullptr);
        ScriptedUiDialogs dialogs;
        Simulator s;
        if (during) QTimer::singleShot(0, [&] { during(s, dialogs); });
        QTemporaryDir lockfolder;
        return runlurvex(s, dialogs, folder + "lurvex", lockfolder.path().toStdString() + "/lurvex.lock");
    };
    EXPECT_EXIT(
        {
            int status = 0;
            {
                QTemporaryDir empty;
                status = runwith(empty.path().toStdString() + "/", {});
            }
            std::exit(status);
        },
        ::testing::ExitedWithCode(1), "File 'pic16f84.cfg'");
    EXPECT_EXIT(
        {
            int status = 0;
            {
                QTemporaryDir empty;
                const std::string folder = empty.path().toStdString() + "/";
                status = runwith(modelfolder(), [folder](Simulator& s, ScriptedUiDialogs& dialogs) {
                    s.apppath = folder;
                    dialogs.models = {2};
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* form = dynamic_cast<MainWindow*>(w)) form->menuselect();
                });
            }
            std::exit(status);
        },
        ::testing::ExitedWithCode(1), "File 'pic16f873.cfg'");
}

}  // namespace
}  // namespace lurvex::test

namespace lurvex::test {
namespace {

// The model dialog shown modally by the Qt dialogs: Select gives the choice,
// Cancel nothing.
TEST(QtDialogsTest, ModelDialogRunsModally)
{
    QtUiDialogs dialogs;
    auto answer = [](bool select) {
        QTimer::singleShot(0, [select] {
            auto* d = dynamic_cast<ModelDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->choose(3);
            (select ? d->selectbutton() : d->cancelbutton())->click();
        });
    };
    answer(true);
    EXPECT_EQ(dialogs.choosemodel(1), 3);
    answer(false);
    EXPECT_EQ(dialogs.choosemodel(1), std::nullopt);
}

// The model dialog is wide enough for its title bar to show the title.
TEST(QtDialogsTest, ModelDialogHasRoomForItsTitle)
{
    ModelDialog d(1);
    d.show();
    EXPECT_GE(d.width(), titlewidth(d.windowTitle()));
    EXPECT_GT(titlewidth(d.windowTitle()), QFontMetrics(d.font()).horizontalAdvance(d.windowTitle()));
}

// The model dialog keeps its size: it cannot be resized, and its title bar
// offers neither a minimise nor a maximise button.
TEST(QtDialogsTest, ModelDialogHasAFixedSizeWithoutMinimiseOrMaximise)
{
    ModelDialog d(1);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_EQ(d.size(), d.minimumSize());
    const Qt::WindowFlags f = d.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));  // without it the window system adds its own buttons
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
}

// The Load Program dialog starts in the folder it is given, whatever folder
// an earlier dialog was left in: navigating and cancelling changes nothing.
TEST(QtDialogsTest, OpenFileStartsInTheGivenFolderAfterACancelledNavigation)
{
    static QTemporaryDir config;  // the file dialogs' own state, for the rest of the run
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    QTemporaryDir top;
    ASSERT_TRUE(QDir(top.path()).mkpath("inner"));
    const QString last = QDir(top.path()).canonicalPath(), inner = last + "/inner";
    QtUiDialogs dialogs;
    std::vector<QString> opened;
    auto cancel = [&](bool navigate) {
        QTimer::singleShot(0, [&opened, inner, navigate] {
            auto* d = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            opened.push_back(QDir(d->directory()).canonicalPath());
            if (navigate) d->setDirectory(inner);
            d->reject();
        });
    };
    for (bool navigate : {true, false}) {
        cancel(navigate);
        EXPECT_EQ(dialogs.openfile("Select Program File", "All files (*)", last.toStdString()), std::nullopt);
    }
    EXPECT_EQ(opened, (std::vector<QString>{last, last}));
}

// The Load Program dialog opens wide enough for its columns: the size,
// type and date of a file are shown whole, not cut ("149…tes").
TEST(QtDialogsTest, OpenFileShowsItsColumnsWhole)
{
    QTemporaryDir folder;
    std::ofstream(folder.path().toStdString() + "/timer0.hex") << std::string(149, '0');
    std::ofstream(folder.path().toStdString() + "/a program with a rather longer name.hex") << ":00000001FF\n";
    QtUiDialogs dialogs;
    bool looked = false;
    QTimer::singleShot(0, [&looked] {
        auto* d = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto* view = d->findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 2; }, 5000));
        QTest::qWait(100);
        QHeaderView* header = view->header();
        int shown = 0, columns = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            ++columns;
            EXPECT_GE(header->sectionSize(c), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c)) << "column " << c;
            shown += header->sectionSize(c);
        }
        EXPECT_EQ(columns, 4);
        EXPECT_LE(shown, view->viewport()->width());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        looked = true;
        d->reject();
    });
    EXPECT_EQ(dialogs.openfile("Select Program File", "Intel HEX files (*.hex);;All files (*)",
                               folder.path().toStdString() + "/"),
              std::nullopt);
    EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace lurvex::test
