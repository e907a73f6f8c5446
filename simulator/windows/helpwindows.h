// The text windows of the Help menu: Getting Started (Form13), Help Topics
// (Form8), BASIC Compiler Help Topics (Form18) and About (Form10).  Each
// closes itself when another window of the simulator becomes active;
// switching to another program leaves it open.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QString;

namespace lurvex {

enum class HelpText { GettingStarted, Topics, Basic, About };

const char* helpcaption(HelpText t);
const char* helptext(HelpText t);

// The text as the window lays it out: a file path (a word with a "/" in it,
// such as /usr/local/share/lurvex/examples or ~/lurvex) is never broken at
// the end of a line, as a word joiner (U+2060, no width) follows each of its
// "/".  shownpathtext takes the joiners out again, for a copy or a reader.
QString keeppathswhole(const QString& text);
QString shownpathtext(QString text);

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
