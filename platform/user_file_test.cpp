#include "platform/user_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <fstream>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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
    EXPECT_EQ(testing::FilesIn(dir.path().toStdString()),
              (std::vector<std::string>{"folder.hex", "fresh.hex", "link.hex", "real.hex"}));
}

// A save is on the disk once it says so: the new file is flushed before it
// takes the old one's place, and the folder after the rename that put it
// there (or a power cut can bring the old file back, or lose a new one).
// A folder that cannot be flushed fails the save; a file system that cannot
// flush folders at all does not.
TEST_F(UserFileTest, ASaveFlushesItsFolderAfterTheRename)
{
    const std::string folder = fs::canonical(dir.path().toStdString()).string();
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "replacing a file" : "a new file");
        const fs::path target = fs::path(folder) / (existed ? "old.hex" : "new.hex");
        if (existed) Write("old.hex", "old bytes");
        const testing::SyncRecorder recorder(target.string());
        ASSERT_TRUE(WriteUserFile(target.string(), "new bytes").ok());
        const auto& syncs = recorder.syncs();
        ASSERT_EQ(syncs.size(), 2u);
        EXPECT_FALSE(syncs[0].folder);
        EXPECT_EQ(syncs[0].watchedHeld, existed ? "old bytes" : "");
        EXPECT_TRUE(syncs[1].folder);
        EXPECT_EQ(syncs[1].path, folder);
        EXPECT_EQ(syncs[1].watchedHeld, "new bytes");
    }
    const struct {
        int folderError;
        const char* reason;   // "" when the save succeeds
    } failing[] = {{EIO, "Input/output error"}, {EINVAL, ""}};
    for (const auto& f : failing) {
        const testing::SyncRecorder recorder(folder + "/old.hex", f.folderError);
        EXPECT_EQ(WriteUserFile(folder + "/old.hex", "newer bytes").reason, f.reason);
        EXPECT_EQ(ReadUserFile(folder + "/old.hex").bytes, "newer bytes");
    }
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

// The caller's last look comes when the new bytes are ready and the file is
// still the old one; a look that refuses leaves the file as it was and
// nothing beside it.  The same for a file that is written itself (one with
// other names).
TEST_F(UserFileTest, ALastLookRightBeforeTheFileIsReplacedCanStopTheSave)
{
    const fs::path folder = dir.path().toStdString();
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a file with other names" : "a file replaced whole");
        const fs::path file = Write("prog.asm", "old");
        if (linked) fs::create_hard_link(file, folder / "other.asm");
        const std::vector<std::string> before = testing::FilesIn(folder);
        for (const int answer : {ECANCELED, 0}) {
            int looks = 0;
            std::string seen;
            std::size_t entries = 0;
            const UserFile written = WriteUserFile(file.string(), "new bytes", InPlaceWrite::Allowed, [&] {
                ++looks;
                seen = ReadUserFile(file.string()).bytes;
                entries = testing::FilesIn(folder).size();
                return answer;
            });
            EXPECT_EQ(looks, 1);
            EXPECT_EQ(seen, "old");
            // The new bytes wait in a file of their own beside it.
            EXPECT_EQ(entries, before.size() + (linked ? 0 : 1));
            EXPECT_EQ(written.error, answer);
            EXPECT_EQ(ReadUserFile(file.string()).bytes, answer ? "old" : "new bytes");
            EXPECT_EQ(testing::FilesIn(folder), before);
        }
        fs::remove(file);
        fs::remove(folder / "other.asm");
    }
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
    EXPECT_EQ(testing::FilesIn(folder), (std::vector<std::string>{"shared.hex", "users.hex"}));
}

// An access control list as the system keeps it (system.posix_acl_access
// or _default): the owner, one more user, the group, the mask and the rest,
// with their permissions, in the order the system sorts them.
std::string AccessList(uid_t user, unsigned owner, unsigned other, unsigned group, unsigned mask)
{
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);   // the version
    const std::uint32_t kNobody = 0xFFFFFFFF;
    const std::uint32_t entries[][3] = {{0x01, owner, kNobody}, {0x02, other, user}, {0x04, group, kNobody},
                                        {0x10, mask, kNobody},  {0x20, 0, kNobody}};
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}

