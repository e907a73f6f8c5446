// The command executor of the editor model: movement, scrolling, modes,
// bookmarks and the commands that change the text.
#include "programmer/editor/custom_edit.h"
#include "programmer/editor/edit_text.h"

#include <algorithm>
#include <cmath>

namespace brennik {

namespace {

// With no highlighter every character from '!' on belongs to a word.
bool IsWordChar(char c)
{
    return uint8_t(c) >= 33;
}

CharSet WordChars()
{
    CharSet s;
    for (int c = 33; c < 256; ++c)
        s.set(size_t(c));
    return s;
}

CharSet SeparatorChars()
{
    CharSet s;
    for (int c = 1; c <= 32; ++c)
        s.set(size_t(c));
    return s;
}

bool IsMovement(TzqEditorCommand c)
{
    return (c >= ecLeft && c <= ecGotoXY) || (c >= ecSelLeft && c <= ecSelGotoXY);
}

}  // namespace

// ---------------------------------------------------------------- frame

void TzqCustomEdit::NotifyProcessCommand(TzqEditorCommand& command, char& ch, const void* data)
{
    auto& handler = command > 1000 ? OnProcessUserCommand : OnProcessCommand;
    if (handler)
        handler(command, ch, data);
}

void TzqCustomEdit::ExecuteCommand(TzqEditorCommand command, char ch, const void* data)
{
    NotifyProcessCommand(command, ch, data);
    if (command == ecNone || command >= ecUserFirst)
        return;
    bool done;
    {
        UpdateScope lock(*this);
        done = RunCommand(command, ch, data);
    }
    if (done && OnCommandDone)
        OnCommandDone();
}

bool TzqCustomEdit::RunCommand(TzqEditorCommand command, char ch, const void* data)
{
    if (IsMovement(command) || command == ecSelectAll)
        return RunMovement(command, data);
    const bool editable = !readOnly_;
    switch (command) {
    case ecScrollUp:
    case ecScrollDown:
    case ecScrollLeft:
    case ecScrollRight:
        RunScroll(command);
        return true;
    case ecInsertMode:
        SetInsertMode(true);
        return true;
    case ecOverwriteMode:
        SetInsertMode(false);
        return true;
    case ecToggleMode:
        SetInsertMode(!insertMode_);
        return true;
    case ecNormalSelect:
        SetSelectionMode(TzqSelectionMode::smNormal);
        return true;
    case ecColumnSelect:
        SetSelectionMode(TzqSelectionMode::smColumn);
        return true;
    case ecLineSelect:
        SetSelectionMode(TzqSelectionMode::smLine);
        return true;
    case ecCopy:
        CopyToClipboard();
        return true;
    case ecUndo:
        if (editable)
            Undo();
        return true;
    case ecRedo:
        if (editable)
            Redo();
        return true;
    case ecCut:
        if (editable && HasSelection())
            CutToClipboard();
        return true;
    case ecPaste:
        if (editable)
            PasteFromClipboard();
        return true;
    case ecLineBreak:
    case ecInsertLine:
        if (!editable)
            return false;
        LineBreak(command == ecLineBreak);
        return true;
    default:
        break;
    }
    if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
        if (bookMarkOptions_.EnableKeys())
            GotoBookmark(command - ecGotoMarker0);
        return true;
    }
    if (command >= ecSetMarker0 && command <= ecSetMarker9) {
        if (bookMarkOptions_.EnableKeys())
            ToggleBookmarkAtCaret(command - ecSetMarker0);
        return true;
    }
    if (!editable)
        return true;
    switch (command) {
    case ecDeleteLastChar:
    case ecDeleteChar:
        if (HasSelection()) {
            // Deleting a selection ends here, without OnCommandDone.
            DeleteSelectionFor(command == ecDeleteChar ? TzqChangeKind::ukDeleted : TzqChangeKind::ukDeletedBack);
            return false;
        }
        command == ecDeleteChar ? DeleteChar() : DeleteLastChar();
        break;
    case ecDeleteWord: {
        EditPoint to = FindNextWordStart();
        if (to != CaretPoint())
            DeleteRange(CaretPoint(), to, TzqChangeKind::ukDeleted, CaretPoint(), CaretPoint());
        break;
    }
    case ecDeleteLastWord: {
        EditPoint from = FindPrevWordStart();
        if (from != CaretPoint())
            DeleteRange(from, CaretPoint(), TzqChangeKind::ukDeleted, from, CaretPoint());
        break;
    }
    case ecDeleteBOL: {
        EditPoint bol{0, CaretLine()};  // column 0 acts as column 1 when undone
        DeleteRange({1, CaretLine()}, CaretPoint(), TzqChangeKind::ukDeletedBack, bol, bol);
        break;
    }
    case ecDeleteEOL:
        DeleteRange(CaretPoint(), {LineLength(CaretLine()) + 1, CaretLine()}, TzqChangeKind::ukDeleted, CaretPoint(),
                    CaretPoint());
        break;
    case ecDeleteLine:
        DeleteLine();
        break;
    case ecClearAll:
        ClearAll();
        break;
    case ecChar:
        if (ch == '\t')
            InsertTabSpaces();
        else if (uint8_t(ch) >= 32 && ch != 127)
            InsertTyped(std::string(1, ch));
        break;
    case ecImeStr:
        if (data)
            InsertTyped(static_cast<const char*>(data));
        break;
    default:
        break;  // ecBlockIndent, ecBlockUnindent and unknown numbers do nothing
    }
    return true;
}

