/*
 * Tests the settings unit against a store in a fresh temporary folder, with recorded message boxes
 * and a counted restart in place of real ones. The fixture redirects the store location, the
 * messages and the restarter in SetUp and undoes all three in TearDown, so each test starts with
 * no key at all. The tests cover the table of names and defaults, how stored texts read as numbers
 * and switches, the first-start rule, deferred writes, and the Clear Settings command with its
 * questions, its texts and its replaceable text source.
 */
#include "programmer/app/settings.h"

#include "platform/services.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace brennik {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every test gets its own empty folder, so no key exists until a Settings is constructed;
        // the first-start test depends on this.
        platform::SettingsStore::setLocation(dir.path().toStdString());
        platform::setMessages(&boxes);
        platform::setRestarter(&restart);
    }
    void TearDown() override
    {
        platform::setMessages(nullptr);
        platform::setRestarter(nullptr);
        // Undoes SetUp's three redirections, so no later test writes into this test's folder or
        // reports to its boxes and counter.
        platform::SettingsStore::setLocation("");
    }
    QTemporaryDir dir;
    // The boxes record each box shown (kind and text) and answer from the queue in `answers`;
    // `restart.restarts` counts restart requests.
    platform::RecordingMessages boxes;
    platform::RecordingRestart restart;
};

TEST_F(SettingsTest, TableHoldsEveryValueOnceWithItsDefault)
{
    const auto& table = SettingsTable();
    std::set<std::string> names;
    // insert() returns false in `second` for a name already seen, so a duplicate fails with its
    // name printed.
    for (const auto& s : table) EXPECT_TRUE(names.insert(s.name).second) << s.name;
    // The numbered lists of the header (RecDevice, File, Index with 8 each, Device1..4 with 4) are
    // counted as separate terms beside the single values.
    EXPECT_EQ(table.size(), 37u + 8 + 8 + 8 + 4 + 1);

    // The folder is empty, so every typed read below falls back to the table's default.
    Settings settings;  // nothing stored yet: every read gives the default
    const struct {
        const char* name;
        const char* text;
    } defaults[] = {
        {"Device", "58"}, {"Programmer", "0"}, {"Port", "Com2"}, {"IODelay", "10"}, {"InitDir", ""},
        {"Index0", "1"},  {"Index7", "1"},     {"File7", ""},    {"Device4", "0"},  {"RecDevice0", ""},
    };
    for (const auto& d : defaults) EXPECT_EQ(FindSetting(d.name)->defaultText, d.text) << d.name;
    EXPECT_EQ(settings.Integer("Device"), 58);
    EXPECT_EQ(settings.Integer("IODelay"), 10);
    EXPECT_EQ(settings.String("Port"), "Com2");
    // String gives the stored form of the default, here the text "1", not a number.
    EXPECT_EQ(settings.String("Index3"), "1");

    // Progging and Verify default to on, every other switch to off.
    for (const auto& s : table) {
        if (s.type != SettingType::Boolean) continue;
        const bool on = s.name == "Progging" || s.name == "Verify";
        EXPECT_EQ(settings.Boolean(s.name), on) << s.name;
    }
    // An unknown name gives nullptr, not an entry with an empty default.
    EXPECT_EQ(FindSetting("Nothing"), nullptr);
}

