// The value and range dialog of the fill and edit commands: one value in
// three fields that follow one another (decimal, hexadecimal, character) and,
// for the range commands, a From/To range in hexadecimal.
#pragma once

#include "programmer/app/fill_rules.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brennik {

// A key pressed in a field that changes nothing there (a character the
// field does not take, any key held with Alt or Meta, a key held with Ctrl
// that is none of the field's): the field must not see it.
bool KeyChangesNothing(TFieldKind field, const QKeyEvent& key);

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

    // The mask of the location written: the device's blank value for a code
    // word, FFh for a data byte.  The fields show a typed value masked by it.
    uint16_t Mask = 0xFFFF;
    // The value field entered last: 0 none, 1 decimal, 2 hexadecimal, 3 character.
    int FocusedEdit = 0;

    // Caption, value fields and layout for one command; range: From "0000"
    // and To the given last address.
    void Prepare(const std::string& caption, uint32_t value, bool range, int defaultTo = 0);
    void ApplyTexts();

    // What a field holds now: 1 decimal, 2 hexadecimal, 3 character (in
    // the code page of the language's windows), 4 From, 5 To.
    TFieldValue FieldValue(int field) const;
    // After OK: the value to write (masked) and the range typed.
    uint32_t Value() const { return FieldValue(1).Value & Mask; }
    uint32_t From() const { return FieldValue(4).Value; }
    uint32_t To() const { return FieldValue(5).Value; }

    // OK: closes only when the fields hold what is to be written; a field
    // that holds no value (empty, beyond 32 bits, a character without a
    // byte) is said and gets the focus, and the dialog stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The user changed a value field's text (typed, deleted, pasted, dropped
    // or composed): the other two show the value it holds as it is written,
    // and follow an emptied field by emptying too; a text that holds no
    // value is said and the others are left as they were.
    void Follow(int field);

    bool range_ = false;   // From and To are shown
    int edited_ = 1;       // the value field the others follow
};

}  // namespace brennik
