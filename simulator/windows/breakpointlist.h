// What the breakpoints manager shows and does, without widgets: the listing
// read from an assembler listing or the disassembly, the 20 visible lines
// with their markers, the click on a line, and the slots kept ascending.
#pragma once

#include "simulator/engine/simulator.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lurvex {

inline constexpr int listingrows = 20;
inline constexpr size_t listingwidth = 41;

// The listing offered for a loaded program: ".hex" (exactly these letters)
// becomes ".lst"; any other name stays as it is.
std::string listingpath(const std::string& program);
// One line of a listing file as the manager keeps it: the line number
// dropped, an address kept only where a code follows, tabs as 4 blanks.
std::string listingwhole(std::string_view s);
// The same cut to the 41 characters a row shows.
std::string listingline(std::string_view s);
// A listing file's text (lines ending in CR LF or LF) as whole listing lines.
std::vector<std::string> listingfromfile(std::string_view text);
// The disassembly text (lines joined by CR LF) as listing lines.
std::vector<std::string> listingfromdisasm(std::string_view text);

struct ListingScroll {
    int maximum;
    bool enabled;
};
ListingScroll listingscroll(int count);

// The 20 labels from line `first` (numbered from 1) and their markers.
struct VisibleLines {
    std::array<std::string, listingrows> text{};   // cut to 41 characters
    std::array<std::string, listingrows> whole{};  // the whole line where it was cut, else empty
    std::array<bool, listingrows> breakpoint{};
    int pcrow = -1;  // the row of the program counter's marker, -1 hidden
};
VisibleLines visiblelines(const std::vector<std::string>& listing, int first, const Simulator& s);
// With "Hold PC In Focus": where to scroll when the PC's line is not
// visible; nothing when no line carries the PC's address.
std::optional<int> pcscroll(const std::vector<std::string>& listing, int pc, int maximum);

enum class LineClick { Ignored, Added, Removed, Refused };
// A click on a listing line: the line's address goes into the first empty
// slot or leaves the first slot holding it; the slots are sorted after.
LineClick clickline(Simulator& s, const std::string& line);
// The slots ascending by address, the empty ones last.
void sortbreakpoints(Simulator& s);

inline constexpr const char* toomanybreakpoints = "You can not define more than 10 breakpoints.";

}  // namespace lurvex
