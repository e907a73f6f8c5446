#include "simulator/tools/asmfiles.h"

#include "simulator/engine/fileread.h"
#include "simulator/tools/sourcefiles.h"
#include "platform/user_file.h"

#include <optional>
#include <system_error>

namespace lurvex {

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
        run.message = overwritessource(sourcepath.string(), output->string());
        if (!run.message.empty()) return run;
    }
    run.result = assemble(assemblerinput(*source), predefined, configword, progress, progsize, eesize);

    // The listing first, then the image; when the image cannot be written
    // the listing is put back as it was (or removed when there was none),
    // so that a failed assembly leaves the listing of the image beside it.
    const std::string listingpath = run.listingpath.string();
    const platform::UserFile oldlisting = platform::ReadUserFile(listingpath);
    if (const std::string failure = writewholefile(listingpath, run.result.listing); !failure.empty()) {
        run.message = cannotwritetext(run.listingpath.string(), failure);
        return run;
    }
    if (const std::string failure = writewholefile(run.hexpath.string(), run.result.hex); !failure.empty()) {
        std::error_code ignored;
        if (oldlisting.ok())
            writewholefile(listingpath, oldlisting.bytes);
        else
            std::filesystem::remove(run.listingpath, ignored);
        run.message = cannotwritetext(run.hexpath.string(), failure);
        return run;
    }
    notewrite(listingpath, run.result.listing, Writer::Assembler);
    notewrite(run.hexpath.string(), run.result.hex, Writer::Assembler);
    run.ok = true;
    return run;
}

}  // namespace lurvex
