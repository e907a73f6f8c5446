// The card loader: our own program for the PIC 16F84 / 16C84 of a smartcard
// that lets the smartcard reader (smartcard.h) read and write the card's
// 24C16 EEPROM.  The wizard programs it into the card's PIC before it
// uploads the EEPROM through it.  Its source, with the pins and the protocol
// it speaks, is card_loader.asm beside this file; card_loader_words.inc is
// that source assembled (tools/cardloader writes it).
#pragma once

#include <array>
#include <cstdint>

namespace brennik {

inline constexpr int kLoaderWords = 1024;
// Words 0..kLoaderProgramWords-1 may hold the program; the rest up to word
// 1022 are blank (0x3FFF) and word 1023 is 0x0000.
inline constexpr int kLoaderProgramWords = 968;

extern const std::array<std::uint16_t, kLoaderWords> LoaderCode;

// The loader's configuration memory: four ID words 0xFFFF, three words
// 0x0000 and the configuration word: XT oscillator, watchdog off, code not
// protected, power-up timer off, for either card PIC.  Bit 3 has opposite
// senses on the two: on the 16C84 it is PWRTE (1 turns the timer on), so its
// word 0x3FF1 clears it; on the 16F84 it is /PWRTE (0 turns the timer on), so
// its word 0x3FF9 sets it.
std::array<std::uint16_t, 8> LoaderConfig(bool pic16c84);

}  // namespace brennik
