#include "programmer/app/file_messages.h"

#include "platform/services.h"
#include "programmer/lang/image_texts.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/run_texts.h"

#include <cstdint>

namespace brennik {

using platform::MessageButtons;
using platform::MessageKind;

void ShowFileError(platform::MessageService& messages, const std::string& text)
{
    messages.show(MessageKind::Error, platform::messageTitle(), text, MessageButtons::Cancel);
}

void ShowFileWarning(platform::MessageService& messages, const std::string& text)
{
    messages.show(MessageKind::Warning, platform::messageTitle(), text, MessageButtons::Ok);
}

void ShowFileInformation(platform::MessageService& messages, const std::string& text)
{
    messages.show(MessageKind::Information, platform::messageTitle(), text, MessageButtons::Ok);
}

bool AskFileQuestion(platform::MessageService& messages, const std::string& text)
{
    return messages.show(MessageKind::Confirmation, platform::messageTitle(), text, MessageButtons::YesNo)
           == platform::MessageAnswer::Yes;
}

bool AskFileQuestionDefaultNo(platform::MessageService& messages, const std::string& text)
{
    return messages.show(MessageKind::Confirmation, platform::messageTitle(), text, MessageButtons::YesNoDefaultNo)
           == platform::MessageAnswer::Yes;
}

std::string RecordPlace(const std::string& fileName, int line, const std::string& reason)
{
    std::string place = line > 0 ? Say(kRecordPlaceLine, {fileName, std::to_string(line)}) : fileName;
    if (!reason.empty())
        place = Say(kTextWithDetail, {place, reason});
    return " (" + place + ")";
}

void ShowHexFileError(platform::MessageService& messages, int kind, const std::string& where)
{
    if (kind == 1)
        ShowFileError(messages, LangText(kTextErrorInFile) + where);
    else if (kind == 2)
        ShowFileError(messages, LangText(kTextChecksumError) + where);
}

size_t PrintableUtf8Length(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : uint8_t(0); };
    const uint8_t lead = byte(i);
    const auto tail = [&](size_t k, uint8_t low = 0x80, uint8_t high = 0xBF) { return byte(k) >= low && byte(k) <= high; };
    if (lead >= 0xC2 && lead <= 0xDF) return tail(i + 1, lead == 0xC2 ? 0xA0 : 0x80) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return tail(i + 1, low, high) && tail(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uint8_t low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return tail(i + 1, low, high) && tail(i + 2) && tail(i + 3) ? 4 : 0;
    }
    return 0;
}

std::string QuotedFileName(std::string_view name)
{
    std::string out = "\"";
    for (size_t i = 0; i < name.size();) {
        const uint8_t c = uint8_t(name[i]);
        if (c >= 0x80) {
            if (const size_t n = PrintableUtf8Length(name, i); n > 0) {
                out.append(name.substr(i, n));
                i += n;
                continue;
            }
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                static constexpr char kDigits[] = "0123456789ABCDEF";
                out += "\\x";
                out += kDigits[c >> 4];
                out += kDigits[c & 0xF];
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

}  // namespace brennik
