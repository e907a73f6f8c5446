// The text windows of the Help menu: Getting Started (Form13), Help Topics
// (Form8), BASIC Compiler Help Topics (Form18) and About (Form10).  Each
// closes itself when another window of the simulator becomes active;
// switching to another program leaves it open.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace lurvex {

enum class HelpText { GettingStarted, Topics, Basic, About };

const char* helpcaption(HelpText t);
const char* helptext(HelpText t);

class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(HelpText t);
    HelpText kind() const { return kind_; }
    QString text() const;

protected:
    bool event(QEvent* e) override;

private:
    HelpText kind_;
    QPlainTextEdit* text1_;
};

}  // namespace lurvex
