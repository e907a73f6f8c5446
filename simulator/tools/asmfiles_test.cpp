#include "simulator/tools/asmfiles.h"
#include "simulator/tools/sourcefiles.h"

#include "simulator/engine/smalldisk_test_support.h"
#include "simulator/tools/asm_testsupport.h"
#include "platform/user_file.h"
#include "platform/user_file_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/xattr.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lurvex {
namespace {

namespace fs = std::filesystem;
using asmtest::readtext;
using asmtest::symbols;

const fs::path testdata = fs::path(BRK_TEST_DIR) / "testdata";

void writetext(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The golden listings and images.  BRK_UPDATE_GOLDEN=1 rewrites them from
// the current output (review the diff before committing).
TEST(AsmFiles, GoldenListingsAndImages)
{
    const bool update = std::getenv("BRK_UPDATE_GOLDEN") != nullptr;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    for (const std::string name : {"example", "ninewords", "nopend", "org100", "empty", "allzero", "errors"}) {
        SCOPED_TRACE(name);
        fs::copy_file(testdata / (name + ".asm"), folder / (name + ".asm"));
        AsmFileRun run = assemblefile(folder, name + ".asm", symbols(), 0x3FF1);
        ASSERT_TRUE(run.ok) << run.message;
        for (const std::string ext : {".lst", ".hex"}) {
            std::string written = readtext((folder / (name + ext)).string());
            if (update) writetext(testdata / (name + ext), written);
            EXPECT_EQ(written, readtext((testdata / (name + ext)).string())) << ext;
        }
        // Every image loads through the simulator's reader with the words the listing shows.
        EXPECT_EQ(asmtest::loadsback(run.result), "");
    }
}

TEST(AsmFiles, ExamplesOfTheImage)
{
    const std::string example = readtext((testdata / "example.hex").string());
    EXPECT_EQ(example, ":04000000053000289F\r\n:02400E00F13F80\r\n:00000001FF\r\n");
    const std::string listing = readtext((testdata / "example.lst").string());
    EXPECT_NE(listing.find("\r\n0001    0000    3005    \tMOVLW 5\r\n0002    0001    2800    \tGOTO 0\r\n"),
              std::string::npos);
    EXPECT_EQ(readtext((testdata / "empty.hex").string()), ":02400E00F13F80\r\n:00000001FF\r\n");
    EXPECT_EQ(readtext((testdata / "allzero.hex").string()), readtext((testdata / "empty.hex").string()));
    EXPECT_EQ(readtext((testdata / "empty.lst").string()),
              "---------------------------------------------\r\nPIC ASSEMBLER LISTING\r\n"
              "Line    Address Opcode  Instruction\r\n---------------------------------------------\r\n"
              "---------------------------------------------\r\nNumber of errors = 0\r\n");
    const std::string nine = readtext((testdata / "ninewords.hex").string());
    EXPECT_EQ(nine.substr(0, 9), ":10000000");
    EXPECT_NE(nine.find("\r\n:02001000"), std::string::npos);
    // The trailing NOP is not written: three words, the last one is the MOVWF.
    EXPECT_EQ(readtext((testdata / "nopend.hex").string()).substr(0, 21), ":040000000130A1002A\r\n");
    // 256 zero words before the first instruction.
    auto org = asmtest::hexwords(readtext((testdata / "org100.hex").string()));
    ASSERT_TRUE(org);
    EXPECT_EQ(org->size(), 0x102u + 1u);  // words 0..101h and the configuration word
    EXPECT_EQ(org->at(0xFF), 0);
    EXPECT_EQ(org->at(0x100), 0x3001);
    EXPECT_EQ(org->at(0x101), 0x2900);
    const std::string errors = readtext((testdata / "errors.lst").string());
    EXPECT_NE(errors.find("\r\n0007 Error: Invalid argument of the instruction.                        \r\n"),
              std::string::npos);
    EXPECT_NE(errors.find("\r\n0005 Error: Invalid argument of the instruction.                        \r\n"),
              std::string::npos);
    EXPECT_TRUE(errors.ends_with("\r\n---------------------------------------------\r\nNumber of errors = 5\r\n"));
}

// The records of an Intel HEX text, in address order.
std::vector<std::string> sortedrecords(const std::string& hex)
{
    std::vector<std::string> records;
    std::istringstream in(hex);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) records.push_back(line);
    }
    std::sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
        return a.substr(3, 4) < b.substr(3, 4) || (a.substr(3, 4) == b.substr(3, 4) && a < b);
    });
    return records;
}

