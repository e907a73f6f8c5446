#include "programmer/editor/ui/qt_keys.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace brennik {

namespace {

// Keys whose codes differ between Qt and the bindings.  Letters and digits
// share their character codes in both and are handled below.
constexpr std::array<std::pair<int, uint16_t>, 30> kKeyTable{{
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_F1, 112},
    {Qt::Key_F2, 113},
    {Qt::Key_F3, 114},
    {Qt::Key_F4, 115},
    {Qt::Key_F5, 116},
    {Qt::Key_F6, 117},
    {Qt::Key_F7, 118},
    {Qt::Key_F8, 119},
    {Qt::Key_F9, 120},
    {Qt::Key_F10, 121},
}};

}  // namespace

uint16_t BindingKeyFromQt(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return uint16_t(qtKey);
    for (const auto& [qt, code] : kKeyTable)
        if (qt == qtKey)
            return code;
    return 0;
}

uint16_t BindingKeyFromQt(int qtKey, uint32_t nativeScanCode, uint32_t nativeVirtualKey)
{
    if (const uint16_t key = BindingKeyFromQt(qtKey))
        return key;
    if (nativeVirtualKey >= '0' && nativeVirtualKey <= '9')
        return uint16_t(nativeVirtualKey);
    // X11 and Wayland key codes (evdev + 8): 10..18 are the keys 1..9, 19 is 0.
    if (nativeScanCode >= 10 && nativeScanCode <= 18)
        return uint16_t('1' + (nativeScanCode - 10));
    if (nativeScanCode == 19)
        return '0';
    return 0;
}

uint16_t BindingKeyFromEvent(const QKeyEvent& e)
{
    return BindingKeyFromQt(e.key(), e.nativeScanCode(), e.nativeVirtualKey());
}

int TypedCharFromQt(int qtKey, Qt::KeyboardModifiers modifiers, char16_t firstTextChar)
{
    // Alt and Meta (the Windows key) reach for menus and the desktop's own
    // keys: they type nothing.  AltGr comes without either.
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return -1;
    if (ctrl)
        return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z ? qtKey - Qt::Key_A + 1 : -1;
    switch (qtKey) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    default: break;
    }
    if (firstTextChar >= 0x20 && firstTextChar != 0x7F && firstTextChar < 0x100)
        return firstTextChar;
    return -1;
}

TShiftState BindingShiftFromQt(Qt::KeyboardModifiers modifiers)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    return s;
}

}  // namespace brennik
