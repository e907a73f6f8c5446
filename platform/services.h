// Small services of the desktop that the programs call: modal message boxes,
// restarting the program and opening a file or URL.  Each is an interface;
// the Qt implementations live in platform/qt, and the recording doubles here
// serve the tests.  Until the program installs its own, GUI-free defaults
// answer: boxes print to stderr and take the safe answer (OK, No, Cancel),
// restart does nothing and says so, open fails.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class MessageKind { Information, Confirmation, Warning, Error };
// YesNoDefaultNo: Yes and No with No the default button (Enter), for a
// question whose Yes loses something.
enum class MessageButtons { Ok, YesNo, YesNoDefaultNo, OkCancel, Cancel, SaveDiscardCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel, Save, Discard };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(MessageKind kind, const std::string& title, const std::string& text,
                               MessageButtons buttons) = 0;
    // The same box with the program's own captions on its buttons, in the
    // order the buttons are named; a service that cannot name its buttons
    // shows the box as show does.
    virtual MessageAnswer showNamed(MessageKind kind, const std::string& title, const std::string& text,
                                    MessageButtons buttons, const std::vector<std::string>& /*captions*/)
    {
        return show(kind, title, text, buttons);
    }
};

class RestartService {
public:
    virtual ~RestartService() = default;
    // Asks the program to end and starts a new instance of its own
    // executable without parameters.
    virtual void restart() = 0;
};

class DesktopService {
public:
    virtual ~DesktopService() = default;
    // Opens a file or URL with the user's desktop, without waiting for it.
    // `failed` is called, on the thread that asked, when it is not opened:
    // at once when the desktop's opener cannot be started, or later, when
    // the opener ends without having opened it (it found no web browser,
    // say).
    virtual void open(const std::string& fileOrUrl, std::function<void()> failed = {}) = 0;
};

// The services in use (not owned); nullptr restores the defaults.
MessageService& messages();
void setMessages(MessageService* service);
RestartService& restarter();
void setRestarter(RestartService* service);
DesktopService& desktop();
void setDesktop(DesktopService* service);

// A service that passes each box on to the one in use when it is shown, for
// holders of a service that must follow setMessages.
MessageService& messagesInUse();

// The four kinds of box, with the program's name as title.
void showInformation(const std::string& text);
bool askYesNo(const std::string& text);  // true for Yes
void showWarning(const std::string& text);
MessageAnswer showError(const std::string& text, MessageButtons buttons = MessageButtons::Ok);
// A question answered Save, Discard or Cancel (also by Escape and the close
// box), the buttons captioned in that order.
MessageAnswer askSaveDiscardCancel(const std::string& text, const std::vector<std::string>& captions);
// The captions of the standard buttons of every box, in the program's
// language; a caption left empty keeps the toolkit's own.  Captions given to
// showNamed win over these.  Set and read on the GUI thread.
struct ButtonCaptions {
    std::string ok, cancel, yes, no, save, discard;
};
void setButtonCaptions(const ButtonCaptions& captions);
const ButtonCaptions& buttonCaptions();
// Title of every box (the application's name).
void setMessageTitle(const std::string& title);
const std::string& messageTitle();

// Whether a box fails the action that shows it: an error or a warning, or an
// information box whose text `failureText` marks as a failure.
bool IsFailureBox(MessageKind kind, const std::string& text,
                  const std::function<bool(const std::string& text)>& failureText);

// Boxes of a run without a window: the text goes to standard error, an
// information box answers OK at once, a question No, a warning or error its
// safe button.  Errors and warnings, and information boxes that the
// program marks as failures, make the run a failed one.
class UnattendedMessages final : public MessageService {
public:
    // An information text that reports a failure (for instance a refusal).
    std::function<bool(const std::string& text)> FailureText;
    // The label that opens a line of the given kind ("Brennik question: ");
    // the title and the English word of the kind when unset.
    std::function<std::string(const std::string& title, MessageKind kind)> Label;
    bool failed = false;

    MessageAnswer show(MessageKind kind, const std::string& title, const std::string& text,
                       MessageButtons buttons) override;
};

// ---- test doubles ----------------------------------------------------------

class RecordingMessages final : public MessageService {
public:
    struct Box {
        MessageKind kind;
        std::string text;
        MessageButtons buttons;
        std::vector<std::string> captions;   // the buttons' own, when given
    };
    std::vector<Box> boxes;
    std::deque<MessageAnswer> answers;  // taken in order; when empty: Ok / No / Cancel

    MessageAnswer show(MessageKind kind, const std::string& title, const std::string& text,
                       MessageButtons buttons) override;
    MessageAnswer showNamed(MessageKind kind, const std::string& title, const std::string& text,
                            MessageButtons buttons, const std::vector<std::string>& captions) override;
};

class RecordingRestart final : public RestartService {
public:
    int restarts = 0;
    void restart() override { ++restarts; }
};

class RecordingDesktop final : public DesktopService {
public:
    std::vector<std::string> opened;
    bool result = true;   // false: every open fails
    void open(const std::string& fileOrUrl, std::function<void()> failed = {}) override
    {
        opened.push_back(fileOrUrl);
        if (!result && failed) failed();
    }
};

}  // namespace platform
