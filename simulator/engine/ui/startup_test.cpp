// The lurvex program started as a user starts it: without a display, with
// one that does not answer, with --help, and as a second copy.
#include "simulator/engine/ui/startup.h"

#include "platform/display_test_support.h"
#include "simulator/engine/ui/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <unistd.h>

namespace lurvex {
namespace {

using platform::test::Ended;
using platform::test::toolkitabort;

// The folder of the started programs' settings (its config/) and lock.
QString home()
{
    static QTemporaryDir folder;
    return folder.path();
}

// Runs lurvex with `parameters` without a display, plus `extra` (NAME=value
// entries), its settings and lock in a folder of its own.
Ended startlurvex(const QStringList& parameters, const QStringList& extra)
{
    return platform::test::runwithoutdisplay(LURVEX_EXE, parameters, home(), extra);
}

// The usage the started program prints: its settings in the test's folder,
// the examples beside the program of the build tree.
std::string Usage()
{
    return lurvexusage(home().toStdString() + "/config/Lurvex.ini",
                       examplesfolder(QFileInfo(LURVEX_EXE).canonicalPath().toStdString()));
}

TEST(LurvexStart, WithoutADisplayItSaysSoAndEnds)
{
    const Ended none = startlurvex({}, {});
    ASSERT_TRUE(none.normally) << none.err;
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, nodisplaytext(false, ""));
    EXPECT_EQ(none.out, "");

    const Ended silent = startlurvex({}, {"DISPLAY=:31999"});  // no display of that number
    ASSERT_TRUE(silent.normally) << silent.err;
    EXPECT_EQ(silent.status, 1);
    EXPECT_EQ(silent.err, nodisplaytext(true, ":31999"));
    EXPECT_EQ(silent.err, "lurvex: the display :31999 cannot be opened; the window cannot be shown\n");

    // A display that answers but refuses: the toolkit's own failure, worded
    // the same and without an abort.
    const int number = 32000 + static_cast<int>(::getpid() % 1000);
    platform::test::ListeningSocket refusing(platform::test::x11socket(number), true);
    ASSERT_TRUE(refusing.ok());
    std::string name = ":";  // not ":" + std::to_string(...): GCC 12 at -O3 warns wrongly (-Wrestrict)
    name += std::to_string(number);
    const Ended refused = startlurvex({}, {"DISPLAY=" + QString::fromStdString(name)});
    ASSERT_TRUE(refused.normally) << refused.err;
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(nodisplaytext(true, name)), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find(toolkitabort), std::string::npos) << refused.err;
}

TEST(LurvexStart, HelpNeedsNoDisplay)
{
    const Ended help = startlurvex({"--help"}, {});
    ASSERT_TRUE(help.normally);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, Usage());
    // It names the settings file and the examples (beside the program in a
    // build tree), each on a line of its own.
    const std::string settings = home().toStdString() + "/config/Lurvex.ini";
    const std::string examples = QFileInfo(LURVEX_EXE).canonicalPath().toStdString();
    EXPECT_NE(help.out.find(":\n  " + settings + "\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Getting Started:\n  " + examples + "\n"), std::string::npos) << help.out;
    // The other lines fit an 80-column terminal, and with the files of an
    // installed lurvex every line does.
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        if (line != "  " + settings && line != "  " + examples) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    std::istringstream installed(lurvexusage("/home/ana/.config/Lurvex.ini", "/usr/local/share/lurvex/examples"));
    for (std::string line; std::getline(installed, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(LURVEX_EXE).canonicalPath() + "/timer0.hex"));
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: lurvex [--help]\n", 0), 0u);
}

// A parameter the program does not take (a switch, a file name, an empty
// one) is a usage error: the usage on standard error and status 2, before
// any display is looked for.
TEST(LurvexStart, AnyOtherParameterIsAUsageError)
{
    const struct {
        QStringList parameters;
        const char* named;
    } cases[] = {
        {{"--bogus"}, "--bogus"}, {{"prog.hex"}, "prog.hex"}, {{"--help", "-x"}, "-x"}, {{""}, "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const Ended run = startlurvex(c.parameters, {});
        ASSERT_TRUE(run.normally) << run.err;
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "lurvex: unknown parameter " + std::string(c.named) + "\n" + Usage());
        EXPECT_EQ(run.out, "");
    }
}

// The lock lies beside the settings, whatever the session's runtime folder.
TEST(LurvexStart, SecondCopySaysItIsAlreadyRunning)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QDir().mkpath(home() + "/config"));
    QLockFile first(home() + "/config/.lurvex.lock");
    ASSERT_TRUE(first.tryLock(0));
    for (const QString& runtimedir : {runtime.path(), QString()}) {
        const Ended second = startlurvex({}, {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtimedir});
        ASSERT_TRUE(second.normally);
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.err, "lurvex is already running\n");
    }
}

// A start on a display prints nothing, also from a shell without a runtime
// folder (XDG_RUNTIME_DIR unset, as in a root shell opened with su).
TEST(LurvexStart, AStartPrintsNothing)
{
    const platform::test::VirtualDisplay display;
    ASSERT_NE(display.name(), "") << "Xvfb could not be started (scripts/install-deps.sh installs it)";
    const QString lock = home() + "/config/.lurvex.lock";
    QFile::remove(lock);
    EXPECT_EQ(platform::test::terminalofstart(LURVEX_EXE, display.name(), home(), lock), "");
}

using StartTest = test::WindowTest;

// Where no lock can be made the program starts all the same (it cannot keep
// a second copy out then), and says nothing of it.
TEST_F(StartTest, ALockThatCannotBeMadeDoesNotStopTheStart)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(runlurvex(sim, dialogs, test::modelfolder() + "lurvex", "/proc/no-such-folder/.lurvex.lock", false), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(setting("Microcontroller Model"), "1");   // the window was loaded
}

}  // namespace
}  // namespace lurvex
