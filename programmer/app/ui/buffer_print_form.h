// "Print..." of the main window: the active buffer as the window shows it,
// assembled in a hidden editor and printed through the editor's printing.
#pragma once

#include "programmer/app/buffer_print.h"
#include "programmer/editor/edit_print.h"

#include <QFont>
#include <QObject>

#include <memory>

class QPrinter;
class QPrintDialog;

namespace brennik {

class MainWindow;
class TzqEditWidget;

// The print dialog.  Run sets up the printer (device, copies, output file)
// and returns false when the user cancels; selection is whether the
// "Selection" range was chosen (offered only with selectionOffered).
class PrintDialogService {
public:
    virtual ~PrintDialogService() = default;
    virtual bool Run(QPrinter& printer, bool selectionOffered, bool& selection) = 0;
};

// Sets up the standard dialog: "Selection" only when offered, and no choice
// of pages (the whole text is printed, page by page).
void SetUpPrintDialog(QPrintDialog& dialog, bool selectionOffered);

// The standard Qt print dialog.
class QtPrintDialogService : public PrintDialogService {
public:
    bool Run(QPrinter& printer, bool selectionOffered, bool& selection) override;
};

class TBufferPrinter : public QObject {
    Q_OBJECT
public:
    // Takes over the window's "Print..." item.
    explicit TBufferPrinter(MainWindow& form);
    ~TBufferPrinter() override;

    // The dialog in use (not owned); nullptr restores the standard one.
    void SetDialog(PrintDialogService* dialog);

    // False when the dialog was cancelled or the job aborted.
    bool Print1Click();

    // What goes to paper for the window as it stands: the lines, header and
    // footer in the code page of the print font, and that font.
    struct Printout {
        BufferPrintJob job;
        TzqCodePage codePage = TzqCodePage::Western;
        QFont font;
        int marginUnits = 1;   // thousandths of an inch
        EditRect margins{500, 500, 500, 500};
    };
    Printout MakePrintout(bool selection) const;

    TzqEditWidget* Memo1 = nullptr;   // hidden: holds the text while it prints

private:
    MainWindow& form_;
    QtPrintDialogService standard_;
    PrintDialogService* dialog_ = &standard_;
};

}  // namespace brennik
