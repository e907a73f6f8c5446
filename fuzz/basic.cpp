// The BASIC compiler on any text.  The editor formats its text before a
// compile; the formatter is left out here, as it takes nine tenths of the
// time, and the seeds are in its form.  The model (one of the eight) and the clock follow from the text's length, so
// every model is reached.  A program that compiles gives output lines the
// assembler reads in full and that assemble without an error within the
// model's program memory; a refused one names a line of the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/tools/assembler.h"
#include "simulator/tools/basiccompiler.h"
#include "simulator/tools/basicformat.h"

namespace {

struct Model {
    lurvex::BasicModel basic;
    std::vector<lurvex::BasicKeyword> keywords;
    std::vector<lurvex::AsmSymbol> asmsymbols;
    int32_t configword = 0;
    int32_t progsize = 0;
};

std::vector<Model> models;

constexpr std::array<double, 4> clocks{4, 20, 0.032768, 10};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace lurvex;
    for (size_t i = 0; i < mcumodels.size(); ++i) {
        const std::string name = modelfilename(mcumodels[i].name);
        RegisterTables tables;
        if (loadcfgfile(BRK_SOURCE_DIR "/simulator/engine/models/", name, tables).status != CfgStatus::Ok)
            std::abort();
        const BasicSymbolLoad symbols = loadbasicsymbols(tables.cfgsection3, name);
        models.push_back({{static_cast<int>(i), tables.gpraddrs, symbols.symbols},
                          symbols.keywords,
                          loadasmsymbols(tables.cfgsection2, name).symbols,
                          hexwordvalue(mcumodels[i].configword), mcumodels[i].progsize});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lurvex;
    const Model& model = models[size % models.size()];
    const double clock = clocks[(size / models.size()) % clocks.size()];
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const BasicCompileResult r = compile(text, model.basic, clock);
    if (!r.ok) {
        const std::vector<std::string> lines = splitsourcelines(text);
        if (r.errorline < 1 || r.errorline > static_cast<int>(lines.size()) + 1 || r.errortext.empty())
            std::abort();
        return 0;
    }
    for (const std::string& line : splitsourcelines(r.assembler))
        if (line.size() > basicoutputwidth) std::abort();
    if (assemble(r.assembler, model.asmsymbols, model.configword, {}, model.progsize).errors != 0) std::abort();
    return 0;
}
