#include "programmer/editor/custom_edit.h"

#include <gtest/gtest.h>

#include <functional>

namespace brennik {
namespace {

using Mode = TzqSelectionMode;

// A view that records what the model asks of it.
struct RecordingView : TzqEditView {
    bool focus = true;
    std::vector<EditRect> invalidated;
    int invalidateAll = 0;
    std::vector<int> scrolled;
    ScrollBarInfo horz, vert;
    int x = 0, y = 0;
    bool caretVisible = false;
    bool HasFocus() const override { return focus; }
    void Invalidate(const EditRect& r) override { invalidated.push_back(r); }
    void InvalidateAll() override { ++invalidateAll; }
    void ScrollContents(int dy) override { scrolled.push_back(dy); }
    void SetScrollBar(bool vertical, const ScrollBarInfo& info) override { (vertical ? vert : horz) = info; }
    void PlaceCaret(int px, int py, bool visible) override
    {
        x = px;
        y = py;
        caretVisible = visible;
    }
};

void select(TzqCustomEdit& e, Mode mode, EditPoint anchor, EditPoint head)
{
    e.SetSelectionMode(mode);
    e.SetSelectionAnchor(anchor);
    e.SetSelectionHead(head);
}

TEST(Caret, ClampsToTheLineWithoutScrollPastEol)
{
    TzqCustomEdit e;
    e.SetText("abc\r\n\r\nlonger line");
    e.SetOptions(e.Options() & ~zqeoScrollPastEol);
    struct Case {
        EditPoint to, expect;
    } cases[] = {
        {{10, 1}, {4, 1}},  {{0, 1}, {1, 1}},  {{-3, 2}, {1, 2}}, {{5, 2}, {1, 2}},
        {{3, 9}, {3, 3}},   {{4, 0}, {1, 1}},  {{12, 3}, {12, 3}}, {{13, 3}, {12, 3}},
    };
    for (const auto& c : cases) {
        e.SetCaretPoint(c.to);
        EXPECT_EQ(e.CaretPoint(), c.expect) << c.to.col << "," << c.to.line;
    }
}

TEST(Caret, MayPassTheLineEndWithScrollPastEolUpToTheVisibleLimit)
{
    TzqCustomEdit e;
    e.SetText("abc\r\ndef");
    ASSERT_TRUE(e.HasOption(zqeoScrollPastEol));  // a default option
    e.SetCharMetrics(8, 16);
    e.SetClientSize(8 * 40 + 32, 160);  // 40 visible columns
    ASSERT_EQ(e.VisibleColumns(), 40);
    e.SetCaretPoint({10, 1});
    EXPECT_EQ(e.CaretPoint(), (EditPoint{10, 1}));
    e.SetCaretPoint({5000, 2});
    EXPECT_EQ(e.CaretColumn(), 1024 - 40 - 1 + 1);  // 0-based limit MaxColumn - VisibleColumns - 1
    e.SetCaretPoint({7, 0});  // a line below 1 keeps its column with the option
    EXPECT_EQ(e.CaretPoint(), (EditPoint{7, 1}));
    // Dropping the option pulls the caret back to the line end.
    e.SetCaretPoint({10, 2});
    e.SetOptions(e.Options() & ~zqeoScrollPastEol);
    EXPECT_EQ(e.CaretPoint(), (EditPoint{4, 2}));
}

TEST(Status, OneEventAfterABatchCarriesBothBits)
{
    TzqCustomEdit e;
    e.SetText("one\r\ntwo\r\nthree");
    std::vector<TzqStatusChanges> events;
    int selectionEvents = 0;
    e.OnStatusChange = [&](TzqStatusChanges s) { events.push_back(s); };
    e.OnSelectionChange = [&] { ++selectionEvents; };
    e.BeginUpdate();
    e.SetCaretPoint({3, 2});
    e.SetCaretPoint({2, 3});
    EXPECT_TRUE(events.empty());
    e.EndUpdate();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], scCaretColumnChanged | scCaretLineChanged);
    EXPECT_EQ(selectionEvents, 2);
    // Moving to where the caret is raises nothing.
    e.SetCaretPoint({2, 3});
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(selectionEvents, 2);
    // Outside a lock each change is reported at once.
    e.SetCaretLine(1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], scCaretLineChanged);
    // Insert mode reports only real changes.
    e.SetInsertMode(true);
    EXPECT_EQ(events.size(), 2u);
    e.SetInsertMode(false);
    EXPECT_EQ(events.back(), scInsertModeChanged);
}

