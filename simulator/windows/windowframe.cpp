#include "simulator/windows/windowframe.h"

#include "simulator/engine/settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lurvex {

namespace {

// The frames alive, for re-applying keep-on-top.
std::vector<ViewerFrame*>& frames()
{
    static std::vector<ViewerFrame*> all;
    return all;
}

void setstaysontop(QWidget& w, bool on)
{
    if (w.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        const bool visible = w.isVisible();
        w.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible) w.show();  // changing the flags hides a shown window
    }
    if (on) w.raise();
}

}  // namespace

int windownumber(Window w)
{
    static constexpr int numbers[windowcount] = {4, 6, 7, 9, 11, 12, 14, 15, 16, 17, 22};
    return numbers[static_cast<int>(w)];
}

void paintwindowcolour(QWidget& w)
{
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(215, 230, 202));
    w.setPalette(p);
}

int titlewidth(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics m(font);
    // An icon and three buttons, each about a line high and square, with
    // the gaps between them.
    const int button = m.height() + 8;
    return m.horizontalAdvance(title) + 4 * button + 3 * m.height();
}

QRect twips(int left, int top, int width, int height)
{
    const int t = windowtwipsperpixel;
    return {left / t, top / t, width / t, height / t};
}

QPoint openingposition(const std::string& savepositions, Window w, QPoint design, QSize size, QRect screen)
{
    if (savepositions == "OFF")
        return {screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2};
    const std::string key = "Window" + std::to_string(windownumber(w));
    const int t = windowtwipsperpixel;
    const int left = settinginteger(readsetting(key + " Left", std::to_string(design.x() * t)));
    const int top = settinginteger(readsetting(key + " Top", std::to_string(design.y() * t)));
    return {left / t, top / t};
}

void storeposition(Window w, QPoint pos)
{
    const std::string key = "Window" + std::to_string(windownumber(w));
    writesetting(key + " Left", std::to_string(pos.x() * windowtwipsperpixel));
    writesetting(key + " Top", std::to_string(pos.y() * windowtwipsperpixel));
}

QSize fittedbox(const QPlainTextEdit& box, const std::string& text, int lines, QSize design)
{
    // The lines laid out as the box lays them out: its font, margin and
    // layout, the text padded to `lines` lines.
    QTextDocument doc;
    auto* layout = new QPlainTextDocumentLayout(&doc);
    doc.setDocumentLayout(layout);
    doc.setDefaultFont(box.font());
    doc.setDocumentMargin(box.document()->documentMargin());
    QTextOption nowrap = doc.defaultTextOption();
    nowrap.setWrapMode(QTextOption::NoWrap);
    doc.setDefaultTextOption(nowrap);
    QStringList all = QString::fromStdString(text).split(QLatin1String("\r\n"));
    while (all.size() < lines) all.append(QString());
    doc.setPlainText(all.join(QLatin1Char('\n')));
    double width = 0, height = doc.documentMargin();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        width = std::max(width, r.width());
        height += r.height();
    }
    // The left margin, the frame around the viewport, and the text
    // cursor's pixel after a line's end.
    const int frame = 2 * box.frameWidth();
    const auto w = static_cast<int>(std::ceil(width + doc.documentMargin())) + frame + 2;
    const auto h = static_cast<int>(std::ceil(height)) + frame + 1;
    return design.expandedTo(QSize(w, h));
}

void fitlabel(QWidget& label, QRect design)
{
    label.setGeometry(QRect(design.topLeft(), design.size().expandedTo(label.sizeHint())));
}

// A text equal to the one the box shows leaves the box alone: setting it
// anew would lay the whole document out and paint the box again for the
// same picture.  Only the viewers' boxes (no selection, no scroll bars) meet
// an equal text; the other boxes are filled once or cleared before.
void settextlines(QPlainTextEdit& box, const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (box.toPlainText() == s) return;
    box.setPlainText(s);
}

void settopmost(ViewerFrame& w) { setstaysontop(w, true); }

void cleartopmost(ViewerFrame& w)
{
    setstaysontop(w, false);
    for (Window order : {Window::ProgramMemory, Window::Eeprom, Window::Stack, Window::Breakpoints, Window::Pins18F8x, Window::Pins28F87x,
                         Window::Pins40F87x, Window::Pins18F62x})
        for (ViewerFrame* f : frames())
            if (f != &w && f->window() == order && f->isVisible() && f->ontop()) settopmost(*f);
}

ViewerFrame::ViewerFrame(Simulator& s, Window w, const char* caption) : QWidget(nullptr), sim_(s), window_(w)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    paintwindowcolour(*this);
    frames().push_back(this);
}

ViewerFrame::~ViewerFrame()
{
    auto& all = frames();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool ViewerFrame::ontop() const { return check1_ && check1_->isChecked(); }

void ViewerFrame::load()
{
    fit();
    QRect area(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->geometry();
    const QPoint design(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    move(openingposition(sim_.savepositions, window_, design, size(), area));
    sim_.setwindowopen(window_, true);
    setup();
}

// Every way of closing ends here: the close box, the Close button and an
// unload by the main window.  Closing is never refused.
void ViewerFrame::closeEvent(QCloseEvent* event)
{
    sim_.setwindowopen(window_, false);
    if (isMinimized() || isMaximized()) showNormal();
    storeposition(window_, pos());
    event->accept();
}

void ViewerFrame::addframecontrols(QRect check, QRect close, bool withclose)
{
    check1_ = new QCheckBox("Always On Top", this);
    check1_->setGeometry(check);
    check1_->setAutoFillBackground(false);
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            settopmost(*this);
        else
            cleartopmost(*this);
    });
    if (withclose) {
        command1_ = new QPushButton("Close", this);
        command1_->setGeometry(close);
        connect(command1_, &QPushButton::clicked, this, &QWidget::close);
    }
}

QPlainTextEdit* ViewerFrame::addtextbox(QRect frame, bool navy)
{
    auto* t = new QPlainTextEdit(this);
    t->setGeometry(frame);
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->document()->setDocumentMargin(2);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    t->setFont(font);
    QPalette p = t->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, navy ? QColor(0, 0, 128) : QColor(Qt::black));
    t->setPalette(p);
    t->setFocusPolicy(Qt::ClickFocus);
    t->installEventFilter(this);
    t->viewport()->installEventFilter(this);
    return t;
}

// A text box that receives the focus hands it on to Command1 at once.
bool ViewerFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && command1_) command1_->setFocus();
    return QWidget::eventFilter(watched, event);
}

}  // namespace lurvex
