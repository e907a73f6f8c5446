// simspeed: runs Intel HEX files for N instructions each with observers that
// do nothing and prints instructions per second.  Several model:file pairs
// may be given; each round runs every pair once, in turn (with --gpsim,
// gpsim's run of the same pair follows ours), so the machine's load falls on
// all of them alike, and the figures printed are the medians over the rounds.
// With --check, each pair's end state after our run (W and every
// general-purpose register of the model) is compared with gpsim's after the
// same number of instruction cycles; a difference is printed and the exit
// status is 1.
//
//   simspeed [--gpsim] [--check] [--rotate] [--rounds R] <instructions> <model 0..7>:<file.hex> ...
//
// Our figure is in-process (the run alone, the file loaded); gpsim's is its
// whole process for the run minus its whole process for 1000 cycles (its
// start-up taken off).  Wall time is the figure; the processor time of the
// run is printed beside it.  On a shared machine a core's speed changes from
// one second to the next with what else runs on it, and processor time does
// not show it; so the ratios are also given as medians of each round's ratio
// ("paired"): the runs of one round, ours and gpsim's back to back and the
// pairs one after the other, meet much the same machine.
//
// With --rotate, each round runs on one processor, gpsim with it, and the
// next round on the next (bench/rotate.h).  Without it the scheduler places
// ours and each gpsim process where it likes, often on processors of
// different speed.
#include "bench/rotate.h"
#include "simulator/engine/hexloader.h"
#include "simulator/engine/simulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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
    double wall = 0, cpu = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string gpsimcommand(const std::string& chip, const std::string& hex, int64_t cycles, bool dump,
                         const std::string& script)
{
    std::ofstream(script) << "break c " << cycles << "\nrun\n" << (dump ? "dump\n" : "") << "quit\n";
    return "gpsim -i -p p" + chip + " '" + hex + "' -c " + script;
}

// Wall and processor time of a whole gpsim process running `cycles`
// instruction cycles of the file.
Times gpsimtime(const std::string& chip, const std::string& hex, int64_t cycles)
{
    const std::string script = "/tmp/simspeed_" + std::to_string(getpid()) + ".stc";
    const std::string cmd = gpsimcommand(chip, hex, cycles, false, script) + " >/dev/null 2>&1";
    const auto start = Clock::now();
    const double cpu = childcpuseconds();
    const int rc = std::system(cmd.c_str());
    const Times t{seconds(start), childcpuseconds() - cpu};
    std::remove(script.c_str());
    return rc == 0 ? t : Times{-1, -1};
}

// gpsim's register file and W after `cycles` instruction cycles: address ->
// value for every implemented register, W under -1.
std::map<int, int> gpsimstate(const std::string& chip, const std::string& hex, int64_t cycles)
{
    const std::string script = "/tmp/simspeed_dump_" + std::to_string(getpid()) + ".stc";
    std::map<int, int> state;
    FILE* p = popen((gpsimcommand(chip, hex, cycles, true, script) + " 2>/dev/null").c_str(), "r");
    if (!p) return state;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    pclose(p);
    std::remove(script.c_str());
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        unsigned row = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%4x:%n", &row, &used) == 1 && used == 5) {
            std::istringstream cells(line.substr(5));
            for (int i = 0; i < 16; ++i) {
                std::string cell;
                if (!(cells >> cell)) break;
                if (cell != "--") state[static_cast<int>(row) + i] = std::stoi(cell, nullptr, 16);
            }
        } else if (line.rfind("W = ", 0) == 0) {
            state[-1] = std::stoi(line.substr(4), nullptr, 16);
        }
    }
    return state;
}

// The differences of our end state from gpsim's, one line each.
std::vector<std::string> comparestate(Simulator& s, const std::map<int, int>& theirs)
{
    std::vector<std::string> diffs;
    auto check = [&](const std::string& what, int key, int ours) {
        const auto it = theirs.find(key);
        if (it == theirs.end())
            diffs.push_back(what + ": not in gpsim's dump");
        else if (it->second != ours)
            diffs.push_back(what + ": ours " + std::to_string(ours) + ", gpsim " + std::to_string(it->second));
    };
    check("W", -1, s.wreg);
    for (int addr : s.tables.gpraddrs) {
        char name[16];
        std::snprintf(name, sizeof name, "%03Xh", addr);
        check(name, addr, s.regfile[static_cast<size_t>(s.tables.regmap[static_cast<size_t>(addr)])]);
    }
    return diffs;
}

struct Pair {
    int model = 0;
    std::string hex;
    std::vector<double> ours, ourscpu, theirs, theirscpu;
    int64_t instructions = 0, cycles = 0;
};

