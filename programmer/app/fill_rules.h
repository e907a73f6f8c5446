// The value and range dialog's rules without widgets: how its fields are
// read, how the three value fields follow one another, the key filters, the
// range a fill may touch and the location under a hex view's caret.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brennik {

// Lenient reading: leading blanks, an optional sign, then the digits up to
// the first other character; an empty field is 0.  Digits past 32 bits are
// not taken (the value read before the overflow stands).
int32_t ReadDecimalField(std::string_view text);
// Hexadecimal, no blank or sign in front (such a text is 0), at most 8
// digits, as a 32-bit signed value ("80000000" and up are negative).
int32_t ReadHexField(std::string_view text);
// Strict reading of the decimal field on key release: an optional sign and
// digits only, within 32 bits; nothing otherwise.
std::optional<int32_t> StrictDecimal(std::string_view text);
// The message of a failed strict reading.
std::string InvalidIntegerText(std::string_view text);

// What keeps OK from writing the dialog's fields: the first field that
// holds no value (1 the decimal value, 4 From, 5 To) and the message that
// says why; Field 0 when OK may write them.  An empty field holds none, and
// neither does a decimal field that is no 32-bit integer (it would write
// another value than the one it shows).
struct TFieldProblem {
    int Field = 0;
    std::string Message;
    bool operator==(const TFieldProblem&) const = default;
};
TFieldProblem CheckValueFields(std::string_view decimal, bool range, std::string_view from, std::string_view to);

// The three value fields: decimal, hexadecimal (at least 4 digits), one
// character (Latin-1 code).
struct TValueFields {
    std::string Decimal;
    std::string Hex;
    std::string Char;
    bool operator==(const TValueFields&) const = default;
};
// The fields for an initial value v.
TValueFields FieldsFor(int32_t v);
// Key release in each field (the field not empty): the others follow.
TValueFields AfterDecimal(int32_t decimal, const TValueFields& now, uint16_t blank);
TValueFields AfterHex(std::string_view hex, const TValueFields& now, uint16_t blank);
TValueFields AfterChar(std::string_view text, const TValueFields& now);

// Key filters: the key, or 0 when it is discarded.
char DecimalFieldKey(char key);
char HexFieldKey(char key);
// What a decimal or hexadecimal field keeps of a text put into it, typed,
// pasted, dropped or composed: the characters its key filter lets through, a-f
// as A-F; control characters (editing keys to the filters, never content) and
// every character beyond ASCII are left out.  cursor, a position in text,
// comes back as the same place in the result.
std::u16string FieldText(std::u16string_view text, bool hex, int& cursor);

// The locations a fill may write: first..last kept inside 0..size-1; a
// first that reads as negative is taken as 0.  Empty when first > last.
struct TFillRange {
    int First = 0;
    int Last = -1;
    bool Empty() const { return First > Last; }
    bool operator==(const TFillRange&) const = default;
};
TFillRange ClampFillRange(int32_t first, int32_t last, int size);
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
