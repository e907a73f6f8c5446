// The dialogs the simulator windows ask the user through: the save dialog
// and the printer dialog.  The Qt version shows real dialogs; the scripted
// double answers the tests.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

class QPrinter;

namespace lurvex {

class WindowDialogs {
public:
    virtual ~WindowDialogs() = default;
    // A file to save to, or nothing when the user cancels.  `filter` in Qt's
    // form ("Listing LST files (*.lst);;All files (*)").
    virtual std::optional<std::string> savefile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    // The printer dialog over `printer` (printer, copies); false on Cancel.
    virtual bool printdialog(QPrinter& printer) = 0;
};

class QtWindowDialogs final : public WindowDialogs {
public:
    std::optional<std::string> savefile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    bool printdialog(QPrinter& printer) override;
};

class ScriptedWindowDialogs final : public WindowDialogs {
public:
    std::deque<std::optional<std::string>> files;  // taken in order; empty: cancel
    std::deque<bool> printers;                     // taken in order; empty: cancel
    std::function<void(QPrinter&)> setupprinter;   // applied when a printer dialog is accepted
    std::deque<std::string> folders;               // folders the save dialog opened in

    std::optional<std::string> savefile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    bool printdialog(QPrinter& printer) override;
};

// The dialogs in use (not owned); nullptr restores the Qt dialogs.
WindowDialogs& windowdialogs();
void setwindowdialogs(WindowDialogs* d);

}  // namespace lurvex
