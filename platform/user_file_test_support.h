// For tests of the readers of user files: the kinds of path every reader
// must refuse, and a bounded call that cannot hang on a FIFO.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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

}  // namespace platform::testing
