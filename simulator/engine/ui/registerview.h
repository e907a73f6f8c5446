// What the main window shows of the simulated chip: the texts of its cells
// and the colours of its bit cells, taken from the simulator state.  The
// widget only paints this.
#pragma once

#include "simulator/engine/simulator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lurvex {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

namespace colour {
inline constexpr Rgb bitset{255, 128, 128};
inline constexpr Rgb bitclear{255, 255, 255};
inline constexpr Rgb bitfixed{224, 224, 224};  // a bit the write mask keeps
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb window{215, 230, 202};
inline constexpr Rgb frame{233, 233, 218};
inline constexpr Rgb gpraddress{255, 224, 192};  // also the SFR value cells
inline constexpr Rgb sfrname{255, 192, 192};
inline constexpr Rgb wregister{255, 255, 192};
inline constexpr Rgb caption{224, 224, 224};     // counters', location's, model's and PC's labels
}  // namespace colour

inline constexpr int gprrows = 32;
inline constexpr int sfrrows = 16;

struct GprRow {
    std::string name, value;
};

struct SfrRow {
    std::string name, value;
    std::array<Rgb, 8> bits{};  // indexed by bit number
};

struct RegisterView {
    std::string inst, instcount, cyclecount, pc, w;
    std::array<Rgb, 13> pcbits{};  // indexed by bit number
    std::array<Rgb, 8> wbits{};
    std::array<GprRow, gprrows> gpr{};
    std::array<SfrRow, sfrrows> sfr{};
};

// Last instruction, counters, PC and W.
void fillheader(RegisterView& v, const Simulator& s);
// The 32 GPR rows from list entry `top` - 1 on (`top` is the scroll value,
// from 1); rows past the end of the list stay blank.
void fillgpr(RegisterView& v, const Simulator& s, int top);
// The 16 SFR rows likewise; blank rows have white bit cells.
void fillsfr(RegisterView& v, const Simulator& s, int top);

// The widths of the register panel's columns and cells, in pixels, from the
// width of the texts they show in the panel's font (`textwidth`): each text
// column is as wide as its widest text plus the cell's border and margins,
// and never narrower than the panel's classic widths.
struct PanelGeometry {
    int gprnamew = 44, gprvaluew = 30, sfrnamew = 108, sfrvaluew = 30;
    int gprcolumn2x = 98;   // the second GPR column
    int gprframew = 210;    // the GPR frame, from x = 8
    int sfrframex = 224, sfrframew = 308;
    int sfrnamex = 230, sfrvaluex = 340, sfrbitx = 372;
    int panelwidth = 540;
};
inline constexpr int cellmargin = 3;  // blank each side of a cell's text, inside its 1-pixel border
PanelGeometry panelgeometry(const std::function<int(std::string_view)>& textwidth);
// The widest text an SFR name cell shows: an address ("18Dh  ") with the
// longest register name of the model files, or the prescaler entry.
int widestsfrname(const std::function<int(std::string_view)>& textwidth);

// The answers of the timing options: accepted values, or nothing.
std::optional<float> acceptedclock(const std::string& answer);
std::optional<int> acceptedcycles(const std::string& answer);

}  // namespace lurvex
