// The smartcard windows on the virtual bench: the wizard's five steps
// through its window and the main window's actions (the card loader into the
// bench's 16F84, the EEPROM file onto the card peer, the PIC file into the
// 16F84), a failing stage, and the CRD upload window against the card peer.
#include "programmer/app/ui/crd_upload_form.h"
#include "programmer/app/ui/smartcard_wizard_form.h"
#include "programmer/app/ui/wizard_actions.h"

#include "programmer/app/language_map.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/hardware_form.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/hardware/card_loader.h"
#include "programmer/hardware/cardsim/simulated_card.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/card_peer.h"
#include "programmer/hardware/virtual/pic_serial_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace brennik {
namespace {

using bench::CardPeerPort;

// One Intel HEX data record.
std::string HexRecord(int address, const std::vector<uint8_t>& bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X00", unsigned(bytes.size()), unsigned(address));
    std::string line = text;
    unsigned sum = unsigned(bytes.size()) + unsigned(address >> 8) + unsigned(address & 0xFF);
    for (uint8_t b : bytes) {
        std::snprintf(text, sizeof text, "%02X", b);
        line += text;
        sum += b;
    }
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + text + "\n";
}

// The JDM programmer with a 16F84 on the bench's COM1, the card reader on
// COM2, and the main window started on them.
class SmartcardWindows : public WindowTestEnvironment {
protected:
    void SetUp() override
    {
        WindowTestEnvironment::SetUp();
        bench.board().tracing = false;
        bench.insert(chip);
        bench.ports.attachSerial("COM2", card);
        Settings s;
        s.WriteString("Programmer", "0");
        s.WriteString("Port", bench.portName());
        s.WriteString("Device", std::to_string(FindDeviceByName("24C02")->Number));
        s.WriteString("SmartPort", "2");
        form = std::make_unique<MainWindow>();
        form->ProbePort = [](const std::string&) { return true; };
        form->ExecDialog = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        form->FileDialog = [this](bool, int& type) {
            if (files.empty()) return std::string();
            const auto [path, t] = files.front();
            files.erase(files.begin());
            type = t;
            return path;
        };
        form->FormCreate();
        bench.resetHardwareVars();
    }
    void TearDown() override
    {
        ClosePort();
        WindowTestEnvironment::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& b : messages.boxes) t.push_back(b.text);
        return t;
    }

    bench::VirtualBench bench{bench::BenchSetup{0}};
    bench::PicSerialModel chip{bench::picChip("16F84")};
    std::shared_ptr<CardPeerPort> card = std::make_shared<CardPeerPort>();
    std::function<int(QDialog&)> dialogs;
    std::vector<std::pair<std::string, int>> files;   // the open dialog's answers: path, filter index
};

