// The buttons a window's frame offers (close, minimise, maximise, system
// menu), asked of the X window manager through the Motif hints, which name
// the frame's decorations and the functions the user may apply.  Qt asks for
// every function when a window is to have none of the buttons, so the hints
// are written here at every showing.  A window manager may still draw a
// button it was asked not to (some keep them whatever the hints say): a
// window without a minimise button then comes straight back when minimised
// on its own.  The window stays transient for its owner, so that the window
// manager keeps it above the owner (one that minimises the owner along with
// it brings both back together).
#pragma once

#include "platform/qt/title_bar.h"

#include <array>
#include <cstdint>

class QString;
class QWidget;

namespace brennik {

struct WindowButtons {
    bool close = false;
    bool minimise = false;
    bool maximise = false;
    bool systemMenu = false;
};

// The five values of the _MOTIF_WM_HINTS property (flags, functions,
// decorations, input mode, status) for a fixed-size window with a title bar
// and these buttons.
std::array<uint32_t, 5> MotifHintsFor(const WindowButtons& buttons);

// Keeps asking for the buttons: the hints at every showing (on X11; other
// platforms are left alone), and a minimise undone when the window has no
// minimise button.  The window is minimised and restored with its owner.
// Replaces what an earlier call asked for the window.
void AskWindowButtons(QWidget* window, const WindowButtons& buttons);
// What is asked for the window; false when nothing is.
bool AskedWindowButtons(const QWidget* window, WindowButtons& buttons);

// The width a window needs for its title to show whole (the message boxes
// take it too).
using platform::TitleBarWidth;

}  // namespace brennik
