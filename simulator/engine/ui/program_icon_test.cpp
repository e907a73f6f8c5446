// The simulator's windows carry its own icon (the chip with the pulse train
// of desktop/lurvex.svg), not the toolkit's.
#include "simulator/engine/ui/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

namespace lurvex::test {
namespace {

using ProgramIconTest = WindowTest;

TEST_F(ProgramIconTest, EveryWindowCarriesTheProgramsIcon)
{
    open();
    // The main window's, and the one every other window without its own shows.
    for (const QIcon& icon : {form->windowIcon(), QApplication::windowIcon()}) {
        const QImage image = icon.pixmap(64).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(32, 12), QColor(0x20, 0x30, 0x50));   // the chip
        EXPECT_EQ(image.pixelColor(28, 24), QColor(0x40, 0xd0, 0x80));   // the pulses
    }
}

}  // namespace
}  // namespace lurvex::test
