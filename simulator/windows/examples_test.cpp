// The example programs of Getting Started, run headless as the guide says.
#include "simulator/engine/fileread.h"
#include "simulator/engine/hexloader.h"
#include "simulator/tools/assembler.h"
#include "simulator/windows/windowstest_support.h"

namespace lurvex::test {
namespace {

using Examples = WindowsTest;

// The HEX files beside the sources are what our assembler makes of them.
TEST_F(Examples, HexFilesAreTheAssembledSources)
{
    for (const char* name : {"timer0", "rb0int"}) {
        const auto source = readwholefile(examplefolder() + name + ".asm");
        const auto hex = readwholefile(examplefolder() + name + ".hex");
        const auto listing = readwholefile(examplefolder() + name + ".lst");
        ASSERT_TRUE(source && hex && listing) << name;
        const AsmResult r =
            assemble(*source, loadasmsymbols(sim.tables.cfgsection2, "pic16f84").symbols, hexwordvalue("3FF1"));
        EXPECT_EQ(r.errors, 0) << name;
        EXPECT_EQ(r.hex, *hex) << name;
        EXPECT_EQ(r.listing, *listing) << name;
    }
}

// timer0: PORTB counts up, one step every 16 Timer0 overflows (16 x 256 x
// 256 instruction cycles), at even intervals.
TEST_F(Examples, Timer0ChangesPortbPeriodically)
{
    ASSERT_TRUE(sim.loadprogram(examplefolder() + "timer0.hex").ok());
    sim.clean();
    std::vector<int64_t> changes;
    int portb = sim.regfile[reg::porta + 1];
    while (changes.size() < 4 && sim.cyclecount < 20'000'000) {
        sim.executestep();
        if (sim.regfile[reg::porta + 1] != portb) {
            portb = sim.regfile[reg::porta + 1];
            changes.push_back(sim.cyclecount);
            EXPECT_EQ(portb, static_cast<int>(changes.size()));
        }
    }
    ASSERT_EQ(changes.size(), 4u);
    const int64_t period = 16 * 256 * 256 * 4;  // clock cycles
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], period);
}

// rb0int: each rising edge on RB0, made as the T button makes it during a
// run, adds one to PORTA; falling edges do not.
TEST_F(Examples, Rb0intCountsRisingEdgesOnPorta)
{
    ASSERT_TRUE(sim.loadprogram(examplefolder() + "rb0int.hex").ok());
    sim.clean();
    run(sim, 50);
    auto toggle = [&] {
        sim.pininput[1] ^= 1;
        const bool high = sim.pininput[1] & 1;
        const bool intedg = sim.regfile[reg::option] & 0x40;
        if (high == intedg) sim.regfile[reg::intcon] |= 0x02;  // INTF
    };
    auto porta = [&] { return sim.regfile[reg::porta] & 0x1F; };
    EXPECT_EQ(porta(), 0);
    const int expected[] = {1, 1, 2, 2, 3};
    for (int e : expected) {
        toggle();
        run(sim, 30);
        EXPECT_EQ(porta(), e);
    }
    EXPECT_EQ(sim.progmem[static_cast<size_t>(sim.pcreg)], gotoa(sim.pcreg));  // back in the main loop
}

}  // namespace
}  // namespace lurvex::test
