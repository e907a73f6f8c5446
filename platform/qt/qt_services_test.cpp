#include "platform/qt/qt_services.h"

#include "platform/qt/terminal_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <string>
#include <thread>

namespace platform {
namespace {

// Presses the button `which` of the next modal box and notes what it showed.
struct BoxPresser {
    explicit BoxPresser(QMessageBox::StandardButton button) : which(button) {}
    QMessageBox::StandardButton which;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return arm();  // not shown yet
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(which)->click();
        });
    }
};

TEST(QtMessageService, FourKindsWithTheirButtonsAndAnswers)
{
    QtMessageService service;
    const struct {
        MessageKind kind;
        MessageButtons buttons;
        QMessageBox::StandardButton press;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons shown;
        MessageAnswer answer;
    } cases[] = {
        {MessageKind::Information, MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageKind::Confirmation, MessageButtons::YesNo, QMessageBox::Yes, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, MessageAnswer::Yes},
        {MessageKind::Confirmation, MessageButtons::YesNo, QMessageBox::No, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, MessageAnswer::No},
        {MessageKind::Warning, MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageKind::Error, MessageButtons::Cancel, QMessageBox::Cancel, QMessageBox::Critical,
         QMessageBox::Cancel, MessageAnswer::Cancel},
        {MessageKind::Error, MessageButtons::OkCancel, QMessageBox::Ok, QMessageBox::Critical,
         QMessageBox::Ok | QMessageBox::Cancel, MessageAnswer::Ok},
    };
    for (const auto& c : cases) {
        BoxPresser presser(c.press);
        presser.arm();
        EXPECT_EQ(service.show(c.kind, "Brennik", "Port Com1", c.buttons), c.answer);
        EXPECT_EQ(presser.text, "Port Com1");
        EXPECT_EQ(presser.icon, c.icon);
        EXPECT_EQ(presser.buttons, c.shown);
    }
}

TEST(QtMessageService, BoxAskedFromAWorkerShowsOnTheGuiThread)
{
    QtMessageService service;
    BoxPresser presser(QMessageBox::Yes);
    MessageAnswer answer = MessageAnswer::Cancel;
    bool done = false;
    std::thread worker([&] {
        answer = service.show(MessageKind::Confirmation, "Brennik", "Go on?", MessageButtons::YesNo);
        done = true;
    });
    // The GUI thread pumps while the worker waits for its answer.
    QTimer::singleShot(0, [&] { presser.arm(); });
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, MessageAnswer::Yes);
    EXPECT_EQ(presser.text, "Go on?");
}

std::string ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The desktop's opener gets the file as a URL and writes nothing on the
// program's terminal: an xdg-open that finds no browser prints a line per
// browser it tries.  A stand-in xdg-open on PATH makes that noise and notes
// its argument; the program's standard output and error go to a file
// meanwhile.
TEST(QtDesktopService, OpensThroughXdgOpenWithItsOutputOffTheTerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile opener(dir.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\n"
                     "echo 'xdg-open: www-browser: not found'\n"
                     "echo 'xdg-open: firefox: not found' >&2\n"
                     "printf '%s' \"$1\" > \"$(dirname \"$0\")/arg.tmp\"\n"
                     "mv \"$(dirname \"$0\")/arg.tmp\" \"$(dirname \"$0\")/arg\"\n");
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + path);
    const QString guide = dir.filePath("the guide.html");

    bool started = false;
    const std::string terminal = test::TerminalDuring(dir.filePath("terminal").toStdString(), [&] {
        started = QtDesktopService().open(guide.toStdString());
        // The stand-in writes its noise before it notes the argument.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(dir.filePath("arg")) && waited.elapsed() < 5000) QThread::msleep(10);
    });
    qputenv("PATH", path);

    EXPECT_TRUE(started);
    EXPECT_EQ(ReadAll(dir.filePath("arg")), QUrl::fromLocalFile(guide).toEncoded().toStdString());
    EXPECT_EQ(terminal, "");
}

}  // namespace
}  // namespace platform
