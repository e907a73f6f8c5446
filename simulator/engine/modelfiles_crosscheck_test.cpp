// Cross-checks the shipped model files against the processor include files
// and linker scripts of gputils (a test oracle only).
#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include <set>
#include <sstream>

using namespace lurvex;

namespace {

const std::string gputils = "/usr/share/gputils/";

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the include file says: register addresses, other symbols (bits), and
// the unimplemented addresses.
struct Include {
    std::multimap<int, std::string> registers;  // address -> names
    std::map<std::string, int> registerbyname;
    std::map<std::string, int> symbols;         // every EQU
    std::set<int> badram;
    int maxram = 0;
};

Include readinclude(const std::string& chip)
{
    Include inc;
    std::istringstream in(slurp(gputils + "header/p" + chip.substr(3) + ".inc"));
    std::regex equ(R"(^(\w+)\s+EQU\s+H'([0-9A-Fa-f]+)')");
    std::regex badram(R"(__BADRAM\s+H'([0-9A-Fa-f]+)'(?:\s*-\s*H'([0-9A-Fa-f]+)')?)");
    std::regex maxram(R"(__MAXRAM\s+H'([0-9A-Fa-f]+)')");
    bool inregisters = false;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.find(";----- Register Files") == 0) inregisters = true;
        else if (line.find(";-----") == 0 && line.find("Bits") != std::string::npos) inregisters = false;
        if (std::regex_search(line, m, equ)) {
            int v = std::stoi(m[2], nullptr, 16);
            inc.symbols[m[1]] = v;
            if (inregisters && m[1] != "W" && m[1] != "F") {
                inc.registers.emplace(v, m[1]);
                inc.registerbyname[m[1]] = v;
            }
        } else if (std::regex_search(line, m, badram)) {
            int a = std::stoi(m[1], nullptr, 16);
            int b = m[2].matched ? std::stoi(m[2], nullptr, 16) : a;
            for (int i = a; i <= b; ++i) inc.badram.insert(i);
        } else if (std::regex_search(line, m, maxram)) {
            inc.maxram = std::stoi(m[1], nullptr, 16);
        }
    }
    return inc;
}

// General-purpose RAM ranges of the linker script (banked and shared).
std::set<int> readlinkerram(const std::string& chip)
{
    std::set<int> ram;
    std::istringstream in(slurp(gputils + "lkr/" + chip.substr(3) + "_g.lkr"));
    std::regex range(R"(^(DATABANK|SHAREBANK)\s+NAME=(\w+)\s+START=0x([0-9A-Fa-f]+)\s+END=0x([0-9A-Fa-f]+))");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, m, range) || m[2].str().rfind("sfr", 0) == 0) continue;
        for (int i = std::stoi(m[3], nullptr, 16); i <= std::stoi(m[4], nullptr, 16); ++i) ram.insert(i);
    }
    return ram;
}

// "NAME EQU value" lines of a section (value in the file's own syntax).
std::map<std::string, int> sectionsymbols(const std::vector<std::string>& lines)
{
    std::map<std::string, int> out;
    std::regex equ(R"(^(\w+) EQU (0X([0-9A-F]+)|([0-9]+))$)");
    std::smatch m;
    for (const auto& l : lines) {
        if (!std::regex_match(l, m, equ)) continue;
        out[m[1]] = m[3].matched ? std::stoi(m[3], nullptr, 16) : std::stoi(m[4]);
    }
    return out;
}

// The number of general-purpose registers of each chip (data sheets).
const std::map<std::string, int> ramsize = {
    {"pic16f83", 36},   {"pic16f84", 68},   {"pic16f873", 192}, {"pic16f874", 192},
    {"pic16f876", 368}, {"pic16f877", 368}, {"pic16f627", 224}, {"pic16f628", 224},
};

class ModelFileCrossCheck : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ModelFileCrossCheck, MatchesGputils)
{
    const McuModel& model = mcumodels[static_cast<size_t>(GetParam())];
    const std::string chip = modelfilename(model.name);
    ASSERT_TRUE(std::filesystem::exists(gputils + "header/p" + chip.substr(3) + ".inc"))
        << "gputils is not installed (scripts/install-deps.sh installs it)";

    RegisterTables t;
    t.regmap.fill(-1);
    CfgResult r = loadcfgfile(std::string(BRK_TEST_DIR) + "/models/", chip, t);
    ASSERT_EQ(r.status, CfgStatus::Ok) << r.message;
    const Include inc = readinclude(chip);

    // Every banked address has a row.
    for (int a = 0; a < regcount; ++a) ASSERT_GE(t.regmap[static_cast<size_t>(a)], 0) << a;

