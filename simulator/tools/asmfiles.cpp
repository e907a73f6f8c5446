#include "simulator/tools/asmfiles.h"

#include "simulator/engine/fileread.h"

#include <QFile>
#include <QString>

#include <optional>
#include <utility>

namespace lurvex {

namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

std::string cannotwrite(const std::filesystem::path& path, const std::string& reason)
{
    return "The file '" + path.string() + "' could not be written: " + reason + ".";
}

}  // namespace

std::string asmbasename(std::string_view sourcename) { return std::string(sourcename.substr(0, sourcename.find('.'))); }

AsmFileRun assemblefile(const std::filesystem::path& folder, std::string_view sourcename,
                        const std::vector<AsmSymbol>& predefined, int32_t configword, const AsmProgress& progress,
                        int32_t progsize, int32_t eesize)
{
    AsmFileRun run;
    const std::filesystem::path sourcepath = folder / std::string(sourcename);
    const std::string base = asmbasename(sourcename);
    run.listingpath = folder / (base + ".lst");
    run.hexpath = folder / (base + ".hex");

    std::string reason;
    std::optional<std::string> source = readwholefile(sourcepath.string(), &reason);
    if (!source) {
        run.message = "The source file '" + sourcepath.string() + "' could not be read: " + reason + ".";
        return run;
    }
    // A source named like one of its outputs (prog.hex, or a link to
    // prog.lst) would be replaced by it.
    for (const std::filesystem::path* output : {&run.listingpath, &run.hexpath}) {
        std::error_code ec;
        if (*output == sourcepath || std::filesystem::equivalent(*output, sourcepath, ec)) {
            run.message = "The source file '" + sourcepath.string() + "' would be overwritten by '" +
                          output->filename().string() + "'.";
            return run;
        }
    }
    run.result = assemble(*source, predefined, configword, progress, progsize, eesize);

    // Each output replaces its old file only when it is complete; when the
    // image cannot be written, the listing written before it goes too.
    for (const auto& [path, text] : {std::pair{&run.listingpath, &run.result.listing},
                                     std::pair{&run.hexpath, &run.result.hex}}) {
        const std::string failure = writewholefile(path->string(), *text);
        if (failure.empty()) continue;
        if (path == &run.hexpath) QFile::remove(qpath(run.listingpath));
        run.message = cannotwrite(*path, failure);
        return run;
    }
    run.ok = true;
    return run;
}

}  // namespace lurvex
