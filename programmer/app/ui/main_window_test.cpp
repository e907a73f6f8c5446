// The main window offscreen: start-up from seeded settings, the device list
// and menus, device selection and recent devices, the first start, the
// hardware dialog with a fake port probe, the status bar, the device
// position window, Help and About, and Read All from the menu against the
// virtual bench.
#include "programmer/app/ui/main_window.h"

#include "platform/port_io.h"
#include "platform/settings_store.h"
#include "platform/virtual_port_bus.h"
#include "platform/services.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/about_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/app/ui/hardware_form.h"
#include "programmer/app/ui/options_form.h"
#include "programmer/app/ui/position_form.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/smartcard_wizard_form.h"
#include "programmer/app/ui/value_form.h"
#include "programmer/app/ui/window_buttons.h"
#include "programmer/app/ui/wizard_actions.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/hardware/commands/line_standin.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"
#include "programmer/hardware/virtual/spi_eeprom_model.h"
#include "programmer/lang/device_texts.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/window_texts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

namespace brennik {
namespace {

int Number(const char* name) { return FindDeviceByName(name)->Number; }

// A settings folder of its own, message and desktop doubles, and the
// window created from the seeded values.
class MainWindowTest : public WindowTestEnvironment {
protected:

    // Values written before the window starts (any value ends the first start).
    void Seed(const std::map<std::string, std::string>& values)
    {
        Settings s;
        for (const auto& [k, v] : values) s.WriteString(k, v);
    }
    MainWindow& Start(const std::map<std::string, std::string>& values = {{"Programmer", "0"}})
    {
        Seed(values);
        form = std::make_unique<MainWindow>();
        form->ProbePort = [this](const std::string& name) { return freePorts.count(name) > 0; };
        form->DirectIoWorks = [](const std::string&) { return false; };   // no real port is asked
        form->ExecDialog = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        form->FormCreate();
        return *form;
    }
    // A file in the test's folder; its path.
    std::string WriteFile(const char* name, const char* text)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return dir.filePath(name).toStdString();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& b : messages.boxes) t.push_back(b.text);
        return t;
    }

    // A 16F628 on the bench, every code word 1234h: Read All takes long
    // enough to be stopped on the way.
    struct LongRead {
        bench::VirtualBench bench{bench::BenchSetup{0}};
        bench::PicSerialModel chip{bench::picChip("16F628")};
        LongRead()
        {
            bench.board().tracing = false;
            bench.insert(chip);
            for (size_t i = 0; i < chip.code().size(); ++i) chip.code()[i] = 0x1234;
        }
    };
    // The window started afresh on that chip, and shown.
    MainWindow& StartOn(LongRead& read)
    {
        platform::SettingsStore::deleteKey(kSettingsKey);
        MainWindow& f = Start({{"Programmer", "0"}, {"Port", read.bench.portName()},
                               {"Device", std::to_string(Number("PIC 16F628"))}});
        read.bench.resetHardwareVars();
        f.show();
        return f;
    }

    std::set<std::string> freePorts{"Com1", "Com2", "LPT1"};
    std::function<int(QDialog&)> dialogs;
};

TEST_F(MainWindowTest, DeviceListFollowsTheMenuWithMoreAfterItsGroup)
{
    MainWindow& f = Start();
    QComboBox* list = f.ComboBox4;
    ASSERT_GT(list->count(), 90);
    EXPECT_EQ(list->itemText(0), "59C11");
    const int c73a = list->findText("PIC 16C73A");
    ASSERT_GE(c73a, 0);
    // The PIC devices of "More" follow the group's own, before its separator.
    const QMenu* more = f.MoreMenu;
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->title(), "More");
    EXPECT_EQ(list->itemText(c73a + 1), more->actions().first()->text());
    EXPECT_EQ(list->itemText(c73a + more->actions().size()), more->actions().last()->text());
    EXPECT_EQ(list->itemText(c73a + more->actions().size() + 1), QString(54, '-'));
    int separators = 0;
    for (int i = 0; i < list->count(); ++i) separators += list->itemText(i) == QString(54, '-');
    EXPECT_EQ(separators, 8);   // nine groups, the last separator dropped
    for (const TDisabledItem& d : DisabledDeviceItems()) {
        EXPECT_EQ(list->findText(QString::fromUtf8(d.Caption)), -1) << d.Caption;
        ASSERT_NE(f.DeviceAction(d.Number), nullptr);
        EXPECT_FALSE(f.DeviceAction(d.Number)->isEnabled());
    }
    // "More" is the first item of the PIC submenu.
    EXPECT_EQ(f.Action("Microchip1")->menu()->actions().first(), more->menuAction());
}

TEST_F(MainWindowTest, MoreIsRecognisedInAnotherLanguage)
{
    MainWindow& f = Start({{"Language", "2"}});
    EXPECT_EQ(CurrentLanguage(), LangFrench);
    ASSERT_NE(LangText(127), "More");
    EXPECT_EQ(f.MoreMenu->title().toStdString(), LangText(127));
    const int c73a = f.ComboBox4->findText("PIC 16C73A");
    EXPECT_EQ(f.ComboBox4->itemText(c73a + 1), f.MoreMenu->actions().first()->text());
}

TEST_F(MainWindowTest, StoredDeviceOrFallbackToTheFirstDevice)
{
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {{std::to_string(Number("PIC 16F84")), "PIC 16F84"},
                 {"0", "59C11"}, {"50", "59C11"}, {"35", "59C11"}, {"abc", "59C11"}, {"9999", "59C11"}};
    for (const Case& c : cases) {
        platform::SettingsStore::deleteKey(kSettingsKey);
        MainWindow& f = Start({{"Device", c.stored}});
        EXPECT_EQ(f.CurrentDevice.Name, c.expected) << c.stored;
        EXPECT_EQ(f.ComboBox4->currentText().toStdString(), c.expected) << c.stored;
        EXPECT_TRUE(f.DeviceAction(f.ProgrammerSetup.Device)->isChecked());
        EXPECT_EQ(Settings().Integer("Device"), Number(c.expected.c_str()));
    }
}

// A run without the window builds no view text for a loaded file; the views
// show the buffers when the window is first shown.
TEST_F(MainWindowTest, HiddenRunFillsTheViewsWhenFirstShown)
{
    MainWindow& f = Start({{"Programmer", "0"}, {"Device", std::to_string(Number("PIC 16F84"))}});
    const std::string before = f.CodeViewText();
    ASSERT_EQ(before.substr(0, 15), "0000: 3FFF 3FFF");
    f.Hidden = true;
    const QString hex = dir.filePath("in.hex");
    {
        QFile file(hex);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(":0400000001020304F2\n:02420000AB0011\n:00000001FF\n");
    }
    ASSERT_TRUE(f.Files().OpenFile(hex.toStdString(), ftIntelHex8));
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0201);
    EXPECT_TRUE(f.CodeViewText() == before) << "the hidden run built the code view's text";
    const std::string data = f.DataViewText();
    f.show();
    EXPECT_EQ(f.CodeViewText().substr(0, 15), "0000: 0201 0403");
    EXPECT_EQ(f.CodeViewText().size(), before.size());
    EXPECT_TRUE(f.DataViewText() != data) << "the data view was built before it was shown";
    EXPECT_EQ(f.DataViewText().substr(0, 9), "0000: AB ");
}

// The tool bar's letter glyphs cost a font and a painter; a run that never
// shows the window must not draw them, and the shown window has them all.
TEST_F(MainWindowTest, ToolBarGlyphsAreDrawnWhenTheWindowIsFirstShown)
{
    MainWindow& f = Start({{"Programmer", "0"}, {"Device", std::to_string(Number("PIC 16F84"))}});
    const std::map<const char*, QColor> glyphs = {
        {"ToolButton4", QColor(70, 100, 160)}, {"ToolButton5", QColor(110, 110, 110)},
        {"ToolButton7", QColor(40, 140, 60)},  {"ToolButton8", QColor(190, 50, 40)},
        {"ToolButton9", QColor(200, 120, 20)}, {"ToolButton10", QColor(30, 120, 170)},
        {"ToolButton18", QColor(130, 80, 150)}, {"ToolButton12", QColor(90, 90, 90)},
        {"ToolButton13", QColor(90, 90, 90)},  {"ToolButton15", QColor(40, 90, 160)}};
    // Open and Save carry the style's pictures, read from image files.
    const char* pictures[] = {"ToolButton1", "ToolButton2"};
    for (const auto& [name, colour] : glyphs) {
        auto* b = f.findChild<QToolButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->icon().isNull()) << name << " was drawn before the window was shown";
    }
    for (const char* name : pictures) {
        auto* b = f.findChild<QToolButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->icon().isNull()) << name << " was read before the window was shown";
    }
    f.show();
    for (const char* name : pictures) {
        QToolButton* b = f.findChild<QToolButton*>(name);
        const QImage picture = b->icon().pixmap(20, 20).toImage();
        const QImage expected = f.style()->standardIcon(QString(name) == "ToolButton1" ? QStyle::SP_DialogOpenButton
                                                                                       : QStyle::SP_DialogSaveButton)
                                    .pixmap(20, 20)
                                    .toImage();
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture == expected) << name;
    }
    for (const auto& [name, colour] : glyphs) {
        const QImage glyph = f.findChild<QToolButton*>(name)->icon().pixmap(20, 20).toImage();
        ASSERT_EQ(glyph.size(), QSize(20, 20)) << name;
        EXPECT_EQ(glyph.pixelColor(2, 10), colour) << name;   // the square's fill, left of the letter
        EXPECT_EQ(glyph.pixelColor(0, 0).alpha(), 0) << name;   // outside the rounded corner
    }
}

// The options dialog holds the shortcut lists of Ctrl+F1..F4 from start-up;
// a run without the window takes no keys and does not build it.
TEST_F(MainWindowTest, OptionsDialogIsBuiltAtStartUpOnlyForTheWindow)
{
    Start();
    EXPECT_NE(form->findChild<OptionsDialog*>("Form16"), nullptr);
    form.reset();
    Seed({{"Programmer", "0"}});
    form = std::make_unique<MainWindow>();
    form->CommandLine = ParseCommandLine({"-i"});
    form->FormCreate();
    // The hidden run asked the application to end: not this test program.
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    EXPECT_TRUE(form->Hidden);
    EXPECT_EQ(form->findChild<OptionsDialog*>("Form16"), nullptr);
}

// Closing the program (every unattended run ends so) must not lay out the
// device list's hundred lines again while the tool bar lets go of it.
TEST_F(MainWindowTest, DeviceListIsEmptiedBeforeTheToolBarLetsGoOfIt)
{
    Start();
    struct Watch : QObject {
        int linesAtRelease = -1;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::ParentChange && linesAtRelease < 0)
                linesAtRelease = static_cast<QComboBox*>(o)->count();
            return false;
        }
    } watch;
    ASSERT_GT(form->ComboBox4->count(), 90);
    form->ComboBox4->installEventFilter(&watch);
    form.reset();
    EXPECT_EQ(watch.linesAtRelease, 0);
}

