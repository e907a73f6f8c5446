// asmtool [--config HEX] [--models DIR] MODEL SOURCE
//
// Assembles SOURCE with the predefined symbols of MODEL (for example
// PIC16F84) and writes the listing and the HEX image beside it.  Exit status:
// 0 without errors, 1 with source errors, 2 when the run could not be made.
#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/tools/asmfiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: asmtool [--config HEX] [--models DIR] MODEL SOURCE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace lurvex;
    std::string models = BRK_MODEL_DIR, config;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--config" || arg == "--models") && i + 1 < argc) (arg == "--config" ? config : models) = argv[++i];
        else if (arg.starts_with("-")) return usage();
        else positional.push_back(arg);
    }
    if (positional.size() != 2) return usage();
    if (!models.empty() && models.back() != '/') models += '/';

    const std::string name = modelfilename(positional[0]);
    auto model = std::find_if(mcumodels.begin(), mcumodels.end(),
                              [&](const McuModel& m) { return modelfilename(m.name) == name; });
    if (model == mcumodels.end()) {
        std::fprintf(stderr, "unknown model %s\n", positional[0].c_str());
        return 2;
    }
    int32_t configword = hexwordvalue(config.empty() ? std::string(model->configword) : config);
    if (configword < 0 || configword > 0x3FFF) {
        std::fprintf(stderr, "the configuration word must be 4 upper-case hex digits, 0000 to 3FFF\n");
        return 2;
    }

    RegisterTables tables;
    CfgResult cfg = loadcfgfile(models, name, tables);
    if (cfg.status != CfgStatus::Ok) {
        std::fprintf(stderr, "%s\n", cfg.message.c_str());
        return 2;
    }
    AsmSymbolLoad symbols = loadasmsymbols(tables.cfgsection2, name);
    for (const std::string& message : symbols.messages) std::fprintf(stderr, "%s\n", message.c_str());

    const std::filesystem::path source(positional[1]);
    AsmFileRun run = assemblefile(source.parent_path().empty() ? "." : source.parent_path(),
                                  source.filename().string(), symbols.symbols, configword, {}, model->progsize,
                                  model->eesize);
    if (!run.ok) {
        std::fprintf(stderr, "%s\n", run.message.c_str());
        return 2;
    }
    std::printf("%s\n%s\nNumber of errors = %d\n", run.listingpath.c_str(), run.hexpath.c_str(), run.result.errors);
    return run.result.errors == 0 ? 0 : 1;
}
