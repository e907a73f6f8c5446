// The pin views' data: the package of each view (pin numbers, names, which
// pins are port pins and which carry analog channels or reference roles),
// and what each port pin shows for the chip's state (level label, T and A
// buttons).  The pin view widget only draws what these give.
#pragma once

#include "simulator/engine/simulator.h"

#include <span>
#include <string>
#include <string_view>

namespace lurvex {

// One row of a package.  `port` -1 for a supply, oscillator or reset pin.
struct PinRow {
    int number;
    std::string_view name;
    int port = -1;        // 0..4 for A..E
    int bit = 0;
    int channel = -1;     // AN number carried by the pin, -1 none
    int refflag = -1;     // `analogpin` slot of the pin's reference role, -1 none
};

struct PackageLayout {
    PinView view;
    Window window;
    int pins;                   // 18, 28 or 40
    std::span<const PinRow> rows;  // by pin number, 1 first
    int analogmax;              // slider top; 0: the view has no analog panel
    int pagestep;
    bool volts;                 // values in hundredths of a volt ("2.50V")
    bool referencefirst;        // the reference role is tested before the channel
};

const PackageLayout& packagelayout(PinView v);
// The window flag of a pin view.
Window pinwindow(PinView v);

// The level label's background.
enum class LevelColour { On, Off, Value };

// What one port pin shows.
struct PinShow {
    std::string text;  // "ON", "OFF", a value or "VREF-"/"VREF+"
    LevelColour colour = LevelColour::Off;
    bool tbutton = false;
    bool abutton = false;
};

// Where a pin view's controls stand, in pixels of its client area.  Each
// pin's row has, from the outer edge inwards, its T (or A) button, its level
// label and its name label beside the chip body; the analog panel stands
// over the body between the two columns of names, so every name shows whole
// while the panel is open.
struct PinBox {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PinBox&) const = default;
    bool overlaps(const PinBox& o) const
    {
        return left < o.left + o.width && o.left < left + width && top < o.top + o.height && o.top < top + height;
    }
};

struct PinRowPlace {
    PinBox button, level, name;
    PinBox number;  // inside the body, relative to it
    bool left;      // pins 1 to n/2 stand on the left
};

struct PinViewPlace {
    int width, height;        // the client area
    PinBox body, notch;       // the notch relative to the body
    PinBox panel;             // the analog panel
    PinBox alwaysontop, close;
};

PinViewPlace pinviewplace(const PackageLayout& p);
PinRowPlace pinrowplace(const PackageLayout& p, const PinRow& r);

// The value text of an analog value in a view: decimal, or volts.
std::string analogtext(const PackageLayout& p, int value);

// What a port pin of the view shows for the engine state as it stands (the
// caller brings the ports up to date first).
PinShow pinshow(const Simulator& s, const PackageLayout& p, const PinRow& row);

}  // namespace lurvex
