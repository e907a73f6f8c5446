#include "simulator/windows/viewers.h"

#include "simulator/windows/viewerlines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace lurvex {

namespace {

QLabel* heading(QWidget* parent, const char* text, QRect frame)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(frame);
    return l;
}

// Shows the window and lets pending events run; false when the user closed
// it meanwhile.
bool showloaded(QWidget& w)
{
    const QPointer<QWidget> alive(&w);
    w.show();
    QCoreApplication::processEvents();
    return alive && w.isVisible();
}

}  // namespace

constexpr const char* columnheadings = " F  E  D  C  B  A  9  8  7  6  5  4  3  2  1  0";

// --- program memory ---

ProgramMemoryViewer::ProgramMemoryViewer(Simulator& s) : ViewerFrame(s, Window::ProgramMemory, "Program Memory Viewer")
{
    setFixedSize(twips(0, 0, 4275, 4500).size());
    heading_ = heading(this, " Address        Hex Value     Binary Value", twips(120, 60, 3900, 285));
    text1_ = addtextbox(twips(120, 360, 3735, 3600), true);
    vscroll1_ = new QScrollBar(Qt::Vertical, this);
    vscroll1_->setGeometry(twips(3855, 360, 300, 3600));
    vscroll1_->setFocusPolicy(Qt::NoFocus);
    vscroll1_->setMinimum(1);
    vscroll1_->setSingleStep(1);
    vscroll1_->setPageStep(memoryrows);
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this] { printprogrammemory(); });
    addframecontrols(twips(120, 4080, 2000, 300), twips(2880, 4000, 1215, 400));
}

// The design layout, grown where the font needs more room: the controls
// keep their distances from the text box's bottom and the window's right.
void ProgramMemoryViewer::fit()
{
    const QRect design = twips(120, 360, 3735, 3600);
    const QSize box = fittedbox(*text1_, memorylines(sim_, 1), memoryrows, design.size());
    text1_->setGeometry(QRect(design.topLeft(), box));
    vscroll1_->setGeometry(design.left() + box.width(), design.top(), vscroll1_->width(), box.height());
    fitlabel(*heading_, twips(120, 60, 3900, 285));
    const int bottom = design.top() + box.height();
    const int width = std::max({twips(0, 0, 4275, 0).width(), vscroll1_->geometry().right() + 9, heading_->geometry().right() + 9});
    alwaysontop()->move(design.left(), bottom + 8);
    closebutton()->move(width - 12 - closebutton()->width(), bottom + 2);
    setFixedSize(width, bottom + 36);
}

void ProgramMemoryViewer::setup()
{
    if (!showloaded(*this)) return;
    {
        const QSignalBlocker block(vscroll1_);
        vscroll1_->setValue(1);
        vscroll1_->setMaximum(memoryscrollmaximum(sim_.progsize));
    }
    printprogrammemory();
    closebutton()->setFocus();
}

void ProgramMemoryViewer::printprogrammemory()
{
    // The scroll range belongs to the model the window was opened for; a
    // model changed under it must not lead to reads past the memory.
    if (vscroll1_->maximum() != memoryscrollmaximum(sim_.progsize)) {
        const QSignalBlocker block(vscroll1_);
        vscroll1_->setMaximum(memoryscrollmaximum(sim_.progsize));
    }
    text_ = memorylines(sim_, vscroll1_->value());
    settextlines(*text1_, text_);
}

// --- EEPROM ---

EepromViewer::EepromViewer(Simulator& s) : ViewerFrame(s, Window::Eeprom, "EEPROM Memory Viewer")
{
    setFixedSize(twips(0, 0, 6435, 4500).size());
    text3_ = addtextbox(twips(720, 60, 5600, 300), false);
    settextlines(*text3_, columnheadings);
    text2_ = addtextbox(twips(120, 360, 600, 3735), false);
    text1_ = addtextbox(twips(720, 360, 5600, 3735), true);
    addframecontrols(twips(120, 4200, 2000, 300), twips(5040, 4140, 1215, 400));
}

