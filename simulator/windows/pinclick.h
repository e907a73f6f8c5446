// What a click on a pin view's T button does to the chip: the pin's input
// bit toggles, and during a run the edge clocks TMR0 on RA4/T0CKI, raises
// INTF on RB0/INT and RBIF on RB4..RB7.  The pin view calls it between two
// instructions and redraws.
#pragma once

#include "simulator/engine/simulator.h"

namespace lurvex {

// `port` 0..4 for A..E, `bit` 0..7.
void tclick(Simulator& s, int port, int bit);

}  // namespace lurvex
