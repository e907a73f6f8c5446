#include "simulator/windows/pinclick.h"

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

}  // namespace lurvex
