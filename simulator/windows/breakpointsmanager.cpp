#include "simulator/windows/breakpointsmanager.h"

#include "platform/services.h"
#include "simulator/engine/fileread.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

namespace lurvex {

namespace {

constexpr int linetop = 420, linestep = 240;  // twips
constexpr int markerleft = 2790, arrowleft = 2520, lineleft = 3060;

QFont fixedfont()
{
    QFont f("Monospace");
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(12);
    return f;
}

QPixmap breakpointmarker()
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::black);
    g.setBrush(Qt::red);
    g.drawEllipse(QRectF(1, 1, 10, 10));
    return p;
}

QPixmap pcmarker()
{
    QPixmap p(16, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::black);
    g.setBrush(Qt::yellow);
    const QPointF arrow[] = {{1, 3}, {8, 3}, {8, 0}, {15, 6}, {8, 12}, {8, 9}, {1, 9}};
    g.drawPolygon(arrow, 7);
    return p;
}

}  // namespace

BreakpointsManager::BreakpointsManager(Simulator& s, std::string program)
    : ViewerFrame(s, Window::Breakpoints, "Breakpoints Manager"), program_(std::move(program))
{
    setFixedSize(twips(0, 0, 8040, 5400).size());
    QPlainTextEdit* text1 = addtextbox(twips(120, 120, 2280, 540), false);
    settextlines(*text1, "Defined Breakpoints\r\n");
    for (int k = 0; k < breakpointcount; ++k) {
        auto* number = new QLabel(QString::number(k + 1), this);
        number->setGeometry(twips(120, 720 + linestep * k, 450, linestep));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* slot = new QLabel(this);
        slot->setGeometry(twips(720, 720 + linestep * k, 1200, linestep));
        slot->setFont(fixedfont());
        prekidlabela_[static_cast<size_t>(k)] = slot;
    }
    command1_ = new QPushButton("Clear All Breakpoints", this);
    command1_->setGeometry(twips(120, 3240, 2280, 420));
    connect(command1_, &QPushButton::clicked, this, [this] { clearall(); });
    setfocusbutton(command1_);
    check2_ = new QCheckBox("Hold PC In Focus", this);
    check2_->setGeometry(twips(120, 3780, 2280, 300));
    addframecontrols(twips(120, 4140, 2280, 300), {}, false);

    auto* label1 = new QLabel("Address Opcode  Instruction", this);
    label1->setGeometry(twips(lineleft, 120, 4500, 285));
    label1->setFont(fixedfont());
    const QPixmap circle = breakpointmarker();
    for (int k = 0; k < listingrows; ++k) {
        auto* l = new QLabel(this);
        l->setGeometry(twips(lineleft, linetop + linestep * k, 4500, linestep));
        l->setFont(fixedfont());
        l->installEventFilter(this);
        linija_[static_cast<size_t>(k)] = l;
        auto* m = new QLabel(this);
        m->setPixmap(circle);
        m->setGeometry(twips(markerleft, linetop + linestep * k + 30, 180, 180));
        m->hide();
        prekidsimbol_[static_cast<size_t>(k)] = m;
    }
    pcsimbol_ = new QLabel(this);
    pcsimbol_->setPixmap(pcmarker());
    pcsimbol_->setGeometry(twips(arrowleft, linetop + 30, 240, 180));
    pcsimbol_->hide();
    vscroll1_ = new QScrollBar(Qt::Vertical, this);
    vscroll1_->setGeometry(twips(7620, linetop, 300, linestep * listingrows));
    vscroll1_->setFocusPolicy(Qt::NoFocus);
    vscroll1_->setMinimum(1);
    vscroll1_->setSingleStep(1);
    vscroll1_->setPageStep(listingrows);
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this] { drawlines(); });
}

