// The JDM programmer's register access, in its two forms: "Direct I/O"
// (Api false) writes and reads the UART registers at PortBase; "Windows API"
// (Api true) uses the serial-port functions on CommHandle.
#pragma once

#include <cstdint>
#include <string>

namespace brennik {

// Data out on DTR, clock on RTS.  Direct I/O: one write of the modem control
// register (bit 0 DTR = data, bit 1 RTS = clock, other bits 0).  Api: RTS
// first, then DTR.
void JdmSetLines(bool data, bool clock);
// Data in: CTS.
bool JdmReadCts();
// MCLR/VPP: break on TXD.  Direct I/O: line control 0x47 (break, 8 data bits,
// 2 stop bits, no parity) or 0x07 (the same without break).
void JdmSetBreak(bool on);
// One byte on TXD.  Direct I/O: the transmit holding register, then waits
// until the line status register reports it empty (bit 5), at most
// kJdmSendTimeoutUs: a UART that never reports it must not hang the program.
void JdmSendByte(uint8_t value);

inline constexpr int64_t kJdmSendTimeoutUs = 100'000;

// Whether the JDM on the open port answers, tried while no chip drives its
// data line (a serial memory not selected, a bus at rest): the data line
// loops back to data in, so data out 1 must read 1 and data out 0 read 0
// (each within JdmRetries refreshes).
// With nothing on the port data in stays where it is.  Data out is left as
// it was; every other programmer type counts as answering.
bool JdmAnswers();

// What the user is told when the JDM on portName does not answer (its data
// line never follows data out): the port, and what to check (the programmer
// plugged in, on the chosen port, with its supply), in the current language.
std::string JdmNoAnswerText(const std::string& portName);

}  // namespace brennik
