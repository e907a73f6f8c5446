// Reader of Intel HEX program images into program memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

struct HexLoadResult {
    int error = 0;       // 0 success, 1..11 the record error, -1 file not readable
    int line = 0;        // line number of the bad record
    int proglength = 0;  // highest loaded word address + 1
    int beyond = 0;      // program words not loaded: their records reach past program memory
    std::string message; // the text of the report box
    bool ok() const { return error == 0; }
};

// Reads the records of `text` (lines ended by CR LF or LF) into `progmem`
// (`progsize` words, zero on entry).  Stops at the end record or the first
// error; the caller clears the memory after an error.
HexLoadResult readhexrecords(std::string_view text, std::vector<uint16_t>& progmem, int progsize);

// "Operation completed." with the number of words and the K figure, and
// the words that did not fit in the model's `progsize` words when any.
std::string hexloadedmessage(int proglength, int beyond = 0, int progsize = 0);
// The K figure: proglength / 1024 in decimal, no leading zero, 4 characters.
std::string kilowords(int proglength);
// "Input program file ... contains errors." with the line and the error text.
std::string hexerrormessage(int error, int line);

}  // namespace lurvex
