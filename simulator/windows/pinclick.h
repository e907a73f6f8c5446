// What a click on a pin view's T button does to the chip: the pin's input
// bit toggles, and during a run the edge clocks TMR0 on RA4/T0CKI, raises
// INTF on RB0/INT and RBIF on RB4..RB7.  The pin view calls it between two
// instructions and redraws.
#pragma once

#include "simulator/engine/simulator.h"

#include <string>

namespace lurvex {

// `port` 0..4 for A..E, `bit` 0..7.
void tclick(Simulator& s, int port, int bit);

// The 16F62x view's volts text of a value in hundredths of a volt
// (250 gives "2.50V"); values from 1000 up lose their leading digits.
std::string voltstring(int v);
// The pin view's caption for a model: "Microcontroller View - PIC16F877".
std::string pinviewcaption(int mcumodel);
// The analog panel's slider position for a stored value: clamped into
// 0..maximum, so a value from outside the slider's range cannot be stored
// back unseen.
int panelposition(int value, int maximum);

}  // namespace lurvex
