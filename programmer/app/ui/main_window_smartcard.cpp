// The main window's smartcard windows: the wizard with the actions behind its
// steps, and the CRD upload.
#include "programmer/app/ui/crd_upload_form.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/smartcard_wizard_form.h"
#include "programmer/app/ui/wizard_actions.h"

#include "programmer/hardware/card_loader.h"
#include "programmer/hardware/commands/device_commands.h"

#include <QComboBox>

#include <algorithm>

namespace brennik {

bool MainWindow::SelectDeviceByName(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    for (int i = 0; i < ComboBox4->count(); ++i) {
        if (ComboBox4->itemText(i) != text) continue;
        ComboBox4->setCurrentIndex(i);
        if (!ComboBox4Change(i)) return false;
    }
    return true;
}

void MainWindow::Wizard1Click()
{
    TMainWizardActions actions(*this);
    SmartcardWizardWindow wizard(actions, Options.SmartWiz, this);
    wizard.OnHardware = [this] { Programmer1Click(); };
    ExecDialog(wizard);
}

void MainWindow::CrdUpload1Click()
{
    CrdUploadWindow form(*Progress, this);
    form.Card = {Options.SmartPort, Options.Freq, Options.SmartMouse};
    ExecDialog(form);
}

// ---- the wizard's actions -------------------------------------------------------

bool TMainWizardActions::SelectDevice(const std::string& name)
{
    const bool selected = form_.SelectDeviceByName(name);
    for (int i = 0; i < 3; ++i) form_.ProcessMessages();
    return selected;
}

std::string TMainWizardActions::OpenFile()
{
    int type = 1;
    const std::string path = form_.RunFileDialog(false, type);
    if (path.empty() || !form_.Files().OpenFile(path, type)) return "";
    return path.substr(path.find_last_of('/') + 1);
}

bool TMainWizardActions::Erase() { return form_.Commands().EraseDevice(); }

bool TMainWizardActions::ProgramLoaderCode()
{
    const size_t words = std::min(LoaderCode.size(), size_t(std::max(form_.CurrentDevice.CodeSize, 0)));
    return form_.Commands().ProgramPicMemory(DeviceCommands::PicMemory::Code, std::span(LoaderCode).first(words));
}

bool TMainWizardActions::ProgramLoaderConfig(bool pic16c84)
{
    const std::array<uint16_t, 8> config = LoaderConfig(pic16c84);
    return form_.Commands().ProgramPicMemory(DeviceCommands::PicMemory::Config, config);
}

bool TMainWizardActions::UploadEeprom() { return form_.Commands().UploadCardEeprom(); }

bool TMainWizardActions::ProgramCode()
{
    return form_.Commands().ProgramPicMemory(DeviceCommands::PicMemory::Code,
                                             form_.Buffers.Active().Code.first(size_t(form_.CurrentDevice.CodeSize)));
}

bool TMainWizardActions::ProgramData()
{
    return form_.Commands().ProgramPicMemory(DeviceCommands::PicMemory::Data,
                                             form_.Buffers.Active().Data.first(size_t(form_.CurrentDevice.DataSize)));
}

bool TMainWizardActions::ProgramConfig()
{
    return form_.Commands().ProgramPicMemory(
        DeviceCommands::PicMemory::Config, form_.Buffers.Active().Config.first(size_t(form_.CurrentDevice.ConfigWords)));
}

bool TMainWizardActions::Erasable() { return form_.CurrentDevice.Erasable; }

bool TMainWizardActions::HasData() { return form_.CurrentDevice.DataSize > 0; }

// Each stage's command clears the progress window's Cancelled as it begins.
bool TMainWizardActions::Cancelled() { return form_.Progress->Cancelled.load(); }

}  // namespace brennik
