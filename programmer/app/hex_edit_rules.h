// In-place editing of the hex views: what a typed key does at a caret
// position of the code view (lines "AAAA: WWWW x8  cccccccc", 55 columns)
// and of the data view (lines "AAAA: BB x8  cccccccc", 39 columns).  The
// functions take one line's text, the caret, the number of lines, the key
// and the device's blank value and size, and say what the line becomes,
// which buffer word is stored and where the caret goes.  The view widget
// only routes keys here and applies the outcome.
//
// Columns and lines count from 1.  A digit is stored ANDed with the blank
// value and the line shows the stored digits, so view and buffer agree
// after every key.
#pragma once

#include <cstdint>
#include <string>

namespace brennik {

struct TViewCaret {
    int Line = 1;
    int Column = 1;
    bool operator==(const TViewCaret&) const = default;
};

struct TKeyOutcome {
    enum Kind {
        Handled,          // the rules took the key (the line may be unchanged)
        PassToEditor,     // a control key the editor handles itself
        ClearSelection,   // Esc
        Paste,            // Ctrl+V: paste the clipboard by typing it
    };
    Kind Action = Handled;
    std::string Line;          // the caret line's text afterwards
    bool LineChanged = false;
    TViewCaret Caret;          // where the caret goes
    int Location = -1;         // buffer location written, -1 for none
    uint16_t Value = 0;        // the value stored there
    bool ShowConfig = false;   // the configuration panel is shown again
};

// First column of word k (0..7) that can be edited: its first digit column
// plus one for each leading 0 among the blank value's first two digits.
int FirstEditableColumn(int word, uint16_t blank);

// Where the caret stands once the value dialog of a location has closed, by
// OK or by Cancel: on that word (code view) or byte (data view), at the
// recorded column (from 1) when it lies on a digit that can be edited, else
// on the first such digit.  The recorded line counts from 0 and the column
// lies over the location (see LocationUnderCaret).
TViewCaret CaretOnLocation(bool codeView, int clickColumn, int clickLine, uint16_t blank);

TKeyOutcome CodeViewKey(const std::string& line, TViewCaret caret, int lineCount, char key, uint16_t blank,
                        int codeSize);
TKeyOutcome DataViewKey(const std::string& line, TViewCaret caret, int lineCount, char key, int dataSize);

// The ID field's key filter: a-f become upper case; 0-9, A-F and keys below
// 0x10 pass; every other key becomes 0 (dropped).
char IdFieldKey(char key);

}  // namespace brennik
