/*
 * Google Test cases that check the command-name table, the default and hex-view binding tables,
 * the refusal of duplicate shortcuts, and two-key translation as seen through TzqCustomEdit's
 * LookupKeyCommand and KeyTranslator. The expected binding table uses raw key numbers, so it also
 * pins the vk constants. Shift+F10 detection is checked against near misses.
 */
#include "programmer/editor/custom_edit.h"
#include "programmer/editor/key_commands.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

// Checks the size, a few fixed positions, and a name/number round trip for entries spread over
// every range.
TEST(EditorCommands, NameTableHas86NamesInItsFixedOrder)
{
    const auto& names = CommandNames();
    ASSERT_EQ(names.size(), 86u);
    std::vector<std::string> expectStart = {"ecNone", "ecLeft", "ecRight", "ecUp", "ecDown", "ecWordLeft"};
    for (size_t i = 0; i < expectStart.size(); ++i)
        EXPECT_EQ(names[i].name, expectStart[i]);
    // Movement 1..17, then their selecting forms 101..117 with the same offset.
    for (int i = 1; i <= 17; ++i) {
        // Index i holds movement command i, and index 17 + i holds its selecting form 100 + i; for
        // example, index 18 is ecSelLeft (101).
        EXPECT_EQ(names[size_t(i)].command, i);
        EXPECT_EQ(names[size_t(17 + i)].command, 100 + i);
        EXPECT_EQ(std::string(names[size_t(17 + i)].name).substr(0, 5), "ecSel");
    }
    EXPECT_EQ(std::string(names[35].name), "ecSelectAll");
    EXPECT_EQ(std::string(names[64].name), "ecLineSelect");
    // ecUserFirst sits at index 65, before the markers, even though its number 1001 is larger.
    EXPECT_EQ(std::string(names[65].name), "ecUserFirst");
    EXPECT_EQ(names[65].command, 1001);
    EXPECT_EQ(std::string(names[66].name), "ecGotoMarker0");
    EXPECT_EQ(std::string(names[85].name), "ecSetMarker9");
    EXPECT_EQ(names[85].command, 760);

    // Each pair is looked up in both directions, and a failed lookup stops the test through
    // ASSERT.
    struct Pair {
        const char* name;
        int number;
    } table[] = {{"ecSelGotoXY", 117}, {"ecDeleteLastChar", 401}, {"ecChar", 411}, {"ecImeStr", 500},
                 {"ecUndo", 601},     {"ecLineSelect", 617},    {"ecGotoMarker9", 710}, {"ecSetMarker3", 754}};
    for (const auto& p : table) {
        TzqEditorCommand c = 0;
        ASSERT_TRUE(CommandFromName(p.name, c)) << p.name;
        EXPECT_EQ(c, p.number);
        std::string back;
        ASSERT_TRUE(CommandToName(TzqEditorCommand(p.number), back));
        EXPECT_EQ(back, p.name);
    }
    TzqEditorCommand c = 0;
    EXPECT_FALSE(CommandFromName("ecup", c));  // exact match only
    EXPECT_EQ(CommandCodeText(754), "ecSetMarker3");
    // 1234 has no name, so its decimal text comes back.
    EXPECT_EQ(CommandCodeText(1234), "1234");
}

// Expected rows without the hex-view flag. Keys are given as raw codes (38 Up, 40 Down, 37 Left,
// 39 Right, 34 Next, 33 Prior, 36 Home, 35 End, 45 Insert, 46 Delete, 8 Back, 13 Return), so the
// vk constants are checked too.
struct Binding {
    uint16_t key;
    TShiftState shift;
    TzqEditorCommand command;
};

constexpr TShiftState S = ssShift, C = ssCtrl, A = ssAlt, SC = ssShift | ssCtrl, SA = ssShift | ssAlt;

