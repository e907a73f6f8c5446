// Printing into a real PDF file: its page count and text as pdfinfo and
// pdftotext (poppler-utils) read them.
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/editor/ui/qt_print.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brennik {
namespace {

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(program);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

struct PdfJob {
    QTemporaryDir dir;
    QString file;
    int pages = 0;
    bool ok = false;
};

void PrintPdf(PdfJob& job, int lines, int abortOnPage = -1)
{
    job.file = job.dir.filePath("dump.pdf");
    TzqEditWidget w;
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "0x" + std::to_string(1000 + i) + " line " + std::to_string(i) + "\r\n";
    w.SetText(text);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(job.file);
    TzqPrintOptions o;
    o.MarginUnits = 1;
    o.Margins = {500, 500, 500, 500};
    o.Title = "Buffer dump";
    o.Header = {{"$title$", 2}};
    o.Footer = {{"Page $pagenum$", 1}};
    w.OnPrintStatus = [&](TzqPrintStatus s, int page, bool& abort) {
        if (s == TzqPrintStatus::PrintNewPage) {
            job.pages = page;
            abort = page == abortOnPage;
        }
    };
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    job.ok = w.Print(printer, o, &font);
}

TEST(QtPrint, PdfHoldsEveryLineOnTheCountedPages)
{
    PdfJob job;
    PrintPdf(job, 150);
    ASSERT_TRUE(job.ok);
    ASSERT_GE(job.pages, 2);
    const QString info = RunTool("pdfinfo", {job.file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(job.pages)))) << info.toStdString();
    const QString text = RunTool("pdftotext", {"-layout", job.file, "-"});
    for (int i : {1, 2, 75, 149, 150})
        EXPECT_TRUE(text.contains(QStringLiteral("0x%1 line %2\n").arg(1000 + i).arg(i))) << i;
    EXPECT_EQ(text.count("Buffer dump"), job.pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(job.pages)));
    EXPECT_FALSE(text.contains(QStringLiteral("Page %1").arg(job.pages + 1)));
}

TEST(QtPrint, AbortedJobLeavesNoFile)
{
    PdfJob job;
    PrintPdf(job, 150, 2);
    EXPECT_FALSE(job.ok);
    EXPECT_FALSE(QFile::exists(job.file));
}

}  // namespace
}  // namespace brennik
