#include "programmer/editor/custom_edit.h"
#include "programmer/editor/edit_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>

namespace brennik {

namespace {

// Word classes for the double click: runs of one class form a word.
int CharClassOf(unsigned char c)
{
    if (c <= ' ')
        return 0;
    if (std::isalnum(c) || c == '_' || c >= 0x80)
        return 1;
    return 2;
}

}  // namespace

void EditRect::Unite(const EditRect& r)
{
    if (r.IsEmpty())
        return;
    if (IsEmpty()) {
        *this = r;
        return;
    }
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

TzqCustomEdit::TzqCustomEdit()
{
    clipboard_ = &ownClipboard_;
    lines_.Add("");
    BindLineEvents();
    selectedColor_.OnChange = [this] { InvalidateAll(); };
    gutter_.OnChange = [this] { GutterChanged(); };
    bookMarkOptions_.OnChange = [this] { RepaintGutterLines(-1, -1); };
    auto changed = [this] {
        modified_ = true;
        if (OnChange)
            OnChange();
    };
    undoList_.OnAdded = changed;
    redoList_.OnAdded = changed;
    RecomputeWindowMetrics();
    ResetKeystrokes();
}

void TzqCustomEdit::SetClipboard(EditClipboard* clipboard)
{
    clipboard_ = clipboard ? clipboard : &ownClipboard_;
}

// ---------------------------------------------------------------- line store

void TzqCustomEdit::BindLineEvents()
{
    auto& ev = lines_.events();
    ev.OnLineAdded = [this] { RepaintLines(LineCount(), LineCount()); RepaintGutterLines(LineCount(), LineCount()); };
    ev.OnLinesCleared = [this] { LinesCleared(); };
    ev.OnLineDeleted = [this](int index) {
        RepaintLines(index + 1, INT_MAX);
        RepaintGutterLines(index + 1, INT_MAX);
    };
    ev.OnLineInserted = [this](int index) {
        RepaintLines(index + 1, TopLine() + visibleRows_);
        RepaintGutterLines(index + 1, TopLine() + visibleRows_);
    };
    ev.OnTextReplaced = [this] {
        if (lines_.Count() == 0)
            lines_.Add("");
        ClearUndo();
    };
    ev.OnLineReplaced = [this](int index) { RepaintLines(index + 1, index + 1); };
    ev.OnChanging = [this] { linesUpdating_ = true; };
    ev.OnChanged = [this] { LinesChanged(); };
}

void TzqCustomEdit::LinesChanged()
{
    linesUpdating_ = false;
    RefreshScrollBars();
    CollapseSelectionAt(CaretPoint());
    if (!pendingInvalid_.IsEmpty())
        Invalidate(pendingInvalid_);
    pendingInvalid_ = {};
}

void TzqCustomEdit::LinesCleared()
{
    pendingInvalid_ = {};
    InvalidateAll();
    selAnchor_ = selHead_ = {1, 1};
    TzqStatusChanges changes = 0;
    if (caretCol_ != 0)
        changes |= scCaretColumnChanged;
    if (caretRow_ != 0)
        changes |= scCaretLineChanged;
    caretCol_ = caretRow_ = 0;
    caretChanged_ = true;
    if (topLineIndex_ != 0) {
        topLineIndex_ = 0;
        changes |= scTopLineChanged;
    }
    if (scrollColumnIndex_ != 0) {
        scrollColumnIndex_ = 0;
        changes |= scScrollColumnChanged;
    }
    if (changes)
        ReportStatusChange(changes);
}

int TzqCustomEdit::LineLength(int line) const
{
    return line >= 1 && line <= LineCount() ? int(lines_[line - 1].size()) : 0;
}

std::string TzqCustomEdit::LineText(int line) const
{
    return line >= 1 && line <= LineCount() ? lines_[line - 1] : std::string();
}

std::string TzqCustomEdit::CaretLineText() const
{
    return LineText(CaretLine());
}

void TzqCustomEdit::SetCaretLineText(std::string text)
{
    if (CaretLine() <= LineCount())
        PutLine(CaretLine(), std::move(text));
}

// ---------------------------------------------------------------- caret

void TzqCustomEdit::SetCaretPoint(EditPoint p)
{
    const bool pastEol = HasOption(zqeoScrollPastEol);
    const int pastEolLimit = kMaxColumn - visibleColumns_ - 1;
    int line = std::min(p.line, LineCount());
    int limit;
    if (line < 1) {
        line = 1;
        limit = pastEol ? pastEolLimit : 0;
    } else {
        limit = pastEol ? pastEolLimit : LineLength(line);
    }
    int col = std::max(std::min(p.col - 1, limit), 0);
    if (col == caretCol_ && line - 1 == caretRow_)
        return;
    {
        UpdateScope lock(*this);
        if (col != caretCol_) {
            caretCol_ = col;
            ReportStatusChange(scCaretColumnChanged);
        }
        if (line - 1 != caretRow_) {
            caretRow_ = line - 1;
            ReportStatusChange(scCaretLineChanged);
        }
        ScrollCaretIntoView();
        caretChanged_ = true;
        scrollBarsChanged_ = true;
    }
    NotifySelectionChange();
}

void TzqCustomEdit::RefreshCaret()
{
    if (updateLock_ > 0 || !view_ || !view_->HasFocus()) {
        caretChanged_ = true;
        return;
    }
    caretChanged_ = false;
    CaretShape shape = CurrentCaretShape();
    int x = CaretPixelX() + shape.offsetX;
    int y = CaretPixelY() + shape.offsetY;
    bool visible = x >= gutterWidth_ && x < clientWidth_ && y >= 0 && y < clientHeight_;
    view_->PlaceCaret(x, y, visible);
}

CaretShape TzqCustomEdit::CurrentCaretShape() const
{
    const int h = lineHeight_ - 2;
    switch (insertMode_ ? insertCaret_ : overwriteCaret_) {
    case TzqCaretType::ctVerticalLine:
        return {2, h, -1, 0};
    case TzqCaretType::ctHorizontalLine:
        return {charWidth_, 2, 0, h};
    case TzqCaretType::ctHalfBlock:
        return {charWidth_, h / 2, 0, h / 2};
    case TzqCaretType::ctBlock:
        break;
    }
    return {charWidth_, h, 0, 0};
}

// ---------------------------------------------------------------- selection

EditPoint TzqCustomEdit::FirstSelectedPos() const
{
    return selHead_ < selAnchor_ ? selHead_ : selAnchor_;
}

EditPoint TzqCustomEdit::LastSelectedPos() const
{
    return selHead_ < selAnchor_ ? selAnchor_ : selHead_;
}

bool TzqCustomEdit::HasSelection() const
{
    return selAnchor_.col != selHead_.col ||
           (selAnchor_.line != selHead_.line && selectionMode_ != TzqSelectionMode::smColumn);
}

bool TzqCustomEdit::PointInSelection(EditPoint p) const
{
    EditPoint first = FirstSelectedPos(), last = LastSelectedPos();
    if (p.line < first.line || p.line > last.line || first == last)
        return false;
    switch (selectionMode_) {
    case TzqSelectionMode::smLine:
        return true;
    case TzqSelectionMode::smColumn:
        return p.col >= std::min(first.col, last.col) && p.col < std::max(first.col, last.col);
    case TzqSelectionMode::smNormal:
        break;
    }
    if (p.line == first.line && p.col < first.col)
        return false;
    if (p.line == last.line && p.col >= last.col)
        return false;
    return true;
}

void TzqCustomEdit::CollapseSelectionAt(EditPoint p)
{
    p.col = Clamp(p.col, 1, kMaxColumn);
    p.line = Clamp(p.line, 1, LineCount());
    if (selectionMode_ == TzqSelectionMode::smNormal)
        p.col = std::min(p.col, LineLength(p.line) + 1);
    bool had = HasSelection();
    int a = std::min({selAnchor_.line, selHead_.line, p.line});
    int b = std::max({selAnchor_.line, selHead_.line, p.line});
    selAnchor_ = selHead_ = p;
    if (had)
        RepaintLines(a, b);
}

void TzqCustomEdit::MoveSelectionEnd(EditPoint p)
{
    p.col = Clamp(p.col, 1, kMaxColumn);
    p.line = Clamp(p.line, 1, LineCount());
    if (selectionMode_ == TzqSelectionMode::smNormal)
        p.col = std::min(p.col, LineLength(p.line) + 1);
    if (p == selHead_)
        return;
    int a = std::min(selHead_.line, p.line), b = std::max(selHead_.line, p.line);
    if (selectionMode_ == TzqSelectionMode::smColumn && p.col != selHead_.col) {
        a = std::min(a, selAnchor_.line);
        b = std::max(b, selAnchor_.line);
    }
    selHead_ = p;
    RepaintLines(a, b);
}

void TzqCustomEdit::SelectAll()
{
    CollapseSelectionAt({1, 1});
    EditPoint end{LineLength(LineCount()) + 1, LineCount()};
    MoveSelectionEnd(end);
    SetCaretPoint(end);
}

std::string TzqCustomEdit::SelectedText() const
{
    if (!HasSelection())
        return {};
    EditPoint first = FirstSelectedPos(), last = LastSelectedPos();
    first.line = Clamp(first.line, 1, LineCount());
    last.line = Clamp(last.line, 1, LineCount());
    std::string out;
    switch (selectionMode_) {
    case TzqSelectionMode::smNormal:
        if (first.line == last.line)
            return Columns(lines_[first.line - 1], first.col, last.col);
        out = Columns(lines_[first.line - 1], first.col, INT_MAX);
        for (int l = first.line + 1; l < last.line; ++l)
            out += "\r\n" + lines_[l - 1];
        out += "\r\n" + Columns(lines_[last.line - 1], 1, last.col);
        return out;
    case TzqSelectionMode::smColumn: {
        int c1 = std::min(first.col, last.col), c2 = std::max(first.col, last.col);
        for (int l = first.line; l <= last.line; ++l) {
            std::string piece = Columns(lines_[l - 1], c1, c2);
            PadTo(piece, c2 - c1);
            if (l > first.line)
                out += "\r\n";
            out += piece;
        }
        return out;
    }
    case TzqSelectionMode::smLine:
        for (int l = first.line; l <= last.line; ++l) {
            out += lines_[l - 1];
            if (l < LineCount())
                out += "\r\n";
        }
        return out;
    }
    return out;
}

void TzqCustomEdit::ClampSelectionToText()
{
    if (selectionMode_ != TzqSelectionMode::smNormal)
        return;
    for (EditPoint* p : {&selAnchor_, &selHead_})
        p->col = std::min(p->col, LineLength(p->line) + 1);
}

void TzqCustomEdit::DeleteSelectionText(EditPoint& caret)
{
    ClampSelectionToText();
    EditPoint first = FirstSelectedPos(), last = LastSelectedPos();
    first.line = Clamp(first.line, 1, LineCount());
    last.line = Clamp(last.line, 1, LineCount());
    // Bookmarks on removed lines [from, to] go to line `target`; those below move up.
    auto moveMarks = [this](int from, int to, int target, int removedCount) {
        for (auto& m : marks_) {
            if (!m)
                continue;
            if (m->Line >= from && m->Line <= to)
                m->Line = target;
            else if (m->Line > to)
                m->Line -= removedCount;
        }
    };
    switch (selectionMode_) {
    case TzqSelectionMode::smNormal: {
        const std::string right = Columns(lines_[last.line - 1], last.col, INT_MAX);
        std::string joined = Columns(lines_[first.line - 1], 1, first.col) + right;
        if (HasOption(zqeoScrollPastEol) && !undoing_)
            joined = StripNewTrailingBlanks(std::move(joined), HasTrailingBlank(right));
        PutLine(first.line, std::move(joined));
        for (int l = last.line; l > first.line; --l)
            lines_.Delete(l - 1);
        moveMarks(first.line + 1, last.line, first.line, last.line - first.line);
        caret = first;
        break;
    }
    case TzqSelectionMode::smColumn: {
        int c1 = std::min(first.col, last.col), c2 = std::max(first.col, last.col);
        for (int l = first.line; l <= last.line; ++l) {
            const std::string& s = lines_[l - 1];
            PutLine(l, TrimRight(Columns(s, 1, c1) + Columns(s, c2, INT_MAX)));
        }
        caret = {c1, Clamp(selHead_.line, 1, LineCount())};
        break;
    }
    case TzqSelectionMode::smLine: {
        int removed = last.line - first.line + 1;
        int deleteTo = last.line;
        if (last.line == LineCount()) {
            // The text's last line is emptied rather than deleted.
            PutLine(last.line, {});
            --deleteTo;
        }
        for (int l = deleteTo; l >= first.line; --l)
            lines_.Delete(l - 1);
        moveMarks(first.line, last.line, std::min(first.line, LineCount()), removed);
        caret = {1, first.line};
        break;
    }
    }
}

void TzqCustomEdit::InsertText(TzqSelectionMode mode, std::string_view text, EditPoint& caret, int* count)
{
    std::vector<std::string> pieces = TzqEditList::SplitLines(text);
    int inserted = 0;
    const int caretLine = caret.line;
    switch (mode) {
    case TzqSelectionMode::smNormal: {
        std::string s = LineText(caret.line);
        PadTo(s, caret.col - 1);
        std::string left = s.substr(0, size_t(caret.col - 1));
        std::string right = s.substr(size_t(caret.col - 1));
        if (pieces.size() == 1) {
            caret.col += int(pieces[0].size());
            PutLine(caret.line, left + pieces[0] + right);
            break;
        }
        PutLine(caret.line, left + pieces[0]);
        for (size_t i = 1; i < pieces.size(); ++i) {
            std::string line = pieces[i];
            if (i + 1 == pieces.size())
                line += right;
            lines_.Insert(caret.line - 1 + int(i), std::move(line));
        }
        inserted = int(pieces.size()) - 1;
        caret = {int(pieces.back().size()) + 1, caret.line + inserted};
        break;
    }
    case TzqSelectionMode::smColumn:
        for (size_t i = 0; i < pieces.size(); ++i) {
            int line = caret.line + int(i);
            if (line > LineCount()) {
                lines_.Add("");
                ++addedLines_;
            }
            std::string s = LineText(line);
            PadTo(s, caret.col - 1);
            s.insert(size_t(caret.col - 1), pieces[i]);
            PutLine(line, std::move(s));
        }
        caret.col += int(pieces.back().size());
        if (count)
            *count = int(pieces.back().size());
        break;
    case TzqSelectionMode::smLine: {
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            lines_.Insert(caret.line - 1, pieces[i]);
            ++caret.line;
            ++inserted;
        }
        const std::string& tail = pieces.back();
        if (!tail.empty()) {
            if (caret.line <= LineCount())
                PutLine(caret.line, tail + LineText(caret.line));
            else
                lines_.Add(tail);
        }
        caret.col = int(tail.size()) + 1;
        break;
    }
    }
    if (inserted > 0)
        ShiftMarks(caretLine, inserted);
}

void TzqCustomEdit::ReplaceSelection(TzqSelectionMode mode, std::string_view text, int* count)
{
    UpdateScope lock(*this);
    lines_.BeginUpdate();
    struct EndBracket {
        TzqEditList& l;
        ~EndBracket() { l.EndUpdate(); }
    } endBracket{lines_};
    EditPoint caret = CaretPoint();
    addedLines_ = 0;
    if (HasSelection())
        DeleteSelectionText(caret);
    if (!text.empty())
        InsertText(mode, text, caret, count);
    if (LineCount() == 0)
        lines_.Add("");
    caret.line = std::max(caret.line, 1);
    SetCaretPoint(caret);
}

int TzqCustomEdit::LeadingBlankCount(std::string_view text) const
{
    if (text.empty() || !HasOption(zqeoAutoIndent))
        return 0;
    int n = 0;
    while (n < int(text.size()) && uint8_t(text[size_t(n)]) >= 1 && uint8_t(text[size_t(n)]) <= 32)
        ++n;
    return n;
}

void TzqCustomEdit::SelectWordAt(EditPoint p)
{
    int col = Clamp(p.col, 1, kMaxColumn);
    int line = Clamp(p.line, 1, LineCount());
    const std::string& t = lines_[line - 1];
    if (col > int(t.size())) {
        SetCaretPoint({int(t.size()) + 1, line});
        CollapseSelectionAt(CaretPoint());
        return;
    }
    const int cls = CharClassOf(uint8_t(t[size_t(col - 1)]));
    int end = col + 1;
    while (end <= int(t.size()) && CharClassOf(uint8_t(t[size_t(end - 1)])) == cls)
        ++end;
    int start = col;
    while (start > 1 && CharClassOf(uint8_t(t[size_t(start - 2)])) == cls)
        --start;
    selAnchor_ = {start, line};
    selHead_ = {end, line};
    SetCaretPoint({end, line});
    RepaintLines(line, line);
}

namespace {

// The position of a 1-based character offset of the whole text, in which
// every line counts its length + 2.  Past the end the last line is used.
EditPoint OffsetToPoint(const TzqEditList& lines, int offset)
{
    int before = 0;
    for (int l = 1; l <= lines.Count(); ++l) {
        int width = int(lines[l - 1].size()) + 2;
        if (before + width >= offset || l == lines.Count())
            return {offset - before, l};
        before += width;
    }
    return {1, 1};
}

}  // namespace

void TzqCustomEdit::SetSelStart(int offset)
{
    SetCaretPoint(OffsetToPoint(lines_, offset));
    selAnchor_ = CaretPoint();
}

void TzqCustomEdit::SetSelEnd(int offset)
{
    MoveSelectionEnd(OffsetToPoint(lines_, offset));
}

// ---------------------------------------------------------------- view

void TzqCustomEdit::SetTopLine(int line)
{
    line = std::max(std::min(line, LineCount()), 1);
    if (line == TopLine())
        return;
    int delta = TopLine() - line;
    topLineIndex_ = line - 1;
    RefreshScrollBars();
    if (view_) {
        if (std::abs(delta) < visibleRows_)
            view_->ScrollContents(delta * lineHeight_);
        else
            view_->InvalidateAll();
    }
    // The caret stays with its character: drawn where that now is, or hidden.
    RefreshCaret();
    ReportStatusChange(scTopLineChanged);
}

void TzqCustomEdit::SetScrollColumn(int col)
{
    col = Clamp(col, 1, kMaxColumn - visibleColumns_);
    if (col == ScrollColumn())
        return;
    scrollColumnIndex_ = col - 1;
    RefreshScrollBars();
    Invalidate({gutterWidth_, 0, clientWidth_, clientHeight_});
    RefreshCaret();
    ReportStatusChange(scScrollColumnChanged);
}

void TzqCustomEdit::ApplyGutterWidth(int width)
{
    width = std::max(width, 0);
    if (width == gutterWidth_)
        return;
    gutterWidth_ = width;
    RecomputeWindowMetrics();
    RefreshScrollBars();
    InvalidateAll();
}

void TzqCustomEdit::GutterChanged()
{
    int wanted = gutter_.EffectiveWidth(charWidth_);
    if (wanted == gutterWidth_)
        RepaintGutterLines(-1, -1);
    else
        ApplyGutterWidth(wanted);
}

void TzqCustomEdit::RecomputeWindowMetrics()
{
    visibleColumns_ = charWidth_ > 0 ? (clientWidth_ - gutterWidth_ - 2) / charWidth_ : 0;
    visibleRows_ = lineHeight_ > 0 ? clientHeight_ / lineHeight_ : 0;
}

void TzqCustomEdit::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    RecomputeWindowMetrics();
    RefreshScrollBars();
    scrollBarsChanged_ = false;
}

