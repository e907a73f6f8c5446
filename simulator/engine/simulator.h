// The simulated microcontroller: the program-wide state of the engine and the
// operations on it (model setup, reset, register file, stack, Timer0, ports,
// analog peripherals, data EEPROM, the execution step, program loading).
#pragma once

#include "simulator/engine/instructions.h"
#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"
#include "simulator/engine/observer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

// Physical registers the engine uses by number.
namespace reg {
inline constexpr int tmr0 = 0x01, pcl = 0x02, status = 0x03, fsr = 0x04, porta = 0x05, pclath = 0x0A,
                     intcon = 0x0B, pir1 = 0x0C, pir2 = 0x0D, adresh = 0x1E, adcon0 = 0x1F,
                     cmcon = 0x1F, option = 0x81, trisa = 0x85, pie1 = 0x8C, pie2 = 0x8D,
                     adresl = 0x9E, adcon1 = 0x9F, vrcon = 0x9F;
// EECON1 of the 16F8x, 16F87x and 16F62x.
inline constexpr int eecon1f8x = 0x88, eecon1f87x = 0x18C, eecon1f62x = 0x9C;
}

inline constexpr int portcountmax = 5;
inline constexpr int breakpointcount = 10;
inline constexpr int analogslots = 10;  // AN0..AN7, Vref- (or Vref out), Vref+

struct HexLoadResult;

class Simulator {
public:
    Simulator();

    // --- CPU and memories ---
    int pcreg = 0;
    int wreg = 0;
    std::array<int, regcount> regfile{};
    std::vector<uint16_t> progmem;
    int proglength = 0;
    int progsize = 0;
    std::vector<uint8_t> eemem;
    int eesize = 0;
    std::array<int, 9> hwstack{};
    int stackptr = 8;
    int prescount = 0;
    int64_t instcount = 0;
    // The text of the last step's instruction ("INTERRUPT!" for an
    // interrupt entry; none before the first step).
    std::string_view lastinst() const;
    int64_t cyclecount = 0;  // clock cycles, 4 an instruction cycle

private:
    // The step's own state, read or written in every step.  It lies here,
    // between the public counters and the peripherals, for its place in
    // memory: the processor holds a load whose address equals in its low 12
    // bits that of a store just made (4K aliasing).  From here, this state
    // and the stops of the first 300 program addresses share no low 12 bits
    // with the PC, W or the registers (`regfile`), which the step writes.

    // The program word of the last step, or one of these.
    static constexpr int nolastword = -1, interruptword = -2;
    int lastword_ = nolastword;
    // Timer0 as the step keeps it: the cycles left until TMR0 next counts
    // (never, in effect, while it counts the RA4 pin, which no pin drives);
    // the prescaler's period (0 off, 1 not assigned to Timer0); and the period
    // the count runs down from, so `prescount` = `timerfrom_` - `timerleft_`
    // while the prescaler is assigned.  `syncprescaler` writes `prescount`
    // before anything outside the step can see it.
    int timerleft_ = 1;
    // The count-down's start: the cycles since then, `timerstart_` -
    // `timerleft_`, are not yet in `cyclecount` (`synccounters` adds them).
    int timerstart_ = 1;
    int timerperiod_ = 0;
    int timerfrom_ = 0;
    // Per program address: a breakpoint there, or the address beyond the
    // program (the run stops); built for `stopsfor_` words of program.
    static constexpr uint8_t stopbreakpoint = 0x01, stopbeyond = 0x02;
    std::array<uint8_t, 8192> stopat_{};

public:
    // --- peripherals ---
    bool eewriting = false;
    int64_t eewritetimer = 0;
    int eewriteaddr = 0;
    int eewritedata = 0;
    int eeunlockstate = 0;
    int64_t adtimer = 0;
    int adsample = 0;

    // --- pins and analog inputs ---
    std::array<int, portcountmax> pininput{};
    std::array<int, portcountmax> pinlevel{};
    std::array<int, 8> analogvalue{};
    std::array<bool, analogslots> analogpin{};
    int cmpvref = 0;
    int analogchannel = 0;  // AN number + 1 being edited in a pin view, 0 none

    // --- model, program and run control ---
    int mcumodel = defaultmodel;
    int configword = 0;
    bool simrunning = false;
    bool stoprequest = false;
    float starttime = 0;
    int simrate = 4;

    // --- settings held in memory ---
    std::string apppath = "./";
    std::string lastpath;
    std::string savepositions = "OFF";
    std::string noopcodes = "OFF";
    std::string nocolors = "OFF";
    float clockfreq = 4;
    int eewritetime = 1000;
    int adtime = 100;

