#include "simulator/windows/breakpointlist.h"

#include "simulator/tools/assembler.h"
#include "simulator/windows/windowstest_support.h"

namespace lurvex::test {
namespace {

using BreakpointList = WindowsTest;

// A listing from our assembler for the 16F84, with a comment line, a label
// line, a directive and an error line among the instructions.
std::vector<std::string> assembledlisting(Simulator& sim, int extra = 0)
{
    std::string source =
        "; counts in 0x0C\r\n"
        "count   equ 0x0C\r\n"
        "        org 0\r\n"
        "start\r\n"
        "        clrf count\r\n"
        "loop    incf count,f\r\n"
        "        bogus 1\r\n"
        "        goto loop\r\n";
    for (int i = 0; i < extra; ++i) source += "        nop\r\n";
    source += "        end\r\n";
    const AsmSymbolLoad symbols = loadasmsymbols(sim.tables.cfgsection2, "pic16f84");
    const AsmResult r = assemble(source, symbols.symbols, 0x3FF1);
    EXPECT_EQ(r.errors, 1);
    return listingfromfile(r.listing);
}

TEST_F(BreakpointList, ListingLinesRewritten)
{
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"0005    0001    0A8C    loop    incf count,f", "0001    0A8C    loop    incf count,f"},
        {"0001    0000            ; a comment", "                ; a comment"},
        {"Line    Address Opcode  Instruction", "Address Opcode  Instruction"},
        {"0004    0001    0000    \tNOP", "0001    0000        NOP"},
        {"---------------------------------------------", "-----------------------------------------"},
        {"0007    Error: Unknown instruction.", "Error: Unknown instruction."},
        // A saved disassembly loses its addresses in the rewriting.
        {"0000    3FFF    ADDLW 0xFF", "        ADDLW 0xFF"},
        {"0003 abc", "     abc"},  // no code in 9..12: the address is blanked
        {"0001    0002    0000    ; a long comment that runs on and on", "0002    0000    ; a long comment that run"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(listingline(c.in), c.out) << c.in;
    // The line is kept whole; only a row cuts it.
    EXPECT_EQ(listingwhole("0001    0002    0000    ; a long comment that runs on and on"),
              "0002    0000    ; a long comment that runs on and on");
    EXPECT_EQ(listingpath("/p/prog.hex"), "/p/prog.lst");
    EXPECT_EQ(listingpath("/p/PROG.HEX"), "/p/PROG.HEX");
    EXPECT_EQ(listingpath("/p/prog.Hex"), "/p/prog.Hex");
}

TEST_F(BreakpointList, AssemblerListingTakesBreakpointsOnlyOnCode)
{
    const auto listing = assembledlisting(sim);
    std::vector<std::string> coded;
    for (const auto& l : listing)
        if (l.size() >= 4 && hexwordvalue(l.substr(0, 4)) >= 0) coded.push_back(l.substr(0, 16));
    EXPECT_EQ(coded, (std::vector<std::string>{"0000    018C    ", "0001    0A8C    ", "0002    2801    "}));
    for (const auto& l : listing) {
        const LineClick r = clickline(sim, l);
        const bool code = l.size() >= 4 && hexwordvalue(l.substr(0, 4)) >= 0;
        EXPECT_EQ(r, code ? LineClick::Added : LineClick::Ignored) << l;
    }
    EXPECT_EQ(sim.breakpoint(0), "0000");
    EXPECT_EQ(sim.breakpoint(2), "0002");
    EXPECT_EQ(sim.breakpoint(3), "");
}

std::array<std::string, breakpointcount> heldslots(const Simulator& s)
{
    std::array<std::string, breakpointcount> a;
    for (int k = 0; k < breakpointcount; ++k) a[static_cast<size_t>(k)] = s.breakpoint(k);
    return a;
}

TEST_F(BreakpointList, TenSlotsAscendingAndTheEleventhRefused)
{
    const int order[] = {0x30, 0x05, 0x1FF, 0x10, 0x02, 0x100, 0x07, 0x0A, 0x20, 0x01};
    for (int a : order) EXPECT_EQ(clickline(sim, hex4(a) + "    0000    NOP"), LineClick::Added);
    const std::array<std::string, 10> sorted = {"0001", "0002", "0005", "0007", "000A",
                                                "0010", "0020", "0030", "0100", "01FF"};
    EXPECT_EQ(heldslots(sim), sorted);
    EXPECT_EQ(clickline(sim, "0003    0000    NOP"), LineClick::Refused);
    EXPECT_EQ(heldslots(sim), sorted);
    // Removing one closes the list up, the empty slot last.
    EXPECT_EQ(clickline(sim, "0007    0000    NOP"), LineClick::Removed);
    const std::array<std::string, 10> closed = {"0001", "0002", "0005", "000A", "0010",
                                                "0020", "0030", "0100", "01FF", ""};
    EXPECT_EQ(heldslots(sim), closed);
    // The engine stops at the slots it was given.
    program({gotoa(0x0A)});
    for (int i = 0x0A; i < 0x10; ++i) sim.progmem[static_cast<size_t>(i)] = 0;
    sim.executestep();
    EXPECT_EQ(sim.pcreg, 0x0A);
}

TEST_F(BreakpointList, VisibleLinesMarkersAndHoldPc)
{
    program({nop, nop, nop});
    const auto three = listingfromdisasm(sim.disasmlisting(true));
    EXPECT_EQ(three.size(), 7u);
    EXPECT_EQ(listingscroll(7).enabled, false);
    EXPECT_EQ(listingscroll(20).enabled, false);
    EXPECT_EQ(listingscroll(21).maximum, 2);

    const auto listing = assembledlisting(sim, 40);  // 43 words after the headings
    const ListingScroll scroll = listingscroll(static_cast<int>(listing.size()));
    ASSERT_TRUE(scroll.enabled);
    clickline(sim, "0001");
    sim.pcreg = 2;
    VisibleLines v = visiblelines(listing, 1, sim);
    int codeline0 = -1;
    for (int k = 0; k < listingrows; ++k)
        if (v.text[static_cast<size_t>(k)].compare(0, 4, "0000") == 0) codeline0 = k;
    ASSERT_GE(codeline0, 0);
    EXPECT_FALSE(v.breakpoint[static_cast<size_t>(codeline0)]);
    EXPECT_TRUE(v.breakpoint[static_cast<size_t>(codeline0 + 1)]);
    ASSERT_GT(v.pcrow, codeline0 + 1);
    EXPECT_EQ(v.text[static_cast<size_t>(v.pcrow)].substr(0, 4), "0002");
    // PC beyond the page: its line becomes the first visible one.
    sim.pcreg = 0x10;
    v = visiblelines(listing, 1, sim);
    EXPECT_EQ(v.pcrow, -1);
    const auto j = pcscroll(listing, sim.pcreg, scroll.maximum);
    ASSERT_TRUE(j);
    EXPECT_EQ(visiblelines(listing, *j, sim).pcrow, 0);
    // PC within the last 20 lines: the last page.
    sim.pcreg = 0x2A;
    EXPECT_EQ(pcscroll(listing, sim.pcreg, scroll.maximum), scroll.maximum);
    EXPECT_GT(visiblelines(listing, scroll.maximum, sim).pcrow, 0);
    EXPECT_EQ(pcscroll(listing, 0x400, scroll.maximum), std::nullopt);
}

}  // namespace
}  // namespace lurvex::test
