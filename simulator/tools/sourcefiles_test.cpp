#include "simulator/tools/sourcefiles.h"

#include "simulator/engine/smalldisk_test_support.h"
#include "simulator/tools/asm_testsupport.h"
#include "simulator/tools/asmfiles.h"
#include "simulator/tools/basic_testsupport.h"
#include "platform/user_file.h"
#include "platform/user_file_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <sys/resource.h>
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

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SourceFiles, SaveReplacesAtomicallyAndReportsFailures)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    write(folder + "prog.asm", "old source");
    EXPECT_EQ(savetextfile(folder + "prog.asm", "new\r\nsource\r\n"), "");
    EXPECT_EQ(read(folder + "prog.asm"), "new\r\nsource\r\n");

    // A write that fails part-way leaves the old file and no temporary one.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = savetextfile(folder + "prog.asm", "a much longer text than four bytes");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(read(folder + "prog.asm"), "new\r\nsource\r\n");
    // The first write takes four bytes, the next one fails: the reason is
    // that of the failing write, not an unknown error.
    EXPECT_EQ(error, "The file '" + folder + "prog.asm' could not be written: " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"prog.asm"});

    // A folder that does not exist: named with the reason.
    const std::string missing = savetextfile(folder + "no/prog.asm", "x");
    EXPECT_EQ(missing.rfind("The file '" + folder + "no/prog.asm' could not be written: ", 0), 0u) << missing;

    std::string readerror;
    EXPECT_EQ(opentextfile(folder + "prog.asm", &readerror), "new\r\nsource\r\n");
    EXPECT_EQ(readerror, "");
    opentextfile(folder + "absent.asm", &readerror);
    EXPECT_EQ(readerror.rfind("The file '" + folder + "absent.asm' could not be read: ", 0), 0u) << readerror;
    EXPECT_GT(readerror.size(), ("The file '" + folder + "absent.asm' could not be read: .").size());
}

// A disk with some room, but not enough for the new text: the system's
// reason, as when the disk is full, and the old file as it was.
TEST(SourceFiles, ASaveOntoADiskThatFillsUpGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const test::SmallDisk disk = test::onsmalldisk(dir.path().toStdString(), 8192, [](const std::string& there) {
        const std::string folder = there + "/";
        write(folder + "prog.asm", "old source");
        const std::string error = savetextfile(folder + "prog.asm", std::string(20000, ';'));
        const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
        return error + "|" + read(folder + "prog.asm") + "|" + files.join(',').toStdString();
    });
    if (!disk.skipped.empty()) GTEST_SKIP() << disk.skipped;
    EXPECT_EQ(disk.result, "The file '" + disk.folder + "/prog.asm' could not be written: " + std::strerror(ENOSPC) +
                               ".|old source|prog.asm");
}

TEST(SourceFiles, Names)
{
    EXPECT_EQ(sourcesavename("test.one.txt", ".asm"), "test.asm");
    EXPECT_EQ(sourcesavename("prog", ".bas"), "prog.bas");
    EXPECT_EQ(sourcesavename("prog.b.txt", ".asm"), "prog.asm");
    EXPECT_EQ(splitpath("/home/u/src/prog.asm").folder, "/home/u/src/");
    EXPECT_EQ(splitpath("/home/u/src/prog.asm").name, "prog.asm");
    EXPECT_EQ(splitpath("prog.asm").folder, "");
}

