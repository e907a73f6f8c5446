// TzqCustomEdit: the GUI-free model of the multi-line, fixed-pitch editor
// control on which every text view of the programmer is built.
//
// The model owns the line store, caret, selection, key bindings, undo lists,
// bookmarks and the view geometry that commands need (visible rows and
// columns, top line, left column).  A widget paints from it and forwards
// events to it; it reaches the widget only through TzqEditView (repaints,
// scroll bars, caret) and the system clipboard through EditClipboard.
#pragma once

#include "programmer/editor/edit_clipboard.h"
#include "programmer/editor/edit_list.h"
#include "programmer/editor/edit_support.h"
#include "programmer/editor/edit_types.h"
#include "programmer/editor/key_commands.h"
#include "programmer/editor/undo_list.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennik {

// A rectangle in client pixels; right and bottom are exclusive.
struct EditRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    void Unite(const EditRect& r);
    friend bool operator==(const EditRect&, const EditRect&) = default;
};

struct ScrollBarInfo {
    int min = 0, max = 0, page = 0, pos = 0;
    friend bool operator==(const ScrollBarInfo&, const ScrollBarInfo&) = default;
};

// What the widget does for the model.  Every operation may be a no-op.
class TzqEditView {
public:
    virtual ~TzqEditView() = default;
    virtual bool IsVisible() const { return true; }
    virtual bool HasFocus() const { return false; }
    virtual void Invalidate(const EditRect& rect) {}  // repaint later, no erase
    virtual void InvalidateAll() {}
    virtual void ScrollContents(int dy) {}  // move the text area's pixels by dy
    virtual void SetScrollBar(bool vertical, const ScrollBarInfo& info) {}
    virtual void PlaceCaret(int x, int y, bool visible) {}
};

enum class TzqMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// What a mouse move with the button held asks of the widget.
enum class TzqMouseMoveAction : uint8_t { None, StartDrag, Selected, AutoScroll };

// Scroll-bar action codes, as the scroll bars report them.
enum TzqScrollCode : int {
    sbLineUp = 0, sbLineDown = 1, sbPageUp = 2, sbPageDown = 3, sbThumbPosition = 4,
    sbThumbTrack = 5, sbTop = 6, sbBottom = 7, sbEndScroll = 8,
};

// The caret's shape in the current mode: size and offset from the cell's top left.
struct CaretShape {
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
};

// What the hex views add to the text drawer: the address column, one armed
// character and a highlighted run.
struct HexDrawState {
    bool splitText = false;
    EditColor splitColor = clBlack;
    EditColor charColor = clBlack;
    bool charArmed = false;
    int charColumn = 0;  // visible column, 0-based
    int charRow = 0;     // visible row, 0-based
    bool runOn = false;
    int runColumn = 0;  // 0-based
    int runLine = 0;    // 0-based
    int runLength = 0;
    EditColor runTextColor = clBlack;
    EditColor runBackColor = 0;  // 0 keeps the background
};

class TzqCustomEdit {
public:
    static constexpr int kMaxColumn = 1024;

    TzqCustomEdit();
    virtual ~TzqCustomEdit() = default;
    TzqCustomEdit(const TzqCustomEdit&) = delete;
    TzqCustomEdit& operator=(const TzqCustomEdit&) = delete;

    // Platform: neither is owned.  Without a clipboard a private one is used.
    void SetView(TzqEditView* view) { view_ = view; }
    void SetClipboard(EditClipboard* clipboard);

    // ---- line store and text
    TzqEditList& Lines() { return lines_; }
    const TzqEditList& Lines() const { return lines_; }
    int LineCount() const { return lines_.Count(); }
    void SetLines(const std::vector<std::string>& lines) { lines_.Assign(lines); }
    std::string GetText() const { return lines_.Text(); }
    void SetText(std::string_view text) { lines_.SetText(text); }
    std::string CaretLineText() const;
    void SetCaretLineText(std::string text);

    // ---- caret (1-based)
    int CaretColumn() const { return caretCol_ + 1; }
    int CaretLine() const { return caretRow_ + 1; }
    EditPoint CaretPoint() const { return {CaretColumn(), CaretLine()}; }
    void SetCaretColumn(int col) { SetCaretPoint({col, CaretLine()}); }
    void SetCaretLine(int line) { SetCaretPoint({CaretColumn(), line}); }
    virtual void SetCaretPoint(EditPoint p);
    int CaretPixelX() const { return caretCol_ * charWidth_ + TextOffset(); }
    int CaretPixelY() const { return lineHeight_ * (caretRow_ - topLineIndex_) + 1; }
    void RefreshCaret();
    CaretShape CurrentCaretShape() const;

