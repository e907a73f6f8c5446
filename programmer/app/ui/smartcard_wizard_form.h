// The Smartcard Wizard window: the five steps of the wizard (see
// programmer/hardware/commands/smartcard_wizard.h) with its texts, picture
// and buttons.  The steps themselves run through WizardActions, which the
// main window supplies.
#pragma once

#include "programmer/hardware/commands/smartcard_wizard.h"

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace brennik {

class SmartcardWizardWindow : public QDialog {
public:
    // pic16c84: the card carries a 16C84 (option SmartWiz) instead of a 16F84.
    SmartcardWizardWindow(WizardActions& actions, bool pic16c84, QWidget* parent = nullptr);

    SmartcardWizard& Wizard() { return wizard_; }

    // "Continue" (and "OK" in the last step, which closes the window).
    void Button1Click();
    // "Open File..." in steps 2 and 4.
    void SpeedButton2Click();
    // "Hardware": the main window's hardware dialog, at any step.
    std::function<void()> OnHardware;

    QLabel* Label1;        // the main text
    QLabel* Label2;        // the instruction line, or the failed step's report
    QLabel* Image1;        // picture 0 (PIC programmer) or 1 (smartcard)
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    // The widgets from the wizard's state.
    void ShowState();

    SmartcardWizard wizard_;
    QFrame* bevels_[3];
};

// The wizard's pictures (ImageList1): 0 a PIC programmer, 1 a smartcard.
QPixmap WizardImage(int index);

}  // namespace brennik
