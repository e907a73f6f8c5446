// Numbers as a user writes them in a switch's value or a setting (a port
// name's number, -t67, -f3FF1): blanks before it, a sign, then the digits
// of the base, leading zeros allowed, and nothing after them.  One rule for
// every such number, so that a form one route takes no other refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The number text holds in base (10 or 16): optional blanks (spaces and
// tabs), an optional '+' or '-', at least one digit and nothing else.
// Nothing for any other text, or a value beyond 32 bits either way.
std::optional<int64_t> readNumber(std::string_view text, int base = 10);

// How far the start of text is a number by that rule (blanks, a sign, the
// digits of the base, however many): the length up to the first character
// after its digits, 0 when text starts with no number.  What follows there
// is what keeps readNumber from taking the text.
std::size_t numberLength(std::string_view text, int base = 10);

// The value of one digit of the base (up to 16, either letter case); -1
// for a character that is none.
int digitValue(char c, int base = 16);

}  // namespace platform
