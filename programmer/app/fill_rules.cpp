#include "programmer/app/fill_rules.h"

#include "platform/utf8.h"
#include "programmer/lang/window_texts.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace brennik {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Hex4(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

std::string CharOf(uint32_t code) { return std::string(1, char(uint8_t(code))); }

// A field's digits in a base up to 32 bits.
TFieldValue NumberFieldValue(std::string_view text, int base, const char* largest)
{
    if (text.empty()) return {0, Say(kEmptyValueField)};
    uint64_t value = 0;
    for (char c : text) {
        const int d = base == 16 ? HexValue(c) : c >= '0' && c <= '9' ? c - '0' : -1;
        if (d < 0) return {0, Say(kNotAValidInteger, {text})};
        value = value * uint64_t(base) + uint64_t(d);
        if (value > std::numeric_limits<uint32_t>::max()) return {0, Say(kValueBeyond32Bits, {text, largest})};
    }
    return {uint32_t(value), {}};
}

}  // namespace

TFieldValue DecimalFieldValue(std::string_view text) { return NumberFieldValue(text, 10, "4294967295"); }

TFieldValue HexFieldValue(std::string_view text) { return NumberFieldValue(text, 16, "FFFFFFFF"); }

TFieldValue CharFieldValue(std::u32string_view text, const std::function<int(char32_t)>& byteOf)
{
    if (text.empty()) return {0, Say(kEmptyValueField)};
    std::string utf8;
    for (char32_t c : text) platform::AppendUtf8(utf8, c);
    if (text.size() > 1) return {0, Say(kMoreThanOneCharacter, {utf8})};
    const int byte = byteOf(text[0]);
    if (byte < 0 || byte > 0xFF) return {0, Say(kNoByteForCharacter, {utf8})};
    return {uint32_t(byte), {}};
}

TFieldProblem FirstFieldProblem(std::span<const TFieldValue> fields)
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].Holds()) return {int(i) + 1, fields[i].Problem};
    return {};
}

TValueFields FieldsFor(uint32_t v) { return {std::to_string(v), Hex4(v), CharOf(v & 0xFF)}; }

TValueFields FieldsWritten(uint32_t typed, uint16_t mask) { return FieldsFor(typed & mask); }

char DecimalFieldKey(char key)
{
    const auto k = static_cast<unsigned char>(key);
    return (key >= '0' && key <= '9') || k <= 13 ? key : 0;
}

char HexFieldKey(char key)
{
    if (key >= 'a' && key <= 'j') key = char(key - 'a' + 'A');
    const auto k = static_cast<unsigned char>(key);
    return k <= 15 || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') ? key : 0;
}

std::u16string FieldText(std::u16string_view text, bool hex, int& cursor)
{
    std::u16string kept;
    int newCursor = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (int(i) == cursor) newCursor = int(kept.size());
        if (text[i] >= 0x80) continue;
        const char key = hex ? HexFieldKey(char(text[i])) : DecimalFieldKey(char(text[i]));
        if (static_cast<unsigned char>(key) >= 0x20) kept += char16_t(key);
    }
    if (cursor >= int(text.size())) newCursor = int(kept.size());
    cursor = newCursor;
    return kept;
}

TFieldKey FieldKeyFor(TFieldKind field, int key, std::u16string_view text, TKeyModifiers modifiers)
{
    if (modifiers.Alt || modifiers.Meta) return TFieldKey::Nothing;
    // With Ctrl a field takes select all, copy, paste (what a paste brings
    // is kept as the filter keeps typed characters) and the caret moves,
    // Shift with them selecting.  No other Ctrl key edits the field: the
    // line edit's own (cut, undo, redo, delete a word, delete to either end
    // of the line, and whatever the desktop's key scheme adds) would change
    // the text past the filter.
    if (modifiers.Control) {
        switch (key) {
        case 'A':
        case 'C':
        case 'V':
        case fkInsert:   // Ctrl+Insert copies, Ctrl+Shift+Insert pastes the selection
        case fkLeft:
        case fkRight:
        case fkHome:
        case fkEnd: return TFieldKey::Edit;
        default: return TFieldKey::Nothing;
        }
    }
    // Keys that type no character (Backspace, Delete, arrows, Tab, Enter,
    // Esc) are the field's editing keys or go on to the window.
    const bool control = text.empty() || text.front() < 0x20 || (text.front() >= 0x7F && text.front() < 0xA0);
    if (control) return TFieldKey::Edit;
    if (field == TFieldKind::Char) return TFieldKey::Type;
    int cursor = 0;
    return FieldText(text, field == TFieldKind::Hex, cursor).empty() ? TFieldKey::Nothing : TFieldKey::Type;
}

TFillRange ClampFillRange(uint32_t first, uint32_t last, int size)
{
    if (size <= 0 || first > uint32_t(size - 1)) return {};
    return {int(first), int(std::min(last, uint32_t(size - 1)))};
}

void FillRegion(std::span<uint16_t> region, TFillRange range, uint16_t value)
{
    const int last = std::min<int>(range.Last, int(region.size()) - 1);
    for (int i = std::max(range.First, 0); i <= last; ++i) region[size_t(i)] = value;
}

int LocationUnderCaret(bool codeView, int clickColumn, int clickLine, int size)
{
    const int d = clickColumn - 6;
    const int width = codeView ? 5 : 3;
    if (d < 0 || d >= 8 * width || clickLine < 0) return -1;
    const int64_t location = int64_t(clickLine) * 8 + d / width;
    return location < size ? int(location) : -1;
}

int DefaultCodeRangeEnd(int codeSize, bool idInCode) { return idInCode ? codeSize - 5 : codeSize - 1; }

}  // namespace brennik
