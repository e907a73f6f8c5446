// The TAIT parallel programmer (programmer type 5) for the PIC 16C54 and
// 16C56: a 12-bit word goes to the programmer's shift registers as two
// serial streams (high 8 bits on D3, low 4 bits on D2) on a common clock
// (D4), programming pulses on D0, and the device's word comes back through
// status bits 4 (high 8 bits) and 5 (low 4 bits).  The port registers are
// written from shadows.  Used on the GUI thread by the read, program, verify
// and configuration commands of this programmer.
#pragma once

#include <cstdint>

namespace brennik {

inline int TaitDataPort = 0;     // PortBase
inline int TaitStatusPort = 0;   // PortBase + 1
inline int TaitControlPort = 0;  // PortBase + 2
inline int TaitData = 0;         // shadow of the data register (low byte)
inline int TaitControl = 0;      // shadow of the control register, in line levels
inline int TaitBitOrder = 0;     // 1: the alternative arrangement of the shifted word

// Data register lines.
namespace tait {
inline constexpr uint8_t ProgPulse = 0x01;    // D0
inline constexpr uint8_t ReadStrobe = 0x02;   // D1
inline constexpr uint8_t LowData = 0x04;      // D2
inline constexpr uint8_t HighData = 0x08;     // D3
inline constexpr uint8_t ShiftClock = 0x10;   // D4
inline constexpr uint8_t Idle = 0x20;         // D5: on between transfers
inline constexpr uint8_t D6 = 0x40;
inline constexpr uint8_t D7 = 0x80;
inline constexpr uint8_t AllHigh = 0xFF;      // every data line, as the reset leaves them
inline constexpr uint8_t ControlOn = 0x0C;    // control bits 2 and 3
inline constexpr uint8_t ControlInverted = 0x0B;   // inverted by the port hardware
inline constexpr uint8_t StatusInverted = 0x80;
inline constexpr uint8_t WiringStatusBit = 0x08;   // status bit 3: 1 = plain bit order
}  // namespace tait

void TaitSetPorts(int base);
void TaitWriteData();
void TaitWriteControl();
uint8_t TaitReadStatus();

// D0, D1, D5, D6, D7 are written at once; D2 and D3 change only the shadow
// (the next write carries them).
void TaitLine(uint8_t line, bool on);
void TaitAllHigh();
void TaitControlSet(bool on);

// Toggles the masked bits for the pulse (sets them when all are clear in the
// shadow, else clears them), waits (100 us for 0 ms) and writes the shadow
// again.
void TaitPulse(uint8_t mask, int milliseconds);

// The word as it is shifted out under TaitBitOrder, and back.
uint16_t TaitArrange(uint16_t word);
uint16_t TaitUnarrange(uint16_t shifted);

void TaitShiftOut(uint16_t word);
uint16_t TaitShiftIn();
void TaitReset();
void TaitInit();
// Shifts the word out, gives the pulses and shifts the device's word back in.
uint16_t TaitWriteWord(int pulses, uint16_t word);
// One read cycle (the device's word, then its address counter advances).
uint16_t TaitReadWord();
// Start of every operation on the programmer: port addresses from PortBase,
// reset (100 ms), init (400 ms), the wiring's bit order from the status line,
// and the first word read (the configuration word).
uint16_t TaitStart();
// Single-pulse writes until the word reads back (at most maxTries + 1), then
// factor x n more pulses, n being the writes beyond the first.  Returns n.
int TaitBurnWord(uint16_t word, int maxTries, int factor);

}  // namespace brennik
