// The main window's Options command: load the dialog, show it, apply and
// store on OK, restart when a change needs it.
#include "platform/process_priority.h"
#include "platform/services.h"
#include "programmer/app/ui/file_associations.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/options_form.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/lang/lang.h"

#include <QComboBox>

namespace brennik {

OptionsDialog* MainWindow::EnsureOptionsDialog()
{
    // Made at start-up with the stored shortcut lines; its shortcut lists
    // then hold the shortcuts for Ctrl+F1..Ctrl+F4 until the program ends.
    auto* dialog = findChild<OptionsDialog*>("Form16", Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new OptionsDialog(DeviceList.Lines(), this);
        Settings s;
        std::array<int, 4> lines{};
        for (int i = 0; i < 4; ++i) lines[size_t(i)] = s.Integer("Device" + std::to_string(i + 1));
        dialog->SetShortcuts(lines);
    }
    return dialog;
}

int MainWindow::ShortcutLine(int shortcut) { return EnsureOptionsDialog()->ComboBox(shortcut)->currentIndex(); }

void MainWindow::Options1Click()
{
    OptionsDialog* dialog = EnsureOptionsDialog();
    std::vector<std::string> ports;
    for (int n = 1; n <= 4; ++n)
        if (ProbePort && ProbePort("Com" + std::to_string(n))) ports.push_back("COM" + std::to_string(n));
    dialog->Load(Options, PowerControl, ports);

    if (ExecDialog(*dialog) == QDialog::Accepted) {
        const int oldLanguage = Options.Language;
        const int language = dialog->ComboBox(7)->currentIndex();
        const bool languageRestarts =
            language != oldLanguage && (language == LangRussian || oldLanguage == LangRussian);
        // A restart ends the buffers: the options wait for the answer about
        // unsaved ones, and its Cancel applies and stores none of them.
        if ((languageRestarts || dialog->RestartPending) && !KeepOrSaveBuffers(TBufferLoss::Restart)) {
            dialog->RestartPending = false;
            return;
        }
        Options = dialog->Read(Options);
        OutHigh = Options.OutHigh;
        if (language != oldLanguage) {
            Options.Language = language;
            InitLanguage(language);
        }
        PowerControl = dialog->PowerControlChecked();
        Settings s;
        for (const auto& [name, value] : OptionsToStore(Options, PowerControl, dialog->ShortcutIndex))
            s.WriteString(name, value);
        ApplyDragDrop();
        // The entries start brennik, which hands the file to this program.
        ApplyFileAssociations(Options.Shell, {ProgramFolder + "/brennik", UserDataHome()});
        platform::setProcessPriority(Options.Priority);
        // The JDM's supply control and the Combi outputs change where the
        // lines rest.
        PutLinesAtRest(ProgrammerSetup.Port);
        if (languageRestarts) {
            platform::showInformation(LangText(136));
            dialog->RestartPending = true;
        }
    }
    if (dialog->RestartPending) {
        dialog->RestartPending = false;
        platform::restarter().restart();
    }
}

}  // namespace brennik