TEST(SourceFiles, ListingErrorCount)
{
    struct Case {
        const char* listing;
        int count;
    } cases[] = {
        {"...\r\nNumber of errors = 3\r\n", 3},
        {"a = 1\r\nNumber of errors =    12\r\n", 12},
        {"Number of errors = 0", 0},
        {"no equals sign", 0},
        {"x =abc", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(listingerrorcount(c.listing), c.count) << c.listing;
    EXPECT_EQ(assemblyfailedtext(3), "Assembly was not successful.\r\nYour assembler source contains 3 errors.");
    EXPECT_EQ(assemblyfailedtext(1), "Assembly was not successful.\r\nYour assembler source contains 1 error.");
}

TEST(SourceFiles, CompilerOutputLandsBesideTheBasFile)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/sub/";
    QDir().mkpath(QString::fromStdString(folder));
    const BasicFileRun run = compilebasicfile(folder, "prog.x.bas", "Dim a As Byte\r\na = 5\r\n", basictest::model(1), 4);
    ASSERT_TRUE(run.compiled.ok) << run.compiled.message();
    EXPECT_EQ(run.asmpath, folder + "prog.asm");
    EXPECT_EQ(run.writeerror, "");
    EXPECT_EQ(read(folder + "prog.asm"), run.compiled.assembler);

    // A compile error writes nothing.
    const BasicFileRun bad = compilebasicfile(folder, "bad.bas", "Dim a As\r\n", basictest::model(1), 4);
    EXPECT_FALSE(bad.compiled.ok);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "bad.asm")));

    // A source that is its own output (named prog.asm, or a link to it) is
    // not replaced by it.
    write(folder + "self.asm", "Dim a As Byte\r\n");
    ASSERT_EQ(::symlink((folder + "self.asm").c_str(), (folder + "linked.asm").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "linked.asm").c_str(), (folder + "linked.bas").c_str()), 0);
    for (const char* name : {"self.asm", "linked.bas"}) {
        const BasicFileRun own = compilebasicfile(folder, name, "Dim a As Byte\r\n", basictest::model(1), 4);
        EXPECT_TRUE(own.compiled.ok) << name;
        EXPECT_EQ(own.writeerror, "The source file '" + folder + name + "' would be overwritten by '" +
                                      splitpath(own.asmpath).name + "'.");
    }
    EXPECT_EQ(read(folder + "self.asm"), "Dim a As Byte\r\n");
}

// What a look at an editor's file finds, from the state the window knows.
TEST(SourceFiles, LookAtTheDisk)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/prog.asm";
    write(path, "\tnop\r\n");
    const DiskFile known{true, "\tnop\r\n"};

    EXPECT_EQ(lookatdisk(path, known).change, DiskChange::None);
    // Written again with the same bytes (a later time, a new file): no change.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    write(path, "\tnop\r\n");
    EXPECT_EQ(lookatdisk(path, known).change, DiskChange::None);
    // The same size, other bytes, written at once.
    write(path, "\tclr\r\n");
    DiskLook look = lookatdisk(path, known);
    EXPECT_EQ(look.change, DiskChange::Changed);
    EXPECT_EQ(look.now.bytes, "\tclr\r\n");
    EXPECT_TRUE(look.now.exists);

    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    look = lookatdisk(path, known);
    EXPECT_EQ(look.change, DiskChange::Gone);
    EXPECT_FALSE(look.now.exists);
    EXPECT_EQ(lookatdisk(path, look.now).change, DiskChange::None);  // noted once
    // Back with the bytes the window knows, or with others.
    write(path, "\tnop\r\n");
    EXPECT_EQ(lookatdisk(path, look.now).change, DiskChange::None);
    write(path, "\tsleep\r\n");
    EXPECT_EQ(lookatdisk(path, look.now).change, DiskChange::Changed);
    // A file that appears where the window knew none.
    EXPECT_EQ(lookatdisk(path, DiskFile{}).change, DiskChange::Changed);
    EXPECT_EQ(lookatdisk(path + ".none", DiskFile{}).change, DiskChange::None);
}

