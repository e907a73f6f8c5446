#include "simulator/windows/viewerlines.h"

#include "simulator/engine/texthelpers.h"

#include <algorithm>

namespace lurvex {

namespace {

void addline(std::string& out, const std::string& line)
{
    if (!out.empty()) out += "\r\n";
    out += line;
}

}  // namespace

int memoryscrollmaximum(int progsize) { return std::max(1, progsize - (memoryrows - 1)); }

std::string memorylines(const Simulator& s, int v)
{
    const int size = std::min<int>(s.progsize, static_cast<int>(s.progmem.size()));
    v = std::clamp(v, 1, memoryscrollmaximum(size));
    std::string out;
    for (int a = v - 1; a < v - 1 + memoryrows && a < size; ++a) {
        const int word = s.progmem[static_cast<size_t>(a)];
        addline(out, hex4(a) + "h   " + hex4(word) + "h   " + bin14(word));
    }
    return out;
}

std::string eepromlines(const Simulator& s)
{
    const int size = std::min<int>(s.eesize, static_cast<int>(s.eemem.size()));
    std::string out;
    for (int r = 0; r < size / 16; ++r) {
        std::string line;
        for (int c = 15; c >= 0; --c) line += hex2(s.eemem[static_cast<size_t>(16 * r + c)]) + " ";
        addline(out, line);
    }
    return out;
}

std::string eepromrowheadings(int eesize)
{
    std::string out;
    for (int r = 0; r < eepromlayout(eesize).rows; ++r) addline(out, hex2(16 * r) + "h");
    return out;
}

std::string stacklines(const Simulator& s)
{
    std::string out;
    for (int level = 1; level <= stacklevels; ++level) {
        const int a = s.hwstack[static_cast<size_t>(level)];
        addline(out, "Level " + std::to_string(level) + ":  " + hex4(a) + "h   " + bin13(a));
    }
    return out;
}

std::string stackpointertext(const Simulator& s) { return "Level " + std::to_string(s.stackptr); }

EepromLayout eepromlayout(int eesize)
{
    switch (eesize) {
    case 64: return {4, 1035, 1440, 1500, 2175};
    case 128: return {8, 1935, 2340, 2400, 3075};
    default: return {16, 3735, 4140, 4200, 4875};  // 256, and the design layout for any other size
    }
}

}  // namespace lurvex