// A 16F84 source with ID words, a configuration word and EEPROM data from
// 2100h on: the files are written, and the HEX text holds the records gpasm
// writes for the same source, ours with the configuration record last.
// (gpasm takes an ORG inside the EEPROM data, 2100h + n, as byte address
// 4200h + n rather than word 2100h + n, so the fixture keeps its data in one
// run from 2100h.)
TEST(AsmFiles, IdConfigurationAndEepromDataAsGpasmWritesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    fs::copy_file(testdata / "chipwords.asm", folder / "chipwords.asm");
    const AsmFileRun run = assemblefile(folder, "chipwords.asm", symbols(), 0x3FF1, {}, 1024, 64);
    ASSERT_TRUE(run.ok) << run.message;
    ASSERT_EQ(run.result.errors, 0) << run.result.listing;
    const std::string ours = readtext(run.hexpath.string());
    EXPECT_TRUE(ours.ends_with("\r\n:02400E00F23F7F\r\n:00000001FF\r\n")) << ours;
    auto words = asmtest::hexwords(ours);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->count(3), 0u);        // program memory ends at its last word
    EXPECT_EQ(words->count(0x1FFF), 0u);   // and the gap to the ID words stays empty
    EXPECT_EQ(words->at(0x2100), 0x12);
    EXPECT_EQ(words->at(0x2102), 0);       // a zero placed by the source is written
    EXPECT_EQ(words->at(0x2109), 0x06);
    EXPECT_EQ(words->count(0x210A), 0u);

    ASSERT_EQ(std::system("gpasm -v > /dev/null 2>&1"), 0) << "gpasm is not installed (scripts/install-deps.sh installs it)";
    writetext(folder / "gpasm.asm", "\tLIST P=16F84\r\n" + readtext((testdata / "chipwords.asm").string()));
    ASSERT_EQ(asmtest::gpasm((folder / "gpasm.asm").string(), (folder / "gpasm.hex").string(),
                             (folder / "gpasm.out").string()),
              0)
        << readtext((folder / "gpasm.out").string());
    const std::string theirs = readtext((folder / "gpasm.hex").string());
    EXPECT_EQ(sortedrecords(ours), sortedrecords(theirs)) << "ours:\n" << ours << "gpasm:\n" << theirs;
}

TEST(AsmFiles, BaseNameEndsAtTheFirstPoint)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    writetext(folder / "my.test.asm", "\tNOP\n");
    AsmFileRun run = assemblefile(folder, "my.test.asm", symbols(), 0x3FF1);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(platform::testing::FilesIn(folder), (std::vector<std::string>{"my.hex", "my.lst", "my.test.asm"}));
    EXPECT_EQ(asmbasename("plain"), "plain");
}

TEST(AsmFiles, FileErrorsAreReportedAndLeaveNoOutput)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();

    AsmFileRun missing = assemblefile(folder, "absent.asm", symbols(), 0x3FF1);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message,
              "The source file '" + (folder / "absent.asm").string() + "' could not be read: No such file or directory.");
    EXPECT_TRUE(platform::testing::FilesIn(folder).empty());

    // A source name that is taken by a folder.
    fs::create_directories(folder / "dir.asm");
    AsmFileRun folderrun = assemblefile(folder, "dir.asm", symbols(), 0x3FF1);
    EXPECT_FALSE(folderrun.ok);
    EXPECT_EQ(folderrun.message,
              "The source file '" + (folder / "dir.asm").string() + "' could not be read: Is a directory.");
    EXPECT_EQ(platform::testing::FilesIn(folder), std::vector<std::string>{"dir.asm"});

    // An output name that is taken by a folder cannot be written: neither
    // output may stay behind, nor any temporary file.
    for (const std::string blocked : {"p.lst", "p.hex"}) {
        SCOPED_TRACE(blocked);
        fs::remove_all(folder);
        fs::create_directories(folder / blocked);
        writetext(folder / "p.asm", "\tMOVLW 1\r\n");
        AsmFileRun run = assemblefile(folder, "p.asm", symbols(), 0x3FF1);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.message, "The file '" + (folder / blocked).string() + "' could not be written: Is a directory.");
        EXPECT_EQ(platform::testing::FilesIn(folder), (std::vector<std::string>{"p.asm", blocked}));
    }
    // The listing of an earlier run stays when the image cannot be written.
    writetext(folder / "p.lst", "earlier listing");
    EXPECT_FALSE(assemblefile(folder, "p.asm", symbols(), 0x3FF1).ok);
    EXPECT_EQ(readtext(folder / "p.lst"), "earlier listing");
    EXPECT_EQ(platform::testing::FilesIn(folder), (std::vector<std::string>{"p.asm", "p.hex", "p.lst"}));

    // A folder that does not exist.
    AsmFileRun nofolder = assemblefile(folder / "nowhere", "p.asm", symbols(), 0x3FF1);
    EXPECT_FALSE(nofolder.ok);
}

