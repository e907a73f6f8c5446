// The two windows of "Compare" (Buffer menu): the chooser of the other
// buffer and the small stepping window with "Next" and "Cancel".  Their texts
// are fixed English.  What the compare decides lives in buffer_compare.h;
// the command itself is MainWindow::Compare1Click.
#pragma once

#include "programmer/app/buffer_compare.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace brennik {

// "Compare Buffers": which buffer to compare the active one with.
class CompareChooser : public QDialog {
    Q_OBJECT
public:
    explicit CompareChooser(QWidget* parent = nullptr);

    QLabel* Label1;
    QGroupBox* GroupBox1;
    std::array<QRadioButton*, 5> RadioButtons{};   // RadioButton1 .. RadioButton5
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;   // Compare
    QPushButton* Button2;   // Cancel

    // Every button enabled but the active buffer's, the first other checked.
    void Prepare(const TCompareChoice& choice);
    // RadioButtonnClick: names the buffer of button n (index 0..4).
    void RadioButtonClick(int index);
    // The buffer chosen (index 0..4).
    int Chosen() const;
};

// The stepping window: "Next" shows the next difference, "Cancel" or
// closing it ends the compare.  The main window's close ends it too
// (RequestStop).
class CompareStepper : public QDialog {
    Q_OBJECT
public:
    explicit CompareStepper(QWidget* parent = nullptr);

    QPushButton* Button1;   // Next
    QPushButton* Button2;   // Cancel

    bool NextRequested = false;
    bool StopRequested = false;

    void Button1Click();
    void Button2Click();
    void RequestStop();

    // Waits on an event loop until Next or a stop is requested, the window
    // is destroyed or the program ends.  True for Next only.
    static bool WaitForNext(CompareStepper* window);

signals:
    // A flag was set.
    void requested();
    // A wait is about to start (the flags are clear).
    void waiting();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;   // Escape: Cancel
};

}  // namespace brennik