// ---------------------------------------------------------------- movement

void TzqCustomEdit::PlaceCaretAndSelection(EditPoint from, EditPoint to, bool select)
{
    if (select) {
        if (!HasSelection())
            selAnchor_ = selHead_ = from;
        MoveSelectionEnd(to);
    } else {
        CollapseSelectionAt(to);
    }
    SetCaretPoint(to);
}

void TzqCustomEdit::StepCaretHorizontally(int dx, bool select)
{
    const EditPoint from = CaretPoint();
    const int length = LineLength(from.line);
    const bool pastEol = HasOption(zqeoScrollPastEol);
    EditPoint to = from;
    if (!pastEol && dx == -1 && from.col == 1 && from.line > 1) {
        to = {LineLength(from.line - 1) + 1, from.line - 1};
    } else if (!pastEol && dx == 1 && from.col > length && from.line < LineCount()) {
        to = {1, from.line + 1};
    } else {
        to.col = std::max(1, from.col + dx);
        if (dx > 0 && !pastEol)
            to.col = std::min(to.col, length + 1);
    }
    PlaceCaretAndSelection(from, to, select);
}

void TzqCustomEdit::StepCaretVertically(int dy, bool select)
{
    const EditPoint from = CaretPoint();
    long long line = (long long)from.line + dy;
    line = dy >= 0 ? std::min<long long>(line, LineCount()) : std::max<long long>(line, 1);
    PlaceCaretAndSelection(from, {from.col, int(line)}, select);
}

EditPoint TzqCustomEdit::FindNextWordStart() const
{
    const EditPoint caret = CaretPoint();
    if (caret.line < 1 || caret.line > LineCount())
        return caret;
    const std::string& s = lines_[caret.line - 1];
    const int length = int(s.size());
    int c = caret.col;
    if (c < length) {
        if (IsWordChar(s[size_t(c - 1)]))
            c = FindCharInSet(s, c, SeparatorChars());
        if (c > 0)
            c = FindCharInSet(s, c, WordChars());
        if (c == 0)
            c = length + 1;
        return {c, caret.line};
    }
    if (caret.line < LineCount())
        return {std::max(1, FindCharInSet(lines_[caret.line], 1, WordChars())), caret.line + 1};
    return caret;
}

