// The 14-bit decoder against gpdasm over all 16,384 words.  gpdasm prints
// numbers where the listing prints names and labels, so both are brought to
// one form: lower-case mnemonic and the instruction's fields as numbers.
// The differences that are deliberate are listed once each below.
#include "programmer/app/disasm14.h"
#include "programmer/app/image_formats.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace brennik {
namespace {

using uchar = unsigned char;

// gpdasm's text of every word: word -> "mnemonic operands" in lower case.
std::map<int, std::string> GpdasmAll()
{
    std::map<int, std::string> out;
    const auto dir = std::filesystem::temp_directory_path() / ("disasm14_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (int block = 0; block < 16; ++block) {
        const auto file = dir / ("b" + std::to_string(block) + ".hex");
        {
            std::vector<uint8_t> bytes;
            for (int i = 0; i < 1024; ++i) {
                const int w = block * 1024 + i;
                bytes.push_back(uint8_t(w & 0xFF));
                bytes.push_back(uint8_t(w >> 8));
            }
            std::string text;
            WriteIntelHexRecords(text, bytes, 0);
            WriteIntelHexEnd(text);
            std::ofstream(file, std::ios::binary) << text;
        }
        FILE* p = popen(("gpdasm -p p16f84 '" + file.string() + "' 2>/dev/null").c_str(), "r");
        if (!p)
            break;
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            unsigned addr = 0, word = 0;
            int used = 0;
            if (std::sscanf(line, "%x: %x %n", &addr, &word, &used) < 2)
                continue;
            std::string text = line + used;
            while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
                text.pop_back();
            std::string norm;  // blanks and tabs folded to one blank
            for (char c : text)
                if (c == '\t' || c == ' ') {
                    if (!norm.empty() && norm.back() != ' ')
                        norm += ' ';
                } else {
                    norm += c;
                }
            out[int(word)] = norm;
        }
        pclose(p);
    }
    std::filesystem::remove_all(dir);
    return out;
}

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

// Deliberate differences: each names the words it covers and why.
struct Difference {
    const char* why;
    bool (*covers)(uint16_t word);
};
const Difference kDifferences[] = {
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
    const auto theirs = GpdasmAll();
    ASSERT_EQ(theirs.size(), 16384u) << "gpdasm (gputils) is needed";
    std::map<const char*, int> seen;
    int unexplained = 0;
    for (int w = 0; w < 16384; ++w) {
        const std::string ours = Ours(uint16_t(w));
        const std::string& other = theirs.at(w);
        if (ours == other)
            continue;
        const Difference* d = nullptr;
        for (const auto& diff : kDifferences)
            if (diff.covers(uint16_t(w)))
                d = &diff;
        if (d) {
            ++seen[d->why];
            continue;
        }
        if (++unexplained <= 20)
            ADD_FAILURE() << std::hex << "word 0x" << w << ": ours \"" << ours << "\", gpdasm \"" << other << "\"";
    }
    EXPECT_EQ(unexplained, 0);
    for (const auto& diff : kDifferences)
        EXPECT_GT(seen[diff.why], 0) << "listed difference never seen: " << diff.why;
}

}  // namespace
}  // namespace brennik