// A file that is there but cannot be read cannot be compared with what the
// window knows: it is never taken for unchanged, and a save over it
// writes nothing.  A link that names nothing is gone.
TEST(SourceFiles, AFileThatCannotBeReadIsNotTakenForUnchanged)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const DiskFile known{true, "\tnop\r\n"};
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        DiskChange change;
        std::string reason;
    };
    const Case cases[] = {
        {"a file the user may not read",
         [&](const std::string& p) {
             write(p, known.bytes);
             ::chmod(p.c_str(), 0200);
         },
         DiskChange::Unreadable, std::strerror(EACCES)},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, DiskChange::Unreadable,
         std::strerror(EISDIR)},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, DiskChange::Unreadable,
         "Not a regular file"},
        {"a file grown past what is read",
         [](const std::string& p) { platform::testing::MakeSparseFile(p, platform::kMaxUserFileBytes + 1); },
         DiskChange::Unreadable, std::strerror(EFBIG)},
        {"a link to itself", [](const std::string& p) { ::symlink(p.c_str(), p.c_str()); }, DiskChange::Unreadable,
         std::strerror(ELOOP)},
        {"a link to nothing", [&](const std::string& p) { ::symlink((folder + "nothing").c_str(), p.c_str()); },
         DiskChange::Gone, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + std::to_string(++n) + ".asm";
        c.make(path);
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        const std::vector<std::string> files = platform::testing::FilesIn(folder);
        {
            const platform::testing::PermissionsAsAUser user;
            const DiskLook look = lookatdisk(path, known);
            EXPECT_EQ(look.change, c.change);
            EXPECT_EQ(look.reason, c.reason);
            EXPECT_EQ(look.now.bytes, known.bytes);
            const SaveOver saved = savetextover(path, "\tclrw\r\n", known);
            EXPECT_TRUE(saved.differs || !saved.error.empty());
        }
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(platform::testing::FilesIn(folder), files);
    }
    EXPECT_EQ(read(folder + "1.asm"), known.bytes);
}

// A save over the window's file writes only while the file is as the
// window knows it; otherwise it writes nothing and says what it found.
TEST(SourceFiles, ASaveOverTheFileWritesOnlyWhileItIsAsKnown)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/", path = folder + "prog.asm";
    write(path, "\tnop\r\n");
    SaveOver saved = savetextover(path, "\tclrw\r\n", {true, "\tnop\r\n"});
    EXPECT_FALSE(saved.differs);
    EXPECT_EQ(saved.error, "");
    EXPECT_EQ(read(path), "\tclrw\r\n");

    write(path, "\tsleep\r\n");  // another program, since
    saved = savetextover(path, "\tmine\r\n", {true, "\tclrw\r\n"});
    ASSERT_TRUE(saved.differs);
    EXPECT_EQ(saved.differs->change, DiskChange::Changed);
    EXPECT_EQ(saved.differs->now.bytes, "\tsleep\r\n");
    EXPECT_EQ(saved.error, "");
    EXPECT_EQ(read(path), "\tsleep\r\n");

    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    saved = savetextover(path, "\tmine\r\n", {true, "\tsleep\r\n"});
    ASSERT_TRUE(saved.differs);
    EXPECT_EQ(saved.differs->change, DiskChange::Gone);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    // Known to be gone, it is written again; one that appeared meanwhile is not.
    EXPECT_FALSE(savetextover(path, "\tmine\r\n", {false, "\tsleep\r\n"}).differs);
    EXPECT_EQ(read(path), "\tmine\r\n");
    EXPECT_EQ(savetextover(folder + "new.asm", "x", {}).error, "");
    write(folder + "other.asm", "theirs");
    EXPECT_TRUE(savetextover(folder + "other.asm", "x", {}).differs);
    EXPECT_EQ(read(folder + "other.asm"), "theirs");

    const SaveOver failed = savetextover(folder + "no/prog.asm", "x", {});
    EXPECT_EQ(failed.error.rfind("The file '" + folder + "no/prog.asm' could not be written: ", 0), 0u) << failed.error;
    EXPECT_EQ(platform::testing::FilesIn(folder), (std::vector<std::string>{"new.asm", "other.asm", "prog.asm"}));
}