TEST(Selection, SelectedTextInTheThreeModes)
{
    TzqCustomEdit e;
    e.SetText("first\r\nsecond line\nab\rlast");  // CR LF, LF and CR breaks
    ASSERT_EQ(e.LineCount(), 4);
    struct Case {
        Mode mode;
        EditPoint anchor, head;
        const char* text;
    } cases[] = {
        {Mode::smNormal, {2, 1}, {4, 1}, "ir"},
        {Mode::smNormal, {4, 3}, {3, 1}, "rst\r\nsecond line\r\nab"},  // reversed, past a line end
        {Mode::smNormal, {3, 2}, {3, 2}, ""},
        {Mode::smColumn, {5, 1}, {2, 3}, "irs\r\neco\r\nb  "},  // short lines padded with blanks
        {Mode::smColumn, {2, 1}, {2, 4}, ""},                    // same column: nothing
        {Mode::smLine, {3, 1}, {1, 2}, "first\r\nsecond line\r\n"},
        {Mode::smLine, {1, 3}, {2, 4}, "ab\r\nlast"},  // no break after the text's last line
    };
    for (const auto& c : cases) {
        select(e, c.mode, c.anchor, c.head);
        EXPECT_EQ(e.SelectedText(), c.text) << int(c.mode) << " " << c.anchor.col << "," << c.anchor.line;
    }
}

struct ReplaceCase {
    const char* name;
    Mode selMode;
    EditPoint anchor, head, caret;
    Mode insertMode;
    const char* text;
    const char* result;
    EditPoint caretAfter;
};

