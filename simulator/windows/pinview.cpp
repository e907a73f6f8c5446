#include "simulator/windows/pinview.h"

#include "simulator/windows/pinclick.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

namespace lurvex {

namespace {

const QColor portyellow(255, 255, 192), supplygrey(224, 224, 224), levelon(128, 255, 128), leveloff(128, 128, 128),
    white(255, 255, 255), bodygrey(128, 128, 128), notchgrey(64, 64, 64), valueorange(255, 224, 192);

// A frame in the highlight colour just inside a control that has the
// keyboard focus, whether the focus came by a key, a click or from the
// program: the style marks a button only after a key moved the focus, and
// never a scroll bar.
void drawfocusmark(QWidget& w)
{
    if (!w.hasFocus()) return;
    QPainter painter(&w);
    QPen pen(w.palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(w.rect()).adjusted(2, 2, -2, -2));
}

class FocusMarkButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPushButton::paintEvent(e);
        drawfocusmark(*this);
    }
};

// A vertical scroll bar whose top end is its largest value, with every
// control moving the value the way it points: the arrows, a click on the
// track, the wheel and the keys.  The handle is drawn upside down; the
// steps and pages that a plain scroll bar would take towards its minimum at
// the top are turned round, and so is the wheel.  Home and End keep their
// meaning (the minimum, the maximum); dragging follows the handle.
class TopMaxScrollBar final : public QScrollBar {
public:
    explicit TopMaxScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
    {
        setInvertedAppearance(true);
        setInvertedControls(true);  // the keys: Up is a step towards the top
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
            switch (action) {
            case SliderSingleStepAdd: setSliderPosition(value() - singleStep()); break;
            case SliderSingleStepSub: setSliderPosition(value() + singleStep()); break;
            case SliderPageStepAdd: setSliderPosition(value() - pageStep()); break;
            case SliderPageStepSub: setSliderPosition(value() + pageStep()); break;
            default: break;
            }
        });
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QScrollBar::paintEvent(e);
        drawfocusmark(*this);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Turning the wheel away from the user raises the value.
        setInvertedControls(false);
        QScrollBar::wheelEvent(e);
        setInvertedControls(true);
    }
};

void paint(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// A colour the widget shows already is not set again: an equal palette
// changes nothing on the screen but still costs its resolution each time.
void recolour(QWidget* w, const QColor& c)
{
    if (!w->autoFillBackground() || w->palette().color(QPalette::Window) != c) paint(w, c);
}

QRect qrect(const PinBox& b) { return {b.left, b.top, b.width, b.height}; }

QLabel* label(QWidget* parent, const QString& text, QRect r, const QColor& c, Qt::Alignment align, bool border = true)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignVCenter);
    if (border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
    paint(l, c);
    return l;
}

QString pinname(const PinRow& r) { return QChar('a' + r.port) + QString::number(r.bit); }

}  // namespace

