// Differential test against gpsim: programs assembled with gpasm run in both
// simulators and are compared after every step on the program counter, W,
// STATUS and the registers written.  gpsim and gputils are test oracles only.
//
// Deliberate differences of this simulator, kept out of the programs or out
// of the comparison here and asserted on their own in execute_test.cpp
// (DeliberateDifferences.*):
//   - OPTION and TRIS words are unrecognised (the programs do not use them);
//   - SLEEP stops the run (not used);
//   - no watchdog: CLRWDT only sets TO and PD (the watchdog is off in the
//     configuration word, so both agree);
//   - TMR0 is counted at the fetch (TMR0 stays on its pin clock, T0CS = 1
//     after reset, and does not move in either);
//   - the flag rule when STATUS is the destination (not used);
//   - write masks: a written value is compared after our register's mask;
//   - ports are driven only by the user (the programs do not read ports).
// Left out of the comparison for gpsim's own reasons: INTCON.GIE, which
// gpsim's trace shows still set inside an interrupt routine (entry and RETFIE
// are asserted in execute_test.cpp), and the completion of the EEPROM write,
// whose time is a setting here (the write is started and followed while
// running; the comparison ends before gpsim completes it, and its completion
// is asserted on its own).
#include "simulator/engine/hexloader.h"
#include "simulator/engine/simulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 with the sanitizers takes std::function members inside <regex> for
// uninitialised (a false positive of its -Wmaybe-uninitialized in the
// library's own code).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <sstream>

#include <unistd.h>

using namespace lurvex;
namespace fs = std::filesystem;

namespace {

struct GpStep {
    int addr = 0;
    std::vector<std::pair<int, int>> writes;  // address (-1 for W), value
    bool interrupt = false;                   // "*** Interrupt ***" seen in this block
};

bool tool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string capture(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::vector<GpStep> parsegpsim(const std::string& text)
{
    std::vector<GpStep> steps;
    std::regex block(R"(0x[0-9A-F]{16} p\w+ 0x([0-9A-F]{4}) 0x[0-9A-F]{4} )");
    std::regex wrote(R"(Wrote: 0x([0-9A-F]+) to (W |\w+\(0x([0-9A-F]+)\)))");
    std::istringstream in(text);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, block)) {
            steps.push_back({std::stoi(m[1], nullptr, 16), {}, false});
        } else if (steps.empty()) {
            continue;
        } else if (std::regex_search(line, m, wrote)) {
            const int v = std::stoi(m[1], nullptr, 16);
            steps.back().writes.emplace_back(m[3].matched ? std::stoi(m[3], nullptr, 16) : -1, v);
        } else if (line.find("*** Interrupt ***") != std::string::npos) {
            steps.back().interrupt = true;
        }
    }
    return steps;
}

struct Program {
    const char* source;  // in testdata/
    int model;
    int steps;
};

class GpsimDifferential : public ::testing::TestWithParam<Program> {};

}  // namespace