TEST_F(MainWindowTest, SelectionShapesThePanelViewsAndStatus)
{
    MainWindow& f = Start({{"Programmer", "0"}, {"Port", "Com2"}, {"Device", std::to_string(Number("PIC 16F84"))}});
    f.FormActivate();
    EXPECT_EQ(f.StatusText(1), "JDM Programmer on Com2");
    EXPECT_EQ(f.StatusText(2), "Device: PIC 16F84  (" + std::to_string(Number("PIC 16F84")) + ")");
    EXPECT_FALSE(f.ComboBox1->isHidden());
    EXPECT_EQ(f.ComboBox1->count(), 4);
    EXPECT_FALSE(f.Edit3->isHidden());
    EXPECT_FALSE(f.Label8->isHidden());
    EXPECT_EQ(f.Label8->text(), "Config word : 3FFFh");
    EXPECT_FALSE(f.Data1->isHidden());
    EXPECT_TRUE(f.Action("WriteConfig1")->isEnabled());
    EXPECT_TRUE(f.Action("EraseAll1")->isEnabled());
    EXPECT_EQ(f.CodeViewText().substr(0, 55), "0000: 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF  \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
    const std::string code = f.CodeViewText();
    EXPECT_EQ(std::count(code.begin(), code.end(), '\n'), 1024 / 8 - 1);
    // The panel writes the buffer: checking CP clears the word's protection bits.
    QCheckBox* cp = nullptr;
    for (QCheckBox* b : f.CheckBoxes)
        if (b->text() == "CP") cp = b;
    ASSERT_NE(cp, nullptr);
    cp->click();
    EXPECT_EQ(f.Buffers.ConfigBuffer(0)[size_t(f.CurrentDevice.ConfigIndex)] & 0x3FF0, 0);
    EXPECT_TRUE(f.IsCodeProtected());

    // An EEPROM: no panel, no data view, no Program Config (CP changed
    // buffer 1: the selection asks first).
    messages.answers = {platform::MessageAnswer::Discard};
    f.ComboBox4Change(f.ComboBox4->findText("24C02"));
    EXPECT_EQ(f.CurrentDevice.Name, "24C02");
    EXPECT_EQ(f.StatusText(2), "Device: 24C02  (41)");
    EXPECT_TRUE(f.ComboBox1->isHidden());
    EXPECT_TRUE(f.Edit3->isHidden());
    EXPECT_TRUE(f.Data1->isHidden());
    EXPECT_FALSE(f.Action("WriteConfig1")->isEnabled());
    EXPECT_FALSE(f.Edit1->isHidden());   // the checksum stays
    // A separator selects nothing and puts the list back.
    const int before = f.ComboBox4->currentIndex();
    f.ComboBox4Change(f.ComboBox4->findText(QString(54, '-')));
    EXPECT_EQ(f.ComboBox4->currentIndex(), before);
    EXPECT_EQ(f.CurrentDevice.Name, "24C02");
}

TEST_F(MainWindowTest, RecentDevicesKeepEightNewestFirstWithNumberedCaptions)
{
    MainWindow& f = Start({{"RecDevice0", "   PIC 16F84"}, {"RecDevice1", "   93C46"}, {"Device", "41"}});
    // The start selection put the 24C02 on top.
    EXPECT_EQ(f.RecentDeviceCaptions(),
              (std::vector<std::string>{"&1 24C02", "&2 PIC 16F84", "&3 93C46"}));
    const char* names[] = {"PIC 12C508", "PIC 16F628", "90S2313", "24C64", "25040", "93C66", "PIC 16F877"};
    for (const char* n : names) f.ComboBox4Change(f.ComboBox4->findText(n));
    auto captions = f.RecentDeviceCaptions();
    ASSERT_EQ(captions.size(), 8u);
    EXPECT_EQ(captions[0], "&1 PIC 16F877");
    EXPECT_EQ(captions[7], "&8 24C02");
    EXPECT_EQ(Settings().String("RecDevice0"), "   PIC 16F877");
    EXPECT_EQ(Settings().String("RecDevice7"), "   24C02");
    // A recent item selects its device and moves to the top.
    f.RecentDeviceClick(f.RecentDevices->actions()[4]);
    EXPECT_EQ(f.CurrentDevice.Name, "90S2313");
    captions = f.RecentDeviceCaptions();
    EXPECT_EQ(captions[0], "&1 90S2313");
    EXPECT_EQ(captions[1], "&2 PIC 16F877");
    EXPECT_EQ(captions.size(), 8u);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "&5 90S2313"), 0);
}

TEST_F(MainWindowTest, FirstStartShowsText85ThenTheHardwareDialogThatCannotBeCancelled)
{
    bool cancelEnabled = true, closeBox = true;
    size_t boxesBefore = 0;
    dialogs = [&](QDialog& d) {
        auto* hw = qobject_cast<HardwareDialog*>(&d);
        EXPECT_NE(hw, nullptr);
        if (!hw) return int(QDialog::Rejected);
        boxesBefore = messages.boxes.size();
        cancelEnabled = hw->Button2->isEnabled();
        closeBox = hw->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        // The window manager is asked for no button at all.
        WindowButtons asked{.close = true};
        EXPECT_TRUE(AskedWindowButtons(hw, asked));
        EXPECT_FALSE(asked.close || asked.minimise || asked.maximise || asked.systemMenu);
        hw->ComboBox1->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    { Settings open; }   // opening the store creates the key, as the window does
    ASSERT_TRUE(IsFirstStart());
    freePorts = {"Com1", "Com3"};
    form = std::make_unique<MainWindow>();
    form->ProbePort = [this](const std::string& name) { return freePorts.count(name) > 0; };
    form->DirectIoWorks = [](const std::string&) { return false; };
    form->ExecDialog = dialogs;
    form->FormCreate();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], LangText(85));
    EXPECT_EQ(messages.boxes[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(boxesBefore, 1u);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(closeBox);
    EXPECT_TRUE(form->Hardware->Button2->isEnabled());         // restored afterwards
    EXPECT_TRUE(form->Hardware->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    WindowButtons asked;
    EXPECT_TRUE(AskedWindowButtons(form->Hardware, asked));     // afterwards the close box
    EXPECT_TRUE(asked.close && asked.systemMenu && !asked.minimise && !asked.maximise);
    EXPECT_EQ(form->ProgrammerSetup.Port, "Com3");            // the highest free port
    EXPECT_EQ(Settings().String("Port"), "Com3");
    EXPECT_FALSE(IsFirstStart());
}

// The first start preselects the interface that works for this user on the
// port the dialog checks: "Direct I/O" only where it reaches that port (root,
// a UART at the table's address), else the serial-port functions.  Later
// showings load the stored choice.
TEST_F(MainWindowTest, FirstStartPreselectsTheInterfaceThatReachesThePort)
{
    freePorts = {"Com1", "Com3"};
    for (bool reaches : {false, true}) {
        platform::SettingsStore::setLocation(dir.path().toStdString() + (reaches ? "/root" : "/user"));
        { Settings open; }
        ASSERT_TRUE(IsFirstStart());
        std::vector<std::string> asked;
        bool direct = false, api = false;
        dialogs = [&](QDialog& d) {
            auto* hw = qobject_cast<HardwareDialog*>(&d);
            if (!hw) return int(QDialog::Rejected);
            direct = hw->DirectIo->isChecked();
            api = hw->WindowsApi->isChecked();
            return int(QDialog::Accepted);
        };
        form = std::make_unique<MainWindow>();
        form->ProbePort = [this](const std::string& name) { return freePorts.count(name) > 0; };
        form->ExecDialog = [this](QDialog& d) { return dialogs(d); };
        form->DirectIoWorks = [&](const std::string& port) {
            asked.push_back(port);
            return reaches;
        };
        form->FormCreate();
        EXPECT_EQ(asked, std::vector<std::string>{"Com3"});   // the port the dialog checked
        EXPECT_EQ(direct, reaches);
        EXPECT_EQ(api, !reaches);
        EXPECT_EQ(Api, !reaches);
        EXPECT_EQ(Settings().String("Api"), reaches ? "0" : "1");

        asked.clear();
        form->Programmer1Click();
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(api, !reaches);
        form.reset();
    }
    Api = false;
}

TEST_F(MainWindowTest, FirstStartDialogIsCentredAndThePositionWindowSitsBesideTheWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint hardwareCentre;
    dialogs = [&](QDialog& d) {
        d.show();
        hardwareCentre = d.geometry().center();
        d.hide();
        return int(QDialog::Accepted);
    };
    MainWindow& f = Start({});  // fresh settings: the first start
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_LE((hardwareCentre - screen.center()).manhattanLength(), 4);
    EXPECT_LE((f.geometry().center() - screen.center()).manhattanLength(), 4);
    f.Action("DevicePosition1")->trigger();
    f.show();
    QApplication::processEvents();
    f.repaint();
    EXPECT_TRUE(f.PositionWindow->isVisible());
    EXPECT_EQ(f.PositionWindow->pos(), QPoint(f.x() + f.frameGeometry().width() + 10, f.y()));
}

TEST_F(MainWindowTest, HardwareDialogProbesPortsAndStoresTheChoice)
{
    MainWindow& f = Start({{"Programmer", "0"}, {"Port", "Com2"}, {"IODelay", "7"}, {"InvertVPP", "1"}});
    HardwareDialog& d = *f.Hardware;
    freePorts = {"Com1", "Com3", "LPT2", "LPT4"};   // Com2 is held by another program

    // Cancel: nothing changes.
    std::vector<bool> enabled;
    dialogs = [&](QDialog&) {
        for (QRadioButton* b : d.Ports) enabled.push_back(b->isEnabled());
        EXPECT_EQ(d.Ports[0]->text(), "Com 1");
        EXPECT_TRUE(d.Ports[2]->isChecked());   // Com2 not free: the highest free one
        EXPECT_EQ(d.Label2->text(), "I/O Delay (7)");
        EXPECT_TRUE(d.Inverts[5]->isChecked());
        EXPECT_FALSE(d.Inverts[5]->isEnabled());
        return int(QDialog::Rejected);
    };
    f.Programmer1Click();
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(f.ProgrammerSetup.Port, "Com2");
    EXPECT_EQ(Settings().String("Port"), "Com2");

    // Another type relabels and reprobes: the lowest free parallel port.
    dialogs = [&](QDialog&) {
        d.ComboBox1->setCurrentIndex(5);
        d.ComboBox1Change(5);
        EXPECT_EQ(d.Ports[1]->text(), "LPT 2");
        EXPECT_FALSE(d.Ports[0]->isEnabled());
        EXPECT_TRUE(d.Ports[1]->isChecked());   // LPT3 does not open: the lowest free one
        d.TrackBar1->setValue(3);
        d.WindowsApi->setChecked(true);
        return int(QDialog::Accepted);
    };
    f.Programmer1Click();
    EXPECT_EQ(f.ProgrammerSetup.Kind, 5);
    EXPECT_EQ(f.ProgrammerSetup.Port, "LPT2");
    EXPECT_EQ(ProgrammerType, 5);
    EXPECT_EQ(PortBase, 0x278);
    EXPECT_EQ(LcrPort, 0x27B);
    EXPECT_EQ(MsrPort, 0x27E);
    EXPECT_EQ(IODelay, 3);
    EXPECT_TRUE(Api);
    EXPECT_EQ(f.StatusText(1), "TAIT Parallel Programmer on LPT2");
    Settings s;
    EXPECT_EQ(s.Integer("Programmer"), 5);
    EXPECT_EQ(s.String("Port"), "LPT2");
    EXPECT_EQ(s.Integer("IODelay"), 3);
    EXPECT_TRUE(s.Boolean("InvertVPP"));   // loaded and stored again
    EXPECT_TRUE(f.PositionWindow->GroupBox1->title().contains("TAIT Parallel Programmer on LPT2"));

    // No free port at all: OK stores an empty port and keeps the base.
    freePorts.clear();
    dialogs = [&](QDialog&) {
        EXPECT_EQ(d.CheckedPort(), -1);
        return int(QDialog::Accepted);
    };
    f.Programmer1Click();
    EXPECT_EQ(f.ProgrammerSetup.Port, "");
    EXPECT_EQ(PortBase, 0x278);
}

// A stored port that names no port (Port=Com9, as only the settings file
// can give) is marked in the status bar as one the commands refuse; one
// whose number is written otherwise (Com 02) is the port it numbers.
TEST_F(MainWindowTest, AStoredPortThatNamesNoPortIsMarkedAndRefused)
{
    for (const char* port : {"Com9", "LPT0", "nonsense"}) {
        platform::SettingsStore::deleteKey(kSettingsKey);
        MainWindow& f = Start({{"Programmer", "0"}, {"Port", port}, {"Device", std::to_string(Number("PIC 16F84"))}});
        f.FormActivate();
        EXPECT_EQ(f.StatusText(1), std::string("JDM Programmer ≠ ") + port);
    }
    platform::SettingsStore::deleteKey(kSettingsKey);
    MainWindow& f = Start({{"Programmer", "0"}, {"Port", "Com2"}});
    EXPECT_EQ(f.StatusText(1), "JDM Programmer on Com2");
    EXPECT_EQ(ProgrammerStatusText(1, "LPT9"), "Conquest Programmer ≠ LPT9");
    // A port's number is read as every number is: Com 02 is Com2.
    for (const char* port : {"Com 02", "com+2", "COM002"}) {
        platform::SettingsStore::deleteKey(kSettingsKey);
        MainWindow& g = Start({{"Programmer", "0"}, {"Port", port}});
        EXPECT_EQ(g.StatusText(1), "JDM Programmer on Com2") << port;
        EXPECT_EQ(g.ProgrammerSetup.Port, "Com2") << port;
    }
}

// A port given by a long path keeps the end of it in the status bar, where
// the device's own name is, and the whole of it in the panel's tooltip.
TEST_F(MainWindowTest, ALongPortPathKeepsItsEndInTheStatusBar)
{
    const std::string path = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0";
    MainWindow& f = Start({{"Programmer", "0"}, {"Port", path}});
    f.show();
    const QLabel* panel = f.findChild<QLabel*>("StatusBar1Panel1");
    ASSERT_NE(panel, nullptr);
    const std::string shown = f.StatusText(1);
    EXPECT_EQ(shown.rfind("JDM Programmer on …", 0), 0u) << shown;
    EXPECT_TRUE(shown.ends_with("D-if00-port0")) << shown;
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width() - panel->indent());
    EXPECT_EQ(panel->toolTip().toStdString(), "JDM Programmer on " + path);
}

// A port every command refuses before it opens it (the system console, a
// device file that is not there or no serial port) is marked in the status
// bar as a name that is no port is, and Read All says why; a refusal only
// the open itself finds (another program holds the port) is not known
// before, and the port is shown as the programmer's.
TEST_F(MainWindowTest, APortTheCommandsRefuseBeforeOpeningItIsMarked)
{
    using K = platform::PortErrorKind;
    const struct {
        platform::PortError refusal;
        bool marked;
        const char* says;
    } cases[] = {
        {platform::portError(K::Console, 0, "/dev/ttyS0"), true,
         "Cannot open port Com1 (/dev/ttyS0): this device file is the system console"},
        {platform::openError(ENOENT, "/dev/ttyS0"), true, "Cannot open port Com1 (/dev/ttyS0): there is no such port"},
        {platform::portError(K::NotSerial, ENOTTY, "/dev/ttyS0"), true, "Cannot open port Com1 (/dev/ttyS0): "},
        {platform::openError(EBUSY, "/dev/ttyS0"), false, "another program is using the port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::describe(c.refusal));
        platform::SettingsStore::deleteKey(kSettingsKey);
        ports.refuse("Com1", c.refusal);
        MainWindow& f = Start({{"Programmer", "0"}, {"Port", "Com1"}, {"Device", std::to_string(Number("PIC 16F84"))}});
        f.FormActivate();
        EXPECT_EQ(f.StatusText(1), c.marked ? "JDM Programmer ≠ Com1" : "JDM Programmer on Com1");
        messages.boxes.clear();
        f.Read1Click();
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.says), std::string::npos) << texts[0];
    }
    ports.refuse("Com1", platform::PortError{});
}

