#include "simulator/engine/models.h"
#include "simulator/engine/settings.h"

#include "platform/settings_store.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include <limits>

using namespace lurvex;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { setsettingsbackend(&store); }
    void TearDown() override { setsettingsbackend(nullptr); }
    MemorySettings store;
};

}  // namespace

TEST_F(SettingsTest, DefaultsAreWrittenOnFirstRead)
{
    const struct { const char* name; const char* def; } table[] = {
        {"Clock Frequency", "4"}, {"EEPROM Write Time", "1000"}, {"A/D Conversion Time", "100"},
        {"Simulation Rate", "4"}, {"Microcontroller Model", "1"}, {"Save Positions", "OFF"},
    };
    for (const auto& s : table) {
        EXPECT_EQ(readsetting(s.name, s.def), s.def);
        ASSERT_TRUE(store.values().count(s.name)) << s.name;
        EXPECT_EQ(store.values().at(s.name), s.def);
    }
    // Once stored, the stored value wins over the default.
    writesetting("Clock Frequency", "20");
    EXPECT_EQ(readsetting("Clock Frequency", "4"), "20");
}

TEST_F(SettingsTest, OverlongValueCountsAsMissing)
{
    writesetting("Last Path", std::string(254, 'a'));
    EXPECT_EQ(readsetting("Last Path", "/x/"), std::string(254, 'a'));
    writesetting("Last Path", std::string(255, 'a'));
    EXPECT_EQ(readsetting("Last Path", "/x/"), "/x/");
    EXPECT_EQ(store.values().at("Last Path"), "/x/");
}

TEST(SettingsNumbers, LenientDecimalParse)
{
    const struct { const char* text; double number; int integer; } table[] = {
        {"4", 4, 4},        {"abc", 0, 0},       {"", 0, 0},         {"3.5", 3.5, 4},
        {"2.5", 2.5, 2},    {"1000x", 1000, 1000}, {" 12", 12, 12},  {"-7", -7, -7},
        {"0.25", 0.25, 0},  {".5", 0.5, 0},      {"20MHz", 20, 20},
        // An exponent belongs to the number when digits follow the E.
        {"5E-05", 5e-05, 0},  {"1e9", 1e9, 1000000000}, {"2.5e+1x", 25, 25}, {"-2e-1", -0.2, 0},
        {"4e", 4, 4},         {"4E-", 4, 4},            {"4ex", 4, 4},       {"1e-310", 1e-310, 0},
        {".e5", 0, 0},        {"1e400", std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
        {"1e-400", 0, 0},     {"0.000e999", 0, 0},      {"0.001e-999", 0, 0},
    };
    for (const auto& t : table) {
        EXPECT_DOUBLE_EQ(settingnumber(t.text), t.number) << t.text;
        EXPECT_EQ(settinginteger(t.text), t.integer) << t.text;
    }
}

TEST(SettingsNumbers, StoredModelOutsideRangeFallsBackToModel1)
{
    const struct { const char* text; int model; } table[] = {
        {"0", 0}, {"7", 7}, {"5", 5}, {"8", 1}, {"-1", 1}, {"99", 1}, {"abc", 0},
    };
    for (const auto& t : table) EXPECT_EQ(validmodel(settinginteger(t.text)), t.model) << t.text;
}

TEST(SettingsNumbers, ProgramFolderKeepsCaseAndUsesSlash)
{
    EXPECT_EQ(programfolder("/opt/Lurvex/Bin/lurvex"), "/opt/Lurvex/Bin/");
    EXPECT_EQ(programfolder("/lurvex"), "/");
    EXPECT_EQ(programfolder("lurvex"), "./");
}

TEST(UserSettingsStore, ValuesLiveInThePlatformStore)
{
    const auto folder = std::filesystem::temp_directory_path() / ("lurvex_settings_" + std::to_string(getpid()));
    platform::SettingsStore::setLocation(folder.string());
    setsettingsbackend(nullptr);  // the default: the user's store
    EXPECT_EQ(readsetting("Clock Frequency", "4"), "4");
    EXPECT_EQ(platform::SettingsStore("Lurvex").read("Settings", "Clock Frequency"), std::optional<std::string>("4"));
    writesetting("Clock Frequency", "12.5");
    EXPECT_EQ(readsetting("Clock Frequency", "4"), "12.5");
    // A name with a slash is one value, not a group, and reads back as stored.
    writesetting("A/D Conversion Time", "250");
    EXPECT_EQ(platform::SettingsStore("Lurvex").read("Settings", "A/D Conversion Time"),
              std::optional<std::string>("250"));
    EXPECT_EQ(readsetting("A/D Conversion Time", "100"), "250");
    EXPECT_EQ(platform::SettingsStore("Lurvex").read("Settings", "D Conversion Time"), std::nullopt);
    platform::SettingsStore::setLocation("");
    std::filesystem::remove_all(folder);
}
