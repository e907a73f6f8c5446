// The Hardware Check window: check boxes switch the programmer's lines,
// data in is sampled every 10 ms while the window is shown and the port is
// open.  A port that did not open, or that failed while open, is named once
// above the boxes, and not sampled until a box click opens it.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace brennik {

class HardwareCheckWindow : public QDialog {
public:
    explicit HardwareCheckWindow(QWidget* parent = nullptr);

    // Every box cleared, the lines set from them and the timer started (only
    // when the port is open).
    void Start();

    QLabel* PortProblem;   // why the port is not open; hidden while it is
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6;
    QPushButton* Button1;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Timer1Timer();
    // Before a box's line call: a port that is not open is tried again.
    void RetryPort();
    // After a line call or a sample: a port that has just failed is shown.
    void SeeFailure();
    void ShowPortState();
};

// The menu command: the programmer check, the port opened, the window run
// modally, the lines to idle and the port closed.
void HardwareCheck1Click(QWidget* parent, int programmerType, const std::string& port);

}  // namespace brennik