// A parallel port found with every line high (supply and VPP on, as a crash
// or another program leaves it): the window puts the programmer's lines at
// rest on it as it starts, after OK or Cancel in the hardware dialog and
// after OK in the options, each time with the port claimed and let go again.
class PortAtRest : public platform::BusDevice {
public:
    explicit PortAtRest(const platform::VirtualPortSystem& system) : system_(system) {}
    uint8_t data = 0xFF;
    int writes = 0, writesUnclaimed = 0;
    uint8_t read(uint16_t offset) override { return offset == 0 ? data : offset == 1 ? 0x80 : 0x0C; }
    void write(uint16_t offset, uint8_t value) override
    {
        if (offset != 0) return;
        data = value;
        ++writes;
        if (system_.claims().empty()) ++writesUnclaimed;
    }

private:
    const platform::VirtualPortSystem& system_;
};

TEST_F(MainWindowTest, TheProgrammersLinesRestFromTheStartAndAfterTheDialogs)
{
    const struct {
        const char* programmer;
        uint8_t atRest;   // the data register found at FFh, after the lines were put at rest
    } cases[] = {
        {"1", 0xE0},   // Conquest: D0..D4 off
        {"6", 0xC0},   // ProPic 2: D0..D5 off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programmer);
        platform::SettingsStore::deleteKey(kSettingsKey);
        PortAtRest port(ports);
        platform::VirtualPortBus bus;
        bus.attach(&port, 0x378, 3);
        platform::setPortIo(&bus);
        const auto rested = [&](const char* when) {
            EXPECT_EQ(port.data, c.atRest) << when;
            EXPECT_GT(port.writes, 0) << when;
            EXPECT_EQ(port.writesUnclaimed, 0) << when;
            EXPECT_TRUE(ports.claims().empty()) << when << ": the port is held";
            port.data = 0xFF;
            port.writes = 0;
        };
        MainWindow& f = Start({{"Programmer", c.programmer}, {"Port", "LPT1"}});
        rested("at the start");
        for (const int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
            dialogs = [answer](QDialog& d) { return qobject_cast<HardwareDialog*>(&d) ? answer : int(QDialog::Rejected); };
            f.Programmer1Click();
            EXPECT_EQ(f.ProgrammerSetup.Port, "LPT1");
            rested(answer == QDialog::Accepted ? "after OK in the hardware dialog" : "after Cancel there");
        }
        dialogs = [](QDialog& d) { return qobject_cast<OptionsDialog*>(&d) ? int(QDialog::Accepted) : int(QDialog::Rejected); };
        f.Options1Click();
        rested("after OK in the options");
        form.reset();
        platform::setPortIo(nullptr);
    }
}

TEST_F(MainWindowTest, StoredProgrammerTypeOutsideTheListReadsAsZero)
{
    for (const char* stored : {"11", "-1", "98", "1000"}) {
        platform::SettingsStore::deleteKey(kSettingsKey);
        MainWindow& f = Start({{"Programmer", stored}, {"Port", "Com1"}});
        EXPECT_EQ(f.ProgrammerSetup.Kind, 0) << stored;
        EXPECT_EQ(ProgrammerType, 0) << stored;
        EXPECT_EQ(PortBase, 0x3F8) << stored;
    }
    platform::SettingsStore::deleteKey(kSettingsKey);
    EXPECT_EQ(Start({{"Programmer", "99"}, {"Port", "LPT1"}}).ProgrammerSetup.Kind, 99);
    EXPECT_EQ(PortBase, 0x378);
}

TEST_F(MainWindowTest, DevicePositionWindowAndDeviceInformation)
{
    MainWindow& f = Start({{"Programmer", "6"}, {"Port", "LPT1"}, {"Device", std::to_string(Number("PIC 12C508"))}});
    EXPECT_EQ(f.PositionWindow->Overlay(), ovChip8);
    EXPECT_EQ(f.PositionWindow->Shift(), 91);
    EXPECT_EQ(f.PositionWindow->Image2->x(), f.PositionWindow->Image1->x() + 91 + 58);
    EXPECT_EQ(f.PositionWindow->Label1->text(), "Device: PIC 12C508");
    // The pictures wait for the window: a run that never shows it draws none.
    EXPECT_TRUE(f.PositionWindow->Image1->pixmap().isNull());
    EXPECT_TRUE(f.PositionWindow->Image2->pixmap().isNull());

    // The menu item shows and hides the window; the user's close unchecks it.
    EXPECT_FALSE(f.Action("DevicePosition1")->isChecked());
    f.show();
    QApplication::processEvents();
    f.repaint();   // the first paint places the window
    EXPECT_FALSE(f.PlacementPending);
    f.Action("DevicePosition1")->trigger();
    EXPECT_TRUE(f.PositionWindow->isVisible());
    EXPECT_TRUE(f.PositionWindow->Image1->pixmap().toImage() == ProgrammerPicture(6).toImage());
    EXPECT_TRUE(f.PositionWindow->Image2->pixmap().toImage() == OverlayPicture(ovChip8).toImage());
    EXPECT_EQ(f.PositionWindow->Image2->geometry(),
              QRect(f.PositionWindow->Image1->x() + 91 + 58, f.PositionWindow->Image1->y() + 17, 200, 30));
    // Another device while it is shown: drawn at once.
    f.DispatchCommand(Number("PIC 16F877"));
    ASSERT_NE(f.PositionWindow->Overlay(), ovChip8);
    EXPECT_TRUE(f.PositionWindow->Image2->pixmap().toImage() == OverlayPicture(f.PositionWindow->Overlay()).toImage());
    EXPECT_TRUE(Settings().Boolean("ShowDevPos"));
    f.PositionWindow->close();
    EXPECT_FALSE(f.Action("DevicePosition1")->isChecked());
    EXPECT_FALSE(Settings().Boolean("ShowDevPos"));

    f.Action("DeviceInformation1")->trigger();
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().text, DeviceInformationText(f.CurrentDevice));
}

TEST_F(MainWindowTest, HelpOpensTheGuideAndAboutLinksGoToTheDesktop)
{
    MainWindow& f = Start();
    f.ProgramFolder = "/opt/brennik";
    f.Action("Contents2")->trigger();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], "file:///opt/brennik/brennik-guide.html");
    EXPECT_TRUE(messages.boxes.empty());   // opened

    THyperLinkLabel* mail = f.About->HyperLinkLabel2;
    EXPECT_EQ(f.About->Label1->text(), "Brennik version 1.03B");
    const QColor colour = mail->palette().color(QPalette::WindowText);
    mail->MouseEnter();
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(mail->font().underline());
    mail->MouseLeave();
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), colour);
    EXPECT_FALSE(mail->font().underline());
    // Both links lead to the installed guide, not to an address that leads nowhere.
    f.Action("About1")->trigger();
    f.About->show();
    QTest::mouseClick(mail, Qt::LeftButton);
    QTest::mouseClick(f.About->HyperLinkLabel1, Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 3u);
    EXPECT_EQ(desktop.opened[1], desktop.opened[0]);
    EXPECT_EQ(desktop.opened[2], desktop.opened[0]);
    // Their texts say so, in every language.
    for (int language = 0; language < kLanguageCount; ++language) {
        f.InitLanguage(language);
        f.Action("About1")->trigger();
        for (THyperLinkLabel* link : {mail, f.About->HyperLinkLabel1})
            EXPECT_EQ(link->text().toStdString(), kGuideLinkText.In(language)) << language;
        // The line above the guide's link asks for no e-mail address.
        const QString above = f.About->Label3->text().toLower();
        for (const char* mailWord : {"mail", "correo", "адрес"})
            EXPECT_FALSE(above.contains(QString::fromUtf8(mailWord))) << language << ": " << above.toStdString();
        EXPECT_EQ(mail->toolTip().toStdString(), f.GuidePath());
    }
    f.InitLanguage(LangEnglish);
    mail->Hyperlink.clear();   // an empty target still goes to the desktop, silently
    QTest::mouseClick(mail, Qt::LeftButton);
    EXPECT_EQ(desktop.opened.back(), "");
    mail->Hyperlink = std::string(300, 'x');
    EXPECT_EQ(mail->Target().size(), 255u);
}

