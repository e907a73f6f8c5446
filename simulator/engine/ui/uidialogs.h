// The dialogs the main window asks the user through: the program file, the
// input box of the options, the model dialog and the question before
// changed text is discarded.  The Qt form shows real
// dialogs; the scripted double answers the tests.
#pragma once

#include "simulator/tools/sourcefiles.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace lurvex {

// Widens a file dialog of Qt's own, once it shows its folder, so that its
// detail columns (name, size, type, date) show their texts whole, as far as
// the screen allows.  The desktop's own dialog is left as it is.
void fitfilecolumns(QFileDialog& dialog);

class UiDialogs {
public:
    virtual ~UiDialogs() = default;
    // A file to open, or nothing when the user cancels.  `filter` in Qt's
    // form ("Text (*.txt);;All files (*)").
    virtual std::optional<std::string> openfile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    // The answer of an input box with OK and Cancel; Cancel gives nothing.
    virtual std::optional<std::string> inputbox(const std::string& title, const std::string& prompt,
                                                const std::string& preset) = 0;
    // The model dialog: the model selected, or nothing on Cancel.
    virtual std::optional<int> choosemodel(int current) = 0;
    // A question with Save, Discard and Cancel before changed text is
    // discarded; Escape and the close box answer Cancel.
    virtual SaveAnswer asksave(const std::string& text) = 0;
};

class QtUiDialogs final : public UiDialogs {
public:
    explicit QtUiDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::string> openfile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    std::optional<std::string> inputbox(const std::string& title, const std::string& prompt,
                                        const std::string& preset) override;
    std::optional<int> choosemodel(int current) override;
    SaveAnswer asksave(const std::string& text) override;

private:
    QWidget* parent() const;  // the given parent, else the active window
    QWidget* parent_;
};

class ScriptedUiDialogs final : public UiDialogs {
public:
    struct Asked {
        std::string title, text, preset;  // text: the filter or the prompt
    };
    std::deque<std::optional<std::string>> files, answers;  // taken in order; empty: cancel
    std::deque<std::optional<int>> models;
    std::deque<SaveAnswer> saveanswers;  // empty: Cancel
    std::vector<Asked> asked;
    std::vector<int> modelsoffered;
    std::vector<std::string> savequestions;

    std::optional<std::string> openfile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    std::optional<std::string> inputbox(const std::string& title, const std::string& prompt,
                                        const std::string& preset) override;
    std::optional<int> choosemodel(int current) override;
    SaveAnswer asksave(const std::string& text) override;
};

}  // namespace lurvex
