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
                            "<tr><td>10</td><td>WILLEPRO Programmer</td><td>parallel (LPT)</td></tr>"})
        EXPECT_NE(tables.find(row), std::string::npos) << row;
    // Type 99 is no choice of the hardware dialog and stays out of the table.
    EXPECT_EQ(tables.find("<td>99</td><td>Programmer"), std::string::npos);
}

TEST(GuideTables, ReplacesOnlyBetweenTheMarkers)
{
    const std::string begin = kGuideTablesBegin, end = kGuideTablesEnd;
    const std::string stale = "<p>before</p>\n" + begin + "\n<table>old</table>\n" + end + "\n<p>after</p>\n";
    EXPECT_EQ(WithGuideTables(stale), "<p>before</p>\n" + begin + "\n" + GuideTables() + end + "\n<p>after</p>\n");
    EXPECT_FALSE(WithGuideTables("<p>no markers</p>"));
    EXPECT_FALSE(WithGuideTables(end + begin));
}

}  // namespace
}  // namespace brennik
