// The programs' own icon on their windows (title bars, task bars, window
// switchers), made from the program's SVG icon, the same file the desktop's
// menus show.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The icon drawn from the SVG file `svg` (a resource path) at the sizes
// desktops ask for; empty when the file is missing or not an SVG image.
// The drawing is linked into the program rather than left to the toolkit's
// SVG plug-ins, which a machine need not have.
QIcon programIcon(const QString& svg);

// Gives every window of the program that icon.
void setProgramIcon(const QString& svg);

}  // namespace platform
