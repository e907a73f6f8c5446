// Help (F1) opens the user guide through the desktop's opener; when that
// finds no web browser, a warning names the guide's file.
#include "platform/qt/qt_services.h"
#include "programmer/app/ui/about_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/lang/window_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

namespace brennik {
namespace {

class GuideHelp : public StartedWindow {
protected:
    // An xdg-open first on PATH that finds no browser: it ends with 3.
    void UseFailingOpener()
    {
        QFile opener(opener_.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", opener_.path().toLocal8Bit() + ":" + path_);
        platform::setDesktop(&real_);
    }
    void TearDown() override
    {
        qputenv("PATH", path_);
        StartedWindow::TearDown();
    }
    // Lets the event loop run until a box is shown, at most 10 s.
    void WaitForABox()
    {
        QElapsedTimer waited;
        waited.start();
        while (messages.boxes.empty() && waited.elapsed() < 10000) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    }
    void PressF1()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && focus->window() == form.get()) << "the window has no focused control";
        QTest::keyClick(focus, Qt::Key_F1);
    }

    QTemporaryDir opener_;
    QByteArray path_ = qgetenv("PATH");
    platform::QtDesktopService real_;
};

TEST_F(GuideHelp, NoBrowserGivesAWarningWithTheGuidesPath)
{
    UseFailingOpener();
    form->ProgramFolder = "/opt/brennik";
    for (int language : {LangEnglish, LangRussian}) {
        form->InitLanguage(language);
        messages.boxes.clear();
        PressF1();
        WaitForABox();
        ASSERT_EQ(messages.boxes.size(), 1u) << language;
        EXPECT_EQ(messages.boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages.boxes[0].text, SayIn(language, kGuideNotOpened, {"/opt/brennik/brennik-guide.html"}));
    }
    EXPECT_EQ(messages.boxes[0].text,
              "Ни один веб-браузер не открыл руководство пользователя. Откройте этот файл в веб-браузере:\n"
              "/opt/brennik/brennik-guide.html");
    // About's links lead to the same guide and say so alike.
    form->InitLanguage(LangEnglish);
    messages.boxes.clear();
    form->Action("About1")->trigger();
    form->About->show();
    QTest::mouseClick(form->About->HyperLinkLabel1, Qt::LeftButton);
    WaitForABox();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "No web browser opened the user guide. Open this file in a web browser:\n"
                                      "/opt/brennik/brennik-guide.html");
}

// Opened by the desktop: nothing to say.
TEST_F(GuideHelp, AnOpenedGuideSaysNothing)
{
    form->ProgramFolder = "/opt/brennik";
    PressF1();
    ASSERT_EQ(desktop.opened, std::vector<std::string>{"file:///opt/brennik/brennik-guide.html"});
    EXPECT_TRUE(messages.boxes.empty());
    desktop.result = false;
    PressF1();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, Say(kGuideNotOpened, {"/opt/brennik/brennik-guide.html"}));
}

}  // namespace
}  // namespace brennik
