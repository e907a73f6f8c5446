#include "simulator/windows/pinlayout.h"

#include "simulator/windows/pinclick.h"

#include <array>

namespace lurvex {

namespace {

constexpr int A = 0, B = 1, C = 2, D = 3, E = 4;

constexpr std::array<PinRow, 18> pins18f8xrows{{
    {1, "RA2", A, 2},         {2, "RA3", A, 3},         {3, "RA4/T0CKI", A, 4}, {4, "\\MCLR"},
    {5, "VSS"},               {6, "RB0/INT", B, 0},     {7, "RB1", B, 1},       {8, "RB2", B, 2},
    {9, "RB3", B, 3},         {10, "RB4", B, 4},        {11, "RB5", B, 5},      {12, "RB6", B, 6},
    {13, "RB7", B, 7},        {14, "VDD"},              {15, "OSC2/CLKOUT"},    {16, "OSC1/CLKIN"},
    {17, "RA0", A, 0},        {18, "RA1", A, 1},
}};

constexpr std::array<PinRow, 18> pins18f62xrows{{
    {1, "RA2/AN2/VREF", A, 2, 2, 8},
    {2, "RA3/AN3/CMP1", A, 3, 3},
    {3, "RA4/T0CKI/CMP2", A, 4},
    {4, "RA5/\\MCLR/THV", A, 5},
    {5, "VSS"},
    {6, "RB0/INT", B, 0},
    {7, "RB1/RX/DT", B, 1},
    {8, "RB2/TX/CK", B, 2},
    {9, "RB3/CCP1", B, 3},
    {10, "RB4/PGM", B, 4},
    {11, "RB5", B, 5},
    {12, "RB6/T1OSO/T1CKI", B, 6},
    {13, "RB7/T1OSI", B, 7},
    {14, "VDD"},
    {15, "RA6/OSC2/CLKOUT", A, 6},
    {16, "RA7/OSC1/CLKIN", A, 7},
    {17, "RA0/AN0", A, 0, 0},
    {18, "RA1/AN1", A, 1, 1},
}};

constexpr std::array<PinRow, 28> pins28f87xrows{{
    {1, "\\MCLR/VPP/THV"},
    {2, "RA0/AN0", A, 0, 0},
    {3, "RA1/AN1", A, 1, 1},
    {4, "RA2/AN2/VREF-", A, 2, 2, 8},
    {5, "RA3/AN3/VREF+", A, 3, 3, 9},
    {6, "RA4/T0CKI", A, 4},
    {7, "RA5/AN4/\\SS", A, 5, 4},
    {8, "VSS"},
    {9, "OSC1/CLKIN"},
    {10, "OSC2/CLKOUT"},
    {11, "RC0/T1OSO/T1CKI", C, 0},
    {12, "RC1/T1OSI/CCP2", C, 1},
    {13, "RC2/CCP1", C, 2},
    {14, "RC3/SCK/SCL", C, 3},
    {15, "RC4/SDI/SDA", C, 4},
    {16, "RC5/SDO", C, 5},
    {17, "RC6/TX/CK", C, 6},
    {18, "RC7/RX/DT", C, 7},
    {19, "VSS"},
    {20, "VDD"},
    {21, "RB0/INT", B, 0},
    {22, "RB1", B, 1},
    {23, "RB2", B, 2},
    {24, "RB3/PGM", B, 3},
    {25, "RB4", B, 4},
    {26, "RB5", B, 5},
    {27, "RB6/PGC", B, 6},
    {28, "RB7/PGD", B, 7},
}};

constexpr std::array<PinRow, 40> pins40f87xrows{{
    {1, "\\MCLR/VPP/THV"},
    {2, "RA0/AN0", A, 0, 0},
    {3, "RA1/AN1", A, 1, 1},
    {4, "RA2/AN2/VREF-", A, 2, 2, 8},
    {5, "RA3/AN3/VREF+", A, 3, 3, 9},
    {6, "RA4/T0CKI", A, 4},
    {7, "RA5/AN4/\\SS", A, 5, 4},
    {8, "RE0/\\RD/AN5", E, 0, 5},
    {9, "RE1/\\WR/AN6", E, 1, 6},
    {10, "RE2/\\CS/AN7", E, 2, 7},
    {11, "VDD"},
    {12, "VSS"},
    {13, "OSC1/CLKIN"},
    {14, "OSC2/CLKOUT"},
    {15, "RC0/T1OSO/T1CKI", C, 0},
    {16, "RC1/T1OSI/CCP2", C, 1},
    {17, "RC2/CCP1", C, 2},
    {18, "RC3/SCK/SCL", C, 3},
    {19, "RD0/PSP0", D, 0},
    {20, "RD1/PSP1", D, 1},
    {21, "RD2/PSP2", D, 2},
    {22, "RD3/PSP3", D, 3},
    {23, "RC4/SDI/SDA", C, 4},
    {24, "RC5/SDO", C, 5},
    {25, "RC6/TX/CK", C, 6},
    {26, "RC7/RX/DT", C, 7},
    {27, "RD4/PSP4", D, 4},
    {28, "RD5/PSP5", D, 5},
    {29, "RD6/PSP6", D, 6},
    {30, "RD7/PSP7", D, 7},
    {31, "VSS"},
    {32, "VDD"},
    {33, "RB0/INT", B, 0},
    {34, "RB1", B, 1},
    {35, "RB2", B, 2},
    {36, "RB3/PGM", B, 3},
    {37, "RB4", B, 4},
    {38, "RB5", B, 5},
    {39, "RB6/PGC", B, 6},
    {40, "RB7/PGD", B, 7},
}};

const std::array<PackageLayout, 4> layouts{{
    {PinView::Pins18F8x, Window::Pins18F8x, 18, pins18f8xrows, 0, 0, false, false},
    {PinView::Pins28F87x, Window::Pins28F87x, 28, pins28f87xrows, 1023, 100, false, false},
    {PinView::Pins40F87x, Window::Pins40F87x, 40, pins40f87xrows, 1023, 100, false, false},
    {PinView::Pins18F62x, Window::Pins18F62x, 18, pins18f62xrows, 500, 50, true, true},
}};

}  // namespace

const PackageLayout& packagelayout(PinView v) { return layouts[static_cast<size_t>(v)]; }

Window pinwindow(PinView v) { return packagelayout(v).window; }

std::string analogtext(const PackageLayout& p, int value)
{
    return p.volts ? voltstring(value) : std::to_string(value);
}

PinShow pinshow(const Simulator& s, const PackageLayout& p, const PinRow& row)
{
    PinShow out;
    const auto port = static_cast<size_t>(row.port);
    const bool input = (s.regfile[static_cast<size_t>(reg::trisa + row.port)] >> row.bit) & 1;
    const bool level = (s.pinlevel[port] >> row.bit) & 1;
    auto value = [&](int channel) {
        out.text = analogtext(p, s.analogvalue[static_cast<size_t>(channel)]);
        out.colour = LevelColour::Value;
    };
    const bool analog = row.channel >= 0 && s.analogpin[static_cast<size_t>(row.channel)];
    const bool reference = row.refflag >= 0 && s.analogpin[static_cast<size_t>(row.refflag)];
    if (input && reference && (p.referencefirst || !analog)) {
        // The 16F62x's RA2 shows the reference voltage as its AN2 value.
        if (p.volts)
            value(row.channel);
        else {
            out.text = row.refflag == 8 ? "VREF-" : "VREF+";
            out.colour = LevelColour::Value;
        }
        return out;
    }
    if (input && analog) {
        value(row.channel);
        out.abutton = true;
        return out;
    }
    out.tbutton = input;
    out.text = level ? "ON" : "OFF";
    out.colour = level ? LevelColour::On : LevelColour::Off;
    return out;
}

namespace {

// Pixels: one row per pin on each side of the body.
constexpr int rowtop = 28, rowheight = 24, margin = 8;
constexpr int buttonwidth = 24, levelwidth = 56, namewidth = 136, bodywidth = 150, gap = 4;
constexpr int leftlevel = margin + buttonwidth + gap, leftname = leftlevel + levelwidth + gap;
constexpr int bodyleft = leftname + namewidth + gap, rightname = bodyleft + bodywidth + gap;
constexpr int rightlevel = rightname + namewidth + gap, rightbutton = rightlevel + levelwidth + gap;
constexpr int windowwidth = rightbutton + buttonwidth + margin;

}  // namespace

PinViewPlace pinviewplace(const PackageLayout& p)
{
    const int half = p.pins / 2;
    const int bodyheight = half * rowheight + 8;
    const int controls = rowtop + bodyheight + 12;
    PinViewPlace v{};
    v.width = windowwidth;
    v.height = controls + 40;
    v.body = {bodyleft, rowtop - 4, bodywidth, bodyheight};
    v.notch = {bodywidth / 2 - 14, 0, 28, 10};
    // Over the body only: the names beside it stay in view.
    v.panel = {bodyleft, rowtop + 8, bodywidth, 200};
    v.alwaysontop = {margin, controls + 8, 140, 24};
    v.close = {windowwidth - margin - 90, controls + 4, 90, 30};
    return v;
}

PinRowPlace pinrowplace(const PackageLayout& p, const PinRow& r)
{
    PinRowPlace place{};
    place.left = r.number <= p.pins / 2;
    const int y = rowtop + (place.left ? r.number - 1 : p.pins - r.number) * rowheight;
    const int h = rowheight - 2;
    place.button = {place.left ? margin : rightbutton, y, buttonwidth, h};
    place.level = {place.left ? leftlevel : rightlevel, y, levelwidth, h};
    place.name = {place.left ? leftname : rightname, y, namewidth, h};
    place.number = {place.left ? 4 : bodywidth - 28, y - rowtop + 4, 24, h};
    return place;
}

}  // namespace lurvex
