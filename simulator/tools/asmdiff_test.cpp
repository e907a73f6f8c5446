// Differential test against gpasm: generated programs in the syntax both
// assemblers accept must give the same words and configuration word, and
// byte-identical HEX files when the program has no gaps.  The deliberate
// differences are asserted once each in their own table.
#include "simulator/tools/assembler.h"

#include "simulator/engine/modelfile.h"
#include "simulator/tools/asm_testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

namespace lurvex {
namespace {

namespace fs = std::filesystem;

constexpr int programsPerGroup = 500;
const std::string modelfolder = std::string(BRK_TEST_DIR) + "/../engine/models/";

struct Group {
    std::string chip;  // as gpasm names it
    int32_t defaultConfig;
};

const Group groups[] = {{"16f84", 0x3FF1}, {"16f877", 0x3D71}, {"16f628", 0x3F50}};

bool haveGpasm() { return std::system("gpasm -v > /dev/null 2>&1") == 0; }

using NamedValues = std::vector<std::pair<std::string, int32_t>>;

// The predefined symbols of the model file that gpasm's include file for the
// chip defines with the same value: the names a program may use on both.
NamedValues commonsymbols(const std::vector<AsmSymbol>& predefined, const std::string& chip)
{
    std::map<std::string, int32_t> inc;
    std::ifstream in("/usr/share/gputils/header/p" + chip + ".inc");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, equ, value;
        if (words >> name >> equ >> value && equ == "EQU" && value.starts_with("H'"))
            inc.emplace(name, std::stoi(value.substr(2), nullptr, 16));
    }
    NamedValues common;
    for (const AsmSymbol& s : predefined)
        if (auto it = inc.find(s.name); it != inc.end() && it->second == s.value) common.emplace_back(s.name, s.value);
    return common;
}

// Random programs in the syntax both assemblers accept: column-1 labels with
// or without a colon, indented instructions, EQU, decimal and 0x numbers,
// explicit destinations, in-range operands, DW, ORG with a number or an EQU
// symbol.  The symbols are the ones both sides predefine.
class Generator {
public:
    Generator(uint32_t seed, const NamedValues& names) : rng_(seed)
    {
        for (const auto& [name, value] : names) {
            if (value <= 511) registers_.push_back(name);
            if (value <= 7) bits_.push_back(name);
        }
    }

    struct Program {
        std::string body;  // CR LF lines
        int32_t config;
        bool gapless;
    };

    Program program(int32_t defaultConfig)
    {
        header_.clear();
        body_.clear();
        equs_ = 0;
        loc_ = 0;
        gapless_ = chance(70);
        const int labels = pick(1, 8);
        const int lines = pick(5, 60);
        std::vector<int> labelAt(static_cast<size_t>(labels));
        for (int& at : labelAt) at = pick(0, lines - 1);
        for (int i = 0; i < lines; ++i) {
            for (int k = 0; k < labels; ++k) {
                if (labelAt[static_cast<size_t>(k)] != i) continue;
                std::string name = labelName(k) + (chance(50) ? ":" : "");
                if (!pendingLabel_.empty()) line(std::exchange(pendingLabel_, {}));
                if (chance(30)) line(name);  // a label on its own line names the next word
                else pendingLabel_ = name;
            }
            if (chance(4)) org();
            instruction(labels);
        }
        // Ends with a non-zero word, so that both files end at the same word.
        instruction(labels, "MOVLW", std::to_string(pick(1, 255)));
        std::string text;
        for (const std::string& l : header_) text += l + "\r\n";
        for (const std::string& l : body_) text += l + "\r\n";
        return {text, chance(50) ? defaultConfig : pick(0, 0x3FFF), gapless_};
    }

private:
    std::mt19937 rng_;
    std::vector<std::string> registers_, bits_;
    std::vector<std::string> header_, body_;
    std::string pendingLabel_;
    int equs_ = 0;
    int32_t loc_ = 0;
    bool gapless_ = true;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(0, 99) < percent; }
    static std::string labelName(int k) { return "lbl_" + std::to_string(k); }

    std::string indent() { return chance(50) ? "\t" : std::string(static_cast<size_t>(pick(1, 8)), ' '); }

