#include "platform/device_file.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        return FileNature::Missing;
    }
    if (S_ISDIR(st.st_mode)) return FileNature::Folder;
    if (S_ISSOCK(st.st_mode)) return FileNature::Socket;
    if (S_ISFIFO(st.st_mode)) return FileNature::Fifo;
    if (S_ISREG(st.st_mode)) return FileNature::Regular;
    // /dev/tty is 5:0 on every Linux system.
    if (S_ISCHR(st.st_mode) && major(st.st_rdev) == 5 && minor(st.st_rdev) == 0) return FileNature::Terminal;
    return FileNature::Device;
}

}  // namespace platform
