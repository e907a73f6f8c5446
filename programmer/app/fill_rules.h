// The value and range dialog's rules without widgets: how its fields are
// read, how the three value fields follow one another, the key filters, the
// range a fill may touch and the location under a hex view's caret.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brennik {

// What a value field of the dialog holds: a value of 0..FFFFFFFF, or the
// message that says why the text holds none (empty, or beyond 32 bits, or a
// character the window's code page has no byte for).
struct TFieldValue {
    uint32_t Value = 0;
    std::string Problem;
    bool Holds() const { return Problem.empty(); }
    bool operator==(const TFieldValue&) const = default;
};
// The decimal field: digits up to 4294967295 (leading zeros allowed).
TFieldValue DecimalFieldValue(std::string_view text);
// A hexadecimal field (the value, From, To): digits up to FFFFFFFF.
TFieldValue HexFieldValue(std::string_view text);
// The character field: exactly one character, whose byte in the window's
// code page byteOf gives (-1 when the page has none).
TFieldValue CharFieldValue(std::u32string_view text, const std::function<int(char32_t)>& byteOf);

// What keeps OK from writing the dialog's fields: the first of the fields
// given that holds no value (Field counted from 1 in the order given) and
// its message; Field 0 when OK may write them.
struct TFieldProblem {
    int Field = 0;
    std::string Message;
    bool operator==(const TFieldProblem&) const = default;
};
TFieldProblem FirstFieldProblem(std::span<const TFieldValue> fields);

// The three value fields: decimal, hexadecimal (at least 4 digits), the byte
// of the character field (in the window's code page).
struct TValueFields {
    std::string Decimal;
    std::string Hex;
    std::string Char;
    bool operator==(const TValueFields&) const = default;
};
// The fields showing v.
TValueFields FieldsFor(uint32_t v);
// What the fields show of a typed value: the value as it is written, masked
// to the word (mask: the device's blank value for code words, FFh for data
// bytes).
TValueFields FieldsWritten(uint32_t typed, uint16_t mask);

// Key filters: the key, or 0 when it is discarded.
char DecimalFieldKey(char key);
char HexFieldKey(char key);
// What a decimal or hexadecimal field keeps of a text put into it, typed,
// pasted, dropped or composed: the characters its key filter lets through, a-f
// as A-F; control characters (editing keys to the filters, never content) and
// every character beyond ASCII are left out.  cursor, a position in text,
// comes back as the same place in the result.
std::u16string FieldText(std::u16string_view text, bool hex, int& cursor);

// What a key pressed in one of the dialog's fields does to it.
enum class TFieldKey {
    Edit,      // the field's own: an editing key (Backspace, arrows, Ctrl+V, ...)
    Type,      // a character the field takes, typed
    Nothing,   // changes no field: a character the field's filter discards,
               // a key held with Alt or Meta (Alt with a letter is for the
               // menus and mnemonics; a digit with it is no digit typed), or
               // a key held with Ctrl that is none of the field's keys
};
// The modifiers held with a key.  AltGr is none of them: what it composes
// is a character of the keyboard's layout, typed as any other.
struct TKeyModifiers {
    bool Control = false;
    bool Alt = false;
    bool Meta = false;
};
// Which key was pressed: a letter or digit as its upper-case character
// ('A'..'Z', '0'..'9'), the keys below by name, any other key as fkOther.
enum TFieldKeyName : int {
    fkOther = 0,
    fkBackspace = 0x100,
    fkDelete,
    fkInsert,
    fkLeft,
    fkRight,
    fkHome,
    fkEnd,
};
// The field: decimal, hexadecimal (the value, From and To) or character (no
// filter); key: which key (TFieldKeyName); text: what the key types, empty
// for an editing key.
enum class TFieldKind { Decimal, Hex, Char };
TFieldKey FieldKeyFor(TFieldKind field, int key, std::u16string_view text, TKeyModifiers modifiers);

// The locations a fill may write: first..last with last lowered to size-1.
// Empty when first > last, and so when first lies past the region.
struct TFillRange {
    int First = 0;
    int Last = -1;
    bool Empty() const { return First > Last; }
    bool operator==(const TFillRange&) const = default;
};
TFillRange ClampFillRange(uint32_t first, uint32_t last, int size);
// Writes value into words first..last of a region.
void FillRegion(std::span<uint16_t> region, TFillRange range, uint16_t value);

// The code location (code view: 5 columns a word) or data location (data
// view: 3 columns a byte) under a recorded caret (column from 1, line from
// 0); -1 when the column is not over a value or the location is not in the
// device.
int LocationUnderCaret(bool codeView, int clickColumn, int clickLine, int size);

// Default last address of the code range: CodeSize - 1, or CodeSize - 5
// when the ID words lie at the end of the code region.
int DefaultCodeRangeEnd(int codeSize, bool idInCode);

}  // namespace brennik
