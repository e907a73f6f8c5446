// The simulator's windows as the main window sees them: the Tools and Help
// commands that open them, the engine's refresh calls routed to the open
// ones, and their closing when the main window closes or the model changes.
#pragma once

#include "simulator/engine/simulator.h"
#include "simulator/windows/helpwindows.h"

#include <QPointer>

#include <array>
#include <functional>
#include <string>

namespace lurvex {

class ProgramMemoryViewer;
class EepromViewer;
class StackViewer;
class DisassemblerWindow;
class BreakpointsManager;
class PinViewWindow;
class ViewerFrame;

class SimWindows {
public:
    // `program`: the loaded program's path as the main window shows it.
    SimWindows(Simulator& s, std::function<std::string()> program);
    ~SimWindows();
    SimWindows(const SimWindows&) = delete;
    SimWindows& operator=(const SimWindows&) = delete;

    // Tools and Help menu commands.  A window that is open already is only
    // brought to the front.
    void menumemory();
    void menueeprom();
    void menustack();
    void menudisassembler();
    void menubreakpointsmanager();
    // Microcontroller View: the pin view of the current model.
    void menuperipheraldevices();
    void menuhelp(HelpText t);

    // The engine's refresh calls; only open windows draw.
    void printprogrammemory();
    void eepromprint();
    void printstack();
    void drawlines();
    void refreshpic(PinView v);
    void listingprogress(const std::string& label1, const std::string& label2);

    // Select Microcontroller: the viewers and the pin view close, each
    // storing its position.
    void closeviewers();
    // The main window closes: every open window closes, in flag order.
    void closeall();

    // The open windows, nullptr for a window that is not open.
    ProgramMemoryViewer* programmemoryviewer() const;
    EepromViewer* eepromviewer() const;
    StackViewer* stackviewer() const;
    DisassemblerWindow* disassemblerwindow() const;
    BreakpointsManager* breakpointsmanager() const;
    PinViewWindow* pinview() const;  // the open pin view, whichever it is
    HelpWindow* help(HelpText t) const;

private:
    template <class F, class... Args>
    void open(QPointer<F>& slot, Args&&... args);
    bool live(Window w, const ViewerFrame* f) const;
    bool refusednoprogram() const;  // "No program loaded." when none is

    Simulator& sim_;
    std::function<std::string()> program_;
    QPointer<ProgramMemoryViewer> programmemoryviewer_;
    QPointer<EepromViewer> eepromviewer_;
    QPointer<StackViewer> stackviewer_;
    QPointer<DisassemblerWindow> disassemblerwindow_;
    QPointer<BreakpointsManager> breakpointsmanager_;
    QPointer<PinViewWindow> pinview_;
    std::array<QPointer<HelpWindow>, 4> help_;
};

}  // namespace lurvex
