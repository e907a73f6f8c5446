/*
 * Prints an editor's lines onto an abstract page device in three stages. PrintSpanOf picks the
 * lines and columns to print from the selection, an explicit range or the whole text. Paginate
 * splits that span into first/last line pairs from heights alone, so it needs no printer. DrawPage
 * draws one pair between header and footer, using a PageWriter that expands macros and aligns each
 * header or footer line. PrintEditor runs these in order, repeats pages for copies the device does
 * not make itself, and reports each sheet to the status handler, which may abort the job.
 */
#include "programmer/editor/edit_print.h"

#include <algorithm>
#include <cctype>

namespace brennik {

namespace {

using uchar = unsigned char;

// Rounds to nearest by adding half the divisor before the integer division, so 500 thousandths at
// 600 dpi give (300000 + 500) / 1000 = 300; a zero divisor yields 0 instead of dividing.
int MulDiv(long long a, long long b, long long c)
{
    return c == 0 ? 0 : int((a * b + c / 2) / c);
}

// Strips only blanks, not tabs; an empty or all-blank name comes back empty, which the caller
// prints as a single "$".
std::string TrimUpper(std::string_view s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    std::string out = a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
    for (char& c : out)
        c = char(std::toupper(uchar(c)));
    return out;
}

}  // namespace

// Copies ordinary characters as it scans left to right; at each "$" the text up to the next "$" is
// the macro name, so "a$$b" gives an empty name and prints "a$b", and an unknown name such as
// "abc" prints as "ABC", upper-cased and without its signs.
std::string ExpandPrintMacros(std::string_view line, int page, const std::string& title, const std::string& date,
                              const std::string& time)
{
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '$') {
            out += line[i++];
            continue;
        }
        const size_t close = line.find('$', i + 1);
        if (close == std::string_view::npos) {
            out += line.substr(i);  // no closing sign: literal
            break;
        }
        const std::string name = TrimUpper(line.substr(i + 1, close - i - 1));
        if (name.empty())
            out += '$';
        else if (name == "PAGENUM")
            out += std::to_string(page);
        else if (name == "TITLE")
            out += title;
        else if (name == "TIME")
            out += time;
        else if (name == "DATE")
            out += date;
        else if (name == "DATETIME")
            out += date + " " + time;
        else if (name == "TIMEDATE")
            out += time + " " + date;
        else
            out += name;
        // Scanning resumes after the closing sign, so that sign never opens another macro: "$x$y$"
        // expands x to "X" and then copies "y$" as it stands, because its last "$" finds no
        // partner.
        i = close + 1;
    }
    return out;
}

EditRect MarginsToPixels(int units, const EditRect& m, int dpiX, int dpiY, int offsetX, int offsetY)
{
    // Converts one margin value to pixels along one axis: units 1 are thousandths of an inch,
    // units 2 millimetres, and any other value is already pixels.
    auto conv = [units](int v, int dpi) {
        if (units == 1)
            return MulDiv(v, dpi, 1000);
        // Millimetres are scaled as hundredths of an inch over 25.4: 20 mm at 100 dpi gives
        // (200000 + 1270) / 2540 = 79.
        if (units == 2)
            return MulDiv(v, dpi * 100LL, 2540);  // in one step: rounding twice lost up to 1/2 mm
        return v;
    };
    // Subtracts the physical offset because the page origin is the printable area's corner, not
    // the paper edge; a margin narrower than the offset clamps to 0, e.g. 5 pixels with an offset
    // of 6.
    return {std::max(0, conv(m.left, dpiX) - offsetX), std::max(0, conv(m.top, dpiY) - offsetY),
            std::max(0, conv(m.right, dpiX) - offsetX), std::max(0, conv(m.bottom, dpiY) - offsetY)};
}

