// A disk that has some room, but not enough for a save: a file system of a
// few kilobytes mounted on a folder, in a child process with a mount
// namespace of its own, so nothing outside the child sees it.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace lurvex::test {

// Runs `f` in a child that sees a file system of `bytes` bytes (whole pages)
// on `folder` and returns what `f` returned; nothing when no such mount can
// be made here (no CAP_SYS_ADMIN).  A child that ends otherwise gives a text
// that says so, which no test expects.
inline std::optional<std::string> onsmalldisk(const std::string& folder, size_t bytes,
                                              const std::function<std::string()>& f)
{
    int pipefd[2];
    if (::pipe(pipefd) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipefd[0]);
        const std::string size = "size=" + std::to_string(bytes);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0)
            ::_exit(3);
        const std::string result = f();
        for (size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(pipefd[1], result.data() + done, result.size() - done);
            if (n <= 0) ::_exit(4);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipefd[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipefd[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
    ::close(pipefd[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return "<no child>";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<the child ended with status " + std::to_string(status) + ">";
    return result;
}

}  // namespace lurvex::test
