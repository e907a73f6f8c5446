#include "programmer/app/ui/smartcard_wizard_form.h"

#include "programmer/app/ui/held_focus.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/lang/lang.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace brennik {

namespace {

// The tables' texts break their lines with a carriage return.
QString Lines(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace('\r', '\n');
    return s;
}

}  // namespace

QPixmap WizardImage(int index)
{
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 0) {
        // A programmer board with a 18-pin chip in its socket and a cable.
        p.setPen(QPen(QColor(20, 70, 30), 1));
        p.setBrush(QColor(40, 130, 60));
        p.drawRoundedRect(8, 20, 80, 60, 4, 4);
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(30, 30, 36, 40);
        p.setPen(QPen(QColor(200, 200, 200), 2));
        for (int i = 0; i < 9; ++i) {
            p.drawLine(26, 33 + 4 * i, 30, 33 + 4 * i);
            p.drawLine(66, 33 + 4 * i, 70, 33 + 4 * i);
        }
        p.setPen(QPen(QColor(40, 40, 40), 4));
        p.drawLine(48, 20, 48, 4);
    } else {
        // A smartcard with its contact pad and the chip beside it.
        p.setPen(QPen(QColor(40, 60, 120), 1));
        p.setBrush(QColor(90, 130, 210));
        p.drawRoundedRect(4, 22, 88, 56, 6, 6);
        p.setBrush(QColor(220, 180, 60));
        p.drawRoundedRect(14, 36, 24, 20, 3, 3);
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.drawLine(14, 46, 38, 46);
        p.drawLine(26, 36, 26, 56);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(54, 34, 26, 14);
        p.drawRect(54, 54, 18, 10);
    }
    return pixmap;
}

SmartcardWizardWindow::SmartcardWizardWindow(WizardActions& actions, bool pic16c84, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      wizard_(actions, pic16c84)
{
    setObjectName("Form24");
    setWindowTitle(QString::fromStdString(LangText(288)));
    setFont(FormFont());
    setFixedSize(640, 300);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 16, 96, 96);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(128, 16, 496, 168);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(16, 204, 608, 40);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);
    for (int i = 0; i < 3; ++i) {
        bevels_[i] = new QFrame(this);
        bevels_[i]->setObjectName(QString("Bevel%1").arg(i + 1));
        bevels_[i]->setFrameShape(QFrame::HLine);
        bevels_[i]->setFrameShadow(QFrame::Sunken);
    }
    bevels_[0]->setGeometry(16, 120, 96, 2);
    bevels_[1]->setGeometry(8, 194, 624, 2);
    bevels_[2]->setGeometry(8, 250, 624, 2);

    auto speed = [this](const char* name, const char* hint, QIcon icon, int x) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(icon);
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setGeometry(x, 132, 28, 28);
        return b;
    };
    SpeedButton1 = speed("SpeedButton1", "Hardware", style()->standardIcon(QStyle::SP_ComputerIcon), 16);
    SpeedButton2 = speed("SpeedButton2", "Open File...", style()->standardIcon(QStyle::SP_DialogOpenButton), 52);

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(456, 262, 81, 25);   // "Continue" in every language
    Button1->setDefault(true);
    Button2 = new QPushButton(QString::fromStdString(LangText(195)), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(543, 262, 81, 25);

    connect(Button1, &QPushButton::clicked, this, &SmartcardWizardWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (OnHardware) OnHardware();
    });
    connect(SpeedButton2, &QToolButton::clicked, this, &SmartcardWizardWindow::SpeedButton2Click);
    ApplyLanguage(this, CurrentLanguage());
    ShowState();
}

void SmartcardWizardWindow::ShowState()
{
    const std::string report = wizard_.FailureReport();
    Label1->setText(Lines(wizard_.Text()));
    Label2->setText(Lines(report.empty() ? wizard_.Instruction() : report));
    Label2->setStyleSheet(report.empty() ? QString() : QString("color: #b00000;"));
    Image1->setPixmap(WizardImage(wizard_.Image()));
    SpeedButton1->setVisible(wizard_.HardwareShown());
    SpeedButton2->setVisible(wizard_.OpenFileShown());
    Button1->setText(QString::fromStdString(wizard_.ButtonCaption()));
}

void SmartcardWizardWindow::Button1Click()
{
    bool close = false;
    {
        // The step's commands show the progress window; the wizard waits,
        // then takes input again with the focus where it was.
        DisabledWhile waiting(this);
        ProgressOverModal progress(ProgressForm, this);
        close = wizard_.Continue();
    }
    if (close) {
        done(QDialog::Rejected);
        return;
    }
    ShowState();
}

void SmartcardWizardWindow::SpeedButton2Click()
{
    wizard_.OpenFileAgain();
    ShowState();
}

}  // namespace brennik