PrintSpan PrintSpanOf(const TzqCustomEdit& e, const TzqPrintOptions& o)
{
    PrintSpan s;
    // Selection printing takes its lines from the editor's ordered first and last selected
    // positions; the last position's column is exclusive, hence the "- 1" below.
    if (o.SelectedOnly) {
        if (!e.HasSelection()) {
            s.empty = true;
            return s;
        }
        const EditPoint first = e.FirstSelectedPos(), last = e.LastSelectedPos();
        s.firstLine = first.line;
        s.lastLine = last.line;
        switch (e.SelectionMode()) {
        // Line mode prints whole lines, so both columns stay 0.
        case TzqSelectionMode::smLine:
            break;
        case TzqSelectionMode::smColumn:
            // The block's columns in order, whichever corner the selection started from.
            s.columnMode = true;
            s.firstColumn = std::min(first.col, last.col);
            s.lastColumn = std::max(first.col, last.col) - 1;
            break;
        case TzqSelectionMode::smNormal:
            s.firstColumn = first.col;
            s.lastColumn = last.col - 1;
            // A selection that ends at column 1 holds nothing of its last line.
            if (s.lastColumn == 0 && s.lastLine > s.firstLine)
                --s.lastLine;
            break;
        }
    } else if (o.PrintRange != EditRect{}) {
        s.firstColumn = o.PrintRange.left;
        s.firstLine = std::max(o.PrintRange.top, 1);
        s.lastColumn = o.PrintRange.right;
        s.lastLine = o.PrintRange.bottom;
    } else {
        s.lastLine = e.LineCount();
    }
    // Each branch that reaches here caps the last line at the text's length, so a range past the
    // end prints only existing lines; in column mode an inverted column pair also counts as empty.
    s.lastLine = std::min(s.lastLine, e.LineCount());
    s.empty = s.lastLine < s.firstLine || (s.columnMode && s.lastColumn < s.firstColumn);
    return s;
}

namespace {

// Draws header and footer lines for one job. Page, options, date and time are held by reference
// and must outlive the writer, as they do inside PrintEditor; the margins are a copy.
class PageWriter {
public:
    PageWriter(TzqPrintPage& page, const TzqPrintOptions& o, const EditRect& margins, int lineHeight,
               const std::string& date, const std::string& time)
        : page_(page), o_(o), m_(margins), lh_(lineHeight), cw_(page.CharWidth()), date_(date), time_(time)
    {
    }

    // The clip runs from the page's left edge to the right margin and is one line high; right and
    // centred alignment measure from its right edge.
    EditRect LineClip(int y) const { return {0, y, page_.PageWidth() - m_.right, y + lh_}; }

    void Lines(const std::vector<TzqPrintLine>& lines, int& y, int pageNo)
    {
        for (const TzqPrintLine& l : lines) {
            const EditRect clip = LineClip(y);
            const std::string text = ExpandPrintMacros(l.text, pageNo, o_.Title, date_, time_);
            // The width is the byte count times the fixed advance, which matches DrawText drawing
            // every character with that same advance.
            const int w = int(text.size()) * cw_;
            int x = m_.left;
            // Alignment 1 sets the line against the right margin; 2 centres it between the
            // margins: "T1" (20 pixels) with margins 30 and 50 on a 1000-pixel page sits at (950 -
            // 30 - 20) / 2 + 30 = 480.
            if (l.alignment == 1)
                x = clip.right - w;
            else if (l.alignment == 2)
                x = (clip.right - m_.left - w) / 2 + m_.left;
            page_.DrawText(x, y, clip, text, cw_);
            y += lh_;
        }
    }

    void Footer(int pageNo)
    {
        // The footer sits against the bottom margin wherever the text above it ended: on a
        // 200-pixel page with bottom margin 20 and one 20-pixel footer line, it starts at y = 160.
        int y = page_.PageHeight() - m_.bottom - int(o_.Footer.size()) * lh_;
        Lines(o_.Footer, y, pageNo);
    }

private:
    TzqPrintPage& page_;
    const TzqPrintOptions& o_;
    EditRect m_;
    int lh_, cw_;
    const std::string& date_;
    const std::string& time_;
};

// The first and last line of each page: a page ends early only when
// another line follows, so no page holds its header and footer alone.
std::vector<std::pair<int, int>> Paginate(const PrintSpan& span, const TzqPrintOptions& o, const EditRect& margins,
                                          int lineHeight, int pageHeight)
{
    const int top = margins.top + int(o.Header.size()) * lineHeight;
    const int footerHeight = int(o.Footer.size()) * lineHeight;
    std::vector<std::pair<int, int>> pages;
    int first = span.firstLine;
    int y = top;
    for (int l = span.firstLine; l <= span.lastLine; ++l) {
        // A line breaks the page when it is not the span's last line and, with one more line plus
        // the footer, would pass the bottom margin; the breaking line still ends this page. Trace:
        // 200-pixel page, 20-pixel lines, one header and one footer line, zero margins: top is 20,
        // the eighth line has y 160 and 160 + 40 + 20 > 200, so each page holds 8 lines.
        if (l < span.lastLine && y + 2 * lineHeight + footerHeight > pageHeight - margins.bottom) {
            pages.emplace_back(first, l);
            first = l + 1;
            y = top;
        } else {
            y += lineHeight;
        }
    }
    // The open page is closed here after the loop, so when the span has lines the last page holds
    // at least one of them.
    pages.emplace_back(first, span.lastLine);
    return pages;
}

// One page: header, the lines from first to last, footer.
void DrawPage(const TzqCustomEdit& e, TzqPrintPage& page, const TzqPrintOptions& o, const PrintSpan& span,
              const EditRect& margins, PageWriter& writer, int pageNo, int first, int last)
{
    const int cw = page.CharWidth();
    // The line height is computed exactly as in PrintEditor, so drawing matches the pagination.
    const int lh = page.LineHeight() + e.ExtraLineSpacing();
    int y = margins.top;
    writer.Lines(o.Header, y, pageNo);
    for (int l = first; l <= last; ++l) {
        // Line numbers are 1-based, so line l is Lines()[l - 1].
        const std::string& text = e.Lines()[l - 1];
        const int len = int(text.size());
        // In a column block the first column applies to every line; otherwise it applies only to
        // the span's first line. A column of 0 becomes 1, which means the line from its start.
        const int f = span.columnMode || (l == span.firstLine && span.firstColumn > 0) ? std::max(span.firstColumn, 1) : 1;
        int end = len;
        // The last column likewise cuts every line of a block but only the span's last line
        // otherwise, and never past the line's length.
        if (span.columnMode || (l == span.lastLine && span.lastColumn > 0))
            end = std::min(len, span.lastColumn);
        // A line shorter than the first column, or a cut that ends before it, draws nothing but
        // still uses its line height.
        if (len >= f && end >= f) {
            // A normal selection's first line starts at its own column, so " two" from column 5
            // sits at the left margin + 40 with 10-pixel characters; column blocks print flush at
            // the left margin.
            const int x = span.columnMode || f == 1 ? margins.left : margins.left + (f - 1) * cw;
            page.DrawText(x, y, writer.LineClip(y), std::string_view(text).substr(size_t(f - 1), size_t(end - f + 1)),
                          cw);
        }
        y += lh;
    }
    writer.Footer(pageNo);
}

}  // namespace

