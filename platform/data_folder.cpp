#include "platform/data_folder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace platform {

std::string CompanionFolder(const std::string& exeFolder, const std::string& name, const std::string& installed)
{
    const QDir exe(QString::fromStdString(exeFolder));
    const QString file = QString::fromStdString(name);
    if (QFileInfo::exists(exe.filePath(file))) return exe.path().toStdString();
    const QString other = QDir::cleanPath(exe.filePath(QString::fromStdString(installed)));
    if (QFileInfo::exists(QDir(other).filePath(file))) return other.toStdString();
    return "";
}

std::string DataFolder(const std::string& exeFolder, const std::string& program, const std::string& probe)
{
    const std::string found = CompanionFolder(exeFolder, probe, "../share/" + program);
    return (found.empty() ? QDir(QString::fromStdString(exeFolder)).path().toStdString() : found) + "/";
}

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || !self.is_absolute() ? std::string() : self.parent_path().string();
}

}  // namespace platform
