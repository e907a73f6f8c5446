// Preloaded into the program by the process tests of unattended runs, to
// make the moments of a save happen on demand.  Without its variables it
// changes nothing.
//
// BRENNIK_TEST_SIGNAL_AT_FSYNC=n: when the program flushes a hidden file to
// the disk (the temporary file of a save), it first sends itself signal n.
//
// BRENNIK_TEST_SIGNAL_AT_CREATE=n: right after the program makes a hidden
// file (the temporary file of a save), before the call that made it
// returns, the program sends itself signal n, as a kill arriving at that
// moment would.
//
// BRENNIK_TEST_RENAME_BUSY=name: a rename onto a file called `name` fails
// with EBUSY, as it does where that file is a mount point of its own (a file
// bound into a container).
//
// BRENNIK_TEST_ATTRIBUTE_REFUSED=name: giving a file the extended
// attribute `name` fails with EPERM, as giving a new file a security label
// the user may not give does.
//
// BRENNIK_TEST_SIGNAL_AT_WRITE=n: right after the program's first write to
// a file whose name does not begin with "." (a file written in place, not
// the temporary file of a save), signal n is sent to the program from
// another of its threads, which takes it, as a thread of a program takes a
// kill from outside that the writing thread holds back.
//
// BRENNIK_TEST_SIGNAL_BEFORE_WRITE=n: right before the program's first write
// to such a file, it sends itself signal n (SIGKILL: a kill that comes after
// the room for the new bytes was taken, before any of them is written).
//
// BRENNIK_TEST_SIGNAL_AT_TRUNCATE=n: when the program cuts such a file to
// its length, it first sends itself signal n (to the thread that cuts it).
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// After a file was made: the signal, when the file is hidden.
void Made(int fd, const char* path)
{
    const char* signal = std::getenv("BRENNIK_TEST_SIGNAL_AT_CREATE");
    if (fd >= 0 && signal && path && BaseName(path)[0] == '.')
        std::raise(std::atoi(signal));
}

// The path of an open descriptor, or false.
bool PathOf(int fd, char (&path)[PATH_MAX])
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    return true;
}

// Whether fd is a regular file whose name does not begin with ".".
bool WrittenInPlace(int fd)
{
    struct stat st {};
    char path[PATH_MAX];
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && PathOf(fd, path) && BaseName(path)[0] != '.';
}

void* SendToTheProgram(void* signal)
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
    kill(getpid(), int(reinterpret_cast<std::intptr_t>(signal)));
    return nullptr;
}

// The signal of `variable`, once, when fd is a file written in place.
int SignalFor(const char* variable, int fd)
{
    static std::atomic<bool> sent{false};
    const char* signal = std::getenv(variable);
    if (!signal || !WrittenInPlace(fd) || sent.exchange(true))
        return 0;
    return std::atoi(signal);
}

void MadeFd(int fd)
{
    char path[PATH_MAX];
    if (fd >= 0 && PathOf(fd, path))
        Made(fd, path);
}

// open or open64 (the descriptor's folder for openat).
int Open(const char* symbol, int dir, const char* path, int flags, mode_t mode)
{
    int fd;
    if (dir == AT_FDCWD && std::strcmp(symbol, "openat") != 0)
        fd = Next<int (*)(const char*, int, ...)>(symbol)(path, flags, mode);
    else
        fd = Next<int (*)(int, const char*, int, ...)>(symbol)(dir, path, flags, mode);
    if (flags & O_CREAT)
        Made(fd, path);
    return fd;
}

}  // namespace

extern "C" {

// A save that flushes a hidden file: the signal of
// BRENNIK_TEST_SIGNAL_AT_FSYNC first, as a Ctrl+C arriving then would.
int fsync(int fd)
{
    if (const char* signal = std::getenv("BRENNIK_TEST_SIGNAL_AT_FSYNC")) {
        char path[PATH_MAX];
        if (PathOf(fd, path) && BaseName(path)[0] == '.')
            std::raise(std::atoi(signal));
    }
    return Next<int (*)(int)>("fsync")(fd);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) noexcept
{
    if (const char* refused = std::getenv("BRENNIK_TEST_ATTRIBUTE_REFUSED"); refused && std::strcmp(name, refused) == 0) {
        errno = EPERM;
        return -1;
    }
    return Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr")(fd, name, value, size, flags);
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    if (const int signal = SignalFor("BRENNIK_TEST_SIGNAL_BEFORE_WRITE", fd))
        std::raise(signal);
    const ssize_t written = Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, size);
    const int error = errno;
    if (const int signal = SignalFor("BRENNIK_TEST_SIGNAL_AT_WRITE", fd)) {
        pthread_t sender;
        if (pthread_create(&sender, nullptr, SendToTheProgram, reinterpret_cast<void*>(std::intptr_t(signal))) == 0)
            pthread_join(sender, nullptr);
    }
    errno = error;
    return written;
}

int ftruncate(int fd, off_t length) noexcept
{
    if (const int signal = SignalFor("BRENNIK_TEST_SIGNAL_AT_TRUNCATE", fd))
        std::raise(signal);
    return Next<int (*)(int, off_t)>("ftruncate")(fd, length);
}

int ftruncate64(int fd, off64_t length) noexcept
{
    if (const int signal = SignalFor("BRENNIK_TEST_SIGNAL_AT_TRUNCATE", fd))
        std::raise(signal);
    return Next<int (*)(int, off64_t)>("ftruncate64")(fd, length);
}

#define MODE_ARGUMENT(flags) \
    va_list args; \
    va_start(args, flags); \
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(args, int)) : 0; \
    va_end(args)

int open(const char* path, int flags, ...)
{
    MODE_ARGUMENT(flags);
    return Open("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    MODE_ARGUMENT(flags);
    return Open("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    MODE_ARGUMENT(flags);
    return Open("openat", dir, path, flags, mode);
}

int mkostemp(char* pattern, int flags)
{
    const int fd = Next<int (*)(char*, int)>("mkostemp")(pattern, flags);
    MadeFd(fd);
    return fd;
}

int mkstemp(char* pattern)
{
    const int fd = Next<int (*)(char*)>("mkstemp")(pattern);
    MadeFd(fd);
    return fd;
}

int rename(const char* from, const char* to) noexcept
{
    if (const char* busy = std::getenv("BRENNIK_TEST_RENAME_BUSY"); busy && std::strcmp(BaseName(to), busy) == 0) {
        errno = EBUSY;
        return -1;
    }
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"
