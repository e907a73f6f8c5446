/*
 * Tests printing against a fake device that records each drawn string with the sheet it was drawn
 * on, and counts sheets and the start, end and abort calls. The helpers PrintIt and Numbered build
 * a job and a text of numbered lines. The tests check macro expansion, margin conversion,
 * pagination with header and footer, status events and abort, copies made in software, selection
 * spans, and that long lines print whole.
 */
#include "programmer/editor/edit_print.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

// A page of 1000 x 200 pixels at 100 dpi whose characters are 10 x 20: it
// records what is drawn, with the page number.
class RecordingPage : public TzqPrintPage {
public:
    struct Drawn {
        int page, x, y;
        std::string text;
    };
    int PageWidth() const override { return 1000; }
    int PageHeight() const override { return height; }
    int DpiX() const override { return 100; }
    int DpiY() const override { return 100; }
    int OffsetX() const override { return 0; }
    int OffsetY() const override { return 0; }
    int CharWidth() const override { return 10; }
    int LineHeight() const override { return 20; }
    // Counts the start and returns repeats, so a test sets repeats to make the printing code
    // produce the copies itself.
    int BeginDocument(int, const std::string&) override
    {
        ++begun;
        return repeats;
    }
    void DrawText(int x, int y, const EditRect&, std::string_view text, int) override
    {
        // Tags each drawn text with the current sheet number, which NewPage advances; pages starts
        // at 1 because the first sheet needs no NewPage.
        drawn.push_back({pages, x, y, std::string(text)});
    }
    void NewPage() override { ++pages; }
    void EndDocument() override { ++ended; }
    void AbortDocument() override { ++aborted; }

    // Texts come in drawing order, so front() is a sheet's first drawn line (its header, if any)
    // and back() its footer.
    std::vector<std::string> TextsOnPage(int page) const
    {
        std::vector<std::string> out;
        for (const auto& d : drawn)
            if (d.page == page)
                out.push_back(d.text);
        return out;
    }

    int height = 200;
    int repeats = 1;   // copies the printer leaves to us
    int pages = 1, begun = 0, ended = 0, aborted = 0;
    std::vector<Drawn> drawn;
};

TEST(PrintMacros, ExpandTable)
{
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"$PageNum$ of $title$", "7 of Dump"},
        {"a$$b", "a$b"},
        {"$abc$", "ABC"},
        {"$ date $/$TIME$", "D/T"},
        {"$DATETIME$|$TIMEDATE$", "D T|T D"},
        {"cost 5$", "cost 5$"},            // a lone sign at the end prints as it stands
        {"$pagenum$ $title", "7 $title"},  // an unclosed macro ends the expansion
        {"", ""},
    };
    // Each case expands with page 7, title "Dump", date "D" and time "T": names match
    // case-insensitively after blanks are trimmed, "$$" yields one sign, and text after an
    // unclosed "$" is copied as is.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPrintMacros(c.line, 7, "Dump", "D", "T"), c.expected) << c.line;
}

TEST(PrintMargins, UnitsResolutionAndOffsets)
{
    // 500 thousandths at 600 dpi is 300 pixels; less the 100-pixel offset, that leaves 200.
    EXPECT_EQ(MarginsToPixels(1, {500, 500, 500, 500}, 600, 600, 100, 100), (EditRect{200, 200, 200, 200}));
    // 10 mm at 254 dpi is exactly 100; 20 mm at 100 dpi is 78.74, rounded to 79, and 5 mm is
    // 19.69, rounded to 20.
    EXPECT_EQ(MarginsToPixels(2, {10, 20, 0, 5}, 254, 100, 0, 0), (EditRect{100, 79, 0, 20}));
    // Pixel margins pass through unchanged apart from the 6-pixel offset, so 5 and 6 clamp to 0.
    EXPECT_EQ(MarginsToPixels(0, {5, 6, 7, 8}, 600, 600, 6, 6), (EditRect{0, 0, 1, 2}));
}

struct Printed {
    RecordingPage page;
    std::vector<std::pair<TzqPrintStatus, int>> statuses;
    bool result = false;
};

// Prints with "D" and "T" as date and time, records every status with its page number, and sets
// abort on the PrintNewPage event for abortOnPage; -1 never matches because pages start at 1.
Printed PrintIt(const TzqCustomEdit& e, const TzqPrintOptions& o, int abortOnPage = -1, int height = 200)
{
    Printed p;
    p.page.height = height;
    p.result = PrintEditor(
        e, p.page, o,
        [&](TzqPrintStatus s, int n, bool& abort) {
            p.statuses.push_back({s, n});
            if (s == TzqPrintStatus::PrintNewPage && n == abortOnPage)
                abort = true;
        },
        "D", "T");
    return p;
}