EditPoint TzqCustomEdit::FindPrevWordStart() const
{
    const EditPoint caret = CaretPoint();
    if (caret.line < 1 || caret.line > LineCount())
        return caret;
    const std::string& s = lines_[caret.line - 1];
    int c = std::min(caret.col, int(s.size()) + 1);
    const EditPoint previousLineEnd{LineLength(caret.line - 1) + 1, caret.line - 1};
    if (c > 1) {
        if (!IsWordChar(s[size_t(c - 2)]))
            c = FindCharInSetBackward(s, c - 1, WordChars());
        if (c > 0)
            return {1 + FindCharInSetBackward(s, c - 1, SeparatorChars()), caret.line};
        return caret.line > 1 ? previousLineEnd : EditPoint{1, caret.line};
    }
    return caret.line > 1 ? previousLineEnd : caret;
}

bool TzqCustomEdit::RunMovement(TzqEditorCommand command, const void* data)
{
    if (command == ecSelectAll) {
        SelectAll();
        return true;
    }
    const bool select = command > ecSelection;
    const TzqEditorCommand base = select ? TzqEditorCommand(command - ecSelection) : command;
    const EditPoint caret = CaretPoint();
    auto moveTo = [&](EditPoint to) { PlaceCaretAndSelection(caret, to, select); };
    const int page = HasOption(zqeoHalfPageScroll) ? visibleRows_ / 2 : visibleRows_;
    switch (base) {
    case ecLeft:
        StepCaretHorizontally(-1, select);
        break;
    case ecRight:
        StepCaretHorizontally(1, select);
        break;
    case ecPageLeft:
        StepCaretHorizontally(-visibleColumns_, select);
        break;
    case ecPageRight:
        StepCaretHorizontally(visibleColumns_, select);
        break;
    case ecUp:
        StepCaretVertically(-1, select);
        break;
    case ecDown:
        StepCaretVertically(1, select);
        break;
    case ecPageUp:
        StepCaretVertically(-page, select);
        break;
    case ecPageDown:
        StepCaretVertically(page, select);
        break;
    case ecLineStart:
        moveTo({1, caret.line});
        break;
    case ecLineEnd:
        moveTo({LineLength(caret.line) + 1, caret.line});
        break;
    case ecPageTop:
        moveTo({caret.col, TopLine()});
        break;
    case ecPageBottom:
        moveTo({caret.col, TopLine() + visibleRows_ - 1});
        break;
    case ecEditorTop:
        moveTo({1, 1});
        break;
    case ecEditorBottom: {
        moveTo({LineLength(LineCount()) + 1, LineCount()});
        int top = LineCount() - visibleRows_ / 2;
        if (TopLine() < top)
            SetTopLine(top);
        break;
    }
    case ecGotoXY:
        if (data)
            moveTo(*static_cast<const EditPoint*>(data));
        break;
    case ecWordLeft:
        moveTo(FindPrevWordStart());
        break;
    case ecWordRight:
        moveTo(FindNextWordStart());
        break;
    default:
        break;
    }
    return true;
}

void TzqCustomEdit::RunScroll(TzqEditorCommand command)
{
    switch (command) {
    case ecScrollUp:
        SetTopLine(TopLine() - 1);
        if (CaretLine() > TopLine() + visibleRows_ - 1)
            SetCaretLine(TopLine() + visibleRows_ - 1);
        break;
    case ecScrollDown:
        SetTopLine(TopLine() + 1);
        if (CaretLine() < TopLine())
            SetCaretLine(TopLine());
        break;
    case ecScrollLeft:
        SetScrollColumn(ScrollColumn() - 1);
        if (CaretColumn() > ScrollColumn() + visibleColumns_)
            SetCaretColumn(ScrollColumn() + visibleColumns_);
        break;
    case ecScrollRight:
        SetScrollColumn(ScrollColumn() + 1);
        if (CaretColumn() < ScrollColumn())
            SetCaretColumn(ScrollColumn());
        break;
    default:
        break;
    }
}

void TzqCustomEdit::ToggleBookmarkAtCaret(int number)
{
    if (const auto& mark = marks_[size_t(number)]) {
        const int line = mark->Line;
        ClearBookmark(number);
        if (line == CaretLine())
            return;  // the same key on the same line removes the bookmark
    }
    SetBookmark(number, CaretColumn(), CaretLine());
}

