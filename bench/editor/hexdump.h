// A code-view style hex dump for the editor's benchmark and picture: lines of
// 55 characters ("AAAA: " + eight 4-digit words + blank + eight characters).
#pragma once

#include <cstdio>
#include <string>

inline std::string HexDumpText(int lines)
{
    std::string text;
    text.reserve(size_t(lines) * 57);
    char buf[8];
    for (int n = 0; n < lines; ++n) {
        std::snprintf(buf, sizeof buf, "%04X: ", (n * 8) & 0xFFFF);
        text += buf;
        std::string chars;
        for (int k = 0; k < 8; ++k) {
            const int word = (n * 8 + k) * 37 & 0x3FFF;
            std::snprintf(buf, sizeof buf, "%04X ", word);
            text += buf;
            const int low = word & 0xFF;
            chars += low > 0x20 && low < 0x7F ? char(low) : '.';
        }
        text += " " + chars + "\r\n";
    }
    return text;
}