    // --- the model file's tables ---
    RegisterTables tables;

    // --- disassembler ---
    int disasmaddr = 0;
    std::string disasmtext;

    void setobserver(SimObserver* o) { observer_ = o ? o : &nullobserver_; }
    const McuModel& model() const { return mcumodels[static_cast<size_t>(mcumodel)]; }
    ModelGroup group() const { return group_; }
    // The open flags of the viewer and editor windows, one bit per `Window`.
    // Windows set their own flag when they open and clear it when they close.
    bool isopen(Window w) const { return (windowmask_ >> static_cast<int>(w)) & 1u; }
    void setwindowopen(Window w, bool open)
    {
        const uint32_t bit = 1u << static_cast<int>(w);
        windowmask_ = open ? (windowmask_ | bit) : (windowmask_ & ~bit);
    }
    void closeallwindows() { windowmask_ = 0; }

    // Model setup and reset.  `setupmodel` returns the model file's result;
    // on Missing or Damaged the caller shows the message and ends the program.
    CfgResult setupmodel();
    void clean();

    // Register file, program counter, stack, Timer0, flags.
    int bankedindex(int f) const;
    int readregister(int f);
    void writeregister(int f, int value);
    void incrementpc();
    void updatepcl();
    void stackpush();
    void stackpop();
    void cycletick();
    void tmr0increment();
    // Timer0's clock as the step keeps it, read anew from OPTION and
    // `prescount` (the calls above and `writeregister` do it themselves).
    void settimer0();

    // Ports and analog peripherals.  The step brings the port and analog
    // state up to date only when something it depends on changed: a write to
    // a port latch, a TRIS register or a pin-role register; and at the start
    // of every `executestep`/`executesteps` call, for user levels, analog
    // values or registers changed between calls.  `updateports` recomputes it
    // at once.
    void updateports();
    void analogpins87x();
    void comparatorpins62x();
    void vref62x();
    void comparatorstep62x();
    void adcstep();
    // The analog value being edited in a pin view (`analogchannel`); false
    // when no channel is selected.
    bool setanalogchannelvalue(int value);

    // Data EEPROM units.
    void eepromstep84();
    void eepromstep87x();
    void eepromstep62x();

    // One step of the program.
    void executestep();
    // Up to `count` steps, each exactly as `executestep`, ending early after a
    // step that set `stoprequest` or reached a breakpoint (the hand-off call
    // made); returns the steps run.  For full-speed runs, whose steps then
    // share one entry.  What the windows change (user levels, analog values,
    // registers, program words) is seen from the next call on; the observer's
    // calls inside a block must not change the machine's inputs (the window's
    // full-speed pass defers its drawing and events to between blocks).
    int64_t executesteps(int64_t count);
    // Whether the last block ended on a breakpoint: a block run without an
    // observer makes no hand-off call, so its caller makes it.
    bool atbreakpoint() const { return (stopat_[static_cast<size_t>(pcreg)] & stopbreakpoint) != 0; }
    // For tests: recompute the port and analog state at every register read
    // and in every step, and test every peripheral unit's own state in every
    // step: the reference the everyday step is compared with.
    // Takes effect at once and lasts until the next call.
    void setfullportupdates(bool on);
    // The refresh calls of the open views that follow the machine (EEPROM,
    // stack, breakpoints when `breakpointsview`, pin views), as after a step.
    void refreshopenviews(bool breakpointsview);

    // Breakpoints: ten slot texts (4 upper-case hex digits or empty), set only
    // through `setbreakpoint` and `clearbreakpoints`, which keep the step's
    // address map in line; `breakpoint` reads a slot (empty outside 0..9).
    void setbreakpoint(int slot, const std::string& text);
    void clearbreakpoints();
    const std::string& breakpoint(int slot) const;

    // Disassembler.
    void disasmdecode();
    std::string disasmlisting(bool opcodes);

    // Intel HEX program loading (reset, breakpoints cleared, records read).
    HexLoadResult loadprogram(const std::string& path);

private:
    uint32_t windowmask_ = 0;  // bit n: Window n is open
    // The ports of the model and whether analog pins share them; the step is
    // instantiated per layout, which also fixes the model group.
    enum class PortMode : uint8_t { Digital2, Analog2, Analog3, Analog5 };
    static constexpr ModelGroup groupof(PortMode m)
    {
        return m == PortMode::Digital2 ? ModelGroup::F8x : m == PortMode::Analog2 ? ModelGroup::F62x : ModelGroup::F87x;
    }
    static constexpr int portsof(PortMode m) { return m == PortMode::Analog5 ? 5 : m == PortMode::Analog3 ? 3 : 2; }

