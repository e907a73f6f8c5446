// simspeed: runs an Intel HEX file for N instructions with observers that do
// nothing and prints instructions per second.  With --gpsim it also runs
// gpsim on the same file for the same number of instruction cycles
// ("break c N", "run", "quit") and prints both rates and their ratio.
// Each side runs three times and its best time counts (the machine is shared).
// Both wall time and processor time are given: on a loaded machine the
// processor time (of this process, and of the gpsim child) is the steadier.
//
//   simspeed [--gpsim] <model 0..7> <file.hex> <instructions>
#include "simulator/engine/hexloader.h"
#include "simulator/engine/simulator.h"

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>

using namespace lurvex;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double cpuseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double childcpuseconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto sec = [](const timeval& v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

struct Times {
    double wall, cpu;
};

// Wall and processor time of gpsim running `cycles` instruction cycles of the file.
Times gpsimtime(const std::string& chip, const std::string& hex, int64_t cycles)
{
    const std::string script = "/tmp/simspeed_" + std::to_string(cycles) + ".stc";
    std::ofstream(script) << "break c " << cycles << "\nrun\nquit\n";
    const std::string cmd = "gpsim -i -p p" + chip + " '" + hex + "' -c " + script + " >/dev/null 2>&1";
    const auto start = Clock::now();
    const double cpu = childcpuseconds();
    const int rc = std::system(cmd.c_str());
    const Times t{seconds(start), childcpuseconds() - cpu};
    std::remove(script.c_str());
    return rc == 0 ? t : Times{-1, -1};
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
    double t = 1e300, tcpu = 1e300;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) s.clean();
        const auto start = Clock::now();
        const double cpu = cpuseconds();
        // As the window's full-speed run does: blocks of steps.
        while (s.instcount < n && !s.stoprequest) s.executesteps(std::min<int64_t>(1024, n - s.instcount));
        t = std::min(t, seconds(start));
        tcpu = std::min(tcpu, cpuseconds() - cpu);
    }
    const double ips = static_cast<double>(s.instcount) / t;
    const double ipscpu = static_cast<double>(s.instcount) / tcpu;
    const int64_t cycles = s.cyclecount / 4;
    std::printf("build type: %s\n", SIMSPEED_BUILD_TYPE);
    std::printf("lurvex: %lld instructions, %lld cycles in %.3f s: %.1f M instructions/s (processor time %.3f s: %.1f M/s)\n",
                static_cast<long long>(s.instcount), static_cast<long long>(cycles), t, ips / 1e6, tcpu, ipscpu / 1e6);
    if (!withgpsim) return 0;

    const std::string chip = modelfilename(s.model().name).substr(3);  // "16f84"
    // gpsim's start-up (processor, file) is measured with a short run and taken off.
    Times tstart{1e300, 1e300}, tfull{1e300, 1e300};
    for (int round = 0; round < rounds; ++round) {
        const Times a = gpsimtime(chip, hex, 1000), b = gpsimtime(chip, hex, cycles);
        if (a.wall < 0 || b.wall < 0) {
            std::fprintf(stderr, "simspeed: gpsim did not run\n");
            return 1;
        }
        tstart = {std::min(tstart.wall, a.wall), std::min(tstart.cpu, a.cpu)};
        tfull = {std::min(tfull.wall, b.wall), std::min(tfull.cpu, b.cpu)};
    }
    const double gips = static_cast<double>(s.instcount) / (tfull.wall - tstart.wall);
    const double gipscpu = static_cast<double>(s.instcount) / (tfull.cpu - tstart.cpu);
    std::printf("gpsim:  %lld cycles in %.3f s (start-up %.3f s): %.1f M instructions/s (processor time %.3f s: %.1f M/s)\n",
                static_cast<long long>(cycles), tfull.wall, tstart.wall, gips / 1e6, tfull.cpu - tstart.cpu, gipscpu / 1e6);
    std::printf("ratio lurvex/gpsim: %.2f (processor time: %.2f)\n", ips / gips, ipscpu / gipscpu);
    return 0;
}
