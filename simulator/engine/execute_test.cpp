#include "simulator/engine/simtest_support.h"

using namespace lurvex;
using namespace lurvex::test;

namespace {

// Counts the observer calls the step makes.
struct CountingObserver : SimObserver {
    int screenrefreshes = 0, breaks = 0, eeprom = 0, pins = 0;
    void refreshscreen() override { ++screenrefreshes; }
    void menuspeed1_Click() override { ++breaks; }
    void eepromprint() override { ++eeprom; }
    void refreshpic(PinView) override { ++pins; }
};

int status(const Simulator& s) { return s.regfile[reg::status]; }

}  // namespace

TEST(ExecuteStep, ArithmeticAndFlags)
{
    // Program, steps, W, flags (C DC Z in bits 0..2), register 20h.
    const struct { const char* what; std::vector<int> prog; int steps, w, flags, r20; } table[] = {
        {"ADDLW to zero", {movlw(0x3C), addlw(0xC4)}, 2, 0x00, 0x07, 0},
        {"SUBLW borrow", {movlw(0x06), sublw(0x05)}, 2, 0xFF, 0x00, 0},
        {"SUBWF f=W", {movlw(0x42), movwf(0x20), subwf(0x20, 1)}, 3, 0x42, 0x07, 0},
        {"RRF keeps Z", {movlw(0x01), movwf(0x20), rrf(0x20, 1)}, 3, 0x01, 0x01, 0},
        {"ADDWF DC only", {movlw(0x08), movwf(0x20), addwf(0x20, 0)}, 3, 0x10, 0x02, 0x08},
        {"MOVF sets Z", {clrf(0x20), movlw(0x05), movf(0x20, 0)}, 3, 0x00, 0x04, 0},
    };
    for (const auto& t : table) {
        auto s = makesim(1);
        for (size_t i = 0; i < t.prog.size(); ++i) s->progmem[i] = static_cast<uint16_t>(t.prog[i]);
        run(*s, t.steps);
        EXPECT_EQ(s->wreg, t.w) << t.what;
        EXPECT_EQ(status(*s) & 0x07, t.flags) << t.what;
        EXPECT_EQ(s->regfile[0x20], t.r20) << t.what;
    }
}

TEST(ExecuteStep, JumpsCallsAndSkips)
{
    auto s = makesim(5);
    s->regfile[reg::pclath] = 0x1A;
    loadwords(*s, {gotoa(0x005)});
    run(*s, 1);
    EXPECT_EQ(s->pcreg, 0x1805);
    EXPECT_EQ(s->cyclecount, 8);

    auto c = makesim(1);
    loadwords(*c, {nop, call(0x10)});
    run(*c, 2);
    EXPECT_EQ(c->pcreg, 0x10);
    EXPECT_EQ(c->hwstack[1], 2);
    EXPECT_EQ(c->stackptr, 1);

    // ADDWF PCL,F at 0010h with W = 3 jumps to 0014h in two cycles.
    auto j = makesim(1);
    j->pcreg = 0x10;
    j->wreg = 3;
    loadwords(*j, {addwf(0x02, 1)}, 0x10);
    run(*j, 1);
    EXPECT_EQ(j->pcreg, 0x14);
    EXPECT_EQ(j->cyclecount, 8);

    // DECFSZ to zero skips in two cycles; INCFSZ on FFh gives 0 and skips.
    auto d = makesim(1);
    d->regfile[0x20] = 1;
    d->regfile[0x21] = 0xFF;
    loadwords(*d, {decfsz(0x20, 1), nop, incfsz(0x21, 1), nop, nop});
    run(*d, 1);
    EXPECT_EQ(d->pcreg, 2);
    EXPECT_EQ(d->cyclecount, 8);
    run(*d, 1);
    EXPECT_EQ(d->pcreg, 4);
    EXPECT_EQ(d->regfile[0x21], 0);

    // BSF STATUS,RP0 then MOVWF 0x01 writes the register mapped at 081h.
    auto b = makesim(1);
    loadwords(*b, {movlw(0xC7), bsf(0x03, 5), movwf(0x01)});
    run(*b, 3);
    EXPECT_EQ(b->regfile[reg::option], 0xC7);
    EXPECT_EQ(b->regfile[reg::tmr0], 0);
}

