#include "platform/qt/program_icon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace platform {
namespace {

// Drawn at every size a desktop asks for, without the toolkit's SVG plug-ins;
// a file that is missing or no SVG image gives no icon.
TEST(ProgramIcon, DrawnFromTheSvgAtEverySize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = dir.filePath("icon.svg"), bad = dir.filePath("bad.svg");
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
               R"(<rect x="0" y="0" width="32" height="64" fill="#ff0000"/></svg>)");
    file.close();
    QFile junk(bad);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();

    const QIcon icon = programIcon(svg);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    for (const QSize& size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.pixelColor(size.width() / 4, size.height() / 2), QColor(255, 0, 0)) << size.width();
        EXPECT_EQ(image.pixelColor(size.width() * 3 / 4, size.height() / 2).alpha(), 0) << size.width();
    }
    EXPECT_TRUE(programIcon(dir.filePath("missing.svg")).isNull());
    EXPECT_TRUE(programIcon(bad).isNull());
}

}  // namespace
}  // namespace platform