bool PrintEditor(const TzqCustomEdit& e, TzqPrintPage& page, const TzqPrintOptions& o,
                 const PrintStatusHandler& status, const std::string& date, const std::string& time)
{
    const PrintSpan span = PrintSpanOf(e, o);
    // Only an empty selection returns before the document starts; an empty range or text still
    // goes on to print.
    if (o.SelectedOnly && span.empty)
        return true;  // no selection: nothing happens
    // The device returns 1 when it makes the copies itself; any value below 1 counts as 1, so the
    // pages print at least once.
    const int repeats = std::max(page.BeginDocument(o.Copies, o.Title), 1);
    bool abort = false;
    // The handler gets a copy of the abort flag, so an abort requested during PrintFinished has no
    // effect; this runs exactly once, on return or before an exception is rethrown.
    auto finished = [&] {
        bool ignored = abort;
        if (status)
            status(TzqPrintStatus::PrintFinished, 0, ignored);
    };
    try {
        if (status)
            status(TzqPrintStatus::PrintStarting, 0, abort);
        // An abort from PrintStarting cancels the document before any page is drawn, and
        // EndDocument is skipped below.
        if (abort) {
            page.AbortDocument();
        } else {
            const EditRect margins = MarginsToPixels(o.MarginUnits, o.Margins, page.DpiX(), page.DpiY(),
                                                     page.OffsetX(), page.OffsetY());
            const int lh = page.LineHeight() + e.ExtraLineSpacing();
            PageWriter writer(page, o, margins, lh, date, time);
            const auto pages = Paginate(span, o, margins, lh, page.PageHeight());
            // Copies the printer does not make itself: the pages again, each
            // copy numbered from page 1, either copy by copy (collated) or
            // each page as many times as there are copies.
            const int sheets = int(pages.size()) * repeats;
            for (int sheet = 0; sheet < sheets && !abort; ++sheet) {
                // Collated copies cycle through the pages; uncollated ones repeat each page: with
                // 3 pages and 3 repeats, the fourth sheet (3) is page 1 when collated and page 2
                // otherwise.
                const int index = o.Collate ? sheet % int(pages.size()) : sheet / repeats;
                // The first sheet uses the page that BeginDocument opened, so NewPage comes only
                // between sheets.
                if (sheet > 0)
                    page.NewPage();
                if (status)
                    status(TzqPrintStatus::PrintNewPage, index + 1, abort);
                if (abort) {
                    page.AbortDocument();
                    break;
                }
                DrawPage(e, page, o, span, margins, writer, index + 1, pages[size_t(index)].first,
                         pages[size_t(index)].second);
            }
        }
        // Reached after a full run or after an abort; only a full run ends the document, since
        // every abort path has already called AbortDocument.
        if (!abort)
            page.EndDocument();
    } catch (...) {
        finished();
        throw;
    }
    finished();
    return !abort;
}

}  // namespace brennik