TEST(ExecuteStep, StopsAtSleepUnrecognisedAndEndOfMemory)
{
    auto s = makesim(1);
    loadwords(*s, {nop, sleepw});
    run(*s, 2);
    EXPECT_TRUE(s->stoprequest);
    EXPECT_EQ(s->pcreg, 1);
    EXPECT_EQ(status(*s) & 0x18, 0x10);  // TO 1, PD 0
    EXPECT_EQ(s->lastinst(), "SLEEP");

    // Words outside the 14 bits (not from a HEX file, which refuses them,
    // but put into program memory directly) are unrecognised too.
    for (int word : {0x3B00, 0x4000, 0xFFFF}) {
        auto u = makesim(1);
        loadwords(*u, {word});
        run(*u, 1);
        EXPECT_TRUE(u->stoprequest) << word;
        EXPECT_EQ(u->pcreg, 0) << word;
        EXPECT_EQ(u->lastinst(), "UNRECOGNIZED") << word;
    }

    auto e = makesim(0);  // 512 words
    loadwords(*e, {gotoa(0x300)});
    run(*e, 1);
    EXPECT_TRUE(e->stoprequest);
    EXPECT_EQ(e->pcreg, 0x300);
}

TEST(ExecuteStep, InterruptEntryAndReturn)
{
    auto s = makesim(1);
    CountingObserver obs;
    s->setobserver(&obs);
    s->regfile[reg::intcon] = 0xA4;  // GIE, T0IE, T0IF
    s->pcreg = 0x20;
    loadwords(*s, {retfie}, 4);
    run(*s, 1);
    EXPECT_EQ(s->lastinst(), "INTERRUPT!");
    EXPECT_EQ(s->pcreg, 4);
    EXPECT_EQ(s->hwstack[static_cast<size_t>(s->stackptr)], 0x20);
    EXPECT_EQ(s->instcount, 0);
    EXPECT_EQ(s->cyclecount, 4);
    EXPECT_EQ(s->regfile[reg::intcon], 0x24);
    EXPECT_EQ(obs.screenrefreshes, 1);
    // RETFIE sets GIE again; the flag still set enters again at the next step.
    run(*s, 1);
    EXPECT_EQ(s->pcreg, 0x20);
    EXPECT_EQ(s->regfile[reg::intcon], 0xA4);
    run(*s, 1);
    EXPECT_EQ(s->lastinst(), "INTERRUPT!");
}

TEST(ExecuteStep, InterruptSourcesByModelGroup)
{
    // Model, INTCON, register, value, register, value, interrupt expected.
    const struct { int model, intcon, r1, v1, r2, v2; bool enters; } table[] = {
        {5, 0xC0, reg::pir1, 0x40, reg::pie1, 0x40, true},   // ADIF with ADIE and PEIE
        {5, 0x80, reg::pir1, 0x40, reg::pie1, 0x40, false},  // no PEIE
        {5, 0xC0, reg::pir2, 0x10, reg::pie2, 0x10, true},   // EEIF on PIR2
        {5, 0xC0, reg::pir2, 0x02, reg::pie2, 0x02, false},  // PIR2 bit 1 is no source
        {1, 0xC0, 0x88, 0x10, 0x88, 0x10, true},             // EEIF with EEIE, no PEIE needed
        {1, 0x40, 0x88, 0x10, 0x88, 0x10, false},            // no GIE
        {7, 0xC0, reg::pir1, 0x80, reg::pie1, 0x80, true},   // EEIF on the 62x
        {7, 0xC0, reg::pir1, 0x08, reg::pie1, 0x08, false},  // bit 3 is no source
        {1, 0x92, 0, 0, 0, 0, true},                         // INTF with INTE
        {1, 0x89, 0, 0, 0, 0, true},                         // RBIF with RBIE
    };
    for (const auto& t : table) {
        auto s = makesim(t.model);
        s->regfile[reg::intcon] = t.intcon;
        s->regfile[static_cast<size_t>(t.r1)] |= t.v1;
        s->regfile[static_cast<size_t>(t.r2)] |= t.v2;
        run(*s, 1);
        EXPECT_EQ(s->lastinst() == "INTERRUPT!", t.enters) << t.model << " " << std::hex << t.intcon << " " << t.r1;
    }
}