std::vector<Binding> expectedDefaults()
{
    std::vector<Binding> t = {
        {38, 0, ecUp},          {38, S, ecSelUp},         {38, C, ecScrollUp},        {40, 0, ecDown},
        {40, S, ecSelDown},     {40, C, ecScrollDown},    {37, 0, ecLeft},            {37, S, ecSelLeft},
        {37, C, ecWordLeft},    {37, SC, ecSelWordLeft},  {39, 0, ecRight},           {39, S, ecSelRight},
        {39, C, ecWordRight},   {39, SC, ecSelWordRight}, {34, 0, ecPageDown},        {34, S, ecSelPageDown},
        {34, C, ecPageBottom},  {34, SC, ecSelPageBottom}, {33, 0, ecPageUp},         {33, S, ecSelPageUp},
        {33, C, ecPageTop},     {33, SC, ecSelPageTop},   {36, 0, ecLineStart},       {36, S, ecSelLineStart},
        {36, C, ecEditorTop},   {36, SC, ecSelEditorTop}, {35, 0, ecLineEnd},         {35, S, ecSelLineEnd},
        {35, C, ecEditorBottom}, {35, SC, ecSelEditorBottom}, {45, 0, ecToggleMode},  {45, C, ecCopy},
        {45, S, ecPaste},       {46, 0, ecDeleteChar},    {46, S, ecCut},             {8, 0, ecDeleteLastChar},
        {8, C, ecDeleteLastWord}, {8, A, ecUndo},         {8, SA, ecRedo},            {13, 0, ecLineBreak},
        {'A', C, ecSelectAll},  {'C', C, ecCopy},         {'I', SC, ecBlockIndent},   {'M', C, ecLineBreak},
        {'N', C, ecInsertLine}, {'T', C, ecDeleteWord},   {'U', SC, ecBlockUnindent}, {'V', C, ecPaste},
        {'X', C, ecCut},        {'Y', C, ecDeleteLine},   {'Y', SC, ecDeleteEOL},     {'Z', C, ecUndo},
        {'Z', SC, ecRedo},
    };
    for (int i = 0; i < 10; ++i)
        t.push_back({uint16_t('0' + i), C, TzqEditorCommand(701 + i)});
    for (int i = 0; i < 10; ++i)
        t.push_back({uint16_t('0' + i), SC, TzqEditorCommand(751 + i)});
    t.push_back({'N', SC, ecNormalSelect});
    t.push_back({'C', SC, ecColumnSelect});
    t.push_back({'L', SC, ecLineSelect});
    return t;
}

TEST(KeyBindings, DefaultTableHas76ItemsInOrder)
{
    TzqKeyStrokes keys;
    // The stray item must not survive: LoadDefaultBindings clears first, so the count is exactly
    // 76.
    keys.Add();
    keys.Clear();
    keys.LoadDefaultBindings();
    auto expected = expectedDefaults();
    ASSERT_EQ(keys.Count(), 76);
    for (int i = 0; i < 76; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(keys[i].KeyCode, expected[size_t(i)].key);
        EXPECT_EQ(keys[i].KeyShift, expected[size_t(i)].shift);
        EXPECT_EQ(keys[i].Command, expected[size_t(i)].command);
        // Every default binding is a one-key binding.
        EXPECT_EQ(keys[i].KeyCode2, 0);
    }
    TzqCustomEdit e;  // a new editor starts with the default table
    EXPECT_EQ(e.Keystrokes().Count(), 76);
}

TEST(KeyBindings, HexViewsKeepFourteenShortcuts)
{
    // Loads into an empty collection; the 76 items keep the default commands in the same order.
    TzqKeyStrokes keys;
    keys.LoadHexViewBindings();
    ASSERT_EQ(keys.Count(), 76);
    std::vector<TShortCut> kept;
    for (int i = 0; i < keys.Count(); ++i) {
        EXPECT_EQ(keys[i].Command, expectedDefaults()[size_t(i)].command);
        if (keys[i].ShortCut())
            kept.push_back(keys[i].ShortCut());
    }
    // Kept shortcuts in table order: plain and Shift arrows, Page Down and Page Up (34, 33), Home
    // and End (36, 35), then Ctrl+A and Ctrl+C as 65 | 0x4000 and 67 | 0x4000.
    std::vector<TShortCut> expected = {38, 38 | 0x2000, 40, 40 | 0x2000, 37, 37 | 0x2000, 39, 39 | 0x2000,
                                       34, 33,          36, 35,          'A' | 0x4000, 'C' | 0x4000};
    EXPECT_EQ(kept, expected);
}

