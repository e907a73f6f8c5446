#include "programmer/app/hex_edit_rules.h"

#include <algorithm>
#include <cstdio>

namespace brennik {

namespace {

constexpr char kEsc = 27;
constexpr char kCtrlV = 22;

// Code view layout.
constexpr int kCodeFirstDigit = 7;    // word k's digits at 7 + 5k .. 10 + 5k
constexpr int kCodeCharFirst = 48;    // word k's character at 48 + k
constexpr int kCodeCharLast = 55;
// Data view layout.
constexpr int kDataFirstDigit = 7;    // byte k's digits at 7 + 3k, 8 + 3k
constexpr int kDataCharFirst = 32;
constexpr int kDataCharLast = 39;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
char Upper(char c) { return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c; }
int NextLine(int line, int lineCount) { return line >= lineCount ? 1 : line + 1; }

std::string HexDigits(unsigned value, int digits)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

// Column c (from 1) of a line, padded when the line is short.
char& At(std::string& line, int column)
{
    if (int(line.size()) < column) line.resize(size_t(column), ' ');
    return line[size_t(column - 1)];
}

unsigned ReadHex(const std::string& line, int column, int digits)
{
    unsigned value = 0;
    for (int i = 0; i < digits; ++i) {
        const size_t at = size_t(column - 1 + i);
        const char c = at < line.size() ? Upper(line[at]) : '0';
        value = value * 16 + unsigned(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return value;
}

void WriteText(std::string& line, int column, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) At(line, column + int(i)) = text[i];
}

TKeyOutcome Start(const std::string& line, TViewCaret caret)
{
    TKeyOutcome out;
    out.Line = line;
    out.Caret = caret;
    return out;
}

// Esc, Ctrl+V and the other control keys; true when the key was one.
bool ControlKey(char key, TKeyOutcome& out)
{
    if (key == kEsc)
        out.Action = TKeyOutcome::ClearSelection;
    else if (key == kCtrlV)
        out.Action = TKeyOutcome::Paste;
    else if (static_cast<unsigned char>(key) < 28)
        out.Action = TKeyOutcome::PassToEditor;
    else
        return false;
    return true;
}

}  // namespace

int FirstEditableColumn(int word, uint16_t blank)
{
    int column = kCodeFirstDigit + 5 * word;
    if ((blank & 0xF000) == 0) {
        ++column;
        if ((blank & 0x0F00) == 0) ++column;
    }
    return column;
}

TViewCaret CaretOnLocation(bool codeView, int clickColumn, int clickLine, uint16_t blank)
{
    const int d = clickColumn - 6;
    const int first = codeView ? FirstEditableColumn(d / 5, blank) : kDataFirstDigit + 3 * (d / 3);
    return {clickLine + 1, std::max(clickColumn, first)};
}

TKeyOutcome CodeViewKey(const std::string& line, TViewCaret caret, int lineCount, char key, uint16_t blank,
                        int codeSize)
{
    TKeyOutcome out = Start(line, caret);
    if (ControlKey(key, out)) return out;
    int& c = out.Caret.Column;
    if (c <= 5) {
        c = FirstEditableColumn(0, blank);
        return out;
    }
    if (c == 46 || c == 56) {
        out.Caret.Line = NextLine(caret.Line, lineCount);
        c = c == 46 ? 6 : 47;
    }
    const bool sameLine = out.Caret.Line == caret.Line;
    if (c >= 6 && c <= 45 && (c - 6) % 5 == 0) {
        ++c;
    } else if (sameLine && c >= 6 && c <= 45) {
        const int k = (c - 6) / 5, p = (c - 6) % 5;
        const int location = 8 * (caret.Line - 1) + k;
        if (!IsHexDigit(key) || location >= codeSize) return out;
        const int first = kCodeFirstDigit + 5 * k;
        At(out.Line, c) = Upper(key);
        const uint16_t value = uint16_t(ReadHex(out.Line, first, 4) & blank);
        WriteText(out.Line, first, HexDigits(value, 4));
        const uint8_t low = uint8_t(value);
        At(out.Line, kCodeCharFirst + k) = low > 0x20 ? char(low) : '.';
        out.LineChanged = true;
        out.Location = location;
        out.Value = value;
        out.ShowConfig = true;
        if (p == 4) {
            if (k < 7) {
                c = FirstEditableColumn(k + 1, blank);
            } else {
                out.Caret.Line = NextLine(caret.Line, lineCount);
                c = FirstEditableColumn(0, blank);
            }
        } else {
            // Leading zero digits of the blank value are skipped.
            if (p == 1 && (blank & 0xF000) == 0 && (blank & 0x0F00) == 0) ++c;
            ++c;   // the digit typed over
        }
    } else if (sameLine && c >= kCodeCharFirst && c <= kCodeCharLast) {
        const int k = c - kCodeCharFirst;
        const int location = 8 * (caret.Line - 1) + k;
        if (static_cast<unsigned char>(key) > 0x7F || location >= codeSize) return out;
        const uint8_t code = static_cast<uint8_t>(key);
        WriteText(out.Line, kCodeFirstDigit + 5 * k, HexDigits(code, 4));
        At(out.Line, c) = code <= 0x20 ? '.' : key;
        out.LineChanged = true;
        out.Location = location;
        out.Value = code;
        out.ShowConfig = true;
        if (c == kCodeCharLast) {
            out.Caret.Line = NextLine(caret.Line, lineCount);
            c = 47;
        } else {
            ++c;
        }
    }
    if (c == 47) c = 48;
    return out;
}

TKeyOutcome DataViewKey(const std::string& line, TViewCaret caret, int lineCount, char key, int dataSize)
{
    TKeyOutcome out = Start(line, caret);
    if (ControlKey(key, out)) return out;
    int& c = out.Caret.Column;
    if (c <= 5) {
        c = kDataFirstDigit;
        return out;
    }
    if (c == 30 || c == 40) {
        out.Caret.Line = NextLine(caret.Line, lineCount);
        c = c == 30 ? 6 : 31;
    }
    const bool sameLine = out.Caret.Line == caret.Line;
    if (c >= 6 && c <= 29 && (c - 6) % 3 == 0) {
        ++c;
    } else if (sameLine && c >= 6 && c <= 29) {
        const int k = (c - 6) / 3, p = (c - 6) % 3;
        const int location = 8 * (caret.Line - 1) + k;
        if (!IsHexDigit(key) || location >= dataSize) return out;
        const int first = kDataFirstDigit + 3 * k;
        At(out.Line, c) = Upper(key);
        const uint8_t value = uint8_t(ReadHex(out.Line, first, 2) & 0xFF);
        At(out.Line, kDataCharFirst + k) = value > 0x20 ? char(value) : '.';
        out.LineChanged = true;
        out.Location = location;
        out.Value = value;
        if (p == 2) {
            if (k < 7) {
                c = kDataFirstDigit + 3 * (k + 1);
            } else {
                out.Caret.Line = NextLine(caret.Line, lineCount);
                c = kDataFirstDigit;
            }
        } else {
            ++c;
        }
    } else if (sameLine && c >= kDataCharFirst && c <= kDataCharLast) {
        const int k = c - kDataCharFirst;
        const int location = 8 * (caret.Line - 1) + k;
        if (static_cast<unsigned char>(key) > 0x7F || location >= dataSize) return out;
        const uint8_t code = static_cast<uint8_t>(key);
        WriteText(out.Line, kDataFirstDigit + 3 * k, HexDigits(code, 2));
        At(out.Line, c) = code <= 0x20 ? '.' : key;
        out.LineChanged = true;
        out.Location = location;
        out.Value = code;
        if (c == kDataCharLast) {
            out.Caret.Line = NextLine(caret.Line, lineCount);
            c = 31;
        } else {
            ++c;
        }
    }
    if (c == 31) c = 32;
    return out;
}

char IdFieldKey(char key)
{
    key = Upper(key);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F')) return key;
    return static_cast<unsigned char>(key) < 0x10 ? key : 0;
}

}  // namespace brennik
