#include "simulator/windows/disassemblerwindow.h"

#include "simulator/engine/fileread.h"
#include "simulator/windows/simwindows.h"
#include "simulator/windows/windowstest_support.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <utility>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace lurvex::test {
namespace {

class Disassembler : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        program({movlw(5), movwf(0x0C), gotoa(0)});
        folder = dir.path().toStdString() + "/";
        windows = std::make_unique<SimWindows>(sim, [] { return std::string("/work/progs/prog.hex"); });
    }
    void TearDown() override
    {
        windows.reset();
        WindowsTest::TearDown();
    }
    DisassemblerWindow& open()
    {
        windows->menudisassembler();
        return *windows->disassemblerwindow();
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string read(const std::string& path) { return readwholefile(path).value_or("<none>"); }

    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<SimWindows> windows;
};

TEST_F(Disassembler, RefusedWithoutProgram)
{
    sim.proglength = 0;
    windows->menudisassembler();
    EXPECT_EQ(windows->disassemblerwindow(), nullptr);
    EXPECT_FALSE(sim.isopen(Window::Disassembler));
    EXPECT_EQ(boxtexts(), std::vector<std::string>{"No program loaded."});
}

TEST_F(Disassembler, LayoutOptionStoredAndRebuilt)
{
    DisassemblerWindow& f = open();
    EXPECT_TRUE(sim.isopen(Window::Disassembler));
    EXPECT_EQ(f.text(), sim.disasmlisting(true));
    EXPECT_FALSE(f.noopcodesitem()->isChecked());
    EXPECT_TRUE(f.filemenu()->isEnabled());
    const int64_t slept = clock.nowNs();
    EXPECT_EQ(slept, 600'000'000);  // two pauses of 300 ms
    f.noopcodesitem()->trigger();
    EXPECT_EQ(setting("Listing Without Opcodes"), "ON");
    EXPECT_NE(f.text().find("MOVLW 0x05"), std::string::npos);
    EXPECT_EQ(f.text().find("3005"), std::string::npos);  // instructions only
    f.close();
    EXPECT_FALSE(sim.isopen(Window::Disassembler));
    DisassemblerWindow& again = open();
    EXPECT_TRUE(again.noopcodesitem()->isChecked());
    EXPECT_EQ(again.text().find("3005"), std::string::npos);
}

TEST_F(Disassembler, SaveListingNames)
{
    EXPECT_EQ(listingtarget("/a/b/prog.txt").name, "prog.lst");
    EXPECT_EQ(listingtarget("/a/b/my.prog.lst").name, "my.lst");
    EXPECT_EQ(listingtarget("/a/b.d/noext").name, "noext.lst");
    EXPECT_EQ(listingtarget("/a/b.d/noext").folder, "/a/b.d/");
    EXPECT_EQ(printtitle("/work/progs/prog.hex"), "prog.hex");

    DisassemblerWindow& f = open();
    sim.lastpath = "/start/";
    dialogs.files = {folder + "prog.txt", folder + "my.prog.lst"};
    f.menusave();
    EXPECT_EQ(dialogs.folders.front(), "/start/");
    EXPECT_EQ(read(folder + "prog.lst"), f.text());
    EXPECT_EQ(sim.lastpath, folder);
    EXPECT_EQ(setting("Last Path"), folder);
    f.menusave();
    EXPECT_EQ(read(folder + "my.lst"), f.text());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "my.prog.lst")));
    // Cancel changes neither the folder nor the setting.
    sim.lastpath = "/elsewhere/";
    f.menusave();
    EXPECT_EQ(sim.lastpath, "/elsewhere/");
    EXPECT_EQ(setting("Last Path"), folder);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Disassembler, OverwriteOnlyAfterYes)
{
    DisassemblerWindow& f = open();
    write(folder + "prog.lst", "old");
    dialogs.files = {folder + "prog.lst", folder + "prog.lst"};
    messages.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    f.menusave();
    EXPECT_EQ(read(folder + "prog.lst"), "old");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Do you want to overwrite existing file " + folder + "prog.lst?");
    EXPECT_EQ(messages.boxes[0].buttons, platform::MessageButtons::YesNo);
    f.menusave();
    EXPECT_EQ(read(folder + "prog.lst"), f.text());
}

