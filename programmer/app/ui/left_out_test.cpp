// Files with data outside the device, in the window: every way of loading
// one says what did not fit, as a run says it; a save over the file the
// buffer set came from (or its data file) asks before that data, or what
// follows where the file's reading stopped, is lost, however the file is
// named, until the set no longer holds the file.  A save onto the settings
// is refused.
#include "programmer/app/ui/main_window.h"

#include "platform/services.h"
#include "platform/settings_store.h"
#include "programmer/app/image_formats.h"
#include "programmer/app/image_test_support.h"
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
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace brennik {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageKind;

int Number(const char* name) { return FindDeviceByName(name)->Number; }

// Intel HEX of `bytes` from address 0, 16 bytes a record.
std::string HexOf(const std::vector<uint8_t>& bytes)
{
    std::string out;
    WriteIntelHexRecords(out, bytes, 0);
    WriteIntelHexEnd(out);
    return out;
}

// 64 KB, each byte its address's low byte plus its high byte: twice a
// 24C256's memory.
std::vector<uint8_t> SixtyFourK()
{
    std::vector<uint8_t> bytes(0x10000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i + (i >> 8));
    return bytes;
}

class LeftOut : public WindowTestEnvironment {
protected:
    // The window on `device`, shown and active; its file dialog answers
    // from `paths` in turn ("" cancels), the value dialog with `dialogs`.
    MainWindow& Open(const char* device, const std::vector<std::string>& args = {}, int language = LangEnglish)
    {
        Settings s;
        s.WriteString("Programmer", "0");
        s.WriteString("Port", port);
        s.WriteString("Device", std::to_string(Number(device)));
        s.WriteString("Language", std::to_string(language));
        form = std::make_unique<MainWindow>();
        MainWindow& f = *form;
        f.CommandLine = ParseCommandLine(args);
        f.ProbePort = [](const std::string&) { return true; };
        f.ExecDialog = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        f.FileDialog = [this](bool, int& type) {
            type = dialogType;
            if (paths.empty()) return std::string();
            std::string path = paths.front();
            paths.erase(paths.begin());
            return path;
        };
        f.FormCreate();
        f.show();
        QApplication::setActiveWindow(&f);
        return f;
    }
    std::string File(const char* name) const { return dir.filePath(name).toStdString(); }
    std::string Write(const char* name, const std::string& bytes) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return File(name);
    }
    static std::string Read(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // The texts of the boxes shown, each after its kind's letter.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const auto& b : messages.boxes)
            out.push_back(std::string(1, "ICWE"[int(b.kind)]) + ":" + b.text);
        return out;
    }
    // Whether the file holds exactly `bytes` (its size when not).
    static ::testing::AssertionResult Holds(const std::string& path, const std::string& bytes)
    {
        const std::string now = Read(path);
        if (now == bytes) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << " holds " << now.size() << " bytes, not the " << bytes.size()
                                             << " expected";
    }
    // Ctrl+S, the name typed in the dialog.
    void SaveAs(MainWindow& f, const std::string& name)
    {
        paths = {name};
        Type(&f, Qt::Key_S, Qt::ControlModifier);
    }

    std::string port = "Com1";
    std::vector<std::string> paths;
    int dialogType = 1;   // the file type the dialog gives (1: IHX8 files)
    std::function<int(QDialog&)> dialogs;
};