TEST_F(MainWindowTest, CommandItemsAreEnabledWithTheirShortcuts)
{
    MainWindow& f = Start();
    for (const char* name : {"Read1", "Write1", "Verify1", "BlankCheck1", "Programmer1", "HardwareCheck1", "Options1",
                             "Exit1", "Contents2", "Print1", "Assembler1", "Compare1", "Wizard1", "CrdUpload1"})
        EXPECT_TRUE(f.Action(name)->isEnabled()) << name;
    EXPECT_TRUE(f.findChild<QToolButton*>("ToolButton18")->isEnabled());
    EXPECT_EQ(f.Action("Read1")->shortcut(), QKeySequence("F8"));
    EXPECT_EQ(f.Action("Write1")->shortcut(), QKeySequence("F5"));
    EXPECT_EQ(f.Action("WriteConfig1")->shortcut(), QKeySequence("F4"));
    EXPECT_EQ(f.Action("Verify1")->shortcut(), QKeySequence("F6"));
    EXPECT_EQ(f.Action("Programmer1")->shortcut(), QKeySequence("F3"));
    EXPECT_EQ(f.Action("Contents2")->shortcut(), QKeySequence("F1"));
    EXPECT_EQ(f.Action("Exit1")->shortcut(), QKeySequence("Ctrl+Q"));
}

TEST_F(MainWindowTest, ReadAllFromTheMenuFillsTheCodeViewFromTheBench)
{
    bench::VirtualBench bench(bench::BenchSetup{0});
    bench.board().tracing = false;
    bench::PicSerialModel chip(bench::picChip("16F84"));
    bench.insert(chip);
    for (int i = 0; i < 1024; ++i) chip.code()[size_t(i)] = uint16_t((i * 7 + 0x41) & 0x3FFF);
    chip.config() = {1, 2, 3, 4, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FF1};

    MainWindow& f = Start({{"Programmer", "0"}, {"Port", bench.portName()},
                       {"Device", std::to_string(Number("PIC 16F84"))}});
    bench.resetHardwareVars();
    f.show();
    f.Action("Read1")->trigger();

    EXPECT_TRUE(messages.boxes.empty()) << (messages.boxes.empty() ? "" : messages.boxes[0].text);
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[1], 0x48);
    const std::string text = f.CodeViewText();
    EXPECT_EQ(text.substr(0, 47), "0000: 0041 0048 004F 0056 005D 0064 006B 0072  ");
    EXPECT_EQ(text.substr(47, 8), "AHOV]dkr");
    EXPECT_EQ(f.Buffers.ConfigBuffer(0)[7], 0x3FF1);
    EXPECT_EQ(f.Label8->text(), "Config word : 3FF1h");
    EXPECT_EQ(f.StatusText(0), "");
    EXPECT_TRUE(f.menuBar()->isEnabled());
    EXPECT_FALSE(f.Progress->isVisible());
    EXPECT_TRUE(chip.violations().empty());
}

// An SPI EEPROM's image carries no block protection: after File, Open the
// panel keeps "BP None", as at the selection, and Program All leaves the
// chip unprotected.
TEST_F(MainWindowTest, OpeningAnImageOfAnSpiEepromProtectsNoBlock)
{
    bench::VirtualBench bench(bench::BenchSetup{0, {}, false, 8});
    bench.board().tracing = false;
    bench::SpiEepromModel chip(bench::spiChip("25080"));
    bench.insert(chip);
    MainWindow& f = Start({{"Programmer", "0"}, {"Port", bench.portName()}, {"Progging", "0"},
                           {"Device", std::to_string(Number("25080"))}});
    bench.resetHardwareVars();
    f.show();
    const QString hex = dir.filePath("in.hex");
    {
        QFile file(hex);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(":04000000A1B2C3D412\n:00000001FF\n");
    }
    ASSERT_TRUE(f.Files().OpenFile(hex.toStdString(), ftIntelHex8));
    EXPECT_EQ(f.ComboBox1->currentText().toStdString(), "BP None");
    EXPECT_FALSE(f.Panel.Boxes[0].Checked);   // WPEN
    f.Action("Write1")->trigger();
    EXPECT_EQ(chip.memory()[3], 0xD4);
    EXPECT_EQ(chip.protectBits, 0);
    EXPECT_TRUE(chip.violations().empty());
}

TEST_F(MainWindowTest, ClosingTheWindowDuringReadAllCancelsItAndEndsTheProgram)
{
    // The close box pressed at once, and while the worker is well into the read.
    for (int delayMs : {0, 60}) {
        SCOPED_TRACE(delayMs);
        LongRead read;
        MainWindow& f = StartOn(read);
        bool closeAccepted = true;
        QString stepAfterClose;
        // Words the read brought in are no file's: the close asks once the
        // read has stopped.
        messages.answers = {platform::MessageAnswer::Discard};
        QTimer::singleShot(0, &f, [&] {
            QTimer::singleShot(delayMs, &f, [&] {
                closeAccepted = f.windowHandle()->close();
                stepAfterClose = f.Progress->Label1->text();
            });
            f.Action("Read1")->trigger();
        });
        int status = -1;
        {
            Watchdog watchdog("the program closed during Read All");
            status = QCoreApplication::exec();
        }
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(closeAccepted);   // the close waited for the command
        EXPECT_EQ(stepAfterClose.toStdString(), Say(kStopping));   // as after Cancel
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.Progress->isVisible());
        EXPECT_FALSE(f.Progress->ActiveThread.lock());         // the worker is released
        EXPECT_FALSE(read.bench.portOpen());
        // Cancelled: the last words were never read, and are 0.
        EXPECT_EQ(f.Buffers.CodeBuffer(0)[size_t(f.CurrentDevice.CodeSize - 1)], 0);
        EXPECT_TRUE(read.chip.violations().empty());
    }
}

// Paint events of a window, counted from any thread.
class PaintCounter final : public QObject {
public:
    std::atomic<int> count{0};
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Erase All on a JDM through the serial-port functions, the line's calls
// held by the test: the progress window has been painted before the first
// line call, and Esc on it cancels while a line call hangs; the erase then
// stops with the lines where a normal end leaves them.
TEST_F(MainWindowTest, EraseAllPaintsItsProgressWindowAndTakesEscWhileALineCallHangs)
{
    testing::JdmLineBench jdm;
    bench::VirtualBench& bench = jdm.bench;
    bench::PicSerialModel& chip = jdm.chip;
    testing::StandInLine* line = jdm.line.get();
    MainWindow& f = Start({{"Programmer", "0"}, {"Port", "Com1"}, {"Device", std::to_string(Number("PIC 16F84"))}});
    bench.resetHardwareVars();
    f.show();

    PaintCounter paints;
    f.Progress->installEventFilter(&paints);
    testing::LineLatch latch;
    std::atomic<int> paintsAtFirstCall{-1};
    line->beforeCall = [&] {
        int none = -1;
        paintsAtFirstCall.compare_exchange_strong(none, paints.count.load());
        if (line->calls == 40) latch.Arm();
        latch();
    };
    bool cancelledWhileHeld = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (cancelledWhileHeld || !latch.Held()) return;
        QWidget* focused = f.Progress->focusWidget() ? f.Progress->focusWidget() : f.Progress;
        QTest::keyClick(focused, Qt::Key_Escape);
        cancelledWhileHeld = f.Progress->Cancelled.load();
        latch.Release();
    });
    poll.start();
    f.Action("EraseAll1")->trigger();
    poll.stop();
    EXPECT_GT(paintsAtFirstCall.load(), 0);
    EXPECT_TRUE(cancelledWhileHeld);
    EXPECT_FALSE(latch.TimedOut());
    EXPECT_EQ(chip.code()[0], 0x0123);
    EXPECT_TRUE(messages.boxes.empty()) << (messages.boxes.empty() ? "" : messages.boxes[0].text);
    EXPECT_FALSE(f.Progress->isVisible());
    EXPECT_TRUE(f.menuBar()->isEnabled());
    const bool dtr = bench.serial().dtr(), rts = bench.serial().rts(), brk = bench.serial().breakOn();

    // The same erase left alone: the chip erased, the lines where the
    // cancelled one left them.
    line->beforeCall = {};
    f.Action("EraseAll1")->trigger();
    ASSERT_EQ(Texts(), std::vector<std::string>{"Device is erased."});
    EXPECT_EQ(chip.code()[0], 0x3FFF);
    EXPECT_EQ(bench.serial().dtr(), dtr);
    EXPECT_EQ(bench.serial().rts(), rts);
    EXPECT_EQ(bench.serial().breakOn(), brk);
    EXPECT_FALSE(bench.portOpen());
}

// A running read is cancelled from the progress window by the keyboard:
// Cancel has the focus, shown as the keyboard's, and Esc cancels as Return
// does.
TEST_F(MainWindowTest, EscapeOrReturnInTheProgressWindowCancelsReadAll)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Esc" : "Return");
        LongRead read;
        MainWindow& f = StartOn(read);
        bool pressed = false;
        // The key once the progress window has become the active window (the
        // platform reports that in its own time).
        int waits = 0;
        std::function<void()> press = [&] {
            ASSERT_TRUE(f.Progress->isVisible()) << "the read ended before the key";
            if (QApplication::activeWindow() != f.Progress && ++waits < 200) {
                QTimer::singleShot(5, &f, press);
                return;
            }
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus, f.Progress->Button1);
            QStyleOption o;
            o.initFrom(f.Progress->Button1);
            EXPECT_TRUE((o.state & QStyle::State_HasFocus) && (o.state & QStyle::State_KeyboardFocusChange))
                << "Cancel shows its focus";
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus->window()->windowHandle(), key);
            pressed = true;
        };
        QTimer::singleShot(0, &f, press);
        // The buffer set as a loaded file leaves it.
        f.Buffers.BufferFileName[0] = "/tmp/loaded.hex";
        f.ShowCaption();
        ASSERT_NE(f.windowTitle().toStdString().find("loaded.hex"), std::string::npos);
        {
            Watchdog watchdog("Read All with a key in the progress window");
            f.Action("Read1")->trigger();
        }
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(f.Progress->Cancelled);
        EXPECT_FALSE(f.Progress->isVisible());
        // Cancelled: the last words were never read, and are 0; the window
        // no longer names the file, and its status bar says how far the read
        // got.
        EXPECT_EQ(f.Buffers.CodeBuffer(0)[size_t(f.CurrentDevice.CodeSize - 1)], 0);
        EXPECT_EQ(f.windowTitle().toStdString().find("loaded.hex"), std::string::npos);
        EXPECT_EQ(f.StatusText(0).rfind("Cancelled: ", 0), 0u) << f.StatusText(0);
        EXPECT_TRUE(read.chip.violations().empty());
        form.reset();
    }
}

