// A disk that has some room, but not enough for a save: a file system of a
// few kilobytes mounted on a folder, in a child process with mounts of its
// own (platform::testing::InChildWithMountsOfItsOwn), so nothing outside
// the child sees it.
#pragma once

#include "platform/user_file_test_support.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace lurvex::test {

struct SmallDisk {
    std::string folder;   // the folder the small disk was mounted on
    std::string result;   // what the function returned there
    std::string skipped;  // why no such disk can be made here, or ""
};

// Runs `f` in a child that sees a file system of `bytes` bytes (whole pages)
// on `folder`, or on the folder of its own the child works in where
// `folder` cannot be reached (in a chroot); `f` is given the folder and
// returns a short text (at most 4 KiB), which comes back with the folder.
// A child that ends otherwise gives a result that says so, which no test
// expects.
inline SmallDisk onsmalldisk(const std::string& folder, size_t bytes,
                             const std::function<std::string(const std::string& folder)>& f)
{
    int pipefd[2];
    if (::pipe(pipefd) != 0) return {"", "", std::string("no pipe: ") + std::strerror(errno)};
    // The child's words: the folder and the result, or why no disk was made.
    const platform::testing::ChildWithMounts child =
        platform::testing::InChildWithMountsOfItsOwn(folder, [&](const std::string& there) {
            ::close(pipefd[0]);
            const std::string size = "size=" + std::to_string(bytes);
            int status = 0;
            std::string words;
            if (::mount("tmpfs", there.c_str(), "tmpfs", 0, size.c_str()) != 0) {
                status = 3;
                words = "no file system of " + std::to_string(bytes) + " bytes can be mounted on " + there + ": " +
                        std::strerror(errno);
            } else {
                words = there + '\0' + f(there);
            }
            // Within the pipe's room: the parent reads it only after the end.
            if (words.size() > 4096) return 4;
            return ::write(pipefd[1], words.data(), words.size()) == static_cast<ssize_t>(words.size()) ? status : 5;
        });
    ::close(pipefd[1]);
    std::string words;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipefd[0], buffer, sizeof buffer)) > 0;) words.append(buffer, static_cast<size_t>(n));
    ::close(pipefd[0]);
    if (!child.skipped.empty()) return {"", "", child.skipped};
    if (child.status == 3) return {"", "", words};
    const size_t end = words.find('\0');
    if (child.status != 0 || end == std::string::npos)
        return {"", "<the child ended with status " + std::to_string(child.status) + ">", ""};
    return {words.substr(0, end), words.substr(end + 1), ""};
}

}  // namespace lurvex::test
