// What a window's title bar needs, as the window managers draw it.
#pragma once

class QString;

namespace platform {

// The width a window needs for its title to show whole: the title in the
// bold face window managers draw it in, beside the frame's icon, up to three
// buttons and padding.
int TitleBarWidth(const QString& title);

}  // namespace platform
