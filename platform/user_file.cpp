#include "platform/user_file.h"
#include "platform/ending_signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/system_error.h"

namespace platform {

namespace {

UserFile Failure(int error)
{
    UserFile f;
    f.error = error;
    f.reason = error == kNotRegularFile ? "Not a regular file" : systemErrorText(error);
    return f;
}

// The refusal for a file of this kind and size, or 0.
int Refusal(const struct stat& st, std::size_t maxBytes)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return kNotRegularFile;
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return EFBIG;
    return 0;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

UserFile ReadUserFile(const std::string& path, std::size_t maxBytes)
{
    // Look before opening: opening a FIFO waits for a writer, and opening a
    // device can act on it (a serial port raises its modem lines).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Failure(errno);
    if (int refused = Refusal(st, maxBytes))
        return Failure(refused);
    // The path may have been replaced since: open without waiting and look
    // again at what was opened.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return Failure(errno);
    if (::fstat(fd.get(), &st) != 0)
        return Failure(errno);
    if (int refused = Refusal(st, maxBytes))
        return Failure(refused);

    // Read to the end, never more than the limit, also when the file grows
    // while it is read.
    UserFile file;
    file.bytes.resize(std::min<std::size_t>(std::size_t(st.st_size), maxBytes) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == file.bytes.size()) {
            if (have > maxBytes)
                return Failure(EFBIG);
            file.bytes.resize(std::min(2 * have, maxBytes + 1));
        }
        ssize_t n = ::read(fd.get(), file.bytes.data() + have, file.bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failure(errno);
        }
        if (n == 0)
            break;
        have += std::size_t(n);
    }
    if (have > maxBytes)
        return Failure(EFBIG);
    file.bytes.resize(have);
    return file;
}

namespace {

// The file a write replaces: the end of a chain of symbolic links, which need
// not exist yet (a dangling link makes the file it names, as the shell
// does), else the path itself.  0, or ELOOP for a chain without end.
int WriteTarget(const std::string& path, std::string& target)
{
    target = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        if (links == 40)
            return ELOOP;
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return errno;
        link.resize(std::size_t(n));
        const std::size_t slash = target.rfind('/');
        target = link.starts_with('/') || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
    }
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        bytes.remove_prefix(std::size_t(n));
    }
    return 0;
}

