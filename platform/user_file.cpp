#include "platform/user_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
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

// The file a write replaces: the target of a symbolic link, else the path.
std::string WriteTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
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

}  // namespace

UserFile WriteUserFile(const std::string& path, std::string_view bytes)
{
    const std::string target = WriteTarget(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return Failure(EISDIR);
    if (existed && !S_ISREG(old.st_mode))
        return Failure(kNotRegularFile);

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(errno);
    int error = ::fchmod(fd, existed ? (old.st_mode & 07777) : NewFileMode()) != 0 ? errno : 0;
    if (error == 0)
        error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failure(error);
    }
    return UserFile{};
}

}  // namespace platform
