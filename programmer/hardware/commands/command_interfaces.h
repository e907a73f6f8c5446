// What the device commands need of their surroundings: the main window
// (status bar, enabling, the views and the configuration panel), the
// progress window, the options and the selected programmer.  The main window
// and the progress window implement these; tests use recording doubles, so
// the commands run without a display.  Messages go through
// platform/services.h.
#pragma once

#include "programmer/hardware/smartcard.h"
#include "programmer/hardware/worker.h"
#include "programmer/hardware/worker_control.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace brennik {

// The main window as the commands see it.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual void SetStatusText(const std::string& text) = 0;   // status panel 0
    // Status panel 0 with a text about what the active buffer set holds (how
    // far a cancelled read got): it goes once that set's words are replaced
    // or changed, or another set or device is chosen.
    virtual void SetBufferStatusText(const std::string& text) { SetStatusText(text); }
    virtual void SetMainEnabled(bool enabled) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void FocusCodeView() = 0;           // only while the window is visible
    virtual void ShowConfig(uint16_t word) = 0; // the panel from a configuration word
    virtual void CreateConfig() = 0;            // the configuration words from the panel
    virtual bool IsCodeProtected() = 0;         // the panel asks for code protection
    virtual bool LockBoxChecked(int box) = 0;   // CheckBox1..CheckBox3 (box 1..3)
    virtual void ShowCodeBuffer() = 0;
    virtual void ShowDataBuffer() = 0;
    // The caption again from the active buffer set's file name.
    virtual void ShowCaption() = 0;
    virtual void ClearHighlightRun() = 0;       // the code view's highlighted run off
    virtual void Beep() = 0;
    virtual void Quit() = 0;                    // end the program (command line)
    // Processes the pending window messages once and returns (the loops
    // that drive the hardware on this thread call it between items).
    virtual void ProcessMessages() = 0;
    // The same while a worker runs; may wait a moment (a millisecond or so)
    // for the next message instead of spinning.
    virtual void WaitMessages() = 0;
};

// The progress window.  Its ProgressSink side is the bar as the workers move
// it; its GuiCalls side runs a worker's call on the GUI thread.
class CommandProgress : public ProgressSink, public GuiCalls {
public:
    virtual void Show() = 0;      // shown and repainted at once
    // Returns once the window, when shown, has been drawn on the screen
    // (messages are served meanwhile, a moment at most); a worker is
    // started only then.
    virtual void AwaitDrawn() {}
    virtual void Hide() = 0;
    virtual void Repaint() = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetLabel(const std::string& text) = 0;
    virtual void SetRange(int maximum) = 0;   // minimum 0
    virtual void SetPosition(int position) = 0;
    // A step with no count to show: the bar moves to and fro until the
    // next SetRange or InitProgress.
    virtual void SetBusy() = 0;
    // The worker that Cancel asks to stop (empty: none).
    virtual void SetActiveThread(std::weak_ptr<WorkerControl> worker) = 0;
    // Set by Cancel (and by an AVR worker whose chip refused programming).
    virtual std::atomic<bool>& Cancelled() = 0;
};

struct CommandOptions {
    bool Progging = false;     // confirm programming
    bool Erasing = false;      // confirm erasing
    bool Verify = false;       // verify after programming
    bool VerDurProg = false;   // verify during programming
    bool Warning = false;      // confirm code protection
    bool EnableMCLR = false;   // MCLR as the EEPROM's supply
    bool ByteWrite = false;    // I2C byte writes instead of pages
    // I2C EEPROMs through the smartcard reader instead of the programmer.
    bool Smartcard = false;
    SmartcardOptions Card;
    // The command line: quit after the action CmdAction (1 program,
    // 2 verify, 3 read).
    bool CmdQuit = false;
    int CmdAction = 0;
};

// The selected programmer: its type and the port's name ("Com1", "LPT1").
struct CommandProgrammer {
    int Kind = 0;
    std::string Port;
};

}  // namespace brennik