void TzqCustomEdit::SetCharMetrics(int charWidth, int charHeight)
{
    charWidth_ = std::max(charWidth, 1);
    charHeight_ = std::max(charHeight, 1);
    lineHeight_ = charHeight_ + extraLineSpacing_;
    RecomputeWindowMetrics();
    if (gutter_.ShowLineNumbers())
        GutterChanged();
    else
        RefreshScrollBars();
    caretChanged_ = false;
    RefreshCaret();
    InvalidateAll();
    scrollBarsChanged_ = false;
}

void TzqCustomEdit::ScrollCaretIntoView()
{
    UpdateScope lock(*this);
    const int col = CaretColumn(), line = CaretLine();
    if (col < ScrollColumn())
        SetScrollColumn(col);
    else if (col > ScrollColumn() + visibleColumns_)
        SetScrollColumn(col - visibleColumns_ + 1);
    if (line < TopLine())
        SetTopLine(line);
    else if (line > TopLine() + visibleRows_ - 1)
        SetTopLine(line - visibleRows_ + 1);
}

ScrollBarInfo TzqCustomEdit::HorzScrollInfo() const
{
    return {1, kMaxColumn - visibleColumns_, visibleColumns_, ScrollColumn()};
}

ScrollBarInfo TzqCustomEdit::VertScrollInfo() const
{
    const long long n = LineCount() + visibleRows_ - 1;
    auto mulDiv = [](long long a, long long b, long long c) { return int((a * b + c / 2) / c); };
    if (n > 32767)
        return {0, 32767, mulDiv(32767, visibleRows_, n), mulDiv(32767, TopLine(), n)};
    return {1, int(std::max<long long>(1, n)), visibleRows_, TopLine()};
}