    struct EepromUnit;
    struct StepOp;
    static const StepOp* steptable();
    void eepromstep(const EepromUnit& unit);
    template <ModelGroup G>
    bool interruptpending() const;
    bool interruptpendingnow() const;
    template <bool Full>
    void enterinterrupt();
    template <bool Full>
    void steptick();
    void settimerleft(int left);
    void timer0due();
    void syncprescaler();
    void synccounters();
    void requeststop();
    void setinterrupting(bool pending);
    // What the step fetches from: the program words, the mask of an
    // address, and the step table.
    struct Fetch {
        const uint16_t* words;
        unsigned mask;
        const StepOp* ops;
    };
    template <PortMode M, bool Full, bool Observed>
    bool stepfor(const Fetch& fetch, bool owed);
    template <PortMode M, bool Full>
    int64_t runfor(int64_t count);
    template <PortMode M, bool Full, bool Observed>
    int64_t stepsfor(int64_t count, Fetch fetch);
    template <PortMode M, bool Full>
    void executeop(const StepOp& op);
    struct Operand {
        int phys, value;
    };
    template <PortMode M, bool Full>
    Operand operand(int f);
    int mapped(int f) const;
    int readphys(int phys) const;
    template <PortMode M>
    int readphysfor(int phys) const;
    void writephys(int phys, int value);
    void stepwrite(int phys, int value);
    void stepwritespecial(int phys, int value, uint16_t effects);
    template <bool D>
    void store(const Operand& r, int x);
    template <PortMode M, bool Full, bool D, class F>
    void zeroflagop(const StepOp& op, F result);
    template <PortMode M, bool Full, bool D, class F>
    void skipzeroop(const StepOp& op, F result);
    template <PortMode M, bool Full, bool D, class F>
    void carryop(const StepOp& op, F result);
    template <PortMode M, bool Full, bool D>
    void rotateop(const StepOp& op, bool left);
    template <bool Full>
    void skip();
    void popintopc();
    template <PortMode M, bool Full>
    void peripheralsfor();
    template <PortMode M>
    uint8_t unitsbusy() const;
    template <int eecon1>
    bool eepromidle() const;
    bool anyviewopen() const;
    void markstops();

    template <PortMode M>
    void updateportsfor();
    template <PortMode M>
    void updatelevelsfor();
    void setupwriteeffects();
    int analogroles() const;
    void analogclear(int roles);
    void analogfollow(int roles);

    SimObserver nullobserver_;
    SimObserver* observer_ = &nullobserver_;
    std::array<std::string, breakpointcount> breakpoints_;
    ModelGroup group_ = ModelGroup::F8x;
    int portcount_ = 2;
    PortMode portmode_ = PortMode::Digital2;
    // The work the step owes after an instruction, one bit per kind: the port
    // and analog state (an input of it changed), the levels of the ports
    // without analog pins alone (their latch or TRIS written: the analog
    // state does not depend on them), the comparators (their inputs may have
    // changed with the last update), the data EEPROM unit and the A/D
    // converter (busy, or a register of theirs written).  A step with none of
    // it set passes all of it over with one test.
    // The instruction step's stop request (`needstop`) and a pending
    // interrupt (`needinterrupt`, brought up to date by everything that
    // changes its registers within the step) raise bits of their own.
    static constexpr uint8_t needports = 0x01, needcmp = 0x02, needeeprom = 0x04, needadc = 0x08, needlevels = 0x10,
                             needstop = 0x20, needinterrupt = 0x40;
    static constexpr uint8_t writeneeds = needports | needeeprom | needadc | needlevels;
    uint8_t attention_ = needports | needcmp;
    bool fullports_ = false;
    // What a write to each physical register does beyond storing the value:
    // the `need` bits it raises, and the registers with a rule of their own
    // (those an interrupt depends on: INTCON, the enable and flag registers).
    static constexpr uint16_t writespcl = 0x20, writesstatus = 0x40, writestmr0 = 0x80, writesoption = 0x100,
                              writesinterrupt = 0x200;
    std::array<uint16_t, regcount> writeeffects_{};
    int stopsfor_ = -1;
    using StepFunction = int64_t (Simulator::*)(int64_t);
    static StepFunction stepfunction(PortMode mode, bool full);
    StepFunction step_ = stepfunction(PortMode::Digital2, false);
    const StepOp* steptable_ = steptable();
};

// The program-wide simulator.
Simulator& sim();

}  // namespace lurvex

#include "simulator/engine/simulator_inline.h"

