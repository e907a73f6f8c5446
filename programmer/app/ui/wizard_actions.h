// What the smartcard wizard's steps do to the programmer, done by the main
// window: device selection through its device list, its open dialog and
// file loading, and the device commands (erase, the PIC program workers,
// the card upload).
#pragma once

#include "programmer/hardware/commands/smartcard_wizard.h"

namespace brennik {

class MainWindow;

class TMainWizardActions final : public WizardActions {
public:
    explicit TMainWizardActions(MainWindow& form) : form_(form) {}

    bool SelectDevice(const std::string& name) override;
    std::string OpenFile() override;
    bool Erase() override;
    // The card loader into the code (as many words as the device has, at
    // most the loader's 1024) and its eight configuration words.
    bool ProgramLoaderCode() override;
    bool ProgramLoaderConfig(bool pic16c84) override;
    bool UploadEeprom() override;
    // The active buffer set's code, data and configuration words (as
    // loaded; the panel is not turned into words first).
    bool ProgramCode() override;
    bool ProgramData() override;
    bool ProgramConfig() override;
    bool Erasable() override;
    bool HasData() override;
    bool Cancelled() override;

private:
    MainWindow& form_;
};

}  // namespace brennik
