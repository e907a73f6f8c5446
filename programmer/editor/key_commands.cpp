/*
 * Maps editor command numbers to and from their names, packs a key code and modifier set into one
 * 16-bit shortcut and back, and keeps the ordered collection of key bindings that turns key
 * presses into commands. TzqKeyStrokes owns its TzqKeyStroke items and gives each one a back
 * pointer, so an item's SetShortCut and SetShortCut2 can refuse a (first, second) shortcut pair
 * that another item already holds. The default and hex-view loaders fill the collection straight
 * from one shared table and skip that check. KeyCommandTranslator looks each press up in a
 * collection, trying a two-key binding with the previous key first, and remembers an unbound key
 * as a possible first key.
 */
#include "programmer/editor/key_commands.h"

#include <algorithm>
#include <utility>

namespace brennik {

// Builds the table once, on the first call, through a static local initialized by the lambda;
// later calls return the same vector. The order is fixed: the 66 listed entries ending with
// ecUserFirst (1001), then ecGotoMarker0..9 (701..710) and ecSetMarker0..9 (751..760), so the
// table is not sorted by number.
const std::vector<CommandName>& CommandNames()
{
    static const std::vector<CommandName> names = [] {
        std::vector<CommandName> t = {
            {"ecNone", ecNone},
            {"ecLeft", ecLeft},
            {"ecRight", ecRight},
            {"ecUp", ecUp},
            {"ecDown", ecDown},
            {"ecWordLeft", ecWordLeft},
            {"ecWordRight", ecWordRight},
            {"ecLineStart", ecLineStart},
            {"ecLineEnd", ecLineEnd},
            {"ecPageUp", ecPageUp},
            {"ecPageDown", ecPageDown},
            {"ecPageLeft", ecPageLeft},
            {"ecPageRight", ecPageRight},
            {"ecPageTop", ecPageTop},
            {"ecPageBottom", ecPageBottom},
            {"ecEditorTop", ecEditorTop},
            {"ecEditorBottom", ecEditorBottom},
            {"ecGotoXY", ecGotoXY},
            {"ecSelLeft", ecSelLeft},
            {"ecSelRight", ecSelRight},
            {"ecSelUp", ecSelUp},
            {"ecSelDown", ecSelDown},
            {"ecSelWordLeft", ecSelWordLeft},
            {"ecSelWordRight", ecSelWordRight},
            {"ecSelLineStart", ecSelLineStart},
            {"ecSelLineEnd", ecSelLineEnd},
            {"ecSelPageUp", ecSelPageUp},
            {"ecSelPageDown", ecSelPageDown},
            {"ecSelPageLeft", ecSelPageLeft},
            {"ecSelPageRight", ecSelPageRight},
            {"ecSelPageTop", ecSelPageTop},
            {"ecSelPageBottom", ecSelPageBottom},
            {"ecSelEditorTop", ecSelEditorTop},
            {"ecSelEditorBottom", ecSelEditorBottom},
            {"ecSelGotoXY", ecSelGotoXY},
            {"ecSelectAll", ecSelectAll},
            {"ecDeleteLastChar", ecDeleteLastChar},
            {"ecDeleteChar", ecDeleteChar},
            {"ecDeleteWord", ecDeleteWord},
            {"ecDeleteLastWord", ecDeleteLastWord},
            {"ecDeleteBOL", ecDeleteBOL},
            {"ecDeleteEOL", ecDeleteEOL},
            {"ecDeleteLine", ecDeleteLine},
            {"ecClearAll", ecClearAll},
            {"ecLineBreak", ecLineBreak},
            {"ecInsertLine", ecInsertLine},
            {"ecChar", ecChar},
            {"ecImeStr", ecImeStr},
            {"ecUndo", ecUndo},
            {"ecRedo", ecRedo},
            {"ecCut", ecCut},
            {"ecCopy", ecCopy},
            {"ecPaste", ecPaste},
            {"ecScrollUp", ecScrollUp},
            {"ecScrollDown", ecScrollDown},
            {"ecScrollLeft", ecScrollLeft},
            {"ecScrollRight", ecScrollRight},
            {"ecInsertMode", ecInsertMode},
            {"ecOverwriteMode", ecOverwriteMode},
            {"ecToggleMode", ecToggleMode},
            {"ecBlockIndent", ecBlockIndent},
            {"ecBlockUnindent", ecBlockUnindent},
            {"ecNormalSelect", ecNormalSelect},
            {"ecColumnSelect", ecColumnSelect},
            {"ecLineSelect", ecLineSelect},
            {"ecUserFirst", ecUserFirst},
        };
        static const char* const gotoNames[] = {"ecGotoMarker0", "ecGotoMarker1", "ecGotoMarker2", "ecGotoMarker3",
                                                "ecGotoMarker4", "ecGotoMarker5", "ecGotoMarker6", "ecGotoMarker7",
                                                "ecGotoMarker8", "ecGotoMarker9"};
        static const char* const setNames[] = {"ecSetMarker0", "ecSetMarker1", "ecSetMarker2", "ecSetMarker3",
                                               "ecSetMarker4", "ecSetMarker5", "ecSetMarker6", "ecSetMarker7",
                                               "ecSetMarker8", "ecSetMarker9"};
        // Names come from the arrays and numbers from the base plus the offset, so the arrays must
        // stay in step with the enum: i = 3 gives "ecGotoMarker3" with 701 + 3 = 704.
        for (int i = 0; i < 10; ++i)
            t.push_back({gotoNames[i], TzqEditorCommand(ecGotoMarker0 + i)});
        for (int i = 0; i < 10; ++i)
            t.push_back({setNames[i], TzqEditorCommand(ecSetMarker0 + i)});
        return t;
    }();
    return names;
}

// Linear search with an exact, case-sensitive comparison, and the first match wins. When nothing
// matches it returns false and leaves command as it was.
bool CommandFromName(std::string_view name, TzqEditorCommand& command)
{
    for (const auto& n : CommandNames()) {
        if (name == n.name) {
            command = n.command;
            return true;
        }
    }
    return false;
}

// Reverse lookup by number, where the first match wins; name is written only on success.
bool CommandToName(TzqEditorCommand command, std::string& name)
{
    for (const auto& n : CommandNames()) {
        if (n.command == command) {
            name = n.name;
            return true;
        }
    }
    return false;
}

// Numbers without a name fall back to decimal text: 1234 gives "1234", while 754 gives
// "ecSetMarker3".
std::string CommandCodeText(TzqEditorCommand command)
{
    std::string name;
    return CommandToName(command, name) ? name : std::to_string(command);
}

// Shift must be the only modifier, so plain F10 and Shift+Ctrl+F10 both give false.
bool OpensPopupMenu(uint16_t key, TShiftState shift) { return key == vk::F10 && shift == ssShift; }

// Key 0 means no shortcut and gives 0 whatever the modifiers, so a cleared binding always encodes
// as 0.
TShortCut ShortCut(uint16_t key, TShiftState shift)
{
    if (key == 0)
        return 0;
    // The key keeps its low 13 bits and the modifiers take bits 13-15. For example, Ctrl+'C' is 67
    // | 0x4000 = 16451, and Shift+Ctrl+Alt+Left is 37 | 0xE000 = 57381.
    TShortCut s = key & 0x1FFF;
    if (shift & ssShift)
        s |= 0x2000;
    if (shift & ssCtrl)
        s |= 0x4000;
    if (shift & ssAlt)
        s |= 0x8000;
    return s;
}

// Inverse of ShortCut: bits 13-15 become the modifier flags and the low 13 bits become the key, so
// 0 yields key 0 with no modifiers.
void ShortCutToKey(TShortCut shortcut, uint16_t& key, TShiftState& shift)
{
    key = shortcut & 0x1FFF;
    shift = 0;
    if (shortcut & 0x2000)
        shift |= ssShift;
    if (shortcut & 0x4000)
        shift |= ssCtrl;
    if (shortcut & 0x8000)
        shift |= ssAlt;
}

// Compares the encoded pair against every other item of the owning collection. The item itself is
// skipped, so setting its current shortcut again is not a conflict. A stroke with no owner is
// never checked.
void TzqKeyStroke::CheckUnique(TShortCut first, TShortCut second) const
{
    if (!owner_)
        return;
    for (int i = 0; i < owner_->Count(); ++i) {
        const TzqKeyStroke& other = (*owner_)[i];
        if (&other != this && other.ShortCut() == first && other.ShortCut2() == second)
            throw EzqKeyError("Shortcut already exists");
    }
}

// The check runs before the write, so when it throws the stroke keeps its old keys. Zero skips the
// check, so any number of strokes may be cleared. The pair tested is the new first shortcut
// together with the current second one.
void TzqKeyStroke::SetShortCut(TShortCut value)
{
    if (value != 0)
        CheckUnique(value, ShortCut2());
    ShortCutToKey(value, KeyCode, KeyShift);
}

// Works like SetShortCut for the second key: the new second shortcut is tested together with the
// current first one.
void TzqKeyStroke::SetShortCut2(TShortCut value)
{
    if (value != 0)
        CheckUnique(ShortCut(), value);
    ShortCutToKey(value, KeyCode2, KeyShift2);
}

// Copies only the five public fields; owner_ is left alone, so the item stays tied to its own
// collection.
void TzqKeyStroke::Assign(const TzqKeyStroke& source)
{
    KeyCode = source.KeyCode;
    KeyShift = source.KeyShift;
    KeyCode2 = source.KeyCode2;
    KeyShift2 = source.KeyShift2;
    Command = source.Command;
}

// The new item starts with zero keys and ecNone until the caller fills it in.
TzqKeyStroke& TzqKeyStrokes::Add()
{
    items_.emplace_back();
    // Items keep a pointer to their collection for the duplicate check;
    // growing the vector moves items, so refresh every back pointer.
    for (auto& it : items_)
        it.owner_ = this;
    return items_.back();
}

// The self-check matters because Clear would otherwise empty the source before it is read. Each
// copy goes through Add, so it points to this collection, and through the stroke's Assign, so no
// duplicate check runs.
void TzqKeyStrokes::Assign(const TzqKeyStrokes& source)
{
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add().Assign(source[i]);
}

// Matches only single-key bindings (second key 0), and the second modifier is not examined.
// Returns the first matching index, or -1 if none matches.
int TzqKeyStrokes::IndexOfKey(uint16_t key, TShiftState shift) const
{
    for (int i = 0; i < Count(); ++i) {
        const auto& k = items_[size_t(i)];
        if (k.KeyCode == key && k.KeyShift == shift && k.KeyCode2 == 0)
            return i;
    }
    return -1;
}

// All four fields must match exactly, so even with key2 at 0 the shift2 value must also match.
int TzqKeyStrokes::IndexOfKeyPair(uint16_t key, TShiftState shift, uint16_t key2, TShiftState shift2) const
{
    for (int i = 0; i < Count(); ++i) {
        const auto& k = items_[size_t(i)];
        if (k.KeyCode == key && k.KeyShift == shift && k.KeyCode2 == key2 && k.KeyShift2 == shift2)
            return i;
    }
    return -1;
}

// Matches on encoded shortcuts, so modifiers on a zero key are ignored: any key code 0 encodes to
// 0.
int TzqKeyStrokes::IndexOfShortcutPair(TShortCut shortcut, TShortCut shortcut2) const
{
    for (int i = 0; i < Count(); ++i) {
        const auto& k = items_[size_t(i)];
        if (k.ShortCut() == shortcut && k.ShortCut2() == shortcut2)
            return i;
    }
    return -1;
}

namespace {

// One row of the built-in table. inHexView marks the 14 rows whose keys survive in
// LoadHexViewBindings.
struct DefaultBinding {
    uint16_t key;
    TShiftState shift;
    TzqEditorCommand command;
    bool inHexView;  // kept by the hex views
};

constexpr TShiftState S = ssShift, C = ssCtrl, A = ssAlt, SC = ssShift | ssCtrl, SA = ssShift | ssAlt;

// Returns a fresh copy on each call. There are 53 listed rows, then Ctrl+digit for go-to-marker
// and Shift+Ctrl+digit for set-marker (20 rows), then three selection-mode rows, for 76 in all.
// Some commands have more than one key, such as ecCopy on Ctrl+Insert and Ctrl+C, and ecLineBreak
// on Return and Ctrl+M.
std::vector<DefaultBinding> defaultBindings()
{
    std::vector<DefaultBinding> t = {
        {vk::Up, 0, ecUp, true},
        {vk::Up, S, ecSelUp, true},
        {vk::Up, C, ecScrollUp, false},
        {vk::Down, 0, ecDown, true},
        {vk::Down, S, ecSelDown, true},
        {vk::Down, C, ecScrollDown, false},
        {vk::Left, 0, ecLeft, true},
        {vk::Left, S, ecSelLeft, true},
        {vk::Left, C, ecWordLeft, false},
        {vk::Left, SC, ecSelWordLeft, false},
        {vk::Right, 0, ecRight, true},
        {vk::Right, S, ecSelRight, true},
        {vk::Right, C, ecWordRight, false},
        {vk::Right, SC, ecSelWordRight, false},
        {vk::Next, 0, ecPageDown, true},
        {vk::Next, S, ecSelPageDown, false},
        {vk::Next, C, ecPageBottom, false},
        {vk::Next, SC, ecSelPageBottom, false},
        {vk::Prior, 0, ecPageUp, true},
        {vk::Prior, S, ecSelPageUp, false},
        {vk::Prior, C, ecPageTop, false},
        {vk::Prior, SC, ecSelPageTop, false},
        {vk::Home, 0, ecLineStart, true},
        {vk::Home, S, ecSelLineStart, false},
        {vk::Home, C, ecEditorTop, false},
        {vk::Home, SC, ecSelEditorTop, false},
        {vk::End, 0, ecLineEnd, true},
        {vk::End, S, ecSelLineEnd, false},
        {vk::End, C, ecEditorBottom, false},
        {vk::End, SC, ecSelEditorBottom, false},
        {vk::Insert, 0, ecToggleMode, false},
        {vk::Insert, C, ecCopy, false},
        {vk::Insert, S, ecPaste, false},
        {vk::Delete, 0, ecDeleteChar, false},
        {vk::Delete, S, ecCut, false},
        {vk::Back, 0, ecDeleteLastChar, false},
        {vk::Back, C, ecDeleteLastWord, false},
        {vk::Back, A, ecUndo, false},
        {vk::Back, SA, ecRedo, false},
        {vk::Return, 0, ecLineBreak, false},
        {'A', C, ecSelectAll, true},
        {'C', C, ecCopy, true},
        {'I', SC, ecBlockIndent, false},
        {'M', C, ecLineBreak, false},
        {'N', C, ecInsertLine, false},
        {'T', C, ecDeleteWord, false},
        {'U', SC, ecBlockUnindent, false},
        {'V', C, ecPaste, false},
        {'X', C, ecCut, false},
        {'Y', C, ecDeleteLine, false},
        {'Y', SC, ecDeleteEOL, false},
        {'Z', C, ecUndo, false},
        {'Z', SC, ecRedo, false},
    };
    // Digit i maps to marker i, so Ctrl+'7' (55) gives ecGotoMarker0 + 7 = 708.
    for (int i = 0; i < 10; ++i)
        t.push_back({uint16_t('0' + i), C, TzqEditorCommand(ecGotoMarker0 + i), false});
    for (int i = 0; i < 10; ++i)
        t.push_back({uint16_t('0' + i), SC, TzqEditorCommand(ecSetMarker0 + i), false});
    t.push_back({'N', SC, ecNormalSelect, false});
    t.push_back({'C', SC, ecColumnSelect, false});
    t.push_back({'L', SC, ecLineSelect, false});
    return t;
}

}  // namespace

// Replaces the whole collection. Fields are written directly rather than through SetShortCut, so
// no duplicate check runs and every second key stays 0.
void TzqKeyStrokes::LoadDefaultBindings()
{
    Clear();
    for (const auto& b : defaultBindings()) {
        auto& k = Add();
        k.KeyCode = b.key;
        k.KeyShift = b.shift;
        k.Command = b.command;
    }
}

// Every row is still added with its command, so item i carries the same command as in the default
// table. Rows not marked for hex views keep key 0 and shift 0, which is shortcut 0, and are left
// unbound.
void TzqKeyStrokes::LoadHexViewBindings()
{
    Clear();
    for (const auto& b : defaultBindings()) {
        auto& k = Add();
        if (b.inHexView) {
            k.KeyCode = b.key;
            k.KeyShift = b.shift;
        }
        k.Command = b.command;
    }
}

// Tries the two-key binding with the remembered key first, so a pair wins over a one-key binding
// of the same second key; only then does it fall back to one-key bindings.
TzqEditorCommand KeyCommandTranslator::Translate(const TzqKeyStrokes& keys, uint16_t key, TShiftState shift)
{
    int i = keys.IndexOfKeyPair(lastKey_, lastShift_, key, shift);
    if (i < 0)
        i = keys.IndexOfKey(key, shift);
    TzqEditorCommand command = i >= 0 ? keys[i].Command : TzqEditorCommand(ecNone);
    // The remembered key is cleared when a command was found or when the key lies outside 30..145
    // (such as Shift, 16, or 146). Otherwise this unbound key becomes the first key for the next
    // press. Example: with the pair Ctrl+K, B, pressing Ctrl+K finds nothing and is kept, then B
    // finds the pair and clears it.
    if (command != ecNone || key < 30 || key > 145) {
        lastKey_ = 0;
        lastShift_ = 0;
    } else {
        lastKey_ = key;
        lastShift_ = shift;
    }
    return command;
}

}  // namespace brennik
