#include "simulator/tools/sourceencoding.h"

#include "platform/utf8.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace lurvex {

namespace {

constexpr std::string_view utf8bom = "\xEF\xBB\xBF";

bool unicode(TextEncoding e) { return e != TextEncoding::EightBit; }

size_t bomsize(TextEncoding e)
{
    switch (e) {
    case TextEncoding::Utf8:
    case TextEncoding::EightBit: return 0;
    case TextEncoding::Utf8Bom: return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: return 2;
    case TextEncoding::Utf32LE:
    case TextEncoding::Utf32BE: return 4;
    }
    return 0;
}

// The code points of valid UTF-8; nothing when it is not.
std::optional<std::vector<char32_t>> fromutf8(std::string_view s)
{
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte gives the number of bytes that follow and the least
        // code point that needs them (a longer form is not UTF-8).
        const int more = b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : 0;
        if (more == 0) return std::nullopt;
        const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        char32_t cp = b & (0x3F >> more);
        for (size_t k = 1; k <= static_cast<size_t>(more); ++k) {
            if (i + k >= s.size()) return std::nullopt;
            const auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = cp << 6 | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return std::nullopt;
        out.push_back(cp);
        i += static_cast<size_t>(more) + 1;
    }
    return out;
}

// The code points of UTF-16 or UTF-32 after the byte order mark; nothing
// when the bytes are not whole units or a unit is no character (a lone
// surrogate, a value past U+10FFFF).
std::optional<std::vector<char32_t>> fromunits(std::string_view s, int width, bool little)
{
    if (s.size() % static_cast<size_t>(width) != 0) return std::nullopt;
    std::vector<char32_t> out;
    out.reserve(s.size() / static_cast<size_t>(width));
    char32_t high = 0;
    for (size_t i = 0; i < s.size(); i += static_cast<size_t>(width)) {
        char32_t unit = 0;
        for (int k = 0; k < width; ++k) {
            const auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(little ? width - 1 - k : k)]);
            unit = unit << 8 | b;
        }
        const bool lead = unit >= 0xD800 && unit < 0xDC00, trail = unit >= 0xDC00 && unit < 0xE000;
        if (width == 4) {
            if (lead || trail || unit > 0x10FFFF) return std::nullopt;
            out.push_back(unit);
        } else if (high) {
            if (!trail) return std::nullopt;
            out.push_back(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
        } else if (lead) {
            high = unit;
        } else if (trail) {
            return std::nullopt;
        } else {
            out.push_back(unit);
        }
    }
    if (high) return std::nullopt;
    return out;
}

// The encodings a file's first bytes announce, in the order they are tried:
// FF FE 00 00 is UTF-32 LE, or UTF-16 LE whose first character is NUL.
std::vector<TextEncoding> announced(std::string_view b)
{
    const auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xFF\xFE\0\0"sv)) return {TextEncoding::Utf32LE, TextEncoding::Utf16LE};
    if (starts("\0\0\xFE\xFF"sv)) return {TextEncoding::Utf32BE};
    if (starts("\xFF\xFE"sv)) return {TextEncoding::Utf16LE};
    if (starts("\xFE\xFF"sv)) return {TextEncoding::Utf16BE};
    if (starts(utf8bom)) return {TextEncoding::Utf8Bom};
    return {TextEncoding::Utf8};
}

std::optional<std::vector<char32_t>> decodeas(std::string_view bytes, TextEncoding e)
{
    const std::string_view body = bytes.substr(bomsize(e));
    switch (e) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: return fromutf8(body);
    case TextEncoding::Utf16LE: return fromunits(body, 2, true);
    case TextEncoding::Utf16BE: return fromunits(body, 2, false);
    case TextEncoding::Utf32LE: return fromunits(body, 4, true);
    case TextEncoding::Utf32BE: return fromunits(body, 4, false);
    case TextEncoding::EightBit: break;
    }
    std::vector<char32_t> out;
    out.reserve(body.size());
    for (const char c : body) out.push_back(static_cast<uint8_t>(c));
    return out;
}

