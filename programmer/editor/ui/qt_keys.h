// The one table from Qt's keys to the virtual-key codes that the editor's
// key bindings are written in, and the modifier conversion.
#pragma once

#include "programmer/editor/key_commands.h"

#include <Qt>

#include <cstdint>

class QKeyEvent;

namespace brennik {

// The binding key code for a Qt key, 0 for a key that no binding can use.
uint16_t BindingKeyFromQt(int qtKey);
// The same, but a key of the digit row counts as its digit whatever symbol
// the layout puts on it with Shift (Ctrl+Shift+3 arrives as '#' on a US
// layout and as '§' on a German one): the native key (a keysym on X11, a
// virtual-key code elsewhere) or the X11/Wayland key code of the digit row
// (10..19 for 1..9, 0) tells the physical key.
uint16_t BindingKeyFromQt(int qtKey, uint32_t nativeScanCode, uint32_t nativeVirtualKey);
uint16_t BindingKeyFromEvent(const QKeyEvent& e);
TShiftState BindingShiftFromQt(Qt::KeyboardModifiers modifiers);

// The character that a key press types into the editor's character
// handling, -1 for none: printable text as it is, and the control
// characters of Esc (27), Backspace (8), Tab (9), Enter (13) and Ctrl with
// a letter (1..26).  Other Ctrl and Alt combinations type nothing.
int TypedCharFromQt(int qtKey, Qt::KeyboardModifiers modifiers, char16_t firstTextChar);

}  // namespace brennik
