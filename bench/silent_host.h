// The main window as the benchmarks' device commands see it: nothing shown,
// no box ticked, no code protection.  Each benchmark serves the messages in
// its own way.
#pragma once

#include "programmer/hardware/commands/command_interfaces.h"

namespace brennik::benchmarks {

class SilentHost : public CommandHost {
public:
    void SetStatusText(const std::string&) override {}
    void SetMainEnabled(bool) override {}
    void SetBusyCursor(bool) override {}
    void FocusCodeView() override {}
    void ShowConfig(uint16_t) override {}
    void CreateConfig() override {}
    bool IsCodeProtected() override { return false; }
    bool LockBoxChecked(int) override { return false; }
    void ShowCodeBuffer() override {}
    void ShowDataBuffer() override {}
    void ShowCaption() override {}
    void ClearHighlightRun() override {}
    void Beep() override {}
    void Quit() override {}
};

}  // namespace brennik::benchmarks