bool isnottext(char32_t c, bool unicodetext)
{
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A;
    if (c == 0x7F) return true;
    if (unicodetext && c >= 0x80 && c < 0xA0) return true;
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// The line ends of the text, the first character no text holds and the
// text itself in UTF-8.
SourceText readtext(const std::vector<char32_t>& cps, TextEncoding encoding)
{
    SourceText t;
    t.form.encoding = encoding;
    std::array<int, 3> counts{};  // by LineEnd
    std::array<int, 3> first{-1, -1, -1};
    int line = 1, seen = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        platform::AppendUtf8(t.text, c);
        if (!t.nottext && isnottext(c, unicode(encoding))) t.nottext = NotText{line, c};
        LineEnd end;
        if (c == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') {
            end = LineEnd::CrLf;
            t.text += '\n';
            ++i;
        } else if (c == '\r') {
            end = LineEnd::Cr;
        } else if (c == '\n') {
            end = LineEnd::Lf;
        } else {
            continue;
        }
        ++line;
        const auto k = static_cast<size_t>(end);
        ++counts[k];
        if (first[k] < 0) first[k] = seen++;
    }
    int best = -1;
    for (int k = 0; k < 3; ++k) {
        const auto n = counts[static_cast<size_t>(k)];
        if (n == 0) continue;
        const auto b = static_cast<size_t>(best);
        if (best < 0 || n > counts[b] || (n == counts[b] && first[static_cast<size_t>(k)] < first[b])) best = k;
    }
    if (best >= 0) t.form.lineend = static_cast<LineEnd>(best);
    t.form.lastbreak = cps.empty() || cps.back() == '\n' || cps.back() == '\r';
    return t;
}

void putunit(std::string& out, char32_t unit, int width, bool little)
{
    for (int k = 0; k < width; ++k) {
        const int shift = 8 * (little ? k : width - 1 - k);
        out += static_cast<char>((unit >> shift) & 0xFF);
    }
}

}  // namespace

SourceText decodesource(std::string_view bytes)
{
    for (const TextEncoding e : announced(bytes))
        if (const auto cps = decodeas(bytes, e)) return readtext(*cps, e);
    return readtext(*decodeas(bytes, TextEncoding::EightBit), TextEncoding::EightBit);
}

EncodedSource encodesource(std::string_view text, const TextForm& form)
{
    EncodedSource out;
    out.form = form;
    const std::string_view lineend = form.lineend == LineEnd::CrLf ? "\r\n" : form.lineend == LineEnd::Lf ? "\n" : "\r";
    // The editor's text is valid UTF-8 whose lines end in CR LF.
    std::vector<char32_t> cps = fromutf8(text).value_or(std::vector<char32_t>{});
    std::vector<char32_t> lines;
    lines.reserve(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') {
            ++i;
            if (i + 1 == cps.size() && !form.lastbreak) break;
            lines.insert(lines.end(), lineend.begin(), lineend.end());
        } else {
            lines.push_back(cps[i]);
        }
    }
    if (form.encoding == TextEncoding::EightBit) {
        bool fits = true;
        for (const char32_t c : lines) fits = fits && c <= 0xFF;
        if (fits) {
            out.bytes.assign(lines.begin(), lines.end());
            return out;
        }
        out.form.encoding = TextEncoding::Utf8;
    }
    switch (out.form.encoding) {
    case TextEncoding::Utf8Bom: out.bytes = utf8bom; [[fallthrough]];
    case TextEncoding::Utf8:
    case TextEncoding::EightBit:
        for (const char32_t c : lines) platform::AppendUtf8(out.bytes, c);
        break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool little = out.form.encoding == TextEncoding::Utf16LE;
        putunit(out.bytes, 0xFEFF, 2, little);
        for (const char32_t c : lines) {
            if (c < 0x10000) {
                putunit(out.bytes, c, 2, little);
            } else {
                putunit(out.bytes, 0xD800 + ((c - 0x10000) >> 10), 2, little);
                putunit(out.bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, little);
            }
        }
        break;
    }
    case TextEncoding::Utf32LE:
    case TextEncoding::Utf32BE: {
        const bool little = out.form.encoding == TextEncoding::Utf32LE;
        putunit(out.bytes, 0xFEFF, 4, little);
        for (const char32_t c : lines) putunit(out.bytes, c, 4, little);
        break;
    }
    }
    return out;
}

std::string assemblerinput(std::string_view bytes)
{
    const SourceText t = decodesource(bytes);
    if (t.form.encoding == TextEncoding::Utf8 || t.form.encoding == TextEncoding::EightBit) return std::string(bytes);
    return t.text;
}

std::string charactername(char32_t code)
{
    char buf[16];
    if (code < 0x100)
        std::snprintf(buf, sizeof buf, "%02Xh", static_cast<unsigned>(code));
    else
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(code));
    return buf;
}

}  // namespace lurvex