// A 16F84 on a JDM whose line calls the test holds, the main window started
// on it and shown.  Nothing asks before a command starts.
class HeldLineTest : public MainWindowTest {
protected:
    MainWindow& StartHeld(bool shown = true)
    {
        MainWindow& f = Start({{"Programmer", "0"}, {"Port", "Com1"}, {"Device", std::to_string(Number("PIC 16F84"))},
                               {"Progging", "0"}, {"Erasing", "0"}, {"Verify", "0"}, {"Warning", "0"}});
        jdm.bench.resetHardwareVars();
        if (shown) Focus(&f);
        jdm.line->calls = 0;
        jdm.line->beforeCall = [this] {
            if (jdm.line->calls == 40) latch.Arm();
            latch();
        };
        return f;
    }
    // The window of a run given `args`, not yet started (FormCreate runs it).
    MainWindow& ForRun(const std::vector<std::string>& args)
    {
        Seed({{"Programmer", "0"}, {"Port", "Com1"}, {"Device", std::to_string(Number("PIC 16F84"))},
              {"Progging", "0"}, {"Erasing", "0"}, {"Verify", "0"}, {"Warning", "0"}, {"Api", "1"}, {"IODelay", "2"}});
        form = std::make_unique<MainWindow>();
        MainWindow& f = *form;
        f.ProbePort = [this](const std::string& name) { return freePorts.count(name) > 0; };
        f.DirectIoWorks = [](const std::string&) { return false; };
        f.CommandLine = ParseCommandLine(args);
        return f;
    }
    // Runs `atHold` on the GUI thread once a line call is held, then lets
    // the call go.
    void WhileHeld(MainWindow& f, std::function<void()> atHold)
    {
        auto* poll = new QTimer(&f);
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, atHold] {
            if (!latch.Held()) return;
            poll->stop();
            atHold();
            latch.Release();
            poll->deleteLater();
        });
        poll->start();
    }
    // What Esc typed at a window did once a line call was held.
    struct HeldEscape {
        bool progressShown = false;   // the command had its progress window up
        QWindow* focused = nullptr;   // the window that had the focus
        bool cancelled = false;
    };
    // Gives `at` the focus and types Esc there once a line call is held.
    void EscapeWhenHeld(MainWindow& f, QWidget* at, HeldEscape& seen)
    {
        WhileHeld(f, [&f, at, &seen] {
            seen.progressShown = f.Progress->isVisible();
            seen.focused = Focus(at);
            QTest::keyClick(seen.focused, Qt::Key_Escape);
            seen.cancelled = f.Progress->Cancelled;
        });
    }
    void ExpectCancelledFrom(const HeldEscape& seen, MainWindow& f, QWidget* at)
    {
        EXPECT_TRUE(seen.progressShown) << "the command never reached its worker";
        EXPECT_EQ(seen.focused, at->windowHandle());
        EXPECT_TRUE(seen.cancelled);
        EXPECT_FALSE(latch.TimedOut());
        EXPECT_FALSE(f.Progress->isVisible());
    }

    testing::JdmLineBench jdm;
    testing::LineLatch latch;
};

// A click on a tool bar button.
void Click(MainWindow& f, const char* button) { QTest::mouseClick(f.findChild<QToolButton*>(button), Qt::LeftButton); }

// Esc typed at the main window while a command runs cancels it: the main
// window keeps the focus in the command's first moments (the key that
// started it still held, the window manager not yet done giving the
// progress window the focus) and gets it back from a click.  Every command,
// started by its key, from the Command menu or by its tool bar button.
TEST_F(HeldLineTest, EscapeInTheMainWindowCancelsEveryCommand)
{
    const struct {
        const char* command;
        std::function<void(MainWindow&)> start;
    } cases[] = {
        {"F8 Read All", [](MainWindow& f) { Type(&f, Qt::Key_F8); }},
        {"F5 Program All", [](MainWindow& f) { Type(&f, Qt::Key_F5); }},
        {"F6 Verify", [](MainWindow& f) { Type(&f, Qt::Key_F6); }},
        {"F4 Program Config", [](MainWindow& f) { Type(&f, Qt::Key_F4); }},
        {"Command > Erase All",
         [](MainWindow& f) {
             Type(&f, Qt::Key_C, Qt::AltModifier);
             Type(&f, Qt::Key_E);
         }},
        {"Command > Blank Check",
         [](MainWindow& f) {
             Type(&f, Qt::Key_C, Qt::AltModifier);
             Type(&f, Qt::Key_B);
         }},
        {"Read All button", [](MainWindow& f) { Click(f, "ToolButton7"); }},
        {"Program All button", [](MainWindow& f) { Click(f, "ToolButton8"); }},
        {"Erase All button", [](MainWindow& f) { Click(f, "ToolButton9"); }},
        {"Verify button", [](MainWindow& f) { Click(f, "ToolButton10"); }},
    };
    MainWindow& f = StartHeld();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The user in the code view, back from the last command.
        Focus(&f);
        f.RichEdit1->setFocus(Qt::MouseFocusReason);
        jdm.line->calls = 0;
        HeldEscape seen;
        EscapeWhenHeld(f, &f, seen);
        {
            Watchdog watchdog(c.command);
            c.start(f);
        }
        ExpectCancelledFrom(seen, f, &f);
        EXPECT_TRUE(f.menuBar()->isEnabled());
        messages.boxes.clear();
    }
}

// A run whose read Esc cancels fails: the buffer holds part of the chip, so
// its save does not run and the run ends with status 1 and the reason on
// standard error.  So does a cancelled verify, and a program cancelled
// before its verify.
TEST_F(HeldLineTest, ARunWhoseActionIsCancelledFailsAndSavesNothing)
{
    const struct {
        const char* action;
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {"read", {"-i", "-r"}, "brennik: read cancelled: it did not run to its end\n"},
        {"verify", {"-i", "-v"}, "brennik: verify cancelled: it did not run to its end\n"},
        {"program", {"-i", "-p", "-v"}, "brennik: program cancelled: it did not run to its end\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string saved = dir.filePath("saved.hex").toStdString();
        QFile::remove(QString::fromStdString(saved));
        std::vector<std::string> args = c.args;
        args.push_back("-s" + saved);
        MainWindow& f = ForRun(args);
        jdm.line->calls = 0;
        jdm.line->beforeCall = [this] {
            if (jdm.line->calls == 40) latch.Arm();
            latch();
        };
        bool cancelled = false;
        WhileHeld(f, [&] {
            QTest::keyClick(Focus(f.Progress), Qt::Key_Escape);
            cancelled = f.Progress->Cancelled;
        });
        ::testing::internal::CaptureStderr();
        {
            Watchdog watchdog(c.action);
            f.FormCreate();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(latch.TimedOut());
        EXPECT_TRUE(f.RunFailed);
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(saved)));
        form.reset();
    }
}

// Runs `then` when the watched window is hidden.
class WhenHidden final : public QObject {
public:
    explicit WhenHidden(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide) then_();
        return false;
    }

private:
    std::function<void()> then_;
};

// A Cancel that stopped nothing (an Esc that lands once the worker has done,
// while the progress window is being hidden) does not fail a run whose read
// ran to its end: it is saved.
TEST_F(HeldLineTest, ACancelThatStoppedNothingLeavesTheRunWhole)
{
    const std::string saved = dir.filePath("saved.hex").toStdString();
    MainWindow& f = ForRun({"-i", "-r", "-s" + saved});
    WhenHidden lateEscape([&f] { f.Progress->Cancelled = true; });
    // The progress window is made by the run: the hook goes on once the
    // read is under way (the GUI thread takes it while the worker reads).
    jdm.line->calls = 0;
    jdm.line->beforeCall = [this, &f, &lateEscape] {
        if (jdm.line->calls == 1)
            QMetaObject::invokeMethod(&f, [&f, &lateEscape] { f.Progress->installEventFilter(&lateEscape); });
    };
    ::testing::internal::CaptureStderr();
    {
        Watchdog watchdog("the read");
        f.FormCreate();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(f.RunFailed) << err;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(saved))) << err;
    f.Progress->removeEventFilter(&lateEscape);
    form.reset();
}

// The progress window belongs to the window that runs the operation, so
// that the window manager keeps it above that window whatever is clicked
// there: the main window (the progress window not modal, the main window
// disabled meanwhile), and in a run without the main window it stands on
// its own, there too with the focus and Esc for Cancel.
TEST_F(HeldLineTest, TheProgressWindowBelongsToTheMainWindowWhenItIsShown)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "main window shown" : "main window not shown");
        MainWindow& f = StartHeld(shown);
        QWindow* owner = nullptr;
        QWindow* focused = nullptr;
        bool visible = false;
        Qt::WindowModality modality = Qt::ApplicationModal;
        WhileHeld(f, [&] {
            visible = f.Progress->isVisible();
            owner = f.Progress->windowHandle()->transientParent();
            modality = f.Progress->windowModality();
            for (int i = 0; i < 200 && QGuiApplication::focusWindow() != f.Progress->windowHandle(); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            focused = QGuiApplication::focusWindow();
            QTest::keyClick(focused, Qt::Key_Escape);
        });
        {
            Watchdog watchdog("Read All");
            f.Read1Click();
        }
        EXPECT_TRUE(visible);
        EXPECT_EQ(owner, shown ? f.windowHandle() : nullptr);
        EXPECT_EQ(modality, Qt::NonModal);
        EXPECT_EQ(focused, f.Progress->windowHandle());
        EXPECT_TRUE(f.Progress->Cancelled);
        form.reset();
    }
}

