#include "simulator/windows/pinclick.h"

#include <algorithm>

namespace lurvex {

void tclick(Simulator& s, int port, int bit)
{
    int& input = s.pininput[static_cast<size_t>(port)];
    input ^= 1 << bit;
    if (!s.simrunning) return;
    // The edge is that of the outside input itself: TRIS, the enables and
    // the pin level are not consulted.
    const bool high = (input >> bit) & 1;
    const int option = s.regfile[reg::option];
    if (port == 0 && bit == 4) {
        const bool t0cs = option & 0x20, t0se = option & 0x10;
        if (t0cs && high != t0se) s.tmr0increment();
    } else if (port == 1 && bit == 0) {
        const bool intedg = option & 0x40;
        if (high == intedg) s.regfile[reg::intcon] |= 0x02;  // INTF
    } else if (port == 1 && bit >= 4) {
        s.regfile[reg::intcon] |= 0x01;  // RBIF, both ways
    }
}

std::string voltstring(int v)
{
    const std::string d = "00" + std::to_string(v);
    const std::string t = d.substr(d.size() - 3);
    return t.substr(0, 1) + "." + t.substr(1) + "V";
}

std::string pinviewcaption(int mcumodel)
{
    return "Microcontroller View - " + std::string(mcumodels[static_cast<size_t>(validmodel(mcumodel))].name);
}

int panelposition(int value, int maximum) { return std::clamp(value, 0, maximum); }

}  // namespace lurvex
