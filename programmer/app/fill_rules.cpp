#include "programmer/app/fill_rules.h"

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

}  // namespace

int32_t ReadDecimalField(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int64_t next = value * 10 + (text[i] - '0');
        if (next > limit) break;
        value = next;
    }
    return int32_t(negative ? -value : value);
}

int32_t ReadHexField(std::string_view text)
{
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && i < 8; ++i) {
        const int d = HexValue(text[i]);
        if (d < 0) break;
        value = value * 16 + uint32_t(d);
    }
    return int32_t(value);
}

std::optional<int32_t> StrictDecimal(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (text[0] == '-') value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(value);
}

std::string InvalidIntegerText(std::string_view text)
{
    return Say(kNotAValidInteger, {text});
}

TFieldProblem CheckValueFields(std::string_view decimal, bool range, std::string_view from, std::string_view to)
{
    if (decimal.empty()) return {1, Say(kEmptyValueField)};
    if (!StrictDecimal(decimal)) return {1, InvalidIntegerText(decimal)};
    if (range && from.empty()) return {4, Say(kEmptyValueField)};
    if (range && to.empty()) return {5, Say(kEmptyValueField)};
    return {};
}

TValueFields FieldsFor(int32_t v) { return {std::to_string(v), Hex4(uint32_t(v)), CharOf(uint32_t(v) & 0xFF)}; }

TValueFields AfterDecimal(int32_t decimal, const TValueFields& now, uint16_t blank)
{
    const uint32_t masked = uint32_t(decimal) & blank;
    return {now.Decimal, Hex4(masked), CharOf(masked & 0xFF)};
}

TValueFields AfterHex(std::string_view hex, const TValueFields& now, uint16_t blank)
{
    const int32_t v = ReadHexField(hex);
    return {std::to_string(v), now.Hex, CharOf(uint32_t(v) & blank & 0xFF)};
}

TValueFields AfterChar(std::string_view text, const TValueFields& now)
{
    const uint8_t c = text.empty() ? 0 : uint8_t(text[0]);
    return {std::to_string(c), Hex4(c), now.Char};
}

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

TFillRange ClampFillRange(int32_t first, int32_t last, int size)
{
    TFillRange r;
    r.First = std::max<int32_t>(first, 0);
    r.Last = std::min<int64_t>(last, int64_t(size) - 1);
    return r;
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
