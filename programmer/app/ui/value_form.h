// The value and range dialog of the fill and edit commands: one value in
// three fields that follow one another (decimal, hexadecimal, character) and,
// for the range commands, a From/To range in hexadecimal.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brennik {

class ValueDialog : public QDialog {
    Q_OBJECT
public:
    explicit ValueDialog(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;   // decimal
    QLabel* Label2;
    QLineEdit* Edit2;   // hexadecimal
    QLabel* Label3;
    QLineEdit* Edit3;   // character
    QGroupBox* GroupBox2;
    QLabel* Label4;
    QLineEdit* Edit4;   // From
    QLabel* Label5;
    QLineEdit* Edit5;   // To
    QPushButton* Button1;
    QPushButton* Button2;

    // The blank value of the selected device (the fields' mask).
    uint16_t BlankValue = 0xFFFF;
    // The value field entered last: 0 none, 1 decimal, 2 hexadecimal, 3 character.
    int FocusedEdit = 0;

    // Caption, value fields and layout for one command; range: From "0000"
    // and To the given last address.
    void Prepare(const std::string& caption, int32_t value, bool range, int defaultTo = 0);
    void ApplyTexts();

    // Key release in a field (the fields follow one another).
    void Edit1KeyUp();
    void Edit2KeyUp();
    void Edit3KeyUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The value fields' texts when they last agreed: a key release in a
    // field whose text is still the same (a Tab that moved the focus there,
    // an arrow, a modifier) changes nothing.
    std::array<QString, 3> agreed_;
    void Agree();
};

}  // namespace brennik
