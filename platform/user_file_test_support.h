// For tests of the readers of user files: the kinds of path every reader
// must refuse, a bounded call that cannot hang on a FIFO, and what a folder
// holds (nothing left beside a file written).
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/user_file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

struct RefusedPath {
    const char* what;
    std::string path;
    std::string reason;  // the reason ReadUserFile gives
};

// A folder, a FIFO (created in `dir`), /dev/zero and /dev/null.
inline std::vector<RefusedPath> RefusedPaths(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir / "folder.hex");
    const std::string fifo = (dir / "fifo.hex").string();
    ::unlink(fifo.c_str());
    ::mkfifo(fifo.c_str(), 0600);
    return {
        {"folder", (dir / "folder.hex").string(), "Is a directory"},
        {"FIFO", fifo, "Not a regular file"},
        {"endless device", "/dev/zero", "Not a regular file"},
        {"empty device", "/dev/null", "Not a regular file"},
    };
}

// While it lives, the calling thread is held to the files' permissions as
// any user is: root's power to read and write past them is set aside (and
// given back at the end), so that a file made unreadable (chmod 200) is
// unreadable to the test as it would be to a user.
class PermissionsAsAUser {
public:
    PermissionsAsAUser()
    {
        saved_ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        if (!saved_ok_)
            return;
        __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, held);
    }
    ~PermissionsAsAUser()
    {
        if (saved_ok_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsAsAUser(const PermissionsAsAUser&) = delete;
    PermissionsAsAUser& operator=(const PermissionsAsAUser&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool saved_ok_ = false;
};

// While it lives, every flush of a save (setSyncCall) is recorded, in
// order: what was flushed (its path, and whether it is a folder) and what
// the file `watched` held at that moment; a folder's flush fails with
// folderError (0: it works).
class SyncRecorder {
public:
    struct Sync {
        std::string path;
        bool folder = false;
        std::string watchedHeld;
    };
    explicit SyncRecorder(std::string watched, int folderError = 0)
    {
        watched_ = std::move(watched);
        folderError_ = folderError;
        syncs_.clear();
        setSyncCall(&Record);
    }
    ~SyncRecorder() { setSyncCall(nullptr); }
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;
    const std::vector<Sync>& syncs() const { return syncs_; }

private:
    static int Record(int fd)
    {
        Sync sync;
        std::error_code error;
        std::filesystem::path link = "/proc/self/fd";
        link /= std::to_string(fd);
        sync.path = std::filesystem::read_symlink(link, error).string();
        struct stat st {};
        sync.folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        std::ifstream in(watched_, std::ios::binary);
        std::ostringstream held;
        held << in.rdbuf();
        sync.watchedHeld = held.str();
        syncs_.push_back(sync);
        if (sync.folder && folderError_ != 0) {
            errno = folderError_;
            return -1;
        }
        return ::fsync(fd);
    }
    static inline std::string watched_;
    static inline int folderError_ = 0;
    static inline std::vector<Sync> syncs_;
};

// The names of what `folder` holds, sorted.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file of `bytes` bytes that takes no room on disk.
inline void MakeSparseFile(const std::filesystem::path& path, std::uintmax_t bytes)
{
    { std::ofstream touch(path); }
    std::filesystem::resize_file(path, bytes);
}

// Runs f on another thread and waits at most `seconds`.  When f is still
// running then (a reader blocked on a FIFO), the FIFO at `fifo` is opened
// for writing and closed again, which lets the reader go on; returns false.
inline bool FinishesWithin(const std::function<void()>& f, const std::string& fifo, int seconds = 5)
{
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    done.wait();
    return false;
}

// For a test that makes a mount (a file bound over another): in a child
// process, a mount namespace of its own in which a mount made in `folder`
// stays in the child.  A new namespace keeps the mounts' propagation, so a
// mount made on a shared mount (as most systems share them) would show
// outside the child too: the mount that holds the folder is made private
// first (all of them at once where / is a mount point).  In a chroot, whose
// / is a folder of a mount outside it, that mount may be out of reach: the
// child then works in a file system of its own (a tmpfs) put over a mount
// point inside the root, which is made private for it, and `folder` names a
// folder there.  "" when done, else why not.
inline std::string MountsOfItsOwn(std::string& folder)
{
    const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    if (::unshare(CLONE_NEWNS) != 0)
        return failed("no mount namespace of its own can be made here");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
        return "";
    if (errno != EINVAL)
        return failed("the mounts cannot be made private");
    // / is not a mount point (a chroot).  The mounts inside the root, as
    // mount id and mount point ("\040" for a space, and so on).
    struct statx holder {};
    const bool held = ::statx(AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &holder) == 0
                      && (holder.stx_mask & STATX_MNT_ID);
    std::ifstream list("/proc/self/mountinfo");
    std::string line, own, spare;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        unsigned long long id = 0;
        std::string parent, device, root, escaped, point;
        fields >> id >> parent >> device >> root >> escaped;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '\\' && i + 3 < escaped.size()) {
                point += char(std::stoi(escaped.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                point += escaped[i];
            }
        }
        if (held && id == holder.stx_mnt_id)
            own = point;
        else if (point != "/proc" && (spare.empty() || point == "/tmp" || point == "/dev/shm"))
            spare = point;
    }
    if (!own.empty())
        return ::mount(nullptr, own.c_str(), nullptr, MS_PRIVATE, nullptr) == 0
                   ? "" : failed("the mount at " + own + " cannot be made private");
    if (spare.empty())
        return "/ is not a mount point here (a chroot), and no mount inside this root is listed to make private";
    if (::mount(nullptr, spare.c_str(), nullptr, MS_PRIVATE, nullptr) != 0)
        return failed("/ is not a mount point here (a chroot), and the mount at " + spare + " cannot be made private");
    if (::mount("tmpfs", spare.c_str(), "tmpfs", 0, "mode=0700") != 0)
        return failed("no tmpfs can be mounted at " + spare);
    folder = spare + "/test";
    return ::mkdir(folder.c_str(), 0700) == 0 ? "" : failed("cannot make " + folder);
}

// What a child with mounts of its own did: its exit status, or why it
// could not have them (the test skips with it).
struct ChildWithMounts {
    int status = -1;
    std::string skipped;
};

// Runs f(folder) in a child with mounts of its own (see MountsOfItsOwn;
// folder may be another one there); f's result is the child's exit status.
inline ChildWithMounts InChildWithMountsOfItsOwn(std::string folder, const std::function<int(const std::string&)>& f)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {-1, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const std::string refused = MountsOfItsOwn(folder);
        if (!refused.empty()) {
            const ssize_t written = ::write(pipe[1], refused.data(), refused.size());
            ::_exit(written < 0 ? 126 : 125);
        }
        ::_exit(f(folder));
    }
    ::close(pipe[1]);
    ChildWithMounts run;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        run.skipped.append(buffer, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace platform::testing
