#include "simulator/windows/breakpointlist.h"

#include "simulator/engine/textlines.h"
#include "simulator/engine/texthelpers.h"

#include <algorithm>

namespace lurvex {

namespace {

// The slot holding `text` (an address or "" for a free slot), -1 if none.
int breakpointslot(const Simulator& s, const std::string& text)
{
    for (int slot = 0; slot < breakpointcount; ++slot)
        if (s.breakpoint(slot) == text) return slot;
    return -1;
}

}  // namespace

namespace {

bool ishexword(std::string_view s) { return s.size() >= 4 && hexwordvalue(s.substr(0, 4)) >= 0; }

std::string cut(std::string s)
{
    if (s.size() > listingwidth) s.resize(listingwidth);
    return s;
}

}  // namespace

std::string listingpath(const std::string& program)
{
    if (program.size() >= 4 && program.compare(program.size() - 4, 4, ".hex") == 0)
        return program.substr(0, program.size() - 4) + ".lst";
    return program;
}

std::string listingline(std::string_view s) { return cut(listingwhole(s)); }

std::string listingwhole(std::string_view s)
{
    std::string line(s);
    if (line.size() >= 8 && line.compare(4, 4, "    ") == 0) line.erase(0, 8);
    const std::string_view code = line.size() >= 12 ? std::string_view(line).substr(8, 4) : std::string_view();
    if (ishexword(line) && hexwordvalue(code) < 0) line.replace(0, 4, "    ");
    std::string out;
    for (char c : line) {
        if (c == '\t')
            out += "    ";
        else
            out += c;
    }
    return out;
}

std::vector<std::string> listingfromfile(std::string_view text)
{
    std::vector<std::string> out;
    eachline(text, [&](std::string_view line) {
        out.push_back(listingwhole(line));
        return true;
    });
    return out;
}

std::vector<std::string> listingfromdisasm(std::string_view text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(std::string(text.substr(pos, end - pos)));
        pos = end + 2;
    }
    return out;
}

ListingScroll listingscroll(int count)
{
    if (count < listingrows + 1) return {1, false};
    return {count - (listingrows - 1), true};
}

VisibleLines visiblelines(const std::vector<std::string>& listing, int first, const Simulator& s)
{
    VisibleLines v;
    const std::string pc = hex4(s.pcreg);
    const int count = static_cast<int>(listing.size());
    for (int k = 0; k < listingrows && k < count; ++k) {
        const int n = first + k;  // numbered from 1
        if (n < 1 || n > count) continue;
        const std::string& line = listing[static_cast<size_t>(n - 1)];
        v.text[static_cast<size_t>(k)] = cut(line);
        if (line.size() > listingwidth) v.whole[static_cast<size_t>(k)] = line;
        if (!ishexword(line)) continue;
        const std::string a = line.substr(0, 4);
        v.breakpoint[static_cast<size_t>(k)] = breakpointslot(s, a) >= 0;
        if (a == pc) v.pcrow = k;
    }
    return v;
}

std::optional<int> pcscroll(const std::vector<std::string>& listing, int pc, int maximum)
{
    const std::string a = hex4(pc);
    for (size_t j = 0; j < listing.size(); ++j)
        if (listing[j].compare(0, 4, a) == 0 && listing[j].size() >= 4)
            return std::min(static_cast<int>(j) + 1, maximum);
    return std::nullopt;
}

LineClick clickline(Simulator& s, const std::string& line)
{
    if (!ishexword(line)) return LineClick::Ignored;
    const std::string a = line.substr(0, 4);
    const int held = breakpointslot(s, a);
    LineClick result = LineClick::Removed;
    if (held >= 0) {
        s.setbreakpoint(held, "");
    } else {
        const int empty = breakpointslot(s, "");
        if (empty < 0) return LineClick::Refused;
        s.setbreakpoint(empty, a);
        result = LineClick::Added;
    }
    sortbreakpoints(s);
    return result;
}

void sortbreakpoints(Simulator& s)
{
    constexpr int none = 100000;
    std::array<int, breakpointcount> n{};
    for (int k = 0; k < breakpointcount; ++k) {
        const int v = hexwordvalue(s.breakpoint(k));
        n[static_cast<size_t>(k)] = v < 0 ? none : v;
    }
    std::stable_sort(n.begin(), n.end());
    for (int k = 0; k < breakpointcount; ++k) {
        const int v = n[static_cast<size_t>(k)];
        s.setbreakpoint(k, v == none ? "" : hex4(v));
    }
}

}  // namespace lurvex
