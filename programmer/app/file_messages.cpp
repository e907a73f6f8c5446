#include "programmer/app/file_messages.h"

#include "platform/services.h"
#include "programmer/lang/lang.h"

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

std::string RecordPlace(const std::string& fileName, int line, const std::string& reason)
{
    std::string place = " (" + fileName + ", line " + std::to_string(line);
    if (!reason.empty())
        place += ": " + reason;
    return place + ")";
}

void ShowHexFileError(platform::MessageService& messages, int kind, const std::string& where)
{
    if (kind == 1)
        ShowFileError(messages, LangText(kTextErrorInFile) + where);
    else if (kind == 2)
        ShowFileError(messages, LangText(kTextChecksumError) + where);
}

}  // namespace brennik
