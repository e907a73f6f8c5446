#include "platform/number_text.h"

namespace platform {

int digitValue(char c, int base)
{
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    return d < base ? d : -1;
}

namespace {

// Where the blanks and the sign before a number's digits end.
size_t digitsStart(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return i;
}

}  // namespace

size_t numberLength(std::string_view text, int base)
{
    const size_t start = digitsStart(text);
    size_t end = start;
    while (end < text.size() && digitValue(text[end], base) >= 0) ++end;
    return end > start ? end : 0;
}

std::optional<int64_t> readNumber(std::string_view text, int base)
{
    constexpr int64_t kLargest = 0xFFFFFFFF;
    size_t i = digitsStart(text);
    const bool negative = i > 0 && text[i - 1] == '-';
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) return std::nullopt;
        value = value * base + d;
        if (value > kLargest) return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace platform
