// The value and range dialog of the fill and edit commands: one value in
// three fields that follow one another (decimal, hexadecimal, character) and,
// for the range commands, a From/To range in hexadecimal.
#pragma once

#include <QDialog>
#include <QString>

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

    // The user changed a field's text (typed, deleted, pasted, dropped or
    // composed): the other two follow it, and follow an emptied field by
    // emptying too.
    void Edit1Changed();
    void Edit2Changed();
    void Edit3Changed();

    // OK: closes only when the fields hold what is to be written; an empty
    // field or a decimal that is no 32-bit integer is said and gets the
    // focus, and the dialog stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool range_ = false;   // From and To are shown
};

}  // namespace brennik