void TzqCustomEdit::RefreshScrollBars(bool force)
{
    if (!view_ || (updateLock_ > 0 && !force)) {
        scrollBarsChanged_ = true;
        return;
    }
    scrollBarsChanged_ = false;
    if (scrollBars_ == TzqScrollStyle::ssHorizontal || scrollBars_ == TzqScrollStyle::ssBoth)
        view_->SetScrollBar(false, HorzScrollInfo());
    if (scrollBars_ == TzqScrollStyle::ssVertical || scrollBars_ == TzqScrollStyle::ssBoth)
        view_->SetScrollBar(true, VertScrollInfo());
}

EditRect TzqCustomEdit::LineBand(int first, int last, bool gutter) const
{
    if (first == -1 && last == -1)
        return gutter ? EditRect{0, 0, gutterWidth_, clientHeight_}
                      : EditRect{gutterWidth_, 0, clientWidth_, clientHeight_};
    if (first > last)
        std::swap(first, last);
    first = std::max(first, TopLine());
    last = std::min(last, TopLine() + visibleRows_);
    if (last < first)
        return {};
    int top = (first - TopLine()) * lineHeight_;
    int bottom = (last - TopLine() + 1) * lineHeight_;
    return gutter ? EditRect{0, top, gutterWidth_, bottom} : EditRect{gutterWidth_, top, clientWidth_, bottom};
}