// Over a modal window that runs an operation (the smartcard tools) the
// progress window belongs to that window and is modal over it: it takes
// input although the modal window blocks the rest, and Esc typed at any of
// the three windows cancels.  Afterwards it belongs to the main window again.
TEST_F(MainWindowTest, OverAModalWindowTheProgressWindowBelongsToItAndTakesInput)
{
    MainWindow& f = Start();
    f.show();
    QDialog tool(&f);
    tool.setWindowModality(Qt::ApplicationModal);
    tool.show();
    const struct {
        const char* window;
        QWidget* at;
    } cases[] = {{"the progress window", f.Progress}, {"the modal window", &tool}, {"the main window", &f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        f.Progress->Cancelled = false;
        {
            ProgressOverModal above(f.Progress, &tool);
            f.Progress->show();
            EXPECT_EQ(f.Progress->windowHandle()->transientParent(), tool.windowHandle());
            EXPECT_EQ(f.Progress->windowModality(), Qt::WindowModal);
            QWindow* focused = Focus(c.at);
            EXPECT_EQ(focused, c.at->windowHandle());
            QTest::keyClick(focused, Qt::Key_Escape);
            EXPECT_TRUE(f.Progress->Cancelled);
            f.Progress->hide();
        }
        EXPECT_EQ(f.Progress->windowModality(), Qt::NonModal);
    }
    f.Progress->show();
    EXPECT_EQ(f.Progress->windowHandle()->transientParent(), f.windowHandle());
    f.Progress->hide();
}

// The smartcard wizard runs its step's commands from its own modal window:
// Esc typed at the wizard, which keeps the focus in the step's first
// moments, cancels the running command.
TEST_F(HeldLineTest, EscapeInTheSmartcardWizardCancelsItsStep)
{
    MainWindow& f = StartHeld();
    TMainWizardActions actions(f);
    SmartcardWizardWindow wizard(actions, false, &f);
    wizard.setWindowModality(Qt::ApplicationModal);
    Focus(&wizard);
    HeldEscape seen;
    EscapeWhenHeld(f, &wizard, seen);
    {
        Watchdog watchdog("the wizard's step");
        Type(&wizard, Qt::Key_Return);   // Continue
    }
    ExpectCancelledFrom(seen, f, &wizard);
    EXPECT_TRUE(wizard.isVisible());   // Esc went to the command, not to the wizard
}

TEST_F(MainWindowTest, DevicePositionStaysOnThroughEveryWayOut)
{
    // File > Exit, the main window's close box, and a quit from elsewhere (a restart).
    const std::vector<std::function<void(MainWindow&)>> exits = {
        [](MainWindow& f) { f.Action("Exit1")->trigger(); },
        [](MainWindow& f) { f.windowHandle()->close(); },
        [](MainWindow&) { QCoreApplication::quit(); },
    };
    for (size_t i = 0; i < exits.size(); ++i) {
        SCOPED_TRACE(i);
        platform::SettingsStore::deleteKey(kSettingsKey);
        MainWindow& f = Start({{"Programmer", "0"}, {"ShowDevPos", "1"}});
        f.show();
        QApplication::processEvents();
        f.repaint();
        ASSERT_TRUE(f.PositionWindow->isVisible());
        QTimer::singleShot(0, &f, [&] { exits[i](f); });
        {
            Watchdog watchdog("the program's exit");
            QCoreApplication::exec();
        }
        EXPECT_TRUE(Settings().Boolean("ShowDevPos"));
        EXPECT_TRUE(f.Action("DevicePosition1")->isChecked());
    }
    // The user's own close of the window still stores it off.
    platform::SettingsStore::deleteKey(kSettingsKey);
    MainWindow& f = Start({{"Programmer", "0"}, {"ShowDevPos", "1"}});
    f.show();
    QApplication::processEvents();
    f.repaint();
    f.PositionWindow->windowHandle()->close();
    EXPECT_FALSE(Settings().Boolean("ShowDevPos"));
}

TEST_F(MainWindowTest, TypingIntoBothViewsChangesTheBufferAndTheLine)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    f.show();
    const std::string checksum = f.Edit1->text().toStdString();
    f.SetCaret(f.RichEdit1, {1, 7});
    QTest::keyClicks(f.RichEdit1, "7a3");   // 7 over the blank digit 3 is stored as 3
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x3A3F);
    EXPECT_EQ(f.CodeViewText().substr(0, 10), "0000: 3A3F");
    EXPECT_EQ(f.Caret(f.RichEdit1), (TViewCaret{1, 10}));
    EXPECT_NE(f.Edit1->text().toStdString(), checksum);   // the panel was shown again
    QTest::keyClicks(f.RichEdit1, "F");                      // fourth digit: on to the next word
    EXPECT_EQ(f.Caret(f.RichEdit1), (TViewCaret{1, 12}));
    f.SetCaret(f.RichEdit1, {1, 49});
    QTest::keyClicks(f.RichEdit1, "Q");
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[1], 0x0051);
    EXPECT_EQ(f.CodeViewText().substr(11, 4), "0051");

    f.SetCaret(f.Data1, {2, 7});
    QTest::keyClicks(f.Data1, "4142");
    EXPECT_EQ(f.Buffers.DataBuffer(0)[8], 0x41);
    EXPECT_EQ(f.Buffers.DataBuffer(0)[9], 0x42);
    const std::string data = f.DataViewText();
    EXPECT_EQ(data.substr(data.find('\n') + 1, 39).substr(0, 13), "0008: 41 42 F");
    EXPECT_EQ(data.substr(data.find('\n') + 1 + 31, 2), "AB");

    // Paste by typing: the blank of "12 34" is dropped.
    QGuiApplication::clipboard()->setText("12 34");
    f.SetCaret(f.RichEdit1, {2, 7});
    f.Action("Copy1")->trigger();
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[8], 0x1234);
    f.SetCaret(f.RichEdit1, {3, 7});
    QTest::keyClick(f.RichEdit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[16], 0x1234);
}

// Keys typed at the window: they go to whatever has the focus there.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == window) << "the window has no focused control";
    QTest::keyClick(focus, key, modifiers);
}

TEST_F(MainWindowTest, ArrowsWrapAtTheLineEndsOfBothViewsWithoutScrollingSideways)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    f.show();
    QApplication::setActiveWindow(&f);
    struct Case {
        TzqEditWidget* view;
        TViewCaret from;
        Qt::Key key;
        TViewCaret to;
    } cases[] = {
        {f.RichEdit1, {3, 56}, Qt::Key_Right, {4, 1}},   // after the last character
        {f.RichEdit1, {4, 1}, Qt::Key_Left, {3, 56}},
        {f.RichEdit1, {1, 1}, Qt::Key_Left, {1, 1}},     // nothing before the first line
        {f.Data1, {2, 40}, Qt::Key_Right, {3, 1}},
        {f.Data1, {3, 1}, Qt::Key_Left, {2, 40}},
    };
    for (const auto& c : cases) {
        c.view->setFocus();
        f.SetCaret(c.view, c.from);
        Press(&f, c.key);
        EXPECT_EQ(f.Caret(c.view), c.to) << c.view->objectName().toStdString() << " " << c.from.Line << ","
                                         << c.from.Column;
        EXPECT_EQ(c.view->Editor().ScrollColumn(), 1) << "the address column stays in view";
    }
    // Held down, Right walks on line by line and never past a line's end.
    f.RichEdit1->setFocus();
    f.SetCaret(f.RichEdit1, {1, 1});
    for (int i = 0; i < 3 * 56; ++i) Press(&f, Qt::Key_Right);
    EXPECT_EQ(f.Caret(f.RichEdit1), (TViewCaret{4, 1}));
    EXPECT_EQ(f.RichEdit1->Editor().ScrollColumn(), 1);
}

TEST_F(MainWindowTest, EscapeEndsTheSelectionAndPutsTheCaretAtTheTopOfTheView)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    f.show();
    QApplication::setActiveWindow(&f);
    for (TzqEditWidget* view : {f.RichEdit1, f.Data1}) {
        view->setFocus();
        const int last = view->Editor().LineCount();
        view->Editor().SetTopLine(last);
        f.SetCaret(view, {last, 9});
        Press(&f, Qt::Key_Right, Qt::ShiftModifier);
        Press(&f, Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_TRUE(view->Editor().HasSelection());
        ASSERT_GT(view->Editor().TopLine(), 1);
        Press(&f, Qt::Key_Escape);
        EXPECT_FALSE(view->Editor().HasSelection()) << view->objectName().toStdString();
        EXPECT_EQ(f.Caret(view), (TViewCaret{1, 1})) << view->objectName().toStdString();
        EXPECT_EQ(view->Editor().TopLine(), 1) << view->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, IdFieldMenuPastesAndTakesTheChecksum)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    f.FormActivate();
    auto ids = [&f] {
        std::string digits;
        for (int i = 0; i < 4; ++i)
            digits += "0123456789ABCDEF"[f.Buffers.ConfigBuffer(0)[size_t(f.CurrentDevice.IdOffset + i)] & 0xF];
        return digits;
    };
    f.Buffers.CodeBuffer(0)[0] = 0x1234;
    f.ShowConfig(f.Buffers.ConfigBuffer(0)[size_t(f.CurrentDevice.ConfigIndex)]);
    const QString checksum = f.Edit1->text();
    ASSERT_NE(checksum, "0000");

    f.Action("UseChecksum1")->trigger();
    EXPECT_EQ(f.Edit3->text(), checksum);
    EXPECT_EQ(ids(), checksum.toStdString());
    EXPECT_EQ(f.Edit1->text(), checksum);   // the ID words are not part of it

    // Paste replaces the selection, within the field's four hex digits.
    const struct {
        const char* clip;
        const char* shown;
    } cases[] = {{"12ab", "12AB"}, {"9876543", "9876"}, {"xyz", "9876"}};
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setText(c.clip);
        f.Edit3->selectAll();
        f.Action("Paste1")->trigger();
        EXPECT_EQ(f.Edit3->text().toStdString(), c.shown) << c.clip;
        EXPECT_EQ(ids(), c.shown) << c.clip;
    }
    EXPECT_EQ(f.Edit3->contextMenuPolicy(), Qt::CustomContextMenu);
}

// The ID field takes the hexadecimal digits typed; a key held with Alt or
// Meta types nothing there (Alt+E still opens the Edit menu), and no key
// held with Ctrl edits it but select all, copy, paste and the caret moves:
// not the line edit's cut, undo, redo or deletes, over a selection or with
// the caret inside.  The ID words stay as the field shows them, also once
// Tab has taken the focus on.
TEST_F(MainWindowTest, IdFieldTakesNoKeyHeldWithAltMetaOrCtrlButItsOwn)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    auto ids = [&f] {
        std::vector<uint16_t> words;
        for (int i = 0; i < 4; ++i) words.push_back(f.Buffers.ConfigBuffer(0)[size_t(f.CurrentDevice.IdOffset + i)]);
        return words;
    };
    QWindow* window = Focus(&f);
    f.Edit3->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_Backspace);
    ASSERT_EQ(f.Edit3->text(), "FFF");
    const std::vector<uint16_t> typed = ids();
    ASSERT_EQ(typed, (std::vector<uint16_t>{0xF, 0xF, 0xF, 0}));
    std::vector<HeldKey> keys = {{Qt::Key_5, Qt::AltModifier},
                                 {Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier},
                                 {Qt::Key_5, Qt::ControlModifier | Qt::AltModifier},
                                 {Qt::Key_5, Qt::MetaModifier},
                                 {Qt::Key_Backspace, Qt::AltModifier}};
    for (const HeldKey& k : ForeignCtrlKeys()) keys.push_back(k);
    for (bool inside : {false, true}) {
        if (inside) {
            QTest::keyClick(window, Qt::Key_Home);
            QTest::keyClick(window, Qt::Key_Right);
        } else {
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            ASSERT_EQ(f.Edit3->selectedText(), "FFF");
        }
        for (const auto& [key, held] : keys) {
            QTest::keyClick(window, key, held);
            EXPECT_EQ(f.Edit3->text().toStdString(), "FFF") << key << " with " << held.toInt();
            EXPECT_EQ(ids(), typed) << key << " with " << held.toInt();
        }
    }
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.Edit3);
    EXPECT_EQ(f.Edit3->text(), "FFF");
    EXPECT_EQ(ids(), typed);
    f.Edit3->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), "Edit2");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(Focus(&f), Qt::Key_Escape);   // out of the menu bar
    f.Edit3->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(f.Edit3->text(), "FFFA");
}

TEST_F(MainWindowTest, EditMenuEnablingFollowsSelectionClipboardAndDataMemory)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    QGuiApplication::clipboard()->clear();
    f.Edit2Click();
    EXPECT_FALSE(f.Action("Copy1")->isEnabled());
    EXPECT_FALSE(f.Action("PasteToDataBuffer1")->isEnabled());
    EXPECT_FALSE(f.Action("Cut1")->isEnabled());
    QGuiApplication::clipboard()->setText("00");
    f.RichEdit1->Editor().SetSelStart(0);
    f.RichEdit1->Editor().SetSelEnd(4);
    f.Edit2Click();
    EXPECT_TRUE(f.Action("Copy1")->isEnabled());
    EXPECT_TRUE(f.Action("PasteToDataBuffer1")->isEnabled());
    EXPECT_TRUE(f.Action("Cut1")->isEnabled());
    f.Action("Cut1")->trigger();
    EXPECT_FALSE(f.RichEdit1->Editor().SelectedText().empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), f.RichEdit1->Editor().SelectedText());
    f.ComboBox4Change(f.ComboBox4->findText("24C02"));
    f.Edit2Click();
    EXPECT_FALSE(f.Action("PasteToDataBuffer1")->isEnabled());
}

