#include "simulator/tools/sourcecolors.h"

#include <algorithm>
#include <cctype>

namespace lurvex {

namespace {

// The 0-based column in `line` of the first `word` standing between
// `before` and `after`, searched in `line` with one blank added on each
// side; -1 when there is none.
int findform(std::string_view padded, std::string_view word, char before, char after)
{
    for (size_t p = padded.find(word, 1); p != std::string_view::npos; p = padded.find(word, p + 1)) {
        const size_t end = p + word.size();
        if (end < padded.size() && padded[p - 1] == before && padded[end] == after) return static_cast<int>(p - 1);
    }
    return -1;
}

std::string padded(std::string_view line)
{
    std::string s;
    s.reserve(line.size() + 2);
    s += ' ';
    s += line;
    s += ' ';
    return s;
}

int len(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

const std::vector<std::string>& asmkeywords()
{
    static const std::vector<std::string> words = {
        "ADDWF", "ANDWF", "CLRF",  "CLRW",  "COMF",   "DECF",  "DECFSZ", "INCF",   "INCFSZ", "IORWF",
        "MOVF",  "MOVWF", "NOP",   "RLF",   "RRF",    "SUBWF", "SWAPF",  "XORWF",  "BCF",    "BSF",
        "BTFSC", "BTFSS", "ADDLW", "ANDLW", "CALL",   "CLRWDT", "GOTO",  "IORLW",  "MOVLW",  "RETFIE",
        "RETLW", "RETURN", "SLEEP", "SUBLW", "XORLW", "ORG",   "EQU",    "DW",     "END"};
    return words;
}

std::string asmrewrite(std::string_view line)
{
    size_t n = line.size();
    while (n > 0 && line[n - 1] == ' ') --n;
    return std::string(line.substr(0, n));
}

std::vector<ColorSpan> asmspans(std::string_view line)
{
    std::string upper = padded(line);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<ColorSpan> spans;
    static constexpr char forms[4][2] = {{' ', ' '}, {'\t', ' '}, {' ', '\t'}, {'\t', '\t'}};
    for (const std::string& word : asmkeywords()) {
        int at = -1;
        for (const auto& f : forms) {
            at = findform(upper, word, f[0], f[1]);
            if (at >= 0) break;
        }
        if (at >= 0) {
            spans.push_back({at, len(word), keywordcolor});
            break;
        }
    }
    const size_t semi = line.find(';');
    if (semi != std::string_view::npos)
        spans.push_back({static_cast<int>(semi), len(line) - static_cast<int>(semi), asmcommentcolor});
    return spans;
}

std::vector<ColorSpan> basicspans(std::string_view line, const std::vector<BasicKeyword>& keywords)
{
    const std::string p = padded(line);
    std::vector<ColorSpan> spans;
    static constexpr char forms[8][2] = {{' ', '('}, {'\t', '('}, {' ', '.'},  {'\t', '.'},
                                         {' ', ' '}, {'\t', ' '}, {' ', '\t'}, {'\t', '\t'}};
    for (const BasicKeyword& k : keywords) {
        for (const auto& f : forms) {
            const int at = findform(p, k.display, f[0], f[1]);
            if (at >= 0) spans.push_back({at, len(k.display), keywordcolor});
        }
    }
    const size_t apostrophe = line.find('\'');
    if (apostrophe != std::string_view::npos)
        spans.push_back({static_cast<int>(apostrophe), len(line) - static_cast<int>(apostrophe), basiccommentcolor});
    const size_t first = line.find('"');
    if (first != std::string_view::npos) {
        const size_t last = line.rfind('"');
        spans.push_back({static_cast<int>(first), static_cast<int>(last - first + 1), basicquotecolor});
    }
    return spans;
}

std::vector<SourceColor> resolvecolors(int length, const std::vector<ColorSpan>& spans)
{
    std::vector<SourceColor> colors(static_cast<size_t>(std::max(length, 0)), plaincolor);
    for (const ColorSpan& s : spans) {
        const int from = std::max(s.column, 0);
        const int to = std::min(s.column + s.length, length);
        for (int i = from; i < to; ++i) colors[static_cast<size_t>(i)] = s.color;
    }
    return colors;
}

std::vector<std::string> sourcelines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t br = text.find_first_of("\r\n", start);
        if (br == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, br - start));
        start = br + ((text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

CaretPlace caretafterrewrite(CaretPlace caret, int line, int oldlength, int newlength)
{
    if (caret.line != line || caret.column == 0) return caret;
    caret.column = std::clamp(caret.column - oldlength + newlength, 0, newlength);
    return caret;
}

void editorkeydown(EditorState& s, EditorKey key, CaretPlace caret)
{
    if (key == EditorKey::Backspace && caret.line > 1 && caret.column == 0) s.joinflag = true;
    if (key == EditorKey::Enter) s.enterflag = true;
    s.prevline = caret.line;
}

LineActions editorkeyup(EditorState& s, bool changed, int caretline)
{
    if (changed) s.modified = true;
    s.curline = caretline;
    return linechange(s);
}

LineActions editormouseup(EditorState& s, int caretline)
{
    s.prevline = s.curline;
    s.curline = caretline;
    return linechange(s);
}

void editorwholetext(EditorState& s)
{
    s.curline = 1;
    s.prevline = 1;
}

LineActions linechange(EditorState& s)
{
    LineActions a;
    if (s.enterflag) {
        s.enterflag = false;
        a.colorline = s.prevline;
        s.modified = true;
        s.uncolored = true;
        a.uncolor = true;
        return a;
    }
    if (s.joinflag) {
        s.joinflag = false;
        s.modified = true;
        s.uncolored = true;
        a.uncolor = true;
        return a;
    }
    if (s.uncolored && s.curline != s.prevline) {
        a.colorline = s.prevline;
        s.modified = false;
        s.uncolored = false;
    }
    if (!s.uncolored && s.modified) {
        s.uncolored = true;
        a.uncolor = true;
    }
    return a;
}

}  // namespace lurvex