// Step 0 for both card PICs (the bench's chip answers as a 16F84 either
// way): the loader and its configuration word in the chip, read back through
// the programmer.
TEST_F(SmartcardWindows, StepZeroProgramsTheLoaderAndItReadsBackEqual)
{
    const struct {
        bool pic16c84;
        const char* device;
        uint16_t config;
    } cases[] = {{false, "PIC 16F84", 0x3FF9}, {true, "PIC 16C84", 0x3FF1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        std::fill(chip.code().begin(), chip.code().end(), 0x3FFF);
        chip.config()[7] = 0x3FFF;
        form->SelectDeviceByName("24C02");
        messages.boxes.clear();
        TMainWizardActions actions(*form);
        SmartcardWizardWindow w(actions, c.pic16c84);
        EXPECT_EQ(w.Label1->text().toStdString().substr(0, 20), LangText(141).substr(0, 20));
        EXPECT_FALSE(w.SpeedButton2->isVisibleTo(&w));
        w.Button1->click();
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        EXPECT_EQ(w.Wizard().Step(), 1);
        EXPECT_EQ(form->CurrentDevice.Name, "24C16");
        EXPECT_FALSE(form->Progress->isVisible());

        // In the chip's memories, and read back through the programmer.
        ASSERT_EQ(chip.code().size(), LoaderCode.size());
        EXPECT_TRUE(std::equal(LoaderCode.begin(), LoaderCode.end(), chip.code().begin()));
        EXPECT_EQ(chip.config()[7], c.config);
        form->SelectDeviceByName(c.device);
        ASSERT_EQ(form->CurrentDevice.Name, c.device);
        form->Read1Click();
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        const auto code = form->Buffers.CodeBuffer(0);
        for (size_t i = 0; i < LoaderCode.size(); ++i) ASSERT_EQ(code[i], LoaderCode[i]) << "word " << i;
        EXPECT_EQ(form->Buffers.ConfigBuffer(0)[7], c.config);
        EXPECT_TRUE(chip.violations().empty());
        // The next selection empties the buffer read here.
        messages.answers = {platform::MessageAnswer::Discard};
    }
}

// The five steps from the menu item, the wizard driven through its window
// with the open dialog answered by the test.
TEST_F(SmartcardWindows, FiveStepsThroughTheWindow)
{
    std::string eeprom(2048, '\0');
    for (size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = char((i * 13 + 7) & 0xFF);
    const std::string card1 = Write("card.bin", eeprom);
    const std::string pic = Write("pic.hex", HexRecord(0, {0x83, 0x16, 0x85, 0x01, 0x0A, 0x28}) +
                                                 HexRecord(0x4200, {0x11, 0x00, 0x22, 0x00, 0x33, 0x00}) +
                                                 HexRecord(0x400E, {0xF2, 0x3F}) + ":00000001FF\n");
    files = {{card1, 3}, {"", 0}, {pic, 1}};   // "Open File..." in step 2 cancelled
    form->Options.SmartWiz = false;

    std::vector<std::string> seen;
    bool closed = false;
    int hardware = 0;   // the hardware dialog shown by the wizard's "Hardware" button
    dialogs = [&](QDialog& d) {
        auto* w = dynamic_cast<SmartcardWizardWindow*>(&d);
        if (!w) {
            hardware += dynamic_cast<HardwareDialog*>(&d) != nullptr;
            return int(QDialog::Rejected);
        }
        w->SpeedButton1->click();
        QObject::connect(w, &QDialog::finished, [&closed] { closed = true; });
        EXPECT_EQ(w->windowTitle().toStdString(), LangText(288));
        for (int i = 0; i < 6 && !closed; ++i) {
            seen.push_back(std::to_string(w->Wizard().Step()) + " " + form->CurrentDevice.Name + " " +
                           (w->SpeedButton2->isVisibleTo(w) ? "open" : "-") + " " + w->Button1->text().toStdString());
            if (w->Wizard().Step() == 2) {
                w->SpeedButton2->click();
                EXPECT_EQ(w->Wizard().Step(), 2);
                EXPECT_TRUE(w->Label1->text().endsWith("with file card.bin")) << w->Label1->text().toStdString();
            }
            w->Button1->click();
            if (w->Wizard().Step() == 5 && !closed) {
                EXPECT_EQ(w->Label1->text(), QString::fromStdString(LangText(150)).replace('\r', '\n'));
                EXPECT_FALSE(w->SpeedButton1->isVisibleTo(w));
            }
        }
        return int(QDialog::Rejected);
    };
    form->Action("Wizard1")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(hardware, 1);
    const std::vector<std::string> want = {"0 24C02 - Continue",    "1 24C16 - Continue",
                                           "2 24C16 open Continue", "3 PIC 16F84 - Continue",
                                           "4 PIC 16F84 open Continue", "5 PIC 16F84 - OK"};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_TRUE(std::equal(eeprom.begin(), eeprom.end(), card->eeprom.begin(),
                           [](char a, uint8_t b) { return uint8_t(a) == b; }));
    EXPECT_EQ(card->params().baud, 16100);
    // The PIC file went into the chip over the loader.
    EXPECT_EQ(chip.code()[0], 0x1683);
    EXPECT_EQ(chip.code()[2], 0x280A);
    EXPECT_EQ(chip.code()[3], 0x3FFF);   // the loader was erased first
    EXPECT_EQ(chip.data()[1], 0x22);
    EXPECT_EQ(chip.config()[7], 0x3FF2);
}

// The loader as step 0 left it in the chip, read out of the chip and run in
// the simulator as the card's program, carries step 2's upload into the
// card's 24C16.
TEST_F(SmartcardWindows, TheProgrammedLoaderCarriesTheUpload)
{
    TMainWizardActions actions(*form);
    SmartcardWizardWindow w(actions, false);
    w.Button1->click();
    ASSERT_EQ(w.Wizard().Step(), 1);

    auto loaded = std::make_shared<bench::SimulatedCard>(6e6, false, bench.clock);
    std::copy(chip.code().begin(), chip.code().end(), loaded->sim.progmem.begin());
    loaded->sim.configword = chip.config()[7];
    bench.ports.attachSerial("COM2", loaded);
    std::string eeprom(2048, '\0');
    for (size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = char((i * 29 + 3) & 0xFF);
    files = {{Write("card.bin", eeprom), 3}};
    w.Button1->click();
    ASSERT_EQ(w.Wizard().Step(), 2);
    w.Button1->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_EQ(w.Wizard().Step(), 3);
    EXPECT_EQ(loaded->framingErrors, 0);
    const std::vector<uint8_t>& memory = loaded->eeprom.memory();
    ASSERT_EQ(memory.size(), eeprom.size());
    for (size_t i = 0; i < eeprom.size(); ++i) ASSERT_EQ(memory[i], uint8_t(eeprom[i])) << "byte " << i;
}

// A failing stage stops its step there, the window says which stage, and
// Continue runs the step again.
TEST_F(SmartcardWindows, FailingStageStopsTheStepAndIsReported)
{
    TMainWizardActions actions(*form);
    SmartcardWizardWindow w(actions, false);

    // Step 0 with the programmer's port gone: the erase fails first.
    const std::string port = form->ProgrammerSetup.Port;
    form->ProgrammerSetup.Port = "Com4";
    w.Button1->click();
    EXPECT_EQ(w.Wizard().Step(), 0);
    EXPECT_EQ(w.Wizard().Failed(), WizardStage::Erase);
    EXPECT_EQ(w.Label2->text().toStdString().rfind("This step stopped: erase failed.", 0), 0u)
        << w.Label2->text().toStdString();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind(LangText(86), 0), 0u);
    EXPECT_EQ(chip.code()[0], 0x3FFF);   // no later stage ran

    form->ProgrammerSetup.Port = port;
    messages.boxes.clear();
    w.Button1->click();
    EXPECT_EQ(w.Wizard().Step(), 1);
    EXPECT_EQ(w.Label2->text(), QString::fromStdString(LangText(149)).replace('\r', '\n'));

    // Step 2 with a silent card: text 69, the wizard stays at step 2.
    files = {{Write("card.bin", std::string(2048, 'A')), 3}};
    w.Button1->click();
    ASSERT_EQ(w.Wizard().Step(), 2);
    card->fault = CardPeerPort::Fault::Silent;
    w.Button1->click();
    EXPECT_EQ(w.Wizard().Step(), 2);
    EXPECT_EQ(w.Wizard().Failed(), WizardStage::Upload);
    EXPECT_EQ(Texts(), std::vector<std::string>{LangText(69)});
    EXPECT_NE(w.Label2->text().toStdString().find("EEPROM upload failed"), std::string::npos);
    EXPECT_EQ(form->CurrentDevice.Name, "24C16");   // the card PIC is not selected yet
    EXPECT_TRUE(w.isEnabled());
}

// Esc in the progress window while the loader's code goes in: the step ends
// there (its configuration stage does not run) without a failure report,
// and Continue runs it again, whole.
TEST_F(SmartcardWindows, CancelledStageStopsTheStepWithoutAReport)
{
    TMainWizardActions actions(*form);
    SmartcardWizardWindow w(actions, false);
    bool pressed = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (pressed || !form->Progress->isVisible() || form->Progress->ProgressBar1->value() < 3 ||
            !form->Progress->Label1->text().startsWith(QString::fromStdString(LangText(89))))
            return;
        pressed = true;
        QTest::keyClick(form->Progress->windowHandle(), Qt::Key_Escape);
    });
    poll.start();
    w.Button1->click();
    poll.stop();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(w.Wizard().Step(), 0);
    EXPECT_EQ(w.Wizard().Failed(), WizardStage::None);
    EXPECT_EQ(w.Label2->text().toStdString().find("This step stopped"), std::string::npos);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_EQ(chip.config()[7], 0x3FFF);   // the configuration stage did not run
    EXPECT_FALSE(form->Progress->isVisible());

    w.Button1->click();
    EXPECT_EQ(w.Wizard().Step(), 1);
    EXPECT_EQ(chip.config()[7], 0x3FF9);
}

