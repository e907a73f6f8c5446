// The desktop tools as the program runs them: a tool found on PATH, its exit
// code, and nothing of what it writes on the program's terminal.
#include "platform/qt/desktop_tools.h"

#include "platform/qt/terminal_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DesktopTools, AToolOnThePathRunsAndWhatItSaysStaysOffTheTerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string bin = dir.path().toStdString();
    {
        QFile tool(QString::fromStdString(bin + "/noisy-db-tool"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\necho \"The databases in [$1] could not be updated.\" >&2\necho out\nexit 3\n");
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const char* oldPath = std::getenv("PATH");
    const std::string path = oldPath ? std::string(oldPath) : std::string();
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    platform::DesktopTools& tools = platform::desktopTools();
    EXPECT_TRUE(tools.available("noisy-db-tool"));
    EXPECT_FALSE(tools.available("no-such-db-tool"));
    int code = 0;
    const std::string said = platform::test::TerminalDuring(bin + "/terminal", [&] { code = tools.run("noisy-db-tool", {"/nowhere"}); });
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(said, "");
}

}  // namespace
