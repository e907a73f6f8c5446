// Test support: a message service that records what it was asked to show,
// as "E:", "W:", "I:" or "Q:" followed by the text, and answers questions
// from a queue (No when it is empty).
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace brennik::test {

// An Intel HEX record with its checksum, written out independently of the
// writer under test.
inline std::string Rec(uint16_t address, uint8_t type, const std::vector<uint8_t>& data, int length = -1)
{
    std::vector<uint8_t> bytes{uint8_t(length < 0 ? data.size() : size_t(length)), uint8_t(address >> 8),
                               uint8_t(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint8_t sum = 0;
    std::string line = ":";
    char hex[3];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
        sum = uint8_t(sum + b);
    }
    std::snprintf(hex, sizeof hex, "%02X", uint8_t(-sum));
    return line + hex + "\r\n";
}

// An S-record of type `type` with an address of `addressBytes` bytes.
inline std::string SRec(char type, int addressBytes, uint32_t address, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes{uint8_t(addressBytes + data.size() + 1)};
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.push_back(uint8_t(address >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint8_t sum = 0;
    std::string line = std::string("S") + type;
    char hex[3];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
        sum = uint8_t(sum + b);
    }
    std::snprintf(hex, sizeof hex, "%02X", uint8_t(~sum));
    return line + hex + "\n";
}

// The characters of a test's text: UTF-8 (ASCII included), where a byte
// that begins no UTF-8 character is one of cp1251 (the 8-bit comments of
// the tests' files are Russian, "\xEF\xF0\xEE..." for "про...").
inline std::u16string Utf16Units(std::string_view text)
{
    // cp1251 80h..BFh (98h is no character: U+FFFD); C0h..FFh are А..я.
    static constexpr char16_t kCp1251[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
        0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
        0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
        0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
        0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                            : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        bool utf8 = length > 0 && i + length <= text.size();
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; utf8 && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            utf8 = (next & 0xC0) == 0x80;
            cp = cp << 6 | (next & 0x3F);
        }
        if (!utf8) {
            out += lead >= 0xC0 ? char16_t(0x0410 + (lead - 0xC0)) : kCp1251[lead - 0x80];
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += length;
    }
    return out;
}

// Text saved as UTF-16, little or big endian, with its byte order mark
// (Utf16) or without (Utf16NoBom).  The text is UTF-16 already (u"..."),
// or a test's text (see Utf16Units).
inline std::string Utf16(std::u16string_view text, bool little, bool bom = true)
{
    std::string out = !bom ? "" : little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        const char low = char(unit & 0xFF), high = char(unit >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}
inline std::string Utf16(std::string_view text, bool little, bool bom = true)
{
    return Utf16(Utf16Units(text), little, bom);
}
inline std::string Utf16NoBom(std::u16string_view text, bool little) { return Utf16(text, little, false); }
inline std::string Utf16NoBom(std::string_view text, bool little) { return Utf16(text, little, false); }

// Text saved as UTF-32, with its byte order mark or without.  The text is
// UTF-16 already (u"..."; a lone surrogate is saved as it stands), or a
// test's text (see Utf16Units).
inline std::string Utf32(std::u16string_view units, bool little, bool bom = true)
{
    std::string out;
    const auto put = [&](char32_t cp) {
        for (int k = 0; k < 4; ++k)
            out += char(cp >> 8 * (little ? k : 3 - k));
    };
    if (bom)
        put(0xFEFF);
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        put(cp);
    }
    return out;
}
inline std::string Utf32(std::string_view text, bool little, bool bom = true)
{
    return Utf32(Utf16Units(text), little, bom);
}

// A test's text saved as UTF-16 in each order, with and without its byte
// order mark, each named.
inline std::vector<std::pair<std::string, std::string>> InUtf16(std::string_view text)
{
    return {{"UTF-16 LE", Utf16(text, true)},
            {"UTF-16 BE", Utf16(text, false)},
            {"UTF-16 LE without a byte order mark", Utf16NoBom(text, true)},
            {"UTF-16 BE without a byte order mark", Utf16NoBom(text, false)}};
}

class RecordingMessages final : public platform::MessageService {
public:
    std::deque<platform::MessageAnswer> answers;

    platform::MessageAnswer show(platform::MessageKind kind, const std::string&, const std::string& text,
                                 platform::MessageButtons buttons) override
    {
        using platform::MessageKind;
        const char* prefix = kind == MessageKind::Error         ? "E:"
                           : kind == MessageKind::Warning       ? "W:"
                           : kind == MessageKind::Information   ? "I:"
                                                                : "Q:";
        shown_.push_back(prefix + text);
        // Every error box of the file routines offers Cancel only.
        if (kind == MessageKind::Error && buttons != platform::MessageButtons::Cancel)
            shown_.back() += " [not Cancel only]";
        if (answers.empty())
            return buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                              : platform::MessageAnswer::Ok;
        platform::MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    const std::vector<std::string>& Shown() const { return shown_; }
    void Clear() { shown_.clear(); }

private:
    std::vector<std::string> shown_;
};

}  // namespace brennik::test