// ---------------------------------------------------------------- editing

EditPoint TzqCustomEdit::DeleteSelectionFor(TzqChangeKind kind)
{
    ClampSelectionToText();
    if (HasSelection()) {
        RecordUndo(kind, selAnchor_, selHead_, SelectedText(), selectionMode_);
        SetSelectedText({});
    }
    return CaretPoint();
}

void TzqCustomEdit::DeleteLastChar()
{
    const EditPoint caret = CaretPoint();
    std::string s = CaretLineText();
    const int length = int(s.size());
    if (caret.col > length + 1) {
        RecordUndo(TzqChangeKind::ukDeletedBack, caret, caret, {}, TzqSelectionMode::smNormal);
        SetCaretColumn(caret.col - 1);
        return;
    }
    if (caret.col >= 2) {
        const int indent = LeadingBlankCount(s);
        if (uint8_t(s[size_t(caret.col - 2)]) <= 32 && caret.col - 1 == indent) {
            // Unindent to the nearest earlier line that is indented less.
            int target = 0;
            for (int l = caret.line - 1; l >= 1; --l) {
                int i = LeadingBlankCount(lines_[l - 1]);
                if (i < indent) {
                    target = i;
                    break;
                }
            }
            const int removed = indent - target;
            std::string gone = s.substr(0, size_t(removed));
            PutLine(caret.line, StripNewTrailingBlanks(s.substr(size_t(removed)), HasTrailingBlank(s)));
            caretCol_ = caret.col - 1 - removed;
            caretChanged_ = true;
            ReportStatusChange(scCaretColumnChanged);
            RecordUndo(TzqChangeKind::ukDeletedBack, CaretPoint(), CaretPoint(), gone, TzqSelectionMode::smNormal);
            return;
        }
        SetCaretColumn(caret.col - 1);
        std::string gone = s.substr(size_t(caret.col - 2), 1);
        const bool hadTrailing = HasTrailingBlank(s);
        s.erase(size_t(caret.col - 2), 1);
        PutLine(caret.line, StripNewTrailingBlanks(s, hadTrailing));
        RecordUndo(TzqChangeKind::ukDeletedBack, CaretPoint(), CaretPoint(), gone, TzqSelectionMode::smNormal);
        return;
    }
    if (caret.line > 1) {
        // Join with the previous line.
        const std::string previous = LineText(caret.line - 1);
        lines_.Delete(caret.line - 1);
        ShiftMarks(caret.line, -1);
        SetCaretPoint({int(previous.size()) + 1, caret.line - 1});
        PutLine(caret.line - 1, previous + s);
        RecordUndo(TzqChangeKind::ukDeletedBack, CaretPoint(), CaretPoint(), "\r\n", TzqSelectionMode::smNormal);
    }
}

void TzqCustomEdit::DeleteChar()
{
    const EditPoint caret = CaretPoint();
    std::string s = CaretLineText();
    if (caret.col <= int(s.size())) {
        RecordUndo(TzqChangeKind::ukDeleted, caret, caret, s.substr(size_t(caret.col - 1), 1),
                   TzqSelectionMode::smNormal);
        const bool hadTrailing = HasTrailingBlank(s);
        s.erase(size_t(caret.col - 1), 1);
        PutLine(caret.line, StripNewTrailingBlanks(s, hadTrailing));
    } else if (caret.line < LineCount()) {
        const std::string& next = lines_[caret.line];
        const bool hadTrailing = HasTrailingBlank(next) || (next.empty() && HasTrailingBlank(s));
        PadTo(s, caret.col - 1);
        RecordUndo(TzqChangeKind::ukDeleted, caret, caret, "\r\n", TzqSelectionMode::smNormal);
        PutLine(caret.line, StripNewTrailingBlanks(s + next, hadTrailing));
        lines_.Delete(caret.line);
        ShiftMarks(caret.line + 1, -1);
    }
}

