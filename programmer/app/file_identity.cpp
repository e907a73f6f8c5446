#include "programmer/app/file_identity.h"

#include "programmer/app/settings.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace brennik {

namespace fs = std::filesystem;

TFileIdentity FileIdentity(const std::string& path)
{
    TFileIdentity id;
    std::error_code error;
    fs::path p = fs::absolute(fs::path(path), error);
    if (error) p = fs::path(path);
    // weakly_canonical follows the links of the part that exists; a last
    // link to a file not made yet (which a save would make) is followed by
    // hand.  40 links at most, as the system follows.
    for (int links = 0; links < 40; ++links) {
        const fs::path resolved = fs::weakly_canonical(p, error);
        p = error ? p.lexically_normal() : resolved;
        if (!fs::is_symlink(fs::symlink_status(p, error))) break;
        const fs::path target = fs::read_symlink(p, error);
        if (error) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    id.Path = p.string();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.Exists = true;
        id.Device = static_cast<unsigned long long>(st.st_dev);
        id.Inode = static_cast<unsigned long long>(st.st_ino);
    }
    return id;
}

bool SameFile(const TFileIdentity& a, const TFileIdentity& b)
{
    if (a.Exists && b.Exists && a.Device == b.Device && a.Inode == b.Inode) return true;
    return !a.Path.empty() && a.Path == b.Path;
}

bool IsSettingsFile(const std::string& path)
{
    const TFileIdentity target = FileIdentity(path);
    for (const std::string& file : SettingsFiles())
        if (SameFile(target, FileIdentity(file))) return true;
    return false;
}

}  // namespace brennik
