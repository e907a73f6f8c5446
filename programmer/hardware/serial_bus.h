// Bit-level building blocks of the serial memories and the non-PIC
// microcontrollers: I2C conditions, acknowledges and bytes, SPI bytes (also
// the byte part of I2C), MicroWire and 4-wire bits and words, and the IM-Bus
// bits with the ProPic 2's pulse line.  All of them run on the programmer
// lines: data out is SDA, MOSI or DI, the clock is SCL or SCK, data in is the
// SDA read-back, MISO or DO, and MCLR serves as chip select, reset or IM-Bus
// ident line (switched by the callers).  A wait without a stated time is
// BitDelay microseconds; the IM-Bus uses fixed 10 us steps.
#pragma once

#include <cstdint>

namespace brennik {

class HardwareContext;

void I2CStart();
void I2CStop();
// Ninth clock of a written byte: releases SDA, raises SCL and samples every
// 100 us until the device pulls SDA low (true), count tries have failed or a
// stop has been asked for through hw (false).  Leaves SCL low.
bool I2CWaitAck(int count, const HardwareContext* hw = nullptr);
inline constexpr int kAckTries = 10000;   // about one second
void I2CAck();     // acknowledge a byte read: more bytes follow
void I2CNoAck();   // after the last byte read
// The bus clear: SCL low, SDA released, then clock pulses while SDA reads
// low, at most kBusClearPulses, then a stop condition, after which the chip
// waits for a transfer as after power-up.  A chip cut short in an
// acknowledge lets SDA go after one pulse, and is given no more (they would
// clock a byte of 1s into it, which it would acknowledge); one still
// holding SDA after that is sending a byte and gets all nine without a look
// in between (its byte and the clock after it, where SDA high ends its
// read, come within them).  So SDA is read twice at most, each time after
// the samples of a change (IODelay), which on a slow line cost more than
// the pulses.  Leaves SCL low and SDA high.
void I2CBusClear();
inline constexpr int kBusClearPulses = 9;

// Most significant bit first, clock idling low; the device samples on the
// rising edge.  A read samples while the clock is high.
void SpiWriteByte(uint8_t value);
uint8_t SpiReadByte();
// One clock pulse (D3) for the card processor of the Fun-Card programmer;
// nothing on every other type.
void FunCardClock();

// MicroWire and 4-wire: bits count - 1 down to 0 of value (count 1..16).
void WriteBits(uint16_t value, int count);
void WriteWord16(uint16_t value);
uint16_t ReadWord16();

// IM-Bus, least significant bit first.
void IMBusWriteBits(uint16_t value, int count);
uint16_t IMBusReadBits(int count);
// Ident raised and dropped again: ends the transfer a chip is in the middle
// of (an address byte cut short goes with the rise, a data part ends with
// the fall).  Leaves ident low.
void IMBusIdentPulse();
// ProPic 2 only (D4, low level = cleared, set with InvertMCLR): count
// programming pulses, or the pulse line to its low (bit 1) or high (bit 0)
// level.  Nothing on other types.
void ProPicPulse(int count);
void ProPicSetLine(int bit);

}  // namespace brennik
