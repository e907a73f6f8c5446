#include "platform/qt/title_bar.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace platform {

int TitleBarWidth(const QString& title)
{
    // The frame's icon, three buttons and padding, as measured with a
    // window manager that draws all three.
    constexpr int kFrameRoom = 108;
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + kFrameRoom;
}

}  // namespace platform
