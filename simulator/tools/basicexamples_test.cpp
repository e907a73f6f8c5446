// The BASIC examples beside the program: the checked-in sources are in the
// editor's formatted form, the .asm files are the compiler's output as the
// Assembler window saves it (the way Getting Started makes them), the .hex
// files what the assembler makes of them now, and each runs to the results the Getting
// Started guide describes.  With BRK_WRITE_EXAMPLES=1 in the environment the
// test writes the three files of each example instead of comparing them.
#include "simulator/tools/basic_testsupport.h"

#include "simulator/engine/fileread.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/tools/sourcecolors.h"

#include <cstdlib>
#include <fstream>

namespace lurvex {
namespace {

using basictest::f84;
using basictest::f877;

std::string examplesfolder() { return std::string(BRK_TEST_DIR) + "/../examples/"; }

struct Example {
    const char* name;
    int model;
};

void checkorwrite(const std::string& path, const std::string& text)
{
    if (std::getenv("BRK_WRITE_EXAMPLES")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    const auto file = readwholefile(path);
    ASSERT_TRUE(file.has_value()) << path;
    EXPECT_EQ(*file, text) << path;
}

// A source as the Assembler window writes it: each line rewritten by the
// window's rule (its trailing blanks dropped).
std::string asassemblersaves(std::string_view text)
{
    std::string out;
    for (const std::string& line : sourcelines(text)) out += asmrewrite(line) + "\r\n";
    return out;
}

TEST(BasicExamples, OutputsAreWhatTheToolsMakeNow)
{
    for (const Example& e : {Example{"eeprom", f84}, Example{"multiply", f84}, Example{"adc", f877}}) {
        const std::string base = examplesfolder() + e.name;
        const auto source = readwholefile(base + ".bas");
        ASSERT_TRUE(source.has_value()) << base;
        RegisterTables tables;
        const std::string name = modelfilename(mcumodels[static_cast<size_t>(e.model)].name);
        ASSERT_EQ(loadcfgfile(basictest::modelsfolder(), name, tables).status, CfgStatus::Ok);
        const BasicSymbolLoad symbols = loadbasicsymbols(tables.cfgsection3, name);
        const std::string formatted = formatbasictext(*source, symbols.keywords);
        checkorwrite(base + ".bas", formatted);
        const BasicCompileResult compiled = compile(formatted, {e.model, tables.gpraddrs, symbols.symbols}, 4);
        ASSERT_TRUE(compiled.ok) << compiled.message();
        checkorwrite(base + ".asm", asassemblersaves(compiled.assembler));
        const AsmResult assembled = assemble(compiled.assembler, loadasmsymbols(tables.cfgsection2, name).symbols,
                                             hexwordvalue(mcumodels[static_cast<size_t>(e.model)].configword));
        ASSERT_EQ(assembled.errors, 0);
        checkorwrite(base + ".hex", assembled.hex);
    }
}

std::string example(const char* name) { return readwholefile(examplesfolder() + name + ".bas").value_or(""); }

TEST(BasicExamples, EepromFillsTheWholeDataEeprom)
{
    BasicRunSetup setup;
    setup.mcumodel = f84;
    setup.modelsfolder = basictest::modelsfolder();
    setup.eewritetime = 100;  // the guide's setting
    const BasicRun r = runbasic(example("eeprom"), setup);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
    ASSERT_EQ(r.sim->eesize, 64);
    for (int a = 0; a < 64; ++a) EXPECT_EQ(r.sim->eemem[static_cast<size_t>(a)], 255 - a) << a;
}

// Records where the engine asks for single steps (a breakpoint).
struct BreakpointObserver : SimObserver {
    const Simulator* sim = nullptr;
    int hits = 0;
    int pc = -1;
    void menuspeed1_Click() override
    {
        if (hits++ == 0) pc = sim->pcreg;
    }
};

TEST(BasicExamples, MultiplyStopsAtTheBreakpointWithTheProduct)
{
    BasicRun r = basictest::run(example("multiply"), f84);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
    EXPECT_EQ(r.endaddress, 0x12);
    // Again with a breakpoint at 0012: the engine asks for single steps
    // when the PC arrives there, with the operands and the product in place.
    Simulator& s = *r.sim;
    BreakpointObserver observer;
    observer.sim = &s;
    s.setobserver(&observer);
    s.setbreakpoint(0, "0012");
    s.clean();
    for (int i = 0; i < 10'000 && observer.hits == 0; ++i) s.executestep();
    s.setobserver(nullptr);
    EXPECT_EQ(observer.pc, 0x12);
    const int expected[][2] = {{0x16, 0x7B}, {0x17, 0x00}, {0x18, 0xEA}, {0x19, 0x00}, {0x1A, 0x6E}, {0x1B, 0x70}};
    for (const auto& [address, value] : expected) EXPECT_EQ(s.regfile[static_cast<size_t>(address)], value) << address;
}

TEST(BasicExamples, AdcShowsTheConversionOnPortB)
{
    BasicRun r = basictest::run(example("adc"), f877, 4, 2000);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::NotFinished);  // it converts for ever
    Simulator& s = *r.sim;
    for (int value : {0, 600, 1023, 3}) {
        s.analogvalue[0] = value;
        for (int i = 0; i < 2000; ++i) s.executestep();
        EXPECT_EQ(s.regfile[0x06], value / 4) << value;  // PORTB's latch
        EXPECT_EQ(s.regfile[static_cast<size_t>(s.tables.regmap[0x86])], 0);  // TRISB: outputs
    }
}

}  // namespace
}  // namespace lurvex
