// The BASIC compiler: the text of the BASIC editor in, assembler source for
// our assembler out, or the first error with its line.
#pragma once

#include "simulator/tools/basicformat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

// What the compiler needs of the selected model.
struct BasicModel {
    int mcumodel = 1;                  // model index 0..7
    std::vector<int> gpraddrs;         // the general-purpose registers, model-file order
    std::vector<BasicSymbol> symbols;  // the predefined register names (section 3)
};

enum class BasicVarType { None = 0, Bit = 1, Byte = 2, Word = 3 };

// A declared variable and where it lives: a data address (bank * 128 +
// register), for a Bit also its bit number.
struct BasicVariable {
    std::string name;
    BasicVarType type = BasicVarType::None;
    int address = 0;
    int bit = 0;
};

struct BasicCompileResult {
    bool ok = false;
    std::string assembler;  // the whole output text with its final CR LF
    int errorline = 0;
    std::string errortext;  // ": Syntax error." and so on
    std::vector<BasicVariable> variables;  // in declaration order

    // The text of the error box: "Error in line 12: Line too long."
    std::string message() const { return "Error in line " + std::to_string(errorline) + errortext; }
};

// Longest line the assembler reads in full; every output line fits in it.
inline constexpr size_t basicoutputwidth = 100;

// Compiles the formatted text of the editor for a model at a clock in MHz.
BasicCompileResult compile(std::string_view text, const BasicModel& model, double clockmhz);

}  // namespace lurvex
