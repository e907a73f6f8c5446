// The smartcard wizard's five steps without a window: program the card
// loader into the card's PIC, choose the EEPROM file, upload it through the
// loader with the card reader, choose the PIC file, program it into the
// card's PIC.  Each step is a list of stages run in order; the first stage
// that fails stops the step (the stages after it do not run), the wizard
// stays at that step so Continue tries it again, and the failed stage is
// reported.  A stage ended by Cancel stops the step the same way, without a
// report.  The stages themselves show their own messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brennik {

// What the wizard's steps do to the programmer; the window supplies them.
class WizardActions {
public:
    virtual ~WizardActions() = default;
    // Selects the device of that name in the main window; false when the
    // user kept the buffers a selection would empty (nothing was selected,
    // and the step stops there).
    virtual bool SelectDevice(const std::string& name) = 0;
    // The open dialog and the file loaded into the active buffer set; the
    // file's name without its folder, "" when the dialog was cancelled.
    virtual std::string OpenFile() = 0;
    // Each false when it failed (and has said why).
    virtual bool Erase() = 0;
    virtual bool ProgramLoaderCode() = 0;
    virtual bool ProgramLoaderConfig(bool pic16c84) = 0;
    virtual bool UploadEeprom() = 0;
    virtual bool ProgramCode() = 0;
    virtual bool ProgramData() = 0;            // only for a device with data memory
    virtual bool ProgramConfig() = 0;
    virtual bool Erasable() = 0;               // of the selected device
    virtual bool HasData() = 0;
    // The last of the actions above was ended by Cancel.
    virtual bool Cancelled() = 0;
};

enum class WizardStage { None, Erase, LoaderCode, LoaderConfig, Upload, Code, Data, Config };
// A failed stage as the wizard names it, in the current language ("" for
// None).
std::string WizardStageName(WizardStage stage);

class SmartcardWizard {
public:
    // pic16c84: the card carries a 16C84 instead of a 16F84.
    SmartcardWizard(WizardActions& actions, bool pic16c84);

    int Step() const { return step_; }
    // Continue: runs the current step; true when the wizard is to close.
    bool Continue();
    // "Open File..." in steps 2 and 4: the file choice again.
    void OpenFileAgain();
    WizardStage Failed() const { return failed_; }   // of the last Continue
    // The line that reports the failed stage of the last Continue ("" when
    // it did not fail).
    std::string FailureReport() const;

    // What the window shows.
    std::string Text() const { return text_; }
    std::string Instruction() const { return instruction_; }
    int Image() const { return step_ == 0 ? 0 : 1; }
    bool OpenFileShown() const { return step_ == 2 || step_ == 4; }
    bool HardwareShown() const { return step_ != 5; }
    std::string ButtonCaption() const;

    std::string CardPicName() const { return pic16c84_ ? "PIC 16C84" : "PIC 16F84"; }

private:
    struct Stage {
        WizardStage id;
        std::function<bool()> run;
    };
    bool RunStages(const std::vector<Stage>& stages);
    bool ChooseFile(int firstText);

    WizardActions& actions_;
    bool pic16c84_;
    int step_ = 0;
    WizardStage failed_ = WizardStage::None;
    std::string text_, instruction_;
};

}  // namespace brennik
