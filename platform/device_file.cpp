#include "platform/device_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <linux/major.h>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The name of an account (a passwd or group entry) from the system's
// database, else its number.
template <typename Entry, typename Id>
std::string accountName(Id id, int (*lookup)(Id, Entry*, char*, size_t, Entry**), char* Entry::*name)
{
    std::vector<char> buffer(16384);
    Entry entry{};
    Entry* found = nullptr;
    if (lookup(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->*name;
    return std::to_string(id);
}

// The first bytes of a small file of the kernel's ("" when it cannot be read).
std::string smallFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// A kernel list of a few lines ("" when it cannot be read).
std::string kernelList(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while (text.size() < 65536 && (n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

constexpr const char* kTtyClassFolder = "/sys/class/tty";
constexpr const char* kConsolesFile = "/proc/consoles";
constexpr const char* kTtyDriversFile = "/proc/tty/drivers";

std::string& ttyClassFolder()
{
    static std::string folder = kTtyClassFolder;
    return folder;
}
std::string& consolesFile()
{
    static std::string path = kConsolesFile;
    return path;
}
std::string& ttyDriversFile()
{
    static std::string path = kTtyDriversFile;
    return path;
}

// The number of the tty the kernel names name, from ttyClass/NAME/dev.
bool ttyNumber(const std::string& ttyClass, const std::string& name, dev_t& device)
{
    if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
    unsigned first = 0, second = 0;
    if (std::sscanf(smallFile(ttyClass + "/" + name + "/dev").c_str(), "%u:%u", &first, &second) != 2) return false;
    device = makedev(first, second);
    return true;
}

// Whether a line of the kernel's console list names device: by the number
// at its end, or, without one, by the name at its start.
bool consoleLineNames(const std::string& line, dev_t device, const std::string& ttyClass)
{
    std::istringstream words(line);
    std::string name, word, last;
    if (!(words >> name)) return false;
    while (words >> word) last = word;
    unsigned first = 0, second = 0;
    char end = 0;
    if (std::sscanf(last.c_str(), "%u:%u%c", &first, &second, &end) == 2) return makedev(first, second) == device;
    dev_t named = 0;
    return ttyNumber(ttyClass, name, named) && named == device;
}

// Whether the minor range of a tty driver's line ("64", "64-95") holds minor.
bool inMinorRange(const std::string& range, unsigned minorNumber)
{
    unsigned low = 0, high = 0;
    const int n = std::sscanf(range.c_str(), "%u-%u", &low, &high);
    if (n == 1) high = low;
    return n >= 1 && minorNumber >= low && minorNumber <= high;
}

}  // namespace

DeviceFileAccess deviceFileAccess(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    DeviceFileAccess access;
    access.known = true;
    access.owner = accountName(st.st_uid, ::getpwuid_r, &passwd::pw_name);
    access.group = accountName(st.st_gid, ::getgrgid_r, &group::gr_name);
    access.mode = unsigned(st.st_mode & 07777);
    // Joining root's group is no advice to give.
    access.groupReadWrite = st.st_gid != 0 && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    return access;
}

FileNature fileNature(const std::string& path)
{
    struct stat st {};
    if (path.empty()) return FileNature::Missing;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ELOOP) return FileNature::LinkLoop;
        if (errno == ENOTDIR) return FileNature::ThroughFile;
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return FileNature::DanglingLink;
        return FileNature::Missing;
    }
    if (S_ISDIR(st.st_mode)) return FileNature::Folder;
    if (S_ISSOCK(st.st_mode)) return FileNature::Socket;
    if (S_ISFIFO(st.st_mode)) return FileNature::Fifo;
    if (S_ISREG(st.st_mode)) return FileNature::Regular;
    if (!S_ISCHR(st.st_mode)) return FileNature::Device;
    return characterDeviceNature(st.st_rdev, ttyClassFolder());
}

FileNature characterDeviceNature(dev_t device, const std::string& ttyClass)
{
    const unsigned kind = major(device);
    // /dev/tty is 5:0 on every Linux system.
    if (kind == TTYAUX_MAJOR && minor(device) == 0) return FileNature::Terminal;
    if (isConsoleDevice(device, ttyClass)) return FileNature::Console;
    // The slave sides of Unix 98 pseudo-terminals take eight majors; /dev/ptmx is 5:2.
    if ((kind >= UNIX98_PTY_SLAVE_MAJOR && kind < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT) ||
        (kind == TTYAUX_MAJOR && minor(device) == 2))
        return FileNature::PseudoTerminal;
    if (kind == PP_MAJOR) return FileNature::ParallelPort;
    return FileNature::Device;
}

bool isConsoleDevice(dev_t device, const std::string& ttyClass)
{
    if (major(device) == TTYAUX_MAJOR && minor(device) == 1) return true;   // /dev/console
    if (major(device) == TTY_MAJOR && minor(device) < 64) return true;      // /dev/tty0 .. /dev/tty63
    std::istringstream names(smallFile(ttyClass + "/console/active"));
    std::string name;
    while (names >> name) {
        dev_t named = 0;
        if (ttyNumber(ttyClass, name, named) && named == device) return true;
    }
    std::istringstream lines(kernelList(consolesFile()));
    std::string line;
    while (std::getline(lines, line))
        if (consoleLineNames(line, device, ttyClass)) return true;
    return false;
}

void setTtyClassFolder(const std::string& folder) { ttyClassFolder() = folder.empty() ? kTtyClassFolder : folder; }

void setConsolesFile(const std::string& path) { consolesFile() = path.empty() ? kConsolesFile : path; }

void setTtyDriversFile(const std::string& path) { ttyDriversFile() = path.empty() ? kTtyDriversFile : path; }

bool isSerialTtyDevice(dev_t device)
{
    const unsigned kind = major(device), number = minor(device);
    // Lines such as "serial  /dev/ttyS  4 64-95 serial" and
    // "pty_slave  /dev/pts  136 0-1048575 pty:slave".
    const std::string drivers = kernelList(ttyDriversFile());
    if (!drivers.empty()) {
        std::istringstream lines(drivers);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string driver, node, range, type;
            unsigned driverMajor = 0;
            if (!(words >> driver >> node >> driverMajor >> range >> type)) continue;
            if (driverMajor == kind && inMinorRange(range, number) && (type == "serial" || type == "pty:slave"))
                return true;
        }
        return false;
    }
    constexpr unsigned kUsbSerialMajor = 188, kLowDensitySerialMajor = 204;
    return (kind == TTY_MAJOR && number >= 64) ||
           (kind >= UNIX98_PTY_SLAVE_MAJOR && kind < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT) ||
           kind == USB_ACM_MAJOR || kind == kUsbSerialMajor || kind == kLowDensitySerialMajor;
}

std::optional<PortFileKind> deviceFileKind(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
    if (major(st.st_rdev) == PP_MAJOR) return PortFileKind::Parallel;
    if (isSerialTtyDevice(st.st_rdev)) return PortFileKind::Serial;
    return std::nullopt;
}

PortError judgePortFile(const std::string& path, PortFileKind kind, struct stat& judged)
{
    const bool serial = kind == PortFileKind::Serial;
    const PortError otherKind = serial ? portError(PortErrorKind::NotSerial, ENOTTY, path)
                                       : portError(PortErrorKind::NotParallel, ENOTTY, path);
    judged = {};
    if (::stat(path.c_str(), &judged) != 0) return openError(errno, path);
    if (!S_ISCHR(judged.st_mode)) return otherKind;
    switch (characterDeviceNature(judged.st_rdev, ttyClassFolder())) {
    case FileNature::Console: return portError(PortErrorKind::Console, 0, path);
    case FileNature::ParallelPort: return serial ? otherKind : PortError{};
    default: return serial && isSerialTtyDevice(judged.st_rdev) ? PortError{} : otherKind;
    }
}

bool sameFile(int fd, const struct stat& judged)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == judged.st_dev && st.st_ino == judged.st_ino &&
           st.st_mode == judged.st_mode && st.st_rdev == judged.st_rdev;
}

void closeLockedPort(int fd)
{
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

}  // namespace platform