    std::string cased(std::string s)
    {
        if (chance(50))
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    std::string number(int32_t v)
    {
        if (chance(50)) return std::to_string(v);
        std::ostringstream hex;
        hex << std::uppercase << std::hex << v;
        std::string digits = std::string(static_cast<size_t>(pick(0, 2)), '0') + hex.str();
        return (chance(50) ? "0x" : "0X") + cased(digits);
    }

    // A value as a number, an EQU symbol defined for it, or (for register
    // operands) a predefined register name.
    std::string operand(int32_t v)
    {
        if (chance(15)) {
            std::string name = "sym_" + std::to_string(equs_++);
            header_.push_back(name + (chance(50) ? " EQU " : "\tequ\t") + number(v));
            return name;
        }
        return number(v);
    }

    void line(const std::string& text)
    {
        body_.push_back(text + (chance(10) ? "\t; note, with a comma" : ""));
    }

    void org()
    {
        int32_t target = loc_ + (gapless_ ? 0 : pick(1, 40));
        std::string arg = number(target);
        if (chance(40)) {
            std::string name = "org_" + std::to_string(equs_++);
            header_.push_back(name + " EQU " + arg);
            arg = name;
        }
        body_.push_back(indent() + cased("ORG") + " " + arg);
        loc_ = target;
    }

    // A value in 0..hi, sometimes as one of the predefined names.
    std::string operand(int32_t hi, const std::vector<std::string>& names)
    {
        if (!names.empty() && chance(25)) return names[static_cast<size_t>(pick(0, static_cast<int>(names.size()) - 1))];
        return operand(pick(0, hi));
    }

    std::string fileRegister() { return operand(511, registers_); }

    std::string separator() { return chance(70) ? "," : (chance(50) ? ", " : " , "); }

    void instruction(int labels, std::string mnemonic = {}, std::string operands = {})
    {
        static const std::vector<std::pair<std::string, char>> set = {
            {"ADDWF", 'd'}, {"ANDWF", 'd'}, {"COMF", 'd'},  {"DECF", 'd'},   {"DECFSZ", 'd'}, {"INCF", 'd'},
            {"INCFSZ", 'd'}, {"IORWF", 'd'}, {"MOVF", 'd'}, {"RLF", 'd'},    {"RRF", 'd'},    {"SUBWF", 'd'},
            {"SWAPF", 'd'}, {"XORWF", 'd'}, {"CLRF", 'f'},  {"MOVWF", 'f'},  {"BCF", 'b'},    {"BSF", 'b'},
            {"BTFSC", 'b'}, {"BTFSS", 'b'}, {"ADDLW", 'k'}, {"ANDLW", 'k'},  {"IORLW", 'k'},  {"MOVLW", 'k'},
            {"RETLW", 'k'}, {"SUBLW", 'k'}, {"XORLW", 'k'}, {"CALL", 'a'},   {"GOTO", 'a'},   {"NOP", '-'},
            {"CLRWDT", '-'}, {"RETFIE", '-'}, {"RETURN", '-'}, {"SLEEP", '-'}, {"DW", 'w'},
        };
        if (mnemonic.empty()) {
            const auto& [name, form] = set[static_cast<size_t>(pick(0, static_cast<int>(set.size()) - 1))];
            mnemonic = name;
            switch (form) {
            case 'd': {
                static const char* dest[] = {"0", "1", "W", "F"};
                operands = fileRegister() + separator() + dest[pick(0, 3)];
                break;
            }
            case 'f': operands = fileRegister(); break;
            case 'b': operands = fileRegister() + separator() + operand(7, bits_); break;
            case 'k': operands = operand(pick(0, 255)); break;
            case 'a': operands = chance(60) ? labelName(pick(0, labels - 1)) : operand(pick(0, 8191)); break;
            case 'w': operands = operand(pick(0, 16383)); break;
            default: break;
            }
        }
        std::string text = pendingLabel_.empty() ? indent() : pendingLabel_ + indent();
        pendingLabel_.clear();
        line(text + cased(mnemonic) + (operands.empty() ? "" : " " + operands));
        ++loc_;
    }
};

// The words (address -> word) of a HEX text, missing words read as 0.
std::map<int32_t, int32_t> nonzero(const std::map<int32_t, int32_t>& words)
{
    std::map<int32_t, int32_t> out;
    for (const auto& [a, w] : words)
        if (w != 0) out[a] = w;
    return out;
}

// Runs gpasm on sources p0 .. p(count-1) in parallel; returns the exit statuses.
std::vector<int> rungpasm(const fs::path& folder, size_t count)
{
    std::vector<int> codes(count, -1);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < count;) {
            const std::string base = (folder / "p").string().append(std::to_string(i));
            codes[i] = asmtest::gpasm(base + ".gpasm", base + ".hex", base + ".out");
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency()); ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    return codes;
}

