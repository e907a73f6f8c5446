// Printing of an editor's text, page by page, with header and footer lines
// that may hold macros ($PAGENUM$, $TITLE$, $DATE$, $TIME$, $DATETIME$,
// $TIMEDATE$), margins in printer pixels, thousandths of an inch or
// millimetres, and a status event per page that can abort the job.  The
// printer is reached through TzqPrintPage, so pagination runs without one.
#pragma once

#include "programmer/editor/custom_edit.h"
#include "programmer/editor/edit_support.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brennik {

enum class TzqPrintStatus : uint8_t { PrintStarting = 0, PrintNewPage = 1, PrintFinished = 2 };

struct TzqPrintLine {
    std::string text;
    int alignment = 0;  // 1 right, 2 centred, anything else left
};

struct TzqPrintOptions {
    bool SelectedOnly = false;
    bool Highlighted = false;  // no highlighter exists: not read
    bool Monochrome = false;   // read only with a highlighter
    int Copies = 1;
    // Copies made here (a file) come copy by copy (1, 2, 1, 2) when set,
    // else page by page (1, 1, 2, 2).
    bool Collate = true;
    int MarginUnits = 0;  // 0 printer pixels, 1 thousandths of an inch, 2 millimetres
    EditRect Margins;     // left, top, right, bottom
    // First column, first line, last column, last line (1-based); an empty
    // rectangle prints every line.
    EditRect PrintRange;
    std::string Title;
    // The character set of the print font: the code page in which the
    // text, title, header and footer bytes are printed.
    TzqCodePage CodePage = TzqCodePage::Western;
    std::vector<TzqPrintLine> Header;
    std::vector<TzqPrintLine> Footer;
};

// The printer as printing needs it.  Pixels are printer pixels; the page's
// origin is the printable area's top left.
class TzqPrintPage {
public:
    virtual ~TzqPrintPage() = default;
    virtual int PageWidth() const = 0;   // printable area
    virtual int PageHeight() const = 0;
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    virtual int OffsetX() const = 0;  // physical offset of the printable area
    virtual int OffsetY() const = 0;
    virtual int CharWidth() const = 0;   // the font's average character width
    virtual int LineHeight() const = 0;  // height + external leading
    // Starts the job; returns how many times the pages must be sent: 1 when
    // the printer makes the copies itself, else the number of copies.
    virtual int BeginDocument(int copies, const std::string& title) = 0;
    // Draws text with every character advance fixed, clipped to clip.
    virtual void DrawText(int x, int y, const EditRect& clip, std::string_view text, int advance) = 0;
    virtual void NewPage() = 0;
    virtual void EndDocument() = 0;
    virtual void AbortDocument() = 0;
};

using PrintStatusHandler = std::function<void(TzqPrintStatus status, int page, bool& abort)>;

// The line with its macros replaced.  A "$" with no closing "$" prints as it
// stands, and the rest of the line with it.
std::string ExpandPrintMacros(std::string_view line, int page, const std::string& title, const std::string& date,
                              const std::string& time);

// Margins in printer pixels from the printable area's edges, never below 0.
EditRect MarginsToPixels(int units, const EditRect& margins, int dpiX, int dpiY, int offsetX, int offsetY);

// The lines and columns to print: first/last column 0 means the whole line.
struct PrintSpan {
    int firstColumn = 0, firstLine = 1, lastColumn = 0, lastLine = 0;
    bool columnMode = false;
    bool empty = false;
};
PrintSpan PrintSpanOf(const TzqCustomEdit& e, const TzqPrintOptions& o);

// Prints the editor's text.  Returns false when the job was aborted.  date
// and time are the texts of $DATE$ and $TIME$ for the whole job.
bool PrintEditor(const TzqCustomEdit& e, TzqPrintPage& page, const TzqPrintOptions& o,
                 const PrintStatusHandler& status, const std::string& date, const std::string& time);

}  // namespace brennik
