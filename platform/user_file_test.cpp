#include "platform/user_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <fstream>

#include "platform/user_file_test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class UserFileTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        fs::path p = fs::path(dir.path().toStdString()) / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(UserFileTest, ReadsRegularFilesWhole)
{
    const std::string bytes("a\0b\r\nc", 6);
    UserFile f = ReadUserFile(Write("image.bin", bytes).string());
    ASSERT_TRUE(f.ok()) << f.reason;
    EXPECT_EQ(f.bytes, bytes);

    UserFile empty = ReadUserFile(Write("empty.hex", "").string());
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.bytes, "");
}

TEST_F(UserFileTest, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    for (const auto& c : testing::RefusedPaths(dir.path().toStdString())) {
        SCOPED_TRACE(c.what);
        UserFile f;
        ASSERT_TRUE(testing::FinishesWithin([&] { f = ReadUserFile(c.path); }, c.path)) << "blocked";
        EXPECT_FALSE(f.ok());
        EXPECT_EQ(f.reason, c.reason);
        EXPECT_TRUE(f.bytes.empty());
    }
}

TEST_F(UserFileTest, MissingFileGivesTheSystemsText)
{
    UserFile f = ReadUserFile(dir.path().toStdString() + "/none.hex");
    EXPECT_EQ(f.error, ENOENT);
    EXPECT_EQ(f.reason, "No such file or directory");
}

TEST_F(UserFileTest, SizeLimit)
{
    // At the limit the file is read; one byte more is refused.
    std::string limit(1000, 'x');
    UserFile at = ReadUserFile(Write("at.bin", limit).string(), 1000);
    ASSERT_TRUE(at.ok());
    EXPECT_EQ(at.bytes.size(), 1000u);
    UserFile over = ReadUserFile(Write("over.bin", limit + "x").string(), 1000);
    EXPECT_EQ(over.error, EFBIG);
    EXPECT_EQ(over.reason, "File too large");

    // The default limit refuses a huge file without reading it.
    fs::path huge = fs::path(dir.path().toStdString()) / "huge.hex";
    testing::MakeSparseFile(huge, kMaxUserFileBytes + 1);
    EXPECT_EQ(ReadUserFile(huge.string()).error, EFBIG);
    testing::MakeSparseFile(huge, kMaxUserFileBytes);
    EXPECT_TRUE(ReadUserFile(huge.string()).ok());
}

// A write replaces the file a link names (the link stays), gives a new file
// the usual permissions, and refuses a folder without touching it.
TEST_F(UserFileTest, WriteReplacesWholeThroughLinks)
{
    const fs::path real = Write("real.hex", "old");
    const fs::path link = fs::path(dir.path().toStdString()) / "link.hex";
    fs::create_symlink(real, link);
    ASSERT_TRUE(WriteUserFile(link.string(), "new bytes").ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadUserFile(real.string()).bytes, "new bytes");

    const mode_t mask = ::umask(022);
    const fs::path fresh = fs::path(dir.path().toStdString()) / "fresh.hex";
    ASSERT_TRUE(WriteUserFile(fresh.string(), "x").ok());
    ::umask(mask);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));

    fs::create_directory(fs::path(dir.path().toStdString()) / "folder.hex");
    const UserFile refused = WriteUserFile(dir.path().toStdString() + "/folder.hex", "x");
    EXPECT_EQ(refused.reason, "Is a directory");
    EXPECT_EQ(fs::directory_iterator(fs::path(dir.path().toStdString()) / "folder.hex"), fs::directory_iterator());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path().toStdString())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.hex", "fresh.hex", "link.hex", "real.hex"}));
}

}  // namespace
}  // namespace platform
