/*
 * Runs a modal dialog for testing the programmer's lines by hand: boxes 1 to 4 drive output lines,
 * and box 6 mirrors the data-in line, read every 10 ms while the port is open. Each click first
 * retries a closed port, then applies its box, then shows the port problem if one appeared. When a
 * retry opens the port, every output box is applied again. HardwareCheck1Click runs the dialog
 * only after BeginHardwareCheck succeeds and calls EndHardwareCheck once it closes.
 */
#include "programmer/app/ui/hardware_check_form.h"

#include "programmer/hardware/commands/hardware_check.h"
#include "programmer/lang/lang.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace brennik {

namespace {
QString T(int n) { return QString::fromStdString(LangText(n)); }
}  // namespace

HardwareCheckWindow::HardwareCheckWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName("Form18");
    setWindowTitle(T(277));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* out = new QGroupBox(T(278), this);
    auto* in = new QGroupBox(T(279), this);
    auto box = [this](const char* name, int text) {
        auto* b = new QCheckBox(T(text), this);
        b->setObjectName(name);
        return b;
    };
    CheckBox1 = box("CheckBox1", 280);
    CheckBox2 = box("CheckBox2", 281);
    CheckBox3 = box("CheckBox3", 282);
    CheckBox4 = box("CheckBox4", 283);
    CheckBox5 = box("CheckBox5", 284);
    // Box 5 stays disabled and has no handler.
    CheckBox5->setEnabled(false);
    CheckBox6 = box("CheckBox6", 285);
    // Box 6 takes no clicks and no focus, so only Timer1Timer changes it.
    CheckBox6->setAttribute(Qt::WA_TransparentForMouseEvents);   // shows data in only
    CheckBox6->setFocusPolicy(Qt::NoFocus);
    PortProblem = new QLabel(this);
    PortProblem->setObjectName("PortProblem");
    PortProblem->setWordWrap(true);
    // The problem text can be selected and copied.
    PortProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PortProblem->hide();
    auto* outLayout = new QVBoxLayout(out);
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5}) outLayout->addWidget(b);
    auto* inLayout = new QVBoxLayout(in);
    inLayout->addWidget(CheckBox6);
    inLayout->addStretch();
    Button1 = new QPushButton(T(153), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(out);
    row->addWidget(in);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PortProblem);
    layout->addLayout(row);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);

    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &HardwareCheckWindow::Timer1Timer);
    // Boxes 1 and 2 share this handler because both states go to a single CheckDataAndClock call.
    auto lines = [this] {
        RetryPort();
        CheckDataAndClock(CheckBox1->isChecked(), CheckBox2->isChecked());
        SeeFailure();
    };
    connect(CheckBox1, &QCheckBox::clicked, this, lines);
    connect(CheckBox2, &QCheckBox::clicked, this, lines);
    connect(CheckBox3, &QCheckBox::clicked, this, [this] {
        RetryPort();
        CheckMclr(CheckBox3->isChecked());
        SeeFailure();
    });
    connect(CheckBox4, &QCheckBox::clicked, this, [this] {
        RetryPort();
        CheckVcc(CheckBox4->isChecked());
        SeeFailure();
    });
    // Goes through done, so the timer stops.
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
}

void HardwareCheckWindow::Start()
{
    // Clears every box before the window shows, so showEvent then drives all lines to their
    // unchecked state.
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6}) b->setChecked(false);
    ShowPortState();
}

void HardwareCheckWindow::ShowPortState()
{
    const QString problem = QString::fromStdString(HardwareCheckProblem());
    PortProblem->setText(problem);
    // An empty problem text hides the label.
    PortProblem->setVisible(!problem.isEmpty());
    // The input is polled only while the port is open.
    if (HardwareCheckPortOpen())
        Timer1->start();
    else
        Timer1->stop();
}

void HardwareCheckWindow::SeeFailure()
{
    // Refreshes only when the port is closed and no reason is shown yet, so a shown reason is not
    // rewritten on every tick or click.
    if (!HardwareCheckPortOpen() && PortProblem->isHidden()) ShowPortState();
}

void HardwareCheckWindow::RetryPort()
{
    if (HardwareCheckPortOpen()) return;
    // Still not open: the reason of this attempt, which may not be the last one's.
    const bool opened = RetryHardwareCheckPort();
    // Shows this attempt's reason, which may differ from the last one's.
    ShowPortState();
    if (!opened) return;
    // The port has just opened: the other boxes' lines follow their boxes.
    CheckDataAndClock(CheckBox1->isChecked(), CheckBox2->isChecked());
    CheckMclr(CheckBox3->isChecked());
    CheckVcc(CheckBox4->isChecked());
}

void HardwareCheckWindow::showEvent(QShowEvent* event)
{
    // Applies every box once the window shows, so the lines match the boxes from the start.
    QDialog::showEvent(event);
    CheckDataAndClock(CheckBox1->isChecked(), CheckBox2->isChecked());
    CheckMclr(CheckBox3->isChecked());
    CheckVcc(CheckBox4->isChecked());
    SeeFailure();
}

// However the window closes, the timer stops with it.
void HardwareCheckWindow::done(int result)
{
    // QDialog's reject and close also end in done, so the timer stops on every way out.
    Timer1->stop();
    QDialog::done(result);
}

void HardwareCheckWindow::Timer1Timer()
{
    CheckBox6->setChecked(CheckDataIn());
    SeeFailure();
}

void HardwareCheck1Click(QWidget* parent, int programmerType, const std::string& port)
{
    // If the check cannot begin, there is no dialog and no EndHardwareCheck.
    if (!BeginHardwareCheck(programmerType, port)) return;
    HardwareCheckWindow form(parent);
    form.Start();
    form.exec();
    // Runs after exec returns, whichever way the dialog closed.
    EndHardwareCheck();
}

}  // namespace brennik