bool setup(Simulator& s, const Pair& p)
{
    s.mcumodel = p.model;
    s.apppath = LURVEX_MODELS_DIR;
    if (CfgResult r = s.setupmodel(); r.status != CfgStatus::Ok) {
        std::fprintf(stderr, "simspeed: %s\n", r.message.c_str());
        return false;
    }
    if (HexLoadResult r = s.loadprogram(p.hex); !r.ok()) {
        std::fprintf(stderr, "simspeed: %s: %s\n", p.hex.c_str(), r.message.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool withgpsim = false, check = false, rotate = false;
    int rounds = 5;
    int a = 1;
    for (; a < argc && argv[a][0] == '-'; ++a) {
        const std::string opt = argv[a];
        if (opt == "--gpsim")
            withgpsim = true;
        else if (opt == "--check")
            check = true;
        else if (opt == "--rotate")
            rotate = true;
        else if (opt == "--rounds" && a + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++a]));
        else
            break;
    }
    if (argc - a < 2) {
        std::fprintf(stderr, "usage: simspeed [--gpsim] [--check] [--rotate] [--rounds R] <instructions> "
                             "<model 0..7>:<file.hex> ...\n");
        return 2;
    }
    const int64_t n = std::atoll(argv[a++]);
    std::vector<Pair> pairs;
    for (; a < argc; ++a) {
        const std::string arg = argv[a];
        const size_t colon = arg.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "simspeed: %s is not <model>:<file.hex>\n", arg.c_str());
            return 2;
        }
        Pair p;
        p.model = std::atoi(arg.substr(0, colon).c_str());
        p.hex = arg.substr(colon + 1);
        pairs.push_back(p);
    }

    Simulator& s = sim();
    int status = 0;
    const RoundProcessors processors;
    for (int round = 0; round < rounds; ++round) {
        if (rotate) processors.pin(round);
        for (Pair& p : pairs) {
            if (!setup(s, p)) return 1;
            const auto start = Clock::now();
            const double cpu = cpuseconds();
            // As the window's full-speed run does: blocks of steps.
            while (s.instcount < n && !s.stoprequest) s.executesteps(std::min<int64_t>(1024, n - s.instcount));
            p.ours.push_back(seconds(start));
            p.ourscpu.push_back(cpuseconds() - cpu);
            p.instructions = s.instcount;
            p.cycles = s.cyclecount / 4;
            const std::string chip = modelfilename(s.model().name).substr(3);  // "16f84"
            if (check && round == 0) {
                const std::vector<std::string> diffs = comparestate(s, gpsimstate(chip, p.hex, p.cycles - 1));
                for (const std::string& d : diffs)
                    std::printf("DIFFERS model %d %s: %s\n", p.model, p.hex.c_str(), d.c_str());
                if (!diffs.empty()) status = 1;
            }
            if (withgpsim) {
                const Times full = gpsimtime(chip, p.hex, p.cycles), base = gpsimtime(chip, p.hex, 1000);
                if (full.wall < 0 || base.wall < 0) {
                    std::fprintf(stderr, "simspeed: gpsim did not run\n");
                    return 1;
                }
                p.theirs.push_back(full.wall - base.wall);
                p.theirscpu.push_back(full.cpu - base.cpu);
            }
        }
    }

    std::printf("build type: %s; %d rounds, medians; ours in-process, gpsim whole process less its start-up%s\n",
                SIMSPEED_BUILD_TYPE, rounds,
                rotate ? "; each round on one processor, the next round on the next" : "");
    // The median over the rounds of a ratio of two runs in the same round.
    const auto paired = [&](const std::vector<double>& a, const std::vector<double>& b, double scale) {
        std::vector<double> r;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i] * scale);
        return median(r);
    };
    double firstips = 0;
    for (const Pair& p : pairs) {
        const double ips = static_cast<double>(p.instructions) / median(p.ours);
        const double ipscpu = static_cast<double>(p.instructions) / median(p.ourscpu);
        if (firstips == 0) firstips = ips;
        const std::string file = p.hex.substr(p.hex.find_last_of('/') + 1);
        const Pair& first = pairs.front();
        std::printf("model %d %-18s %lld instructions, %lld cycles: lurvex %6.1f M/s (processor time %6.1f M/s), "
                    "first pair / this %.2f (paired %.2f)",
                    p.model, file.c_str(), static_cast<long long>(p.instructions), static_cast<long long>(p.cycles),
                    ips / 1e6, ipscpu / 1e6, firstips / ips,
                    paired(p.ours, first.ours,
                           static_cast<double>(first.instructions) / static_cast<double>(p.instructions)));
        if (withgpsim) {
            const double gips = static_cast<double>(p.instructions) / median(p.theirs);
            const double gipscpu = static_cast<double>(p.instructions) / median(p.theirscpu);
            std::printf(", gpsim %6.1f M/s (processor time %6.1f M/s), lurvex/gpsim %.2f (processor time %.2f, "
                        "paired %.2f)",
                        gips / 1e6, gipscpu / 1e6, ips / gips, ipscpu / gipscpu, paired(p.theirs, p.ours, 1));
        }
        std::printf("\n");
    }
    return status;
}