// The program's own writers are named by their last write of a file, as
// long as nothing has written it since, even with the same bytes.
TEST(SourceFiles, TheProgramsOwnWritesAreKnownUntilTheFileIsWrittenAgain)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    QDir().mkpath(QString::fromStdString(folder + "sub"));
    const BasicFileRun run = compilebasicfile(folder, "prog.bas", "Dim a As Byte\r\na = 5\r\n", basictest::model(1), 4);
    ASSERT_TRUE(run.compiled.ok);
    const std::string output = run.compiled.assembler;
    EXPECT_EQ(writerof(folder + "prog.asm", output), Writer::BasicCompiler);
    EXPECT_EQ(writerof(folder + "sub/../prog.asm", output), Writer::BasicCompiler);  // another spelling
    EXPECT_EQ(writerof(folder + "prog.asm", output + ";"), Writer::Unknown);
    // Permissions taken away and given back are no write (a clock tick
    // later, so that the file's change time moves on).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::chmod((folder + "prog.asm").c_str(), 0), 0);
    ASSERT_EQ(::chmod((folder + "prog.asm").c_str(), 0644), 0);
    EXPECT_EQ(writerof(folder + "prog.asm", output), Writer::BasicCompiler);

    write(folder + "prog.asm", "\tnop\r\n\tend\r\n");
    const AsmFileRun assembled = assemblefile(folder, "prog.asm", asmtest::symbols(), 0x3FF1);
    ASSERT_TRUE(assembled.ok) << assembled.message;
    EXPECT_EQ(writerof(assembled.listingpath.string(), read(assembled.listingpath.string())), Writer::Assembler);
    EXPECT_EQ(writerof(assembled.hexpath.string(), read(assembled.hexpath.string())), Writer::Assembler);
    EXPECT_EQ(writerof(folder + "prog.asm", read(folder + "prog.asm")), Writer::Unknown);  // not the compiler's now

    // Another program writes the window's saved bytes again.
    ASSERT_EQ(savetextfile(folder + "prog.asm", "\tclrw\r\n"), "");
    notewrite(folder + "prog.asm", "\tclrw\r\n", Writer::AssemblerWindow);
    EXPECT_EQ(writerof(folder + "prog.asm", "\tclrw\r\n"), Writer::AssemblerWindow);
    write(folder + "copy", "\tclrw\r\n");
    ASSERT_EQ(::rename((folder + "copy").c_str(), (folder + "prog.asm").c_str()), 0);
    EXPECT_EQ(writerof(folder + "prog.asm", "\tclrw\r\n"), Writer::Unknown);
    // ... or writes them into the file itself.  The file's change time
    // moves on with the system's clock tick (a few ms), so this waits one.
    ASSERT_EQ(savetextfile(folder + "prog.asm", "\tclrw\r\n"), "");
    notewrite(folder + "prog.asm", "\tclrw\r\n", Writer::AssemblerWindow);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write(folder + "prog.asm", "\tclrw\r\n");
    EXPECT_EQ(writerof(folder + "prog.asm", "\tclrw\r\n"), Writer::Unknown);
}