// Opened, reopened from the recent files, dropped, given to the window's
// command line or by a file association: each load of a file with more
// than the device holds warns once, in the words of a run (bytes or words
// by the device, one or many), and loads what fits.  A data file that the
// data memory cannot hold whole says so too; a file that fits, nothing.
TEST_F(LeftOut, EveryWayOfLoadingSaysWhatDidNotFit)
{
    const std::string big = Write("big.hex", HexOf(SixtyFourK()));
    const std::string fits = Write("fits.hex", HexOf(std::vector<uint8_t>(0x8000, 0x5A)));
    const std::string pic = Write("pic.hex", ":0400000001020304F2\n:02080000AB004B\n:00000001FF\n");
    const std::string data = Write("data.hex", HexOf(std::vector<uint8_t>(100, 0x42)));
    const std::string bigWarning = "W:\"" + big + "\": 32768 bytes lie outside the 24C256 and were not loaded";
    const auto drop = [](bool onCode, const std::string& path) {
        return [onCode, path](MainWindow& f) { DropFile(f, onCode, path); };
    };
    const auto remembered = [this](const std::string& path) {
        return [this, path](MainWindow& f) {
            paths = {path};
            Type(&f, Qt::Key_O, Qt::ControlModifier);
            messages.boxes.clear();
        };
    };
    const struct {
        const char* way;
        const char* device;
        std::vector<std::string> args;            // the window's command line
        std::function<void(MainWindow&)> prepare;
        std::function<void(MainWindow&)> load;
        std::vector<std::string> shown;
        std::function<bool(MainWindow&)> loaded;
        int language = LangEnglish;
    } cases[] = {
        {"File > Open File (Ctrl+O)", "24C256", {}, {},
         [&](MainWindow& f) {
             paths = {big};
             Type(&f, Qt::Key_O, Qt::ControlModifier);
         },
         {bigWarning}, [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x7E; }},
        {"Alt+F1, the newest recent file", "24C256", {}, remembered(big),
         [](MainWindow& f) { Type(&f, Qt::Key_F1, Qt::AltModifier); }, {bigWarning},
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x7E; }},
        {"File > Recent Files", "24C256", {}, remembered(big),
         [](MainWindow& f) {
             Type(&f, Qt::Key_F, Qt::AltModifier);
             Type(&f, Qt::Key_L);
             Type(&f, Qt::Key_Return);
         },
         {bigWarning}, [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x7E; }},
        {"dropped on the code view", "24C256", {}, {}, drop(true, big), {bigWarning},
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x7E; }},
        {"the window's command line", "24C256", {"-l" + big}, {}, {}, {bigWarning},
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x7E; }},
        {"a file association", "24C256", {"-ft1", "-l" + big}, {}, {}, {bigWarning},
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x7E; }},
        {"a word-wide device", "PIC 16F84", {}, {},
         [&](MainWindow& f) {
             paths = {pic};
             Type(&f, Qt::Key_O, Qt::ControlModifier);
         },
         {"W:\"" + pic + "\": 1 word lies outside the PIC 16F84 and was not loaded"},
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[1] == 0x0403; }},
        {"a data file dropped on the data view", "PIC 16F84", {}, {}, drop(false, data),
         {"W:\"" + data + "\": 36 bytes lie outside the data memory of the PIC 16F84 and were not loaded"},
         [](MainWindow& f) { return f.Buffers.DataBuffer(0)[63] == 0x42 && f.Buffers.DataBuffer(0)[64] == 0x3FFF; }},
        {"File > Open File, in Russian", "24C256", {}, {},
         [&](MainWindow& f) {
             paths = {big};
             Type(&f, Qt::Key_O, Qt::ControlModifier);
         },
         {"W:\"" + big + "\": 32768 байт лежат за пределами 24C256 и не загружены"},
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x7E; }, LangRussian},
        {"a file that fits", "24C256", {}, {},
         [&](MainWindow& f) {
             paths = {fits};
             Type(&f, Qt::Key_O, Qt::ControlModifier);
         },
         {}, [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[0x7FFF] == 0x5A; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        messages.boxes.clear();
        MainWindow& f = Open(c.device, c.args, c.language);
        if (c.prepare) c.prepare(f);
        if (c.load) c.load(f);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(c.loaded(f));
        form.reset();
        platform::SettingsStore::deleteKey(kSettingsKey);
    }
}

