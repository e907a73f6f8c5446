#include "programmer/app/ui/position_form.h"

#include "programmer/app/ui/progress_form.h"
#include "programmer/app/main_form_rules.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace brennik {

namespace {

const QColor kSilver(192, 192, 192);

// A DIL chip of `pins` pins seen from above, pin 1 at the left.
void DrawChip(QPainter& p, int pins)
{
    const int perSide = pins / 2;
    const int pitch = 10;
    const int width = perSide * pitch + 4;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 210, 210));
    for (int i = 0; i < perSide; ++i) {
        p.drawRect(4 + i * pitch, 0, 5, 5);
        p.drawRect(4 + i * pitch, 25, 5, 5);
    }
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(0, 4, width, 22);
    p.setBrush(QColor(90, 90, 90));
    p.drawPie(QRect(-6, 9, 12, 12), -90 * 16, 180 * 16);   // notch on pin 1's side
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPoint(8, 21), 2, 2);                    // pin 1 mark
}

}  // namespace

QPixmap ProgrammerPicture(int type)
{
    QPixmap pix(209, 73);
    pix.fill(kSilver);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Board, connector towards the PC on the left, socket in the middle.
    p.setPen(QColor(20, 60, 20));
    p.setBrush(QColor(30, 110, 50));
    p.drawRoundedRect(QRect(2, 2, 204, 68), 4, 4);
    p.setBrush(QColor(150, 150, 160));
    const bool serial = type == 0 || type == 10;
    p.drawRect(QRect(4, serial ? 22 : 14, 12, serial ? 28 : 44));
    p.setBrush(QColor(15, 15, 15));
    p.drawRect(QRect(56, 14, 146, 42));                    // the socket
    p.setPen(QColor(200, 200, 200));
    for (int i = 0; i < 14; ++i) {
        p.drawPoint(62 + i * 10, 18);
        p.drawPoint(62 + i * 10, 52);
    }
    p.setPen(Qt::white);
    QFont f("Arial");
    f.setPixelSize(9);
    p.setFont(f);
    static const char* names[] = {"JDM",   "Conquest", "TAFE",  "TAIT S", "Fun-Card", "TAIT P",
                                  "ProPic", "SCHAER",   "STK200", "AN589", "WILLEPRO"};
    p.drawText(QRect(18, 58, 100, 12), Qt::AlignLeft, type >= 0 && type <= 10 ? names[type] : "");
    return pix;
}

QPixmap OverlayPicture(int overlay)
{
    QPixmap pix(200, 30);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    switch (overlay) {
    case ovChip8: DrawChip(p, 8); break;
    case ovChip14: DrawChip(p, 14); break;
    case ovChip18: DrawChip(p, 18); break;
    case ovChip20: DrawChip(p, 20); break;
    case ovChip28: DrawChip(p, 28); break;
    case ovChip40: DrawChip(p, 40); break;
    case ovAdaptor: {
        QFont f("Arial");
        f.setPixelSize(22);
        f.setBold(true);
        QPainterPath path;
        path.addText(4, 24, f, "ADAPTOR");
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::yellow);
        p.drawPath(path);
        break;
    }
    case ovCross:
    default:
        p.setPen(QPen(Qt::red, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(50, 3, 90, 27);
        p.drawLine(50, 27, 90, 3);
        break;
    }
    return pix;
}

DevicePositionWindow::DevicePositionWindow(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("Form19");
    setWindowTitle("Device Position");
    setFixedSize(314, 143);
    setFont(FormFont());
    GroupBox1 = new QGroupBox(" ", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 297, 129);
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(49, 32, 209, 73);
    Image2 = new QLabel(GroupBox1);
    Image2->setObjectName("Image2");
    Image2->setAttribute(Qt::WA_TranslucentBackground);
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 108, 280, 16);
}

void DevicePositionWindow::ShowPosition(int programmerType, int kindCode, int /*variant*/, int pins, bool parallel)
{
    const TPosition pos = ShowPositionRule(programmerType, kindCode, parallel, pins);
    overlay_ = pos.Overlay;
    shift_ = pos.Shift;
    programmerType_ = programmerType;
    Image2->move(Image1->x() + pos.Shift + 58, Image1->y() + 17);
    // A window that is not shown (perhaps never, as in a run without the
    // main window) gets its pictures when it is.
    picturesOwed_ = true;
    if (isVisible()) DrawPictures();
}

void DevicePositionWindow::DrawPictures()
{
    picturesOwed_ = false;
    Image1->setPixmap(ProgrammerPicture(programmerType_));
    const QPixmap overlay = OverlayPicture(overlay_);
    Image2->setPixmap(overlay);
    Image2->setGeometry(Image1->x() + shift_ + 58, Image1->y() + 17, overlay.width(), overlay.height());
    Image2->raise();
}

void DevicePositionWindow::showEvent(QShowEvent* event)
{
    if (picturesOwed_) DrawPictures();
    QDialog::showEvent(event);
}

void DevicePositionWindow::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (OnUserClose && !Quitting) OnUserClose();
}

}  // namespace brennik
