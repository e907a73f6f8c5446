// Our 12-bit PIC disassembler, in place of the outside library that the
// assembler view calls for 12-bit devices.  Its listing follows the 14-bit
// listing's conventions: the same columns, labels of jump targets, ORG lines
// after erased words, register and STATUS bit names.  One instruction table
// drives decoding and the mnemonic text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace brennik {

struct Pic12Decoded {
    const char* mnemonic = nullptr;  // none: no instruction
    int kind = 0;  // 0 none, 1 file, 2 file + destination, 3 file + bit, 4 literal, 5 jump, 6 TRIS port
    int file = 0, dest = 0, bit = 0, literal = 0, target = 0;
};
Pic12Decoded DecodePic12(uint16_t word);

// The listing of count code words (each ANDed with mask), lines ending in
// CR LF, at most maxBytes - 1 characters (the caller's buffer keeps a NUL).
std::string DisAsm12(std::span<const uint16_t> code, uint16_t mask = 0xFFFF, size_t maxBytes = 65536);

}  // namespace brennik
