// The hardware dialog: programmer type, port, interface, line inversions and
// I/O delay.  The ports offered are those that can be opened now (probed by
// an exclusive open of the device file the port name maps to); why the others
// cannot be used is said under the controls, and in each one's tool tip.
#pragma once

#include "programmer/hardware/port_access.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace brennik {

class HardwareDialog : public QDialog {
    Q_OBJECT
public:
    explicit HardwareDialog(QWidget* parent = nullptr);

    // Opens and closes the named port ("Com1", "LPT2"): usable, or why not.
    std::function<PortProbe(const std::string&)> Probe;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QGroupBox* RadioGroup1;
    std::array<QRadioButton*, 4> Ports{};   // RadioButton1..4
    QGroupBox* RadioGroup2;
    QRadioButton* DirectIo;                 // item 0
    QRadioButton* WindowsApi;               // item 1
    QGroupBox* GroupBox1;
    std::array<QCheckBox*, 6> Inverts{};    // CheckBox1..6
    QLabel* Label2;
    QSlider* TrackBar1;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* PortProblems;   // why ports are not offered; hidden when all are

    // Relabels and probes the four port buttons for a programmer type, then
    // checks one: on opening the stored port or the highest free one,
    // otherwise the checked one or the lowest free one.
    void ProbePorts(int kind, bool opening, const std::string& storedPort);
    // The checked port button 0..3, -1 for none.
    int CheckedPort() const;
    // First start: no Cancel and no close box until it is over.
    void SetCancellable(bool cancellable);

public slots:
    void ComboBox1Change(int index);
    void TrackBar1Change(int position);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ShowPortProblems(const std::string& text);
    static constexpr int kDesignWidth = 424, kDesignHeight = 279;
    static constexpr int kProblemsWidth = kDesignWidth - 24;
    bool cancellable_ = true;
};

}  // namespace brennik
