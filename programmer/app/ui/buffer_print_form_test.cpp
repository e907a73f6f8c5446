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
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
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
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        selection = chooseSelection;
        return true;
    }
    std::string file;
    bool cancel = false, chooseSelection = false, offered = false, collate = true;
    int runs = 0, copies = 1;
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

// Blanks run together: pdftotext widens or narrows the gaps between words.
std::string Squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string Pdf(const QString& program, const std::string& file, QStringList args = {})
{
    QProcess p;
    args << QString::fromStdString(file) << "-";
    if (program == "pdfinfo") args.removeLast();
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.readAllStandardOutput().toStdString();
}

TEST_F(BufferPrinting, EveryLanguagePrintsItsTextsAsTheTablesHoldThem)
{
    MainWindow& f = *form;
    f.DispatchCommand(FindDeviceByName("PIC 16F877")->Number);
    // Line 1..8 of the code view: the low bytes C0h..FFh in the character column.
    for (int i = 0; i < 64; ++i) f.Buffers.CodeBuffer(0)[size_t(i)] = uint16_t(0xC0 + i);
    dialog.chooseSelection = true;   // those lines and one data line: a page a language
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        f.InitLanguage(language);
        f.Refresh1Click();
        f.RichEdit1->Editor().SetSelectionAnchor({1, 1});
        f.RichEdit1->Editor().SetSelectionHead({1, 9});
        f.Data1->Editor().SetSelectionAnchor({1, 1});
        f.Data1->Editor().SetSelectionHead({1, 2});
        ASSERT_TRUE(f.CheckBoxes[0]->isVisibleTo(&f) && f.ComboBox2->isVisibleTo(&f));
        QFile::remove(QString::fromStdString(dialog.file));
        ASSERT_TRUE(printer->Print1Click());
        const std::string text = Squeezed(Pdf("pdftotext", dialog.file, {"-layout"}));
        const auto table = [language](int n) { return std::string(LanguageTable(language)[size_t(n)]); };
        const auto before = [](const std::string& s, char c) { return s.substr(0, s.find(c)); };
        const std::string heading = table(154).substr(1, table(154).size() - 2) + ":";
        const std::string oscillator = table(157).substr(0, table(157).size() - 1) + " = ";
        const std::string protect = table(158).substr(0, table(158).size() - 1) + " = ";
        const std::string fuse = f.CheckBoxes[0]->text().toStdString() + " = ";
        const std::string checked = table(f.CheckBoxes[0]->isChecked() ? 139 : 140);
        for (const std::string& expected :
             {"Brennik - " + table(51), table(137) + " :<..>", before(table(71), ':') + " :PIC 16F877",
              table(161) + " :" + f.Edit1->text().toStdString() + "h", heading, table(155) + " :",
              before(table(156), ' ') + ":", oscillator, protect, fuse + checked, table(162) + " = ",
              table(138) + " 1"}) {
            EXPECT_NE(text.find(Squeezed(expected)), std::string::npos) << "\"" << expected << "\" in\n" << text;
        }
        // The character column: the Cyrillic set under Russian, the Western one otherwise.
        const char* column = language == LangRussian ? "0000: 00C0 00C1 00C2 00C3 00C4 00C5 00C6 00C7 АБВГДЕЖЗ"
                                                     : "0000: 00C0 00C1 00C2 00C3 00C4 00C5 00C6 00C7 ÀÁÂÃÄÅÆÇ";
        const char* last = language == LangRussian ? "шщъыьэюя" : "øùúûüýþÿ";
        EXPECT_NE(text.find(column), std::string::npos) << text;
        EXPECT_NE(text.find(last), std::string::npos) << text;
        // The document's title as well.
        EXPECT_NE(Pdf("pdfinfo", dialog.file).find("Brennik - " + table(51) + "\n"), std::string::npos)
            << Pdf("pdfinfo", dialog.file);
    }
}

// Prints a 16F84 buffer whose first words are `words`; the text of the file.
std::string PrintFirstWords(MainWindow& f, TBufferPrinter& printer, const std::string& file,
                            std::initializer_list<uint16_t> words)
{
    f.DispatchCommand(FindDeviceByName("PIC 16F84")->Number);
    std::copy(words.begin(), words.end(), f.Buffers.CodeBuffer(0).begin());
    f.Refresh1Click();
    EXPECT_TRUE(printer.Print1Click());
    return Squeezed(Pdf("pdftotext", file, {"-layout"}));
}

