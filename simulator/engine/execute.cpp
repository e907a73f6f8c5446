// The execution step: interrupt entry or one instruction, then the
// peripherals, the ports, the views and the stop and breakpoint checks.
//
// The step does only the work that can change something in it, and is made
// fast by its layout:
// - one table entry per program word value holds the operation, operands,
//   text and EEPROM-unlock mark, so fetching is two loads and no text is
//   built or compared per step;
// - the step is instantiated per port layout (which fixes the model group),
//   so the port update and the peripheral units are inlined without tests of
//   the model, and the function is chosen once at model setup;
// - a file-register instruction maps its operand once for read and write;
// - the port and analog state (pin levels, masked user levels, analog values
//   of digital pins, pin roles, reference, comparator outputs) is brought up
//   to date only when an input of it changed: a write to a port latch, a TRIS
//   register or a pin-role register (a table marks them per model), or a user
//   level or analog value changed between steps (compared with what the last
//   update left).  As the update gives the same result when repeated, the
//   state after every step is the one a recomputation in every step gives;
//   `setfullportupdates` runs that recomputation for the tests;
// - units with nothing to do (EEPROM idle, no view open) cost one test;
// - a full-speed run takes its steps in blocks (`executesteps`), so they share
//   one entry into the step function instead of a call each.
#include "simulator/engine/simulator.h"

#include <algorithm>
#include <cstring>

// The step is one function per port layout: the compiler is told to keep
// its parts inline, as it would otherwise call them for the reference
// instantiations' sake.
#define LURVEX_STEP_INLINE [[gnu::always_inline]] inline

namespace lurvex {

// The step's view of a program word value: the decoded form, the text and
// whether the text begins the EEPROM unlock sequence, in 16 bytes.
struct Simulator::StepOp {
    Op op = Op::Unrecognized;
    uint8_t f = 0;
    uint8_t d = 0;
    bool beginsunlock = false;
    uint16_t k = 0;
    uint16_t textlength = 0;
    const char* text = nullptr;