// 0 when the user may write the file, else the reason (EACCES, EROFS).
int SystemWriteAccess(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

WriteAccessCheck writeAccess = &SystemWriteAccess;

int SystemSync(int fd) { return ::fsync(fd); }

SyncCall syncCall = &SystemSync;

// ---- a save and the signals that end the process

// The signals that end the process are endingSignals() (ending_signals.h):
// from outside (a closed terminal, Ctrl+C, kill, a reader that has gone), a
// limit (SIGXFSZ: a size limit, which here fails the write instead), or a
// fault of the running code.

// What a signal that ends the process does during a save: kActNow, or
// kHold while the file itself is written (a signal that comes then is kept
// as its number and acted on when the file is whole again).
constexpr int kActNow = 0, kHold = -1;

struct SaveInProgress {
    char path[PATH_MAX + 1] = {};
    std::atomic<bool> pending{false};
    std::atomic<bool> interrupted{false};
    std::atomic<int> hold{kActNow};
    // By signal number.
    struct sigaction previous[NSIG] = {};
    bool installed[NSIG] = {};
};
SaveInProgress saving;
std::mutex savesOneAtATime;

void OnSignalDuringSave(int signal, siginfo_t* info, void* context)
{
    // A fault cannot wait: the code that made it would fault again.
    if (!platform::isFaultSignal(signal))
        saving.interrupted = true;
    // While the file is written in place, the signal waits for the write to
    // end, on whichever thread it came (acted on when SignalsHeld ends).
    if (signal != SIGXFSZ && !platform::isFaultSignal(signal)) {
        int expected = kHold;
        if (saving.hold.compare_exchange_strong(expected, signal) || expected > 0)
            return;
    }
    if (saving.pending.exchange(false))
        ::unlink(saving.path);
    // A size limit fails the write, which is reported; the handler before
    // ours (the ports' own, which ends the process) is not asked.
    if (signal == SIGXFSZ || signal <= 0 || signal >= NSIG)
        return;
    const struct sigaction& before = saving.previous[signal];
    if (before.sa_flags & SA_SIGINFO) {
        before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
    } else {
        // The default action ends the process, as it would have.
        platform::endAsByDefault(signal);
    }
}

// While it lives, a signal that ends the process removes the temporary file
// it tracks first, and waits while the file itself is written; a signal the
// process ignores stays ignored.
class SaveGuard {
public:
    SaveGuard() : lock_(savesOneAtATime)
    {
        saving.pending = false;
        saving.interrupted = false;
        saving.hold = kActNow;
        const sigset_t heldBack = platform::endingSignalsHeldBack();
        for (int s : platform::endingSignals()) {
            struct sigaction action {};
            action.sa_sigaction = OnSignalDuringSave;
            action.sa_mask = heldBack;
            // A fault is not blocked while it is handled, and the handler is
            // taken off as it starts: a fault again, inside it or in the
            // handler before ours, ends the process.
            action.sa_flags = SA_SIGINFO | (platform::isFaultSignal(s) ? SA_NODEFER | SA_RESETHAND : 0);
            struct sigaction& before = saving.previous[s];
            saving.installed[s] = ::sigaction(s, nullptr, &before) == 0
                                  && before.sa_handler != SIG_IGN
                                  && ::sigaction(s, &action, nullptr) == 0;
        }
    }
    ~SaveGuard()
    {
        saving.pending = false;
        for (int s : platform::endingSignals())
            if (saving.installed[s])
                ::sigaction(s, &saving.previous[s], nullptr);
    }
    SaveGuard(const SaveGuard&) = delete;
    SaveGuard& operator=(const SaveGuard&) = delete;
    // The temporary file made (until Untrack: renamed or removed).
    void Track(const std::string& temp)
    {
        if (temp.size() > PATH_MAX)
            return;
        std::memcpy(saving.path, temp.c_str(), temp.size() + 1);
        saving.pending = true;
    }
    void Untrack() { saving.pending = false; }
    // A signal came during the save and did not end the process.
    bool Interrupted() const { return saving.interrupted; }

    // While it lives a signal that ends the process waits, and acts when
    // it ends, as it would have then: the file written in place meanwhile
    // is never left half old, half new.  The saving thread does not take
    // such a signal meanwhile, so that no call of the write is cut short;
    // another thread that takes one leaves it here.
    class SignalsHeld {
    public:
        explicit SignalsHeld(const SaveGuard&)
        {
            saving.hold = kHold;
            sigset_t ending = platform::endingSignalsHeldBack();
            sigdelset(&ending, SIGXFSZ);
            ::pthread_sigmask(SIG_BLOCK, &ending, &unheld_);
        }
        ~SignalsHeld()
        {
            const int held = saving.hold.exchange(kActNow);
            ::pthread_sigmask(SIG_SETMASK, &unheld_, nullptr);
            if (held > 0)
                ::raise(held);
        }
        SignalsHeld(const SignalsHeld&) = delete;
        SignalsHeld& operator=(const SignalsHeld&) = delete;

    private:
        sigset_t unheld_{};
    };

private:
    std::lock_guard<std::mutex> lock_;
};

// One attribute's value (get: getxattr's arguments after the file and the
// name), or the list of a file's attribute names (get: listxattr's).  0, or
// the reason.
template <typename Get>
int AttributeValue(Get get, std::string& value)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return errno;
        value.resize(std::size_t(size));
        const ssize_t got = size == 0 ? 0 : get(value.data(), value.size());
        if (got >= 0) {
            value.resize(std::size_t(got));
            return 0;
        }
        if (errno != ERANGE)   // ERANGE: it grew meanwhile
            return errno;
    }
}

// A file's extended attributes, by name: what list (listxattr's
// arguments after the file) gives, cut at its NULs.  0, or the reason.  A
// file system without them gives none.
template <typename List>
int AttributeNames(List list, std::vector<std::string>& names)
{
    std::string all;
    names.clear();
    if (int error = AttributeValue(list, all))
        return error == ENOTSUP ? 0 : error;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find('\0', at), all.size());
        names.emplace_back(all, at, end - at);
        at = end + 1;
    }
    return 0;
}

