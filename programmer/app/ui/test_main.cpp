#include "platform/qt/focus_mark_style.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::useFocusMarkStyle();   // the program's style
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
