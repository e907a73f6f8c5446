/*
 * Checks the Intel HEX reader on tables of raw records, checks the exact report texts, and checks
 * that Simulator::loadprogram (through makesim) clears a program that fails to load. The tables
 * give the expected error and line, or the expected length and words beyond, for each record set.
 * The file tests then write real files to the temporary directory and reload a good program before
 * each failure. This shows that the failed or refused load is what emptied memory.
 */
#include "simulator/engine/hexloader.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/engine/simtest_support.h"
#include "platform/user_file.h"
#include "platform/user_file_test_support.h"

#include <filesystem>
#include <fstream>

using namespace lurvex;
using namespace lurvex::test;

TEST(HexReader, ErrorsAndSilentSkips)
{
    // Each row gives the record text, the model size, the expected error number, the line of the
    // error, and proglength when there is no error. For example, upper FFFFh puts the data far
    // past 8192 words, so it loads nothing and gives no error.
    const struct { const char* text; int progsize, error, line, length; } table[] = {
        {":00000001FF\r\n", 1024, 0, 1, 0},
        {":020000000A30C4\r\n:00000001FF\r\n", 1024, 0, 2, 1},
        {":020000000A30C4\n:00000001FF\n", 1024, 0, 2, 1},            // LF-only lines
        {":020000040000FA\r\n:020000000A30C4\r\n", 1024, 0, 2, 1},
        {"020000000A30C4\r\n", 1024, 1, 1, 0},
        {":00000001\r\n", 1024, 2, 1, 0},
        {":020000000A30C4\r\n\r\n:020000000A30C5\r\n", 1024, 3, 3, 0},
        {":020000000A30C4 \r\n", 1024, 3, 1, 0},                     // trailing blank
        {":020000000a30c4\r\n", 1024, 3, 1, 0},                      // lower case
        {":00000002FE\r\n", 1024, 4, 1, 0},
        {":0100000400FB\r\n", 1024, 5, 1, 0},
        {":03000000010203F7\r\n", 1024, 8, 1, 0},
        {":02000100FF3FBF\r\n", 1024, 9, 1, 0},
        {":0400000001020FEA\r\n", 1024, 10, 1, 0},
        {":02000000FFFF00\r\n", 1024, 11, 1, 0},
        {":02000000FF3FC0\r\n", 1024, 0, 1, 1},
        {":10000000F0\r\n", 1024, 0, 1, 0},                          // no data: skipped
        {":02400E00F13F80\r\n", 8192, 0, 1, 0},                      // configuration word
        {":083FFC000000000000000000BD\r\n", 8192, 0, 1, 0},           // 1FFEh + 4 words
        {":020000040001F9\r\n:020000000A30C4\r\n", 65536 / 2, 0, 2, 0},  // upper 1: word 8000h
        {":02000004FFFFFC\r\n:10FFF0000000000000000000000000000000000001\r\n", 8192, 0, 2, 0},
        {":00000001FF\r\nrubbish\r\n", 1024, 0, 1, 0},               // nothing after the end
    };
    for (const auto& t : table) {
        std::vector<uint16_t> mem(static_cast<size_t>(t.progsize), 0);
        HexLoadResult r = readhexrecords(t.text, mem, t.progsize);
        EXPECT_EQ(r.error, t.error) << t.text;
        if (t.error) EXPECT_EQ(r.line, t.line) << t.text;
        else EXPECT_EQ(r.proglength, t.length) << t.text;
    }
}