TEST(ExecuteStep, BreakpointHandsOverBeforeTheInstruction)
{
    auto s = makesim(1);
    CountingObserver obs;
    s->setobserver(&obs);
    loadwords(*s, {gotoa(5), nop, nop, nop, nop, movlw(1)});
    s->setbreakpoint(3, "0005");
    s->setbreakpoint(4, "0005");  // only the first match counts
    run(*s, 1);
    EXPECT_EQ(obs.breaks, 1);
    EXPECT_EQ(s->pcreg, 5);
    EXPECT_EQ(s->wreg, 0);
    s->setbreakpoint(3, "0005 ");  // not a valid key: never matches
    s->setbreakpoint(4, "");
    s->pcreg = 0;
    run(*s, 1);
    EXPECT_EQ(obs.breaks, 1);
}

// The slots are written only through the calls that keep the step's address
// map in line: there is no public array a window could write without effect.
template <class T>
concept slotswritable = requires(T& s) { s.breakpoints[0] = "0005"; };

TEST(ExecuteStep, BreakpointsHaveOneWayIn)
{
    EXPECT_FALSE(slotswritable<Simulator>);
    auto s = makesim(1);
    s->setbreakpoint(2, "01A0");
    s->setbreakpoint(10, "0003");  // no such slot
    EXPECT_EQ(s->breakpoint(2), "01A0");
    EXPECT_EQ(s->breakpoint(0), "");
    EXPECT_EQ(s->breakpoint(-1), "");
    EXPECT_EQ(s->breakpoint(10), "");
    s->clearbreakpoints();
    EXPECT_EQ(s->breakpoint(2), "");
}

// A block of steps is the same steps: same state, same observer calls, and
// it ends after the step that stops or hands over at a breakpoint.
TEST(ExecuteStep, BlocksOfStepsEndAtAStopOrABreakpoint)
{
    const std::initializer_list<int> prog = {movlw(3), movwf(0x20), decfsz(0x20, 1), gotoa(2), movlw(7), sleepw, nop};
    const struct { int count; const char* breakat; int64_t done; int breaks; bool stopped; } cases[] = {
        {4, "", 4, 0, false},      // a full block
        {100, "", 9, 0, true},     // ends after SLEEP, the 9th step
        {100, "0004", 7, 1, false},  // ends when the breakpoint is reached, handed over once
        {1, "", 1, 0, false},
    };
    for (const auto& c : cases) {
        auto block = makesim(1), single = makesim(1);
        CountingObserver a, b;
        block->setobserver(&a);
        single->setobserver(&b);
        for (Simulator* s : {block.get(), single.get()}) {
            loadwords(*s, prog);
            s->setbreakpoint(0, c.breakat);
        }
        EXPECT_EQ(block->executesteps(c.count), c.done) << c.count << c.breakat;
        for (int64_t i = 0; i < c.done; ++i) single->executestep();
        EXPECT_EQ(a.breaks, c.breaks) << c.count << c.breakat;
        EXPECT_EQ(block->stoprequest, c.stopped) << c.count << c.breakat;
        EXPECT_EQ(a.screenrefreshes, b.screenrefreshes);
        EXPECT_EQ(block->instcount, single->instcount);
        EXPECT_EQ(block->pcreg, single->pcreg);
        EXPECT_EQ(block->wreg, single->wreg);
        EXPECT_EQ(block->regfile, single->regfile);
    }
}

