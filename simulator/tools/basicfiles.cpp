#include "simulator/tools/basicfiles.h"

#include <QSaveFile>
#include <QString>

namespace lurvex {

BasicFileRun compilebasicfile(std::string_view text, const BasicModel& model, double clockmhz,
                              const std::filesystem::path& folder, std::string_view filename)
{
    BasicFileRun run;
    run.path = folder / (std::string(filename.substr(0, filename.find('.'))) + ".asm");
    run.compiled = compile(text, model, clockmhz);
    if (!run.compiled.ok) {
        run.message = run.compiled.message();
        return run;
    }
    const std::string& out = run.compiled.assembler;
    QSaveFile file(QString::fromStdString(run.path.string()));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) || !file.commit()) {
        run.message = "The file '" + run.path.string() + "' could not be written.";
        return run;
    }
    run.ok = true;
    run.message = "The compilation process was successful.\r\nOutput saved as " + run.path.string();
    return run;
}

}  // namespace lurvex