// Builds n lines "L1" to "Ln", each followed by CR LF, so line k can be recognised by its text.
std::string Numbered(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s.append("L").append(std::to_string(i)).append("\r\n");
    return s;
}

TEST(Print, PaginatesWithHeaderFooterAndNoEmptyLastPage)
{
    // 200 pixels, lines of 20, one header and one footer line: 8 text lines a page.
    TzqCustomEdit e;
    TzqPrintOptions o;
    o.Title = "T1";
    o.Header = {{"$title$", 2}};
    o.Footer = {{"p $pagenum$", 1}};
    struct Case {
        int lines, pages;
    } cases[] = {{8, 1}, {16, 2}, {17, 3}, {1, 1}};
    for (const auto& c : cases) {
        e.SetText(Numbered(c.lines));
        Printed p = PrintIt(e, o);
        EXPECT_TRUE(p.result);
        EXPECT_EQ(p.page.pages, c.pages) << c.lines;
        for (int pg = 1; pg <= p.page.pages; ++pg) {
            auto texts = p.page.TextsOnPage(pg);
            // At least three texts per sheet: the header, one text line and the footer.
            ASSERT_GE(texts.size(), 3u) << "page " << pg << " holds text besides header and footer";
            EXPECT_EQ(texts.front(), "T1");
            EXPECT_EQ(texts.back(), "p " + std::to_string(pg));
        }
        EXPECT_EQ(p.page.ended, 1);
    }
    // Positions: header centred, footer right-aligned at the bottom, text at the left margin.
    e.SetText(Numbered(2));
    o.MarginUnits = 0;
    // Margins are left 30, top 10, right 50 and bottom 20, so the clip's right edge is 1000 - 50 =
    // 950.
    o.Margins = {30, 10, 50, 20};
    Printed p = PrintIt(e, o);
    // Header, two text lines and footer make four texts.
    ASSERT_EQ(p.page.drawn.size(), 4u);
    EXPECT_EQ(p.page.drawn[0].x, (950 - 30 - 20) / 2 + 30);
    EXPECT_EQ(p.page.drawn[0].y, 10);
    EXPECT_EQ(p.page.drawn[1].x, 30);
    EXPECT_EQ(p.page.drawn[1].y, 30);
    EXPECT_EQ(p.page.drawn[3].x, 950 - 30);
    // The footer's top is the page height minus the bottom margin minus one footer line.
    EXPECT_EQ(p.page.drawn[3].y, 200 - 20 - 20);
}

TEST(Print, StatusEventsAndAbort)
{
    TzqCustomEdit e;
    // With no header or footer, 30 lines make three pages of 10, so an abort on page 2 lands
    // mid-job.
    e.SetText(Numbered(30));
    TzqPrintOptions o;
    Printed full = PrintIt(e, o);
    ASSERT_GE(full.statuses.size(), 3u);
    EXPECT_EQ(full.statuses.front(), std::make_pair(TzqPrintStatus::PrintStarting, 0));
    EXPECT_EQ(full.statuses.back(), std::make_pair(TzqPrintStatus::PrintFinished, 0));
    // Aborting when page 2 is announced calls AbortDocument once, skips EndDocument, and still
    // reports PrintFinished once.
    Printed aborted = PrintIt(e, o, 2);
    EXPECT_FALSE(aborted.result);
    EXPECT_EQ(aborted.page.aborted, 1);
    EXPECT_EQ(aborted.page.ended, 0) << "an aborted job leaves no document";
    EXPECT_EQ(std::count_if(aborted.statuses.begin(), aborted.statuses.end(),
                            [](auto& s) { return s.first == TzqPrintStatus::PrintFinished; }),
              1);
}

