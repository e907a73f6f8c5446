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
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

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
