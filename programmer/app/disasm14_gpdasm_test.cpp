// The 14-bit decoder against gpdasm over all 16,384 words.  gpdasm prints
// numbers where the listing prints names and labels, so both are brought to
// one form: lower-case mnemonic and the instruction's fields as numbers.
// The differences that are deliberate are listed once each below.
#include "programmer/app/disasm14.h"
#include "programmer/app/gpdasm_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>

namespace brennik {
namespace {

using uchar = unsigned char;

std::string Ours(uint16_t word)
{
    const PicDisasm14::Decoded d = PicDisasm14::Decode(word);
    char buf[64];
    if (!d.mnemonic) {
        std::snprintf(buf, sizeof buf, "dw 0x%04x", word);
        return buf;
    }
    std::string m = d.mnemonic;
    while (!m.empty() && m.back() == ' ')
        m.pop_back();
    for (char& c : m)
        c = char(std::tolower(uchar(c)));
    switch (d.kind) {
    case 1: std::snprintf(buf, sizeof buf, "%s 0x%02x", m.c_str(), d.file); break;
    case 2: std::snprintf(buf, sizeof buf, "%s 0x%02x, 0x%x", m.c_str(), d.file, d.dest); break;
    case 3: std::snprintf(buf, sizeof buf, "%s 0x%02x, 0x%x", m.c_str(), d.file, d.bit); break;
    case 4: std::snprintf(buf, sizeof buf, "%s 0x%02x", m.c_str(), d.literal); break;
    case 5: std::snprintf(buf, sizeof buf, "%s 0x%04x", m.c_str(), d.target); break;
    default: std::snprintf(buf, sizeof buf, "%s", m.c_str()); break;
    }
    return buf;
}

// Deliberate differences, each listed once.
const test::Difference kDifferences[] = {
    {"TRIS names the register of bits 0-2 (PORTA, PORTB); gpdasm prints the 7-bit field",
     [](uint16_t w) { return w >= 0x0065 && w <= 0x0067; }},
    {"0x0061 falls to the TRIS row (no other row matches it); gpdasm reads it as another core's HALT",
     [](uint16_t w) { return w == 0x0061; }},
    {"CLRW is 0x0100 with the low seven bits free, as the table's mask gives it; gpdasm takes only 0x0103",
     [](uint16_t w) { return w >= 0x0100 && w <= 0x017F && w != 0x0103; }},
    {"jump targets 0x400-0x7FF lie outside the 16F84's memory: gpdasm writes them as data, the listing as a number",
     [](uint16_t w) { return (w & 0x3000) == 0x2000 && (w & 0x7FF) >= 0x400; }},
};

TEST(Disasm14Gpdasm, EveryWordMatchesOrIsAListedDifference)
{
    test::CompareWithGpdasm("p16f84", 16384, 1024, Ours, kDifferences);
}

}  // namespace
}  // namespace brennik
