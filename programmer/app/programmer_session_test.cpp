#include "programmer/app/programmer_session.h"

#include "platform/settings_store.h"
#include "programmer/app/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace brennik {
namespace {

// Which runs the program converts itself and which it hands to the window
// program: a run without the window and without a device action or the
// smartcard mode is a conversion.
TEST(ProgrammerSession, ConversionsAreHiddenRunsWithoutDeviceActions)
{
    const struct {
        std::vector<std::string> args;
        bool converts;
    } cases[] = {
        {{"-i", "-t67", "-lin.hex", "-sout"}, true},
        {{"-i"}, true},
        {{"-i", "-t67", "-g2", "-o2", "-ft3", "-lin.bin", "-f3FF1", "-q", "-sout"}, true},
        {{"-t67", "-lin.hex", "-sout"}, false},   // the window is shown
        {{}, false},
        {{"-i", "-p"}, false},
        {{"-i", "-lin.hex", "-v"}, false},
        {{"-r", "-i", "-sout"}, false},
        {{"-i", "-t48", "-x", "-sout"}, false},
    };
    for (const auto& c : cases) {
        const TCmdLine line = ParseCommandLine(c.args);
        ASSERT_TRUE(line.Error.empty()) << line.Error;
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        EXPECT_EQ(ConvertsOnly(line), c.converts) << what;
    }
}

// The window's run writes each setting as it changes; a run without the
// window writes what it changed when it ends.
TEST(ProgrammerSession, ARunWithTheWindowStoresEachSettingAtOnceAHiddenRunAtItsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::SettingsStore::setLocation(dir.path().toStdString());
    const auto stored = [] {
        QFile f(QString::fromStdString(platform::SettingsStore::keyFile(kSettingsKey)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    };
    {
        const TRunSetup run(false);
        Settings().WriteInteger("Device", 40);
        EXPECT_NE(stored().find("Device=40"), std::string::npos) << stored();
    }
    {
        const TRunSetup run(true);
        Settings().WriteInteger("Device", 41);
        EXPECT_EQ(Settings().Integer("Device"), 41);
        EXPECT_NE(stored().find("Device=40"), std::string::npos) << stored();
    }
    EXPECT_NE(stored().find("Device=41"), std::string::npos) << stored();
    platform::SettingsStore::setLocation("");
}

}  // namespace
}  // namespace brennik