// The layout of the model's EEPROM size, grown where the font needs more
// room: the controls keep their distances from the text boxes' bottom and
// the window's right.
void EepromViewer::fit()
{
    const EepromLayout l = eepromlayout(sim_.eesize);
    rows_ = eepromrowheadings(sim_.eesize);
    const QSize columns = fittedbox(*text3_, columnheadings, 1, twips(0, 0, 5600, 300).size());
    const QSize headings = fittedbox(*text2_, rows_, l.rows, twips(0, 0, 600, l.textheight).size());
    const QSize body = fittedbox(*text1_, eepromlines(sim_), l.rows, twips(0, 0, 5600, l.textheight).size());
    const int left = twips(120, 0, 0, 0).left(), top = twips(0, 60, 0, 0).top() + columns.height();
    const int width = std::max(columns.width(), body.width()), height = std::max(headings.height(), body.height());
    text3_->setGeometry(left + headings.width(), top - columns.height(), width, columns.height());
    text2_->setGeometry(left, top, headings.width(), height);
    text1_->setGeometry(left + headings.width(), top, width, height);
    const int bottom = top + height;
    const int windowwidth = std::max(twips(0, 0, 6435, 0).width(), text1_->geometry().right() + 9);
    closebutton()->move(windowwidth - 12 - closebutton()->width(), bottom + 3);
    alwaysontop()->move(left, bottom + 7);
    setFixedSize(windowwidth, bottom + 52);
}

void EepromViewer::setup()
{
    settextlines(*text2_, rows_);
    if (!showloaded(*this)) return;
    eepromprint();
    closebutton()->setFocus();
}

void EepromViewer::eepromprint()
{
    text_ = eepromlines(sim_);
    settextlines(*text1_, text_);
}

// --- stack ---

StackViewer::StackViewer(Simulator& s) : ViewerFrame(s, Window::Stack, "Hardware Stack Viewer")
{
    setFixedSize(twips(0, 0, 4035, 3000).size());
    heading_ = heading(this, " Stack Level       Hex Value     Binary Value", twips(120, 60, 3800, 285));
    text1_ = addtextbox(twips(120, 360, 3795, 1920), true);
    pointerheading_ = heading(this, " Stack Pointer:", twips(120, 2370, 1560, 285));
    stackpointer_ = heading(this, "", twips(1740, 2370, 1100, 285));
    stackpointer_->setAutoFillBackground(true);
    QPalette p = stackpointer_->palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    stackpointer_->setPalette(p);
    addframecontrols(twips(120, 2640, 2000, 300), twips(2760, 2520, 1155, 400));
}

// The design layout, grown where the font needs more room: the controls
// keep their distances from the text box's bottom and the window's right.
void StackViewer::fit()
{
    const QRect design = twips(120, 360, 3795, 1920);
    const QSize box = fittedbox(*text1_, stacklines(sim_), stacklevels, design.size());
    text1_->setGeometry(QRect(design.topLeft(), box));
    fitlabel(*heading_, twips(120, 60, 3800, 285));
    const int bottom = design.top() + box.height();
    fitlabel(*pointerheading_, QRect(design.left(), bottom + 6, twips(0, 0, 1560, 0).width(), stackpointer_->height()));
    stackpointer_->move(std::max(twips(1740, 0, 0, 0).left(), pointerheading_->geometry().right() + 5), bottom + 6);
    const int width = std::max({twips(0, 0, 4035, 0).width(), text1_->geometry().right() + 9, heading_->geometry().right() + 9});
    alwaysontop()->move(design.left(), bottom + 24);
    closebutton()->move(width - 8 - closebutton()->width(), bottom + 16);
    setFixedSize(width, bottom + 48);
}

void StackViewer::setup()
{
    if (!showloaded(*this)) return;
    printstack();
    closebutton()->setFocus();
}

void StackViewer::printstack()
{
    text_ = stacklines(sim_);
    settextlines(*text1_, text_);
    stackpointer_->setText(QString::fromStdString(stackpointertext(sim_)));
}

QString StackViewer::stackpointer() const { return stackpointer_->text(); }

}  // namespace lurvex