TEST(Print, CopiesMadeHereComeCollatedOrPageByPage)
{
    // 19 lines under no header: pages of 9, 9 and 1 lines.
    TzqCustomEdit e;
    e.SetText(Numbered(19));
    TzqPrintOptions o;
    o.Footer = {{"p $pagenum$", 0}};
    struct Case {
        bool collate;
        int repeats;
        std::vector<std::string> footers;
    } cases[] = {
        {true, 3, {"p 1", "p 2", "p 3", "p 1", "p 2", "p 3", "p 1", "p 2", "p 3"}},
        {false, 3, {"p 1", "p 1", "p 1", "p 2", "p 2", "p 2", "p 3", "p 3", "p 3"}},
        {false, 1, {"p 1", "p 2", "p 3"}},   // the printer makes the copies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "collate " << c.collate << ", repeats " << c.repeats);
        o.Collate = c.collate;
        // Each case gets a fresh fake, so sheet counts do not add up across cases.
        Printed p{};
        p.page.repeats = c.repeats;
        p.result = PrintEditor(e, p.page, o, [&](TzqPrintStatus s, int n, bool&) { p.statuses.push_back({s, n}); },
                               "D", "T");
        EXPECT_TRUE(p.result);
        ASSERT_EQ(p.page.pages, int(c.footers.size()));
        std::vector<int> announced;
        for (int sheet = 1; sheet <= p.page.pages; ++sheet) {
            const auto texts = p.page.TextsOnPage(sheet);
            ASSERT_FALSE(texts.empty());
            // The footer is the last text on each sheet and names the page within its copy.
            EXPECT_EQ(texts.back(), c.footers[size_t(sheet - 1)]) << "sheet " << sheet;
            // Every copy of a page holds that page's lines.
            const int pageNo = std::stoi(texts.back().substr(2));
            EXPECT_EQ(texts.front(), std::string("L").append(std::to_string(9 * (pageNo - 1) + 1))) << "sheet " << sheet;
        }
        // The PrintNewPage announcements must follow the same page order as the footers.
        for (const auto& [status, n] : p.statuses)
            if (status == TzqPrintStatus::PrintNewPage) announced.push_back(n);
        ASSERT_EQ(announced.size(), c.footers.size());
        for (size_t i = 0; i < announced.size(); ++i)
            EXPECT_EQ(std::string("p ").append(std::to_string(announced[i])), c.footers[i]);
    }
}

TEST(Print, SelectionRanges)
{
    TzqCustomEdit e;
    e.SetText("line one\r\nline two\r\nline three\r\nline four\r\nline five");
    TzqPrintOptions o;
    o.SelectedOnly = true;
    EXPECT_TRUE(PrintIt(e, o).page.drawn.empty()) << "no selection prints nothing";
    // The job is not begun at all: BeginDocument is never called.
    EXPECT_EQ(PrintIt(e, o).page.begun, 0);
    struct Case {
        TzqSelectionMode mode;
        EditPoint anchor, head;
        std::vector<std::string> texts;
        std::vector<int> xs;
    } cases[] = {
        {TzqSelectionMode::smNormal, {5, 2}, {3, 4}, {" two", "line three", "li"}, {40, 0, 0}},
        // Ending at column 1: nothing of the last line prints.
        {TzqSelectionMode::smNormal, {1, 2}, {1, 4}, {"line two", "line three"}, {0, 0}},
        {TzqSelectionMode::smLine, {3, 2}, {2, 3}, {"line two", "line three"}, {0, 0}},
        // A column block selected from its right edge: columns ordered first.
        {TzqSelectionMode::smColumn, {9, 1}, {6, 3}, {"one", "two", "thr"}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        e.SetSelectionMode(c.mode);
        e.SetSelectionAnchor(c.anchor);
        e.SetSelectionHead(c.head);
        Printed p = PrintIt(e, o);
        ASSERT_EQ(p.page.drawn.size(), c.texts.size()) << int(c.mode);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(p.page.drawn[i].text, c.texts[i]);
            // x is 0 because the margins are zero; only a normal selection's first line is
            // shifted, here by 4 columns of 10 pixels.
            EXPECT_EQ(p.page.drawn[i].x, c.xs[i]);
        }
    }
}

TEST(Print, LongPiecesPrintWhole)
{
    TzqCustomEdit e;
    const std::string longLine(3000, 'x');
    e.SetText(longLine + "\r\nshort");
    TzqPrintOptions o;
    o.PrintRange = {1, 1, 0, 1};  // line 1 only
    Printed p = PrintIt(e, o);
    ASSERT_EQ(p.page.drawn.size(), 1u);
    // All 3000 characters arrive in one DrawText call, and any cutting is left to the device's
    // clip.
    EXPECT_EQ(p.page.drawn[0].text, longLine);
}

}  // namespace
}  // namespace brennik