TEST_F(MainWindowTest, BufferSwitchingByTabMenuAndKeysKeepsEachSetsViewPosition)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F877"))}});
    f.show();
    QApplication::processEvents();
    f.SetCaret(f.RichEdit1, {1, 7});
    QTest::keyClicks(f.RichEdit1, "1111");
    TzqCustomEdit& view = f.RichEdit1->Editor();
    view.SetTopLine(41);

    f.TabControl1->setCurrentIndex(2);   // by tab: set 0 keeps line 40
    EXPECT_EQ(f.Buffers.ActiveBuffer, 2);
    EXPECT_TRUE(f.Action("Buffer31")->isChecked());
    EXPECT_FALSE(f.Action("Buffer11")->isChecked());
    EXPECT_EQ(f.CodeViewText().substr(0, 10), "0000: 3FFF");
    EXPECT_EQ(view.TopLine(), 1);
    view.SetTopLine(71);
    f.TabControl1->setCurrentIndex(0);   // back by tab
    EXPECT_EQ(f.CodeViewText().substr(0, 10), "0000: 1111");
    EXPECT_EQ(view.TopLine(), 41);

    // Ctrl+3 and back by Ctrl+1: the positions stored at the last tab switch.
    QTest::keyClick(f.RichEdit1, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(f.Buffers.ActiveBuffer, 2);
    EXPECT_EQ(f.TabControl1->currentIndex(), 2);
    EXPECT_EQ(view.TopLine(), 71);
    QTest::keyClick(f.RichEdit1, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(f.Buffers.ActiveBuffer, 0);
    EXPECT_EQ(view.TopLine(), 41);
    // Only plain Ctrl with a digit of the main keyboard switches.
    QTest::keyClick(f.RichEdit1, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(f.RichEdit1, Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(f.Buffers.ActiveBuffer, 0);
    // By menu.
    f.Action("Buffer51")->trigger();
    EXPECT_EQ(f.Buffers.ActiveBuffer, 4);
    EXPECT_EQ(f.TabControl1->currentIndex(), 4);
    // Each set shows its own configuration word.
    f.Buffers.ConfigBuffer(1)[size_t(f.CurrentDevice.ConfigIndex)] = 0x3F00;
    f.Action("Buffer21")->trigger();
    EXPECT_EQ(f.Label8->text(), "Config word : 3F00h");
}

TEST_F(MainWindowTest, DeviceShortcutsFollowTheShortcutListsFromStartUp)
{
    const TDeviceList list;
    int separator = 0;
    while (!list.IsSeparator(separator)) ++separator;
    const int eeprom = list.IndexOfName("24C02");
    // A separator line and indexes outside the list become the first line.
    MainWindow& f = Start({{"Programmer", "0"}, {"Device1", std::to_string(separator)},
                       {"Device2", std::to_string(eeprom)}, {"Device3", "9999"}, {"Device4", "-5"}});
    const std::string first = list.Lines()[0];
    for (int n : {1, 3, 4}) EXPECT_EQ(f.ShortcutLine(n), 0) << n;
    QTest::keyClick(f.RichEdit1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(f.CurrentDevice.Name, "24C02");
    QTest::keyClick(f.RichEdit1, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(f.CurrentDevice.Name, first);

    // A choice made in the dialog and cancelled holds for the keys, unstored.
    dialogs = [&](QDialog& d) {
        if (auto* options = qobject_cast<OptionsDialog*>(&d)) {
            options->ComboBox(1)->setCurrentIndex(eeprom);
            options->ShortcutChange(0, eeprom);
        }
        return int(QDialog::Rejected);
    };
    f.Options1Click();
    QTest::keyClick(f.RichEdit1, Qt::Key_F3, Qt::ControlModifier);
    QTest::keyClick(f.RichEdit1, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(f.CurrentDevice.Name, "24C02");
    EXPECT_EQ(Settings().Integer("Device1"), separator);
}

TEST(WindowKeys, EachKeyWithExactlyItsModifiers)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        TWindowKey command;
    } cases[] = {
        {Qt::Key_1, Qt::ControlModifier, {TWindowKey::Buffer, 0}},
        {Qt::Key_5, Qt::ControlModifier, {TWindowKey::Buffer, 4}},
        {Qt::Key_6, Qt::ControlModifier, {}},
        {Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, {}},
        {Qt::Key_2, Qt::NoModifier, {}},
        {Qt::Key_F1, Qt::AltModifier, {TWindowKey::RecentFile, 0}},
        {Qt::Key_F1, Qt::AltModifier | Qt::ControlModifier, {}},
        {Qt::Key_F2, Qt::AltModifier, {}},
        {Qt::Key_F1, Qt::ControlModifier, {TWindowKey::DeviceShortcut, 1}},
        {Qt::Key_F4, Qt::ControlModifier, {TWindowKey::DeviceShortcut, 4}},
        {Qt::Key_F5, Qt::ControlModifier, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowKeyFor(c.key, c.modifiers), c.command) << c.key;
}

// The window's keys act on the keys as pressed, through the focused window,
// whichever of the keys is released first: Ctrl+3 with the digit or with
// Ctrl let go of first (as a key tool sends Ctrl+3), Alt+F1, Ctrl+F2.  A
// digit pressed before Ctrl is no Ctrl+digit, whatever is held at its release.
TEST_F(MainWindowTest, WindowKeysActAsPressedWhicheverKeyIsReleasedFirst)
{
    const TDeviceList list;
    const int eeprom = list.IndexOfName("24C02");
    const int pic = list.IndexOfName("PIC 16F84");
    MainWindow& f = Start({{"Programmer", "0"}, {"Device", std::to_string(Number("PIC 16F84"))},
                           {"Device1", std::to_string(pic)}, {"Device2", std::to_string(eeprom)}});
    const QString hex = dir.filePath("recent.hex");
    auto write = [&hex](const char* text) {
        QFile file(hex);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(":020000000100FD\n:00000001FF\n");
    ASSERT_TRUE(f.Files().OpenAndRemember(hex.toStdString(), 1));
    f.RebuildRecentFiles();
    f.show();
    QApplication::setActiveWindow(&f);
    f.RichEdit1->setFocus();
    QWindow* window = f.windowHandle();
    auto send = [window](bool press, Qt::Key key, Qt::KeyboardModifiers held) {
        QTest::simulateEvent(window, press, key, held, QString(), false);
    };
    // modifier down, key down, then both up in the given order.
    auto chord = [&](Qt::Key modifierKey, Qt::KeyboardModifier modifier, Qt::Key key, bool modifierFirst) {
        send(true, modifierKey, modifier);
        send(true, key, modifier);
        if (modifierFirst) {
            send(false, modifierKey, Qt::NoModifier);
            send(false, key, Qt::NoModifier);
        } else {
            send(false, key, modifier);
            send(false, modifierKey, Qt::NoModifier);
        }
    };
    for (bool modifierFirst : {false, true}) {
        SCOPED_TRACE(modifierFirst ? "the modifier released first" : "the key released first");
        chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_3, modifierFirst);
        EXPECT_EQ(f.Buffers.ActiveBuffer, 2);
        chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_1, modifierFirst);
        EXPECT_EQ(f.Buffers.ActiveBuffer, 0);

        write(modifierFirst ? ":020000000300FB\n:00000001FF\n" : ":020000000200FC\n:00000001FF\n");
        chord(Qt::Key_Alt, Qt::AltModifier, Qt::Key_F1, modifierFirst);
        EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], modifierFirst ? 3 : 2) << "the recent file opened again";

        chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_F2, modifierFirst);
        EXPECT_EQ(f.CurrentDevice.Name, "24C02");
        chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_F1, modifierFirst);
        EXPECT_EQ(f.CurrentDevice.Name, "PIC 16F84");
    }
    // The digit first, then Ctrl: no buffer switch, whichever is released first.
    for (bool ctrlFirst : {false, true}) {
        send(true, Qt::Key_2, Qt::NoModifier);
        send(true, Qt::Key_Control, Qt::ControlModifier);
        send(false, ctrlFirst ? Qt::Key_Control : Qt::Key_2, ctrlFirst ? Qt::NoModifier : Qt::ControlModifier);
        send(false, ctrlFirst ? Qt::Key_2 : Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(f.Buffers.ActiveBuffer, 0) << ctrlFirst;
    }
}

TEST_F(MainWindowTest, ValueDialogFieldsFollowOneAnother)
{
    MainWindow& f = Start();
    ValueDialog& d = *f.ValueEntry;
    d.Mask = 0x3FFF;
    d.Prepare("Fill Buffer", 0x3FFF, false);
    d.show();
    EXPECT_EQ(d.Edit1->text(), "16383");
    EXPECT_EQ(d.Edit2->text(), "3FFF");
    EXPECT_FALSE(d.GroupBox2->isVisible());
    d.Edit2->clear();
    QTest::keyClicks(d.Edit2, "ffgf");   // g is refused, a-f come out upper case
    EXPECT_EQ(d.Edit2->text(), "FFF");
    QTest::keyClicks(d.Edit2, "F");
    EXPECT_EQ(d.Edit1->text(), "16383");   // as it is written
    EXPECT_EQ(d.Edit3->text(), QString(QChar(0xFF)));
    d.Mask = 0x0FFF;
    d.Edit1->clear();
    QTest::keyClicks(d.Edit1, "7-0x000");  // only digits
    EXPECT_EQ(d.Edit1->text(), "70000");
    EXPECT_EQ(d.Edit2->text(), "0170");
    d.Edit3->clear();
    QTest::keyClicks(d.Edit3, "A");
    EXPECT_EQ(d.Edit1->text(), "65");
    EXPECT_EQ(d.Edit2->text(), "0041");
    // A decimal beyond 32 bits: the message, the other fields kept.
    d.Edit1->setText("999999999");
    QTest::keyClicks(d.Edit1, "99");
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().text, Say(kValueBeyond32Bits, {"99999999999", "4294967295"}));
    EXPECT_EQ(d.Edit2->text(), "0041");   // kept from before
    d.Prepare("Fill Buffer From...", 0x3FFF, true, 0x3FB);
    EXPECT_FALSE(d.GroupBox2->isHidden());
    EXPECT_GE(d.width(), 312);
    EXPECT_EQ(d.Button2->x(), d.width() - 90);
    EXPECT_EQ(d.Edit4->text(), "0000");
    EXPECT_EQ(d.Edit5->text(), "03FB");
    d.hide();
}