// Gives the new file (fd) the old file's extended attributes: its access
// control lists, a user's notes, a security label; it loses those its
// folder gave it that the old one does not have.  0, or the reason one
// could not be given.
int CopyAttributes(const std::string& from, int to)
{
    std::vector<std::string> old, given;
    if (int error = AttributeNames(
            [&](char* list, std::size_t size) { return ::listxattr(from.c_str(), list, size); }, old))
        return error;
    if (int error = AttributeNames([&](char* list, std::size_t size) { return ::flistxattr(to, list, size); }, given))
        return error;
    for (const std::string& name : given)
        if (std::find(old.begin(), old.end(), name) == old.end() && ::fremovexattr(to, name.c_str()) != 0)
            return errno;
    for (const std::string& name : old) {
        std::string value, now;
        if (int error = AttributeValue(
                [&](void* v, std::size_t size) { return ::getxattr(from.c_str(), name.c_str(), v, size); }, value))
            return error;
        if (AttributeValue([&](void* v, std::size_t size) { return ::fgetxattr(to, name.c_str(), v, size); }, now) == 0
            && now == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return errno;
    }
    return 0;
}

// Takes the disk room for `size` bytes of the file fd without changing its
// size, so that a kill that cannot be caught before the write leaves the old
// contents as they were, not followed by the zeros of the room taken (the
// next read would take them for the file's).  The size limit of the process
// is checked here too, as the room taken this way does not count against
// it.  A file system that cannot take room without changing the size gets
// none: a write that fails then puts the old contents back.  0, or the
// reason.
int ReserveRoom(int fd, std::size_t size)
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur)
        return EFBIG;
    int error;
    do
        error = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0 ? 0 : errno;
    while (error == EINTR);
    return error == EOPNOTSUPP || error == ENOSYS ? 0 : error;
}

// Writing the file itself, when a new file cannot take its place as it is
// (see WriteUserFile).  Room for the new bytes is taken first, so that a
// full disk or a size limit fails before the old contents are touched; when
// a write fails after that the old contents are put back.  A signal that
// ends the process waits until the file is whole, old or new.
int WriteInPlace(const std::string& target, std::string_view bytes, const SaveGuard& guard,
                 const LastLook& lastLook)
{
    // A signal the program took without ending stops the save before the
    // file is touched, as it stops a save that replaces the file.
    if (guard.Interrupted())
        return EINTR;
    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    const bool readable = fd >= 0;
    if (!readable)
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    Fd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return kNotRegularFile;
    std::string old;
    if (readable && std::size_t(st.st_size) <= kMaxUserFileBytes) {
        old.resize(std::size_t(st.st_size));
        if (::pread(fd, old.data(), old.size(), 0) != ssize_t(old.size()))
            old.clear();
    }
    if (lastLook)
        if (int error = lastLook())
            return error;
    const SaveGuard::SignalsHeld held(guard);
    if (bytes.size() > std::size_t(st.st_size)) {
        if (int error = ReserveRoom(fd, bytes.size())) {
            ::ftruncate(fd, st.st_size);
            return error;
        }
    }
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = errno;
    if (error == 0 && syncCall(fd) != 0)
        error = errno;
    if (error != 0 && old.size() == std::size_t(st.st_size) && ::lseek(fd, 0, SEEK_SET) == 0
        && WriteAll(fd, old) == 0)
        ::ftruncate(fd, st.st_size);
    return error;
}

// The temporary file beside the target: a hidden name made of the target's,
// cut so that it fits in a folder entry, ending in six characters that
// differ from one call to the next.
std::string TempName(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    constexpr std::size_t kAround = 8;   // "." before, ".XXXXXX" after
    if (name.size() > NAME_MAX - kAround)
        name.resize(NAME_MAX - kAround);
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned long long> counter{0};
    unsigned long long mixed = 0;
    if (::getrandom(&mixed, sizeof mixed, GRND_NONBLOCK) != ssize_t(sizeof mixed))
        mixed = 0;
    mixed ^= (static_cast<unsigned long long>(::getpid()) << 32) ^ counter.fetch_add(0x9E3779B97F4A7C15ULL);
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i, mixed /= 62)
        suffix += kLetters[mixed % 62];
    return folder + "." + name + suffix;
}