TEST_F(BufferPrinting, ControlBytesPrintBlankAsTheViewShowsThem)
{
    const std::string text =
        PrintFirstWords(*form, *printer, dialog.file, {0x41, 0x7F, 0x42, 0x80, 0x43, 0x0000, 0x44, 0x99});
    // 80h and 99h are the Western code page's, as the view shows them; 00h is a dot.
    EXPECT_NE(text.find("0000: 0041 007F 0042 0080 0043 0000 0044 0099 A B€C.D™"), std::string::npos) << text;
    // 7Fh shows blank in the view: its cell between "A" and "B€C.D™" stays
    // white on the page (a glyph without text, such as a box, is no word
    // for pdftotext, so the page is looked at).
    const std::string boxes = Pdf("pdftotext", dialog.file, {"-bbox"});
    const auto word = [&boxes](const std::string& w) {
        const size_t end = boxes.find(">" + w + "</word>");
        const size_t start = boxes.rfind("<word", end);
        QRectF r;
        if (end == std::string::npos || start == std::string::npos) return r;
        const QString tag = QString::fromStdString(boxes.substr(start, end - start));
        const auto value = [&tag](const char* name) {
            const QRegularExpression re(QString("%1=\"([0-9.]+)\"").arg(name));
            return re.match(tag).captured(1).toDouble();
        };
        r.setCoords(value("xMin"), value("yMin"), value("xMax"), value("yMax"));
        return r;
    };
    const QRectF a = word("A"), b = word("B€C.D™");
    ASSERT_TRUE(a.isValid() && b.isValid() && b.left() > a.right() + 3) << boxes;
    const QRect cell(int(a.right()) + 1, int(a.top()) + 1, int(b.left() - a.right()) - 1, int(a.height()) - 2);
    QProcess render;   // at 72 dpi a pixel is a point of the boxes
    render.start("pdftoppm", {"-r", "72", "-gray", "-f", "1", "-l", "1", "-x", QString::number(cell.x()), "-y",
                              QString::number(cell.y()), "-W", QString::number(cell.width()), "-H",
                              QString::number(cell.height()), QString::fromStdString(dialog.file)});
    ASSERT_TRUE(render.waitForFinished(30000));
    QImage image;
    ASSERT_TRUE(image.loadFromData(render.readAllStandardOutput(), "PGM"));
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 200;
    EXPECT_EQ(ink, 0) << "something is printed for 7Fh";
}

TEST_F(BufferPrinting, CopiesRepeatThePagesOfAFile)
{
    MainWindow& f = *form;
    f.DispatchCommand(FindDeviceByName("PIC 16F84")->Number);
    f.Refresh1Click();
    ASSERT_TRUE(printer->Print1Click());
    const auto pages = [this] {
        const std::string info = Pdf("pdfinfo", dialog.file);
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    };
    const int one = pages();
    ASSERT_GE(one, 1);
    for (int copies : {2, 3}) {
        dialog.copies = copies;
        QFile::remove(QString::fromStdString(dialog.file));
        ASSERT_TRUE(printer->Print1Click());
        EXPECT_EQ(pages(), copies * one) << copies << " copies";
        // Each copy is numbered from its first page.
        const std::string text = Pdf("pdftotext", dialog.file, {"-layout"});
        size_t count = 0;
        for (size_t at = 0; (at = text.find("Page 1\n", at)) != std::string::npos; ++at) ++count;
        EXPECT_EQ(count, size_t(copies));
    }
}

TEST_F(BufferPrinting, CopiesOfAFileFollowTheCollateChoice)
{
    MainWindow& f = *form;
    f.DispatchCommand(FindDeviceByName("PIC 16F84")->Number);
    f.Refresh1Click();
    // The page number of each sheet, in the file's order.
    const auto sheets = [this] {
        std::vector<int> out;
        const QString text = QString::fromStdString(Pdf("pdftotext", dialog.file, {"-layout"}));
        const QRegularExpression footer("Page (\\d+)");
        for (const QString& sheet : text.split('\f', Qt::SkipEmptyParts)) {
            const auto m = footer.match(sheet);
            if (m.hasMatch()) out.push_back(m.captured(1).toInt());
        }
        return out;
    };
    ASSERT_TRUE(printer->Print1Click());
    const std::vector<int> one = sheets();
    ASSERT_GE(one.size(), 2u) << "the test needs a printout of more than one page";
    dialog.copies = 3;
    for (bool collate : {true, false}) {
        SCOPED_TRACE(collate ? "collated" : "not collated");
        dialog.collate = collate;
        QFile::remove(QString::fromStdString(dialog.file));
        ASSERT_TRUE(printer->Print1Click());
        std::vector<int> expected;
        for (int k = 0; k < 3 * int(one.size()); ++k)
            expected.push_back(collate ? one[size_t(k) % one.size()] : one[size_t(k / 3)]);
        EXPECT_EQ(sheets(), expected);
    }
}

TEST_F(BufferPrinting, SoftHyphenPrintsAsTheHyphenTheViewDraws)
{
    const std::string text =
        PrintFirstWords(*form, *printer, dialog.file, {0x41, 0xAD, 0x42, 0x2D, 0x43, 0xAD, 0xAD, 0x44});
    EXPECT_NE(text.find("0000: 0041 00AD 0042 002D 0043 00AD 00AD 0044 A-B-C--D"), std::string::npos) << text;
}

}  // namespace
}  // namespace brennik
