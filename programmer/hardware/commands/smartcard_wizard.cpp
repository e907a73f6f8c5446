#include "programmer/hardware/commands/smartcard_wizard.h"

#include "programmer/lang/card_texts.h"
#include "programmer/lang/lang.h"

namespace brennik {

std::string WizardStageName(WizardStage stage)
{
    switch (stage) {
    case WizardStage::None: return "";
    case WizardStage::Erase: return Say(kWizardStageErase);
    case WizardStage::LoaderCode: return Say(kWizardStageLoaderCode);
    case WizardStage::LoaderConfig: return Say(kWizardStageLoaderConfig);
    case WizardStage::Upload: return Say(kWizardStageUpload);
    case WizardStage::Code: return Say(kWizardStageCode);
    case WizardStage::Data: return Say(kWizardStageData);
    case WizardStage::Config: return Say(kWizardStageConfig);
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
    return Say(kWizardStepStopped, {WizardStageName(failed_), LangText(152)});
}

std::string SmartcardWizard::ButtonCaption() const { return LangText(step_ == 5 ? 153 : 152); }

bool SmartcardWizard::RunStages(const std::vector<Stage>& stages)
{
    for (const Stage& s : stages) {
        const bool done = s.run();
        if (actions_.Cancelled()) return false;
        if (!done) {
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
