#include "simulator/windows/viewers.h"

#include "simulator/windows/viewerlines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace lurvex {

namespace {

QLabel* heading(QWidget* parent, const char* text, QRect frame)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(frame);
    return l;
}

void showloaded(QWidget& w)
{
    w.show();
    QCoreApplication::processEvents();
}

}  // namespace

// --- program memory ---

Form4::Form4(Simulator& s) : ViewerFrame(s, Window::Form4, "Program Memory Viewer")
{
    setFixedSize(twips(0, 0, 4275, 4500).size());
    heading(this, " Address        Hex Value     Binary Value", twips(120, 60, 3900, 285));
    text1_ = addtextbox(twips(120, 360, 3735, 3600), true);
    vscroll1_ = new QScrollBar(Qt::Vertical, this);
    vscroll1_->setGeometry(twips(3855, 360, 300, 3600));
    vscroll1_->setFocusPolicy(Qt::NoFocus);
    vscroll1_->setMinimum(1);
    vscroll1_->setSingleStep(1);
    vscroll1_->setPageStep(memoryrows);
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this] { memorijaprint(); });
    addframecontrols(twips(120, 4080, 2000, 300), twips(2880, 4000, 1215, 400));
}

void Form4::setup()
{
    showloaded(*this);
    {
        const QSignalBlocker block(vscroll1_);
        vscroll1_->setValue(1);
        vscroll1_->setMaximum(memoryscrollmaximum(sim_.progsize));
    }
    memorijaprint();
    closebutton()->setFocus();
}

void Form4::memorijaprint()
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

Form6::Form6(Simulator& s) : ViewerFrame(s, Window::Form6, "EEPROM Memory Viewer")
{
    setFixedSize(twips(0, 0, 6435, 4500).size());
    text3_ = addtextbox(twips(720, 60, 5600, 300), false);
    settextlines(*text3_, " F  E  D  C  B  A  9  8  7  6  5  4  3  2  1  0");
    text2_ = addtextbox(twips(120, 360, 600, 3735), false);
    text1_ = addtextbox(twips(720, 360, 5600, 3735), true);
    addframecontrols(twips(120, 4200, 2000, 300), twips(5040, 4140, 1215, 400));
}

void Form6::setup()
{
    const EepromLayout l = eepromlayout(sim_.eesize);
    text1_->setGeometry(twips(720, 360, 5600, l.textheight));
    text2_->setGeometry(twips(120, 360, 600, l.textheight));
    closebutton()->move(twips(5040, l.closetop, 0, 0).topLeft());
    alwaysontop()->move(twips(120, l.checktop, 0, 0).topLeft());
    setFixedSize(twips(0, 0, 6435, l.windowheight).size());
    rows_ = eepromrowheadings(sim_.eesize);
    settextlines(*text2_, rows_);
    showloaded(*this);
    eepromprint();
    closebutton()->setFocus();
}

void Form6::eepromprint()
{
    text_ = eepromlines(sim_);
    settextlines(*text1_, text_);
}

// --- stack ---

Form7::Form7(Simulator& s) : ViewerFrame(s, Window::Form7, "Hardware Stack Viewer")
{
    setFixedSize(twips(0, 0, 4035, 3000).size());
    heading(this, " Stack Level       Hex Value     Binary Value", twips(120, 60, 3800, 285));
    text1_ = addtextbox(twips(120, 360, 3795, 1920), true);
    heading(this, " Stack Pointer:", twips(120, 2370, 1560, 285));
    stekpoint_ = heading(this, "", twips(1740, 2370, 1100, 285));
    stekpoint_->setAutoFillBackground(true);
    QPalette p = stekpoint_->palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    stekpoint_->setPalette(p);
    addframecontrols(twips(120, 2640, 2000, 300), twips(2760, 2520, 1155, 400));
}

void Form7::setup()
{
    showloaded(*this);
    stekprint();
    closebutton()->setFocus();
}

void Form7::stekprint()
{
    text_ = stacklines(sim_);
    settextlines(*text1_, text_);
    stekpoint_->setText(QString::fromStdString(stackpointertext(sim_)));
}

QString Form7::stekpoint() const { return stekpoint_->text(); }

}  // namespace lurvex