TEST(Selection, ReplaceSelectionInTheThreeModesWithEveryBreak)
{
    const ReplaceCase cases[] = {
        {"normal, one line", Mode::smNormal, {2, 1}, {4, 1}, {4, 1}, Mode::smNormal, "XY", "aXYd\r\nefgh\r\nijkl\r\n", {4, 1}},
        {"normal, across lines, CR LF", Mode::smNormal, {3, 1}, {2, 2}, {2, 2}, Mode::smNormal, "1\r\n2",
         "ab1\r\n2fgh\r\nijkl\r\n", {2, 2}},
        {"normal insert with LF", Mode::smNormal, {1, 1}, {1, 1}, {3, 2}, Mode::smNormal, "x\ny\nz",
         "abcd\r\nefx\r\ny\r\nzgh\r\nijkl\r\n", {2, 4}},
        {"normal insert with CR past the end", Mode::smNormal, {1, 1}, {1, 1}, {7, 3}, Mode::smNormal, "p\rq",
         "abcd\r\nefgh\r\nijkl  p\r\nq\r\n", {2, 4}},
        {"column delete and insert at the head's line", Mode::smColumn, {4, 2}, {2, 1}, {2, 1}, Mode::smColumn,
         "12\r34", "a12d\r\ne34h\r\nijkl\r\n", {4, 1}},
        {"column delete with the head below", Mode::smColumn, {2, 1}, {4, 2}, {4, 2}, Mode::smColumn, "12\r34",
         "ad\r\ne12h\r\ni34jkl\r\n", {4, 2}},
        {"column insert adds lines", Mode::smNormal, {1, 1}, {1, 1}, {3, 3}, Mode::smColumn, "X\r\nY",
         "abcd\r\nefgh\r\nijXkl\r\n  Y\r\n", {4, 3}},
        {"line delete", Mode::smLine, {3, 1}, {1, 2}, {1, 2}, Mode::smNormal, "", "ijkl\r\n", {1, 1}},
        {"line delete reaching the last line", Mode::smLine, {2, 2}, {1, 3}, {1, 3}, Mode::smNormal, "",
         "abcd\r\n\r\n", {1, 2}},
        {"line insert with LF", Mode::smNormal, {1, 1}, {1, 1}, {3, 2}, Mode::smLine, "new1\nnew2\n",
         "abcd\r\nnew1\r\nnew2\r\nefgh\r\nijkl\r\n", {1, 4}},
        {"line insert, last piece in front", Mode::smNormal, {1, 1}, {1, 1}, {1, 3}, Mode::smLine, "n\r\nhead",
         "abcd\r\nefgh\r\nn\r\nheadijkl\r\n", {5, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzqCustomEdit e;
        e.SetText("abcd\r\nefgh\r\nijkl");
        e.SetCaretPoint(c.caret);
        select(e, c.selMode, c.anchor, c.head);
        e.ReplaceSelection(c.insertMode, c.text);
        EXPECT_EQ(e.GetText(), c.result);
        EXPECT_EQ(e.CaretPoint(), c.caretAfter);
        EXPECT_FALSE(e.HasSelection());  // the store's change collapses it at the caret
    }
}

TEST(Selection, ColumnInsertReportsTheLastPieceLength)
{
    TzqCustomEdit e;
    e.SetText("aaaa\r\nbbbb");
    e.SetCaretPoint({2, 1});
    int count = -1;
    e.ReplaceSelection(Mode::smColumn, "x\r\nyyy", &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(e.GetText(), "axaaa\r\nbyyybbb\r\n");
}

TEST(Selection, DeletingMovesBookmarksUpAndInsertingMovesThemDown)
{
    TzqCustomEdit e;
    e.SetText("a\r\nb\r\nc\r\nd\r\ne");
    // The bookmark API is the commands', so place marks through the undo-free path.
    e.SetCaretPoint({1, 5});
    select(e, Mode::smNormal, {1, 2}, {1, 4});  // removes the breaks of lines 2 and 3
    struct Probe : TzqCustomEdit {
        using TzqCustomEdit::marks_;
    };
    auto& marks = static_cast<Probe&>(e).marks_;
    marks[1] = TMark{3, 1, 1, true, true, 1};
    marks[2] = TMark{5, 1, 2, true, true, 2};
    e.ReplaceSelection(Mode::smNormal, "");
    EXPECT_EQ(e.GetText(), "a\r\nd\r\ne\r\n");
    EXPECT_EQ(marks[1]->Line, 2);  // from a removed line to the first line
    EXPECT_EQ(marks[2]->Line, 3);
    e.SetCaretPoint({1, 2});
    e.ReplaceSelection(Mode::smNormal, "x\r\ny\r\n");
    EXPECT_EQ(marks[2]->Line, 5);
}

TEST(Selection, SelectAllSetSelStartAndSetSelEnd)
{
    TzqCustomEdit e;
    e.SetText("AB\r\nCD");
    e.SelectAll();
    EXPECT_EQ(e.SelectedText(), "AB\r\nCD");
    EXPECT_EQ(e.CaretPoint(), (EditPoint{3, 2}));

    e.SetOptions(e.Options() & ~zqeoScrollPastEol);
    struct Case {
        int offset;
        EditPoint caret;
    } cases[] = {{1, {1, 1}}, {0, {1, 1}}, {3, {3, 1}}, {4, {3, 1}}, {5, {1, 2}}, {7, {3, 2}}};
    for (const auto& c : cases) {
        e.SetSelStart(c.offset);
        EXPECT_EQ(e.CaretPoint(), c.caret) << c.offset;
        EXPECT_EQ(e.SelectionAnchor(), c.caret);
    }
    // Caret and anchor at the start, an empty selection: what the hex views do on Escape.
    e.SetSelStart(0);
    e.SetSelEnd(0);
    EXPECT_FALSE(e.HasSelection());
    // Two offsets select a word; the caret stays.
    e.SetSelStart(2);
    e.SetSelEnd(6);
    EXPECT_EQ(e.SelectedText(), "B\r\nC");
    EXPECT_EQ(e.CaretPoint(), (EditPoint{2, 1}));
}

TEST(Selection, DoubleClickSelectsARunOfOneClass)
{
    TzqCustomEdit e;
    e.SetText("movlw 0x55 ; note");
    e.SelectWordAt({3, 1});
    EXPECT_EQ(e.SelectedText(), "movlw");  // a run that begins the line starts at column 1
    e.SelectWordAt({9, 1});
    EXPECT_EQ(e.SelectedText(), "0x55");
    EXPECT_EQ(e.CaretPoint(), (EditPoint{11, 1}));
    e.SelectWordAt({40, 1});
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(e.CaretPoint(), (EditPoint{18, 1}));
}

TEST(Properties, LimitsAndDefaults)
{
    TzqCustomEdit e;
    EXPECT_EQ(e.Options(), 0xF3);
    EXPECT_EQ(e.TabWidth(), 8);
    EXPECT_EQ(e.MaxUndo(), 10);
    EXPECT_EQ(e.RightEdge(), 80);
    EXPECT_TRUE(e.InsertMode());
    EXPECT_EQ(e.SelectionMode(), Mode::smNormal);
    e.SetTabWidth(20);
    EXPECT_EQ(e.TabWidth(), 16);
    e.SetTabWidth(-3);
    EXPECT_EQ(e.TabWidth(), 0);

    for (int i = 0; i < 10; ++i)
        e.UndoList().AddEntry(TzqChangeKind::ukInserted, {i + 1, 1}, {i + 2, 1}, "", Mode::smNormal);
    e.SetMaxUndo(-1);
    EXPECT_EQ(e.MaxUndo(), 10);
    e.SetMaxUndo(3);
    ASSERT_EQ(e.UndoList().EntryCount(), 3);
    EXPECT_EQ(e.UndoList().Entry(0).Start.col, 8);  // the three newest stay
    EXPECT_EQ(e.RedoList().MaxEntries(), 3);
}

TEST(Properties, CaretShapesFollowTheMode)
{
    TzqCustomEdit e;
    e.SetCharMetrics(8, 16);
    auto s = e.CurrentCaretShape();
    EXPECT_EQ((std::array{s.width, s.height, s.offsetX, s.offsetY}), (std::array{2, 14, -1, 0}));
    e.SetInsertMode(false);
    s = e.CurrentCaretShape();
    EXPECT_EQ((std::array{s.width, s.height, s.offsetX, s.offsetY}), (std::array{8, 14, 0, 0}));
    e.SetOverwriteCaret(TzqCaretType::ctHalfBlock);
    s = e.CurrentCaretShape();
    EXPECT_EQ((std::array{s.width, s.height, s.offsetX, s.offsetY}), (std::array{8, 7, 0, 7}));
}

TEST(View, TopLineClampsAndTheVerticalBarScalesLongTexts)
{
    TzqCustomEdit e;
    RecordingView v;
    e.SetView(&v);
    e.SetCharMetrics(8, 16);
    e.SetClientSize(400, 16 * 20);
    std::vector<std::string> lines(100, "x");
    e.SetLines(lines);
    EXPECT_EQ(v.vert, (ScrollBarInfo{1, 119, 20, 1}));
    e.SetTopLine(0);
    EXPECT_EQ(e.TopLine(), 1);
    e.SetTopLine(105);
    EXPECT_EQ(e.TopLine(), 100);
    EXPECT_EQ(v.vert.pos, 100);

    e.SetClientSize(400, 16 * 25);
    e.SetLines(std::vector<std::string>(40000, "x"));
    e.SetTopLine(20013);
    EXPECT_EQ(v.vert.min, 0);
    EXPECT_EQ(v.vert.max, 32767);
    EXPECT_EQ(v.vert.page, 20);  // 32767 * 25 / 40024
    EXPECT_EQ(v.vert.pos, 16384);
}

TEST(View, TheCaretIsPlacedAgainWhereverTheViewScrolls)
{
    TzqCustomEdit e;
    RecordingView v;
    e.SetView(&v);
    e.SetCharMetrics(8, 16);
    e.SetClientSize(8 * 40 + 32, 16 * 10);  // 40 columns, 10 rows, gutter 30
    e.SetLines(std::vector<std::string>(100, std::string(200, 'x')));
    e.SetCaretPoint({5, 8});
    const int x0 = v.x;
    struct Case {
        const char* step;
        std::function<void()> scroll;
        int top, column;  // the view afterwards
    } cases[] = {
        {"top line 4", [&] { e.SetTopLine(4); }, 4, 1},
        {"wheel notch", [&] { e.MouseWheel(-120, false, 3); }, 7, 1},
        {"thumb", [&] { e.VScroll(sbThumbTrack, 50); }, 50, 1},
        {"bar top", [&] { e.VScroll(sbTop, 0); }, 1, 1},
        {"left column 3", [&] { e.SetScrollColumn(3); }, 1, 3},
        {"left column 20", [&] { e.SetScrollColumn(20); }, 1, 20},
    };
    for (const auto& c : cases) {
        c.scroll();
        ASSERT_EQ(e.TopLine(), c.top) << c.step;
        ASSERT_EQ(e.ScrollColumn(), c.column) << c.step;
        EXPECT_EQ(e.CaretPoint(), (EditPoint{5, 8})) << c.step << ": scrolling does not move the caret";
        EXPECT_EQ(v.y, 16 * (8 - c.top) + 1) << c.step;
        EXPECT_EQ(v.x, x0 - 8 * (c.column - 1)) << c.step;
        const bool inView = 8 >= c.top && 8 < c.top + 10 && 5 >= c.column;
        EXPECT_EQ(v.caretVisible, inView) << c.step;
    }
}

TEST(View, ScrollingKeepsTheCaretVisibleAndSmallStepsScrollThePixels)
{
    TzqCustomEdit e;
    RecordingView v;
    e.SetView(&v);
    e.SetCharMetrics(8, 16);
    e.SetClientSize(8 * 10 + 32, 16 * 5);  // 10 columns, 5 rows
    e.SetLines(std::vector<std::string>(50, std::string(40, 'x')));
    e.SetCaretPoint({1, 7});
    EXPECT_EQ(e.TopLine(), 3);
    ASSERT_FALSE(v.scrolled.empty());
    EXPECT_EQ(v.scrolled.back(), -2 * 16);
    e.SetCaretPoint({25, 7});
    EXPECT_EQ(e.ScrollColumn(), 16);
    e.SetCaretPoint({1, 40});  // a long jump repaints instead
    EXPECT_EQ(e.TopLine(), 36);
    EXPECT_EQ(e.ScrollColumn(), 1);
    EXPECT_EQ(v.scrolled.size(), 1u);
    EXPECT_TRUE(v.caretVisible);
    EXPECT_EQ(v.y, 16 * 4 + 1);
}

TEST(View, LineChangesRepaintOncePerOperation)
{
    TzqCustomEdit e;
    RecordingView v;
    e.SetView(&v);
    e.SetText("a\r\nb\r\nc");
    v.invalidated.clear();
    e.SetCaretPoint({2, 1});
    e.ReplaceSelection(Mode::smNormal, "x\r\ny");  // several line events, one repaint
    ASSERT_EQ(v.invalidated.size(), 1u);
    EXPECT_EQ(v.invalidated[0].top, 0);
    EXPECT_TRUE(e.PendingInvalidRect().IsEmpty());
}

TEST(HexAdditions, ProcessCharGivesTheCaretRelativeToTheView)
{
    TzqCustomEdit e;
    e.SetCharMetrics(8, 16);
    e.SetClientSize(400, 16 * 5);
    e.SetLines(std::vector<std::string>(30, std::string(55, '0')));
    e.SetTopLine(10);
    e.SetCaretPoint({7, 12});
    ASSERT_EQ(e.TopLine(), 10);
    e.SetProcessChar(true);
    EXPECT_TRUE(e.HexState().charArmed);
    EXPECT_EQ(e.HexState().charRow, 2);
    EXPECT_EQ(e.HexState().charColumn, 6);
    e.SetHighlightRun(false, 6, 10, 3, clBlue, clSilver);
    EXPECT_EQ(e.HexState().runColumn, 6);
    EXPECT_EQ(e.HexState().runBackColor, clSilver);
}

TEST(Gutter, ShowingLineNumbersWidensTheGutter)
{
    TzqCustomEdit e;
    e.SetCharMetrics(8, 16);
    EXPECT_EQ(e.GutterWidth(), 30);
    e.Gutter().SetShowLineNumbers(true);
    EXPECT_EQ(e.GutterWidth(), 16 + 2 + 4 * 8 + 2);
    e.Gutter().SetShowLineNumbers(false);
    e.Gutter().SetWidth(0);
    EXPECT_EQ(e.GutterWidth(), 0);
    EXPECT_EQ(e.TextOffset(), 2);
}

}  // namespace
}  // namespace brennik
