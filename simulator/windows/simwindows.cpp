#include "simulator/windows/simwindows.h"

#include "platform/services.h"
#include "simulator/windows/breakpointsmanager.h"
#include "simulator/windows/disassemblerwindow.h"
#include "simulator/windows/pinclick.h"
#include "simulator/windows/pinview.h"
#include "simulator/windows/viewers.h"

namespace lurvex {

namespace {

void tofront(QWidget& w)
{
    w.showNormal();
    w.raise();
    w.activateWindow();
}

}  // namespace

SimWindows::SimWindows(Simulator& s, std::function<std::string()> program) : sim_(s), program_(std::move(program)) {}

SimWindows::~SimWindows()
{
    closeall();
    // Closed windows wait for their deferred deletion; the state they
    // refer to may not outlive this.
    delete form4_.data();
    delete form6_.data();
    delete form7_.data();
    delete form9_.data();
    delete form11_.data();
    delete pinview_.data();
    for (auto& h : help_) delete h.data();
}

template <class F, class... Args>
void SimWindows::open(QPointer<F>& slot, Args&&... args)
{
    if (slot && sim_.isopen(slot->window())) {
        tofront(*slot);
        return;
    }
    slot = new F(sim_, std::forward<Args>(args)...);
    slot->load();
}

bool SimWindows::live(Window w, const ViewerFrame* f) const { return f && sim_.isopen(w); }

Form4* SimWindows::form4() const { return live(Window::Form4, form4_) ? form4_.data() : nullptr; }
Form6* SimWindows::form6() const { return live(Window::Form6, form6_) ? form6_.data() : nullptr; }
Form7* SimWindows::form7() const { return live(Window::Form7, form7_) ? form7_.data() : nullptr; }
Form9* SimWindows::form9() const { return live(Window::Form9, form9_) ? form9_.data() : nullptr; }
Form11* SimWindows::form11() const { return live(Window::Form11, form11_) ? form11_.data() : nullptr; }
PinViewWindow* SimWindows::pinview() const
{
    return pinview_ && live(pinview_->window(), pinview_) ? pinview_.data() : nullptr;
}

HelpWindow* SimWindows::help(HelpText t) const
{
    HelpWindow* h = help_[static_cast<size_t>(t)];
    return h && h->isVisible() ? h : nullptr;
}

void SimWindows::menumemory() { open(form4_); }
void SimWindows::menueeprom() { open(form6_); }
void SimWindows::menustack() { open(form7_); }

bool SimWindows::refusednoprogram() const
{
    if (sim_.proglength != 0) return false;
    platform::messages().show(platform::MessageKind::Information, "Lurvex", "No program loaded.",
                              platform::MessageButtons::Ok);
    return true;
}

void SimWindows::menudisassembler()
{
    if (!refusednoprogram()) open(form9_, program_());
}

void SimWindows::menubreakpointsmanager()
{
    if (!refusednoprogram()) open(form11_, program_());
}

void SimWindows::menuperipheraldevices()
{
    const PinView v = sim_.model().pinview;
    if (pinview_ && sim_.isopen(pinview_->window())) {
        tofront(*pinview_);
        return;
    }
    pinview_ = new PinViewWindow(sim_, v);
    const QPointer<PinViewWindow> view = pinview_;
    view->load();
    if (view) view->setWindowTitle(QString::fromStdString(pinviewcaption(sim_.mcumodel)));
}

void SimWindows::menuhelp(HelpText t)
{
    auto& slot = help_[static_cast<size_t>(t)];
    if (!slot) slot = new HelpWindow(t);
    slot->show();
    tofront(*slot);
}

void SimWindows::memorijaprint()
{
    if (live(Window::Form4, form4_)) form4_->memorijaprint();
}

void SimWindows::eepromprint()
{
    if (live(Window::Form6, form6_)) form6_->eepromprint();
}

void SimWindows::stekprint()
{
    if (live(Window::Form7, form7_)) form7_->stekprint();
}

void SimWindows::drawlines()
{
    if (live(Window::Form11, form11_)) form11_->drawlines();
}

void SimWindows::refreshpic(PinView v)
{
    if (pinview_ && &pinview_->layout() == &packagelayout(v) && sim_.isopen(pinview_->window()))
        pinview_->refreshpic();
}

void SimWindows::listingprogress(const std::string& label1, const std::string& label2)
{
    if (form9_) form9_->listingprogress(label1, label2);
}

void SimWindows::closeviewers()
{
    for (ViewerFrame* f : {static_cast<ViewerFrame*>(form4_), static_cast<ViewerFrame*>(form6_),
                           static_cast<ViewerFrame*>(form7_), static_cast<ViewerFrame*>(pinview_)})
        if (f) f->close();
}

void SimWindows::closeall()
{
    for (ViewerFrame* f : {static_cast<ViewerFrame*>(form4_), static_cast<ViewerFrame*>(form6_),
                           static_cast<ViewerFrame*>(form7_), static_cast<ViewerFrame*>(form9_),
                           static_cast<ViewerFrame*>(form11_), static_cast<ViewerFrame*>(pinview_)})
        if (f) f->close();
    for (auto& h : help_)
        if (h) h->close();
}

}  // namespace lurvex