// A save over the file the set came from, however the name typed in Save As
// (Ctrl+S) spells it, asks first; No (the default) writes nothing, also when
// the save is the one a close asks for.  The set keeps its file through a
// switch to another set, an edit and a fill.  Another file is saved without
// the question; Yes saves, and the file then holds nothing more to lose.
TEST_F(LeftOut, ASaveOverTheFileTheSetCameFromAsksFirst)
{
    const std::string original = HexOf(SixtyFourK());
    const std::string big = Write("big.hex", original);
    QDir(dir.path()).mkpath("sub");
    ASSERT_TRUE(QFile::link(QString::fromStdString(big), dir.filePath("link.hex")));
    ASSERT_EQ(::link(big.c_str(), File("hard.hex").c_str()), 0);
    MainWindow& f = Open("24C256");
    paths = {big};
    Type(&f, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(messages.boxes.size(), 1u);
    const auto question = [](const std::string& named) {
        return "C:\"" + named + "\" holds 32768 bytes outside the 24C256 that the buffer does not hold; saving over "
               "the file would lose them. Save anyway?";
    };
    const auto asksAndKeeps = [&](const std::string& typed, const std::string& named) {
        SCOPED_TRACE(typed);
        messages.boxes.clear();
        SaveAs(f, typed);
        EXPECT_EQ(Shown(), std::vector<std::string>{question(named)});
        if (!messages.boxes.empty()) {
            EXPECT_EQ(messages.boxes[0].buttons, MessageButtons::YesNoDefaultNo);
        }
        EXPECT_TRUE(Holds(big, original));
    };
    asksAndKeeps(big, big);
    asksAndKeeps(File("sub") + "/../big.hex", File("sub") + "/../big.hex");
    asksAndKeeps(dir.path().toStdString() + "/./big.hex", dir.path().toStdString() + "/./big.hex");
    asksAndKeeps(File("link.hex"), File("link.hex"));
    asksAndKeeps(File("hard.hex"), File("hard.hex"));
    const QString current = QDir::currentPath();
    QDir::setCurrent(dir.path());
    asksAndKeeps("big.hex", "big.hex");
    QDir::setCurrent(current);
    // Another set and back, an edit, a fill: the set still came from big.hex.
    Type(&f, Qt::Key_2, Qt::ControlModifier);
    Type(&f, Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(f.Buffers.ActiveBuffer, 0);
    asksAndKeeps(big, big);
    f.RichEdit1->setFocus();
    f.SetCaret(f.RichEdit1, {1, 9});
    QTest::keyClicks(QApplication::focusWidget(), "AB");
    ASSERT_EQ(f.Buffers.CodeBuffer(0)[0], 0xAB);
    asksAndKeeps(big, big);
    dialogs = [](QDialog& d) {
        auto* value = qobject_cast<ValueDialog*>(&d);
        if (!value) return int(QDialog::Rejected);
        value->Edit1->setText("17");
        return int(QDialog::Accepted);
    };
    f.Action("Settings1")->trigger();   // Fill Buffer
    ASSERT_EQ(f.Buffers.CodeBuffer(0)[0x7FFF], 0x11);
    asksAndKeeps(big, big);
    // The close asks to save the changed set; the save's No keeps the window.
    messages.boxes.clear();
    messages.answers = {MessageAnswer::Save};
    paths = {big};
    f.close();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(Shown()[1], question(big));
    EXPECT_TRUE(Holds(big, original));
    // Another file: no question.
    messages.boxes.clear();
    SaveAs(f, File("other.hex"));
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    const std::string filled = HexOf(std::vector<uint8_t>(0x8000, 0x11));
    EXPECT_TRUE(Holds(File("other.hex"), filled));
    // Yes saves; then nothing is left to lose.
    messages.boxes.clear();
    messages.answers = {MessageAnswer::Yes};
    SaveAs(f, big);
    EXPECT_EQ(Shown(), std::vector<std::string>{question(big)});
    EXPECT_TRUE(Holds(big, filled));
    messages.boxes.clear();
    SaveAs(f, big);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
}

// A file whose reading stopped before its end (a record after the end
// record, a bad checksum, a record after Ctrl+Z) loads what came before;
// a save over it asks first, naming the line, as does a save over a data
// file whose bytes did not all fit the data memory.  No (the default) keeps
// the file; Yes saves, and the file then holds nothing more to lose.
TEST_F(LeftOut, ASaveOverAFileNotReadWholeAsksFirst)
{
    const std::string hex = ":0400000001020304F2\r\n", more = ":0400040005060708DE\r\n", end = ":00000001FF\r\n";
    const auto stopped = [](const std::string& file, int line) {
        return "C:\"" + file + "\" was not read to its end: the reading stopped at line " + std::to_string(line) +
               ", and the buffer does not hold the rest; saving over the file would lose it. Save anyway?";
    };
    const auto openFile = [this](const std::string& path) {
        return [this, path](MainWindow& f) {
            paths = {path};
            Type(&f, Qt::Key_O, Qt::ControlModifier);
        };
    };
    const std::string afterEnd = Write("after-end.hex", hex + end + more + end);
    const std::string checksum = Write("checksum.hex", hex + ":0400040005060708DF\r\n" + end);
    const std::string ctrlZ = Write("ctrl-z.hex", hex + "\x1A\r\n" + more + end);
    const std::string data = Write("data.hex", HexOf(std::vector<uint8_t>(100, 0x42)));
    const struct {
        const char* how;
        const char* device;
        std::string file;
        std::function<void(MainWindow&)> load;
        std::function<bool(MainWindow&)> loaded;
        std::string question;
    } cases[] = {
        {"a record after the end record", "24C256", afterEnd, openFile(afterEnd),
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[3] == 4 && f.Buffers.CodeBuffer(0)[4] == 0xFF; },
         stopped(afterEnd, 3)},
        {"a bad checksum", "24C256", checksum, openFile(checksum),
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[3] == 4; }, stopped(checksum, 2)},
        {"a record after Ctrl+Z", "24C256", ctrlZ, openFile(ctrlZ),
         [](MainWindow& f) { return f.Buffers.CodeBuffer(0)[3] == 4 && f.Buffers.CodeBuffer(0)[4] == 0xFF; },
         stopped(ctrlZ, 3)},
        {"a data file dropped on the data view", "PIC 16F84", data,
         [&](MainWindow& f) { DropFile(f, false, data); },
         [](MainWindow& f) { return f.Buffers.DataBuffer(0)[63] == 0x42; },
         "C:\"" + data + "\" holds 36 bytes outside the data memory of the PIC 16F84 that the buffer does not hold; "
         "saving over the file would lose them. Save anyway?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string original = Read(c.file);
        MainWindow& f = Open(c.device);
        c.load(f);
        ASSERT_EQ(messages.boxes.size(), 1u);   // what the load said
        EXPECT_TRUE(c.loaded(f));
        messages.boxes.clear();
        SaveAs(f, c.file);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.question});
        if (!messages.boxes.empty()) {
            EXPECT_EQ(messages.boxes[0].buttons, MessageButtons::YesNoDefaultNo);
        }
        EXPECT_TRUE(Holds(c.file, original));
        messages.boxes.clear();
        messages.answers = {MessageAnswer::Yes};
        SaveAs(f, c.file);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.question});
        EXPECT_FALSE(Holds(c.file, original));
        messages.boxes.clear();
        SaveAs(f, c.file);
        EXPECT_EQ(Shown(), std::vector<std::string>{});
        form.reset();
        platform::SettingsStore::deleteKey(kSettingsKey);
    }
}

