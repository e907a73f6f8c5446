#include "simulator/engine/ui/startup.h"

#include "platform/data_folder.h"
#include "platform/settings_store.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <cstdio>

namespace lurvex {

std::string defaultlockpath() { return platform::SettingsStore::location() + "/.lurvex.lock"; }

std::string lurvexusage(const std::string& settingsfile, const std::string& examples)
{
    // Each file stands on a line of its own, so that the other lines fit an
    // 80-column terminal whatever the folders are called.
    return "Usage: lurvex [--help]\n"
           "Simulates the PIC16F83, 16F84, 16F873, 16F874, 16F876, 16F877, 16F627 and\n"
           "16F628 in a window, with an assembler and a BASIC compiler; it takes no other\n"
           "switches.\n"
           "  --help  print this and end\n"
           "It needs a display (DISPLAY or WAYLAND_DISPLAY). One copy runs per user: a\n"
           "second one prints \"lurvex is already running\" on standard error and ends.\n"
           "Settings (section [Settings]; edit them while lurvex is not running):\n"
           "  " + settingsfile + "\n"
           "The example programs of Help, Getting Started:\n"
           "  " + examples + "\n"
           "The compiler and the assembler write beside their source: copy the examples\n"
           "to a folder of your own first, such as ~/lurvex (the file dialogs open there\n"
           "until you choose another folder).\n"
           "Exit status: 0 when the window was closed (and for a second copy), 1 when no\n"
           "display was found or a model file is missing or damaged, 2 for any other\n"
           "parameter (this text then goes to standard error).\n";
}

std::string examplesfolder(const std::string& exefolder)
{
    // Installed, the examples have a folder of their own beside the model
    // files; in a build tree they lie beside the program.
    std::string data = platform::DataFolder(exefolder, "lurvex", "pic16f84.cfg");
    if (QFileInfo(QString::fromStdString(data + "examples")).isDir()) return data + "examples";
    if (data.size() > 1 && data.back() == '/') data.pop_back();
    return data;
}

bool askshelp(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "--help") != args.end();
}

std::string unknownparameter(const std::vector<std::string>& args)
{
    for (const std::string& a : args)
        if (a != "--help") return a.empty() ? "\"\"" : a;
    return "";
}

std::string usageerror(const std::string& parameter, const std::string& usage)
{
    return "lurvex: unknown parameter " + parameter + "\n" + usage;
}

std::string nodisplaytext(bool named, const std::string& display)
{
    if (!named)
        return "lurvex: no display found, so the window cannot be shown (DISPLAY or WAYLAND_DISPLAY names the "
               "display to use)\n";
    return "lurvex: the display " + (display.empty() ? std::string() : display + " ") +
           "cannot be opened; the window cannot be shown\n";
}

int runlurvex(Simulator& s, UiDialogs& dialogs, const std::string& exepath, const std::string& lockpath,
              bool eventloop)
{
    const QString lockfile = QString::fromStdString(lockpath);
    QDir().mkpath(QFileInfo(lockfile).absolutePath());
    QLockFile lock(lockfile);
    lock.setStaleLockTime(0);  // a lock left by a copy that died is taken over
    // Only a lock that another copy holds stops this one; where no lock can
    // be made (a folder that may not be written) the program runs without.
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        std::fputs(alreadyrunningtext, stderr);
        return 0;
    }

    s.apppath = platform::DataFolder(programfolder(exepath), "lurvex", "pic16f84.cfg");
    MainWindow form(s, dialogs);
    if (form.failed()) return 1;
    form.show();
    if (!eventloop) return 0;
    const int status = QApplication::exec();
    return form.failed() ? 1 : status;
}

}  // namespace lurvex