    // ---- selection
    EditPoint SelectionAnchor() const { return selAnchor_; }
    EditPoint SelectionHead() const { return selHead_; }
    void SetSelectionAnchor(EditPoint p) { selAnchor_ = p; }  // unclamped
    void SetSelectionHead(EditPoint p) { selHead_ = p; }      // unclamped
    EditPoint FirstSelectedPos() const;
    EditPoint LastSelectedPos() const;
    bool HasSelection() const;
    bool PointInSelection(EditPoint p) const;
    void CollapseSelectionAt(EditPoint p);
    void MoveSelectionEnd(EditPoint p);
    void SelectAll();
    std::string SelectedText() const;
    void SetSelectedText(std::string_view text) { ReplaceSelection(TzqSelectionMode::smNormal, text); }
    // Deletes the selection (in SelectionMode) and inserts text at the caret
    // in the given mode; count receives the last piece's length in column mode.
    void ReplaceSelection(TzqSelectionMode mode, std::string_view text, int* count = nullptr);
    // Leading characters with codes 1 to 32, counted only with zqeoAutoIndent.
    int LeadingBlankCount(std::string_view text) const;
    void SelectWordAt(EditPoint p);
    // Character offsets of the whole text (each line counts length + 2).
    void SetSelStart(int offset);
    void SetSelEnd(int offset);

    // ---- view geometry
    int TopLine() const { return topLineIndex_ + 1; }
    void SetTopLine(int line);
    int ScrollColumn() const { return scrollColumnIndex_ + 1; }
    void SetScrollColumn(int col);
    int VisibleColumns() const { return visibleColumns_; }
    int VisibleRows() const { return visibleRows_; }
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    int GutterWidth() const { return gutterWidth_; }
    int TextOffset() const { return gutterWidth_ + 2 - scrollColumnIndex_ * charWidth_; }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void ApplyGutterWidth(int width);
    // The widget's size changed.
    void SetClientSize(int width, int height);
    // The font changed: cell width and height as measured by the widget.
    void SetCharMetrics(int charWidth, int charHeight);
    void ScrollCaretIntoView();
    void RefreshScrollBars(bool force = false);
    ScrollBarInfo HorzScrollInfo() const;
    ScrollBarInfo VertScrollInfo() const;
    void RepaintLines(int first, int last);
    void RepaintGutterLines(int first, int last);
    EditRect PendingInvalidRect() const { return pendingInvalid_; }

    // ---- paint lock and status
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate();
    void ReportStatusChange(TzqStatusChanges changes);
    virtual void NotifySelectionChange();