// Program words whose records reach past the model's program memory are
// counted and named in the report; the ID words, the configuration word and
// EEPROM data (from word 2000h on) are not program words and are not.
TEST(HexReader, ProgramWordsBeyondTheModelAreCounted)
{
    // Rows hold the records, the model size, the expected proglength and the expected words
    // beyond. For example, byte address 0800h is word 400h: it does not fit 1024 words (beyond 1)
    // but fits 2048 (proglength 1025).
    const struct { const char* text; int progsize, length, beyond; } table[] = {
        {":020000000A30C4\r\n:02080000FF3FB8\r\n", 1024, 1, 1},         // word 400h on a 1K model
        {":02080000FF3FB8\r\n", 2048, 1025, 0},                         // the same word fits 2K
        {":0807FC000000000000000000F5\r\n", 1024, 0, 4},                // 3FEh..401h: the whole record
        {":02400E00F13F80\r\n:044200001200340074\r\n", 1024, 0, 0},   // configuration word, EEPROM data
        {":084000000100020003000400AE\r\n", 1024, 0, 0},                // ID words at 2000h
        {":020000040001F9\r\n:020000000A30C4\r\n", 1024, 0, 0},         // upper 1: word 8000h
    };
    for (const auto& t : table) {
        std::vector<uint16_t> mem(static_cast<size_t>(t.progsize), 0);
        const HexLoadResult r = readhexrecords(t.text, mem, t.progsize);
        ASSERT_TRUE(r.ok()) << t.text << r.message;
        EXPECT_EQ(r.proglength, t.length) << t.text;
        EXPECT_EQ(r.beyond, t.beyond) << t.text;
        // The stored message must be exactly the text hexloadedmessage builds from the same three
        // figures.
        EXPECT_EQ(r.message, hexloadedmessage(t.length, t.beyond, t.progsize)) << t.text;
    }
    // Several words beyond take the plural wording ("words were", "their records reach").
    EXPECT_EQ(hexloadedmessage(1024, 7166, 1024),
              "Operation completed.\r\nTotal 1024 (1K) program words loaded.\r\n7166 program words were not loaded: "
              "their records reach beyond the 1024 words of this model's program memory.");
    // One word takes the singular wording, and 1 / 1024 = .0009765625 cut to 4 characters is
    // ".000".
    EXPECT_EQ(hexloadedmessage(1, 1, 1024),
              "Operation completed.\r\nTotal 1 (.000K) program word loaded.\r\n1 program word was not loaded: "
              "its record reaches beyond the 1024 words of this model's program memory.");
}

TEST(HexReader, UnreadableCountAndAddressFields)
{
    // Fields that are no hex byte or word, behind a checksum that matches
    // (an invalid pair counts as -1 in the checksum).
    const struct { std::string body; int error; } table[] = {
        {"ZZ0000000A30", 6}, {"02ZZ00000A30", 7}, {"0200ZZ000A30", 7}, {"02000000", 0},
    };
    // A matching checksum is built from the body so that only the field check can fail; "02000000"
    // has no data and is skipped before count and address are read, so it gives 0.
    for (const auto& t : table) {
        std::vector<uint16_t> mem(1024, 0);
        const std::string line = ":" + t.body + hexchecksum(t.body) + "\r\n";
        EXPECT_EQ(readhexrecords(line, mem, 1024).error, t.error) << line;
    }
}

TEST(HexReader, WordsLowByteFirst)
{
    std::vector<uint16_t> mem(1024, 0);
    // Four bytes at byte address 2 fill words 1 and 2, low byte first: 0A 30 gives 300Ah and FF 3F
    // gives 3FFFh, and proglength is 3.
    HexLoadResult r = readhexrecords(":040002000A30FF3F82\r\n:00000001FF\r\n", mem, 1024);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(mem[1], 0x300A);
    EXPECT_EQ(mem[2], 0x3FFF);
    EXPECT_EQ(r.proglength, 3);
}

