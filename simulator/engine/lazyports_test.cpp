// The everyday step brings the port and analog state up to date only when
// one of its inputs changed.  These tests run it beside the step that
// recomputes that state at every register read and in every step, on random
// programs that write the port latches, the TRIS registers, the A/D and
// comparator registers and the reference, with user levels and analog values
// changed between steps (with and without the pin views' `updateports`), and
// compare everything observable after every step.
#include "simulator/engine/simtest_support.h"

#include <random>
#include <sstream>

using namespace lurvex;
using namespace lurvex::test;

namespace {

// A random program of the instructions that touch the port state, ending in
// a jump back to its start.
std::vector<int> randomprogram(std::mt19937& rng, int length)
{
    // PORTA..PORTE / TRISA..TRISE (by bank), ADCON0/CMCON, ADCON1/VRCON, a GPR.
    constexpr int files[] = {0x05, 0x06, 0x07, 0x08, 0x09, 0x1F, 0x1F, 0x1F, 0x20};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<int> prog;
    while (static_cast<int>(prog.size()) < length) {
        const int f = files[pick(9)];
        const int d = pick(2);
        switch (pick(12)) {
        case 0: prog.push_back(pick(2) ? bsf(0x03, 5) : bcf(0x03, 5)); break;  // bank 1 or 0
        case 1: prog.push_back(movlw(pick(256))); prog.push_back(movwf(f)); break;
        case 2: prog.push_back(bsf(f, pick(8))); break;
        case 3: prog.push_back(bcf(f, pick(8))); break;
        case 4: prog.push_back(0x0980 | (d << 7) | f); break;  // COMF
        case 5: prog.push_back(0x0E00 | (d << 7) | f); break;  // SWAPF
        case 6: prog.push_back(0x0A00 | (d << 7) | f); break;  // INCF
        case 7: prog.push_back(movf(f, 0)); break;
        case 8: prog.push_back(0x1800 | (pick(8) << 7) | f); break;  // BTFSC
        case 9: prog.push_back(clrf(f)); break;
        case 10: prog.push_back(movlw(0x0D | (pick(8) << 3))); prog.push_back(movwf(0x1F)); break;  // ADON, GO, a channel
        default: prog.push_back(nop); break;
        }
    }
    prog.push_back(gotoa(0));
    return prog;
}

// Everything the step can change that the port state reaches.
std::string state(const Simulator& s)
{
    std::ostringstream o;
    o << "pc " << s.pcreg << " w " << s.wreg << " inst " << s.instcount << " cycles " << s.cyclecount << " text "
      << s.lastinst << " adtimer " << s.adtimer << " adsample " << s.adsample << " cmpvref " << s.cmpvref << "\npininput";
    for (int v : s.pininput) o << ' ' << v;
    o << "\npinlevel";
    for (int v : s.pinlevel) o << ' ' << v;
    o << "\nanalogvalue";
    for (int v : s.analogvalue) o << ' ' << v;
    o << "\nanalogpin";
    for (bool v : s.analogpin) o << ' ' << v;
    o << "\nregisters";
    for (size_t i = 0; i < s.regfile.size(); ++i)
        if (s.regfile[i]) o << ' ' << std::hex << i << '=' << s.regfile[i] << std::dec;
    return o.str();
}

}  // namespace

TEST(LazyPorts, SameStateAsAFullRecomputationAfterEveryStep)
{
    for (int model = 0; model < modelcount; ++model) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            std::mt19937 rng(seed * 100 + static_cast<unsigned>(model));
            auto lazy = makesim(model);
            auto full = makesim(model);
            full->setfullportupdates(true);
            const std::vector<int> prog = randomprogram(rng, 120);
            for (Simulator* s : {lazy.get(), full.get()}) {
                s->adtime = 20;  // conversions of 5 steps finish between the program's writes
                for (size_t i = 0; i < prog.size(); ++i) s->progmem[i] = static_cast<uint16_t>(prog[i]);
                s->proglength = static_cast<int>(prog.size());
            }
            const int high = model >= 6 ? 500 : 1023;
            for (int step = 0; step < 1500; ++step) {
                // The user between steps, as the pin views do: a toggled level
                // or an accepted analog value, most often followed by a refresh.
                const unsigned r = rng() % 16;
                const size_t port = rng() % portcountmax, bit = rng() % 8, slot = rng() % 8;
                const int value = static_cast<int>(rng() % static_cast<unsigned>(high + 1));
                const bool refresh = rng() % 4 != 0;
                for (Simulator* s : {lazy.get(), full.get()}) {
                    if (r == 0) s->pininput[port] ^= 1 << bit;
                    if (r == 1) s->analogvalue[slot] = value;
                    if (r <= 1 && refresh) s->updateports();
                }
                lazy->executestep();
                full->executestep();
                ASSERT_EQ(state(*lazy), state(*full)) << "model " << model << " seed " << seed << " step " << step;
            }
        }
    }
}