// loadlisting
void BreakpointsManager::setup()
{
    const QPointer<BreakpointsManager> alive(this);  // events run below; the user may close the window
    show();
    QCoreApplication::processEvents();
    if (!alive) return;
    const std::string path = listingpath(program_);
    bool use = false;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".lst") == 0 &&
        QFileInfo::exists(QString::fromStdString(path)))
        use = platform::messages().show(platform::MessageKind::Confirmation, "Lurvex",
                                        "Do you want to use existing listing file " + path + "?",
                                        platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
    if (!alive) return;
    std::optional<std::string> file;
    if (use) file = readwholefile(path);
    listing_ = file ? listingfromfile(*file) : listingfromdisasm(sim_.disasmlisting(true));
    const ListingScroll scroll = listingscroll(static_cast<int>(listing_.size()));
    {
        const QSignalBlocker block(vscroll1_);
        vscroll1_->setMaximum(scroll.maximum);
        vscroll1_->setEnabled(scroll.enabled);
    }
    sortbreakpoints(sim_);
    showslots();
    drawlines();
    // The listing question's box, which stood over the main window, hands
    // the activation back there when it closes: this window comes to the
    // front with the focus, as it would have without the question.
    raise();
    activateWindow();
    command1_->setFocus();
}

void BreakpointsManager::drawlines()
{
    const VisibleLines v = visiblelines(listing_, vscroll1_->value(), sim_);
    for (int k = 0; k < listingrows; ++k) {
        const auto i = static_cast<size_t>(k);
        linija_[i]->setText(QString::fromStdString(v.text[i]));
        // A line cut at the row's width shows whole when the mouse rests on it.
        linija_[i]->setToolTip(QString::fromStdString(v.whole[i]));
        prekidsimbol_[i]->setVisible(v.breakpoint[i]);
    }
    if (v.pcrow >= 0) pcsimbol_->move(twips(arrowleft, linetop + linestep * v.pcrow + 30, 0, 0).topLeft());
    pcsimbol_->setVisible(v.pcrow >= 0);
    if (check2_->isChecked() && v.pcrow < 0)
        if (const auto j = pcscroll(listing_, sim_.pcreg, vscroll1_->maximum()); j && *j != vscroll1_->value())
            vscroll1_->setValue(*j);  // redraws through the scroll bar's change
}

void BreakpointsManager::clickline(int index)
{
    const std::string text = linija_[static_cast<size_t>(index)]->text().toStdString();
    if (lurvex::clickline(sim_, text) == LineClick::Refused) {
        platform::messages().show(platform::MessageKind::Information, "Lurvex", toomanybreakpoints,
                                  platform::MessageButtons::Ok);
        return;
    }
    showslots();
    drawlines();
}

void BreakpointsManager::clearall()
{
    sim_.clearbreakpoints();
    sortbreakpoints(sim_);
    showslots();
    drawlines();
}

void BreakpointsManager::showslots()
{
    for (int k = 0; k < breakpointcount; ++k)
        prekidlabela_[static_cast<size_t>(k)]->setText(QString::fromStdString(sim_.breakpoint(k)));
}

bool BreakpointsManager::marked(int k) const { return prekidsimbol_[static_cast<size_t>(k)]->isVisibleTo(this); }

int BreakpointsManager::pcrow() const
{
    if (!pcsimbol_->isVisibleTo(this)) return -1;
    return (pcsimbol_->y() * windowtwipsperpixel - linetop) / linestep;
}

// The wheel over the listing (or anywhere else in the window that does not
// take it) scrolls the listing as the scroll bar does.
void BreakpointsManager::wheelEvent(QWheelEvent* event)
{
    if (vscroll1_->isEnabled())
        QCoreApplication::sendEvent(vscroll1_, event);
    else
        event->ignore();
}

bool BreakpointsManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int k = 0; k < listingrows; ++k)
            if (watched == linija_[static_cast<size_t>(k)]) {
                clickline(k);
                return true;
            }
    return ViewerFrame::eventFilter(watched, event);
}

}  // namespace lurvex
