#include "platform/qt/desktop_tools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

namespace platform {
namespace {

class SystemDesktopTools final : public DesktopTools {
public:
    bool available(const std::string& tool) override
    {
        return !QStandardPaths::findExecutable(QString::fromStdString(tool)).isEmpty();
    }
    int run(const std::string& tool, const std::vector<std::string>& args) override
    {
        const QString program = QStandardPaths::findExecutable(QString::fromStdString(tool));
        if (program.isEmpty()) return -1;
        QStringList list;
        for (const std::string& a : args) list << QString::fromStdString(a);
        QProcess p;
        // What the tool says stays off the program's terminal: its
        // failures are not reported.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program, list);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(1000);
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

DesktopTools* current = nullptr;

}  // namespace

DesktopTools& desktopTools()
{
    static SystemDesktopTools system;
    return current ? *current : system;
}

void setDesktopTools(DesktopTools* tools) { current = tools; }

bool RecordingDesktopTools::available(const std::string& tool)
{
    return std::find(present.begin(), present.end(), tool) != present.end();
}

int RecordingDesktopTools::run(const std::string& tool, const std::vector<std::string>& args)
{
    calls.push_back({tool, args});
    return available(tool) ? 0 : -1;
}

}  // namespace platform
