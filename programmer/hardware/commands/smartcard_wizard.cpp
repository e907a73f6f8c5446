#include "programmer/hardware/commands/smartcard_wizard.h"

#include "programmer/lang/lang.h"

namespace brennik {

const char* WizardStageName(WizardStage stage)
{
    switch (stage) {
    case WizardStage::None: return "none";
    case WizardStage::Erase: return "erase";
    case WizardStage::LoaderCode: return "loader code";
    case WizardStage::LoaderConfig: return "loader configuration";
    case WizardStage::Upload: return "EEPROM upload";
    case WizardStage::Code: return "code";
    case WizardStage::Data: return "data";
    case WizardStage::Config: return "configuration";
    }
    return "";
}

SmartcardWizard::SmartcardWizard(WizardActions& actions, bool pic16c84)
    : actions_(actions), pic16c84_(pic16c84), text_(LangText(141)), instruction_(LangText(142))
{
}

std::string SmartcardWizard::FailureReport() const
{
    if (failed_ == WizardStage::None) return "";
    return std::string("This step stopped: ") + WizardStageName(failed_) + " failed.\rClick \"" + LangText(152) +
           "\" to try it again or close the window to cancel.";
}

std::string SmartcardWizard::ButtonCaption() const { return LangText(step_ == 5 ? 153 : 152); }

bool SmartcardWizard::RunStages(const std::vector<Stage>& stages)
{
    for (const Stage& s : stages) {
        if (!s.run()) {
            failed_ = s.id;
            return false;
        }
    }
    return true;
}

bool SmartcardWizard::ChooseFile(int firstText)
{
    const std::string name = actions_.OpenFile();
    if (name.empty()) return false;
    text_ = LangText(firstText) + "\r" + LangText(146) + name;
    instruction_ = LangText(144);
    return true;
}

bool SmartcardWizard::Continue()
{
    failed_ = WizardStage::None;
    switch (step_) {
    case 0: {
        if (!actions_.SelectDevice(CardPicName())) return false;
        std::vector<Stage> stages;
        if (actions_.Erasable()) stages.push_back({WizardStage::Erase, [this] { return actions_.Erase(); }});
        stages.push_back({WizardStage::LoaderCode, [this] { return actions_.ProgramLoaderCode(); }});
        stages.push_back({WizardStage::LoaderConfig, [this] { return actions_.ProgramLoaderConfig(pic16c84_); }});
        if (!RunStages(stages) || !actions_.SelectDevice("24C16")) return false;
        text_ = LangText(143);
        instruction_ = LangText(149);
        step_ = 1;
        return false;
    }
    case 1:
    case 3:
        if (ChooseFile(step_ == 1 ? 145 : 148)) ++step_;
        return false;
    case 2:
        if (!RunStages({{WizardStage::Upload, [this] { return actions_.UploadEeprom(); }}}) ||
            !actions_.SelectDevice(CardPicName()))
            return false;
        text_ = LangText(147);
        instruction_ = LangText(149);
        step_ = 3;
        return false;
    case 4: {
        std::vector<Stage> stages;
        if (actions_.Erasable()) stages.push_back({WizardStage::Erase, [this] { return actions_.Erase(); }});
        stages.push_back({WizardStage::Code, [this] { return actions_.ProgramCode(); }});
        if (actions_.HasData()) stages.push_back({WizardStage::Data, [this] { return actions_.ProgramData(); }});
        stages.push_back({WizardStage::Config, [this] { return actions_.ProgramConfig(); }});
        if (!RunStages(stages)) return false;
        text_ = LangText(150);
        instruction_ = LangText(151);
        step_ = 5;
        return false;
    }
    default:
        return true;
    }
}

void SmartcardWizard::OpenFileAgain()
{
    if (step_ != 2 && step_ != 4) return;
    ChooseFile(step_ == 2 ? 145 : 148);
}

}  // namespace brennik