TEST(AsmDifferential, MatchesGpasmOnGeneratedPrograms)
{
    ASSERT_TRUE(haveGpasm()) << "gpasm is not installed (scripts/install-deps.sh installs it)";
    uint32_t seed = 1;
    for (const Group& group : groups) {
        SCOPED_TRACE(group.chip);
        RegisterTables tables;
        ASSERT_EQ(loadcfgfile(modelfolder, "pic" + group.chip, tables).status, CfgStatus::Ok);
        const AsmSymbolLoad load = loadasmsymbols(tables.cfgsection2, "pic" + group.chip);
        ASSERT_TRUE(load.messages.empty());
        const std::vector<AsmSymbol>& predefined = load.symbols;
        const NamedValues common = commonsymbols(predefined, group.chip);
        ASSERT_GT(common.size(), 30u);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const fs::path folder = dir.path().toStdString();
        Generator gen(seed++, common);
        std::vector<Generator::Program> programs;
        for (int i = 0; i < programsPerGroup; ++i) {
            programs.push_back(gen.program(group.defaultConfig));
            const Generator::Program& p = programs.back();
            std::ofstream((folder / "p").string().append(std::to_string(i)).append(".gpasm"), std::ios::binary)
                << "\tlist p=" << group.chip << "\r\n\t#include p" << group.chip << ".inc\r\n\t__CONFIG "
                << p.config << "\r\n"
                << p.body << "\tEND\r\n";
        }
        const std::vector<int> codes = rungpasm(folder, programs.size());
        int gapless = 0;
        for (size_t i = 0; i < programs.size(); ++i) {
            const Generator::Program& p = programs[i];
            const std::string base = (folder / "p").string().append(std::to_string(i));
            SCOPED_TRACE("program " + std::to_string(i) + ":\n" + p.body);
            ASSERT_EQ(codes[i], 0) << asmtest::readtext(base + ".out");
            AsmResult ours = assemble(p.body, predefined, p.config);
            ASSERT_EQ(ours.errors, 0) << ours.listing;
            EXPECT_EQ(asmtest::loadsback(ours), "");
            const std::string theirs = asmtest::readtext(base + ".hex");
            auto ourWords = asmtest::hexwords(ours.hex);
            auto theirWords = asmtest::hexwords(theirs);
            ASSERT_TRUE(ourWords && theirWords);
            EXPECT_EQ(nonzero(*ourWords), nonzero(*theirWords));
            EXPECT_EQ(ourWords->at(0x2007), p.config);
            EXPECT_EQ(theirWords->at(0x2007), p.config);
            if (p.gapless) {
                ++gapless;
                EXPECT_EQ(ours.hex, theirs);
            }
            if (HasFailure()) return;
        }
        EXPECT_GT(gapless, programsPerGroup / 2);
        std::printf("p%s: %zu programs, %d without gaps compared byte for byte, %zu shared names used\n",
                    group.chip.c_str(), programs.size(), gapless, common.size());
    }
}

// What this assembler does differently from gpasm on purpose; each row
// asserts our side once.
TEST(AsmDifferential, DeliberateDifferences)
{
    const std::vector<AsmSymbol> none;
    struct Row {
        std::string what;
        std::string source;
        std::function<bool(const AsmResult&)> holds;
    };
    const Row rows[] = {
        {"bare numbers are decimal", "\tMOVLW 10\r\n", [](const AsmResult& r) { return r.lines[0].opcode == "300A"; }},
        {"a mnemonic in column 1 is a label", "NOP\r\n\tMOVLW 1\r\n",
         [](const AsmResult& r) { return r.lines[0].label == "NOP" && r.lines[0].opcode.empty() && r.lines[1].address == 0; }},
        {"END does not end the source", "\tEND\r\n\tMOVLW 1\r\n",
         [](const AsmResult& r) { return r.lines[1].opcode == "3001"; }},
        {"range errors instead of truncation", "\tMOVLW 256\r\n",
         [](const AsmResult& r) { return r.errors == 1 && r.lines[0].opcode.empty(); }},
        {"CLRW encodes as 0100h", "\tCLRW\r\n", [](const AsmResult& r) { return r.lines[0].opcode == "0100"; }},
        {"no type-04 record", "\tMOVLW 1\r\n",
         [](const AsmResult& r) { return r.hex == ":020000000130CD\r\n:02400E00F13F80\r\n:00000001FF\r\n"; }},
        {"gaps are filled", "\tORG 2\r\n\tMOVLW 1\r\n",
         [](const AsmResult& r) { return r.hex.starts_with(":06000000000000000130C9\r\n"); }},
        {"the listing's own format", "\tNOP\r\n",
         [](const AsmResult& r) {
             return r.listing.starts_with("---------------------------------------------\r\nPIC ASSEMBLER LISTING\r\n") &&
                    r.listing.ends_with("\r\nNumber of errors = 0\r\n");
         }},
    };
    for (const Row& row : rows) EXPECT_TRUE(row.holds(assemble(row.source, none, 0x3FF1))) << row.what;
}

}  // namespace
}  // namespace lurvex
