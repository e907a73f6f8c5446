#include "programmer/editor/custom_edit.h"
#include "programmer/editor/ui/qt_clipboard.h"
#include "programmer/editor/ui/qt_keys.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

TEST(QtKeys, MapsQtKeysToBindingCodes)
{
    struct Case {
        int qt;
        uint16_t code;
    } cases[] = {
        {Qt::Key_Up, 38},       {Qt::Key_Down, 40},     {Qt::Key_Left, 37},   {Qt::Key_Right, 39},
        {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_Home, 36},   {Qt::Key_End, 35},
        {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},   {Qt::Key_Backspace, 8}, {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},    {Qt::Key_A, 'A'},       {Qt::Key_Z, 'Z'},     {Qt::Key_0, '0'},
        {Qt::Key_9, '9'},       {Qt::Key_Shift, 16},    {Qt::Key_F1, 112},    {Qt::Key_unknown, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BindingKeyFromQt(c.qt), c.code) << std::hex << c.qt;
    EXPECT_EQ(BindingShiftFromQt(Qt::ShiftModifier | Qt::ControlModifier), ssShift | ssCtrl);
    EXPECT_EQ(BindingShiftFromQt(Qt::AltModifier), ssAlt);
    EXPECT_EQ(BindingShiftFromQt(Qt::KeypadModifier), 0);
}

// Ctrl+Shift+digit as xcb delivers it (recorded with xdotool under Xvfb):
// the key is the layout's shifted symbol, the native scan code the X key
// code of the digit key, the native virtual key the shifted keysym.
struct RealKey {
    const char* name;
    int qtKey;
    uint32_t scan, vk;
    uint16_t binding;
};

constexpr RealKey kCtrlShiftDigits[] = {
    {"US Ctrl+Shift+3 '#'", Qt::Key_NumberSign, 12, 0x23, '3'},
    {"US Ctrl+Shift+0 ')'", Qt::Key_ParenRight, 19, 0x29, '0'},
    {"US Ctrl+Shift+7 '&'", Qt::Key_Ampersand, 16, 0x26, '7'},
    {"US Ctrl+Shift+1 '!'", Qt::Key_Exclam, 10, 0x21, '1'},
    {"DE Ctrl+Shift+3 section", Qt::Key_section, 12, 0xA7, '3'},
    {"DE Ctrl+Shift+0 '='", Qt::Key_Equal, 19, 0x3D, '0'},
    {"DE Ctrl+Shift+7 '/'", Qt::Key_Slash, 16, 0x2F, '7'},
    {"DE Ctrl+Shift+9 ')'", Qt::Key_ParenRight, 18, 0x29, '9'},
    {"a layout whose shifted digit row gives digits", Qt::Key_3, 12, 0x33, '3'},
    {"a virtual-key code of the digit key", Qt::Key_NumberSign, 0, 0x33, '3'},
    {"DE '#' key (its own key, not a digit)", Qt::Key_NumberSign, 51, 0x23, 0},
    {"US '=' key", Qt::Key_Equal, 21, 0x3D, 0},
};

TEST(QtKeys, CtrlShiftDigitReachesTheMarkerBindingOnEveryLayout)
{
    TzqCustomEdit e;
    const TShiftState shift = BindingShiftFromQt(Qt::ControlModifier | Qt::ShiftModifier);
    for (const RealKey& k : kCtrlShiftDigits) {
        const uint16_t key = BindingKeyFromQt(k.qtKey, k.scan, k.vk);
        EXPECT_EQ(key, k.binding) << k.name;
        if (k.binding) {
            EXPECT_EQ(e.LookupKeyCommand(key, shift), TzqEditorCommand(ecSetMarker0 + (k.binding - '0'))) << k.name;
        }
    }
}

TEST(QtKeys, TypedCharactersIncludeTheControlCharactersOfEditingKeys)
{
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        char16_t text;
        int typed;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 0x1B, 27},
        {Qt::Key_V, Qt::ControlModifier, 0x16, 22},
        {Qt::Key_A, Qt::ControlModifier, 0x01, 1},
        {Qt::Key_Backspace, Qt::NoModifier, 0x08, 8},
        {Qt::Key_Return, Qt::NoModifier, 0x0D, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D, 13},
        {Qt::Key_Tab, Qt::NoModifier, 0x09, 9},
        {Qt::Key_A, Qt::NoModifier, u'a', 'a'},
        {Qt::Key_NumberSign, Qt::ShiftModifier, u'#', '#'},
        {Qt::Key_3, Qt::ControlModifier, 0x1B, -1},  // xcb's text for Ctrl+3 is Esc; nothing is typed
        {Qt::Key_BracketLeft, Qt::ControlModifier, 0x1B, -1},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, 0x16, -1},
        {Qt::Key_E, Qt::AltModifier, u'e', -1},
        {Qt::Key_5, Qt::MetaModifier, u'5', -1},
        {Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier, u'A', -1},
        {Qt::Key_F2, Qt::NoModifier, 0, -1},
        {Qt::Key_Delete, Qt::NoModifier, 0x7F, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedCharFromQt(c.qtKey, c.mods, c.text), c.typed) << std::hex << c.qtKey << " " << int(c.mods);
}

TEST(QtKeys, CtrlCThroughTheTableFindsCopy)
{
    TzqCustomEdit e;
    EXPECT_EQ(e.LookupKeyCommand(BindingKeyFromQt(Qt::Key_C), BindingShiftFromQt(Qt::ControlModifier)), ecCopy);
    EXPECT_EQ(e.LookupKeyCommand(BindingKeyFromQt(Qt::Key_Z), BindingShiftFromQt(Qt::ControlModifier | Qt::ShiftModifier)),
              ecRedo);
}

TEST(QtClipboard, CopyAndPasteThroughTheSystemClipboardKeepTheBlockMode)
{
    QtEditClipboard clipboard;
    TzqCustomEdit a, b;
    a.SetClipboard(&clipboard);
    b.SetClipboard(&clipboard);
    a.SetText("one\r\ntwo\r\nthree\r\nfour");
    a.SetSelectionMode(TzqSelectionMode::smLine);
    a.SetSelectionAnchor({1, 1});
    a.SetSelectionHead({1, 2});
    a.CopyToClipboard();
    ASSERT_TRUE(clipboard.HasFormat(kControlBlockMimeType));
    EXPECT_EQ(clipboard.Data(kPlainTextMimeType), "one\r\ntwo\r\n");
    b.SetText("x");
    b.PasteFromClipboard();
    EXPECT_EQ(b.GetText(), "one\r\ntwo\r\nx\r\n");
}

}  // namespace
}  // namespace brennik
