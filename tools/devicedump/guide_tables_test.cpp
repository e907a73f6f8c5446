#include "tools/devicedump/guide_tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace brennik {
namespace {

std::string ReadGuide()
{
    std::ifstream in(std::string(BRK_TEST_DIR) + "/../../programmer/app/ui/brennik-guide.html", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The checked-in guide carries exactly the tables the catalogue prints; after
// a change to the catalogue or the programmer list, run
// devicedump --guide programmer/app/ui/brennik-guide.html.
TEST(GuideTables, CheckedInGuideMatchesTheCatalogue)
{
    const std::string guide = ReadGuide();
    ASSERT_FALSE(guide.empty()) << "user guide not found";
    const auto regenerated = WithGuideTables(guide);
    ASSERT_TRUE(regenerated) << "marker lines missing in the guide";
    EXPECT_TRUE(*regenerated == guide) << "the guide's tables are out of date: run devicedump --guide";
}

TEST(GuideTables, RowsNameNumbersDevicesAndProgrammers)
{
    const std::string tables = GuideTables();
    for (const char* row : {"<tr><td>67</td><td>PIC 16F84</td><td>PIC microcontroller</td></tr>",
                            "<tr><td>44</td><td>24C16</td><td>I&sup2;C EEPROM</td></tr>",
                            "<tr><td>141</td><td>89S53</td><td>89-series controller (SPI)</td></tr>",
                            "<tr><td>0</td><td>JDM Programmer</td><td>serial (Com)</td></tr>",
                            "<tr><td>10</td><td>WILLEPRO Programmer</td><td>parallel (LPT)</td></tr>",
                            "<tr><td>99</td><td>Programmer (type 99): not offered by the hardware dialog"})
        EXPECT_NE(tables.find(row), std::string::npos) << row;
    // Type 99, which -g accepts, follows type 10 and ends the list.
    EXPECT_LT(tables.find("<tr><td>10</td>"), tables.find("<tr><td>99</td><td>Programmer"));
    EXPECT_LT(tables.find("parallel (LPT)</td></tr>\n</table>", tables.find("<tr><td>99</td><td>Programmer")),
              tables.find("Device numbers"));
}

// The defaults are the program's: the device a fresh start selects (the
// stored default names no device, so the first of the list), and the
// stored defaults of the others.
TEST(GuideTables, SettingsDefaultsAreTheProgramsOwn)
{
    const std::string table = GuideSettingsTable();
    for (const char* row : {"<tr><td><code>Device</code></td>", "</td><td>36 (59C11)</td></tr>",
                            "<tr><td><code>Progging</code></td><td>ask before programming (Options, Confirmation, "
                            "\"Programming a device\")</td><td>1</td></tr>",
                            "<tr><td><code>Erasing</code></td><td>ask before erasing</td><td>0</td></tr>",
                            "<tr><td><code>Verify</code></td><td>verify after programming</td><td>1</td></tr>",
                            "</td><td>0, Com2</td></tr>", "Ports on Linux</a>)</td><td>none</td></tr>"})
        EXPECT_NE(table.find(row), std::string::npos) << row;
}

TEST(GuideTables, ReplacesOnlyBetweenTheMarkers)
{
    const std::string begin = kGuideTablesBegin, end = kGuideTablesEnd;
    const std::string sBegin = kGuideSettingsBegin, sEnd = kGuideSettingsEnd;
    const std::string stale = "<p>before</p>\n" + sBegin + "\n<table>old</table>\n" + sEnd + "\n<p>between</p>\n" +
                              begin + "\n<table>old</table>\n" + end + "\n<p>after</p>\n";
    EXPECT_EQ(WithGuideTables(stale), "<p>before</p>\n" + sBegin + "\n" + GuideSettingsTable() + sEnd +
                                          "\n<p>between</p>\n" + begin + "\n" + GuideTables() + end +
                                          "\n<p>after</p>\n");
    EXPECT_FALSE(WithGuideTables("<p>no markers</p>"));
    EXPECT_FALSE(WithGuideTables(sBegin + sEnd + end + begin));
    EXPECT_FALSE(WithGuideTables(begin + end + sEnd + sBegin));
    EXPECT_FALSE(WithGuideTables(begin + end));   // the settings' pair missing
}

}  // namespace
}  // namespace brennik
