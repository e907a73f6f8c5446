// The card loader's program table from its assembler source: what the
// cardloader tool writes into card_loader_words.inc and what the test
// compares the checked-in table with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cardloader {

inline constexpr int kTableWords = 1024;
inline constexpr int kProgramWords = 968;  // the program's room: words 0..967

struct LoaderTable {
    std::array<std::uint16_t, kTableWords> words{};
    int programWords = 0;  // highest program address + 1
    std::string error;     // empty when the table is good
};

// Assembles source (no predefined symbols: the source defines its own) with
// our assembler; blank words are 0x3FFF and word 1023 is 0x0000.  A source
// error or a program beyond word 967 is reported in error.
LoaderTable AssembleLoader(std::string_view source);

// The table as the lines of the .inc file: a heading comment, then eight
// words to a line.
std::string IncText(const LoaderTable& table);

}  // namespace cardloader
