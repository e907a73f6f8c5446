// The program memory viewer (Form4), the EEPROM viewer (Form6) and the
// hardware stack viewer (Form7): read-only windows redrawn by the engine's
// refresh calls.
#pragma once

#include "simulator/windows/windowframe.h"

class QLabel;
class QScrollBar;

namespace lurvex {

class ProgramMemoryViewer final : public ViewerFrame {
public:
    explicit ProgramMemoryViewer(Simulator& s);
    void printprogrammemory();
    QScrollBar* vscroll1() const { return vscroll1_; }
    const std::string& text() const { return text_; }

protected:
    void fit() override;
    void setup() override;  // initprogrammemory

private:
    QLabel* heading_;
    QPlainTextEdit* text1_;
    QScrollBar* vscroll1_;
    std::string text_;
};

class EepromViewer final : public ViewerFrame {
public:
    explicit EepromViewer(Simulator& s);
    void eepromprint();
    const std::string& text() const { return text_; }
    const std::string& rowheadings() const { return rows_; }

protected:
    void fit() override;
    void setup() override;  // eeprominit

private:
    QPlainTextEdit *text1_, *text2_, *text3_;
    std::string text_, rows_;
};

class StackViewer final : public ViewerFrame {
public:
    explicit StackViewer(Simulator& s);
    void printstack();
    const std::string& text() const { return text_; }
    QString stackpointer() const;

protected:
    void fit() override;
    void setup() override;  // initstack

private:
    QLabel *heading_, *pointerheading_;
    QPlainTextEdit* text1_;
    QLabel* stackpointer_;
    std::string text_;
};

}  // namespace lurvex
