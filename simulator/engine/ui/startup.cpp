#include "simulator/engine/ui/startup.h"

#include "platform/data_folder.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace lurvex {

std::string defaultlockpath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return (folder + "/lurvex-" + qEnvironmentVariable("USER", "user") + ".lock").toStdString();
}

int runlurvex(Simulator& s, UiDialogs& dialogs, const std::string& exepath, const std::string& lockpath,
              bool eventloop)
{
    QLockFile lock(QString::fromStdString(lockpath));
    lock.setStaleLockTime(0);  // a lock left by a copy that died is taken over
    if (!lock.tryLock(0)) return 0;

    s.apppath = platform::DataFolder(programfolder(exepath), "lurvex", "pic16f84.cfg");
    MainWindow form(s, dialogs);
    if (form.failed()) return 1;
    form.show();
    if (!eventloop) return 0;
    const int status = QApplication::exec();
    return form.failed() ? 1 : status;
}

}  // namespace lurvex
