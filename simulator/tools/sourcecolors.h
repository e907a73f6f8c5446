// The source editors' colouring, worked in (line, column): the rewrite
// rule and coloured spans of an assembler or BASIC line, the caret's place
// after a line is rewritten, the whole text rewritten line by line, and the
// line-change state machine that decides which line is coloured when.
//
// A line under the caret that is being typed stays black; it is rewritten
// and coloured once the caret leaves it.  The editor widgets only route
// their key, mouse and paste events here and apply the answers.
#pragma once

#include "simulator/tools/basicformat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

struct SourceColor {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const SourceColor&, const SourceColor&) = default;
};

inline constexpr SourceColor plaincolor{0, 0, 0};
inline constexpr SourceColor keywordcolor{0, 0, 150};
inline constexpr SourceColor asmcommentcolor{0, 64, 64};
inline constexpr SourceColor basiccommentcolor{0, 150, 0};
inline constexpr SourceColor basicquotecolor{150, 0, 0};

// A coloured run of a line: 0-based column and length in characters.
// Spans are applied in order; a later one wins where they overlap.
struct ColorSpan {
    int column = 0;
    int length = 0;
    SourceColor color;
    friend bool operator==(const ColorSpan&, const ColorSpan&) = default;
};

// The 39 upper-case words the assembler colouring searches, in order.
const std::vector<std::string>& asmkeywords();

// Assembler rewrite rule: trailing blanks removed (tabs stay).
std::string asmrewrite(std::string_view line);
// The first keyword found (one per line), then the comment from ";".
std::vector<ColorSpan> asmspans(std::string_view line);

// BASIC spans of a formatted line: every keyword's first occurrence per
// delimiter form, the comment from "'", the quoted text.
std::vector<ColorSpan> basicspans(std::string_view line, const std::vector<BasicKeyword>& keywords);

// The colour of each character of a line of `length` after the spans.
std::vector<SourceColor> resolvecolors(int length, const std::vector<ColorSpan>& spans);

// Splits at CR LF, a lone CR or a lone LF; a text ending in a break has no
// empty last line, an empty text no lines.
std::vector<std::string> sourcelines(std::string_view text);

// Where the caret stands after line `line` (1-based) was rewritten from
// `oldlength` to `newlength` characters: on that line behind its start it
// keeps its distance from the line's end (within the line); elsewhere it
// does not move.
struct CaretPlace {
    int line = 1;
    int column = 0;
    friend bool operator==(const CaretPlace&, const CaretPlace&) = default;
};
CaretPlace caretafterrewrite(CaretPlace caret, int line, int oldlength, int newlength);

// Per-window editing state, reset when the window loads.
struct EditorState {
    int curline = 1;   // caret line at the last key-up or mouse-up
    int prevline = 1;  // the line coloured once the caret has left it
    bool modified = false;   // the caret's line changed since the caret came to it
    bool uncolored = false;  // the caret's line is black, to be coloured on leaving
    bool enterflag = false;
    bool joinflag = false;
};

// What the widget does after an event, in this order: rewrite and colour
// line `colorline` (0: none), then set line `curline` black.
struct LineActions {
    int colorline = 0;
    bool uncolor = false;
    friend bool operator==(const LineActions&, const LineActions&) = default;
};

enum class EditorKey { Other, Backspace, Enter };

// Key down with the caret (the selection's start) at (line, column).
void editorkeydown(EditorState& s, EditorKey key, CaretPlace caret);
// Key up: `changed` when the text differs from what it was at key-down.
LineActions editorkeyup(EditorState& s, bool changed, int caretline);
LineActions editormouseup(EditorState& s, int caretline);
// After the whole text was rewritten and coloured (open, paste, save ...).
void editorwholetext(EditorState& s);
LineActions linechange(EditorState& s);

}  // namespace lurvex
