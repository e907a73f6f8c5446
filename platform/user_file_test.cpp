#include "platform/user_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include <fstream>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct stat StatOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs f in a child process and gives its exit status (-1 when it did not
// exit normally).
int InChild(const std::function<int()>& f)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(f());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file with other names (hard links) is the same file under each: a save
// through one name reaches all of them.
TEST_F(UserFileTest, AFileWithOtherNamesIsWrittenItself)
{
    const fs::path first = Write("first.hex", "old bytes of the image");
    const fs::path second = fs::path(dir.path().toStdString()) / "second.hex";
    fs::create_hard_link(first, second);
    ASSERT_TRUE(WriteUserFile(first.string(), "new").ok());
    EXPECT_EQ(ReadUserFile(second.string()).bytes, "new");
    EXPECT_EQ(StatOf(first).st_ino, StatOf(second).st_ino);
    EXPECT_EQ(StatOf(first).st_nlink, 2u);
}

// A save keeps the owner, group and permissions of the file it replaces:
// root's save of a user's file replaces it whole and gives it back to its
// owner; a member of a file's group, who cannot give a new file the owner,
// writes the file itself.  (Only root can make files of other users.)
TEST_F(UserFileTest, ASaveKeepsTheFilesOwnerGroupAndPermissions)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users";
    constexpr uid_t kOwner = 1000, kMember = 1001;
    constexpr gid_t kGroup = 2000;
    const fs::path folder = fs::path(dir.path().toStdString()) / "shared";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const auto make = [&](const char* name, uid_t uid, gid_t gid, mode_t mode) {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << "old";
        EXPECT_EQ(::chown(p.c_str(), uid, gid), 0);
        EXPECT_EQ(::chmod(p.c_str(), mode), 0);
        return p;
    };

    const fs::path users = make("users.hex", kOwner, kOwner, 0640);
    const ino_t before = StatOf(users).st_ino;
    ASSERT_TRUE(WriteUserFile(users.string(), "root's bytes").ok());
    struct stat st = StatOf(users);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kOwner);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(st.st_ino, before) << "replaced whole";
    EXPECT_EQ(ReadUserFile(users.string()).bytes, "root's bytes");

    const fs::path shared = make("shared.hex", kOwner, kGroup, 0664);
    const int status = InChild([&] {
        const gid_t groups[] = {kGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(kMember) != 0 || ::setuid(kMember) != 0)
            return 3;
        return WriteUserFile(shared.string(), "the member's bytes").ok() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    st = StatOf(shared);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(ReadUserFile(shared.string()).bytes, "the member's bytes");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shared.hex", "users.hex"}));
}

// A file that is a mount point of its own (a file bound into a container)
// cannot be replaced by a rename (EBUSY), but can be written: it is.  The
// mount is real, made in a mount namespace of a child's own.
TEST_F(UserFileTest, AFileThatIsAMountPointIsWritten)
{
    const fs::path source = Write("source.hex", "old bytes");
    const fs::path target = Write("target.hex", "");
    const int status = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 3;
        const UserFile written = WriteUserFile(target.string(), "new bytes");
        if (!written.ok())
            return 1;
        return ReadUserFile(target.string()).bytes == "new bytes" ? 0 : 2;
    });
    if (status == 3)
        GTEST_SKIP() << "no mount can be made here (no CAP_SYS_ADMIN)";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadUserFile(source.string()).bytes, "new bytes");
}

}  // namespace
}  // namespace platform
