// The programs' widget style: the toolkit's own, with the keyboard focus on a
// push button marked by a dotted frame inside the button.  The toolkit's
// style outlines the default button and the focused one alike, so without it
// the focus on a dialog's default button cannot be seen.
#pragma once

#include <QProxyStyle>

namespace platform {

class FocusMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Puts the style in place for the whole application (a QApplication exists).
void useFocusMarkStyle();

}  // namespace platform
