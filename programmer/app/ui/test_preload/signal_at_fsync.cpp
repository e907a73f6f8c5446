// Preloaded into the program by the process tests of unattended runs: when
// the program flushes a hidden file to the disk (the temporary file of a
// save), it first sends itself the signal numbered by
// $BRENNIK_TEST_SIGNAL_AT_FSYNC, as a Ctrl+C or a kill arriving in the
// middle of a save would.  Without that variable it changes nothing.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (const char* signal = std::getenv("BRENNIK_TEST_SIGNAL_AT_FSYNC")) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char path[PATH_MAX];
        const ssize_t n = readlink(link, path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            const char* name = std::strrchr(path, '/');
            if (name && name[1] == '.') std::raise(std::atoi(signal));
        }
    }
    return next(fd);
}
