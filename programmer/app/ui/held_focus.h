// The keyboard focus kept through a time in which a window takes no input.
// A control that is disabled loses the focus (it cannot hold it), and when
// its window is next activated the toolkit gives the focus to the first
// control of the window's focus chain instead: after a device command that
// was the tool bar's Open button, which shows no focus at all.  The window
// notes the control before it disables itself and gives the focus back once
// it takes input again.
#pragma once

#include <QPointer>
#include <QWidget>

namespace brennik {

class HeldFocus {
public:
    // Notes the control of `window` that has the focus, or gets it when the
    // window is next active; a control noted before and not given back yet
    // stays noted.
    void Hold(QWidget* window);
    // The noted control gets the focus again, shown as it was, when it can
    // still take it; nothing is noted afterwards.
    void GiveBack();

private:
    QPointer<QWidget> control_;
};

// A window disabled while the object lives, its focus held.
class DisabledWhile {
public:
    explicit DisabledWhile(QWidget* window);
    ~DisabledWhile();
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    QPointer<QWidget> window_;
    HeldFocus focus_;
};

}  // namespace brennik
