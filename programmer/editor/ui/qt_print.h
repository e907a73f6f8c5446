// The printer page of editor printing over QPrinter and QPainter: a real
// printer, or a PDF file when the printer's output file name is set.
#pragma once

#include "programmer/editor/edit_print.h"

#include <QFont>
#include <QPainter>

class QPrinter;

namespace brennik {

class QtPrintPage : public TzqPrintPage {
public:
    // Text bytes are printed as the code page gives them.
    QtPrintPage(QPrinter& printer, const QFont& font, TzqCodePage codePage = TzqCodePage::Western);
    ~QtPrintPage() override;

    int PageWidth() const override;
    int PageHeight() const override;
    int DpiX() const override;
    int DpiY() const override;
    int OffsetX() const override;
    int OffsetY() const override;
    int CharWidth() const override { return charWidth_; }
    int LineHeight() const override { return lineHeight_; }
    int BeginDocument(int copies, const std::string& title) override;
    void DrawText(int x, int y, const EditRect& clip, std::string_view text, int advance) override;
    void NewPage() override;
    void EndDocument() override;
    void AbortDocument() override;

private:
    QPrinter& printer_;
    QFont font_;
    TzqCodePage codePage_;
    QPainter painter_;
    int charWidth_ = 1;
    int lineHeight_ = 1;
    int ascent_ = 0;
};

// Prints an editor's text on a printer: $DATE$ and $TIME$ in the system's
// short date and long time formats.  False when the job was aborted.
bool PrintEditorOn(const TzqCustomEdit& e, QPrinter& printer, const QFont& font, const TzqPrintOptions& o,
                   const PrintStatusHandler& status);

}  // namespace brennik
