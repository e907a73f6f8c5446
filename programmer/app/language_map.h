// Which text of the language tables each caption and hint of the windows
// shows: one table for every window, keyed by the window's and the
// control's object names.  The widgets apply it (ui/language_apply.h).
#pragma once

#include "platform/services.h"

#include <string>
#include <vector>

namespace brennik {

enum class TextRole {
    Caption,  // the control's caption (the window's own title when the object is the window)
    Hint,     // its tooltip
    Item,     // entry `item` of its list
};

struct TextMapping {
    const char* window;  // "Form1", "Form3", ...
    const char* object;  // the control's object name; the window's own name for its title
    TextRole role;
    int text;            // index in the language tables
    int item = -1;       // for TextRole::Item
    const char* prefix = "";
    const char* suffix = "";
};

const std::vector<TextMapping>& LanguageMap();

// The text as a control shows it.  Where the control takes mnemonics, an
// "&" that marks no letter (a literal one, as in "Drag & Drop") is written
// "&&"; elsewhere "&&" becomes "&" and a mnemonic mark is dropped.
std::string ShownText(const std::string& text, bool takesMnemonic);

// The mapped text of language `language` (outside 0..6: English).
std::string MappedText(const TextMapping& m, int language, bool takesMnemonic);

// The captions of the message boxes' standard buttons in `language`
// (outside 0..6: English).
platform::ButtonCaptions BoxButtonCaptions(int language);

// Makes `language` (outside 0..6: English) the current one: the texts of
// the tables and the captions of the message boxes' buttons.
void UseLanguage(int language);

}  // namespace brennik