TEST_P(GpsimDifferential, SameStateAfterEveryStep)
{
    ASSERT_TRUE(tool("gpasm") && tool("gpsim")) << "gpasm or gpsim is not installed (scripts/install-deps.sh installs them)";
    const Program prog = GetParam();
    const fs::path data = fs::path(BRK_TEST_DIR) / "testdata";
    const fs::path dir = fs::temp_directory_path() / ("lurvex_diff_" + std::to_string(getpid()) + "_" + prog.source);
    fs::create_directories(dir);
    const fs::path hex = dir / "prog.hex";
    ASSERT_EQ(std::system(("gpasm -q -I '" + data.string() + "' -o '" + hex.string() + "' '" +
                           (data / prog.source).string() + "' >/dev/null")
                              .c_str()),
              0);
    {
        std::ofstream script(dir / "steps.stc");
        for (int i = 0; i < prog.steps; ++i) script << "step\n";
        script << "quit\n";
    }
    const std::string chip = modelfilename(mcumodels[static_cast<size_t>(prog.model)].name);
    const std::vector<GpStep> gp = parsegpsim(capture("gpsim -i -p p" + chip.substr(3) + " '" + hex.string() +
                                                      "' -c '" + (dir / "steps.stc").string() + "' 2>/dev/null"));
    Simulator s;
    s.apppath = std::string(BRK_TEST_DIR) + "/models/";
    s.mcumodel = prog.model;
    ASSERT_EQ(s.setupmodel().status, CfgStatus::Ok);
    s.eewritetime = 1'000'000'000;
    const HexLoadResult load = s.loadprogram(hex.string());
    fs::remove_all(dir);
    ASSERT_TRUE(load.ok()) << load.message;
    ASSERT_GE(static_cast<int>(gp.size()), prog.steps - 1);

    int gw = 0, gstatus = 0x18;
    const int last = static_cast<int>(gp.size()) - 1;
    for (int i = 0; i < last; ++i) {
        const GpStep& g = gp[static_cast<size_t>(i)];
        const int pcbefore = s.pcreg;
        const Decoded& dec = decode(s.progmem[static_cast<size_t>(pcbefore % s.progsize)]);
        const bool writespcl = dec.f == reg::pcl && dec.op != Op::Unrecognized &&
                               (dec.op == Op::Movwf || dec.op == Op::Clrf || dec.op == Op::Bcf || dec.op == Op::Bsf ||
                                (dec.op >= Op::Subwf && dec.op <= Op::Incfsz && dec.d));
        const auto before = s.regfile;
        s.executestep();
        // gpsim's trace shows a computed jump under the address before its target.
        const int shown = writespcl && s.lastinst() != "INTERRUPT!" ? (s.pcreg + 0x1FFF) & 0x1FFF : pcbefore;
        ASSERT_EQ(shown, g.addr) << "step " << i;
        const bool entry = gp[static_cast<size_t>(i + 1)].addr == 4 && (g.interrupt || (i > 0 && gp[static_cast<size_t>(i - 1)].interrupt));
        ASSERT_EQ(s.lastinst() == "INTERRUPT!", entry) << "step " << i << " at " << std::hex << g.addr;

        std::map<int, int> written;  // physical register -> value gpsim wrote
        for (auto [a, v] : g.writes) {
            if (a < 0) gw = v;
            else {
                if (a == reg::status) gstatus = v;
                written[s.tables.regmap[static_cast<size_t>(a)]] = v;
            }
        }
        ASSERT_EQ(s.wreg, gw) << "W after step " << i << " at " << std::hex << g.addr;
        ASSERT_EQ(s.regfile[reg::status], gstatus) << "STATUS after step " << i << " at " << std::hex << g.addr;
        for (auto [phys, v] : written) {
            int want = v & s.tables.writemask[static_cast<size_t>(phys)];
            int got = s.regfile[static_cast<size_t>(phys)];
            if (phys == reg::intcon) { want &= 0x7F; got &= 0x7F; }
            if (phys == reg::pcl || phys == reg::status) continue;  // PC and STATUS compared above
            ASSERT_EQ(got, want) << "register " << std::hex << phys << " after step " << std::dec << i << " at "
                                 << std::hex << g.addr;
        }
        for (int phys = 0; phys < regcount; ++phys) {
            int changed = before[static_cast<size_t>(phys)] ^ s.regfile[static_cast<size_t>(phys)];
            if (phys == reg::intcon) changed &= 0x7F;
            if (!changed || phys == reg::pcl || phys == reg::status || written.count(phys)) continue;
            ADD_FAILURE() << "register " << std::hex << phys << " changed without a write in gpsim, step " << std::dec
                          << i << " at " << std::hex << g.addr;
            return;
        }
    }
    EXPECT_EQ(s.pcreg, gp.back().addr);
}

INSTANTIATE_TEST_SUITE_P(Programs, GpsimDifferential,
                         ::testing::Values(Program{"diff_16f84.asm", 1, 600}, Program{"diff_16f877.asm", 5, 465},
                                           Program{"diff_16f628.asm", 7, 444}),
                         [](const auto& info) {
                             std::string n = info.param.source;
                             return n.substr(5, n.find('.') - 5);
                         });