void TzqCustomEdit::Invalidate(const EditRect& r)
{
    if (!view_ || !view_->IsVisible() || r.IsEmpty())
        return;
    if (linesUpdating_)
        pendingInvalid_.Unite(r);
    else
        view_->Invalidate(r);
}

void TzqCustomEdit::InvalidateAll()
{
    if (view_)
        view_->InvalidateAll();
}

void TzqCustomEdit::RepaintLines(int first, int last)
{
    Invalidate(LineBand(first, last, false));
}

void TzqCustomEdit::RepaintGutterLines(int first, int last)
{
    Invalidate(LineBand(first, last, true));
}

// ---------------------------------------------------------------- lock, status

void TzqCustomEdit::EndUpdate()
{
    if (--updateLock_ > 0)
        return;
    updateLock_ = 0;
    if (scrollBarsChanged_)
        RefreshScrollBars();
    if (caretChanged_)
        RefreshCaret();
    if (statusChanges_)
        ReportStatusChange(0);
}

void TzqCustomEdit::ReportStatusChange(TzqStatusChanges changes)
{
    statusChanges_ |= changes;
    if (updateLock_ == 0 && OnStatusChange) {
        TzqStatusChanges s = std::exchange(statusChanges_, 0);
        OnStatusChange(s);
    }
}

