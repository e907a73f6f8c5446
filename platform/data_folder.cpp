#include "platform/data_folder.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace platform {

namespace {

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The folder without a final "/" ("." for none).
std::string Plain(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? "." : folder;
}

}  // namespace

std::string CompanionFolder(const std::string& exeFolder, const std::string& name, const std::string& installed)
{
    const std::string exe = Plain(exeFolder);
    if (Exists(exe + "/" + name)) return exe;
    const std::string other = Plain(std::filesystem::path(exe + "/" + installed).lexically_normal().string());
    if (Exists(other + "/" + name)) return other;
    return "";
}

std::string DataFolder(const std::string& exeFolder, const std::string& program, const std::string& probe)
{
    const std::string found = CompanionFolder(exeFolder, probe, "../share/" + program);
    return (found.empty() ? Plain(exeFolder) : found) + "/";
}

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || !self.is_absolute() ? std::string() : self.parent_path().string();
}

}  // namespace platform
