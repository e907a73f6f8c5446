// The programmer's windows carry its own icon (the chip with the flash of
// desktop/brennik.svg), not the toolkit's.
#include "programmer/app/ui/about_form.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/window_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

namespace brennik {
namespace {

using ProgramIconTest = StartedWindow;

TEST_F(ProgramIconTest, EveryWindowCarriesTheProgramsIcon)
{
    for (QWidget* w : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->About),
                       static_cast<QWidget*>(form->Progress)}) {
        const QImage icon = w->windowIcon().pixmap(64).toImage();
        ASSERT_FALSE(icon.isNull()) << w->objectName().toStdString();
        EXPECT_EQ(icon.pixelColor(32, 12), QColor(0x30, 0x30, 0x30)) << w->objectName().toStdString();   // the chip
        EXPECT_EQ(icon.pixelColor(32, 31), QColor(0xe0, 0xa0, 0x20)) << w->objectName().toStdString();   // the flash
    }
}

}  // namespace
}  // namespace brennik
