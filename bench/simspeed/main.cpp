// simspeed: runs an Intel HEX file for N instructions with observers that do
// nothing and prints instructions per second.  With --gpsim it also runs
// gpsim on the same file for the same number of instruction cycles
// ("break c N", "run", "quit") and prints both rates and their ratio.
// Each side runs three times and its best time counts (the machine is shared).
//
//   simspeed [--gpsim] <model 0..7> <file.hex> <instructions>
#include "simulator/engine/hexloader.h"
#include "simulator/engine/simulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace lurvex;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Wall time of gpsim running `cycles` instruction cycles of the file.
double gpsimtime(const std::string& chip, const std::string& hex, int64_t cycles)
{
    const std::string script = "/tmp/simspeed_" + std::to_string(cycles) + ".stc";
    std::ofstream(script) << "break c " << cycles << "\nrun\nquit\n";
    const std::string cmd = "gpsim -i -p p" + chip + " '" + hex + "' -c " + script + " >/dev/null 2>&1";
    const auto start = Clock::now();
    const int rc = std::system(cmd.c_str());
    const double t = seconds(start);
    std::remove(script.c_str());
    return rc == 0 ? t : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    int a = 1;
    const bool withgpsim = argc > 1 && std::string(argv[1]) == "--gpsim";
    if (withgpsim) ++a;
    if (argc - a < 3) {
        std::fprintf(stderr, "usage: simspeed [--gpsim] <model 0..7> <file.hex> <instructions>\n");
        return 2;
    }
    Simulator& s = sim();
    s.mcumodel = std::atoi(argv[a]);
    s.apppath = LURVEX_MODELS_DIR;
    if (CfgResult r = s.setupmodel(); r.status != CfgStatus::Ok) {
        std::fprintf(stderr, "simspeed: %s\n", r.message.c_str());
        return 1;
    }
    const std::string hex = argv[a + 1];
    if (HexLoadResult r = s.loadprogram(hex); !r.ok()) {
        std::fprintf(stderr, "simspeed: %s\n", r.message.c_str());
        return 1;
    }
    const int64_t n = std::atoll(argv[a + 2]);

    constexpr int rounds = 3;
    double t = 1e300;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) s.clean();
        const auto start = Clock::now();
        while (s.instcount < n && !s.stoprequest) s.executestep();
        t = std::min(t, seconds(start));
    }
    const double ips = static_cast<double>(s.instcount) / t;
    const int64_t cycles = s.cyclecount / 4;
    std::printf("build type: %s\n", SIMSPEED_BUILD_TYPE);
    std::printf("lurvex: %lld instructions, %lld cycles in %.3f s: %.1f M instructions/s\n",
                static_cast<long long>(s.instcount), static_cast<long long>(cycles), t, ips / 1e6);
    if (!withgpsim) return 0;

    const std::string chip = modelfilename(s.model().name).substr(3);  // "16f84"
    // gpsim's start-up (processor, file) is measured with a short run and taken off.
    double tstart = 1e300, tfull = 1e300;
    for (int round = 0; round < rounds; ++round) {
        tstart = std::min(tstart, gpsimtime(chip, hex, 1000));
        tfull = std::min(tfull, gpsimtime(chip, hex, cycles));
    }
    if (tstart < 0 || tfull < 0) {
        std::fprintf(stderr, "simspeed: gpsim did not run\n");
        return 1;
    }
    const double gips = static_cast<double>(s.instcount) / (tfull - tstart);
    std::printf("gpsim:  %lld cycles in %.3f s (start-up %.3f s): %.1f M instructions/s\n",
                static_cast<long long>(cycles), tfull, tstart, gips / 1e6);
    std::printf("ratio lurvex/gpsim: %.2f\n", ips / gips);
    return 0;
}
