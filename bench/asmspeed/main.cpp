// asmspeed [RUNS]
//
// Generates a 20,000-line PIC16F877 source in the syntax both assemblers
// accept, assembles it RUNS times (default 7) with our assembler (model
// file, source file in, listing and HEX out) in this process, with asmtool
// as a whole process, and with gpasm (one whole process per run, the chip's
// include file).  The three run in turn in each round, so a change of load
// meets them alike; it prints the median and the best time of each, the
// ratios of the medians (ours in-process and asmtool's whole process against
// gpasm's whole process), and whether both images hold the same words.
#include "simulator/engine/modelfile.h"
#include "simulator/tools/asm_testsupport.h"
#include "simulator/tools/asmfiles.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int sourceLines = 20000;

// 20,000 lines: about 7,600 instructions and DW words (the 16F877 holds
// 8,192), EQU definitions, label lines, comments and empty lines.
std::string generate()
{
    std::mt19937 rng(2026);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* fd[] = {"ADDWF", "ANDWF", "COMF", "DECF", "DECFSZ", "INCF", "INCFSZ",
                               "IORWF", "MOVF", "RLF", "RRF", "SUBWF", "SWAPF", "XORWF"};
    static const char* fb[] = {"BCF", "BSF", "BTFSC", "BTFSS"};
    static const char* k[] = {"ADDLW", "ANDLW", "IORLW", "MOVLW", "RETLW", "SUBLW", "XORLW"};
    static const char* none[] = {"NOP", "CLRWDT", "RETFIE", "RETURN", "SLEEP"};
    static const char* regs[] = {"STATUS", "PORTB", "FSR", "PCLATH", "INTCON", "TMR0", "ADCON0", "TRISB"};
    std::string text;
    int labels = 0, equs = 0, line = 0;
    auto put = [&](const std::string& s) {
        text += s;
        text += "\r\n";
        ++line;
    };
    while (line < sourceLines) {
        int kind = pick(0, 99);
        if (kind < 36) {
            int form = pick(0, 9);
            std::string f = pick(0, 3) == 0 ? regs[pick(0, 7)] : "0x" + std::to_string(pick(20, 79));
            if (form < 4) put(std::string("\t") + fd[pick(0, 13)] + "\t" + f + "," + (pick(0, 1) ? "F" : "W"));
            else if (form < 6) put(std::string("\t") + fb[pick(0, 3)] + "\t" + f + "," + std::to_string(pick(0, 7)));
            else if (form < 8) put(std::string("\t") + k[pick(0, 6)] + "\t" + std::to_string(pick(0, 255)));
            else if (form < 9 && labels > 0)
                put(std::string("\t") + (pick(0, 1) ? "GOTO" : "CALL") + "\tlbl" + std::to_string(pick(0, labels - 1)));
            else put(std::string("\t") + none[pick(0, 4)] + "\t; no operand");
        } else if (kind < 41) {
            put("lbl" + std::to_string(labels++) + ":");
        } else if (kind < 46) {
            put("con" + std::to_string(equs++) + "\tEQU\t" + std::to_string(pick(0, 255)) + "\t; a constant");
        } else if (kind < 48) {
            put("\tDW\t0x" + std::to_string(pick(1000, 3000)));
        } else if (kind < 90) {
            put("; comment line " + std::to_string(line) + ": what the next instructions do, in a few words");
        } else {
            put("");
        }
    }
    return text;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The data lines of a HEX text without the end and configuration records,
// for a same-words check: both sides write the same records for a source
// without gaps that ends in a non-zero word.
std::string datarecords(const std::string& hex) { return hex.substr(0, hex.find(":02400E00")); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// asmtool on the source as a whole process; its wait status.
int asmtool(const std::string& source)
{
    std::vector<std::string> args = {ASMTOOL_PATH, "--config", "3D71", "PIC16F877", source};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace lurvex;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    if (std::getenv("ASMSPEED_KEEP")) dir.setAutoRemove(false), std::printf("folder %s\n", qPrintable(dir.path()));
    const fs::path folder = dir.path().toStdString();
    const std::string source = generate();
    std::ofstream(folder / "bench.asm", std::ios::binary) << source;
    std::ofstream(folder / "gp.asm", std::ios::binary)
        << "\tlist p=16f877\r\n\t#include p16f877.inc\r\n\t__CONFIG 0x3D71\r\n" << source << "\tMOVLW 1\r\n\tEND\r\n";
    std::ofstream(folder / "bench.asm", std::ios::binary | std::ios::app) << "\tMOVLW 1\r\n";
    fs::copy_file(folder / "bench.asm", folder / "tool.asm");

    std::vector<double> ours, tool, theirs;
    int errors = -1;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        RegisterTables tables;
        if (loadcfgfile(BRK_MODEL_DIR, "pic16f877", tables).status != CfgStatus::Ok) return 2;
        AsmFileRun run = assemblefile(folder, "bench.asm", loadasmsymbols(tables.cfgsection2, "pic16f877").symbols,
                                      0x3D71);
        auto t1 = Clock::now();
        if (!run.ok) return 2;
        errors = run.result.errors;
        ours.push_back(seconds(t1 - t0));

        t0 = Clock::now();
        const int toolstatus = asmtool((folder / "tool.asm").string());
        t1 = Clock::now();
        if (toolstatus != 0) {
            std::fprintf(stderr, "asmtool failed (status %d)\n", toolstatus);
            return 2;
        }
        tool.push_back(seconds(t1 - t0));

        t0 = Clock::now();
        int status = asmtest::gpasm((folder / "gp.asm").string(), (folder / "gp.hex").string());
        t1 = Clock::now();
        if (status != 0) {
            std::fprintf(stderr, "gpasm failed (status %d)\n", status);
            return 2;
        }
        theirs.push_back(seconds(t1 - t0));
    }
    const bool same = datarecords(asmtest::readtext((folder / "bench.hex").string())) == datarecords(asmtest::readtext((folder / "gp.hex").string()));
    std::printf("source: %d lines, our errors: %d, same data records as gpasm: %s\n", sourceLines + 1, errors,
                same ? "yes" : "NO");
    std::printf("%d rounds; median (best) in ms\n", runs);
    auto row = [](const char* what, const std::vector<double>& t) {
        std::printf("%-32s %8.2f (%8.2f)\n", what, median(t) * 1e3, *std::min_element(t.begin(), t.end()) * 1e3);
    };
    row("ours in-process:", ours);
    row("asmtool whole process:", tool);
    row("gpasm whole process:", theirs);
    std::printf("gpasm's whole process / ours in-process: %.1fx\n", median(theirs) / median(ours));
    std::printf("gpasm's whole process / asmtool's whole process: %.1fx\n", median(theirs) / median(tool));
    return errors == 0 && same ? 0 : 1;
}