TEST(SourceFiles, WhatTheWindowDoesAboutTheDisk)
{
    const struct {
        DiskChange change;
        bool windowchanged;
        DiskAction action;
    } cases[] = {
        {DiskChange::None, false, DiskAction::Nothing},    {DiskChange::None, true, DiskAction::Nothing},
        {DiskChange::Changed, false, DiskAction::Take},    {DiskChange::Changed, true, DiskAction::Ask},
        {DiskChange::Gone, false, DiskAction::NoteGone},   {DiskChange::Gone, true, DiskAction::NoteGone},
        {DiskChange::Unreadable, false, DiskAction::NoteUnreadable},
        {DiskChange::Unreadable, true, DiskAction::NoteUnreadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diskaction(c.change, c.windowchanged), c.action)
            << static_cast<int>(c.change) << " " << c.windowchanged;
}

// The status line after a run of events: only what is true of the file now.
TEST(SourceFiles, TheStatusLineSaysWhatIsTrueNow)
{
    struct Event {
        DiskEvent event;
        Writer who = Writer::Unknown;
        const char* reason = "";
        std::optional<NotText> nottext = {};
    };
    using E = DiskEvent;
    const NotText nul{3, 0};
    const Event compiler{E::Reloaded, Writer::BasicCompiler}, asking{E::Asking}, gone{E::Gone},
        unreadable{E::Unreadable, Writer::Unknown, "Permission denied"},
        openedjunk{E::Opened, Writer::Unknown, "", nul}, reloadedjunk{E::Reloaded, Writer::Unknown, "", nul};
    const std::string reloaded = "prog.asm changed on disk and was reloaded.",
                      bycompiler = "The BASIC compiler rewrote prog.asm; it was reloaded.",
                      isgone = "prog.asm is no longer on disk; Save writes it again.",
                      cannotread = "prog.asm cannot be read (Permission denied), so Save will not write over it.",
                      kept = "The window keeps its text; prog.asm on disk differs.",
                      differs = "prog.asm changed on disk; Save asks which text to keep.",
                      junk = "prog.asm holds characters that are not text (00h in line 3); Save asks first.";
    const struct {
        const char* what;
        std::vector<Event> events;
        std::string text;
    } cases[] = {
        {"nothing happened", {}, ""},
        {"changed, reloaded", {{E::Reloaded}}, reloaded},
        {"reloaded, then saved", {{E::Reloaded}, {E::Saved}}, reloaded},
        {"reloaded, then another file opened", {{E::Reloaded}, {E::Opened}}, ""},
        {"compiled over it", {compiler}, bycompiler},
        {"compiled over a changed window: asking", {{E::Asking, Writer::BasicCompiler}},
         "The BASIC compiler rewrote prog.asm; asking which text to keep."},
        {"reloaded, then asking", {{E::Reloaded}, asking},
         "prog.asm changed on disk; asking which text to keep."},
        {"deleted", {gone}, isgone},
        {"deleted, then saved", {gone, {E::Saved}}, ""},
        {"deleted, then restored", {gone, {E::Same}}, ""},
        {"deleted, then back with other text", {gone, {E::Reloaded}}, reloaded},
        {"unreadable", {unreadable}, cannotread},
        {"unreadable, then readable as it was", {unreadable, {E::Same}}, ""},
        {"kept mine", {asking, {E::KeptMine}}, kept},
        {"kept mine, looked again", {asking, {E::KeptMine}, {E::Same}}, kept},
        {"kept mine, then saved", {asking, {E::KeptMine}, {E::Saved}}, ""},
        {"kept mine, then deleted", {asking, {E::KeptMine}, gone}, isgone},
        {"took the file's", {asking, {E::Reloaded}}, reloaded},
        {"asked and cancelled", {asking, {E::Differs}}, differs},
        {"found differing by the compiler, not asked", {{E::Differs, Writer::BasicCompiler}},
         "The BASIC compiler rewrote prog.asm; Save asks which text to keep."},
        {"cancelled, then the file back as the window knows it", {asking, {E::Differs}, {E::Same}}, ""},
        {"cancelled, then saved", {asking, {E::Differs}, {E::Saved}}, ""},
        {"cancelled, then unreadable", {asking, {E::Differs}, unreadable}, cannotread},
        {"cancelled, unreadable, then readable with the other text", {asking, {E::Differs}, unreadable, {E::Differs}},
         differs},
        {"opened with bytes that are no text", {openedjunk}, junk},
        {"... looked at again", {openedjunk, {E::Same}}, junk},
        {"... and then gone", {openedjunk, gone}, isgone + " " + junk},
        {"... written by the window", {openedjunk, {E::Saved}}, ""},
        {"... another file opened", {openedjunk, {E::Opened}}, ""},
        {"... reloaded as text", {openedjunk, {E::Reloaded}}, reloaded},
        {"text reloaded as junk", {{E::Opened}, reloadedjunk}, reloaded + " " + junk},
    };
    for (const auto& c : cases) {
        DiskStatus status;
        for (const Event& e : c.events) status = afterdiskevent(status, e.event, e.who, e.reason, e.nottext);
        EXPECT_EQ(diskstatustext(status, "prog.asm"), c.text) << c.what;
    }
}

// The question and the status line name the program's writer of a file alike.
TEST(SourceFiles, TheQuestionAndTheStatusLineNameTheWriterAlike)
{
    const struct {
        Writer who;
        const char* question;  // "... has been changed by <question>, ..."
        std::string note;      // the start of the status line
    } cases[] = {
        {Writer::Unknown, "another program", "prog.asm changed on disk"},
        {Writer::BasicCompiler, "the BASIC compiler", "The BASIC compiler rewrote prog.asm"},
        {Writer::Assembler, "the assembler", "The assembler rewrote prog.asm"},
        {Writer::AssemblerWindow, "the Assembler window", "The Assembler window saved prog.asm"},
        {Writer::BasicWindow, "the BASIC Compiler window", "The BASIC Compiler window saved prog.asm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(diskchangedquestion("Assembler - prog.asm", c.who),
                  "The file of the window \"Assembler - prog.asm\" has been changed by " + std::string(c.question) +
                      ", and the window's text has changed too.\r\nKeep the window's text (a save writes it over the "
                      "file), or take the file's text (the window's changes are lost)?")
            << c.question;
        EXPECT_EQ(diskstatustext(afterdiskevent({}, DiskEvent::Asking, c.who), "prog.asm"),
                  c.note + "; asking which text to keep.")
            << c.question;
        EXPECT_EQ(diskstatustext(afterdiskevent({}, DiskEvent::Reloaded, c.who), "prog.asm"),
                  c.who == Writer::Unknown ? c.note + " and was reloaded." : c.note + "; it was reloaded.")
            << c.question;
    }
}

// Closing, New and Open ask before text that is nowhere else is dropped.
TEST(SourceFiles, TextThatIsNowhereElse)
{
    const auto look = [](DiskChange change, bool exists) {
        DiskLook l;
        l.change = change;
        l.now.exists = exists;
        return l;
    };
    const struct {
        const char* what;
        bool named, changed, empty;
        DiskLook look;
        Unsaved work;
    } cases[] = {
        {"untitled", false, false, true, {}, Unsaved::Nothing},
        {"untitled, typed into", false, true, false, {}, Unsaved::Changed},
        {"as on disk", true, false, false, look(DiskChange::None, true), Unsaved::Nothing},
        {"file rewritten by another program", true, false, false, look(DiskChange::Changed, true), Unsaved::Nothing},
        {"changed", true, true, false, look(DiskChange::None, true), Unsaved::Changed},
        {"file deleted", true, false, false, look(DiskChange::Gone, false), Unsaved::Gone},
        {"file deleted, already noted", true, false, false, look(DiskChange::None, false), Unsaved::Gone},
        {"changed, file deleted", true, true, false, look(DiskChange::Gone, false), Unsaved::Changed},
        {"file unreadable", true, false, false, look(DiskChange::Unreadable, true), Unsaved::Unreadable},
        {"changed, file unreadable", true, true, false, look(DiskChange::Unreadable, true), Unsaved::Unreadable},
        // An empty window has nothing to save under another name or again.
        {"empty file unreadable", true, false, true, look(DiskChange::Unreadable, true), Unsaved::Nothing},
        {"emptied, file unreadable", true, true, true, look(DiskChange::Unreadable, true), Unsaved::Nothing},
        {"empty file deleted", true, false, true, look(DiskChange::Gone, false), Unsaved::Nothing},
        {"emptied, file deleted", true, true, true, look(DiskChange::Gone, false), Unsaved::Nothing},
        {"emptied, file there", true, true, true, look(DiskChange::None, true), Unsaved::Changed},
    };
    for (const auto& c : cases) EXPECT_EQ(unsavedwork(c.named, c.changed, c.empty, c.look), c.work) << c.what;
}

}  // namespace
}  // namespace lurvex