TEST(HexReader, Messages)
{
    const struct { int length; const char* k; } table[] = {
        {0, "0"}, {1024, "1"}, {1536, "1.5"}, {100, ".097"}, {3000, "2.92"}, {5, ".004"}, {8192, "8"},
    };
    // The figure is truncated, not rounded: 3000 / 1024 = 2.9296875 gives "2.92".
    for (const auto& t : table) EXPECT_EQ(kilowords(t.length), t.k) << t.length;
    EXPECT_EQ(hexloadedmessage(1536), "Operation completed.\r\nTotal 1536 (1.5K) program words loaded.");
    EXPECT_EQ(hexerrormessage(3, 12),
              "Input program file in Intel Hex Format contains errors.\r\nLine number 12: Invalid 'checksum' field "
              "in the record.");
    // The first line of the message (55 characters) and CR LF make up 57 characters, so the rest
    // starts at "Line number".
    EXPECT_EQ(hexerrormessage(1, 1).substr(57), "Line number 1: The record does not begin with ':' simbol.");
}

TEST(HexReader, LoadResetsClearsAndLeavesNothingAfterAnError)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto good = (dir / "lurvex_hex_good.hex").string();
    const auto bad = (dir / "lurvex_hex_bad.hex").string();
    std::ofstream(good) << ":020000000A30C4\n:00000001FF\n";
    std::ofstream(bad) << ":020000000A30C4\r\n:02000000FFFF00\r\n";

    auto s = makesim(1);
    // A breakpoint and a non-zero W are set first, to show that a successful load resets both.
    s->setbreakpoint(0, "0001");
    s->wreg = 5;
    HexLoadResult r = s->loadprogram(good);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(s->proglength, 1);
    EXPECT_EQ(s->progmem[0], 0x300A);
    EXPECT_EQ(s->breakpoint(0), "");
    EXPECT_EQ(s->wreg, 0);

    r = s->loadprogram(bad);
    EXPECT_EQ(r.error, 11);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(s->proglength, 0);
    EXPECT_EQ(s->progmem[0], 0);

    // A missing file is error -1 and leaves no program from the earlier load.
    r = s->loadprogram((dir / "lurvex_no_such_file.hex").string());
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(s->proglength, 0);

    // A folder is no program: reported as unreadable, not as an empty load.
    ASSERT_TRUE(s->loadprogram(good).ok());
    // The directory itself is passed as a program file; the good load just before it shows that
    // this refusal clears memory.
    r = s->loadprogram(dir.string());
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.message, "File '" + dir.string() + "' could not be read: Is a directory.");
    EXPECT_EQ(s->proglength, 0);
    EXPECT_EQ(s->progmem[0], 0);
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

// Folders, FIFOs, devices and oversized files are refused at once with the
// system's reason, and leave no program.
TEST(HexReader, OnlyRegularFilesOfBoundedSizeAreLoaded)
{
    const auto dir = std::filesystem::temp_directory_path() / ("lurvex_hexrefuse_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // RefusedPaths supplies the description, the path and the expected reason for each case, and
    // an oversized file of kMaxUserFileBytes + 1 bytes is added with "File too large".
    auto cases = platform::testing::RefusedPaths(dir);
    const std::string huge = (dir / "huge.hex").string();
    platform::testing::MakeSparseFile(huge, platform::kMaxUserFileBytes + 1);
    cases.push_back({"oversized file", huge, "File too large"});
    const std::string good = (dir / "good.hex").string();
    std::ofstream(good) << ":020000000A30C4\n:00000001FF\n";
    auto s = makesim(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a loaded program, so proglength 0 and progmem[0] 0 afterwards show
        // that the refused load emptied memory.
        ASSERT_TRUE(s->loadprogram(good).ok());
        HexLoadResult r;
        // A load that does not finish within FinishesWithin's limit fails as "blocked" instead of
        // passing.
        ASSERT_TRUE(platform::testing::FinishesWithin([&] { r = s->loadprogram(c.path); }, c.path)) << "blocked";
        EXPECT_EQ(r.error, -1);
        EXPECT_EQ(r.message, "File '" + c.path + "' could not be read: " + c.reason + ".");
        EXPECT_EQ(s->proglength, 0);
        EXPECT_EQ(s->progmem[0], 0);
    }
    // Removes the folder together with the files and other paths made for the cases.
    std::filesystem::remove_all(dir);
}
