#include "platform/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace platform {
namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(DataFolder, BesideTheProgramThenTheSharedFolderOfThePrefix)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // Installed: bin/ and share/lurvex/.
    Touch(dir.path() + "/prefix/share/lurvex/pic16f84.cfg");
    QDir().mkpath(dir.path() + "/prefix/bin");
    EXPECT_EQ(DataFolder(root + "/prefix/bin/", "lurvex", "pic16f84.cfg"), root + "/prefix/share/lurvex/");
    EXPECT_EQ(DataFolder(root + "/prefix/bin", "lurvex", "pic16f84.cfg"), root + "/prefix/share/lurvex/");
    // Build tree: the file beside the program wins.
    Touch(dir.path() + "/prefix/bin/pic16f84.cfg");
    EXPECT_EQ(DataFolder(root + "/prefix/bin/", "lurvex", "pic16f84.cfg"), root + "/prefix/bin/");
    // Neither: the program's folder.
    EXPECT_EQ(DataFolder(root + "/prefix/bin/", "brennik", "brennik-guide.html"), root + "/prefix/bin/");
}

TEST(DataFolder, ACompanionProgramBesideOrInItsInstalledPlace)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    Touch(dir.path() + "/prefix/libexec/brennik/brennik-window");
    Touch(dir.path() + "/prefix/bin/brennik");
    EXPECT_EQ(CompanionFolder(root + "/prefix/bin", "brennik-window", "../libexec/brennik"),
              root + "/prefix/libexec/brennik");
    EXPECT_EQ(CompanionFolder(root + "/prefix/libexec/brennik/", "brennik", "../../bin"), root + "/prefix/bin");
    // Beside wins; neither place: none.
    Touch(dir.path() + "/prefix/bin/brennik-window");
    EXPECT_EQ(CompanionFolder(root + "/prefix/bin", "brennik-window", "../libexec/brennik"), root + "/prefix/bin");
    EXPECT_EQ(CompanionFolder(root + "/prefix/bin", "lurvex", "../libexec/lurvex"), "");
}

// The folder of this test program, found without an application object.
TEST(DataFolder, ExecutableFolderHoldsTheRunningProgram)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/platform_tests"))) << folder;
}

}  // namespace
}  // namespace platform