    std::string_view textview() const { return {text, textlength}; }
};

namespace {
constexpr std::string_view interrupttext = "INTERRUPT!";
constexpr std::string_view unlockfirst = "MOVLW 0x55";  // the first instruction of the EEPROM unlock sequence
}

// Built once per process from the decoding and text tables.  Being indexed
// by the word value rather than by address, it never goes stale: a program
// loaded or changed in memory is seen at its next fetch.
const Simulator::StepOp* Simulator::steptable()
{
    static const std::vector<StepOp> table = [] {
        std::vector<StepOp> t(wordcount + 1);
        for (int w = 0; w <= wordcount; ++w) {
            // The extra last entry stands for every word above 3FFFh.
            const Decoded& dec = decode(w);
            const std::string_view text = instructiontext(w);
            t[static_cast<size_t>(w)] = {dec.op, dec.f, dec.d, text == unlockfirst, dec.k,
                                         static_cast<uint16_t>(text.size()), text.data()};
        }
        return t;
    }();
    return table.data();
}

template <ModelGroup G>
inline bool Simulator::interruptpending() const
{
    const int intcon = regfile[reg::intcon];
    if (!(intcon & 0x80)) return false;
    // T0IF/T0IE, INTF/INTE, RBIF/RBIE: flag bits 2, 1, 0 under enables 5, 4, 3.
    if (intcon & (intcon >> 3) & 0x07) return true;
    if constexpr (G == ModelGroup::F8x)
        return (regfile[0x88] & 0x10) && (intcon & 0x40);
    else if constexpr (G == ModelGroup::F87x)
        return (intcon & 0x40) &&
               ((regfile[reg::pir1] & regfile[reg::pie1]) || (regfile[reg::pir2] & regfile[reg::pie2] & 0x59));
    else
        return (intcon & 0x40) && (regfile[reg::pir1] & regfile[reg::pie1] & 0xF7);
}

void Simulator::enterinterrupt()
{
    lastinst = interrupttext;
    regfile[reg::intcon] &= ~0x80;
    stackpush();
    hwstack[static_cast<size_t>(stackptr)] = pcreg;
    pcreg = 4;
    updatepcl();
    cycletick();
}

// Stores x into f (the operand's register) or W.
LURVEX_STEP_INLINE void Simulator::store(const StepOp& op, const Operand& r, int x)
{
    if (op.d)
        writephys(r.phys, x);
    else
        wreg = x;
}

LURVEX_STEP_INLINE void Simulator::skip()
{
    incrementpc();
    cycletick();
}

LURVEX_STEP_INLINE void Simulator::popintopc()
{
    pcreg = hwstack[static_cast<size_t>(stackptr)];
    updatepcl();
    stackpop();
}

// The operand of an instruction on a file register: the program counter
// advances, then f is read once, with the port levels brought up to date
// first when anything they depend on changed.  The write of the result goes
// to the same physical register.  `Full` updates them at every read.
template <Simulator::PortMode M, bool Full>
LURVEX_STEP_INLINE Simulator::Operand Simulator::operand(int f)
{
    incrementpc();
    if (Full || portsdirty_) updateportsfor<M>();
    const int phys = mapped(f);
    return {phys, readphys(phys)};
}

LURVEX_STEP_INLINE void Simulator::storewithz(const StepOp& op, const Operand& r, int x)
{
    store(op, r, x);
    setzeroflag(x);
}

LURVEX_STEP_INLINE void Simulator::storeskipzero(const StepOp& op, const Operand& r, int x)
{
    store(op, r, x);
    if (x == 0) skip();
}

// One instruction.  The instructions on a file register f advance the
// program counter first, then read f once (so a read of PCL sees the next
// address).
template <Simulator::PortMode M, bool Full>
LURVEX_STEP_INLINE void Simulator::executeop(const StepOp& op)
{
    switch (op.op) {
    case Op::Nop: incrementpc(); return;
    case Op::Return: cycletick(); popintopc(); return;
    case Op::Retfie: cycletick(); popintopc(); regfile[reg::intcon] |= 0x80; return;
    case Op::Sleep: statustopd = 0x10; stoprequest = true; return;
    case Op::Clrwdt: statustopd = 0x18; incrementpc(); return;
    case Op::Movwf: incrementpc(); writeregister(op.f, wreg); return;
    case Op::Clrw: incrementpc(); wreg = 0; setzeroflag(0); return;
    case Op::Clrf: incrementpc(); writeregister(op.f, 0); setzeroflag(0); return;
    case Op::Subwf: {
        const Operand r = operand<M, Full>(op.f);
        const int w = wreg, x = (r.value - w) & 0xFF;
        store(op, r, x);
        setsubflags(r.value, w);
        setzeroflag(x);
        return;
    }
    case Op::Addwf: {
        const Operand r = operand<M, Full>(op.f);
        const int w = wreg, x = (r.value + w) & 0xFF;
        store(op, r, x);
        setaddflags(r.value, w);
        setzeroflag(x);
        return;
    }
    case Op::Decf: { const Operand r = operand<M, Full>(op.f); storewithz(op, r, (r.value - 1) & 0xFF); return; }
    case Op::Iorwf: { const Operand r = operand<M, Full>(op.f); storewithz(op, r, r.value | wreg); return; }
    case Op::Andwf: { const Operand r = operand<M, Full>(op.f); storewithz(op, r, r.value & wreg); return; }
    case Op::Xorwf: { const Operand r = operand<M, Full>(op.f); storewithz(op, r, r.value ^ wreg); return; }
    case Op::Movf: { const Operand r = operand<M, Full>(op.f); storewithz(op, r, r.value); return; }
    case Op::Comf: { const Operand r = operand<M, Full>(op.f); storewithz(op, r, 255 - r.value); return; }
    case Op::Incf: { const Operand r = operand<M, Full>(op.f); storewithz(op, r, (r.value + 1) & 0xFF); return; }
    case Op::Decfsz: { const Operand r = operand<M, Full>(op.f); storeskipzero(op, r, (r.value - 1) & 0xFF); return; }
    case Op::Incfsz: { const Operand r = operand<M, Full>(op.f); storeskipzero(op, r, (r.value + 1) & 0xFF); return; }
    case Op::Rrf: {
        const Operand r = operand<M, Full>(op.f);
        const int oldc = statusflags & 1;
        store(op, r, (r.value >> 1) | (oldc << 7));
        statusflags = (statusflags & ~1) | (r.value & 1);
        storestatusflags();
        return;
    }
    case Op::Rlf: {
        const Operand r = operand<M, Full>(op.f);
        const int oldc = statusflags & 1;
        store(op, r, ((r.value << 1) & 0xFF) | oldc);
        statusflags = (statusflags & ~1) | (r.value >> 7);
        storestatusflags();
        return;
    }
    case Op::Swapf: {
        const Operand r = operand<M, Full>(op.f);
        store(op, r, ((r.value >> 4) | (r.value << 4)) & 0xFF);
        return;
    }
    case Op::Bcf: { const Operand r = operand<M, Full>(op.f); writephys(r.phys, r.value & ~(1 << op.d) & 0xFF); return; }
    case Op::Bsf: { const Operand r = operand<M, Full>(op.f); writephys(r.phys, r.value | (1 << op.d)); return; }
    case Op::Btfsc:
        if (!((operand<M, Full>(op.f).value >> op.d) & 1)) skip();
        return;
    case Op::Btfss:
        if ((operand<M, Full>(op.f).value >> op.d) & 1) skip();
        return;
    case Op::Call:
        cycletick();
        incrementpc();
        stackpush();
        hwstack[static_cast<size_t>(stackptr)] = pcreg;
        pcreg = (regfile[reg::pclath] & 0x18) * 256 + op.k;
        updatepcl();
        return;
    case Op::Goto:
        cycletick();
        pcreg = (regfile[reg::pclath] & 0x18) * 256 + op.k;
        updatepcl();
        return;
    case Op::Movlw: incrementpc(); wreg = op.k; return;
    case Op::Retlw: cycletick(); popintopc(); wreg = op.k; return;
    case Op::Iorlw: incrementpc(); wreg |= op.k; setzeroflag(wreg); return;
    case Op::Andlw: incrementpc(); wreg &= op.k; setzeroflag(wreg); return;
    case Op::Xorlw: incrementpc(); wreg ^= op.k; setzeroflag(wreg); return;
    case Op::Addlw: {
        incrementpc();
        const int old = wreg;
        wreg = (old + op.k) & 0xFF;
        setaddflags(op.k, old);
        setzeroflag(wreg);
        return;
    }
    case Op::Sublw: {
        incrementpc();
        const int old = wreg;
        wreg = (op.k - old) & 0xFF;
        setsubflags(op.k, old);
        setzeroflag(wreg);
        return;
    }
    case Op::Unrecognized: stoprequest = true; return;  // nothing else happens
    }
    return;
}

// The EEPROM unit has nothing to do: no read request, no write running and
// no unlock sequence begun or beginning.
template <int eecon1>
inline bool Simulator::eepromidle(bool beginsunlock) const
{
    return (static_cast<int>(eewriting) | eeunlockstate | (regfile[eecon1] & 0x01) | static_cast<int>(beginsunlock)) == 0;
}

// The model's peripheral units; a unit with nothing to do is passed over
// after a test of its own state.  The pin roles and the comparators depend
// only on registers that mark the port state dirty when written and on the
// analog values that an update may change, so the everyday step (not `Full`)
// recomputes them only then; the order of the units stays.
template <Simulator::PortMode M, bool Full>
LURVEX_STEP_INLINE void Simulator::peripheralsfor(bool beginsunlock)
{
    constexpr ModelGroup G = groupof(M);
    if constexpr (G == ModelGroup::F8x) {
        if (!eepromidle<0x88>(beginsunlock)) eepromstep84();
    } else if constexpr (G == ModelGroup::F87x) {
        if (Full || portsdirty_) analogpins87x();
        // A converter that is off with its timer at 0 has nothing to do.
        if ((regfile[reg::adcon0] & 0x05) == 0x05 || adtimer != 0) adcstep();
        if (!eepromidle<0x18C>(beginsunlock)) eepromstep87x();
    } else {
        if (Full || portsdirty_ || cmpagain_) {
            vref62x();
            comparatorpins62x();
            comparatorstep62x();
            cmpagain_ = false;
        }
        if (!eepromidle<0x9C>(beginsunlock)) eepromstep62x();
    }
}

// Whether any view that follows the machine is open: one test instead of
// seven, as most runs have none open.
inline bool Simulator::anyviewopen() const
{
    constexpr uint32_t views = (1u << static_cast<int>(Window::Form6)) | (1u << static_cast<int>(Window::Form7)) |
                               (1u << static_cast<int>(Window::Form11)) | (1u << static_cast<int>(Window::Form12)) |
                               (1u << static_cast<int>(Window::Form14)) | (1u << static_cast<int>(Window::Form15)) |
                               (1u << static_cast<int>(Window::Form22));
    return (windowmask_ & views) != 0;
}

// The open views that follow the machine: EEPROM, stack, breakpoints (when
// `breakpointsview`), then the pin views.
void Simulator::refreshopenviews(bool breakpointsview)
{
    if (!anyviewopen()) return;
    if (isopen(Window::Form6)) observer_->eepromprint();
    if (isopen(Window::Form7)) observer_->stekprint();
    if (breakpointsview && isopen(Window::Form11)) observer_->drawlines();
    if (isopen(Window::Form12)) observer_->refreshpic(PinView::Form12);
    if (isopen(Window::Form14)) observer_->refreshpic(PinView::Form14);
    if (isopen(Window::Form15)) observer_->refreshpic(PinView::Form15);
    if (isopen(Window::Form22)) observer_->refreshpic(PinView::Form22);
}

template <Simulator::PortMode M, bool Full>
LURVEX_STEP_INLINE void Simulator::stepfor()
{
    constexpr ModelGroup group = groupof(M);
    statustopd = regfile[reg::status] & 0x18;
    statusflags = regfile[reg::status] & 0x07;
    if (userinputschanged<M>()) portsdirty_ = true;

    bool beginsunlock = false;
    if (interruptpending<group>()) {
        enterinterrupt();
    } else {
        ++instcount;
        cycletick();
        const unsigned word = progmem[static_cast<size_t>(pcreg & (progsize - 1))];
        const StepOp& op = steptable_[std::min(word, static_cast<unsigned>(wordcount))];
        // Every instruction shows its text before any register changes.
        lastinst = op.textview();
        beginsunlock = op.beginsunlock;
        executeop<M, Full>(op);
        regfile[reg::status] = (regfile[reg::status] & 0xE7) | statustopd;
    }

    peripheralsfor<M, Full>(beginsunlock);
    if (Full || portsdirty_) {
        updateportsfor<M>();
        portsdirty_ = false;
        cmpagain_ = true;  // the comparators see the new analog values in the next step
    }
    observer_->ekran();
    if (anyviewopen()) refreshopenviews(true);
    if (pcreg >= progsize) stoprequest = true;
    if (breakpointmap_[static_cast<size_t>(pcreg)]) observer_->menuspeed1_Click();
}

// Up to `count` steps in one function, so the steps of a run share one
// entry; it ends after a step that asked to stop or handed over at a
// breakpoint.
template <Simulator::PortMode M, bool Full>
int64_t Simulator::runfor(int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        stepfor<M, Full>();
        ++done;
        if (stoprequest || breakpointmap_[static_cast<size_t>(pcreg)]) break;
    }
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