void TzqCustomEdit::NotifySelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange();
}

// ---------------------------------------------------------------- clipboard

void TzqCustomEdit::PlaceOnClipboard(std::string_view text)
{
    if (text.empty())
        return;
    std::vector<ClipboardItem> items{
        {kPlainTextMimeType, std::string(text)},
        {kControlBlockMimeType, EncodeControlBlock(selectionMode_, text)},
    };
    if (!clipboard_->SetItems(items))
        throw EzqEditError("Clipboard copy operation failed");
}

void TzqCustomEdit::CopyToClipboard()
{
    if (HasSelection())
        PlaceOnClipboard(SelectedText());
}

void TzqCustomEdit::CutToClipboard()
{
    if (!HasSelection())
        return;
    ClampSelectionToText();
    std::string text = SelectedText();
    PlaceOnClipboard(text);
    RecordUndo(TzqChangeKind::ukDeletedBack, selAnchor_, selHead_, text, selectionMode_);
    UndoLockScope locked(*this);
    ReplaceSelection(TzqSelectionMode::smNormal, {});
}

void TzqCustomEdit::PasteFromClipboard()
{
    std::optional<ControlBlock> block;
    if (clipboard_->HasFormat(kControlBlockMimeType))
        if (auto data = clipboard_->Data(kControlBlockMimeType))
            block = DecodeControlBlock(*data);  // a malformed block is ignored
    if (!block) {
        auto plain = clipboard_->HasFormat(kPlainTextMimeType) ? clipboard_->Data(kPlainTextMimeType) : std::nullopt;
        if (!plain)
            return;
        block = ControlBlock{TzqSelectionMode::smNormal, std::move(*plain)};
    }
    const TzqSelectionMode mode = block->mode;
    ClampSelectionToText();
    if (HasSelection())
        RecordUndo(TzqChangeKind::ukSelectionReplaced, selAnchor_, selHead_, SelectedText(), selectionMode_);
    EditPoint start, textStart;
    {
        UndoLockScope locked(*this);
        SetSelectedText({});
        start = CaretPoint();
        textStart = AtText(start);
        if (mode == TzqSelectionMode::smLine)
            start.col = 1;
        ReplaceSelection(mode, block->text);
    }
    InsertedSpan span = SpanOfInsertion(start, mode, block->text);
    if (mode == TzqSelectionMode::smNormal)
        span.start = textStart;
    RecordUndo(TzqChangeKind::ukPasted, span.start, span.end, {}, span.mode, addedLines_);
    if (mode == TzqSelectionMode::smColumn)
        SetCaretPoint({std::min(span.start.col, span.end.col), std::max(span.start.line, span.end.line) + 1});
    ScrollCaretIntoView();
}

