// A start of the programmer with its window prints nothing on the terminal,
// also from a shell without a runtime folder (XDG_RUNTIME_DIR unset, as in
// a root shell opened with su).
#include "platform/display_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace brennik {
namespace {

TEST(WindowStart, AStartPrintsNothing)
{
    const platform::test::VirtualDisplay display;
    ASSERT_NE(display.name(), "") << "Xvfb could not be started (scripts/install-deps.sh installs it)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The settings file is made once the window program runs.
    EXPECT_EQ(platform::test::terminalofstart(BRENNIK_EXE, display.name(), home.path(),
                                              home.filePath("config/Brennik.ini")),
              "");
}

}  // namespace
}  // namespace brennik