// The value of a file's extended attribute, or "(none)".
std::string Attribute(const fs::path& path, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0) return "(none)";
    value.resize(std::size_t(n));
    return value;
}

// A save keeps the access control list of the file it writes and its other
// extended attributes (a user's note), whether a new file takes the old
// one's place (given them) or the file is written itself (another name).
// A new file does not keep a list its folder gives new files when the old
// one had none.
TEST_F(UserFileTest, ASaveKeepsTheFilesAccessListAndAttributes)
{
    constexpr uid_t kUser = 1001;
    const fs::path folder = fs::path(dir.path().toStdString());
    const std::string list = AccessList(kUser, 6, 6, 4, 6);
    const fs::path probe = Write("probe.hex", "");
    if (::setxattr(probe.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0
        || ::setxattr(probe.c_str(), "user.note", "x", 1, 0) != 0)
        GTEST_SKIP() << "the file system of " << folder << " takes no access control list or user attribute: "
                     << std::strerror(errno);
    fs::remove(probe);

    struct Case {
        const char* what;
        bool otherName;
        bool folderGivesAList;
    };
    const Case cases[] = {
        {"replaced", false, false},
        {"written in place", true, false},
        {"replaced in a folder that gives new files a list", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path sub = folder / "sub";
        fs::remove_all(sub);
        fs::create_directory(sub);
        const fs::path file = sub / "image.hex";
        std::ofstream(file, std::ios::binary) << "old";
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        if (c.otherName) fs::create_hard_link(file, sub / "other.hex");
        if (c.folderGivesAList) {
            const std::string given = AccessList(kUser, 7, 7, 5, 7);
            ASSERT_EQ(::setxattr(sub.c_str(), "system.posix_acl_default", given.data(), given.size(), 0), 0);
        } else {
            ASSERT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
            ASSERT_EQ(::setxattr(file.c_str(), "user.note", "bench 3", 7, 0), 0);
        }
        const std::string accessBefore = Attribute(file, "system.posix_acl_access");
        const std::string noteBefore = Attribute(file, "user.note");
        const struct stat before = StatOf(file);
        ASSERT_EQ(accessBefore == "(none)", c.folderGivesAList);

        ASSERT_TRUE(WriteUserFile(file.string(), "new").ok());
        EXPECT_EQ(ReadUserFile(file.string()).bytes, "new");
        EXPECT_EQ(StatOf(file).st_ino == before.st_ino, c.otherName) << "replaced, or written itself";
        EXPECT_EQ(Attribute(file, "system.posix_acl_access"), accessBefore);
        EXPECT_EQ(Attribute(file, "user.note"), noteBefore);
        EXPECT_EQ(StatOf(file).st_mode & 07777, before.st_mode & 07777);
    }
}

// A file that is a mount point of its own (a file bound into a container)
// cannot be replaced by a rename (EBUSY), but can be written: it is.  The
// mount is real, made by a child in mounts of its own.
TEST_F(UserFileTest, AFileThatIsAMountPointIsWritten)
{
    const testing::ChildWithMounts run =
        testing::InChildWithMountsOfItsOwn(dir.path().toStdString(), [](const std::string& folder) {
            const std::string source = folder + "/source.hex", target = folder + "/target.hex";
            std::ofstream(source, std::ios::binary) << "old bytes";
            std::ofstream(target, std::ios::binary).flush();
            if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return 3;
            if (!WriteUserFile(target, "new bytes").ok())
                return 1;
            return ReadUserFile(target).bytes == "new bytes" && ReadUserFile(source).bytes == "new bytes" ? 0 : 2;
        });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.status, 0) << "3: not bound, 1: not written, 2: not the new bytes";
}

}  // namespace
}  // namespace platform