// ---------------------------------------------------------------- properties

void TzqCustomEdit::SetOptions(TzqEditorOptions value)
{
    if (value == options_)
        return;
    options_ = value;
    if (!HasOption(zqeoScrollPastEol))
        SetCaretColumn(CaretColumn());
}

void TzqCustomEdit::SetTabWidth(int w)
{
    w = Clamp(w, 0, 16);
    if (w != tabWidth_) {
        tabWidth_ = w;
        InvalidateAll();
    }
}

void TzqCustomEdit::SetMaxUndo(int n)
{
    if (n < 0)
        return;
    undoList_.SetMaxEntries(n);
    redoList_.SetMaxEntries(n);
}

void TzqCustomEdit::SetInsertMode(bool on)
{
    if (on == insertMode_)
        return;
    insertMode_ = on;
    RefreshCaret();
    ReportStatusChange(scInsertModeChanged);
}

void TzqCustomEdit::SetSelectionMode(TzqSelectionMode m)
{
    if (m == selectionMode_)
        return;
    selectionMode_ = m;
    if (HasSelection())
        InvalidateAll();
}

void TzqCustomEdit::SetRightEdge(int col)
{
    if (col != rightEdge_) {
        rightEdge_ = col;
        InvalidateAll();
    }
}

void TzqCustomEdit::SetRightEdgeColor(EditColor c)
{
    if (c == rightEdgeColor_)
        return;
    rightEdgeColor_ = c;
    int x = rightEdge_ * charWidth_ + TextOffset();
    Invalidate({x - 1, 0, x + 2, clientHeight_});
}