// A block without an observer (the everyday full-speed run) counts its
// instructions when it ends, leaving out the interrupt entries, and ends
// after SLEEP, after an unrecognized word, and after its first step when a
// stop was asked for before the call.
TEST(ExecuteStep, BlocksWithoutAnObserverCountAndStop)
{
    // Timer0's flag is up with its interrupt on: the first step enters the
    // interrupt, whose routine clears the flag and returns; then a loop of
    // three passes, then the last word.
    const struct { int last; int64_t count; bool askedbefore; int64_t done, instructions; bool stopped; } cases[] = {
        {sleepw, 100, false, 12, 11, true},
        {0x0062, 100, false, 12, 11, true},  // unrecognized
        {sleepw, 5, false, 5, 4, false},
        {sleepw, 1, false, 1, 0, false},    // the interrupt's entry alone
        {sleepw, 100, true, 1, 0, true},
    };
    for (const auto& c : cases) {
        auto s = makesim(1);
        loadwords(*s, {gotoa(6), nop, nop, nop, bcf(0x0B, 2), retfie, movlw(3), movwf(0x20), decfsz(0x20, 1),
                       gotoa(8), c.last, nop});
        s->regfile[reg::intcon] = 0xA4;  // GIE, T0IE, T0IF
        s->stoprequest = c.askedbefore;
        EXPECT_EQ(s->executesteps(c.count), c.done) << c.last << " " << c.count;
        EXPECT_EQ(s->instcount, c.instructions) << c.last << " " << c.count;
        EXPECT_EQ(s->stoprequest, c.stopped) << c.last << " " << c.count;
    }
}

TEST(ExecuteStep, OpenViewsAreRefreshed)
{
    auto s = makesim(7);
    CountingObserver obs;
    s->setobserver(&obs);
    s->setwindowopen(Window::Eeprom, true);
    s->setwindowopen(Window::Pins18F62x, true);
    loadwords(*s, {nop, nop});
    run(*s, 2);
    EXPECT_EQ(obs.screenrefreshes, 2);
    EXPECT_EQ(obs.eeprom, 2);
    EXPECT_EQ(obs.pins, 2);
}

// The deliberate differences from the hardware (kept out of the gpsim
// differential), each on its own.
TEST(DeliberateDifferences, OptionAndTrisStopAsUnrecognised)
{
    for (int word : {0x0062, 0x0065, 0x0066, 0x0067}) {
        auto s = makesim(1);
        loadwords(*s, {word});
        run(*s, 1);
        EXPECT_EQ(s->lastinst(), "UNRECOGNIZED");
        EXPECT_TRUE(s->stoprequest);
        EXPECT_EQ(s->pcreg, 0);
    }
}

TEST(DeliberateDifferences, SleepStopsAndNoWatchdog)
{
    auto s = makesim(1);
    loadwords(*s, {clrwdt, sleepw});
    s->regfile[reg::status] = 0x00;
    run(*s, 1);
    EXPECT_EQ(status(*s) & 0x18, 0x18);
    EXPECT_FALSE(s->stoprequest);
    for (int i = 0; i < 5; ++i) run(*s, 1);  // SLEEP never wakes: PC stays
    EXPECT_EQ(s->pcreg, 1);
    EXPECT_EQ(status(*s) & 0x18, 0x10);
}

TEST(DeliberateDifferences, Timer0CountsAtTheFetch)
{
    auto s = makesim(1);
    s->regfile[reg::option] = 0x08;  // internal clock, no prescaler
    loadwords(*s, {movf(0x01, 0)});
    run(*s, 1);
    EXPECT_EQ(s->wreg, 1);  // the fetch cycle has counted before the read
}

TEST(DeliberateDifferences, FlagsWinWhenStatusIsTheDestination)
{
    auto s = makesim(1);
    s->regfile[reg::status] = 0x19;  // C set
    s->wreg = 0;
    loadwords(*s, {clrf(0x03)});
    run(*s, 1);
    // The clear stores 0, then Z is set and C kept from the step's start.
    EXPECT_EQ(status(*s), 0x1D);
}

TEST(DeliberateDifferences, WriteMasksClearBitsOutsideTheMask)
{
    auto s = makesim(1);
    loadwords(*s, {movlw(0xFF), movwf(0x0A), bsf(0x03, 5), movwf(0x05)});
    run(*s, 4);
    EXPECT_EQ(s->regfile[reg::pclath], 0x1F);
    EXPECT_EQ(s->regfile[reg::trisa], 0x1F);
}

TEST(DeliberateDifferences, PortsAreDrivenOnlyByTheUser)
{
    auto s = makesim(1);  // PORTB all inputs after reset, no pull-ups
    loadwords(*s, {movf(0x06, 0), movf(0x06, 0)});
    run(*s, 1);
    EXPECT_EQ(s->wreg, 0x00);
    s->pininput[1] = 0x81;
    run(*s, 1);
    EXPECT_EQ(s->wreg, 0x81);
}
