#include "simulator/tools/asmfiles.h"

#include "simulator/engine/fileread.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <memory>
#include <optional>

namespace lurvex {

namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

std::string cannotwrite(const std::filesystem::path& path)
{
    return "The file '" + path.string() + "' could not be written.";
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

    // Both texts go to temporary files first; only when both are complete
    // are they renamed into place.
    const std::pair<const std::filesystem::path*, const std::string*> outputs[] = {
        {&run.listingpath, &run.result.listing}, {&run.hexpath, &run.result.hex}};
    std::unique_ptr<QSaveFile> files[2];
    for (int i = 0; i < 2; ++i) {
        const auto& [path, text] = outputs[i];
        files[i] = std::make_unique<QSaveFile>(qpath(*path));
        if (!files[i]->open(QIODevice::WriteOnly) ||
            files[i]->write(text->data(), static_cast<qint64>(text->size())) != static_cast<qint64>(text->size())) {
            run.message = cannotwrite(*path);
            return run;  // the QSaveFile destructors discard the temporary files
        }
    }
    if (!files[0]->commit()) {
        run.message = cannotwrite(run.listingpath);
        return run;
    }
    if (!files[1]->commit()) {
        QFile::remove(qpath(run.listingpath));
        run.message = cannotwrite(run.hexpath);
        return run;
    }
    run.ok = true;
    return run;
}

}  // namespace lurvex
