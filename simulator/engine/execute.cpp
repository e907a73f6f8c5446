// The execution step: interrupt entry or one instruction, then the
// peripherals, the ports, the views and the stop and breakpoint checks.
//
// The step does only the work that can change something in it, and is made
// fast by its layout:
// - one 4-byte table entry per program word value (all 65536 of them, so
//   the word needs no range test) holds the dispatch code (the operation, and
//   for the file-register operations the destination), the operands and the
//   bit mask of the bit operations, so fetching is two loads; the step keeps
//   the word, and the text is looked up only when something asks for it;
// - the step is instantiated per port layout (which fixes the model group),
//   so the port update and the peripheral units are inlined without tests of
//   the model, and the function is chosen once at model setup;
// - a file-register instruction maps its operand once for read and write;
//   a write to an ordinary register is a store (a per-register table names
//   the registers with a rule of their own: PCL, STATUS, TMR0, and those
//   whose writes owe the step work);
// - the flags are set in STATUS by the instructions that set them, from the
//   flags the instruction found (a result stored into STATUS itself does not
//   change the flags the instruction sets); TO and PD change only at CLRWDT
//   and SLEEP, as a write to STATUS keeps them;
// - the port and analog state (pin levels, masked user levels, analog values
//   of digital pins, pin roles, reference, comparator outputs) is brought up
//   to date only when an input of it changed: a write to a port latch, a TRIS
//   register or a pin-role register, and at the start of each call (the
//   windows change user levels, analog values and registers between calls).
//   A write to a port without analog pins (a latch or TRIS other than port A,
//   and E on the 16F874/877) recomputes the pin levels alone, as nothing
//   analog depends on them.
//   As the update gives the same result when repeated, the state after every
//   step is the one a recomputation in every step gives;
//   `setfullportupdates` runs that recomputation for the tests;
// - the data EEPROM and the A/D converter are stepped only while busy or
//   after a write to their control register (or the first instruction of the
//   unlock sequence); with the port work they are one test per step;
// - Timer0 counts down the cycles to its next count, which is the only
//   counting a cycle does: the prescaler's count and the cycle count are
//   written out only where something outside the step can see them;
// - whether an interrupt is pending is read again only when its registers
//   change (writes, RETFIE, a TMR0 overflow, a unit's flag), and it is one of
//   the bits of the work a step owes: a step after one that owed nothing
//   does not look for it;
// - the stops at the end of the program and the breakpoints are one table
//   test per step; a stop the instruction asks for (SLEEP, an unrecognised
//   word) raises a bit of the owed work too;
// - a full-speed run takes its steps in blocks (`executesteps`), so they share
//   one entry into the step function instead of a call each; a block run
//   without an observer takes steps compiled without the observer's calls,
//   counts its instructions once at the end, and the fetch reads the program
//   and the step table from registers.
#include "simulator/engine/simulator.h"

#include <algorithm>
#include <cstring>

// The step is one function per port layout: the compiler is told to keep
// its parts inline, as it would otherwise call them for the reference
// instantiations' sake.
#define LURVEX_STEP_INLINE [[gnu::always_inline]] inline

