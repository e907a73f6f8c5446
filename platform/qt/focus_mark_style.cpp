#include "platform/qt/focus_mark_style.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QStyleOptionButton>

namespace platform {

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !button || (button->features & QStyleOptionButton::Flat)) return;
    // Shown as the other controls show their focus: once the keyboard has
    // moved it in that window (or the window shows it as the keyboard's).
    if (!(option->state & State_HasFocus) || !(option->state & State_KeyboardFocusChange)) return;
    const QRect inside = subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(0, 0, -1, -1);
    QPen dots(option->palette.color(QPalette::ButtonText));
    dots.setStyle(Qt::DotLine);
    dots.setCosmetic(true);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(dots);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(inside);
    painter->restore();
}

void useFocusMarkStyle()
{
    // A style of the same kind as the one in use becomes the base (the one
    // in use goes with the change).
    QApplication::setStyle(new FocusMarkStyle(QApplication::style()->name()));
}

}  // namespace platform
