#include "simulator/engine/simulator.h"

#include "simulator/engine/texthelpers.h"

#include <algorithm>

namespace lurvex {

Simulator::Simulator() = default;

Simulator& sim()
{
    static Simulator s;
    return s;
}

CfgResult Simulator::setupmodel()
{
    observer_->showprogram("");
    proglength = 0;
    mcumodel = validmodel(mcumodel);
    const McuModel& m = model();
    group_ = m.group;
    portcount_ = m.portcount;
    portmode_ = m.group == ModelGroup::F8x ? PortMode::Digital2
              : m.portcount == 2          ? PortMode::Analog2
              : m.portcount == 3          ? PortMode::Analog3
                                          : PortMode::Analog5;
    step_ = stepfunction(portmode_, fullports_);
    setupwriteeffects();
    observer_->showprocessor(std::string(m.name));

    // The model's own setup: memories, register lists, model file.
    progsize = m.progsize;
    progmem.assign(static_cast<size_t>(progsize), 0);
    eesize = m.eesize;
    eemem.assign(static_cast<size_t>(eesize), 0);
    tables.clearlists();
    CfgResult r = loadcfgfile(apppath, modelfilename(m.name), tables);
    if (r.status != CfgStatus::Ok) return r;
    tables.addprescalerentry();
    observer_->setupscrollbars(scrollrange(tables.gprcount(), 32), scrollrange(tables.sfrcount(), 16));
    configword = hexwordvalue(m.configword);

    clean();
    if (isopen(Window::ProgramMemory)) observer_->printprogrammemory();
    refreshopenviews(false);
    return r;
}

void Simulator::clean()
{
    lastword_ = nolastword;
    instcount = cyclecount = 0;
    timerstart_ = timerleft_;  // the cycles counted so far go with the count
    pcreg = wreg = 0;
    std::fill(eemem.begin(), eemem.end(), 0);
    hwstack.fill(0);
    regfile.fill(0);
    for (int i = 0; i < tables.sfrcount(); ++i) {
        const int a = tables.sfraddrs[static_cast<size_t>(i)];
        if (a < prescaleraddress) regfile[static_cast<size_t>(a)] = tables.sfrreset[static_cast<size_t>(i)];
    }
    stackptr = 8;
    prescount = 0;
    settimer0();
    pininput.fill(0);
    pinlevel.fill(0);
    analogvalue.fill(0);
    analogpin.fill(false);
    cmpvref = 0;
    if (group() == ModelGroup::F87x) analogpins87x();
    if (group() == ModelGroup::F62x) comparatorpins62x();
    eewriting = false;
    eewritetimer = 0;
    eewriteaddr = eewritedata = eeunlockstate = 0;
    adtimer = 0;
    adsample = 0;
    attention_ = needports | needcmp;
    if (isopen(Window::ProgramMemory)) observer_->printprogrammemory();
    refreshopenviews(true);
    observer_->refreshscreen();
}

// What the writes of the step do besides storing: PCL jumps, STATUS keeps
// TO and PD, TMR0 clears the prescaler; the latches and TRIS registers of
// the model's ports and the pin-role registers (ADCON1; CMCON and VRCON)
// change the port and analog state; EECON1 and ADCON0 wake their units;
// OPTION sets Timer0's clock; INTCON and the interrupt enable and flag
// registers may make an interrupt pending.
void Simulator::setupwriteeffects()
{
    writeeffects_.fill(0);
    writeeffects_[reg::pcl] = writespcl;
    writeeffects_[reg::status] = writesstatus;
    writeeffects_[reg::tmr0] = writestmr0;
    writeeffects_[reg::option] = writesoption;
    writeeffects_[reg::intcon] = writesinterrupt;
    // Port A (and E on the 16F874/877) has analog pins on the analog models;
    // a write to another port's latch or TRIS changes its levels alone.
    for (int p = 0; p < portcount_; ++p) {
        const bool analog = group_ != ModelGroup::F8x && (p == 0 || p == 4);
        writeeffects_[static_cast<size_t>(reg::porta + p)] = writeeffects_[static_cast<size_t>(reg::trisa + p)] =
            analog ? needports : needlevels;
    }
    if (group_ == ModelGroup::F8x) writeeffects_[reg::eecon1f8x] = needeeprom | writesinterrupt;  // EEIF
    if (group_ == ModelGroup::F87x) {
        writeeffects_[reg::adcon1] = needports;
        writeeffects_[reg::adcon0] = needadc;
        writeeffects_[reg::eecon1f87x] = needeeprom;
        for (int r : {reg::pir1, reg::pir2, reg::pie1, reg::pie2}) writeeffects_[static_cast<size_t>(r)] = writesinterrupt;
    }
    if (group_ == ModelGroup::F62x) {
        writeeffects_[reg::cmcon] = writeeffects_[reg::vrcon] = needports;
        writeeffects_[reg::eecon1f62x] = needeeprom;
        for (int r : {reg::pir1, reg::pie1}) writeeffects_[static_cast<size_t>(r)] = writesinterrupt;
    }
}

// --- breakpoints ---

void Simulator::setbreakpoint(int slot, const std::string& text)
{
    if (slot < 0 || slot >= breakpointcount) return;
    breakpoints_[static_cast<size_t>(slot)] = text;
    markstops();
}

// The step's map of the addresses where a run stops or hands over.  A
// breakpoint text that is not 4 upper-case hex digits never equals an address.
void Simulator::markstops()
{
    stopsfor_ = progsize;
    for (size_t a = 0; a < stopat_.size(); ++a) stopat_[a] = static_cast<int>(a) >= progsize ? stopbeyond : 0;
    for (const std::string& b : breakpoints_) {
        const int a = hexwordvalue(b);
        if (a >= 0 && a < static_cast<int>(stopat_.size())) stopat_[static_cast<size_t>(a)] |= stopbreakpoint;
    }
}

void Simulator::clearbreakpoints()
{
    for (int i = 0; i < breakpointcount; ++i) setbreakpoint(i, "");
}

const std::string& Simulator::breakpoint(int slot) const
{
    static const std::string none;
    return slot >= 0 && slot < breakpointcount ? breakpoints_[static_cast<size_t>(slot)] : none;
}

// --- disassembler ---

void Simulator::disasmdecode()
{
    disasmtext = std::string(instructiontext(progmem[static_cast<size_t>(disasmaddr)]));
}

std::string Simulator::disasmlisting(bool opcodes)
{
    const bool withopcodes = opcodes || noopcodes == "OFF";
    std::function<void(int)> progress;
    if (!opcodes)
        progress = [this](int line) { observer_->listingprogress("Performing pass 1.", "Line  " + std::to_string(line)); };
    std::string out = disasmlayout(progmem, proglength, withopcodes, progress);
    if (proglength > 0) {
        disasmaddr = proglength - 1;
        disasmdecode();
    }
    return out;
}

}  // namespace lurvex
