// Qt implementations of the desktop services: modal message boxes (callable
// from any thread: a call from another thread waits while the GUI thread
// shows the box; their standard buttons carry the captions of
// setButtonCaptions), restarting the program and opening a file or URL.
#pragma once

#include "platform/services.h"

namespace platform {

// A box belongs to the window the user is in (or was in last, while that
// is still shown).
class QtMessageService final : public MessageService {
public:
    QtMessageService();
    MessageAnswer show(MessageKind kind, const std::string& title, const std::string& text,
                       MessageButtons buttons) override;
    MessageAnswer showNamed(MessageKind kind, const std::string& title, const std::string& text,
                            MessageButtons buttons, const std::vector<std::string>& captions) override;
};

class QtRestartService final : public RestartService {
public:
    void restart() override;
};

// Opens through xdg-open when it is there (its output discarded), else
// through Qt's own desktop services.  xdg-open's exit status tells whether
// it opened the file; it is awaited by the event loop, since xdg-open may
// wait for the browser it starts.
class QtDesktopService final : public DesktopService {
public:
    void open(const std::string& fileOrUrl, std::function<void()> failed = {}) override;
};

// Installs the three for the program's life (a QApplication must exist).
void installQtServices();

}  // namespace platform