    // ---- clipboard
    void PlaceOnClipboard(std::string_view text);
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // ---- properties
    TzqEditorOptions Options() const { return options_; }
    void SetOptions(TzqEditorOptions value);
    bool HasOption(TzqEditorOption o) const { return (options_ & o) != 0; }
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int w);
    int MaxUndo() const { return undoList_.MaxEntries(); }
    void SetMaxUndo(int n);
    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool on);
    TzqCaretType InsertCaret() const { return insertCaret_; }
    TzqCaretType OverwriteCaret() const { return overwriteCaret_; }
    void SetInsertCaret(TzqCaretType t) { insertCaret_ = t; }
    void SetOverwriteCaret(TzqCaretType t) { overwriteCaret_ = t; }
    TzqSelectionMode SelectionMode() const { return selectionMode_; }
    void SetSelectionMode(TzqSelectionMode m);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    int RightEdge() const { return rightEdge_; }
    void SetRightEdge(int col);
    EditColor RightEdgeColor() const { return rightEdgeColor_; }
    void SetRightEdgeColor(EditColor c);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool on);
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool on) { wantTabs_ = on; }
    int ExtraLineSpacing() const { return extraLineSpacing_; }
    void SetExtraLineSpacing(int px);
    TzqScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TzqScrollStyle s);
    EditColor Color() const { return color_; }
    void SetColor(EditColor c) { color_ = c; }
    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }

    // Hex-view additions.
    const HexDrawState& HexState() const { return hex_; }
    bool SplitText() const { return hex_.splitText; }
    void SetSplitText(bool on) { hex_.splitText = on; }
    void SetSplitColor(EditColor c) { hex_.splitColor = c; }
    void SetCharColor(EditColor c) { hex_.charColor = c; }
    bool ProcessChar() const { return processChar_; }
    void SetProcessChar(bool on);
    bool EnableHorizontalScroll() const { return enableHorizontalScroll_; }
    void SetEnableHorizontalScroll(bool on) { enableHorizontalScroll_ = on; }
    void SetHighlightRun(bool on, int column, int line, int length, EditColor textColor, EditColor backColor);

    TzqGutter& Gutter() { return gutter_; }
    TzqSelectedColor& SelectedColor() { return selectedColor_; }
    const TzqSelectedColor& SelectedColor() const { return selectedColor_; }
    const TzqGutter& Gutter() const { return gutter_; }
    const TzqBookMarkOpt& BookMarkOptions() const { return bookMarkOptions_; }
    TzqBookMarkOpt& BookMarkOptions() { return bookMarkOptions_; }

    // ---- key bindings
    TzqKeyStrokes& Keystrokes() { return keystrokes_; }
    void SetKeystrokes(const TzqKeyStrokes* keys);
    virtual void ResetKeystrokes() { keystrokes_.LoadDefaultBindings(); }
    // The command for a key press; maintains the first key of a two-key binding.
    TzqEditorCommand LookupKeyCommand(uint16_t key, TShiftState shift)
    {
        return keyTranslator_.Translate(keystrokes_, key, shift);
    }
    const KeyCommandTranslator& KeyTranslator() const { return keyTranslator_; }

    // ---- undo lists
    TUndoList& UndoList() { return undoList_; }
    TUndoList& RedoList() { return redoList_; }
    bool UndoAvailable() const { return undoList_.EntryCount() > 0; }
    bool RedoAvailable() const { return redoList_.EntryCount() > 0; }
    void ClearUndo();
    void LockUndo();
    void UnlockUndo();

    // Undoes the newest change (with the changes chained to it); Redo the reverse.
    void Undo();
    void Redo();
    // Replaces the selection (or inserts at the caret) by text, recorded for undo.
    void ReplaceSelectionRecorded(std::string_view text);

    // ---- bookmarks
    const std::optional<TMark>& Mark(int number) const { return marks_.at(size_t(number)); }
    void SetBookmark(int number, int column, int line);
    void ClearBookmark(int number);
    void GotoBookmark(int number);

    // ---- commands
    // Runs one editor command inside the paint lock.  Data: a const EditPoint*
    // for ecGotoXY/ecSelGotoXY, a zero-terminated const char* for ecImeStr.
    virtual void ExecuteCommand(TzqEditorCommand command, char ch = 0, const void* data = nullptr);
    virtual void NotifyProcessCommand(TzqEditorCommand& command, char& ch, const void* data);
    virtual EditPoint FindNextWordStart() const;
    virtual EditPoint FindPrevWordStart() const;
    void StepCaretHorizontally(int dx, bool select);
    void StepCaretVertically(int dy, bool select);
    void PlaceCaretAndSelection(EditPoint from, EditPoint to, bool select);
    void ClearAll() { lines_.Clear(); }

    // ---- input forwarded by the widget
    // A key press; true when it ran a command.
    bool KeyDown(uint16_t key, TShiftState shift);
    // A typed character: OnKeyPress may change it (0 swallows it).
    void KeyPress(char ch);
    // An input-method result; the character messages that follow it are
    // skipped (charsFollow: the system sends the result's characters again).
    void ImeResult(const std::string& text, bool charsFollow = true);
    // Places the caret at the text position under a client pixel.
    void CaretFromPixel(int x, int y);
    // Drops the selected text at a position: moves it, or copies it when copy is set.
    void DropText(EditPoint target, bool copy);
    // Ends an armed character highlight once it was drawn.
    void DisarmCharHighlight() { hex_.charArmed = false; }

    // ---- mouse, wheel and scroll bars (client pixels)
    // A press.  secondClick: the press completes a double click.  hasPopup:
    // the control has a pop-up menu.  False when the press is ignored.
    bool MouseDown(TzqMouseButton button, bool shift, int x, int y, bool secondClick, bool hasPopup);
    // A move while the press is held (captured).
    TzqMouseMoveAction MouseMove(int x, int y, bool leftHeld, int dragDistance);
    // One round of the drag-select auto-scroll with the cursor at (x, y).
    // False when the cursor is back inside the text area (the rounds end);
    // pause tells whether the next round waits 100 ms.
    bool AutoScrollStep(int x, int y, bool& pause);
    void MouseUp(TzqMouseButton button, int x, int y, bool hasPopup);
    // The double click: selects the word at the caret.
    void DoubleClick();
    bool WaitingForDrag() const { return waitForDrag_; }
    void CancelDragWait() { waitForDrag_ = false; }
    // The selection at the press that started a drag, ordered.
    EditPoint MouseDownSelFirst() const { return mouseDownSelFirst_; }
    EditPoint MouseDownSelLast() const { return mouseDownSelLast_; }
    EditPoint MouseDownPixel() const { return {mouseDownX_, mouseDownY_}; }
    // The text position under a client pixel, as the cursor choice sees it.
    EditPoint PixelToTextPoint(int x, int y) const;
    // True when the cursor over (x, y) is the arrow (over a draggable selection).
    bool ArrowCursorAt(int x, int y) const;
    bool InTextArea(int x, int y) const { return x >= gutterWidth_ && x < clientWidth_ && y >= 0 && y < clientHeight_; }
    // A scroll-bar action (code and the thumb position).
    void VScroll(int code, int pos);
    void HScroll(int code, int pos);
    // The wheel: delta in 1/120 notches, ctrl held, the system's lines per notch (-1: a page).
    void MouseWheel(int delta, bool ctrl, int linesPerNotch);

    // ---- events
    std::function<void()> OnChange;
    std::function<void()> OnSelectionChange;
    std::function<void(TzqStatusChanges)> OnStatusChange;
    std::function<void()> OnCommandDone;
    std::function<void(TzqEditorCommand&, char&, const void*)> OnProcessCommand;
    std::function<void(TzqEditorCommand&, char&, const void*)> OnProcessUserCommand;
    std::function<void(char&)> OnKeyPress;
    // May change the new mark or reset it to refuse the bookmark.
    std::function<void(std::optional<TMark>&)> OnPlaceBookmark;