// Answers the value dialog with the given value and range fields.
std::function<int(QDialog&)> Answer(const QString& value, const QString& from = {}, const QString& to = {},
                                    std::string* caption = nullptr, bool accept = true)
{
    return [=](QDialog& dialog) {
        auto* d = qobject_cast<ValueDialog*>(&dialog);
        EXPECT_NE(d, nullptr);
        if (!d) return int(QDialog::Rejected);
        if (caption) *caption = d->windowTitle().toStdString();
        d->Edit1->setText(value);
        if (!from.isNull()) d->Edit4->setText(from);
        if (!to.isNull()) d->Edit5->setText(to);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
}

TEST_F(MainWindowTest, FillAndEditRoundTripsOnA16F84)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    auto code = f.Buffers.CodeBuffer(0);
    auto data = f.Buffers.DataBuffer(0);
    std::string caption;
    dialogs = Answer("65535", {}, {}, &caption);
    f.Action("Settings1")->trigger();
    EXPECT_EQ(caption, "Fill Buffer");
    EXPECT_EQ(std::count(code.begin(), code.begin() + 1024, 0x3FFF), 1024);
    dialogs = Answer("4660", "0010", "1F");
    f.Action("mclroff1")->trigger();
    EXPECT_EQ(code[0x0F], 0x3FFF);
    EXPECT_EQ(code[0x10], 0x1234);
    EXPECT_EQ(code[0x1F], 0x1234);
    EXPECT_EQ(code[0x20], 0x3FFF);
    EXPECT_EQ(f.CodeViewText().substr(2 * 56, 10), "0010: 1234");
    // From and To are unsigned: a From past the region writes nothing; a To
    // beyond it, up to FFFFFFFF, stops at its end.
    dialogs = Answer("0", "80000000", "0001");
    f.Action("mclroff1")->trigger();
    EXPECT_EQ(code[0], 0x3FFF);
    EXPECT_EQ(code[1], 0x3FFF);
    dialogs = Answer("1", "3FE", "FFFF");
    f.Action("mclroff1")->trigger();
    EXPECT_EQ(code[0x3FF], 1);
    EXPECT_EQ(code[0x400], 0x3FFF);   // beyond the device: untouched
    dialogs = Answer("2", "3FE", "FFFFFFFF");
    f.Action("mclroff1")->trigger();
    EXPECT_EQ(code[0x3FD], 0x3FFF);
    EXPECT_EQ(code[0x3FE], 2);
    EXPECT_EQ(code[0x3FF], 2);
    EXPECT_EQ(code[0x400], 0x3FFF);
    // Data: From above To writes nothing; Cancel changes nothing.
    dialogs = Answer("17", "0010", "000F");
    f.Action("FillDataBufferFrom1")->trigger();
    EXPECT_EQ(std::count(data.begin(), data.begin() + 64, 0x3FFF), 64);
    dialogs = Answer("300", {}, {}, &caption);
    f.Action("FillDataBuffer1")->trigger();
    EXPECT_EQ(caption, "Fill Data Buffer");
    EXPECT_EQ(data[63], 300 & 0xFF);
    dialogs = Answer("1", {}, {}, nullptr, false);
    f.Action("FillDataBuffer1")->trigger();
    EXPECT_EQ(data[0], 300 & 0xFF);

    // Edit Location at the caret: the word under it.
    f.SetCaret(f.RichEdit1, {2, 12});
    dialogs = Answer("291", {}, {}, &caption);
    f.Action("FillBuffer1")->trigger();
    EXPECT_EQ(caption, "Edit Address 0009h");
    EXPECT_EQ(code[9], 0x123);
    EXPECT_FALSE(f.RichEdit1->Editor().HasSelection());
    EXPECT_EQ(f.CodeViewText().substr(56 + 11, 4), "0123");
    // A caret over the character column edits nothing and opens no dialog.
    int shown = 0;
    dialogs = [&](QDialog&) { return ++shown, int(QDialog::Accepted); };
    f.SetCaret(f.RichEdit1, {2, 50});
    f.Action("FillBuffer1")->trigger();
    f.SetCaret(f.Data1, {1, 30});
    f.Action("FillBuffer2")->trigger();
    EXPECT_EQ(shown, 0);
    f.SetCaret(f.Data1, {2, 29});
    dialogs = Answer("65", {}, {}, &caption);
    f.Action("FillBuffer2")->trigger();
    EXPECT_EQ(caption, "Edit Address 000Fh");
    EXPECT_EQ(data[15], 0x41);
}

TEST_F(MainWindowTest, FillRangesOnA24C256)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("24C256"))}});
    auto code = f.Buffers.CodeBuffer(0);
    EXPECT_FALSE(f.Action("FillDataBuffer1")->isEnabled());
    std::string caption;
    dialogs = [&](QDialog& dialog) {
        auto* d = qobject_cast<ValueDialog*>(&dialog);
        EXPECT_EQ(d->Edit5->text(), "7FFF");   // the default To
        EXPECT_EQ(d->Edit1->text(), "255");
        d->Edit1->setText("171");
        d->Edit4->setText("7FF0");
        d->Edit5->setText("FFFF");
        return int(QDialog::Accepted);
    };
    f.Action("mclroff1")->trigger();
    EXPECT_EQ(code[0x7FEF], 0xFF);
    EXPECT_EQ(code[0x7FF0], 0xAB);
    EXPECT_EQ(code[0x7FFF], 0xAB);
    EXPECT_EQ(code[0x8000], 0xFF);   // the device ends at 7FFF
    f.Action("Refresh1")->trigger();
    const std::string text = f.CodeViewText();
    EXPECT_EQ(text.substr(text.rfind('\n') + 1, 16), "7FF8: 00AB 00AB ");

    // Paste by typing at the first editable digit.
    QGuiApplication::clipboard()->setText("AB CD 12");
    f.SetCaret(f.RichEdit1, {3, 9});   // byte-wide: the first editable digit is the third
    f.Action("Paste2")->trigger();
    EXPECT_EQ(code[16], 0xAB);
    EXPECT_EQ(code[17], 0xCD);
    EXPECT_EQ(code[18], 0x12);
    EXPECT_EQ(code[19], 0xFF);
    EXPECT_EQ(f.CodeViewText().substr(2 * 56, 25), "0010: 00AB 00CD 0012 00FF");
}

TEST_F(MainWindowTest, FileCommandsThroughTheDialogDoubleRecentFilesAndDrops)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    const std::string a = WriteFile("a.hex", ":0400000001020304F2\n:00000001FF\n");
    const std::string b = WriteFile("b.hex", ":020000000A0BE9\n:00000001FF\n");
    std::vector<std::pair<bool, int>> asked;
    std::string answer;
    f.FileDialog = [&](bool save, int& type) {
        asked.push_back({save, type});
        return answer;
    };
    answer = a;
    f.Action("Open1")->trigger();
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0201);
    EXPECT_EQ(f.CodeViewText().substr(0, 16), "0000: 0201 0403 ");
    EXPECT_TRUE(f.windowTitle().contains("a.hex"));
    answer = b;
    f.Action("Open1")->trigger();
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0B0A);
    ASSERT_EQ(f.RecentFiles->actions().size(), 2);
    EXPECT_EQ(f.RecentFiles->actions()[0]->text().toStdString(), b);
    EXPECT_EQ(f.PopupMenu4->actions()[1]->text().toStdString(), a);
    EXPECT_EQ(Settings().String("File0"), b);
    // A recent entry opens its file and goes to the top of both menus.
    f.RecentFiles->actions()[1]->trigger();
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0201);
    EXPECT_EQ(f.PopupMenu4->actions()[0]->text().toStdString(), a);
    // Alt+F1 opens the most recent file again (over a changed word, once
    // the question allows it).
    f.Buffers.CodeBuffer(0)[0] = 0;
    messages.answers = {platform::MessageAnswer::Discard};
    QTest::keyClick(f.RichEdit1, Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0201);
    // A file that cannot be opened: its message, the list unchanged.
    answer = dir.filePath("missing.hex").toStdString();
    f.Action("Open1")->trigger();
    EXPECT_FALSE(messages.boxes.empty());
    EXPECT_EQ(f.RecentFiles->actions().size(), 2);
    // Save As writes Intel HEX and adds the extension.
    answer = dir.filePath("saved").toStdString();
    f.Action("SaveAs1")->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath("saved.hex")));
    EXPECT_EQ(asked.back(), (std::pair<bool, int>{true, 1}));
    // Dropped on the code view: opened and remembered.
    emit f.RichEdit1->filesDropped(QPoint(5, 5), {QString::fromStdString(b)});
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0B0A);
    EXPECT_EQ(f.RecentFiles->actions()[0]->text().toStdString(), b);
    // Cancel in the dialog does nothing.
    answer.clear();
    f.Action("Open1")->trigger();
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x0B0A);
}

// Opened with Ctrl+O: a file whose records end without the end record is
// loaded and a warning says it may be cut; a file of both kinds of records is
// refused with the reason, the buffer and the caption as they were.
TEST_F(MainWindowTest, ACutFileLoadsWithAWarningAndAFileOfTwoKindsIsRefused)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("24C02"))}});
    f.show();
    QApplication::setActiveWindow(&f);
    const std::string cut = WriteFile("cut.hex", ":0400000001020304F2\r\n");
    const std::string mixed = WriteFile("mixed.hex", ":040000001122334452\r\nS107000001020304EE\r\n:00000001FF\r\n");
    std::string answer;
    f.FileDialog = [&](bool, int& type) {
        type = 7;
        return answer;
    };
    answer = cut;
    Press(&f, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[3], 0x04);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages.boxes[0].text, "No end record: the file may be cut; what it holds was read");
    messages.boxes.clear();
    answer = mixed;
    Press(&f, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.Buffers.CodeBuffer(0)[0], 0x01);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages.boxes[0].text, "\"" + mixed + "\" holds Intel HEX records (from line 1) and S-records (from "
                                      "line 2): a file of one kind is needed, so nothing was loaded");
    EXPECT_TRUE(f.windowTitle().contains("cut.hex"));
}

TEST_F(MainWindowTest, OpenDialogStartsInTheHomeFolderWhenNoneIsRemembered)
{
    MainWindow& f = Start();
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = d->directory().absolutePath();
            d->reject();
        }
    });
    int type = 1;
    EXPECT_EQ(f.RunFileDialog(false, type), "");
    EXPECT_EQ(shown, QDir::homePath());
}

TEST_F(MainWindowTest, DragAndDropOptionReachesTheViewsAtOk)
{
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());   // OK registers the file types
    MainWindow& f = Start();
    for (bool on : {true, false}) {
        dialogs = [on](QDialog& d) {
            if (auto* options = qobject_cast<OptionsDialog*>(&d)) options->CheckBox(13)->setChecked(on);
            return int(QDialog::Accepted);
        };
        f.Options1Click();
        for (TzqEditWidget* view : {f.RichEdit1, f.Data1})
            EXPECT_EQ((view->Editor().Options() & zqeoDropFiles) != 0, on) << view->objectName().toStdString();
    }
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(MainWindowTest, ClearSettingsThroughItsDoubles)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    platform::RecordingRestart restart;
    platform::setRestarter(&restart);
    messages.answers = {platform::MessageAnswer::No};
    f.Action("Clearsettings1")->trigger();
    EXPECT_EQ(restart.restarts, 0);
    EXPECT_EQ(Settings().Integer("Device"), Number("PIC 16F84"));
    messages.answers = {platform::MessageAnswer::Yes};
    f.Action("Clearsettings1")->trigger();
    EXPECT_EQ(restart.restarts, 1);
    EXPECT_EQ(messages.boxes.back().text, LangText(136));
    { Settings open; }
    EXPECT_TRUE(IsFirstStart());
    platform::setRestarter(nullptr);
}

// Shift+F10 opens a hex view's pop-up menu at the caret, as the Menu key
// does; F10 alone and Ctrl+Shift+F10 do not.
TEST_F(MainWindowTest, ShiftF10OpensTheHexViewsPopUpMenu)
{
    MainWindow& f = Start({{"Device", std::to_string(Number("PIC 16F84"))}});
    f.show();
    QApplication::setActiveWindow(&f);
    for (auto [view, menu] : {std::pair{f.RichEdit1, f.PopupMenu1}, std::pair{f.Data1, f.PopupMenu2}}) {
        SCOPED_TRACE(view->objectName().toStdString());
        view->setFocus();
        f.SetCaret(view, {2, 7});
        for (Qt::KeyboardModifiers other : {Qt::KeyboardModifiers(Qt::NoModifier),
                                            Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
            Press(&f, Qt::Key_F10, other);
            EXPECT_FALSE(menu->isVisible());
        }
        Press(&f, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        // At the caret: the menu's corner lies inside the view.
        EXPECT_TRUE(view->rect().contains(view->mapFromGlobal(menu->pos())))
            << menu->pos().x() << "," << menu->pos().y();
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(f.Caret(view), (TViewCaret{2, 7})) << "the keys moved nothing";
    }
}

}  // namespace
}  // namespace brennik