void TzqCustomEdit::SetHideSelection(bool on)
{
    if (on != hideSelection_) {
        hideSelection_ = on;
        InvalidateAll();
    }
}

void TzqCustomEdit::SetExtraLineSpacing(int px)
{
    extraLineSpacing_ = px;
    SetCharMetrics(charWidth_, charHeight_);
}

void TzqCustomEdit::SetScrollBars(TzqScrollStyle s)
{
    if (s == scrollBars_)
        return;
    scrollBars_ = s;
    RefreshScrollBars();
    InvalidateAll();
}

void TzqCustomEdit::SetProcessChar(bool on)
{
    processChar_ = on;
    hex_.charArmed = on;
    hex_.charColumn = caretCol_ - scrollColumnIndex_;
    hex_.charRow = caretRow_ - topLineIndex_;
}

void TzqCustomEdit::SetHighlightRun(bool on, int column, int line, int length, EditColor textColor,
                                    EditColor backColor)
{
    hex_.runOn = on;
    hex_.runColumn = column;
    hex_.runLine = line;
    hex_.runLength = length;
    hex_.runTextColor = textColor;
    hex_.runBackColor = backColor;
}

void TzqCustomEdit::SetKeystrokes(const TzqKeyStrokes* keys)
{
    if (!keys)
        keystrokes_.Clear();
    else
        keystrokes_.Assign(*keys);
}

// ---------------------------------------------------------------- undo support

void TzqCustomEdit::ClearUndo()
{
    undoList_.Clear();
    redoList_.Clear();
}

void TzqCustomEdit::LockUndo()
{
    undoList_.Lock();
    redoList_.Lock();
}

void TzqCustomEdit::UnlockUndo()
{
    undoList_.Unlock();
    redoList_.Unlock();
}

void TzqCustomEdit::RecordUndo(TzqChangeKind kind, EditPoint start, EditPoint end, std::string text,
                               TzqSelectionMode mode, int addedLines)
{
    if (!inUndoRedo_ && !undoList_.Locked())
        redoList_.Clear();
    undoList_.AddEntry(kind, start, end, std::move(text), mode, addedLines);
}

void TzqCustomEdit::ShiftMarks(int from, int delta, int floor)
{
    for (auto& m : marks_)
        if (m && m->Line >= from)
            m->Line = std::max(m->Line + delta, floor);
    RepaintGutterLines(-1, -1);
}

}  // namespace brennik
