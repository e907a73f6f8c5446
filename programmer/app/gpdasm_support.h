// Test support: gpdasm's text of every instruction word, for the
// differential tests of our disassemblers (gputils is a test oracle only).
#pragma once

#include "programmer/app/image_formats.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace brennik::test {

// Deliberate differences between our text and gpdasm's: each names the
// words it covers and why.
struct Difference {
    const char* why;
    bool (*covers)(uint16_t word);
};

// gpdasm's text of the words 0 .. words - 1, given in blocks of blockWords
// (the device's memory): word -> "mnemonic operands", blanks folded.
inline std::map<int, std::string> GpdasmAll(const char* processor, int words, int blockWords)
{
    std::map<int, std::string> out;
    const auto dir = std::filesystem::temp_directory_path() / (std::string("gpdasm_") + processor + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (int block = 0; block * blockWords < words; ++block) {
        auto file = dir / "b";
        file += std::to_string(block) + ".hex";
        {
            std::vector<uint8_t> bytes;
            for (int i = 0; i < blockWords; ++i) {
                const int w = block * blockWords + i;
                bytes.push_back(uint8_t(w & 0xFF));
                bytes.push_back(uint8_t(w >> 8));
            }
            std::string text;
            WriteIntelHexRecords(text, bytes, 0);
            WriteIntelHexEnd(text);
            std::ofstream(file, std::ios::binary) << text;
        }
        FILE* p = popen(("gpdasm -p " + std::string(processor) + " '" + file.string() + "' 2>/dev/null").c_str(), "r");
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

// Every word's text (ours(word)) equals gpdasm's or is covered by one listed
// difference, and every listed difference occurs.
template <typename Ours, size_t N>
void CompareWithGpdasm(const char* processor, int words, int blockWords, Ours ours, const Difference (&diffs)[N])
{
    const auto theirs = GpdasmAll(processor, words, blockWords);
    ASSERT_EQ(theirs.size(), size_t(words)) << "gpdasm (gputils) is needed";
    std::map<const char*, int> seen;
    int unexplained = 0;
    for (int w = 0; w < words; ++w) {
        const std::string mine = ours(uint16_t(w));
        const std::string& other = theirs.at(w);
        if (mine == other)
            continue;
        const Difference* d = nullptr;
        for (const auto& diff : diffs)
            if (diff.covers(uint16_t(w)))
                d = &diff;
        if (d) {
            ++seen[d->why];
            continue;
        }
        if (++unexplained <= 20)
            ADD_FAILURE() << std::hex << "word 0x" << w << ": ours \"" << mine << "\", gpdasm \"" << other << "\"";
    }
    EXPECT_EQ(unexplained, 0);
    for (const auto& diff : diffs)
        EXPECT_GT(seen[diff.why], 0) << "listed difference never seen: " << diff.why;
}

}  // namespace brennik::test
