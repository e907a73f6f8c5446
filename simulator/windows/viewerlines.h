// What the program memory, EEPROM and stack viewers show: their lines and
// the EEPROM viewer's size per model, as plain functions of the engine state.
#pragma once

#include "simulator/engine/simulator.h"

#include <string>

namespace lurvex {

inline constexpr int memoryrows = 16;  // program words per page
inline constexpr int stacklevels = 8;

// The scroll bar's maximum: the last page ends with the last word.
int memoryscrollmaximum(int progsize);
// The 16 program memory lines from word v-1, joined by CR LF.  A value
// outside the scroll range (the model changed under it) is clamped into it,
// so no word beyond the model's memory is ever read.
std::string memorylines(const Simulator& s, int v);
// One line per 16 bytes, highest offset first, each byte and a blank.
std::string eepromlines(const Simulator& s);
// The row headings "00h", "10h", ... of the EEPROM viewer.
std::string eepromrowheadings(int eesize);
// "Level 1:  0000h   0000000000000" .. "Level 8: ...".
std::string stacklines(const Simulator& s);
std::string stackpointertext(const Simulator& s);

// The EEPROM viewer's layout for the model's EEPROM size, in twips.
struct EepromLayout {
    int rows;
    int textheight;    // Text1 and Text2
    int closetop;      // Command1
    int checktop;      // Check1
    int windowheight;  // client area
};
EepromLayout eepromlayout(int eesize);

}  // namespace lurvex
