// The simulated microcontroller: the program-wide state of the engine and the
// operations on it (model setup, reset, register file, stack, Timer0, ports,
// analog peripherals, data EEPROM, the execution step, program loading).
#pragma once

#include "simulator/engine/instructions.h"
#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"
#include "simulator/engine/observer.h"

#include <array>
#include <bitset>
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
    int statusflags = 0;
    int statustopd = 0;
    int prescount = 0;
    int64_t instcount = 0;
    std::string_view lastinst;
    int64_t cyclecount = 0;  // kept apart from instcount: both change in every step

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
    void setzeroflag(int r);
    void setaddflags(int a, int b);
    void setsubflags(int a, int b);
    void storestatusflags();

    // Ports and analog peripherals.  The step brings the port and analog
    // state up to date only when something it depends on changed: a write to
    // a port latch, a TRIS register or a pin-role register, or a user level or
    // analog value changed between steps.  `updateports` recomputes it at once.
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
    // share one entry.
    int64_t executesteps(int64_t count);
    // For tests: recompute the port and analog state at every register read
    // and in every step, the reference the everyday step is compared with.
    // Takes effect at once and lasts until the next call.
    void setfullportupdates(bool on);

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
    void enterinterrupt();
    template <PortMode M, bool Full>
    void stepfor();
    template <PortMode M, bool Full>
    int64_t runfor(int64_t count);
    template <PortMode M, bool Full>
    void executeop(const StepOp& op);
    struct Operand {
        int phys, value;
    };
    template <PortMode M, bool Full>
    Operand operand(int f);
    int mapped(int f) const;
    int readphys(int phys) const;
    void writephys(int phys, int value);
    void store(const StepOp& op, const Operand& r, int x);
    void storewithz(const StepOp& op, const Operand& r, int x);
    void storeskipzero(const StepOp& op, const Operand& r, int x);
    void skip();
    void popintopc();
    template <PortMode M, bool Full>
    void peripheralsfor(bool beginsunlock);
    template <int eecon1>
    bool eepromidle(bool beginsunlock) const;
    bool anyviewopen() const;
    void refreshopenviews(bool breakpointsview);

    template <PortMode M>
    void updateportsfor();
    template <PortMode M>
    bool userinputschanged() const;
    void setupportfeeds();
    int analogroles() const;
    void analogclear(int roles);
    void analogfollow(int roles);

    SimObserver nullobserver_;
    SimObserver* observer_ = &nullobserver_;
    std::array<std::string, breakpointcount> breakpoints_;
    std::bitset<8192> breakpointmap_;  // the breakpoint addresses, compared as numbers
    ModelGroup group_ = ModelGroup::F8x;
    int portcount_ = 2;
    PortMode portmode_ = PortMode::Digital2;
    // The lazy port state: `portsdirty_` until the next update when an input
    // of the port update changed; `cmpagain_` when the comparators' inputs may
    // have changed; the registers that feed the update (1 = feeds); the user's
    // levels and analog values as the last update left them.
    bool portsdirty_ = true;
    bool cmpagain_ = true;
    bool fullports_ = false;
    std::array<uint8_t, regcount> feedsports_{};
    std::array<int, portcountmax> inputseen_{};
    std::array<int, 8> analogseen_{};
    using StepFunction = int64_t (Simulator::*)(int64_t);
    static StepFunction stepfunction(PortMode mode, bool full);
    StepFunction step_ = stepfunction(PortMode::Digital2, false);
    const StepOp* steptable_ = steptable();
};

// The program-wide simulator.
Simulator& sim();

}  // namespace lurvex

#include "simulator/engine/simulator_inline.h"

