// The everyday step brings the port and analog state up to date only when
// one of its inputs changed.  These tests run it beside the step that
// recomputes that state at every register read and in every step, on random
// programs that write the port latches, the TRIS registers, the A/D and
// comparator registers and the reference, with user levels and analog values
// changed between steps (with and without the pin views' `updateports`), and
// compare everything observable after every step.  The second test runs the
// everyday step in blocks of steps, as a full-speed run does, with the data
// EEPROM unit at work as well.
#include "simulator/engine/simtest_support.h"

#include <random>
#include <sstream>

using namespace lurvex;
using namespace lurvex::test;

namespace {

// A random program of the instructions that touch the port state, ending in
// a jump back to its start.
// With a model, it also reads and writes the data EEPROM of the model (the
// unlock sequence whole or broken off, in the bank of EECON1) and writes
// INTCON, OPTION and PIE1 (Timer0 and the interrupts on and off).
std::vector<int> randomprogram(std::mt19937& rng, int length, int model = -1)
{
    // PORTA..PORTE / TRISA..TRISE (by bank), ADCON0/CMCON, ADCON1/VRCON, a GPR.
    constexpr int files[] = {0x05, 0x06, 0x07, 0x08, 0x09, 0x1F, 0x1F, 0x1F, 0x20};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<int> prog;
    while (static_cast<int>(prog.size()) < length) {
        const int f = files[pick(9)];
        const int d = pick(2);
        if (model >= 0 && pick(8) == 0) {
            // EECON1 and EECON2: bank 1 at 08h/09h (16F8x), bank 3 at 0Ch/0Dh
            // (16F87x), bank 1 at 1Ch/1Dh (16F62x).
            const int eecon1 = model < 2 ? 0x08 : model < 6 ? 0x0C : 0x1C, eecon2 = eecon1 + 1;
            if (model >= 2 && model < 6) prog.push_back(bsf(0x03, 6));
            prog.push_back(bsf(0x03, 5));
            if (pick(2)) {
                prog.push_back(bsf(eecon1, 0));  // RD
            } else {
                const std::vector<int> write = {bsf(eecon1, 2), movlw(0x55), movwf(eecon2), movlw(0xAA), movwf(eecon2), bsf(eecon1, 1)};
                const size_t upto = pick(3) ? write.size() : 1 + static_cast<size_t>(pick(5));
                prog.insert(prog.end(), write.begin(), write.begin() + static_cast<std::ptrdiff_t>(upto));
            }
            prog.push_back(bcf(0x03, 6));
            continue;
        }
        if (model >= 0 && pick(10) == 0) {
            const int which = pick(3);  // INTCON; OPTION and PIE1 in bank 1
            prog.push_back(movlw(pick(256)));
            if (which != 0) prog.push_back(bsf(0x03, 5));
            prog.push_back(movwf(which == 0 ? 0x0B : which == 1 ? 0x01 : 0x0C));
            continue;
        }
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
    o << "pc " << s.pcreg << " w " << s.wreg << " inst " << s.instcount << " cycles " << s.cyclecount << " prescaler " << s.prescount << " text "
      << s.lastinst() << " adtimer " << s.adtimer << " adsample " << s.adsample << " cmpvref " << s.cmpvref
      << " eeprom " << s.eewriting << ' ' << s.eewritetimer << ' ' << s.eeunlockstate << "\npininput";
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
    o << "\neeprom";
    for (int v : s.eemem) o << ' ' << v;
    return o.str();
}

// The state after each step, taken at the main window's refresh.
struct Recorder : SimObserver {
    const Simulator* sim = nullptr;
    std::vector<std::string> states;
    void refreshscreen() override { states.push_back(state(*sim)); }
};

void loadprogram(Simulator& s, const std::vector<int>& prog)
{
    for (size_t i = 0; i < prog.size(); ++i) s.progmem[i] = static_cast<uint16_t>(prog[i]);
    s.proglength = static_cast<int>(prog.size());
}

// The user between steps, as the pin views do: a toggled level or an
// accepted analog value, most often followed by a refresh.
void useraction(std::mt19937& rng, int high, std::initializer_list<Simulator*> sims)
{
    const unsigned r = rng() % 16;
    const size_t port = rng() % portcountmax, bit = rng() % 8, slot = rng() % 8;
    const int value = static_cast<int>(rng() % static_cast<unsigned>(high + 1));
    const bool refresh = rng() % 4 != 0;
    for (Simulator* s : sims) {
        if (r == 0) s->pininput[port] ^= 1 << bit;
        if (r == 1) s->analogvalue[slot] = value;
        if (r <= 1 && refresh) s->updateports();
    }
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
                loadprogram(*s, prog);
            }
            const int high = model >= 6 ? 500 : 1023;
            for (int step = 0; step < 1500; ++step) {
                useraction(rng, high, {lazy.get(), full.get()});
                lazy->executestep();
                full->executestep();
                ASSERT_EQ(state(*lazy), state(*full)) << "model " << model << " seed " << seed << " step " << step;
            }
        }
    }
}

TEST(LazyPorts, SameStateAfterEveryStepOfABlock)
{
    for (int model = 0; model < modelcount; ++model) {
        int writing = 0;  // blocks that ended with an EEPROM write running
        for (unsigned seed = 1; seed <= 4; ++seed) {
            std::mt19937 rng(seed * 100 + static_cast<unsigned>(model));
            auto lazy = makesim(model);
            auto full = makesim(model);
            full->setfullportupdates(true);
            Recorder lazysteps, fullsteps;
            lazysteps.sim = lazy.get();
            fullsteps.sim = full.get();
            lazy->setobserver(&lazysteps);
            full->setobserver(&fullsteps);
            const std::vector<int> prog = randomprogram(rng, 160, model);
            for (Simulator* s : {lazy.get(), full.get()}) {
                s->adtime = 20;
                s->eewritetime = 40;  // writes of 10 steps, several per run
                loadprogram(*s, prog);
            }
            const int high = model >= 6 ? 500 : 1023;
            for (int block = 0; block < 120; ++block) {
                useraction(rng, high, {lazy.get(), full.get()});
                const int steps = 1 + static_cast<int>(rng() % 48);
                ASSERT_EQ(lazy->executesteps(steps), steps);
                for (int i = 0; i < steps; ++i) full->executestep();
                ASSERT_EQ(lazysteps.states.size(), fullsteps.states.size());
                for (size_t i = 0; i < lazysteps.states.size(); ++i)
                    ASSERT_EQ(lazysteps.states[i], fullsteps.states[i])
                        << "model " << model << " seed " << seed << " block " << block << " step " << i;
                lazysteps.states.clear();
                fullsteps.states.clear();
                writing += lazy->eewriting;
            }
        }
        EXPECT_GT(writing, 0) << "model " << model;  // the unit was at work
    }
}