void TzqCustomEdit::DeleteRange(EditPoint from, EditPoint to, TzqChangeKind kind, EditPoint recStart,
                                EditPoint recEnd)
{
    struct ModeRestore {
        TzqCustomEdit& e;
        TzqSelectionMode saved;
        ~ModeRestore() { e.selectionMode_ = saved; }
    } restore{*this, selectionMode_};
    selectionMode_ = TzqSelectionMode::smNormal;
    // A position past the end of its line stands at the line end: nothing
    // there is deleted, and undo must put the text back at the real end.
    selAnchor_ = AtText(from);
    selHead_ = AtText(to);
    RecordUndo(kind, AtText(recStart), AtText(recEnd), SelectedText(), TzqSelectionMode::smNormal);
    SetSelectedText({});
    SetCaretPoint(CaretPoint());
}

void TzqCustomEdit::DeleteLine()
{
    CollapseSelectionAt(CaretPoint());
    const EditPoint caret = CaretPoint();
    // The only line is emptied, not removed: record just its text.
    std::string text = CaretLineText();
    if (LineCount() > 1)
        text += "\r\n";
    RecordUndo(TzqChangeKind::ukDeleted, {1, caret.line}, caret, text, TzqSelectionMode::smNormal);
    lines_.Delete(caret.line - 1);
    SetCaretPoint(caret);
}

void TzqCustomEdit::LineBreak(bool moveCaret)
{
    DeleteSelectionFor(TzqChangeKind::ukDeletedBack);
    const EditPoint caret = CaretPoint();
    const std::string t = CaretLineText();
    const int n = int(t.size());
    const int indent = LeadingBlankCount(t);
    auto record = [&](std::string text) {
        RecordUndo(TzqChangeKind::ukLineBreak, caret, caret, std::move(text), TzqSelectionMode::smNormal);
    };
    if (n > 0 && caret.col >= 2 && caret.col <= n && caret.col - 1 > indent) {
        // Inside the text: the rest goes to a new line, indented like this one.
        std::string rest = t.substr(size_t(caret.col - 1));
        PutLine(caret.line, TrimRight(t.substr(0, size_t(caret.col - 1))));
        record(rest);
        lines_.Insert(caret.line, std::string(size_t(indent), ' ') + rest);
        if (moveCaret)
            SetCaretPoint({indent + 1, caret.line + 1});
    } else if (n > 0 && caret.col <= n) {
        // At column 1 or within the leading blanks: the whole line moves down.
        PutLine(caret.line, {});
        lines_.Insert(caret.line, t);
        record(t);
        if (moveCaret)
            SetCaretPoint({caret.col, caret.line + 1});
    } else if (n > 0) {
        // Past the end of the text.
        record({});
        const bool blanks = moveCaret && HasOption(zqeoAutoIndent) && !HasOption(zqeoScrollPastEol);
        lines_.Insert(caret.line, blanks ? std::string(size_t(indent), ' ') : std::string());
        if (moveCaret)
            SetCaretPoint({indent + 1, caret.line + 1});
    } else {
        // An empty line: indent like the nearest non-empty line above.
        int j = 0;
        for (int l = caret.line; l >= 1; --l)
            if (!lines_[l - 1].empty()) {
                j = LeadingBlankCount(lines_[l - 1]);
                break;
            }
        record({});
        lines_.Insert(caret.line - 1, {});
        if (moveCaret)
            SetCaretPoint({j + 1, caret.line + 1});
    }
    ShiftMarks(CaretLine(), 1);
}