TEST_F(SettingsTest, StoredTextsReadAsTheirTypesSay)
{
    // Each stored text is read both ways; the fallbacks 7 and false show which texts are rejected:
    // " 1" gives 1 (leading blank allowed), "+05" gives 5, but "1 " (trailing blank), "12x" and
    // "99999999999" (beyond int) give 7.
    const struct {
        const char* stored;
        int asInteger;  // default 7
        bool asBool;    // default false
    } cases[] = {
        {"12", 12, true}, {"0", 0, false},   {"2", 2, true},     {"-3", -3, true},  {"abc", 7, false},
        {"", 7, false},   {"12x", 7, false}, {" 1", 1, true},    {"1", 1, true},   {"+05", 5, true},
        {"1 ", 7, false},
        {"99999999999", 7, false},
    };
    Settings settings;
    for (const auto& c : cases) {
        // WriteString stores the raw text, so the number and switch rules are applied on the read.
        settings.WriteString("Priority", c.stored);
        EXPECT_EQ(settings.ReadInteger("Priority", 7), c.asInteger) << '"' << c.stored << '"';
        EXPECT_EQ(settings.ReadBool("Priority", false), c.asBool) << '"' << c.stored << '"';
    }
    // Boolean falls back to the table's default, and Progging's default is on, so an unreadable
    // text still reads as on.
    settings.WriteString("Progging", "abc");  // no number: the default, which is on
    EXPECT_TRUE(settings.Boolean("Progging"));
    settings.WriteString("IODelay", "abc");
    EXPECT_EQ(settings.Integer("IODelay"), 10);

    // A second Settings reads these back from the store, which shows the writes were stored at
    // once; WriteBool stores the text "1".
    settings.WriteBool("Api", true);
    settings.WriteInteger("Language", 6);
    settings.WriteString("Port", "LPT1");
    Settings reopened;
    EXPECT_EQ(reopened.ReadString("Api", ""), "1");
    EXPECT_TRUE(reopened.Boolean("Api"));
    EXPECT_EQ(reopened.Integer("Language"), 6);
    EXPECT_EQ(reopened.String("Port"), "LPT1");
}

// A plain test without the fixture: ParseBoolean works on text only. A case whose two columns
// differ is one where the fallback was used, e.g. "", " true", "y" and "0x1".
TEST(SettingsParse, SwitchesTakeTheUsualSpellings)
{
    const struct {
        const char* stored;
        bool withDefaultOff, withDefaultOn;
    } cases[] = {
        {"1", true, true},       {"0", false, false},     {"2", true, true},      {"-1", true, true},
        {"true", true, true},    {"TRUE", true, true},    {"True", true, true},   {"yes", true, true},
        {"Yes", true, true},     {"on", true, true},      {"ON", true, true},     {"false", false, false},
        {"FALSE", false, false}, {"no", false, false},    {"NO", false, false},   {"off", false, false},
        {"Off", false, false},   {"", false, true},       {"maybe", false, true}, {" true", false, true},
        {"y", false, true},      {"0x1", false, true},    {"truely", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBoolean(c.stored, false), c.withDefaultOff) << '"' << c.stored << '"';
        EXPECT_EQ(ParseBoolean(c.stored, true), c.withDefaultOn) << '"' << c.stored << '"';
    }
}

// Words are read case-insensitively, so "Off" turns off Progging even though its default is on;
// each Settings() temporary reads afresh.
TEST_F(SettingsTest, AStoredWordSwitchesTheConfirmationOff)
{
    Settings settings;
    settings.WriteString("Progging", "false");
    EXPECT_FALSE(settings.Boolean("Progging"));
    settings.WriteString("Progging", "Off");
    EXPECT_FALSE(Settings().Boolean("Progging"));
    settings.WriteString("Erasing", "yes");
    EXPECT_TRUE(Settings().Boolean("Erasing"));
}

TEST_F(SettingsTest, FirstStartUntilTheFirstValueIsWritten)
{
    EXPECT_FALSE(IsFirstStart());  // no key at all: the store was never opened
    {
        Settings opened;  // start-up opens the store, creating the key
        EXPECT_TRUE(IsFirstStart());
        EXPECT_EQ(opened.Integer("Programmer"), 0);
        EXPECT_TRUE(IsFirstStart());  // reading created nothing
        // The first written value creates the section, which ends the first start.
        opened.WriteInteger("Programmer", 5);
    }
    EXPECT_FALSE(IsFirstStart());
}