protected:
    // Records a change for undo.  A record of the user's own edit empties the
    // redo list; records written while undoing or redoing do not.
    void RecordUndo(TzqChangeKind kind, EditPoint start, EditPoint end, std::string text,
                    TzqSelectionMode mode, int addedLines = 0);
    // Moves every bookmark on line `from` or below by delta lines (never above line `floor`).
    void ShiftMarks(int from, int delta, int floor = 1);
    int LineLength(int line) const;  // 0 when the line does not exist
    // The position with a column past the line end moved to the line end.
    // Text inserted past the end pads the line first; recording its start
    // here makes the padding part of what undo takes out again.
    EditPoint AtText(EditPoint p) const { return {std::min(p.col, LineLength(p.line) + 1), p.line}; }
    std::string LineText(int line) const;
    void PutLine(int line, std::string text) { lines_.Put(line - 1, std::move(text)); }

    // Temporarily switches an option on, restoring it on scope exit.
    class OptionOverride {
    public:
        OptionOverride(TzqCustomEdit& e, TzqEditorOption o) : e_(e), o_(o), was_(e.HasOption(o)) { e.options_ |= o; }
        ~OptionOverride()
        {
            if (!was_)
                e_.options_ &= TzqEditorOptions(~o_);
        }

    private:
        TzqCustomEdit& e_;
        TzqEditorOption o_;
        bool was_;
    };

    // Both undo lists locked for a scope.
    class UndoLockScope {
    public:
        explicit UndoLockScope(TzqCustomEdit& e) : e_(e) { e.LockUndo(); }
        ~UndoLockScope() { e_.UnlockUndo(); }

    private:
        TzqCustomEdit& e_;
    };

    // The paint lock as a scope.
    class UpdateScope {
    public:
        explicit UpdateScope(TzqCustomEdit& e) : e_(e) { e.BeginUpdate(); }
        ~UpdateScope() { e_.EndUpdate(); }

    private:
        TzqCustomEdit& e_;
    };

    TzqEditList lines_;
    TzqEditView* view_ = nullptr;
    EditClipboard* clipboard_ = nullptr;
    MemoryClipboard ownClipboard_;

    int caretCol_ = 0;  // 0-based
    int caretRow_ = 0;  // 0-based
    EditPoint selAnchor_;
    EditPoint selHead_;
    TzqSelectionMode selectionMode_ = TzqSelectionMode::smNormal;

    int clientWidth_ = 200;
    int clientHeight_ = 150;
    int charWidth_ = 8;
    int charHeight_ = 16;
    int lineHeight_ = 16;
    int gutterWidth_ = 30;
    int visibleColumns_ = 0;
    int visibleRows_ = 0;
    int topLineIndex_ = 0;
    int scrollColumnIndex_ = 0;

    int updateLock_ = 0;
    bool caretChanged_ = false;
    bool scrollBarsChanged_ = false;
    bool linesUpdating_ = false;
    EditRect pendingInvalid_;
    TzqStatusChanges statusChanges_ = 0;

    TzqEditorOptions options_ = kDefaultEditorOptions;
    int tabWidth_ = 8;
    bool insertMode_ = true;
    TzqCaretType insertCaret_ = TzqCaretType::ctVerticalLine;
    TzqCaretType overwriteCaret_ = TzqCaretType::ctBlock;
    bool readOnly_ = false;
    int rightEdge_ = 80;
    EditColor rightEdgeColor_ = clSilver;
    bool hideSelection_ = false;
    bool wantTabs_ = false;
    int extraLineSpacing_ = 0;
    TzqScrollStyle scrollBars_ = TzqScrollStyle::ssBoth;
    EditColor color_ = clWindow;
    bool modified_ = false;
    HexDrawState hex_;
    bool processChar_ = false;
    bool enableHorizontalScroll_ = false;

    TzqGutter gutter_;
    TzqSelectedColor selectedColor_;
    TzqBookMarkOpt bookMarkOptions_;
    TzqKeyStrokes keystrokes_;
    KeyCommandTranslator keyTranslator_;

    TUndoList undoList_;
    TUndoList redoList_;
    bool inUndoRedo_ = false;
    bool undoing_ = false;
    int addedLines_ = 0;  // lines the last column insertion appended  // undo restores lines exactly: no blanks are stripped
    std::array<std::optional<TMark>, 10> marks_;

    // The span that an insertion of text at start in mode covers, as an undo
    // record needs it to take the insertion out again.
    struct InsertedSpan {
        EditPoint start, end;
        TzqSelectionMode mode;
    };
    InsertedSpan SpanOfInsertion(EditPoint start, TzqSelectionMode mode, std::string_view text) const;
    // Places the caret even beyond the end of a line.
    void PlaceCaretUnclamped(EditPoint p);
    // In normal mode a selection end past the end of its line stands at the
    // line end: nothing there is selected, and undo records must say where the
    // text really was.
    void ClampSelectionToText();

    int imeCharsToSkip_ = 0;
    bool waitForDrag_ = false;
    bool doubleClicked_ = false;
    EditPoint mouseDownSelFirst_;
    EditPoint mouseDownSelLast_;
    int mouseDownX_ = 0;
    int mouseDownY_ = 0;
    int wheelAccumulator_ = 0;