// A step's commands take the input from the wizard and from the main window
// while they run: afterwards the focus is back on the wizard's Continue,
// shown as the keyboard put it there, and once the wizard has closed, back
// in the main window's code view with its caret.  The window manager gives
// each window the focus again as the windows above it go; the test does too.
TEST_F(SmartcardWindows, AStepGivesTheFocusBackWhereItWas)
{
    form->show();
    Focus(form.get());
    QTest::mouseClick(form->RichEdit1->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    ASSERT_EQ(QApplication::focusWidget(), form->RichEdit1);
    int steps = 0;
    dialogs = [&](QDialog& d) {
        auto* w = dynamic_cast<SmartcardWizardWindow*>(&d);
        if (!w) return int(QDialog::Rejected);
        w->setWindowModality(Qt::ApplicationModal);
        QWindow* window = Focus(w);
        for (int i = 0; i < 10 && QApplication::focusWidget() != w->Button1; ++i) QTest::keyClick(window, Qt::Key_Tab);
        EXPECT_TRUE(ShowsKeyboardFocus(w->Button1));
        QTest::keyClick(window, Qt::Key_Space);   // Continue: step 0
        steps = w->Wizard().Step();
        EXPECT_FALSE(form->Progress->isVisible());
        window = Focus(w);
        EXPECT_EQ(QApplication::focusWidget(), w->Button1);
        EXPECT_TRUE(ShowsKeyboardFocus(w->Button1));
        QTest::keyClick(window, Qt::Key_Escape);
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(form->findChild<QToolButton*>("ToolButton18"), Qt::LeftButton);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    Focus(form.get());
    EXPECT_EQ(QApplication::focusWidget(), form->RichEdit1);
    EXPECT_TRUE(form->RichEdit1->CaretShown());
}

// --- CRD upload ----------------------------------------------------------------

TEST(CrdUploadLayout, ControlsFollowTheWindowSize)
{
    const struct {
        int w, h;
        QRect group, list, open, upload;
    } cases[] = {
        {416, 338, {8, 8, 400, 281}, {8, 20, 384, 253}, {8, 301, 112, 25}, {328, 301, 80, 25}},
        {700, 500, {8, 8, 684, 443}, {8, 20, 668, 415}, {8, 463, 112, 25}, {612, 463, 80, 25}},
    };
    for (const auto& c : cases) {
        const CrdFormGeometry g = CrdFormLayout(c.w, c.h);
        EXPECT_EQ(g.GroupBox1, c.group) << c.w;
        EXPECT_EQ(g.ListBox1, c.list) << c.w;
        EXPECT_EQ(g.Button1, c.open) << c.w;
        EXPECT_EQ(g.Button2, c.upload) << c.w;
    }
}

class CrdWindow : public SmartcardWindows {
protected:
    void SetUp() override
    {
        SmartcardWindows::SetUp();
        card->crdMode = true;
        crd = std::make_unique<CrdUploadWindow>(*form->Progress, form.get());
        crd->Card = {2, 0, false};
        crd->FileDialog = [this](const std::string& folder) {
            folders.push_back(folder);
            return answer;
        };
    }
    void TearDown() override
    {
        crd.reset();
        SmartcardWindows::TearDown();
    }
    std::unique_ptr<CrdUploadWindow> crd;
    std::vector<std::string> folders;
    std::string answer;
};

TEST_F(CrdWindow, OpensShowsAndUploadsAFile)
{
    EXPECT_EQ(crd->windowTitle(), "CRD Upload");
    EXPECT_EQ(crd->GroupBox1->title(), "CRD File");
    EXPECT_EQ(crd->minimumSize(), QSize(416, 338));
    EXPECT_TRUE(crd->ListBox1->Editor().ReadOnly());

    Settings().WriteString("InitDir", "/srv/hex");
    answer = Write("cmds.crd", "/ select\r\nC0 A4 00 00 02 / the file\r\n\r\nC0 B0 00 00 09\r\n");
    crd->Button1->click();
    EXPECT_EQ(crd->ListBox1->Text(), "/ select\r\nC0 A4 00 00 02 / the file\r\n\r\nC0 B0 00 00 09\r\n");
    crd->Button1->click();   // the second time in the file's folder
    EXPECT_EQ(folders, (std::vector<std::string>{"/srv/hex", dir.path().toStdString()}));

    crd->Button2->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    ASSERT_EQ(card->crdFrames().size(), 2u);
    EXPECT_EQ(card->crdFrames()[0], (std::vector<uint8_t>{0xC0, 0xA4, 0x00, 0x00, 0x02, 0x59}));
    EXPECT_EQ(card->params().baud, 9600);
    EXPECT_EQ(form->Progress->Label1->text(), "Programming CRD Data");
    EXPECT_EQ(form->Progress->ProgressBar1->maximum(), 2);
    EXPECT_FALSE(form->Progress->isVisible());
    EXPECT_EQ(form->Progress->windowModality(), Qt::NonModal);
    EXPECT_TRUE(crd->isEnabled());
    EXPECT_FALSE(card->dtr());
}

// Each way an upload can end badly, with its box; a bad line stops it
// before the port is opened.
TEST_F(CrdWindow, FailuresShowTheirTexts)
{
    const struct Case {
        const char* file;
        CardPeerPort::Fault fault;
        int atrBytes;
        std::string text;
        size_t frames;
    } cases[] = {
        {"C0 A4 00\nC0 A4 01\nC0 A4 0G\n", CardPeerPort::Fault::None, 11,
         LangText(128) + "\rLine 3: not a hexadecimal byte at column 8", 0},
        // The second command's reply stops halfway: the card answered, in part.
        {"C0 A4 00\n/\nC0 A4 01\nC0 A4 02\n", CardPeerPort::Fault::StopsMidReply, 11,
         "Smartcard transfer failed!\rCommand on line 3: 4 of 9 reply bytes came back", 2},
        {"C0 A4 00\n", CardPeerPort::Fault::None, 7, LangText(69), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        card = std::make_shared<CardPeerPort>();
        bench.ports.attachSerial("COM2", card);
        card->crdMode = true;
        card->fault = c.fault;
        card->removeAfterBlocks = 1;
        card->answerToReset.resize(size_t(c.atrBytes), 0x3B);
        messages.boxes.clear();
        ASSERT_TRUE(crd->LoadFile(Write("f.crd", c.file)));
        crd->Button2->click();
        EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(card->crdFrames().size(), c.frames);
        if (c.frames == 0 && c.atrBytes == 11) {
            EXPECT_TRUE(card->records().empty());
        }
        EXPECT_FALSE(form->Progress->isVisible());
        EXPECT_TRUE(crd->isEnabled());
    }

    // A file that cannot be read leaves the view as it was.
    messages.boxes.clear();
    answer = dir.path().toStdString();   // a folder
    crd->Button1->click();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("Is a directory"), std::string::npos);
    EXPECT_EQ(crd->Lines(), std::vector<std::string>{"C0 A4 00"});
}

// A file of comments only: the card is reset and nothing is sent.
TEST_F(CrdWindow, CommentsOnlySendNothing)
{
    ASSERT_TRUE(crd->LoadFile(Write("f.crd", "/ nothing\n\nC0\n")));
    crd->Button2->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_EQ(card->resets(), 1);
    EXPECT_TRUE(card->crdFrames().empty());
    EXPECT_EQ(form->Progress->ProgressBar1->maximum(), 0);
}

// Cancel in the progress window, pressed as soon as the window is up, stops
// the upload before its first command, without a text; the card is powered
// off again.
TEST_F(CrdWindow, CancelStopsTheUpload)
{
    ASSERT_TRUE(crd->LoadFile(Write("f.crd", "C0 A4 00\nC0 A4 01\nC0 A4 02\nC0 A4 03\n")));
    QTimer::singleShot(0, form->Progress->Button1, &QPushButton::click);
    crd->Button2->click();
    EXPECT_TRUE(card->crdFrames().empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_FALSE(form->Progress->isVisible());
    EXPECT_FALSE(card->dtr());
}

// Esc typed at the upload window, which keeps the focus in the upload's
// first moments, stops it as Cancel does, before its first command; the
// window stays open.
TEST_F(CrdWindow, EscapeInTheUploadWindowStopsTheUpload)
{
    ASSERT_TRUE(crd->LoadFile(Write("f.crd", "C0 A4 00\nC0 A4 01\nC0 A4 02\nC0 A4 03\n")));
    crd->setWindowModality(Qt::ApplicationModal);
    Focus(crd.get());
    QWindow* focused = nullptr;
    QTimer::singleShot(0, crd.get(), [&] {
        focused = Focus(crd.get());
        QTest::keyClick(focused, Qt::Key_Escape);
    });
    QTest::mouseClick(crd->Button2, Qt::LeftButton);
    EXPECT_EQ(focused, crd->windowHandle());
    EXPECT_TRUE(card->crdFrames().empty());
    EXPECT_TRUE(crd->isVisible());
    EXPECT_FALSE(form->Progress->isVisible());
}

// The upload takes the input from its window while it runs: afterwards the
// focus is back on Upload, shown as the keyboard put it there.
TEST_F(CrdWindow, AfterAnUploadTheFocusIsBackOnUpload)
{
    ASSERT_TRUE(crd->LoadFile(Write("f.crd", "C0 A4 00\n")));
    crd->setWindowModality(Qt::ApplicationModal);
    QWindow* window = Focus(crd.get());
    for (int i = 0; i < 10 && QApplication::focusWidget() != crd->Button2; ++i) QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(ShowsKeyboardFocus(crd->Button2));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(card->crdFrames().size(), 1u);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    Focus(crd.get());
    EXPECT_EQ(QApplication::focusWidget(), crd->Button2);
    EXPECT_TRUE(ShowsKeyboardFocus(crd->Button2));
}

// Every mapped caption of both windows in every language.
TEST_F(CrdWindow, CaptionsFollowTheLanguage)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        SelectLanguage(language);
        CrdUploadWindow upload(*form->Progress);
        TMainWizardActions actions(*form);
        SmartcardWizardWindow wizard(actions, false);
        int checked = 0;
        for (const TextMapping& m : LanguageMap()) {
            QDialog* window = m.window == std::string("Form20") ? static_cast<QDialog*>(&upload)
                              : m.window == std::string("Form24") ? static_cast<QDialog*>(&wizard)
                                                                  : nullptr;
            if (!window) continue;
            SCOPED_TRACE(std::to_string(language) + " " + m.window + "." + m.object);
            QString shown;
            bool mnemonic = true;
            if (window->objectName() == m.object) {
                shown = window->windowTitle();
                mnemonic = false;
            } else if (auto* b = window->findChild<QAbstractButton*>(m.object)) {
                shown = b->text();
            } else if (auto* g = window->findChild<QGroupBox*>(m.object)) {
                shown = g->title();
            } else {
                ADD_FAILURE() << "no such control";
                continue;
            }
            EXPECT_EQ(shown.toStdString(), MappedText(m, language, mnemonic));
            ++checked;
        }
        EXPECT_EQ(checked, 6);
        EXPECT_EQ(wizard.Button1->text().toStdString(), std::string(LanguageTable(language)[152]));
    }
}

}  // namespace
}  // namespace brennik