void TzqCustomEdit::InsertTyped(std::string_view text)
{
    const int length = int(text.size());
    ClampSelectionToText();
    if (HasSelection()) {
        RecordUndo(TzqChangeKind::ukSelectionReplaced, selAnchor_, selHead_, SelectedText(), selectionMode_);
        SetSelectedText({});
        const EditPoint start = CaretPoint();
        SetSelectedText(text);
        RecordUndo(TzqChangeKind::ukInserted, start, CaretPoint(), {}, TzqSelectionMode::smNormal);
    } else {
        OptionOverride pastEol(*this, zqeoScrollPastEol);
        const EditPoint start = CaretPoint();
        const EditPoint recordStart = AtText(start);
        std::string t = CaretLineText();
        const int originalLength = int(t.size());
        PadTo(t, start.col);
        std::string replaced;
        if (!insertMode_) {
            // Only characters that were there count as replaced, not the padding.
            replaced = Columns(t, start.col, std::min(start.col + length, originalLength + 1));
            t.erase(size_t(start.col - 1), size_t(length));
        }
        t.insert(size_t(start.col - 1), text);
        SetCaretColumn(start.col + length);
        if (HasTrailingBlank(CaretLineText())) {
            // Keep the line's own trailing blanks, drop only the padding after the new text.
            const int before = std::max(originalLength, start.col - 1);
            t.resize(size_t(insertMode_ ? before + length : std::max(before, start.col - 1 + length)));
        } else {
            t = TrimRight(std::move(t));
        }
        PutLine(start.line, std::move(t));
        RecordUndo(TzqChangeKind::ukInserted, recordStart, CaretPoint(), replaced, TzqSelectionMode::smNormal);
    }
    if (ScrollColumn() + visibleColumns_ <= CaretColumn())
        SetScrollColumn(ScrollColumn() + std::min(25, visibleColumns_ - 1));
}

void TzqCustomEdit::InsertTabSpaces()
{
    const EditPoint caret = CaretPoint();
    int count = 0;
    if (HasOption(zqeoSmartTabs) && caret.line > 1) {
        // The width of the word above the caret and the blanks after it.
        int l = caret.line - 1;
        while (l >= 1 && LineLength(l) < caret.col)
            --l;
        if (l < 1)
            return;
        const std::string& s = lines_[l - 1];
        size_t i = size_t(caret.col - 1);
        while (i < s.size() && s[i] != ' ')
            ++i;
        while (i < s.size() && s[i] == ' ')
            ++i;
        count = int(i) - (caret.col - 1);
    } else {
        count = tabWidth_ < 2 ? 1 : tabWidth_ - (caret.col - 1) % tabWidth_;
    }
    const EditPoint start = AtText(DeleteSelectionFor(TzqChangeKind::ukDeletedBack));
    {
        OptionOverride pastEol(*this, zqeoScrollPastEol);
        SetSelectedText(std::string(size_t(count), ' '));
    }
    RecordUndo(TzqChangeKind::ukInserted, start, CaretPoint(), {}, TzqSelectionMode::smNormal);
}

// ---------------------------------------------------------------- input

bool TzqCustomEdit::KeyDown(uint16_t key, TShiftState shift)
{
    TzqEditorCommand command = LookupKeyCommand(key, shift);
    if (command == ecNone)
        return false;
    ExecuteCommand(command, 0, nullptr);
    return true;
}

void TzqCustomEdit::KeyPress(char ch)
{
    if (imeCharsToSkip_ > 0) {
        --imeCharsToSkip_;
        return;
    }
    const int top = TopLine();
    if (OnKeyPress)
        OnKeyPress(ch);
    // An armed character highlight stays on its text line when the handler scrolled.
    if (TopLine() != top)
        hex_.charRow -= TopLine() - top;
    if (ch != 0)
        ExecuteCommand(ecChar, ch, nullptr);
}

void TzqCustomEdit::ImeResult(const std::string& text, bool charsFollow)
{
    imeCharsToSkip_ = charsFollow ? int(text.size()) : 0;
    ExecuteCommand(ecImeStr, 0, text.c_str());
}

void TzqCustomEdit::CaretFromPixel(int x, int y)
{
    const double col = ScrollColumn() + double(x - gutterWidth_ - 2) / charWidth_;
    const int line = TopLine() + y / lineHeight_;
    SetCaretPoint({int(std::lround(col)), line});
}

}  // namespace brennik