TEST(KeyBindings, DuplicateShortcutIsRefusedAndTheItemKeepsItsOld)
{
    TzqKeyStrokes keys;
    keys.LoadDefaultBindings();
    // The new item is index 76 of the default table, which already holds Ctrl+C with no second
    // key.
    TzqKeyStroke& item = keys.Add();
    item.SetShortCut(ShortCut('Q', ssCtrl));
    try {
        // The pair (Ctrl+C, 0) matches the default Ctrl+C row, so this throws.
        item.SetShortCut(ShortCut('C', ssCtrl));
        FAIL() << "no error";
    } catch (const EzqKeyError& e) {
        EXPECT_STREQ(e.what(), "Shortcut already exists");
    }
    // The check ran before the write, so the earlier Ctrl+Q is still in place.
    EXPECT_EQ(item.ShortCut(), ShortCut('Q', ssCtrl));
    // With a different second key the pair is new.
    item.SetShortCut2(ShortCut('K', 0));
    // The pair (Ctrl+C, 'K' = 75) matches no other item.
    EXPECT_NO_THROW(item.SetShortCut(ShortCut('C', ssCtrl)));
    EXPECT_EQ(item.KeyCode, 'C');
    EXPECT_EQ(item.KeyShift, ssCtrl);
    // Zero is always accepted; assigning copies without the check.
    TzqKeyStroke& blank = keys.Add();
    // Both blank and the next item end up with the pair (0, 0), but a zero value skips the check,
    // so neither throws.
    EXPECT_NO_THROW(blank.SetShortCut(0));
    EXPECT_NO_THROW(keys.Add().SetShortCut(0));
    blank.Assign(keys[0]);
    EXPECT_EQ(blank.ShortCut(), keys[0].ShortCut());
    // 37 | 0xE000 = 57381, with all three modifier bits set.
    EXPECT_EQ(ShortCut(37, ssShift | ssCtrl | ssAlt), 37 | 0x2000 | 0x4000 | 0x8000);
}

TEST(KeyBindings, TwoKeyLookupRemembersTheFirstKey)
{
    // The editor starts with the 76 defaults, so the added pair Ctrl+K, B becomes index 76.
    TzqCustomEdit e;
    TzqKeyStroke& pair = e.Keystrokes().Add();
    pair.SetShortCut(ShortCut('K', ssCtrl));
    pair.SetShortCut2(ShortCut('B', 0));
    pair.Command = ecBlockIndent;

    // Up is bound on its own, so a command is found and nothing is remembered.
    EXPECT_EQ(e.LookupKeyCommand(vk::Up, 0), ecUp);
    EXPECT_EQ(e.KeyTranslator().LastKey(), 0);
    EXPECT_EQ(e.LookupKeyCommand('K', ssCtrl), ecNone);  // unbound alone: remembered
    EXPECT_EQ(e.KeyTranslator().LastKey(), 'K');
    EXPECT_EQ(e.KeyTranslator().LastShift(), ssCtrl);
    // With Ctrl+K remembered, the pair lookup finds index 76 and the memory is cleared.
    EXPECT_EQ(e.LookupKeyCommand('B', 0), ecBlockIndent);
    EXPECT_EQ(e.KeyTranslator().LastKey(), 0);
    // Without the first key B alone is nothing.
    EXPECT_EQ(e.LookupKeyCommand('B', 0), ecNone);
    EXPECT_EQ(e.KeyTranslator().LastKey(), 'B');
    // A modifier key itself (code below 30) never becomes the first key.
    EXPECT_EQ(e.LookupKeyCommand(vk::Shift, ssShift), ecNone);
    EXPECT_EQ(e.KeyTranslator().LastKey(), 0);
    // 146 is just above the 145 limit, so it is not remembered either.
    EXPECT_EQ(e.LookupKeyCommand(146, 0), ecNone);
    EXPECT_EQ(e.KeyTranslator().LastKey(), 0);
    // Plain 'A' (65) is unbound, since only Ctrl+A is bound, and it lies inside 30..145, so it is
    // remembered.
    EXPECT_EQ(e.LookupKeyCommand('A', 0), ecNone);
    EXPECT_EQ(e.KeyTranslator().LastKey(), 'A');
    EXPECT_EQ(e.Keystrokes().IndexOfKeyPair('K', ssCtrl, 'B', 0), 76);
    // The pair item has a second key, so the one-key lookup skips it.
    EXPECT_EQ(e.Keystrokes().IndexOfKey('K', ssCtrl), -1);
    // 'B' as a shortcut is 66, the same as ShortCut('B', 0), because it carries no modifiers.
    EXPECT_EQ(e.Keystrokes().IndexOfShortcutPair(ShortCut('K', ssCtrl), 'B'), 76);
}

// Only F10 with exactly the Shift modifier opens the menu; neighbouring keys and extra modifiers
// do not.
TEST(KeyBindings, ShiftF10AloneOpensThePopupMenu)
{
    struct Case {
        uint16_t key;
        TShiftState shift;
        bool opens;
    } cases[] = {
        {vk::F10, ssShift, true},
        {vk::F10, 0, false},                 // F10 alone
        {vk::F10, ssShift | ssCtrl, false},
        {vk::F10, ssShift | ssAlt, false},
        {vk::F10 - 1, ssShift, false},       // Shift+F9
        {vk::Shift, ssShift, false},         // Shift pressed on its own
        {0x5D, 0, false},                    // the Menu key: the platform's own request
    };
    // The streamed key and shift identify the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(OpensPopupMenu(c.key, c.shift), c.opens) << c.key << " shift " << int(c.shift);
}

}  // namespace
}  // namespace brennik
