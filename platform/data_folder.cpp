#include "platform/data_folder.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

std::string DataFolder(const std::string& exeFolder, const std::string& program, const std::string& probe)
{
    const QDir exe(QString::fromStdString(exeFolder));
    if (QFileInfo::exists(exe.filePath(QString::fromStdString(probe)))) return exe.path().toStdString() + "/";
    const QString shared = QDir::cleanPath(exe.filePath("../share/" + QString::fromStdString(program)));
    if (QFileInfo::exists(QDir(shared).filePath(QString::fromStdString(probe)))) return shared.toStdString() + "/";
    return exe.path().toStdString() + "/";
}

}  // namespace platform