// File > Open with the file type "Any file" loads a text image as its
// records whatever its comments hold (UTF-16 with the C1 characters of
// cp1252 text converted as Latin-1), and refuses a file that may be a
// damaged text image as well as a binary image with both ways to read it,
// the buffer and the caption as they were.  Ctrl+S asks before a binary
// image replaces a file of records, and before the characters of a file of
// records, opened as a binary image, replace its records; No (the default)
// keeps the file.  Records over records, and a binary image over a binary
// file, ask nothing.
TEST_F(LeftOut, AFileOfRecordsIsReadAsRecordsAndNotReplacedByBytesUnasked)
{
    const std::string text = "; Preis \u0080 5, \u0093Platine\u0094\r\n:0400000001020304F2\r\n:00000001FF\r\n";
    const std::string utf16 = test::Utf16(text, true);
    const std::string records = Write("c1.hex", utf16);
    const std::string maybe = Write("maybe.hex", "; \xFF\xFF\xFF\r\n:0400000001020304F2\r\n");
    MainWindow& f = Open("24C256");
    const auto open = [&](const std::string& path, int type) {
        messages.boxes.clear();
        dialogType = type;
        paths = {path};
        Type(&f, Qt::Key_O, Qt::ControlModifier);
    };
    const auto save = [&](const std::string& path, int type) {
        messages.boxes.clear();
        dialogType = type;
        SaveAs(f, path);
    };
    const auto code = [&] {
        return std::vector<uint16_t>(f.Buffers.CodeBuffer(0).begin(), f.Buffers.CodeBuffer(0).begin() + 5);
    };
    open(records, 7);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_EQ(code(), (std::vector<uint16_t>{1, 2, 3, 4, 0xFF}));
    open(maybe, 7);
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "E:\"" + maybe + "\" holds records from line 2, but they do not make a whole image (one is "
                           "damaged, out of place or missing), and the file may as well be a binary image, so nothing "
                           "was loaded; to load its bytes as a binary image, open it with the file type \"Binary "
                           "files\"; to read its records and be told what is wrong with them, with \"IHX8 files\""});
    EXPECT_EQ(code(), (std::vector<uint16_t>{1, 2, 3, 4, 0xFF}));
    EXPECT_TRUE(f.windowTitle().contains("c1.hex"));

    const std::string binaryOver = "C:\"" + records + "\" holds Intel HEX records or S-records; saving a binary "
                                   "image over it would replace them with the buffer's bytes. Save anyway?";
    save(records, 2);
    EXPECT_EQ(Shown(), std::vector<std::string>{binaryOver});
    if (!messages.boxes.empty()) {
        EXPECT_EQ(messages.boxes[0].buttons, MessageButtons::YesNoDefaultNo);
    }
    EXPECT_TRUE(Holds(records, utf16));
    // Its characters, opened as a binary image, saved over it as records.
    open(records, 3);
    EXPECT_EQ(code(), (std::vector<uint16_t>{0xFF, 0xFE, ';', 0, ' '}));
    const std::string charactersOver = "C:\"" + records + "\" holds Intel HEX records or S-records, but the buffer "
                                       "holds its characters, loaded as a binary image; saving over the file would "
                                       "replace its records with those characters as data. Save anyway?";
    save(records, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{charactersOver});
    EXPECT_TRUE(Holds(records, utf16));
    // A binary image over a binary file, records over records: no question.
    const std::string bin = Write("old.bin", std::string(16, '\x5A'));
    save(bin, 2);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_TRUE(Read(bin).starts_with("\xFF\xFE;"));
    open(records, 7);
    save(records, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_TRUE(Read(records).starts_with(":1000000001020304FFFF"));
    // Yes replaces the records.
    messages.answers = {MessageAnswer::Yes};
    save(records, 2);
    EXPECT_EQ(Shown(), std::vector<std::string>{"C:\"" + records + "\" holds Intel HEX records or S-records; saving a "
                                                "binary image over it would replace them with the buffer's bytes. Save "
                                                "anyway?"});
    EXPECT_TRUE(Read(records).starts_with("\x01\x02\x03\x04\xFF"));
}