    // SFR rows: names and addresses as in the include file, and every register
    // of the include file listed; reset values fit the write masks (STATUS
    // TO/PD are kept by the engine itself).
    std::set<int> sfrs(t.sfraddrs.begin(), t.sfraddrs.end());
    for (int i = 0; i < t.sfrcount(); ++i) {
        const int a = t.sfraddrs[static_cast<size_t>(i)];
        const std::string name = t.sfrnames[static_cast<size_t>(i)].substr(6);
        ASSERT_TRUE(inc.registerbyname.count(name)) << chip << " " << name;
        EXPECT_EQ(inc.registerbyname.at(name), a) << chip << " " << name;
        EXPECT_EQ(t.regmap[static_cast<size_t>(a)], a) << chip << " " << name;
        const int reset = t.sfrreset[static_cast<size_t>(i)];
        const int mask = t.writemask[static_cast<size_t>(a)];
        const int engineowned = name == "STATUS" ? 0x18 : 0;
        EXPECT_EQ(reset & ~mask & ~engineowned, 0) << chip << " " << name << " reset does not fit its mask";
    }
    for (const auto& [a, name] : inc.registers)
        EXPECT_TRUE(sfrs.count(a)) << chip << " lacks " << name;

    // Unimplemented addresses reach a register that keeps 0.
    for (int a : inc.badram) {
        const int p = t.regmap[static_cast<size_t>(a)];
        EXPECT_EQ(t.writemask[static_cast<size_t>(p)], 0) << chip << " " << a;
        EXPECT_FALSE(sfrs.count(p)) << chip << " " << a;
    }

    // RAM: as many listed registers as the chip has, in ascending order,
    // each inside the linker script's RAM, and every linker-script RAM address
    // that the include file does not mark unimplemented reaches one of them.
    std::set<int> listed(t.gpraddrs.begin(), t.gpraddrs.end());
    EXPECT_EQ(t.gprcount(), ramsize.at(chip));
    EXPECT_TRUE(std::is_sorted(t.gpraddrs.begin(), t.gpraddrs.end()));
    EXPECT_EQ(listed.size(), t.gpraddrs.size());
    const std::set<int> linkerram = readlinkerram(chip);
    for (int a : t.gpraddrs) {
        EXPECT_TRUE(linkerram.count(a)) << chip << " " << a;
        EXPECT_EQ(t.regmap[static_cast<size_t>(a)], a);
        EXPECT_EQ(t.writemask[static_cast<size_t>(a)], 0xFF);
    }
    for (int a : linkerram) {
        if (inc.badram.count(a) || a > inc.maxram) continue;
        EXPECT_TRUE(listed.count(t.regmap[static_cast<size_t>(a)])) << chip << " " << a;
    }

    // Section 2: every symbol as in the include file; all registers, W and F.
    const auto s2 = sectionsymbols(t.cfgsection2);
    for (const auto& [name, v] : s2) {
        ASSERT_TRUE(inc.symbols.count(name)) << chip << " unknown symbol " << name;
        EXPECT_EQ(inc.symbols.at(name), v) << chip << " " << name;
    }
    for (const char* name : {"W", "F", "C", "DC", "Z", "RP0", "RP1", "IRP", "GIE", "WR", "WREN", "RD"})
        EXPECT_TRUE(s2.count(name)) << chip << " " << name;
    for (const auto& [name, a] : inc.registerbyname) EXPECT_TRUE(s2.count(name)) << chip << " " << name;

    // Section 3: the registers usable as BASIC variables.
    const auto s3 = sectionsymbols(t.cfgsection3);
    for (int i = 0; i < t.sfrcount(); ++i)
        EXPECT_TRUE(s3.count(t.sfrnames[static_cast<size_t>(i)].substr(6)));
}

INSTANTIATE_TEST_SUITE_P(AllModels, ModelFileCrossCheck, ::testing::Range(0, modelcount));

// The registers the engine reaches by fixed physical number.
TEST(ModelFileLayout, EngineRegistersAtTheirPhysicalNumbers)
{
    struct Fixed { int model; int address; int physical; };
    std::vector<Fixed> fixed;
    for (int m = 0; m < modelcount; ++m) {
        for (int bank = 0; bank < 4; ++bank)
            for (int f : {0x02, 0x03, 0x04, 0x0A, 0x0B}) fixed.push_back({m, bank * 0x80 + f, f});
        for (int a : {0x001, 0x101}) fixed.push_back({m, a, 0x01});
        for (int a : {0x081, 0x181}) fixed.push_back({m, a, 0x81});
        for (int a : {0x006, 0x106}) fixed.push_back({m, a, 0x06});
        for (int a : {0x086, 0x186}) fixed.push_back({m, a, 0x86});
    }
    for (int m = 0; m < modelcount; ++m) {
        RegisterTables t;
        const std::string chip = modelfilename(mcumodels[static_cast<size_t>(m)].name);
        ASSERT_EQ(loadcfgfile(std::string(BRK_TEST_DIR) + "/models/", chip, t).status, CfgStatus::Ok);
        for (const auto& f : fixed)
            if (f.model == m) { EXPECT_EQ(t.regmap[static_cast<size_t>(f.address)], f.physical) << chip << " " << f.address; }
    }
}
