// Test support: a message service that records what it was asked to show,
// as "E:", "W:", "I:" or "Q:" followed by the text, and answers questions
// from a queue (No when it is empty).
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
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

// Text saved as UTF-16, little or big endian, with its byte order mark
// (Utf16) or without (Utf16NoBom).  The text is UTF-16 already (u"..."),
// or ASCII.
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
inline std::string Utf16(std::string_view ascii, bool little, bool bom = true)
{
    return Utf16(std::u16string(ascii.begin(), ascii.end()), little, bom);
}
inline std::string Utf16NoBom(std::u16string_view text, bool little) { return Utf16(text, little, false); }
inline std::string Utf16NoBom(std::string_view ascii, bool little) { return Utf16(ascii, little, false); }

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