// The set no longer holds the file once a read from the chip replaced its
// words, a device selection blanked it or another file was loaded into it;
// the other sets never held it.  A save over the file then asks nothing.
TEST_F(LeftOut, TheQuestionEndsWithTheSetsHoldOfTheFile)
{
    bench::VirtualBench bench(bench::BenchSetup{0});
    bench.board().tracing = false;
    bench::PicSerialModel chip(bench::picChip("16F84"));
    bench.insert(chip);
    port = bench.portName();
    const std::string picHex = ":0400000001020304F2\n:02080000AB004B\n:00000001FF\n";
    const std::string bigHex = HexOf(SixtyFourK());
    const std::string pic = File("pic.hex");
    const std::string big = File("big.hex");
    const std::string fits = Write("fits.hex", HexOf({1, 2, 3}));
    const struct {
        const char* how;
        const char* device;
        std::string file;
        std::string bytes;   // what it holds
        std::function<void(MainWindow&)> end;
    } cases[] = {
        {"Read All (F8)", "PIC 16F84", pic, picHex,
         [](MainWindow& f) {
             Type(&f, Qt::Key_F8);
             // The progress window has closed: a window manager activates
             // the main window again (the offscreen platform has none).
             QApplication::setActiveWindow(&f);
             ASSERT_EQ(f.Buffers.CodeBuffer(0)[0], 0x3FFF);
         }},
        {"another device", "24C256", big, bigHex,
         [](MainWindow& f) {
             f.ComboBox4->setFocus();
             Type(&f, Qt::Key_Down);
             ASSERT_NE(f.CurrentDevice.Name, "24C256");
         }},
        {"another file", "24C256", big, bigHex,
         [&](MainWindow& f) {
             paths = {fits};
             Type(&f, Qt::Key_O, Qt::ControlModifier);
             ASSERT_EQ(f.Buffers.CodeBuffer(0)[2], 3);
         }},
        {"another set", "24C256", big, bigHex, [](MainWindow& f) { Type(&f, Qt::Key_3, Qt::ControlModifier); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Write(c.file == pic ? "pic.hex" : "big.hex", c.bytes);
        MainWindow& f = Open(c.device);
        bench.resetHardwareVars();
        paths = {c.file};
        Type(&f, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(messages.boxes.size(), 1u) << Shown()[0];
        c.end(f);
        messages.boxes.clear();
        SaveAs(f, c.file);
        EXPECT_EQ(Shown(), std::vector<std::string>{});
        EXPECT_FALSE(Holds(c.file, c.bytes));   // saved over
        form.reset();
        platform::SettingsStore::deleteKey(kSettingsKey);
    }
    EXPECT_TRUE(chip.violations().empty());
}

// Save As onto the settings (or a link to them) is refused with the reason;
// they stay as they were.
TEST_F(LeftOut, SaveAsOntoTheSettingsIsRefused)
{
    MainWindow& f = Open("24C256");
    const std::string settings = platform::SettingsStore::keyFile(kSettingsKey);
    ASSERT_TRUE(QFile::link(QString::fromStdString(settings), dir.filePath("link.ini")));
    for (const std::string& name : {settings, File("link.ini"), platform::SettingsStore::lockFile(kSettingsKey),
                                    platform::SettingsStore::keyFile(kAssociationKey)}) {
        messages.boxes.clear();
        SaveAs(f, name);
        EXPECT_EQ(Shown(), std::vector<std::string>{"E:Brennik error: \"" + name +
                                                    "\" belongs to Brennik's settings, which an image saved there "
                                                    "would destroy; choose another name"});
    }
    EXPECT_EQ(Read(settings).find(':'), std::string::npos);
    EXPECT_EQ(Settings().Integer("Device"), Number("24C256"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(platform::SettingsStore::keyFile(kAssociationKey))));
}

}  // namespace
}  // namespace brennik
