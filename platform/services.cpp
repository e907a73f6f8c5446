#include "platform/services.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

// The safe answer of a box nobody can see.
MessageAnswer defaultAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo: return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::Cancel:
    case MessageButtons::SaveDiscardCancel: return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

class ConsoleMessages final : public MessageService {
public:
    MessageAnswer show(MessageKind, const std::string& title, const std::string& text,
                       MessageButtons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return defaultAnswer(buttons);
    }
};

class NoRestart final : public RestartService {
public:
    void restart() override { std::fprintf(stderr, "restart requested\n"); }
};

class NoDesktop final : public DesktopService {
public:
    void open(const std::string&, std::function<void()> failed) override
    {
        if (failed) failed();
    }
};

class MessagesInUse final : public MessageService {
public:
    MessageAnswer show(MessageKind kind, const std::string& t, const std::string& text, MessageButtons buttons) override
    {
        return messages().show(kind, t, text, buttons);
    }
    MessageAnswer showNamed(MessageKind kind, const std::string& t, const std::string& text, MessageButtons buttons,
                            const std::vector<std::string>& captions) override
    {
        return messages().showNamed(kind, t, text, buttons, captions);
    }
};

ConsoleMessages consoleMessages;
MessagesInUse messagesInUse_;
NoRestart noRestart;
NoDesktop noDesktop;
std::atomic<MessageService*> currentMessages{&consoleMessages};
std::atomic<RestartService*> currentRestart{&noRestart};
std::atomic<DesktopService*> currentDesktop{&noDesktop};
std::string title = "Brennik";
ButtonCaptions captions;

}  // namespace

MessageService& messages() { return *currentMessages.load(); }
void setMessages(MessageService* s) { currentMessages.store(s ? s : &consoleMessages); }
RestartService& restarter() { return *currentRestart.load(); }
void setRestarter(RestartService* s) { currentRestart.store(s ? s : &noRestart); }
DesktopService& desktop() { return *currentDesktop.load(); }
void setDesktop(DesktopService* s) { currentDesktop.store(s ? s : &noDesktop); }

MessageService& messagesInUse() { return messagesInUse_; }

void setButtonCaptions(const ButtonCaptions& c) { captions = c; }
const ButtonCaptions& buttonCaptions() { return captions; }

void setMessageTitle(const std::string& t) { title = t; }
const std::string& messageTitle() { return title; }

void showInformation(const std::string& text)
{
    messages().show(MessageKind::Information, title, text, MessageButtons::Ok);
}

bool askYesNo(const std::string& text)
{
    return messages().show(MessageKind::Confirmation, title, text, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void showWarning(const std::string& text) { messages().show(MessageKind::Warning, title, text, MessageButtons::Ok); }

MessageAnswer showError(const std::string& text, MessageButtons buttons)
{
    return messages().show(MessageKind::Error, title, text, buttons);
}

MessageAnswer askSaveDiscardCancel(const std::string& text, const std::vector<std::string>& captions)
{
    return messages().showNamed(MessageKind::Confirmation, title, text, MessageButtons::SaveDiscardCancel, captions);
}

MessageAnswer UnattendedMessages::show(MessageKind kind, const std::string& title, const std::string& text,
                                       MessageButtons buttons)
{
    static const char* const kinds[] = {"information", "question", "warning", "error"};
    // A text that already opens with its label (the programmer's error texts
    // do) does not get it twice.
    const std::string label = Label ? Label(title, kind) : title + " " + kinds[int(kind)] + ": ";
    std::string line = text.rfind(label, 0) == 0 ? text : label + text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (IsFailureBox(kind, text, FailureText)) failed = true;
    return defaultAnswer(buttons);
}

bool IsFailureBox(MessageKind kind, const std::string& text,
                  const std::function<bool(const std::string& text)>& failureText)
{
    return kind == MessageKind::Error || kind == MessageKind::Warning ||
           (kind == MessageKind::Information && failureText && failureText(text));
}

MessageAnswer RecordingMessages::show(MessageKind kind, const std::string&, const std::string& text,
                                      MessageButtons buttons)
{
    return showNamed(kind, {}, text, buttons, {});
}

MessageAnswer RecordingMessages::showNamed(MessageKind kind, const std::string&, const std::string& text,
                                           MessageButtons buttons, const std::vector<std::string>& captions)
{
    boxes.push_back({kind, text, buttons, captions});
    if (answers.empty()) return defaultAnswer(buttons);
    MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
}

}  // namespace platform
