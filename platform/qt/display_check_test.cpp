#include "platform/qt/display_check.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include "platform/display_test_support.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace platform {
namespace {

TEST(DisplayCheck, StatesFromTheEnvironment)
{
    // An X display of this test alone, in the abstract namespace as X
    // servers on Linux offer it, and a number no server uses.
    const int number = 35000 + static_cast<int>(::getpid() % 1000);
    // Appended, not ":" + std::to_string(...): GCC 12 at -O3 warns wrongly (-Wrestrict).
    std::string x = ":", none = ":";
    x += std::to_string(number);
    none += std::to_string(number + 1);
    test::ListeningSocket xserver(test::x11socket(number));
    ASSERT_TRUE(xserver.ok());
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const std::string rundir = runtime.path().toStdString();
    test::ListeningSocket compositor(rundir + "/wayland-test");
    ASSERT_TRUE(compositor.ok());

    using S = DisplayState;
    const std::nullopt_t unset = std::nullopt;
    struct Case {
        DisplayEnvironment env;
        S state;
        std::string name;
    } cases[] = {
        {{unset, unset, unset, rundir}, S::NotSet, ""},
        {{unset, "", "", rundir}, S::NotSet, ""},
        {{"offscreen", unset, unset, unset}, S::Available, ""},
        {{"minimal", none, unset, unset}, S::Available, ""},
        {{unset, x, unset, unset}, S::Available, x},
        {{unset, x + ".0", unset, unset}, S::Available, x + ".0"},
        {{unset, "unix" + x, unset, unset}, S::Available, "unix" + x},
        {{"xcb", x, unset, unset}, S::Available, x},
        {{"xcb:nomitshm", x, unset, unset}, S::Available, x},
        {{unset, none, unset, unset}, S::Unreachable, none},
        {{unset, "nocolon", unset, unset}, S::Unreachable, "nocolon"},
        {{unset, ":", unset, unset}, S::Unreachable, ":"},
        {{unset, "otherhost:0", unset, unset}, S::Available, "otherhost:0"},  // not tried over the network
        {{unset, unset, "wayland-test", rundir}, S::Available, "wayland-test"},
        {{unset, unset, rundir + "/wayland-test", unset}, S::Available, rundir + "/wayland-test"},
        {{unset, unset, "wayland-none", rundir}, S::Unreachable, "wayland-none"},
        {{unset, unset, "wayland-test", unset}, S::Unreachable, "wayland-test"},
        {{unset, none, "wayland-test", rundir}, S::Available, "wayland-test"},
        {{unset, x, "wayland-none", rundir}, S::Available, x},
        {{unset, none, "wayland-none", rundir}, S::Unreachable, none},
        {{"wayland;xcb", x, unset, unset}, S::Available, x},
        // A platform that is told to use one kind does not try the other.
        {{"xcb", unset, "wayland-test", rundir}, S::NotSet, ""},
        {{"wayland", x, unset, unset}, S::NotSet, ""},
        {{"wayland-egl", unset, "wayland-test", rundir}, S::Available, "wayland-test"},
    };
    for (const Case& c : cases) {
        const DisplayCheck r = checkDisplay(c.env);
        SCOPED_TRACE(testing::Message() << "platform " << c.env.platform.value_or("(unset)") << ", DISPLAY "
                                        << c.env.x11.value_or("(unset)") << ", WAYLAND_DISPLAY "
                                        << c.env.wayland.value_or("(unset)"));
        EXPECT_EQ(r.state, c.state);
        EXPECT_EQ(r.name, c.name);
    }
}

TEST(DisplayCheck, PlatformParameterWinsOverTheEnvironment)
{
    const bool had = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    const QByteArray before = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    char program[] = "prog", platform[] = "-platform", offscreen[] = "offscreen", twodash[] = "--platform",
         minimal[] = "minimal";
    char* plain[] = {program, nullptr};
    char* one[] = {program, platform, offscreen, nullptr};
    char* two[] = {program, twodash, minimal, nullptr};
    char* last[] = {program, platform, nullptr};  // without its value
    EXPECT_EQ(displayEnvironment(1, plain).platform, "xcb");
    EXPECT_EQ(displayEnvironment(3, one).platform, "offscreen");
    EXPECT_EQ(displayEnvironment(3, two).platform, "minimal");
    EXPECT_EQ(displayEnvironment(2, last).platform, "xcb");
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_EQ(displayEnvironment(1, plain).platform, std::nullopt);
    if (had) qputenv("QT_QPA_PLATFORM", before);
}

// A fatal message of the toolkit while the guard lives: our line and our
// status, no abort; after the guard, the message handling of before.
TEST(DisplayCheckDeathTest, FatalMessageBecomesTheLineAndStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DisplayFailureGuard guard([] { return std::string("prog: no display found\n"); }, 3);
            qWarning("a note that passes");
            qFatal("Reinstalling the application may fix this problem.");
        },
        testing::ExitedWithCode(3), "a note that passes(.|\n)*prog: no display found\n$");
    EXPECT_DEATH(
        {
            { DisplayFailureGuard guard([] { return std::string("prog: no display found\n"); }, 3); }
            qFatal("after the guard");
        },
        "after the guard");
}

}  // namespace
}  // namespace platform