private:
    bool RunCommand(TzqEditorCommand command, char ch, const void* data);
    bool RunMovement(TzqEditorCommand command, const void* data);
    void RunScroll(TzqEditorCommand command);
    void ToggleBookmarkAtCaret(int number);
    void DeleteLastChar();
    void DeleteChar();
    void DeleteRange(EditPoint from, EditPoint to, TzqChangeKind kind, EditPoint recStart, EditPoint recEnd);
    void DeleteLine();
    void LineBreak(bool moveCaret);
    void InsertTyped(std::string_view text);
    void InsertTabSpaces();
    // Records and deletes the selection before new text comes; returns where it goes.
    EditPoint DeleteSelectionFor(TzqChangeKind kind);
    void UndoInsertion(const UndoEntry& u);
    void UndoDeletion(const UndoEntry& u);
    void UndoLineBreak(const UndoEntry& u);

    void BindLineEvents();
    void LinesChanged();
    void LinesCleared();
    void GutterChanged();
    void RecomputeWindowMetrics();
    void DeleteSelectionText(EditPoint& caret);
    void InsertText(TzqSelectionMode mode, std::string_view text, EditPoint& caret, int* count);
    EditRect LineBand(int first, int last, bool gutter) const;
    void Invalidate(const EditRect& r);
    void InvalidateAll();
};

}  // namespace brennik
