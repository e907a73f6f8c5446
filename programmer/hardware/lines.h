// The five logical lines every programmer type offers (data out, clock,
// MCLR/VPP, VCC, data in), mapped onto the serial port's control lines or
// the parallel port's registers by programmer type, with the user's
// inversion flags.  The protocols above work only through these operations.
// They use the hardware variables of hardware_vars.h and report nothing.
#pragma once

#include "platform/port_restore.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brennik {

struct ProgrammerTypeInfo {
    int type;
    const char* caption;
    bool serial;
};

// The programmer types in the order of the hardware dialog's list (the
// index is the type); type 99 is not listed, only a stored setting selects it.
const std::vector<ProgrammerTypeInfo>& ProgrammerTypes();
// The entry of any type, 99 included (nullptr for an unknown type).
const ProgrammerTypeInfo* FindProgrammerType(int type);
// The caption of a type; one without a caption (99, unknown) is
// "Programmer (type N)".
std::string ProgrammerTypeCaption(int type);

// Sets data out (bit 0) and clock (bit 1) at once, then samples data in
// IODelay + 1 times into DataIn.
void SetLines(uint8_t request);
void SetData(int bit);
void SetClock(int bit);
// Data out and clock through the given levels in turn (bit 0 data, bit 1
// clock), each followed by a wait of waitUs, without the samples of data in
// (DataIn keeps its value): for a sequence that reads nothing in between,
// which on a slow line then spends no time on samples it does not use.  A
// parallel port's data register is read once for all of them; a JDM
// through the serial-port functions is told only of the line that changes.
// LineState ends at the last level.
void DriveLines(std::span<const uint8_t> levels, int64_t waitUs);
// One reading of data in, InvertDataIn applied; DataIn is not changed.
int ReadDataIn();

void RawMclrHigh();
void RawMclrLow();
void VppOn();
void VppOff();
void MclrOn();
void MclrOff();
void VccOn();
// VppOff, then every line to its idle level.
void VccOff();

// The programmer's lines at rest on the open port: data out and clock 0
// (the read phase of a word cut half way ended), VppOff and VccOff, and the
// TAFE programmer's (type 2) registers where they rest (no data line driven
// high, the control register at ParallelIdleControl()).  The one rest of the
// window's start, its dialogs and a sequence left by a stop.
void LinesToRest();

// The TAFE programmer (type 2): a PROG pulse left open (by a stop inside
// it) ends at once, its 12 V kept, so that the chip's write cycle runs while
// the chip is left alone; nothing for the other types.
void EndProgPulse();

// The lines at rest as above on the port portName, opened for
// ProgrammerType and let go again: what the window's start and its hardware
// and options dialogs do.  A port that cannot be opened now (missing, busy,
// of the other kind, none chosen) is left alone: false, and nothing is said
// (the status bar names the programmer and its port; a command that needs
// the port says why it cannot have it).
bool PutLinesAtRest(const std::string& portName);

// The lines of ProgrammerType on a parallel port and the levels a normal end
// leaves them at (supply and VPP off, data out and clock 0, with the
// inversion flags and OutHigh), from the same wiring as the line operations:
// what a termination signal leaves them at.  Empty for a serial programmer.
platform::ParallelRest ParallelLinesAtRest();

// The TAIT parallel programmer resets itself when its lines go idle; its
// driver registers that reset here.
void SetTaitIdleHandler(void (*handler)());

}  // namespace brennik
