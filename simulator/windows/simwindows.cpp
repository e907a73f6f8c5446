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
    delete programmemoryviewer_.data();
    delete eepromviewer_.data();
    delete stackviewer_.data();
    delete disassemblerwindow_.data();
    delete breakpointsmanager_.data();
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

ProgramMemoryViewer* SimWindows::programmemoryviewer() const { return live(Window::ProgramMemory, programmemoryviewer_) ? programmemoryviewer_.data() : nullptr; }
EepromViewer* SimWindows::eepromviewer() const { return live(Window::Eeprom, eepromviewer_) ? eepromviewer_.data() : nullptr; }
StackViewer* SimWindows::stackviewer() const { return live(Window::Stack, stackviewer_) ? stackviewer_.data() : nullptr; }
DisassemblerWindow* SimWindows::disassemblerwindow() const { return live(Window::Disassembler, disassemblerwindow_) ? disassemblerwindow_.data() : nullptr; }
BreakpointsManager* SimWindows::breakpointsmanager() const { return live(Window::Breakpoints, breakpointsmanager_) ? breakpointsmanager_.data() : nullptr; }
PinViewWindow* SimWindows::pinview() const
{
    return pinview_ && live(pinview_->window(), pinview_) ? pinview_.data() : nullptr;
}

HelpWindow* SimWindows::help(HelpText t) const
{
    HelpWindow* h = help_[static_cast<size_t>(t)];
    return h && h->isVisible() ? h : nullptr;
}

void SimWindows::menumemory() { open(programmemoryviewer_); }
void SimWindows::menueeprom() { open(eepromviewer_); }
void SimWindows::menustack() { open(stackviewer_); }

bool SimWindows::refusednoprogram() const
{
    if (sim_.proglength != 0) return false;
    platform::messages().show(platform::MessageKind::Information, "Lurvex", "No program loaded.",
                              platform::MessageButtons::Ok);
    return true;
}

void SimWindows::menudisassembler()
{
    if (!refusednoprogram()) open(disassemblerwindow_, program_());
}

void SimWindows::menubreakpointsmanager()
{
    if (!refusednoprogram()) open(breakpointsmanager_, program_());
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

void SimWindows::printprogrammemory()
{
    if (live(Window::ProgramMemory, programmemoryviewer_)) programmemoryviewer_->printprogrammemory();
}

void SimWindows::eepromprint()
{
    if (live(Window::Eeprom, eepromviewer_)) eepromviewer_->eepromprint();
}

void SimWindows::printstack()
{
    if (live(Window::Stack, stackviewer_)) stackviewer_->printstack();
}

void SimWindows::drawlines()
{
    if (live(Window::Breakpoints, breakpointsmanager_)) breakpointsmanager_->drawlines();
}

void SimWindows::refreshpic(PinView v)
{
    if (pinview_ && &pinview_->layout() == &packagelayout(v) && sim_.isopen(pinview_->window()))
        pinview_->refreshpic();
}

void SimWindows::listingprogress(const std::string& label1, const std::string& label2)
{
    if (disassemblerwindow_) disassemblerwindow_->listingprogress(label1, label2);
}

void SimWindows::closeviewers()
{
    for (ViewerFrame* f : {static_cast<ViewerFrame*>(programmemoryviewer_), static_cast<ViewerFrame*>(eepromviewer_),
                           static_cast<ViewerFrame*>(stackviewer_), static_cast<ViewerFrame*>(pinview_)})
        if (f) f->close();
}

void SimWindows::closeall()
{
    for (ViewerFrame* f : {static_cast<ViewerFrame*>(programmemoryviewer_), static_cast<ViewerFrame*>(eepromviewer_),
                           static_cast<ViewerFrame*>(stackviewer_), static_cast<ViewerFrame*>(disassemblerwindow_),
                           static_cast<ViewerFrame*>(breakpointsmanager_), static_cast<ViewerFrame*>(pinview_)})
        if (f) f->close();
    for (auto& h : help_)
        if (h) h->close();
}

}  // namespace lurvex
