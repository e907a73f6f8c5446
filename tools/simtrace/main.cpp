// simtrace: loads an Intel HEX file for a model, executes N steps without
// windows and prints one line per step: PC, W, STATUS, FSR, PCLATH, INTCON,
// the file registers written (physical number = new value), instcount,
// cyclecount and the instruction text.
//
//   simtrace <model 0..7 | name> <file.hex> <steps> [models folder]
#include "simulator/engine/hexloader.h"
#include "simulator/engine/modelfile.h"
#include "simulator/engine/simulator.h"
#include "simulator/engine/texthelpers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace lurvex;

namespace {

// Matches the argument as a model name first, comparing both sides through modelfilename, and only
// then as a single digit below '0' + modelcount; any other argument gives -1.
int parsemodel(const std::string& arg)
{
    for (int m = 0; m < modelcount; ++m)
        if (modelfilename(mcumodels[static_cast<size_t>(m)].name) == modelfilename(arg)) return m;
    if (arg.size() == 1 && arg[0] >= '0' && arg[0] < '0' + modelcount) return arg[0] - '0';
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: simtrace <model 0..7 | name> <file.hex> <steps> [models folder]\n");
        return 2;
    }
    Simulator& s = sim();
    s.mcumodel = parsemodel(argv[1]);
    if (s.mcumodel < 0) {
        std::fprintf(stderr, "simtrace: unknown model '%s'\n", argv[1]);
        return 2;
    }
    // A folder given on the command line gets a "/" appended, while LURVEX_MODELS_DIR is used
    // exactly as it is.
    s.apppath = argc > 4 ? std::string(argv[4]) + "/" : LURVEX_MODELS_DIR;
    // Failures of the model setup or the HEX load end with status 1; a bad command line ends with
    // status 2.
    if (CfgResult r = s.setupmodel(); r.status != CfgStatus::Ok) {
        std::fprintf(stderr, "simtrace: %s\n", r.message.c_str());
        return 1;
    }
    if (HexLoadResult r = s.loadprogram(argv[2]); !r.ok()) {
        std::fprintf(stderr, "simtrace: %s\n", r.message.c_str());
        return 1;
    }
    char* end = nullptr;
    // The count is read in base 10 and must fill the whole argument, so "10x" and "-1" are both
    // refused; "0" is accepted and prints no lines.
    const long steps = std::strtol(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || steps < 0) {
        std::fprintf(stderr, "simtrace: the step count '%s' is not a number\n", argv[3]);
        return 2;
    }
    // The loop stops early once the simulator sets stoprequest, so fewer than the requested lines
    // can appear.
    for (long i = 0; i < steps && !s.stoprequest; ++i) {
        const auto before = s.regfile;
        s.executestep();
        std::string written;
        // Every register whose value differs from the state before the step is listed, except PCL;
        // if nothing changed, the brackets print as "[ ]".
        for (int p = 0; p < regcount; ++p)
            if (before[static_cast<size_t>(p)] != s.regfile[static_cast<size_t>(p)] && p != reg::pcl)
                written.append(" ").append(hex3(p)).append("=").append(hex2(s.regfile[static_cast<size_t>(p)]));
        // The instruction text is printed with its explicit size through %.*s, so it needs no
        // terminating null.
        std::printf("PC=%s W=%s STATUS=%s FSR=%s PCLATH=%s INTCON=%s [%s ] inst=%lld cyc=%lld %.*s\n",
                    hex4(s.pcreg).c_str(), hex2(s.wreg).c_str(), hex2(s.regfile[reg::status]).c_str(),
                    hex2(s.regfile[reg::fsr]).c_str(), hex2(s.regfile[reg::pclath]).c_str(),
                    hex2(s.regfile[reg::intcon]).c_str(), written.c_str(), static_cast<long long>(s.instcount),
                    static_cast<long long>(s.cyclecount), static_cast<int>(s.lastinst().size()), s.lastinst().data());
    }
    return 0;
}
