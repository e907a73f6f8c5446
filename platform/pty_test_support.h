// For tests of port files: a pseudo-terminal made for the test, which
// stands in for a serial device (or, named in a folder that stands in for
// /sys/class/tty, for the kernel's console).
#pragma once

#include <string>

#include <csignal>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

// Its slave side's path; "" when none could be made.  Closed at the end of
// its scope.
struct TestPty {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::string slave = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : "";
    TestPty() = default;
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;
    ~TestPty()
    {
        if (master >= 0) ::close(master);
    }
};

// A child forked at its making that holds a copy of every descriptor of the
// process until the end of its scope, as a child of the program holds them
// between its fork and its exec.
struct ForkedHolder {
    pid_t child = ::fork();
    ForkedHolder()
    {
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ForkedHolder(const ForkedHolder&) = delete;
    ForkedHolder& operator=(const ForkedHolder&) = delete;
    ~ForkedHolder()
    {
        if (child <= 0) return;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
};

}  // namespace platform::testing