// A write that fails after Yes reports the file and the reason and leaves
// the old listing in place (it used to be deleted before the write).
TEST_F(Disassembler, FailedWriteKeepsTheOldFile)
{
    DisassemblerWindow& f = open();
    write(folder + "prog.lst", "old listing");
    dialogs.files = {folder + "prog.lst"};
    messages.answers = {platform::MessageAnswer::Yes};
    // Files may not grow beyond a few bytes while saving: the write fails.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    f.menusave();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(read(folder + "prog.lst"), "old listing");
    ASSERT_EQ(messages.boxes.size(), 2u);
    const std::string& report = messages.boxes[1].text;
    EXPECT_EQ(messages.boxes[1].kind, platform::MessageKind::Error);
    // The first write takes what fits, the next one fails: its reason, not an unknown error.
    EXPECT_EQ(report, "The file '" + folder + "prog.lst' could not be written: " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"prog.lst"});  // no temporary file left
}

// The listing is written the way every user's file is: saved over a file
// with another name, it reaches that name too.
TEST_F(Disassembler, ASavedListingReachesTheFilesOtherName)
{
    DisassemblerWindow& f = open();
    write(folder + "prog.lst", "old listing");
    ASSERT_EQ(::link((folder + "prog.lst").c_str(), (folder + "other.lst").c_str()), 0);
    dialogs.files = {folder + "prog.lst"};
    messages.answers = {platform::MessageAnswer::Yes};
    f.menusave();
    EXPECT_EQ(read(folder + "prog.lst"), f.text());
    EXPECT_EQ(read(folder + "other.lst"), f.text());
}

TEST_F(Disassembler, PrintingEndsSilentlyOnCancelAndPrintsThePrograms)
{
    DisassemblerWindow& f = open();
    dialogs.printers = {false};
    f.menuprint();  // cancelled printer dialog: nothing, no box
    EXPECT_TRUE(messages.boxes.empty());
    const std::string pdf = folder + "listing.pdf";
    dialogs.printers = {true};
    dialogs.setupprinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
    };
    f.menuprint();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_GT(QFile(QString::fromStdString(pdf)).size(), 0);
    // A printer that cannot start ends the command silently too.
    dialogs.printers = {true};
    dialogs.setupprinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName("/nonexistent-folder/x.pdf");
    };
    f.menuprint();
    EXPECT_TRUE(messages.boxes.empty());
}

// The user closes the window while the listing is built (events run after
// every word): the build stops touching the window, which goes away.
TEST_F(Disassembler, ClosedWhileTheListingIsBuilt)
{
    for (int a = 3; a < 200; ++a) sim.progmem[static_cast<size_t>(a)] = static_cast<uint16_t>(movlw(a & 0xFF));
    sim.proglength = 200;
    struct ClosingClock final : platform::Clock {
        std::function<void()> onfirstsleep;
        int64_t nowNs() override { return 0; }
        void busyWaitUs(int64_t) override {}
        void sleepMs(int) override
        {
            if (onfirstsleep) std::exchange(onfirstsleep, nullptr)();
        }
    } closing;
    closing.onfirstsleep = [this] {
        QMetaObject::invokeMethod(
            qApp, [this] { windows->disassemblerwindow()->close(); }, Qt::QueuedConnection);
    };
    platform::setClock(&closing);
    // As in the program: the command runs from the event loop.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        windows->menudisassembler();
        loop.quit();
    });
    loop.exec();
    platform::setClock(&clock);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(sim.isopen(Window::Disassembler));
    EXPECT_EQ(windows->disassemblerwindow(), nullptr);
    EXPECT_NE(setting("Window9 Left"), "<missing>");
}

}  // namespace
}  // namespace lurvex::test
