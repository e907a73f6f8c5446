#include "simulator/tools/sourcefiles.h"

#include "simulator/engine/smalldisk_test_support.h"
#include "simulator/tools/basic_testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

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
    EXPECT_EQ(error, "The file " + folder + "prog.asm could not be written: " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"prog.asm"});

    // A folder that does not exist: named with the reason.
    const std::string missing = savetextfile(folder + "no/prog.asm", "x");
    EXPECT_EQ(missing.rfind("The file " + folder + "no/prog.asm could not be written: ", 0), 0u) << missing;

    std::string readerror;
    EXPECT_EQ(opentextfile(folder + "prog.asm", &readerror), "new\r\nsource\r\n");
    EXPECT_EQ(readerror, "");
    opentextfile(folder + "absent.asm", &readerror);
    EXPECT_EQ(readerror.rfind("The file " + folder + "absent.asm could not be read: ", 0), 0u) << readerror;
    EXPECT_GT(readerror.size(), ("The file " + folder + "absent.asm could not be read: .").size());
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
    EXPECT_EQ(disk.result, "The file " + disk.folder + "/prog.asm could not be written: " + std::strerror(ENOSPC) +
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

// A file in a single-byte code page is shown as its characters and written
// back byte for byte; UTF-8 stays as it is.
TEST(SourceFiles, EncodingOfTheFileKept)
{
    struct Case {
        const char* what;
        std::string bytes, text;
        bool latin1;
    };
    const Case cases[] = {
        {"ASCII", "\tnop ; plain\r\n", "\tnop ; plain\r\n", false},
        {"UTF-8", "; caf\xC3\xA9\r\n", "; caf\xC3\xA9\r\n", false},
        {"Latin-1", "; caf\xE9 \xB5s\r\n", "; caf\xC3\xA9 \xC2\xB5s\r\n", true},
        {"UTF-8 cut short", "; x\xC3", "; x\xC3\x83", true},
        {"bytes 80-FF", "\x80\x9F\xFF", "\xC2\x80\xC2\x9F\xC3\xBF", true},
    };
    for (const Case& c : cases) {
        const SourceText t = decodesource(c.bytes);
        EXPECT_EQ(t.text, c.text) << c.what;
        EXPECT_EQ(t.latin1, c.latin1) << c.what;
        EXPECT_EQ(encodesource(t.text, t.latin1), c.bytes) << c.what;
    }
    // A character the code page does not have: the file becomes UTF-8
    // rather than lose it.
    EXPECT_EQ(encodesource("caf\xC3\xA9 \xE2\x82\xAC", true), "caf\xC3\xA9 \xE2\x82\xAC");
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(diskaction(c.change, c.windowchanged), c.action)
            << static_cast<int>(c.change) << " " << c.windowchanged;
}

}  // namespace
}  // namespace lurvex
