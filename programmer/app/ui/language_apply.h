// Puts the current language's captions and hints on a window and every
// window below it, from the one table of programmer/app/language_map.h.
#pragma once

#include "programmer/editor/edit_support.h"

#include <QString>

class QObject;
class QWidget;

namespace brennik {

// The object name of the window a control belongs to (its nearest dialog or
// main window, the object itself when it is one); empty when there is none.
QString LanguageWindowOf(const QObject* object);

// Applies language `language` (outside 0..6: English) to `root` and every
// object below it.
void ApplyLanguage(QWidget* root, int language);

// The code page the windows' text stands in for the current language:
// Cyrillic (Windows-1251) for Russian, Western (Windows-1252) for the others.
TzqCodePage WindowCodePage();

}  // namespace brennik