// A run without the window keeps its writes until it ends: read back from
// memory meanwhile, then stored in one go; later writes are stored at once.
TEST_F(SettingsTest, DeferredWritesAreStoredTogetherAtTheEnd)
{
    // The key's file is read directly, to tell what reached the disk from what is only held in
    // memory.
    const QString file = QString::fromStdString(platform::SettingsStore::keyFile(kSettingsKey));
    auto stored = [&] {
        QFile f(file);
        // A file that cannot be opened reads as empty, so the contains() checks then fail rather
        // than throw.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Written before deferral, so Device=67 is on disk at once.
    Settings().WriteInteger("Device", 67);
    DeferSettingsWrites();
    Settings().WriteInteger("Device", 40);
    Settings().WriteString("InitDir", "/a/");
    // Under deferral the disk still holds 67 and no InitDir, while the reads below return 40 and
    // "/a/" from memory.
    EXPECT_TRUE(stored().contains("Device=67")) << stored().data();
    EXPECT_FALSE(stored().contains("InitDir")) << stored().data();
    EXPECT_EQ(Settings().Integer("Device"), 40);
    EXPECT_EQ(Settings().String("InitDir"), "/a/");
    // The result is not checked; the checks after it read the file instead.
    StoreDeferredSettings();
    EXPECT_TRUE(stored().contains("Device=40")) << stored().data();
    EXPECT_TRUE(stored().contains("InitDir=/a/")) << stored().data();
    // After StoreDeferredSettings a write goes to disk at once again.
    Settings().WriteInteger("Device", 41);
    EXPECT_TRUE(stored().contains("Device=41")) << stored().data();
}

TEST_F(SettingsTest, ClearSettingsAnsweredNoChangesNothing)
{
    Settings s;
    s.WriteInteger("Language", 2);
    // Answers are taken from the queue in order, one per box shown.
    boxes.answers = {platform::MessageAnswer::No};
    Clearsettings1Click();
    // After No only the confirmation appears and Language keeps 2.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, platform::MessageKind::Confirmation);
    EXPECT_EQ(boxes.boxes[0].text, "Do you really want to clear your settings?");
    EXPECT_EQ(Settings().Integer("Language"), 2);
    EXPECT_EQ(restart.restarts, 0);
}

TEST_F(SettingsTest, ClearSettingsAnsweredYesWipesTheStoreAndRestarts)
{
    {
        Settings s;
        s.WriteInteger("Language", 2);
        s.WriteString("File0", "/tmp/a.hex");
    }
    boxes.answers = {platform::MessageAnswer::Yes};
    Clearsettings1Click();
    // The whole key is deleted, not just the section.
    EXPECT_FALSE(platform::SettingsStore::keyExists(kSettingsKey));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, platform::MessageKind::Information);
    EXPECT_EQ(boxes.boxes[1].text, "You need to restart Brennik now.");
    EXPECT_EQ(restart.restarts, 1);

    // The new instance opens the store and goes through the first start.
    Settings fresh;
    // Constructing Settings re-created the key without a section, so the program is at its first
    // start again and reads give defaults.
    EXPECT_TRUE(IsFirstStart());
    EXPECT_EQ(fresh.Integer("Language"), 0);
    EXPECT_EQ(fresh.String("File0"), "");
}

// The window asks about unsaved work between the Yes and the wipe: its
// Cancel leaves the store and the program as they were; after a No it is
// not asked at all.
TEST_F(SettingsTest, ClearSettingsGoesOnOnlyWhenTheWindowLetsItRestart)
{
    // The false round runs first and must not restart, which is why the true round can expect the
    // shared counter to be exactly 1.
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        // Rewritten each round, since the true round clears it.
        Settings().WriteInteger("Language", 2);
        boxes.boxes.clear();
        int asked = 0;
        const auto window = [&] {
            ++asked;
            return goOn;
        };
        // After No the window is never asked.
        boxes.answers = {platform::MessageAnswer::No};
        Clearsettings1Click(window);
        EXPECT_EQ(asked, 0);
        boxes.answers = {platform::MessageAnswer::Yes};
        Clearsettings1Click(window);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Settings().Integer("Language"), goOn ? 0 : 2);
        // With goOn: the No's confirmation, the Yes's confirmation and the restart notice make 3;
        // without it, only the two confirmations.
        EXPECT_EQ(boxes.boxes.size(), goOn ? 3u : 2u);
        EXPECT_EQ(restart.restarts, goOn ? 1 : 0);
    }
}

TEST_F(SettingsTest, TextsComeThroughOneReplaceableSource)
{
    static const std::string asked = "Wirklich?";
    // The source returns references, so the strings it answers with are static and outlive the
    // call.
    SetSettingsTextSource([](int n) -> const std::string& {
        static const std::string other;
        return n == 126 ? asked : other;
    });
    Clearsettings1Click();
    // nullptr brings back the English texts, as the check of text 136 below shows.
    SetSettingsTextSource(nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, asked);
    EXPECT_EQ(SettingsText(136), "You need to restart Brennik now.");
}

}  // namespace
}  // namespace brennik
