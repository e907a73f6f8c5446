// The main window's language switch: the table's captions and hints on this
// window and its secondary windows, then the texts composed from them.
#include "programmer/app/language_map.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/devices/selection.h"
#include "programmer/lang/lang.h"

namespace brennik {

void MainWindow::InitLanguage(int language)
{
    UseLanguage(ValidLanguage(language));
    ApplyLanguage(this, CurrentLanguage());
    UpdateForm("");
    ShowProgrammerStatus();
    if (!CurrentDevice.Name.empty())
        SetStatus(2, DeviceStatusText(CurrentDevice, ProgrammerSetup.Device));
    ShowDevice();
    Panel.Retranslate();   // its captions and hints were composed in the old language
    Refresh1Click();
}

}  // namespace brennik
