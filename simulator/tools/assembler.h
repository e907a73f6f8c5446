// The PIC16 assembler: one source text in, the line and symbol tables, the
// listing text and the Intel HEX text out.  Source errors never stop a run;
// they are recorded on their lines and counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

// One source line and what the passes made of it.
struct AsmLine {
    std::string text;       // as read, at most 100 characters
    std::string label;      // upper case, without its ':'
    std::string mnemonic;   // upper case, at most 10 characters
    std::string operand1;   // upper case, trimmed, at most 32 characters
    std::string operand2;
    bool hascomma = false;
    std::string errortext;  // the line's last message
    bool iserror = false;
    int32_t address = 0;    // program word address
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string opcode;     // 4 hex digits, or empty when the line has no code
};

struct AsmSymbol {
    std::string name;
    int32_t line = 0;  // defining source line; 0 for a predefined symbol
    int32_t value = 0;
};

// Reports the step ("Performing pass 2.") and the line label ("Line  17",
// or empty) whenever either changes.
using AsmProgress = std::function<void(std::string_view step, std::string_view lineLabel)>;

struct AsmSymbolLoad {
    std::vector<AsmSymbol> symbols;
    std::vector<std::string> messages;  // one per malformed line
};

// The predefined symbols from the lines of a model file's section 2.
// modelName is the model's name in lower case, for the messages.
AsmSymbolLoad loadasmsymbols(const std::vector<std::string>& section2, std::string_view modelName);

struct AsmResult {
    std::vector<AsmLine> lines;
    std::vector<AsmSymbol> symbols;  // predefined first, then the labels
    int32_t errors = 0;
    std::string listing;  // the .lst text, CR LF line ends
    std::string hex;      // the .hex text, CR LF line ends
};

// Highest word address that code may occupy: record addresses are 16-bit
// byte addresses and no extended address records are written.
inline constexpr int32_t lastcodeaddress = 0x7FFF;

// Splits a source into lines at CR LF, a lone CR or a lone LF; a last line
// without an ending counts, an empty text has no lines.
std::vector<std::string> splitsourcelines(std::string_view source);

// Words a chip keeps outside its program memory, at the addresses its
// programming data places them: four ID words, the configuration word and
// one word per data EEPROM byte.
inline constexpr int32_t idaddress = 0x2000;
inline constexpr int32_t idcount = 4;
inline constexpr int32_t configaddress = 0x2007;
inline constexpr int32_t eepromaddress = 0x2100;

// With a model's sizes (progsize words of program memory, at most 2000h,
// and eesize bytes of data EEPROM) code may stand in program memory, at the
// ID words, at the configuration word and at the EEPROM data words; anywhere
// else it is a line error.  Without them (progsize above 2000h) code may
// stand anywhere up to lastcodeaddress.  A word placed at the configuration
// address takes the place of configword in the HEX text.
AsmResult assemble(std::string_view source, const std::vector<AsmSymbol>& predefined, int32_t configword,
                   const AsmProgress& progress = {}, int32_t progsize = lastcodeaddress + 1, int32_t eesize = 0);

}  // namespace lurvex