namespace lurvex {

// The step's view of a program word value: the dispatch code and the
// operands, in 4 bytes.
struct alignas(4) Simulator::StepOp {
    uint8_t code = 0;
    uint8_t f = 0;
    uint16_t k = 0;  // literal, code address, or the bit mask of a bit operation
};

namespace {
constexpr std::string_view interrupttext = "INTERRUPT!";
constexpr std::string_view unlockfirst = "MOVLW 0x55";  // the first instruction of the EEPROM unlock sequence

// The dispatch code: the operation, and for the operations on f with a
// destination, the destination (0 W, 1 f).  MOVLW 0x55 has a code of its own
// (the free destination slot of MOVLW), as it wakes the EEPROM unit.
constexpr uint8_t code(Op op, int d = 0) { return static_cast<uint8_t>(static_cast<int>(op) * 2 + d); }
constexpr uint8_t unlockcode = code(Op::Movlw, 1);

constexpr bool hasdestination(Op op)
{
    switch (op) {
    case Op::Subwf: case Op::Decf: case Op::Iorwf: case Op::Andwf: case Op::Xorwf: case Op::Addwf: case Op::Movf:
    case Op::Comf: case Op::Incf: case Op::Decfsz: case Op::Rrf: case Op::Rlf: case Op::Swapf: case Op::Incfsz:
        return true;
    default: return false;
    }
}

constexpr bool isbitop(Op op) { return op == Op::Bcf || op == Op::Bsf || op == Op::Btfsc || op == Op::Btfss; }
}  // namespace

// Built once per process from the decoding and text tables, with an entry
// for every value a program word can hold (those above 3FFFh decode as
// unrecognised).  Being indexed by the word value rather than by address, it
// never goes stale: a program loaded or changed in memory is seen at its next
// fetch.
const Simulator::StepOp* Simulator::steptable()
{
    static const std::vector<StepOp> table = [] {
        const auto entry = [](int word) {
            const Decoded& dec = decode(word);
            const uint8_t c = instructiontext(word) == unlockfirst ? unlockcode : code(dec.op, hasdestination(dec.op) ? dec.d : 0);
            const uint16_t k = isbitop(dec.op) ? static_cast<uint16_t>(1u << dec.d) : dec.k;
            return StepOp{c, dec.f, k};
        };
        std::vector<StepOp> t(size_t{1} << 16, entry(wordcount));  // unrecognised
        for (int w = 0; w < wordcount; ++w) t[static_cast<size_t>(w)] = entry(w);
        return t;
    }();
    return table.data();
}

std::string_view Simulator::lastinst() const
{
    if (lastword_ == nolastword) return {};
    if (lastword_ == interruptword) return interrupttext;
    return instructiontext(lastword_);
}

template <ModelGroup G>
inline bool Simulator::interruptpending() const
{
    const int intcon = regfile[reg::intcon];
    if (!(intcon & 0x80)) return false;
    // T0IF/T0IE, INTF/INTE, RBIF/RBIE: flag bits 2, 1, 0 under enables 5, 4, 3.
    if (intcon & (intcon >> 3) & 0x07) return true;
    if constexpr (G == ModelGroup::F8x)
        return (intcon & 0x40) && (regfile[reg::eecon1f8x] & 0x10);
    else if constexpr (G == ModelGroup::F87x)
        return (intcon & 0x40) &&
               ((regfile[reg::pir1] & regfile[reg::pie1]) || (regfile[reg::pir2] & regfile[reg::pie2] & 0x59));
    else
        return (intcon & 0x40) && (regfile[reg::pir1] & regfile[reg::pie1] & 0xF7);
}

template <bool Full>
LURVEX_STEP_INLINE void Simulator::enterinterrupt()
{
    lastword_ = interruptword;
    regfile[reg::intcon] &= ~0x80;
    stackpush();
    hwstack[static_cast<size_t>(stackptr)] = pcreg;
    pcreg = 4;
    updatepcl();
    steptick<Full>();
}

bool Simulator::interruptpendingnow() const
{
    switch (group_) {
    case ModelGroup::F8x: return interruptpending<ModelGroup::F8x>();
    case ModelGroup::F87x: return interruptpending<ModelGroup::F87x>();
    case ModelGroup::F62x: return interruptpending<ModelGroup::F62x>();
    }
    return false;
}

// One instruction cycle of the step: as `cycletick`, with Timer0 counted
// down to its next count.  `Full` steps as `cycletick` does.
template <bool Full>
LURVEX_STEP_INLINE void Simulator::steptick()
{
    if constexpr (Full)
        cycletick();
    else if (--timerleft_ == 0) [[unlikely]]
        timer0due();
}

// Timer0's count-down starts again from `left` cycles; the cycles it ran
// since it last started are added to `cyclecount`.
inline void Simulator::settimerleft(int left)
{
    cyclecount += 4 * static_cast<int64_t>(timerstart_ - timerleft_);
    timerleft_ = timerstart_ = left;
}

// The cycle at which Timer0 counts: TMR0 up, the prescaler from 0.
void Simulator::timer0due()
{
    if (timerperiod_ == 0) {
        settimerleft(1 << 30);
        return;
    }
    if (timerperiod_ > 1) prescount = 0;
    timerfrom_ = timerperiod_;
    settimerleft(timerperiod_);
    if (++regfile[reg::tmr0] == 256) {
        regfile[reg::tmr0] = 0;
        regfile[reg::intcon] |= 0x04;
        setinterrupting(interruptpendingnow());
    }
}

// Timer0's clock from OPTION, counting on from `prescount` as `cycletick`
// would: with the prescaler at or beyond its period, the next cycle counts.
void Simulator::settimer0()
{
    const int option = regfile[reg::option];
    timerperiod_ = (option & 0x20) ? 0 : (option & 0x08) ? 1 : 2 << (option & 7);
    if (timerperiod_ == 0) {
        settimerleft(1 << 30);
    } else if (timerperiod_ == 1) {
        settimerleft(1);
    } else {
        timerfrom_ = std::max(timerperiod_, prescount + 1);
        settimerleft(timerfrom_ - prescount);
    }
}

void Simulator::syncprescaler()
{
    if (timerperiod_ > 1 && !fullports_) prescount = timerfrom_ - timerleft_;
}

// The prescaler's count and the cycle count as the views see them.
void Simulator::synccounters()
{
    syncprescaler();
    settimerleft(timerleft_);
}

// A write of the step.  An ordinary register takes the value under its
// write mask; the others follow their rule.
LURVEX_STEP_INLINE void Simulator::stepwrite(int phys, int value)
{
    const uint16_t effects = writeeffects_[static_cast<size_t>(phys)];
    if (effects == 0) [[likely]] {
        regfile[static_cast<size_t>(phys)] = value & tables.writemask[static_cast<size_t>(phys)];
        return;
    }
    stepwritespecial(phys, value, effects);
}

void Simulator::stepwritespecial(int phys, int value, uint16_t effects)
{
    if (effects & writespcl) {
        pcreg = regfile[reg::pclath] * 256 + value;
        updatepcl();
        if (fullports_)
            steptick<true>();  // a computed jump costs an extra cycle
        else
            steptick<false>();
        return;
    }
    int v = value & tables.writemask[static_cast<size_t>(phys)];
    if (effects & writesstatus) v = (v & ~0x18) | (regfile[reg::status] & 0x18);  // TO and PD stay
    regfile[static_cast<size_t>(phys)] = v;
    attention_ |= static_cast<uint8_t>(effects & writeneeds);
    if (effects & (writestmr0 | writesoption)) {
        syncprescaler();
        if ((effects & writestmr0) && !(regfile[reg::option] & 0x08)) prescount = 0;
        settimer0();
    }
    if (effects & writesinterrupt) setinterrupting(interruptpendingnow());
}

// Stores x into f (the operand's register) or W.
template <bool D>
LURVEX_STEP_INLINE void Simulator::store(const Operand& r, int x)
{
    if constexpr (D)
        stepwrite(r.phys, x);
    else
        wreg = x;
}

template <bool Full>
LURVEX_STEP_INLINE void Simulator::skip()
{
    incrementpc();
    steptick<Full>();
}

LURVEX_STEP_INLINE void Simulator::popintopc()
{
    pcreg = hwstack[static_cast<size_t>(stackptr)];
    updatepcl();
    stackpop();
}

// A port register of the layout reads its pin levels, any other its cell.
template <Simulator::PortMode M>
LURVEX_STEP_INLINE int Simulator::readphysfor(int phys) const
{
    const unsigned port = static_cast<unsigned>(phys - reg::porta);
    if (port < static_cast<unsigned>(portsof(M))) return pinlevel[port];
    return regfile[static_cast<size_t>(phys)];
}

// The operand of an instruction on a file register: the program counter
// advances, then f is read once.  The port levels are up to date: the block
// began with them, and a step's writes have their work done in the same
// step, after its only read.  The write of the result goes to the same
// physical register.  `Full` updates them at every read.
template <Simulator::PortMode M, bool Full>
LURVEX_STEP_INLINE Simulator::Operand Simulator::operand(int f)
{
    incrementpc();
    if constexpr (Full) updateportsfor<M>();
    const int phys = mapped(f);
    return {phys, readphysfor<M>(phys)};
}

// The operations on f.  Each reads its operand, stores the result and sets
// its flags from the flags the instruction found: bits the operation does
// not set keep their value from before the store, so a result stored into
// STATUS gives way to the flags.

// Z from the result.
template <Simulator::PortMode M, bool Full, bool D, class F>
LURVEX_STEP_INLINE void Simulator::zeroflagop(const StepOp& op, F result)
{
    const Operand r = operand<M, Full>(op.f);
    const int x = result(r.value, wreg);
    const int kept = regfile[reg::status] & 0x03;
    store<D>(r, x);
    regfile[reg::status] = (regfile[reg::status] & 0xF8) | kept | zeroflag(x);
}

// No flags; the next instruction is skipped on a zero result.
template <Simulator::PortMode M, bool Full, bool D, class F>
LURVEX_STEP_INLINE void Simulator::skipzeroop(const StepOp& op, F result)
{
    const Operand r = operand<M, Full>(op.f);
    const int x = result(r.value);
    store<D>(r, x);
    if (x == 0) skip<Full>();
}

// C, DC and Z: `result` gives the 8-bit result and the carries.
template <Simulator::PortMode M, bool Full, bool D, class F>
LURVEX_STEP_INLINE void Simulator::carryop(const StepOp& op, F result)
{
    const Operand r = operand<M, Full>(op.f);
    const int w = wreg;
    const auto [x, carries] = result(r.value, w);
    store<D>(r, x);
    regfile[reg::status] = (regfile[reg::status] & 0xF8) | carries | zeroflag(x);
}

// RRF and RLF: C in and out.
template <Simulator::PortMode M, bool Full, bool D>
LURVEX_STEP_INLINE void Simulator::rotateop(const StepOp& op, bool left)
{
    const Operand r = operand<M, Full>(op.f);
    const int flags = regfile[reg::status] & 0x07;
    const int c = flags & 1;
    store<D>(r, left ? ((r.value << 1) & 0xFF) | c : (r.value >> 1) | (c << 7));
    regfile[reg::status] = (regfile[reg::status] & 0xF8) | (flags & 0x06) | (left ? r.value >> 7 : r.value & 1);
}

// The operations on f with a destination, one case per destination.
#define LURVEX_BOTH_DESTINATIONS(name, operation, ...) \
    case code(Op::name, 0): operation<M, Full, false>(__VA_ARGS__); return; \
    case code(Op::name, 1): operation<M, Full, true>(__VA_ARGS__); return;

// One instruction.  The instructions on a file register f advance the
// program counter first, then read f once (so a read of PCL sees the next
// address).
template <Simulator::PortMode M, bool Full>
LURVEX_STEP_INLINE void Simulator::executeop(const StepOp& op)
{
    const auto dec = [](int v, int = 0) { return (v - 1) & 0xFF; };
    const auto inc = [](int v, int = 0) { return (v + 1) & 0xFF; };
    const auto sub = [](int v, int w) { return std::pair{(v - w) & 0xFF, subflags(v, w)}; };
    const auto add = [](int v, int w) { return std::pair{(v + w) & 0xFF, addflags(v, w)}; };
    const auto ior = [](int v, int w) { return v | w; };
    const auto andw = [](int v, int w) { return v & w; };
    const auto xorw = [](int v, int w) { return v ^ w; };
    const auto mov = [](int v, int) { return v; };
    const auto com = [](int v, int) { return 255 - v; };
    const auto swap = [](int v) { return ((v >> 4) | (v << 4)) & 0xFF; };
    switch (op.code) {
    case code(Op::Nop): incrementpc(); return;
    case code(Op::Return): steptick<Full>(); popintopc(); return;
    case code(Op::Retfie):
        steptick<Full>();
        popintopc();
        regfile[reg::intcon] |= 0x80;
        setinterrupting(interruptpending<groupof(M)>());
        return;
    case code(Op::Sleep):
        regfile[reg::status] = (regfile[reg::status] & 0xE7) | 0x10;  // TO 1, PD 0
        requeststop();
        return;
    case code(Op::Clrwdt): regfile[reg::status] |= 0x18; incrementpc(); return;
    case code(Op::Movwf): incrementpc(); stepwrite(mapped(op.f), wreg); return;
    case code(Op::Clrw): incrementpc(); wreg = 0; regfile[reg::status] |= 0x04; return;
    case code(Op::Clrf): {
        incrementpc();
        const int kept = regfile[reg::status] & 0x03;
        stepwrite(mapped(op.f), 0);
        regfile[reg::status] = (regfile[reg::status] & 0xF8) | kept | 0x04;
        return;
    }
    LURVEX_BOTH_DESTINATIONS(Subwf, carryop, op, sub)
    LURVEX_BOTH_DESTINATIONS(Addwf, carryop, op, add)
    LURVEX_BOTH_DESTINATIONS(Decf, zeroflagop, op, dec)
    LURVEX_BOTH_DESTINATIONS(Iorwf, zeroflagop, op, ior)
    LURVEX_BOTH_DESTINATIONS(Andwf, zeroflagop, op, andw)
    LURVEX_BOTH_DESTINATIONS(Xorwf, zeroflagop, op, xorw)
    LURVEX_BOTH_DESTINATIONS(Movf, zeroflagop, op, mov)
    LURVEX_BOTH_DESTINATIONS(Comf, zeroflagop, op, com)
    LURVEX_BOTH_DESTINATIONS(Incf, zeroflagop, op, inc)
    LURVEX_BOTH_DESTINATIONS(Decfsz, skipzeroop, op, dec)
    LURVEX_BOTH_DESTINATIONS(Incfsz, skipzeroop, op, inc)
    LURVEX_BOTH_DESTINATIONS(Rrf, rotateop, op, false)
    LURVEX_BOTH_DESTINATIONS(Rlf, rotateop, op, true)
    case code(Op::Swapf, 0): { const Operand r = operand<M, Full>(op.f); store<false>(r, swap(r.value)); return; }
    case code(Op::Swapf, 1): { const Operand r = operand<M, Full>(op.f); store<true>(r, swap(r.value)); return; }
    case code(Op::Bcf): { const Operand r = operand<M, Full>(op.f); stepwrite(r.phys, r.value & ~op.k & 0xFF); return; }
    case code(Op::Bsf): { const Operand r = operand<M, Full>(op.f); stepwrite(r.phys, r.value | op.k); return; }
    case code(Op::Btfsc):
        if (!(operand<M, Full>(op.f).value & op.k)) skip<Full>();
        return;
    case code(Op::Btfss):
        if (operand<M, Full>(op.f).value & op.k) skip<Full>();
        return;
    case code(Op::Call):
        steptick<Full>();
        incrementpc();
        stackpush();
        hwstack[static_cast<size_t>(stackptr)] = pcreg;
        pcreg = (regfile[reg::pclath] & 0x18) * 256 + op.k;
        updatepcl();
        return;
    case code(Op::Goto):
        steptick<Full>();
        pcreg = (regfile[reg::pclath] & 0x18) * 256 + op.k;
        updatepcl();
        return;
    case code(Op::Movlw): incrementpc(); wreg = op.k; return;
    case unlockcode: incrementpc(); wreg = op.k; attention_ |= needeeprom; return;
    case code(Op::Retlw): steptick<Full>(); popintopc(); wreg = op.k; return;
    case code(Op::Iorlw): incrementpc(); wreg |= op.k; regfile[reg::status] = (regfile[reg::status] & ~0x04) | zeroflag(wreg); return;
    case code(Op::Andlw): incrementpc(); wreg &= op.k; regfile[reg::status] = (regfile[reg::status] & ~0x04) | zeroflag(wreg); return;
    case code(Op::Xorlw): incrementpc(); wreg ^= op.k; regfile[reg::status] = (regfile[reg::status] & ~0x04) | zeroflag(wreg); return;
    case code(Op::Addlw): {
        incrementpc();
        const int old = wreg;
        wreg = (old + op.k) & 0xFF;
        regfile[reg::status] = (regfile[reg::status] & 0xF8) | addflags(op.k, old) | zeroflag(wreg);
        return;
    }
    case code(Op::Sublw): {
        incrementpc();
        const int old = wreg;
        wreg = (op.k - old) & 0xFF;
        regfile[reg::status] = (regfile[reg::status] & 0xF8) | subflags(op.k, old) | zeroflag(wreg);
        return;
    }
    case code(Op::Unrecognized): requeststop(); return;  // nothing else happens
    default: __builtin_unreachable();
    }
}

#undef LURVEX_BOTH_DESTINATIONS

// The EEPROM unit has nothing to do: no read request, no write running and
// no unlock sequence begun.
template <int eecon1>
inline bool Simulator::eepromidle() const
{
    return (static_cast<int>(eewriting) | eeunlockstate | (regfile[eecon1] & 0x01)) == 0;
}

// The units of the layout that have work of their own in the next step: the
// EEPROM unit, and the A/D converter while it converts or its timer runs.
template <Simulator::PortMode M>
LURVEX_STEP_INLINE uint8_t Simulator::unitsbusy() const
{
    constexpr ModelGroup G = groupof(M);
    constexpr int eecon1 = G == ModelGroup::F8x ? reg::eecon1f8x : G == ModelGroup::F87x ? reg::eecon1f87x : reg::eecon1f62x;
    uint8_t busy = eepromidle<eecon1>() ? 0 : needeeprom;
    if constexpr (G == ModelGroup::F87x)
        if ((regfile[reg::adcon0] & 0x05) == 0x05 || adtimer != 0) busy |= needadc;
    return busy;
}

// The work the step owes after the instruction, in the order of the units:
// the pin roles (87x), the A/D converter, the comparators and reference
// (62x), the EEPROM unit, then the port update.  A unit called with nothing
// to do leaves everything as it is, so a bit raised by a write that changed
// nothing costs only the call.  The comparators run again in the step after
// an update (they see the new analog values one step later).  `Full` does
// all of it in every step, the units on their own state alone.
template <Simulator::PortMode M, bool Full>
LURVEX_STEP_INLINE void Simulator::peripheralsfor()
{
    constexpr ModelGroup G = groupof(M);
    uint8_t a = attention_;
    if constexpr (Full) a = needports | needcmp | unitsbusy<M>() | (a & needeeprom);
    if constexpr (G == ModelGroup::F87x) {
        if (a & needports) analogpins87x();
        if (a & needadc) adcstep();
        if (a & needeeprom) eepromstep87x();
    } else if constexpr (G == ModelGroup::F62x) {
        if (a & (needports | needcmp)) {
            vref62x();
            comparatorpins62x();
            comparatorstep62x();
        }
        if (a & needeeprom) eepromstep62x();
    } else {
        if (a & needeeprom) eepromstep84();
    }
    if (a & needports)
        updateportsfor<M>();
    else if (a & needlevels)
        updatelevelsfor<M>();
    // A unit may have raised its interrupt flag.
    attention_ = static_cast<uint8_t>(((a & needports) ? needcmp : 0) | unitsbusy<M>() | (interruptpending<G>() ? needinterrupt : 0));
}

// Whether any view that follows the machine is open: one test instead of
// seven, as most runs have none open.
inline bool Simulator::anyviewopen() const
{
    constexpr uint32_t views = (1u << static_cast<int>(Window::Eeprom)) | (1u << static_cast<int>(Window::Stack)) |
                               (1u << static_cast<int>(Window::Breakpoints)) | (1u << static_cast<int>(Window::Pins18F8x)) |
                               (1u << static_cast<int>(Window::Pins28F87x)) | (1u << static_cast<int>(Window::Pins40F87x)) |
                               (1u << static_cast<int>(Window::Pins18F62x));
    return (windowmask_ & views) != 0;
}

// The open views that follow the machine: EEPROM, stack, breakpoints (when
// `breakpointsview`), then the pin views.
void Simulator::refreshopenviews(bool breakpointsview)
{
    if (!anyviewopen()) return;
    if (isopen(Window::Eeprom)) observer_->eepromprint();
    if (isopen(Window::Stack)) observer_->printstack();
    if (breakpointsview && isopen(Window::Breakpoints)) observer_->drawlines();
    if (isopen(Window::Pins18F8x)) observer_->refreshpic(PinView::Pins18F8x);
    if (isopen(Window::Pins28F87x)) observer_->refreshpic(PinView::Pins28F87x);
    if (isopen(Window::Pins40F87x)) observer_->refreshpic(PinView::Pins40F87x);
    if (isopen(Window::Pins18F62x)) observer_->refreshpic(PinView::Pins18F62x);
}

// Whether an interrupt is pending, as a bit of the work the step owes.
inline void Simulator::setinterrupting(bool pending)
{
    attention_ = static_cast<uint8_t>(pending ? attention_ | needinterrupt : attention_ & ~needinterrupt);
}

// The instruction step stops the run with `stoprequest`, and raises
// `needstop` so that a block without an observer, which reads `stoprequest`
// only when the step owes work, sees it.
inline void Simulator::requeststop()
{
    stoprequest = true;
    attention_ |= needstop;
}

// One step; whether it owed work after the instruction.  An interrupt
// becomes pending only in a step that owes work, so a step after one that
// owed none (`owed` false) does not look for it.  Without an observer, the
// instruction count is added per block (`stepsfor`): an interrupt entry
// takes one off.
template <Simulator::PortMode M, bool Full, bool Observed>
LURVEX_STEP_INLINE bool Simulator::stepfor(const Fetch& fetch, bool owed)
{
    if (Full ? interruptpending<groupof(M)>() : owed && (attention_ & needinterrupt)) [[unlikely]] {
        enterinterrupt<Full>();
        attention_ &= ~needinterrupt;  // GIE is clear
        if constexpr (!Observed) --instcount;
    } else {
        if constexpr (Observed) ++instcount;
        steptick<Full>();
        const unsigned word = fetch.words[static_cast<unsigned>(pcreg) & fetch.mask];
        const StepOp& op = fetch.ops[word];
        // Every instruction shows its text before any register changes.
        lastword_ = static_cast<int>(word);
        executeop<M, Full>(op);
    }
    owed = Full || attention_;
    if (owed) [[unlikely]] peripheralsfor<M, Full>();
    if constexpr (Observed) {
        synccounters();
        observer_->refreshscreen();
        if (anyviewopen()) refreshopenviews(true);
    }
    return owed;
}

// Up to `count` steps in one function, so the steps of a run share one
// entry; it ends after a step that asked to stop or handed over at a
// breakpoint.  The windows change user levels, analog values and registers
// between calls, so each call begins with the port state and the units'
// work taken as owed, and Timer0's clock and the pending interrupt read anew.
// The port state is brought up to date here once, so the reads of the
// block's steps need not test for it: within the block only the step's own
// writes change its inputs, and the work they owe is done in the same step.
// The steps of a run without an observer leave its calls out.
template <Simulator::PortMode M, bool Full>
int64_t Simulator::runfor(int64_t count)
{
    attention_ |= needports | unitsbusy<M>();
    updateportsfor<M>();
    settimer0();
    setinterrupting(interruptpending<groupof(M)>());
    if (stopsfor_ != progsize) markstops();
    // Program memory and its size change only between calls.
    const Fetch fetch{progmem.data(), static_cast<unsigned>(progsize - 1), steptable_};
    const int64_t done = observer_ == &nullobserver_ ? stepsfor<M, Full, false>(count, fetch)
                                                     : stepsfor<M, Full, true>(count, fetch);
    synccounters();
    return done;
}

template <Simulator::PortMode M, bool Full, bool Observed>
int64_t Simulator::stepsfor(int64_t count, Fetch fetch)
{
    int64_t done = 0;
    // A stop at the step's new address (the run stops, or hands over at a
    // breakpoint), or one asked for; true when the run stops.
    const auto stopped = [this] {
        if (const uint8_t stop = stopat_[static_cast<size_t>(pcreg)]) [[unlikely]] {
            if (stop & stopbeyond) stoprequest = true;
            if (stop & stopbreakpoint) observer_->menuspeed1_Click();
            return true;
        }
        return stoprequest;
    };
    bool owed = true;  // as the block began (`runfor`)
    while (done < count) {
        owed = stepfor<M, Full, Observed>(fetch, owed);
        ++done;
        // Only a step that owed work can have asked to stop, unless an
        // observer did; the others test the stop table alone.
        if (Observed || owed) {
            if (stopped()) break;
        } else if (stopat_[static_cast<size_t>(pcreg)]) [[unlikely]] {
            stopped();
            break;
        }
    }
    if constexpr (!Observed) instcount += done;
    return done;
}

// The steps of the model's port layout, chosen once per model setup.
Simulator::StepFunction Simulator::stepfunction(PortMode mode, bool full)
{
    switch (mode) {
    case PortMode::Digital2: return full ? &Simulator::runfor<PortMode::Digital2, true> : &Simulator::runfor<PortMode::Digital2, false>;
    case PortMode::Analog2: return full ? &Simulator::runfor<PortMode::Analog2, true> : &Simulator::runfor<PortMode::Analog2, false>;
    case PortMode::Analog3: return full ? &Simulator::runfor<PortMode::Analog3, true> : &Simulator::runfor<PortMode::Analog3, false>;
    case PortMode::Analog5: return full ? &Simulator::runfor<PortMode::Analog5, true> : &Simulator::runfor<PortMode::Analog5, false>;
    }
    return &Simulator::runfor<PortMode::Digital2, false>;
}

void Simulator::setfullportupdates(bool on)
{
    fullports_ = on;
    step_ = stepfunction(portmode_, on);
}

void Simulator::executestep() { (this->*step_)(1); }

int64_t Simulator::executesteps(int64_t count) { return (this->*step_)(count); }

}  // namespace lurvex
