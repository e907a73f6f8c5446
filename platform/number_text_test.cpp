#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace platform {
namespace {

// One rule: blanks before the number, a sign, leading zeros; nothing after
// the digits, no digit of another base, nothing beyond 32 bits.
TEST(NumberText, TheOneRuleForNumbers)
{
    const std::optional<int64_t> none;
    const struct {
        const char* text;
        int base;
        std::optional<int64_t> value;
    } cases[] = {
        {"67", 10, 67},         {"067", 10, 67},        {" 67", 10, 67},     {"\t 67", 10, 67},
        {"+1", 10, 1},          {" +01", 10, 1},        {"-1", 10, -1},      {"0", 10, 0},
        {"000", 10, 0},         {"4294967295", 10, 4294967295LL},           {"-4294967295", 10, -4294967295LL},
        {"4294967296", 10, none}, {"00000000004294967295", 10, 4294967295LL},
        {"", 10, none},         {" ", 10, none},        {"+", 10, none},     {"-", 10, none},
        {"48x", 10, none},      {"67 ", 10, none},      {"6 7", 10, none},   {"+-1", 10, none},
        {"0x10", 10, none},     {"1.5", 10, none},      {"A", 10, none},
        {"3FF1", 16, 0x3FF1},   {"3ff1", 16, 0x3FF1},   {" 3FF1", 16, 0x3FF1}, {"+3FF1", 16, 0x3FF1},
        {"00003FF1", 16, 0x3FF1}, {"FFFFFFFF", 16, 0xFFFFFFFFLL}, {"100000000", 16, none},
        {"3G00", 16, none},     {"0x3FF", 16, none},    {"3FF ", 16, none},
    };
    for (const auto& c : cases) EXPECT_EQ(readNumber(c.text, c.base), c.value) << '"' << c.text << "\" base " << c.base;
}

}  // namespace
}  // namespace platform
