// The JDM programmer's register access, in its two forms: "Direct I/O"
// (Api false) writes and reads the UART registers at PortBase; "Windows API"
// (Api true) uses the serial-port functions on CommHandle.
#pragma once

#include <cstdint>
#include <string>

namespace brennik {

// Data out on DTR, clock on RTS.  Direct I/O: one write of the modem control
// register (bit 0 DTR = data, bit 1 RTS = clock, other bits 0).  Api: RTS
// first, then DTR; a change of one line alone (OnlyData, OnlyClock) makes
// that line's call only.
enum class JdmLines { Both, OnlyData, OnlyClock };
void JdmSetLines(bool data, bool clock, JdmLines lines = JdmLines::Both);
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

// What data in does when the JDM on the open port drives data out 1 and
// then 0, tried while no chip drives its data line (a serial memory not
// selected, a bus at rest, a PIC between commands); each level gets
// JdmRetries refreshes for an echo that comes late.  The data line loops
// back to data in, so each level comes back as sent (Follows), with or
// without a chip.  When each comes back the other way round (Inverted) the
// programmer is there but Invert Data In, or Invert Data Out, is set the
// wrong way for it; with nothing on the port data in stays where it is
// (None).  Data out is left as it was; the result is kept for
// JdmNoAnswerText.
enum class JdmEcho { Follows, Inverted, None };
JdmEcho ProbeJdmEcho();

// Whether the JDM on the open port answers (ProbeJdmEcho follows); every
// other programmer type counts as answering, without a probe.
bool JdmAnswers();

// What the user is told when the JDM on portName does not answer, by what
// the last probe found: an echo that comes back inverted names Invert Data
// In and Invert Data Out and where they are set; a data line that never
// follows names the port and what to check (the programmer plugged in, on
// the chosen port, with its supply).  In the current language.
std::string JdmNoAnswerText(const std::string& portName);

// The settings that invert the data line as a message names them: in the
// window the hardware dialog's captions in quotes and its menu path, in a
// run the settings with the values they have now and the settings file.
struct DataInversionNames {
    std::string in, out;   // Invert Data In, Invert Data Out
    std::string where;     // where they are changed: "in Settings > Hardware"
};
DataInversionNames DataInversionSettings();

}  // namespace brennik
