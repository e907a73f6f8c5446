// "Print..." on the main window offscreen: a 16F84 buffer printed into a PDF
// file through a print dialog double, read back with pdftotext.
#include "programmer/app/ui/buffer_print_form.h"

#include "platform/settings_store.h"
#include "platform/services.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/lang/lang.h"

#include "programmer/app/ui/window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace brennik {
namespace {

class PrintDialogDouble : public PrintDialogService {
public:
    bool Run(QPrinter& printer, bool selectionOffered, bool& selection) override
    {
        ++runs;
        offered = selectionOffered;
        if (cancel) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        selection = chooseSelection;
        return true;
    }
    std::string file;
    bool cancel = false, chooseSelection = false, offered = false;
    int runs = 0;
};

class BufferPrinting : public StartedWindow {
protected:
    void SetUp() override
    {
        StartedWindow::SetUp();
        printer = form->findChild<TBufferPrinter*>();
        ASSERT_NE(printer, nullptr);
        printer->SetDialog(&dialog);
        dialog.file = (dir.path() + "/out.pdf").toStdString();
    }
    std::vector<std::string> PdfLines() const
    {
        QProcess p;
        p.start("pdftotext", {"-layout", QString::fromStdString(dialog.file), "-"});
        EXPECT_TRUE(p.waitForFinished(30000));
        std::vector<std::string> lines;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n')) lines.push_back(l.trimmed().toStdString());
        return lines;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    PrintDialogDouble dialog;
    TBufferPrinter* printer = nullptr;
};

TEST(PrintDialogSetUp, OffersNoChoiceOfPagesAndSelectionOnlyWhenThereIsOne)
{
    for (bool offered : {false, true}) {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        SetUpPrintDialog(dialog, offered);
        dialog.show();
        QApplication::processEvents();
        auto* pages = dialog.findChild<QRadioButton*>("printRange");
        auto* selection = dialog.findChild<QRadioButton*>("printSelection");
        auto* all = dialog.findChild<QRadioButton*>("printAll");
        ASSERT_TRUE(pages && selection && all);
        EXPECT_FALSE(pages->isEnabled()) << "\"Pages from .. to ..\" would be ignored by the print";
        EXPECT_TRUE(all->isEnabled() && all->isChecked());
        EXPECT_EQ(!selection->isHidden(), offered);
        dialog.reject();
        // Shown again, the dialog sets its widgets up anew: still no page choice.
        dialog.show();
        QApplication::processEvents();
        EXPECT_FALSE(pages->isEnabled());
        dialog.reject();
    }
}

TEST_F(BufferPrinting, PrintsTheActiveBufferIntoAPdf)
{
    MainWindow& f = *form;
    f.DispatchCommand(FindDeviceByName("PIC 16F84")->Number);
    f.Buffers.CodeBuffer(0)[0] = 0x1234;
    f.Refresh1Click();
    ASSERT_TRUE(f.Action("Print1")->isEnabled());

    f.Action("Print1")->trigger();
    ASSERT_EQ(dialog.runs, 1);
    EXPECT_FALSE(dialog.offered);   // no selection in either view
    ASSERT_TRUE(QFile::exists(QString::fromStdString(dialog.file)));
    const std::vector<std::string> lines = PdfLines();
    EXPECT_TRUE(Has(lines, "Brennik - Prototype Programmer"));
    // The header's values, their colons in one column (pdftotext may widen the blanks).
    const auto header = [&](const std::string& label) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(label, 0) == 0; });
        return it == lines.end() ? std::string() : *it;
    };
    const std::string file = header("File"), device = header("Device"), checksum = header("Checksum");
    ASSERT_NE(file.find(':'), std::string::npos);
    EXPECT_EQ(file.substr(file.find(':')), ":<..>");
    EXPECT_EQ(device.substr(device.find(':')), ":PIC 16F84");
    EXPECT_EQ(checksum.substr(checksum.find(':')), (":" + f.Edit1->text() + "h").toStdString());
    EXPECT_EQ(device.find(':'), file.find(':'));
    EXPECT_EQ(checksum.find(':'), file.find(':'));
    EXPECT_TRUE(Has(lines, "Address - Program Code:"));
    EXPECT_EQ(Count(lines, "0000: 1234 3FFF"), 1);
    EXPECT_TRUE(Has(lines, "Address - Eeprom Data :"));
    EXPECT_EQ(Count(lines, "0038:"), 2);   // the last line of the 64 data bytes and a code line
    EXPECT_TRUE(Has(lines, "Configuration:"));
    EXPECT_EQ(Count(lines, "ID Value = "), 1);
    EXPECT_TRUE(Has(lines, "Page 1"));
}

TEST_F(BufferPrinting, SelectionOnlyInTheDataViewAndACancelledDialog)
{
    MainWindow& f = *form;
    f.DispatchCommand(FindDeviceByName("PIC 16F84")->Number);
    f.Refresh1Click();
    // Cancelled: nothing printed.
    dialog.cancel = true;
    EXPECT_FALSE(printer->Print1Click());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dialog.file)));

    dialog.cancel = false;
    dialog.chooseSelection = true;
    f.Data1->Editor().SetSelectionAnchor({1, 1});
    f.Data1->Editor().SetSelectionHead({1, 2});
    ASSERT_TRUE(f.Data1->Editor().HasSelection());
    EXPECT_TRUE(printer->Print1Click());
    EXPECT_TRUE(dialog.offered);
    const std::vector<std::string> lines = PdfLines();
    EXPECT_EQ(Count(lines, "0000:"), 2);   // all code lines, and the data view's selected first line
    EXPECT_EQ(Count(lines, "0038:"), 1);   // only the code view's
    EXPECT_TRUE(Has(lines, "Address - Eeprom Data :"));
}

}  // namespace
}  // namespace brennik
