#include "programmer/app/ui/hardware_form.h"

#include "programmer/app/ui/progress_form.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/hardware/lines.h"
#include "programmer/lang/lang.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace brennik {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

HardwareDialog::HardwareDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("Form3");
    setWindowTitle("Hardware settings");
    setFixedSize(kDesignWidth, kDesignHeight);   // wider than designed: the invert texts of French and Russian
    setFont(FormFont());

    Label1 = new QLabel("Programmer:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(12, 10, 200, 16);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(12, 28, kDesignWidth - 24, 22);
    for (const ProgrammerTypeInfo& t : ProgrammerTypes()) ComboBox1->addItem(t.caption);

    RadioGroup1 = new QGroupBox(" Ports ", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(12, 58, 160, 84);
    for (int i = 0; i < 4; ++i) {
        Ports[size_t(i)] = new QRadioButton(QString("Com %1").arg(i + 1), RadioGroup1);
        Ports[size_t(i)]->setObjectName(QString("RadioButton%1").arg(i + 1));
        Ports[size_t(i)]->setGeometry(10 + (i % 2) * 72, 22 + (i / 2) * 28, 70, 20);
        Ports[size_t(i)]->setAutoExclusive(false);
        connect(Ports[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            for (int k = 0; k < 4; ++k)
                if (k != i) Ports[size_t(k)]->setChecked(false);
        });
    }

    RadioGroup2 = new QGroupBox(" Interface ", this);
    RadioGroup2->setObjectName("RadioGroup2");
    RadioGroup2->setGeometry(12, 148, 160, 70);
    DirectIo = new QRadioButton("Direct I/O", RadioGroup2);
    DirectIo->setObjectName("RadioGroup2Item0");
    DirectIo->setGeometry(10, 20, 140, 20);
    WindowsApi = new QRadioButton("Windows API", RadioGroup2);
    WindowsApi->setObjectName("RadioGroup2Item1");
    WindowsApi->setGeometry(10, 42, 140, 20);

    GroupBox1 = new QGroupBox(" Communication ", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(184, 58, kDesignWidth - 196, 160);
    const char* inverts[6] = {"Invert Data Out", "Invert Data In", "Invert Clock",
                              "Invert MCLR",     "Invert VCC",     "Invert VPP"};
    for (int i = 0; i < 6; ++i) {
        Inverts[size_t(i)] = new QCheckBox(inverts[i], GroupBox1);
        Inverts[size_t(i)]->setObjectName(QString("CheckBox%1").arg(i + 1));
        Inverts[size_t(i)]->setGeometry(10, 20 + i * 22, GroupBox1->width() - 14, 20);
    }
    Inverts[5]->setEnabled(false);   // stored and restored, never changed here

    Label2 = new QLabel("I/O Delay (1)", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(12, 222, 200, 16);   // beside the slider's end, above the buttons
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setGeometry(12, 240, 160, 26);
    TrackBar1->setRange(1, 20);
    TrackBar1->setTickInterval(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(kDesignWidth - 173, 240, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(kDesignWidth - 87, 240, 75, 25);

    PortProblems = new QLabel(this);
    PortProblems->setObjectName("PortProblems");
    PortProblems->setWordWrap(true);
    PortProblems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PortProblems->hide();

    connect(ComboBox1, &QComboBox::activated, this, &HardwareDialog::ComboBox1Change);
    connect(TrackBar1, &QSlider::valueChanged, this, &HardwareDialog::TrackBar1Change);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void HardwareDialog::ProbePorts(int kind, bool opening, const std::string& storedPort)
{
    const std::string prefix = PortPrefix(kind);
    PortButtons enabled{};
    std::array<PortProbe, 4> probes{};
    const int before = CheckedPort();
    for (int i = 0; i < 4; ++i) {
        QRadioButton* b = Ports[size_t(i)];
        const std::string name = prefix + std::to_string(i + 1);
        b->setText(Q(prefix + " " + std::to_string(i + 1)));
        PortProbe& probe = probes[size_t(i)];
        if (!prefix.empty()) probe = Probe ? Probe(name) : PortProbe(false);
        probe.why.port = name;
        enabled[size_t(i)] = !prefix.empty() && bool(probe);
        b->setEnabled(enabled[size_t(i)]);
        b->setToolTip(enabled[size_t(i)] || prefix.empty() ? QString() : Q(probe.why.reason()));
        b->setChecked(false);
    }
    ShowPortProblems(prefix.empty() ? std::string() : UnusablePortsText(probes));
    const int choice = opening ? PortOnOpen(storedPort, enabled) : PortOnKindChange(before, enabled);
    if (choice >= 0) Ports[size_t(choice)]->setChecked(true);
}

// The reasons go under the controls; the dialog grows to hold them.
void HardwareDialog::ShowPortProblems(const std::string& text)
{
    PortProblems->setText(Q(text));
    PortProblems->setVisible(!text.empty());
    const int height = text.empty() ? 0 : PortProblems->heightForWidth(kProblemsWidth);
    PortProblems->setGeometry(12, kDesignHeight - 4, kProblemsWidth, height);
    setFixedSize(kDesignWidth, kDesignHeight + (text.empty() ? 0 : height + 4));
}

int HardwareDialog::CheckedPort() const
{
    for (int i = 0; i < 4; ++i)
        if (Ports[size_t(i)]->isChecked()) return i;
    return -1;
}

void HardwareDialog::SetCancellable(bool cancellable)
{
    cancellable_ = cancellable;
    Button2->setEnabled(cancellable);
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowCloseButtonHint, cancellable);
    flags.setFlag(Qt::WindowSystemMenuHint, cancellable);
    flags.setFlag(Qt::CustomizeWindowHint, !cancellable);
    setWindowFlags(flags);
}

void HardwareDialog::ComboBox1Change(int index) { ProbePorts(index, false, ""); }

void HardwareDialog::TrackBar1Change(int position)
{
    Label2->setText(Q(LangText(133) + " (" + std::to_string(position) + ")"));
}

void HardwareDialog::closeEvent(QCloseEvent* event)
{
    if (!cancellable_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void HardwareDialog::reject()
{
    if (cancellable_) QDialog::reject();   // Escape cannot end a first start either
}

void HardwareDialog::showEvent(QShowEvent* event)
{
    CentreOnScreen(this);   // also at the first start, before the main window is shown
    QDialog::showEvent(event);
    // It opens with the focus on the programmer type, marked as the keyboard's.
    ComboBox1->setFocus(Qt::TabFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

}  // namespace brennik
