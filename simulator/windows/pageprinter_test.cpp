#include "simulator/windows/pageprinter.h"

#include "simulator/windows/windowstest_support.h"

#include <QFile>
#include <QFontDatabase>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace lurvex::test {
namespace {

// A page of 100 x 60 mm printable; every character 2 mm wide, lines 5 mm
// apart: 80 mm usable width (40 characters), bottom limit 50 mm.
class RecordingPage final : public PageSurface {
public:
    int copycount = 1;
    std::vector<std::string> ops;
    int copies() override { return copycount; }
    double printablewidth() override { return 100.5; }
    double printableheight() override { return 60.5; }
    double textwidth(const std::string& line) override { return 2.0 * static_cast<double>(line.size()); }
    double lineheight() override { return 5; }
    void printline(double x, double y, const std::string& line) override
    {
        ops.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) + " " + line);
    }
    void newpage() override { ops.push_back("newpage"); }
    void enddoc() override { ops.push_back("end"); }
};

using Ops = std::vector<std::string>;

TEST(PagePrinter, LayoutOfPagesAndCopies)
{
    struct Case {
        const char* name;
        int copies;
        std::string body;
        Ops ops;
    };
    const Ops header1 = {"10,10 Page 1          T", "10,15 ", "10,20 "};
    auto join = [](std::initializer_list<Ops> parts) {
        Ops out;
        for (const Ops& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Case cases[] = {
        {"empty body", 1, "", join({header1, {"end"}})},
        {"last line without a break", 1, "a\r\nb", join({header1, {"10,25 a", "10,30 b", "end"}})},
        {"a final break adds no line", 1, "a\r\n", join({header1, {"10,25 a", "end"}})},
        {"empty lines inside print", 1, "a\r\n\r\nb", join({header1, {"10,25 a", "10,30 ", "10,35 b", "end"}})},
        {"three copies, each from page 1", 3, "x",
         join({header1, {"10,25 x", "newpage"}, header1, {"10,25 x", "newpage"}, header1, {"10,25 x", "end"}})},
        // The page test follows each line: the line at 50 ends at 55, past
        // the limit 50, and stays on its page; being the last, a page
        // holding only the header follows.
        {"the crossing line stays on its page", 1, "1\r\n2\r\n3\r\n4\r\n5\r\n6",
         join({header1,
               {"10,25 1", "10,30 2", "10,35 3", "10,40 4", "10,45 5", "10,50 6", "newpage", "10,10 Page 2          T",
                "10,15 ", "10,20 ", "end"}})},
        {"the next line goes to the new page", 1, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7",
         join({header1,
               {"10,25 1", "10,30 2", "10,35 3", "10,40 4", "10,45 5", "10,50 6", "newpage", "10,10 Page 2          T",
                "10,15 ", "10,20 ", "10,25 7", "end"}})},
    };
    for (const Case& c : cases) {
        RecordingPage page;
        page.copycount = c.copies;
        printtext(page, "T", c.body);
        EXPECT_EQ(page.ops, c.ops) << c.name;
    }
}

TEST(PagePrinter, LinesCutToTheUsableWidth)
{
    RecordingPage page;
    std::string line(80, 'x');  // twice the usable width
    double y = 10;
    fitprintline(page, line, y);
    EXPECT_EQ(line, std::string(40, 'x'));  // the caller's text receives the cut
    EXPECT_EQ(y, 15);
    std::string title(100, 't');
    page.ops.clear();
    printtext(page, title, "");
    EXPECT_EQ(page.ops[0].size(), std::string("10,10 ").size() + 40);  // the header is cut like any line
    std::string exact(40, 'e');
    fitprintline(page, exact, y);
    EXPECT_EQ(exact.size(), 40u);
}

// A real printout through QPrinter into a PDF, read back with pdftotext.
TEST(PagePrinter, PdfThroughQPrinter)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setCopyCount(2);
    std::string body;
    for (int i = 0; i < 120; ++i) body += "LINE" + std::to_string(i) + (i < 119 ? "\r\n" : "");
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
        QtPageSurface surface(printer, font);
        ASSERT_TRUE(surface.ok());
        printtext(surface, "prog.hex", body);
    }
    QProcess p;
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 4) << text.left(400).toStdString();  // two copies of at least two pages
    // pdftotext gives the blanks between the page number and title as one or more.
    const QRegularExpression page1("Page 1 +prog\\.hex\\n");
    EXPECT_TRUE(pages[0].contains(page1)) << pages[0].left(300).toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression("Page 2 +prog\\.hex\\n")));
    EXPECT_EQ(text.count(page1), 2);  // each copy numbered from 1
    EXPECT_EQ(text.count("LINE119"), 2);
    EXPECT_TRUE(pages[0].contains("LINE0"));
}

}  // namespace
}  // namespace lurvex::test
