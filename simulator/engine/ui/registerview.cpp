#include "simulator/engine/ui/registerview.h"

#include "simulator/engine/settings.h"
#include "simulator/engine/texthelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lurvex {

namespace {

Rgb bitcolour(int value, int bit) { return (value >> bit) & 1 ? colour::bitset : colour::bitclear; }

template <size_t N>
void fillbits(std::array<Rgb, N>& cells, int value)
{
    for (size_t b = 0; b < N; ++b) cells[b] = bitcolour(value, static_cast<int>(b));
}

}  // namespace

void fillheader(RegisterView& v, const Simulator& s)
{
    v.inst = std::string(s.lastinst());
    v.instcount = std::to_string(s.instcount);
    v.cyclecount = std::to_string(s.cyclecount);
    v.pc = hex4(s.pcreg);
    fillbits(v.pcbits, s.pcreg);
    v.w = hex2(s.wreg);
    fillbits(v.wbits, s.wreg);
}

void fillgpr(RegisterView& v, const Simulator& s, int top)
{
    const auto& t = s.tables;
    for (int r = 0; r < gprrows; ++r) {
        const int k = top - 1 + r;
        GprRow& row = v.gpr[static_cast<size_t>(r)];
        if (k < 0 || k >= t.gprcount()) {
            row = {};
            continue;
        }
        row.name = t.gprnames[static_cast<size_t>(k)];
        row.value = hex2(s.regfile[static_cast<size_t>(t.gpraddrs[static_cast<size_t>(k)])]);
    }
}

void fillsfr(RegisterView& v, const Simulator& s, int top)
{
    const auto& t = s.tables;
    for (int r = 0; r < sfrrows; ++r) {
        const int k = top - 1 + r;
        SfrRow& row = v.sfr[static_cast<size_t>(r)];
        if (k < 0 || k >= t.sfrcount()) {
            row.name.clear();
            row.value.clear();
            row.bits.fill(colour::white);
            continue;
        }
        const int a = t.sfraddrs[static_cast<size_t>(k)];
        const bool prescaler = a >= prescaleraddress;
        const int value = prescaler ? s.prescount : s.regfile[static_cast<size_t>(a)];
        const int mask = prescaler ? 255 : t.writemask[static_cast<size_t>(a)];
        row.name = t.sfrnames[static_cast<size_t>(k)];
        row.value = hex2(value);
        for (int b = 0; b < 8; ++b)
            row.bits[static_cast<size_t>(b)] = (mask >> b) & 1 ? bitcolour(value, b) : colour::bitfixed;
    }
}

int widestsfrname(const std::function<int(std::string_view)>& textwidth)
{
    int digit = 0;
    for (char c : std::string_view("0123456789ABCDEF")) digit = std::max(digit, textwidth(std::string_view(&c, 1)));
    return std::max(3 * digit + textwidth("h  OPTION_REG"), textwidth("TMR0 Prescaler"));
}

PanelGeometry panelgeometry(const std::function<int(std::string_view)>& textwidth)
{
    auto column = [](int text, int classic) { return std::max(classic, text + 2 * (cellmargin + 1)); };
    PanelGeometry g;
    g.gprnamew = column(textwidth("000h") + textwidth("D") - textwidth("0"), g.gprnamew);
    g.gprvaluew = column(std::max(textwidth("DD"), textwidth("Value")), g.gprvaluew);
    g.sfrvaluew = g.gprvaluew;
    g.sfrnamew = column(widestsfrname(textwidth), g.sfrnamew);
    // Left to right: two GPR columns, a gap and the scroll bar in their
    // frame; the SFR frame with names, values, eight bit cells and its bar.
    constexpr int framex = 8, column1x = 14, gap = 2, columngap = 8, barroom = 21 + 16 + 7, bitsroom = 8 * 16 + 9 + 16 + 7;
    g.gprcolumn2x = column1x + g.gprnamew + gap + g.gprvaluew + columngap;
    g.gprframew = g.gprcolumn2x + g.gprnamew + gap + g.gprvaluew + barroom - framex;
    g.sfrframex = framex + g.gprframew + 6;
    g.sfrnamex = g.sfrframex + 6;
    g.sfrvaluex = g.sfrnamex + g.sfrnamew + gap;
    g.sfrbitx = g.sfrvaluex + g.sfrvaluew + gap;
    g.sfrframew = g.sfrbitx + bitsroom - g.sfrframex;
    g.panelwidth = g.sfrframex + g.sfrframew + framex;
    return g;
}

std::optional<float> acceptedclock(const std::string& answer)
{
    // The test is on the value stored: a number beyond the float range has
    // no clock to store (its text "INF" would read back as 0), and a tiny
    // positive one rounds to 0 or to a subnormal clock that no timing
    // figure can use.  Only a normal positive value is a clock.
    const double mhz = settingnumber(answer);
    if (!(mhz > 0 && mhz <= std::numeric_limits<float>::max())) return std::nullopt;
    const auto stored = static_cast<float>(mhz);
    if (std::isnormal(stored)) return stored;
    return std::nullopt;
}

std::optional<int> acceptedcycles(const std::string& answer)
{
    const double v = std::nearbyint(settingnumber(answer));  // halves to even
    if (v > 0 && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    return std::nullopt;
}

}  // namespace lurvex
