#include "simulator/engine/modelfile.h"
#include "platform/user_file.h"
#include "platform/user_file_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace lurvex;

namespace {

struct RowCase {
    const char* row;
    bool damaged;
};

// A file with one row in section 1, read into fresh tables.
CfgResult readrow(const std::string& row, RegisterTables& t)
{
    return loadcfgtext("header\r\n***** Section 1 *****\r\n" + row + "\r\n", "pic16f84", t);
}

}  // namespace

TEST(ModelFileRows, DamagedAndValidRows)
{
    const RowCase cases[] = {
        {"003,003,STATUS,18,E7", false},
        {"003\t003\tSTATUS\t18\tE7", false},
        {"1FF,1FF,RAM,00,FF", false},
        {"003,003,STATUS,18", true},      // four fields
        {"03,003,STATUS,18,E7", true},    // two-digit address
        {"003,003,STATUS,18,e7", true},   // lower-case digit
        {"003,003,STATUS,18,E7 ", true},  // blank after the mask
        {" 003,003,STATUS,18,E7", true},
        {" ;comment", true},              // not a comment: starts with a blank
        {"", true},                       // empty line in section 1
        {"***** Section 2 ***** ", true}, // header with trailing blank
        {"200,003,STATUS,18,E7", true},   // address beyond the map
        {"003,200,STATUS,18,E7", true},   // physical register beyond the map
        {"FFF,FFF,RAM,00,FF", true},
    };
    for (const auto& c : cases) {
        RegisterTables t;
        CfgResult r = readrow(c.row, t);
        EXPECT_EQ(r.status == CfgStatus::Damaged, c.damaged) << c.row;
        if (c.damaged) {
            EXPECT_EQ(r.message, "File 'pic16f84.cfg' corrupted.\r\nThe program will now end.");
        }
    }
}

TEST(ModelFileRows, WhatARowSets)
{
    RegisterTables t;
    t.regmap[0x50] = 7;  // cells the file does not list keep their values
    ASSERT_EQ(loadcfgtext("***** Section 1 *****\n003,003,STATUS,18,E7\r\n083,003,XXXX,18,E7\r\n"
                          ";comment\r\n00C,00C,RAM,00,FF\r\n",
                          "x", t).status,
              CfgStatus::Ok);
    EXPECT_EQ(t.regmap[0x83], 3);
    EXPECT_EQ(t.writemask[3], 0xE7);
    EXPECT_EQ(t.regmap[0x50], 7);
    ASSERT_EQ(t.sfrcount(), 1);
    EXPECT_EQ(t.sfrnames[0], "003h  STATUS");
    EXPECT_EQ(t.sfraddrs[0], 3);
    EXPECT_EQ(t.sfrreset[0], 0x18);
    ASSERT_EQ(t.gprcount(), 1);
    EXPECT_EQ(t.gprnames[0], "00Ch");
    EXPECT_EQ(t.gpraddrs[0], 12);
    t.addprescalerentry();
    EXPECT_EQ(t.sfrnames.back(), "TMR0 Prescaler");
    EXPECT_EQ(t.sfraddrs.back(), prescaleraddress);
}

TEST(ModelFileRows, SectionsTwoAndThreeKeepLinesInOrder)
{
    RegisterTables t;
    t.cfgsection2 = {"old"};
    ASSERT_EQ(loadcfgtext("before\r\n***** Section 3 *****\r\nA EQU 1\r\n\r\n;c\r\n"
                          "***** Section 2 *****\r\n  status equ 3 ; x\r\n"
                          "***** Section 3 *****\r\nB EQU 2\r\n",
                          "x", t).status,
              CfgStatus::Ok);
    EXPECT_EQ(t.cfgsection2, (std::vector<std::string>{"  status equ 3 ; x"}));
    EXPECT_EQ(t.cfgsection3, (std::vector<std::string>{"A EQU 1", "", "B EQU 2"}));
}

TEST(ModelFileRows, DamagedFileLeavesTablesUnchanged)
{
    RegisterTables t;
    t.cfgsection2 = {"kept"};
    EXPECT_EQ(loadcfgtext("***** Section 2 *****\r\nX\r\n***** Section 1 *****\r\n"
                          "005,005,PORTA,00,1F\r\nbad\r\n",
                          "x", t).status,
              CfgStatus::Damaged);
    EXPECT_EQ(t.cfgsection2, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(t.sfrcount(), 0);
    EXPECT_EQ(t.writemask[5], 0);
}

TEST(ModelFileRows, MissingFile)
{
    RegisterTables t;
    CfgResult r = loadcfgfile("/nonexistent/", "pic16f99", t);
    EXPECT_EQ(r.status, CfgStatus::Missing);
    EXPECT_EQ(r.message, "File 'pic16f99.cfg' could not be found.\r\nThe program will now end.");
}

// A folder, FIFO, device or oversized file in place of the model file
// cannot be run: reported with the system's reason, at once.
TEST(ModelFileRows, OnlyARegularFileOfBoundedSizeIsRead)
{
    const auto dir = std::filesystem::temp_directory_path() / ("lurvex_cfgdir_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto cases = platform::testing::RefusedPaths(dir);
    const std::string huge = (dir / "huge.cfg").string();
    platform::testing::MakeSparseFile(huge, platform::kMaxUserFileBytes + 1);
    cases.push_back({"oversized file", huge, "File too large"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reader appends ".cfg": reach the path through a link of that name.
        const auto link = dir / "model.cfg";
        std::filesystem::remove(link);
        std::filesystem::create_symlink(c.path, link);
        RegisterTables t;
        CfgResult r;
        ASSERT_TRUE(platform::testing::FinishesWithin([&] { r = loadcfgfile(dir.string() + "/", "model", t); },
                                                      c.path))
            << "blocked";
        EXPECT_EQ(r.status, CfgStatus::Missing);
        EXPECT_EQ(r.message, "File 'model.cfg' could not be read: " + c.reason + ".\r\nThe program will now end.");
        EXPECT_EQ(t.sfrcount(), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST(ModelFileRows, ScrollBars)
{
    const struct { int entries, rows, max; bool enabled; } cases[] = {
        {32, 32, 1, false}, {33, 32, 2, true}, {16, 16, 1, false}, {17, 16, 2, true}, {0, 16, 1, false},
    };
    for (const auto& c : cases) {
        ScrollRange s = scrollrange(c.entries, c.rows);
        EXPECT_EQ(s.maximum, c.max);
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_EQ(s.value, 1);
    }
}
