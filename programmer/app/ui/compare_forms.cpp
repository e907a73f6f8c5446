#include "programmer/app/ui/compare_forms.h"

#include "programmer/app/ui/progress_form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace brennik {

CompareChooser::CompareChooser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName("Form25");
    setWindowTitle("Compare Buffers");
    setFont(FormFont());
    setFixedSize(323, 190);

    Label1 = new QLabel("Please select the buffer to compare with:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 12, 291, 16);
    GroupBox1 = new QGroupBox("Buffers ", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(16, 36, 129, 140);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromStdString(CompareBufferName(i)), GroupBox1);
        b->setObjectName(QString("RadioButton%1").arg(i + 1));
        b->setGeometry(14, 20 + i * 23, 100, 20);
        connect(b, &QRadioButton::clicked, this, [this, i] { RadioButtonClick(i); });
        RadioButtons[size_t(i)] = b;
    }
    Label2 = new QLabel("Compare Buffer 1 with:", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(164, 44, 145, 16);
    Label3 = new QLabel("Buffer 2", this);
    Label3->setObjectName("Label3");
    Label3->setGeometry(164, 64, 145, 16);
    QFont bold = font();
    bold.setBold(true);
    Label3->setFont(bold);
    Button1 = new QPushButton("Compare", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(232, 116, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(232, 150, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void CompareChooser::Prepare(const TCompareChoice& choice)
{
    for (int i = 0; i < 5; ++i) RadioButtons[size_t(i)]->setEnabled(i != choice.Disabled);
    RadioButtons[size_t(choice.Checked)]->setChecked(true);
    Label2->setText(QString::fromStdString(choice.Label2));
    Label3->setText(QString::fromStdString(choice.Label3));
}

void CompareChooser::RadioButtonClick(int index) { Label3->setText(QString::fromStdString(CompareBufferName(index))); }

int CompareChooser::Chosen() const
{
    std::array<bool, 5> checked{};
    for (size_t i = 0; i < 5; ++i) checked[i] = RadioButtons[i]->isChecked();
    return ChosenBuffer(checked);
}

CompareStepper::CompareStepper(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Form26");
    setModal(false);
    QFont f("MS Sans Serif");
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(238, 105);
    Button1 = new QPushButton("Next", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(152, 16, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(152, 72, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &CompareStepper::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &CompareStepper::Button2Click);
}

void CompareStepper::Button1Click()
{
    NextRequested = true;
    emit requested();
}

void CompareStepper::Button2Click() { RequestStop(); }

void CompareStepper::RequestStop()
{
    StopRequested = true;
    emit requested();
}

void CompareStepper::closeEvent(QCloseEvent* event)
{
    RequestStop();
    QDialog::closeEvent(event);
}

void CompareStepper::reject()
{
    RequestStop();
    QDialog::reject();
}

bool CompareStepper::WaitForNext(CompareStepper* window)
{
    QPointer<CompareStepper> guard(window);
    QEventLoop loop;
    connect(window, &CompareStepper::requested, &loop, &QEventLoop::quit);
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    emit window->waiting();
    // One run of the loop: it ends on a request, when the window goes, or
    // when the program quits (then nothing was requested: stop).
    if (guard && !guard->NextRequested && !guard->StopRequested) loop.exec();
    return guard && guard->NextRequested && !guard->StopRequested;
}

}  // namespace brennik