// Makes the temporary file of a save.  Its name is given to the guard before
// the file exists, so that a signal at any moment after it is made finds it.
// Returns the descriptor, or -1 with errno.
int CreateTemp(const std::string& target, SaveGuard& guard, std::string& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TempName(target);
        struct stat st {};
        if (::lstat(temp.c_str(), &st) == 0)
            continue;   // another program's file: never tracked, so never removed
        if (errno != ENOENT)
            return -1;
        guard.Track(temp);
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0)
            return fd;
        const int error = errno;
        guard.Untrack();
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Flushes the folder that holds target to the disk, after a rename put a
// new name in it.  0, or the reason; a folder the user may not read gives
// no descriptor to flush it through, and a file system that cannot flush a
// folder says EINVAL: both are passed over.
int SyncFolder(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    Fd held(fd);
    if (syncCall(fd) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

// Whether the new file takes the old one's owner and group (root may give
// any; a user the group of a file of their own that they belong to).
bool TakeOwner(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

}  // namespace

void setWriteAccessCheck(WriteAccessCheck check) { writeAccess = check ? check : &SystemWriteAccess; }

void setSyncCall(SyncCall call) { syncCall = call ? call : &SystemSync; }

UserFile WriteUserFile(const std::string& path, std::string_view bytes, InPlaceWrite inPlace,
                       const LastLook& lastLook)
{
    std::string target;
    if (int error = WriteTarget(path, target))
        return Failure(error);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return Failure(EISDIR);
    if (existed && !S_ISREG(old.st_mode))
        return Failure(kNotRegularFile);
    // The new file takes the old one's place by a rename, which asks only
    // the folder: the file's own permission is asked here, as a write to it
    // would.
    if (existed)
        if (int refused = writeAccess(target))
            return Failure(refused);
    SaveGuard guard;
    const auto writeInPlace = [&] {
        const int error = WriteInPlace(target, bytes, guard, lastLook);
        return error == 0 ? UserFile{} : Failure(error);
    };
    // A file with other names keeps them only when it is written itself.
    if (existed && old.st_nlink > 1)
        return writeInPlace();

    std::string temp;
    const int fd = CreateTemp(target, guard, temp);
    if (fd < 0) {
        const int error = errno;
        if (existed && inPlace == InPlaceWrite::Allowed
            && (error == EACCES || error == EPERM || error == ENAMETOOLONG))
            return writeInPlace();
        return Failure(error);
    }
    // A new file that cannot have the old one's owner and group (a member of
    // the file's group saving it) would take the file from its owner, one
    // that cannot have its extended attributes (a label the user may not
    // give) would lose them: the old file is written instead.  The access
    // control list comes before the permissions, which then stay the old
    // file's whatever its folder gave the new one.
    if (existed && (!TakeOwner(fd, old) || CopyAttributes(target, fd) != 0)) {
        ::close(fd);
        ::unlink(temp.c_str());
        guard.Untrack();
        return writeInPlace();
    }
    int error = ::fchmod(fd, existed ? (old.st_mode & 07777) : NewFileMode()) != 0 ? errno : 0;
    if (error == 0)
        error = WriteAll(fd, bytes);
    if (error == 0 && syncCall(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && guard.Interrupted())
        error = EINTR;
    int refused = 0;
    if (error == 0 && lastLook)
        error = refused = lastLook();
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temp.c_str());
    guard.Untrack();
    // A file that is a mount point of its own (bound into a container) cannot
    // be replaced, only written.
    if (existed && refused == 0 && (error == EBUSY || error == EXDEV))
        return writeInPlace();
    // The new name is on the disk once its folder is.
    if (error == 0)
        error = SyncFolder(target);
    return error == 0 ? UserFile{} : Failure(error);
}

}  // namespace platform