PinViewWindow::PinViewWindow(Simulator& s, PinView v)
    : ViewerFrame(s, packagelayout(v).window, "Microcontroller View"), layout_(packagelayout(v))
{
    const PinViewPlace place = pinviewplace(layout_);
    setFixedSize(place.width, place.height);

    auto* body = new QFrame(this);
    body->setGeometry(qrect(place.body));
    body->setFrameStyle(QFrame::Box | QFrame::Plain);
    paint(body, bodygrey);
    auto* notch = new QFrame(body);
    notch->setGeometry(qrect(place.notch));
    paint(notch, notchgrey);

    for (const PinRow& r : layout_.rows) {
        const PinRowPlace row = pinrowplace(layout_, r);
        const bool left = row.left;
        label(this, QString::fromUtf8(r.name.data(), static_cast<int>(r.name.size())), qrect(row.name),
              r.port >= 0 ? portyellow : supplygrey, left ? Qt::AlignRight : Qt::AlignLeft);
        auto* number = label(body, QString::number(r.number), qrect(row.number), bodygrey,
                             left ? Qt::AlignLeft : Qt::AlignRight, false);
        number->setStyleSheet("color: white");
        if (r.port < 0) continue;
        PortPin pin{&r, nullptr, nullptr, nullptr};
        pin.level = label(this, "OFF", qrect(row.level), leveloff, Qt::AlignHCenter);
        pin.level->setObjectName("r" + pinname(r) + "out");
        const QRect button = qrect(row.button);
        pin.t = new QPushButton("T", this);
        pin.t->setObjectName("r" + pinname(r) + "in");
        pin.t->setGeometry(button);
        const int port = r.port, bit = r.bit;
        // The focus stays on the button, so that the space bar toggles the
        // pin again (and never reaches Close).
        connect(pin.t, &QPushButton::clicked, this, [this, port, bit] {
            tclick(sim_, port, bit);
            refreshpic();
        });
        if (r.channel >= 0) {
            pin.a = new QPushButton("A", this);
            pin.a->setObjectName("an" + QString::number(r.channel) + "in");
            pin.a->setGeometry(button);
            pin.a->hide();
            const int channel = r.channel;
            connect(pin.a, &QPushButton::clicked, this, [this, channel] {
                sim_.analogchannel = channel + 1;
                analogpanel();
            });
        }
        pins_.push_back(pin);
    }

    if (layout_.analogmax > 0) {
        frame1_ = new QFrame(this);
        frame1_->setObjectName("Frame1");
        frame1_->setGeometry(qrect(place.panel));
        frame1_->setFrameStyle(QFrame::Box | QFrame::Plain);
        paint(frame1_, white);
        const int w = place.panel.width;
        const char* captions[] = {"CHANGE", "ANALOG", "VALUE"};
        for (int i = 0; i < 3; ++i) label(frame1_, captions[i], QRect(8, 8 + i * 20, w - 16, 18), supplygrey, Qt::AlignHCenter, false);
        vscroll1_ = new TopMaxScrollBar(frame1_);
        vscroll1_->setObjectName("VScroll1");
        vscroll1_->setGeometry(12, 72, 20, 118);
        vscroll1_->setRange(0, layout_.analogmax);
        vscroll1_->setSingleStep(1);
        vscroll1_->setPageStep(layout_.pagestep);
        // A scroll bar takes no focus by default; this one is the panel's
        // input, so a click or Tab gives it the arrow and page keys.
        vscroll1_->setFocusPolicy(Qt::StrongFocus);
        labela1_ = label(frame1_, "", QRect(44, 76, w - 56, 24), portyellow, Qt::AlignHCenter);
        labela1_->setObjectName("labela1");
        labela2_ = label(frame1_, "", QRect(44, 108, w - 56, 24), valueorange, Qt::AlignHCenter);
        labela2_->setObjectName("labela2");
        command2_ = new FocusMarkButton("Accept", frame1_);
        command2_->setObjectName("Command2");
        command2_->setGeometry(44, 150, w - 56, 30);
        connect(vscroll1_, &QScrollBar::valueChanged, this,
                [this](int v) { labela2_->setText(QString::fromStdString(analogtext(layout_, v))); });
        connect(command2_, &QPushButton::clicked, this, [this] { accept(); });
        frame1_->hide();
    }
    addframecontrols(qrect(place.alwaysontop), qrect(place.close));
}

QPushButton* PinViewWindow::tbutton(int port, int bit) const
{
    for (const PortPin& p : pins_)
        if (p.row->port == port && p.row->bit == bit) return p.t;
    return nullptr;
}

QPushButton* PinViewWindow::abutton(int channel) const
{
    for (const PortPin& p : pins_)
        if (p.row->channel == channel) return p.a;
    return nullptr;
}

QLabel* PinViewWindow::levellabel(int port, int bit) const
{
    for (const PortPin& p : pins_)
        if (p.row->port == port && p.row->bit == bit) return p.level;
    return nullptr;
}

void PinViewWindow::setup()
{
    const QPointer<QWidget> alive(this);
    show();
    QCoreApplication::processEvents();
    if (!alive || !isVisible()) return;
    refreshpic();
    closebutton()->setFocus();
}

// Every control is set on every call from the state alone, with no change
// tracking of its own; a colour equal to the one shown is left as it is.
void PinViewWindow::refreshpic()
{
    sim_.updateports();
    for (const PortPin& p : pins_) {
        const PinShow show = pinshow(sim_, layout_, *p.row);
        p.t->setVisible(show.tbutton);
        if (p.a) p.a->setVisible(show.abutton);
        p.level->setText(QString::fromStdString(show.text));
        recolour(p.level, show.colour == LevelColour::On    ? levelon
                          : show.colour == LevelColour::Off ? leveloff
                                                            : white);
    }
}

void PinViewWindow::analogpanel()
{
    if (!frame1_) return;
    frame1_->show();
    frame1_->raise();
    const int channel = sim_.analogchannel - 1;
    labela1_->setText("AN" + QString::number(channel));
    bool ours = false;
    for (const PinRow& r : layout_.rows) ours = ours || (r.port >= 0 && r.channel == channel);
    if (ours) {
        const int value = sim_.analogvalue[static_cast<size_t>(channel)];
        vscroll1_->setValue(panelposition(value, layout_.analogmax));
        labela2_->setText(QString::fromStdString(analogtext(layout_, vscroll1_->value())));
    }
    command2_->setFocus();
}

void PinViewWindow::accept()
{
    sim_.setanalogchannelvalue(vscroll1_->value());
    frame1_->hide();
    sim_.analogchannel = 0;
    refreshpic();
    closebutton()->setFocus();
}

}  // namespace lurvex