// A disk with room for the source but not for its listing: the system's
// reason, and no output left behind.
TEST(AsmFiles, ADiskThatFillsUpGivesTheSystemsReason)
{
    QTemporaryDir dir;
    std::string source;
    for (int i = 0; i < 80; ++i) source += "\tNOP\t; one of many lines that make a long listing\r\n";
    ASSERT_LT(source.size(), 4096u);  // one page of the two
    const test::SmallDisk disk = test::onsmalldisk(dir.path().toStdString(), 8192, [&](const std::string& there) {
        const fs::path folder = there;
        writetext(folder / "p.asm", source);
        const AsmFileRun run = assemblefile(folder, "p.asm", symbols(), 0x3FF1);
        std::string files;
        for (const std::string& name : platform::testing::FilesIn(folder)) files += name + " ";
        // The listing needs more than the page left.
        const bool toobig = run.result.listing.size() > 4096;
        return run.message + "|" + files + (toobig ? "" : "(the listing fits)");
    });
    if (!disk.skipped.empty()) GTEST_SKIP() << disk.skipped;
    EXPECT_EQ(disk.result, "The file '" + (fs::path(disk.folder) / "p.lst").string() + "' could not be written: " +
                               std::strerror(ENOSPC) + ".|p.asm ");
}

// A FIFO, a device or an oversized file as the source is refused at once
// and nothing is written: no null.lst and null.hex beside /dev/null.
TEST(AsmFiles, OnlyARegularSourceOfBoundedSizeIsAssembled)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    auto cases = platform::testing::RefusedPaths(folder / "refused");
    const fs::path huge = folder / "refused" / "huge.asm";
    platform::testing::MakeSparseFile(huge, platform::kMaxUserFileBytes + 1);
    cases.push_back({"oversized file", huge.string(), "File too large"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.path;
        AsmFileRun run;
        ASSERT_TRUE(platform::testing::FinishesWithin(
            [&] { run = assemblefile(path.parent_path(), path.filename().string(), symbols(), 0x3FF1); }, c.path))
            << "blocked";
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.message, "The source file '" + c.path + "' could not be read: " + c.reason + ".");
        EXPECT_FALSE(fs::exists(run.listingpath));
        EXPECT_TRUE(run.hexpath == path || !fs::exists(run.hexpath));
    }
    EXPECT_FALSE(fs::exists("/dev/null.lst"));
    EXPECT_FALSE(fs::exists("/dev/null.hex"));
}

// A source named like one of its outputs would be replaced by it: refused,
// the source kept as it was.
TEST(AsmFiles, ASourceIsNeverOverwrittenByItsOutput)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const std::string source = "\tMOVLW 1\r\n";
    for (const char* name : {"p.hex", "p.lst"}) {
        SCOPED_TRACE(name);
        writetext(folder / name, source);
        AsmFileRun run = assemblefile(folder, name, symbols(), 0x3FF1);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(readtext(folder / name), source);
        fs::remove(folder / name);
        EXPECT_TRUE(platform::testing::FilesIn(folder).empty());
    }
    // Through a link of an output's name.
    writetext(folder / "q.asm", source);
    fs::create_symlink(folder / "q.asm", folder / "q.lst");
    AsmFileRun run = assemblefile(folder, "q.asm", symbols(), 0x3FF1);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.message, "The source file '" + (folder / "q.asm").string() + "' would be overwritten by 'q.lst'.");
    EXPECT_EQ(readtext(folder / "q.asm"), source);
}

// A source saved, and the listing and image of its assembly, are written
// the way every user's file is: each, written over a file with another
// name and a note of the user's (an extended attribute), reaches the other
// name and keeps the note.
TEST(AsmFiles, SavesKeepTheFilesOtherNamesAndAttributes)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const char* names[] = {"p.asm", "p.lst", "p.hex"};
    bool noted = true;
    for (const char* name : names) {
        writetext(folder / name, "old");
        fs::create_hard_link(folder / name, folder / (std::string("other-") + name));
        noted = noted && ::setxattr((folder / name).c_str(), "user.note", "mine", 4, 0) == 0;
    }
    ASSERT_EQ(savetextfile((folder / "p.asm").string(), "\tMOVLW 1\r\n"), "");
    ASSERT_TRUE(assemblefile(folder, "p.asm", symbols(), 0x3FF1).ok);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string text = readtext(folder / name);
        EXPECT_NE(text, "old");
        EXPECT_EQ(readtext(folder / (std::string("other-") + name)), text);
        char note[8] = {};
        if (noted) {
            EXPECT_EQ(::getxattr((folder / name).c_str(), "user.note", note, sizeof note), 4);
        }
    }
}

}  // namespace
}  // namespace lurvex
