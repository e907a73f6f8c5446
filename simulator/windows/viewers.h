// The program memory viewer (Form4), the EEPROM viewer (Form6) and the
// hardware stack viewer (Form7): read-only windows redrawn by the engine's
// refresh calls.
#pragma once

#include "simulator/windows/windowframe.h"

class QLabel;
class QScrollBar;

namespace lurvex {

class Form4 final : public ViewerFrame {
public:
    explicit Form4(Simulator& s);
    void memorijaprint();
    QScrollBar* vscroll1() const { return vscroll1_; }
    const std::string& text() const { return text_; }

protected:
    void fit() override;
    void setup() override;  // memorijainit

private:
    QLabel* heading_;
    QPlainTextEdit* text1_;
    QScrollBar* vscroll1_;
    std::string text_;
};

class Form6 final : public ViewerFrame {
public:
    explicit Form6(Simulator& s);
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

class Form7 final : public ViewerFrame {
public:
    explicit Form7(Simulator& s);
    void stekprint();
    const std::string& text() const { return text_; }
    QString stekpoint() const;

protected:
    void fit() override;
    void setup() override;  // stekinit

private:
    QLabel *heading_, *pointerheading_;
    QPlainTextEdit* text1_;
    QLabel* stekpoint_;
    std::string text_;
};

}  // namespace lurvex
