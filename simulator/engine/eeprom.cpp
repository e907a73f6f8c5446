// The data EEPROM units of the three model groups.
#include "simulator/engine/simulator.h"

namespace lurvex {

struct Simulator::EepromUnit {
    int eedata, eeadr, eecon1;      // physical registers
    std::string_view eecon2text;    // the text of a write to EECON2
    int eeifreg, eeifbit;           // completion flag
    bool eepgd;                     // EECON1.EEPGD selects program memory
};

namespace {
constexpr int rd = 0x01, wr = 0x02, wren = 0x04, wrerr = 0x08, eepgd = 0x80;
}

void Simulator::eepromstep84() { eepromstep({0x08, 0x09, reg::eecon1f8x, "MOVWF 0x09", 0x88, 0x10, false}); }
void Simulator::eepromstep87x() { eepromstep({0x10C, 0x10D, reg::eecon1f87x, "MOVWF 0x0D", reg::pir2, 0x10, true}); }
void Simulator::eepromstep62x() { eepromstep({0x9A, 0x9B, reg::eecon1f62x, "MOVWF 0x1D", reg::pir1, 0x80, false}); }

void Simulator::eepromstep(const EepromUnit& u)
{
    int& eecon1 = regfile[static_cast<size_t>(u.eecon1)];
    const bool dataselected = !u.eepgd || !(eecon1 & eepgd);
    bool unlock = !eewriting;

    // Read request.
    if (eecon1 & rd) {
        eecon1 &= ~rd;
        if (!eewriting) {
            eecon1 &= ~wr;
            const int addr = regfile[static_cast<size_t>(u.eeadr)];
            if (addr < eesize && dataselected)
                regfile[static_cast<size_t>(u.eedata)] = eemem[static_cast<size_t>(addr)];
        }
    }

    // Unlock sequence, recognised on the texts of the executed instructions.
    if (unlock) {
        switch (eeunlockstate) {
        case 0: eeunlockstate = lastinst() == "MOVLW 0x55" ? 1 : 0; break;
        case 1: eeunlockstate = lastinst() == u.eecon2text ? 2 : 0; break;
        case 2: eeunlockstate = lastinst() == "MOVLW 0xAA" ? 3 : 0; break;
        case 3: eeunlockstate = lastinst() == u.eecon2text ? 4 : 0; break;
        default:
            eeunlockstate = 0;
            if ((eecon1 & wren) && (eecon1 & wr) && dataselected) {
                eewriteaddr = regfile[static_cast<size_t>(u.eeadr)];
                eewritedata = regfile[static_cast<size_t>(u.eedata)];
                eewriting = true;
                eewritetimer = 0;
            } else {
                eecon1 &= ~wr;
            }
        }
    }
    if (!eewriting) return;

    // Write timing.
    eewritetimer += 4;
    eecon1 |= wr;
    if (u.eepgd) eecon1 &= ~eepgd;
    if (eewritetimer < eewritetime) return;
    eecon1 &= ~(wr | wrerr);
    regfile[static_cast<size_t>(u.eeifreg)] |= u.eeifbit;
    eewriting = false;
    eewritetimer = 0;
    // A byte beyond the data EEPROM has no cell: the write is dropped.
    if (eewriteaddr < eesize) eemem[static_cast<size_t>(eewriteaddr)] = static_cast<uint8_t>(eewritedata);
}

}  // namespace lurvex
