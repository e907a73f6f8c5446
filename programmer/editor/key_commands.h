// Editor command identifiers, their names, and the key bindings that turn a
// key press (virtual-key code and modifiers) into a command.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brennik {

using TzqEditorCommand = uint16_t;

enum : TzqEditorCommand {
    ecNone = 0,
    ecLeft = 1,
    ecRight = 2,
    ecUp = 3,
    ecDown = 4,
    ecWordLeft = 5,
    ecWordRight = 6,
    ecLineStart = 7,
    ecLineEnd = 8,
    ecPageUp = 9,
    ecPageDown = 10,
    ecPageLeft = 11,
    ecPageRight = 12,
    ecPageTop = 13,
    ecPageBottom = 14,
    ecEditorTop = 15,
    ecEditorBottom = 16,
    ecGotoXY = 17,
    ecSelection = 100,  // offset from a movement command to its selecting form
    ecSelLeft = 101,
    ecSelRight = 102,
    ecSelUp = 103,
    ecSelDown = 104,
    ecSelWordLeft = 105,
    ecSelWordRight = 106,
    ecSelLineStart = 107,
    ecSelLineEnd = 108,
    ecSelPageUp = 109,
    ecSelPageDown = 110,
    ecSelPageLeft = 111,
    ecSelPageRight = 112,
    ecSelPageTop = 113,
    ecSelPageBottom = 114,
    ecSelEditorTop = 115,
    ecSelEditorBottom = 116,
    ecSelGotoXY = 117,
    ecSelectAll = 199,
    ecDeleteLastChar = 401,
    ecDeleteChar = 402,
    ecDeleteWord = 403,
    ecDeleteLastWord = 404,
    ecDeleteBOL = 405,
    ecDeleteEOL = 406,
    ecDeleteLine = 407,
    ecClearAll = 408,
    ecLineBreak = 409,
    ecInsertLine = 410,
    ecChar = 411,
    ecImeStr = 500,
    ecUndo = 601,
    ecRedo = 602,
    ecCut = 603,
    ecCopy = 604,
    ecPaste = 605,
    ecScrollUp = 606,
    ecScrollDown = 607,
    ecScrollLeft = 608,
    ecScrollRight = 609,
    ecInsertMode = 610,
    ecOverwriteMode = 611,
    ecToggleMode = 612,
    ecBlockIndent = 613,
    ecBlockUnindent = 614,
    ecNormalSelect = 615,
    ecColumnSelect = 616,
    ecLineSelect = 617,
    ecGotoMarker0 = 701,
    ecGotoMarker1 = 702,
    ecGotoMarker2 = 703,
    ecGotoMarker3 = 704,
    ecGotoMarker4 = 705,
    ecGotoMarker5 = 706,
    ecGotoMarker6 = 707,
    ecGotoMarker7 = 708,
    ecGotoMarker8 = 709,
    ecGotoMarker9 = 710,
    ecSetMarker0 = 751,
    ecSetMarker1 = 752,
    ecSetMarker2 = 753,
    ecSetMarker3 = 754,
    ecSetMarker4 = 755,
    ecSetMarker5 = 756,
    ecSetMarker6 = 757,
    ecSetMarker7 = 758,
    ecSetMarker8 = 759,
    ecSetMarker9 = 760,
    ecUserFirst = 1001,
};

struct CommandName {
    const char* name;
    TzqEditorCommand command;
};

// The 86 named commands in their fixed order.
const std::vector<CommandName>& CommandNames();
bool CommandFromName(std::string_view name, TzqEditorCommand& command);
bool CommandToName(TzqEditorCommand command, std::string& name);
// The name, or the number in decimal when it has none.
std::string CommandCodeText(TzqEditorCommand command);

// Modifier bits of a key binding.
using TShiftState = uint8_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

// Virtual-key codes used by the bindings.
namespace vk {
inline constexpr uint16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18,
                          Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
                          Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, F10 = 121;
}

// The key that opens a view's pop-up menu at the caret: Shift+F10.  The
// Menu key needs none: the platform turns it into a pop-up request itself.
bool OpensPopupMenu(uint16_t key, TShiftState shift);

// A shortcut value: key code + 0x2000 for Shift, + 0x4000 for Ctrl, + 0x8000 for Alt.
using TShortCut = uint16_t;
TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortcut, uint16_t& key, TShiftState& shift);

class EzqKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TzqKeyStrokes;

class TzqKeyStroke {
public:
    uint16_t KeyCode = 0;
    TShiftState KeyShift = 0;
    uint16_t KeyCode2 = 0;
    TShiftState KeyShift2 = 0;
    TzqEditorCommand Command = ecNone;

    TShortCut ShortCut() const { return brennik::ShortCut(KeyCode, KeyShift); }
    TShortCut ShortCut2() const { return brennik::ShortCut(KeyCode2, KeyShift2); }
    // Raise EzqKeyError "Shortcut already exists" when another item of the
    // collection already has the resulting (ShortCut, ShortCut2) pair.
    void SetShortCut(TShortCut value);
    void SetShortCut2(TShortCut value);
    // Copies keys and command without the duplicate check.
    void Assign(const TzqKeyStroke& source);

private:
    friend class TzqKeyStrokes;
    void CheckUnique(TShortCut first, TShortCut second) const;
    const TzqKeyStrokes* owner_ = nullptr;
};

class TzqKeyStrokes {
public:
    TzqKeyStrokes() = default;
    TzqKeyStrokes(const TzqKeyStrokes&) = delete;
    TzqKeyStrokes& operator=(const TzqKeyStrokes&) = delete;

    int Count() const { return int(items_.size()); }
    TzqKeyStroke& operator[](int i) { return items_.at(size_t(i)); }
    const TzqKeyStroke& operator[](int i) const { return items_.at(size_t(i)); }

    TzqKeyStroke& Add();
    void Clear() { items_.clear(); }
    void Assign(const TzqKeyStrokes& source);

    int IndexOfKey(uint16_t key, TShiftState shift) const;
    int IndexOfKeyPair(uint16_t key, TShiftState shift, uint16_t key2, TShiftState shift2) const;
    int IndexOfShortcutPair(TShortCut shortcut, TShortCut shortcut2) const;

    // The default table: 76 one-key bindings.
    void LoadDefaultBindings();
    // The hex views' set: the default table with every shortcut 0 except the
    // plain and shifted arrow keys, Page Down, Page Up, Home, End, Ctrl+A and Ctrl+C.
    void LoadHexViewBindings();

private:
    std::vector<TzqKeyStroke> items_;
};

// Turns key presses into commands, remembering a possible first key of a
// two-key binding.
class KeyCommandTranslator {
public:
    TzqEditorCommand Translate(const TzqKeyStrokes& keys, uint16_t key, TShiftState shift);
    uint16_t LastKey() const { return lastKey_; }
    TShiftState LastShift() const { return lastShift_; }

private:
    uint16_t lastKey_ = 0;
    TShiftState lastShift_ = 0;
};

}  // namespace brennik
