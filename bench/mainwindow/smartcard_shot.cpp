// mainwindow_smartcard_shot <wizard.png> <crd.png> <failed.png> [language 0..6]:
// the Smartcard Wizard at its first step, the CRD Upload window with a small
// CRD file loaded, and the wizard after a failed upload in step 2, each
// grabbed and saved.  No hardware is touched.
#include "programmer/app/ui/crd_upload_form.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/smartcard_wizard_form.h"
#include "programmer/lang/lang.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <fstream>

namespace {

// The wizard's steps doing nothing: only the window is wanted.
struct NoActions final : brennik::WizardActions {
    bool SelectDevice(const std::string&) override { return true; }
    std::string OpenFile() override { return "card.bin"; }
    bool Erase() override { return true; }
    bool ProgramLoaderCode() override { return true; }
    bool ProgramLoaderConfig(bool) override { return true; }
    bool UploadEeprom() override { return false; }
    bool ProgramCode() override { return true; }
    bool ProgramData() override { return true; }
    bool ProgramConfig() override { return true; }
    bool Erasable() override { return true; }
    bool HasData() override { return true; }
    bool Cancelled() override { return false; }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    if (argc > 4) brennik::SelectLanguage(std::atoi(argv[4]));
    QTemporaryDir dir;
    const std::string crdFile = dir.filePath("select.crd").toStdString();
    std::ofstream(crdFile) << "/ Select the master file, then read 9 bytes\r\n"
                              "C0 A4 00 00 02 / select\r\n"
                              "3F 00          / MF\r\n"
                              "\r\n"
                              "C0 B0 00 00 09 / read binary\r\n";
    NoActions actions;
    brennik::SmartcardWizardWindow wizard(actions, false);
    wizard.show();
    brennik::ProgressWindow progress;
    brennik::CrdUploadWindow crd(progress);
    crd.LoadFile(crdFile);
    crd.show();
    brennik::SmartcardWizardWindow failed(actions, false);
    for (int i = 0; i < 3; ++i) failed.Button1Click();   // loader, file, the upload that fails
    failed.show();
    QTimer::singleShot(300, [&] {
        const bool ok = wizard.grab().save(QString::fromLocal8Bit(argv[1])) &&
                        crd.grab().save(QString::fromLocal8Bit(argv[2])) &&
                        failed.grab().save(QString::fromLocal8Bit(argv[3]));
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}
