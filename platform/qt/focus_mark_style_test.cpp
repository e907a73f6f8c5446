#include "platform/qt/focus_mark_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>

#include <memory>

namespace platform {
namespace {

// A dialog with a field, a default OK and a Cancel, drawn by a style.
struct Dialog {
    explicit Dialog(QStyle* style)
    {
        window.resize(200, 80);
        edit = new QLineEdit(&window);
        edit->setGeometry(8, 8, 100, 21);
        ok = new QPushButton("OK", &window);
        ok->setGeometry(8, 40, 75, 25);
        ok->setDefault(true);
        cancel = new QPushButton("Cancel", &window);
        cancel->setGeometry(100, 40, 75, 25);
        for (QWidget* w : std::initializer_list<QWidget*>{&window, edit, ok, cancel}) w->setStyle(style);
        window.show();
        window.setAttribute(Qt::WA_KeyboardFocusChange);
    }
    // The button as drawn with the focus on `focus`.
    static QImage Drawn(QPushButton* button, QWidget* focus)
    {
        QApplication::setActiveWindow(button->window());
        focus->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return button->grab().toImage();
    }
    QDialog window;
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
};

TEST(FocusMarkStyle, TheFocusedDefaultButtonDiffersFromTheMerelyDefaultOne)
{
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QApplication::style()->name()));
    FocusMarkStyle marked(QApplication::style()->name());
    Dialog plain(base.get());
    Dialog d(&marked);
    // The toolkit's style alone: the same picture either way.
    ASSERT_TRUE(plain.ok->isDefault());
    EXPECT_EQ(Dialog::Drawn(plain.ok, plain.edit), Dialog::Drawn(plain.ok, plain.ok));
    // Marked: the focus shows; without the focus the button is drawn as before.
    const QImage defaultOnly = Dialog::Drawn(d.ok, d.edit);
    EXPECT_EQ(defaultOnly, Dialog::Drawn(plain.ok, plain.edit));
    EXPECT_NE(Dialog::Drawn(d.ok, d.ok), defaultOnly);
    EXPECT_EQ(Dialog::Drawn(d.cancel, d.edit), Dialog::Drawn(plain.cancel, plain.edit));
    EXPECT_NE(Dialog::Drawn(d.cancel, d.cancel), Dialog::Drawn(plain.cancel, plain.cancel));
    // Before the keyboard has moved the focus in a window, no mark (as the
    // style's other focus frames).
    d.window.setAttribute(Qt::WA_KeyboardFocusChange, false);
    EXPECT_EQ(Dialog::Drawn(d.ok, d.ok), Dialog::Drawn(plain.ok, plain.ok));
}

}  // namespace
}  // namespace platform
