#include "programmer/app/ui/held_focus.h"

namespace brennik {

void HeldFocus::Hold(QWidget* window)
{
    if (control_ || !window) return;
    control_ = window->focusWidget();
}

void HeldFocus::GiveBack()
{
    QWidget* control = control_;
    control_ = nullptr;
    if (!control || !control->isEnabled() || !control->isVisibleTo(control->window())) return;
    // In the active window the control has the focus at once; in another it
    // gets it as its window is activated.  The reason keeps how the window
    // shows the focus (marked when the keyboard moved it there).
    control->setFocus(Qt::OtherFocusReason);
}

DisabledWhile::DisabledWhile(QWidget* window) : window_(window)
{
    focus_.Hold(window);
    window->setEnabled(false);
}

DisabledWhile::~DisabledWhile()
{
    if (!window_) return;
    window_->setEnabled(true);
    focus_.GiveBack();
}

}  // namespace brennik
