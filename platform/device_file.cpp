#include "platform/device_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <linux/major.h>
#include <pwd.h>
#include <sstream>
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

std::string& ttyClassFolder()
{
    static std::string folder = "/sys/class/tty";
    return folder;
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
        if (name.find('/') != std::string::npos || name == "." || name == "..") continue;
        unsigned first = 0, second = 0;
        if (std::sscanf(smallFile(ttyClass + "/" + name + "/dev").c_str(), "%u:%u", &first, &second) == 2 &&
            makedev(first, second) == device)
            return true;
    }
    return false;
}

void setTtyClassFolder(const std::string& folder) { ttyClassFolder() = folder.empty() ? "/sys/class/tty" : folder; }

}  // namespace platform
