/*
 * Prints the main window's buffers. Print1 runs a print dialog through a replaceable service;
 * MakePrintout gathers the window's captions, view texts, selections, visible configuration lists
 * and check boxes into a BufferPrintInput, all converted to the window's code page, and
 * BufferPrintText turns it into the job. Print1Click puts the job's lines into a hidden editor and
 * prints that with copies, margins, header, footer and the code view's font. An event filter keeps
 * the page-range part of Qt's dialog disabled each time it is shown.
 */
#include "programmer/app/ui/buffer_print_form.h"

#include "programmer/app/buffer_print.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/editor/ui/qt_code_page.h"
#include "programmer/lang/lang.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace brennik {

namespace {

// Splits on CRLF; a trailing CRLF adds no empty line, e.g. "a\r\nb\r\n" gives {"a", "b"}, and
// empty text gives no lines.
std::vector<std::string> ViewLines(const TzqEditWidget* view)
{
    std::vector<std::string> lines;
    const std::string text = view->Text();
    size_t start = 0;
    for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(text.substr(start, p - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::optional<std::string> Selection(const TzqEditWidget* view)
{
    // nullopt means no selection, as distinct from an empty selected text.
    if (!view->Editor().HasSelection()) return std::nullopt;
    return view->Editor().SelectedText();
}

}  // namespace

// Qt's dialog keeps its "Pages from .. to .." choice enabled even without
// PrintPageRange and sets it up again whenever it shows; it is switched off
// after every show.
class PageChoiceOff : public QObject {
public:
    using QObject::QObject;

    static void Apply(QObject* dialog)
    {
        // Widgets are found by object name; names the dialog lacks are skipped.
        for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"})
            if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name))) w->setEnabled(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Returns false, so the dialog still handles its own show.
        if (e->type() == QEvent::Show && watched == parent()) Apply(watched);
        return false;
    }
};

void SetUpPrintDialog(QPrintDialog& dialog, bool selectionOffered)
{
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // The filter is a child of the dialog and is deleted with it; Apply also runs once now.
    dialog.installEventFilter(new PageChoiceOff(&dialog));
    PageChoiceOff::Apply(&dialog);
}

bool QtPrintDialogService::Run(QPrinter& printer, bool selectionOffered, bool& selection)
{
    QPrintDialog dialog(&printer);
    SetUpPrintDialog(dialog, selectionOffered);
    if (dialog.exec() != QDialog::Accepted) return false;
    // A selection counts only when it was offered.
    selection = selectionOffered && dialog.printRange() == QAbstractPrintDialog::Selection;
    return true;
}

TBufferPrinter::TBufferPrinter(MainWindow& form) : QObject(&form), form_(form)
{
    setObjectName("BufferPrinter");
    Memo1 = new TzqEditWidget(&form);
    Memo1->setObjectName("Memo1");
    Memo1->hide();
    QAction* print = form.Action("Print1");
    print->setEnabled(true);
    connect(print, &QAction::triggered, this, [this] { Print1Click(); });
}

TBufferPrinter::~TBufferPrinter() = default;

// A null service brings back the standard Qt dialog.
void TBufferPrinter::SetDialog(PrintDialogService* dialog) { dialog_ = dialog ? dialog : &standard_; }

TBufferPrinter::Printout TBufferPrinter::MakePrintout(bool selection) const
{
    const MainWindow& f = form_;
    // The print font's character set is the window's: Cyrillic under the
    // Russian texts, else Western.  Every text goes to paper in it.
    const TzqCodePage page = WindowCodePage();
    // S converts window texts from Qt strings, T converts UTF-8 language texts; both end up in the
    // print font's code page.
    const auto S = [page](const QString& s) { return CodePageBytes(s, page); };
    const auto T = [page](int n) { return Utf8ToCodePage(LangText(n), page); };
    const TDevice& device = f.CurrentDevice;
    BufferPrintInput in;
    in.fileLabel = T(137);
    in.deviceLabel = T(71);
    in.checksumLabel = S(f.Label2->text());
    in.fileName = Utf8ToCodePage(f.Buffers.BufferFileName[size_t(f.Buffers.ActiveBuffer)], page);
    in.deviceName = Utf8ToCodePage(device.Name, page);
    in.checksum = S(f.Edit1->text());
    in.printSelection = selection;
    in.codeCaption = S(f.GroupBox2->title());
    in.codeLines = ViewLines(f.RichEdit1);
    in.codeSelection = Selection(f.RichEdit1);
    in.hasData = device.DataSize > 0;
    in.dataCaption = S(f.Label1->text());
    in.dataLines = ViewLines(f.Data1);
    in.dataSelection = Selection(f.Data1);
    const int kind = DeviceKindCode(device.Family);
    // The configuration section is printed when the device has configuration words or its family
    // kind code is 4 to 7.
    in.configSection = device.ConfigWords > 0 || kind == 4 || kind == 5 || kind == 6 || kind == 7;
    in.configCaption = S(f.GroupBox1->title());
    for (auto [label, list] : {std::pair{f.Label3, f.ComboBox1}, std::pair{f.Label6, f.ComboBox2},
                               std::pair{f.Label7, f.ComboBox3}})
        if (list->isVisibleTo(&f)) in.lists.emplace_back(S(label->text()), S(list->currentText()));
    for (QCheckBox* box : f.CheckBoxes)
        if (box->isVisibleTo(&f)) in.checkBoxes.emplace_back(S(box->text()), box->isChecked());
    in.hasConfigWords = device.ConfigWords > 0;
    in.idLabel = S(f.Label4->text());
    in.idText = S(f.Edit3->text());
    in.enabledText = T(139);
    in.disabledText = T(140);
    in.titleText = T(51);
    in.pageText = T(138);
    return {BufferPrintText(in), page, f.RichEdit1->font()};
}

bool TBufferPrinter::Print1Click()
{
    MainWindow& f = form_;
    QPrinter printer;
    bool selection = false;
    // Selection is offered when either view has one.
    const bool offered = f.RichEdit1->Editor().HasSelection() || f.Data1->Editor().HasSelection();
    // A cancelled dialog prints nothing and returns false.
    if (!dialog_->Run(printer, offered, selection)) return false;

    Printout out = MakePrintout(selection);
    const BufferPrintJob& job = out.job;
    std::string text;
    // Lines are joined with CRLF, as the editor's text uses.
    for (size_t i = 0; i < job.lines.size(); ++i) {
        if (i) text += "\r\n";
        text += job.lines[i];
    }
    Memo1->SetText(text);

    TzqPrintOptions options;
    options.Copies = printer.copyCount();
    options.Collate = printer.collateCopies();
    options.MarginUnits = out.marginUnits;
    options.Margins = out.margins;
    options.Title = job.title;
    options.CodePage = out.codePage;
    for (const auto& [t, a] : job.header) options.Header.push_back({t, a});
    for (const auto& [t, a] : job.footer) options.Footer.push_back({t, a});
    // Printed in the code view's font.
    return Memo1->Print(printer, options, &out.font);
}

}  // namespace brennik
