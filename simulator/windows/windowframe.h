// The frame every viewer window shares: the stored position or a centred
// one when it opens, its open flag in the engine while it is open, the
// position written at every close, the "Always On Top" box and the "Close"
// button, and text boxes that never keep the keyboard focus.
#pragma once

#include "simulator/engine/simulator.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QPushButton;
class QPlainTextEdit;

namespace lurvex {

inline constexpr int windowtwipsperpixel = 15;

// The number N of a window's "WindowN Left"/"WindowN Top" values.
int windownumber(Window w);

// Where a window opens: the stored position when positions are saved (the
// given design position written as the default when none is stored), else
// centred in `screen`.  Positions are stored in twips.
QPoint openingposition(const std::string& savepositions, Window w, QPoint design, QSize size, QRect screen);
// Writes the position of a closing window.
void storeposition(Window w, QPoint pos);

// Keep-on-top: the window stays above ordinary windows (Qt's stays-on-top
// hint).  Releasing one re-applies the hint to the other open windows whose
// box is still ticked.
class ViewerFrame;
void settopmost(ViewerFrame& w);
void cleartopmost(ViewerFrame& w);

class ViewerFrame : public QWidget {
public:
    ViewerFrame(Simulator& s, Window w, const char* caption);
    ~ViewerFrame() override;

    Window window() const { return window_; }
    QCheckBox* alwaysontop() const { return check1_; }
    QPushButton* closebutton() const { return command1_; }
    bool ontop() const;

    // The load: position, open flag, then the window's own set-up.
    void load();

protected:
    // Run at the start of the load, before the window is placed: sizes
    // the window's text boxes, and the window around them, to their font.
    virtual void fit() {}
    // Run at the end of the load; the viewers show themselves there.
    virtual void setup() = 0;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The frame's controls: the check box and, where the window has one, a
    // "Close" button (otherwise the window names its own `Command1`).
    void addframecontrols(QRect check, QRect close, bool withclose = true);
    void setfocusbutton(QPushButton* b) { command1_ = b; }
    // A read-only text box in a fixed-pitch font that passes the focus on.
    QPlainTextEdit* addtextbox(QRect frame, bool navy);
    Simulator& sim_;

private:
    Window window_;
    QCheckBox* check1_ = nullptr;
    QPushButton* command1_ = nullptr;
};

// The simulator's window colour (red 215, green 230, blue 202) as the
// background of a window.
void paintwindowcolour(QWidget& w);
// The width a window needs for its title bar to show `title` whole: the
// text in the title bar's bold font and room for the frame's buttons.
int titlewidth(const QString& title);

// Client-area rectangles given in twips.
QRect twips(int left, int top, int width, int height);
// The size a text box needs to show `lines` lines whole in its own font,
// as wide as the longest line of `text` (lines joined by CR LF), never less
// than `design`.
QSize fittedbox(const QPlainTextEdit& box, const std::string& text, int lines, QSize design);
// A label at least as wide as its text needs.
void fitlabel(QWidget& label, QRect design);
// Shows a text whose lines are joined by CR LF in a text box; a text the
// box already shows is not set again.
void settextlines(QPlainTextEdit& box, const std::string& text);

}  // namespace lurvex
