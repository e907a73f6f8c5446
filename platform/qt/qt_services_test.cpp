#include "platform/qt/qt_services.h"

#include "platform/qt/terminal_test_support.h"
#include "platform/qt/title_bar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Presses the button `which` of the next modal box (NoButton: the key
// `key`, Escape unless given) and notes what it showed, with the captions of
// its Save, Discard and Cancel buttons.
struct BoxPresser {
    explicit BoxPresser(QMessageBox::StandardButton button, Qt::Key pressed = Qt::Key_Escape)
        : which(button), key(pressed)
    {
    }
    QMessageBox::StandardButton which;
    Qt::Key key;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList captions;
    QStringList shown;   // the captions of every button it had, OK, Yes, No, Save, Discard, Cancel in turn
    QWidget* owner = nullptr;   // the window it belonged to
    int width = 0;              // its width as shown
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return arm();  // not shown yet
            text = box->text();
            width = box->width();
            icon = box->icon();
            owner = box->parentWidget();
            buttons = box->standardButtons();
            for (auto b : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
                captions << (box->button(b) ? box->button(b)->text() : QString());
            for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Save, QMessageBox::Discard,
                           QMessageBox::Cancel})
                if (box->button(b)) shown << box->button(b)->text();
            if (which == QMessageBox::NoButton) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            } else {
                box->button(which)->click();
            }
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

// However short its text, a box is as wide as its title needs: a window
// manager cuts a title its window has no room for ("Br…k" over "Error in
// file!").  A long text keeps the width it needs.
TEST(QtMessageService, EveryBoxIsWideEnoughForItsTitle)
{
    QtMessageService service;
    const struct {
        MessageKind kind;
        MessageButtons buttons;
        const char* text;
    } boxes[] = {
        {MessageKind::Information, MessageButtons::Ok, "Device is blank."},
        {MessageKind::Confirmation, MessageButtons::YesNo, "?"},
        {MessageKind::Warning, MessageButtons::Ok, "!"},
        {MessageKind::Error, MessageButtons::Cancel, "Error in file!"},
        {MessageKind::Error, MessageButtons::Cancel, "Ошибка в файле!"},
        {MessageKind::Error, MessageButtons::OkCancel, "x"},
    };
    for (const char* title : {"Brennik", "Lurvex"}) {
        for (const auto& b : boxes) {
            SCOPED_TRACE(std::string(title) + ": " + b.text);
            BoxPresser presser(QMessageBox::NoButton);
            presser.arm();
            service.show(b.kind, title, b.text, b.buttons);
            EXPECT_GE(presser.width, TitleBarWidth(QString::fromUtf8(title)));
        }
    }
    const std::string longText(300, 'x');
    BoxPresser presser(QMessageBox::NoButton);
    presser.arm();
    service.show(MessageKind::Information, "Brennik", longText, MessageButtons::Ok);
    EXPECT_GT(presser.width, TitleBarWidth("Brennik") + 100);
}

// A question whose Yes loses something takes Enter as No; the other
// questions as Yes.  Escape is No in both.
TEST(QtMessageService, EnterAnswersNoWhereNoIsTheDefault)
{
    QtMessageService service;
    const struct {
        MessageButtons buttons;
        Qt::Key key;
        MessageAnswer answer;
    } cases[] = {
        {MessageButtons::YesNoDefaultNo, Qt::Key_Return, MessageAnswer::No},
        {MessageButtons::YesNoDefaultNo, Qt::Key_Escape, MessageAnswer::No},
        {MessageButtons::YesNo, Qt::Key_Return, MessageAnswer::Yes},
        {MessageButtons::YesNo, Qt::Key_Escape, MessageAnswer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.buttons) * 1000 + int(c.key));
        BoxPresser presser(QMessageBox::NoButton, c.key);
        presser.arm();
        EXPECT_EQ(service.show(MessageKind::Confirmation, "Brennik", "Lose it?", c.buttons), c.answer);
        EXPECT_EQ(presser.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    // Yes is still Yes.
    BoxPresser presser(QMessageBox::Yes);
    presser.arm();
    EXPECT_EQ(service.show(MessageKind::Confirmation, "Brennik", "Lose it?", MessageButtons::YesNoDefaultNo),
              MessageAnswer::Yes);
}

TEST(QtMessageService, SaveDiscardCancelCarriesTheCallersCaptions)
{
    QtMessageService service;
    const std::vector<std::string> captions = {"&Сохранить", "&Не сохранять", "&Отмена"};
    const struct {
        QMessageBox::StandardButton press;
        MessageAnswer answer;
    } cases[] = {
        {QMessageBox::Save, MessageAnswer::Save},
        {QMessageBox::Discard, MessageAnswer::Discard},
        {QMessageBox::Cancel, MessageAnswer::Cancel},
        {QMessageBox::NoButton, MessageAnswer::Cancel},   // Escape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.press));
        BoxPresser presser(c.press);
        presser.arm();
        EXPECT_EQ(service.showNamed(MessageKind::Confirmation, "Brennik", "Save?", MessageButtons::SaveDiscardCancel,
                                    captions),
                  c.answer);
        EXPECT_EQ(presser.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(presser.captions, QStringList({"&Сохранить", "&Не сохранять", "&Отмена"}));
    }
    // The helper asks the service in use.
    setMessages(&service);
    BoxPresser presser(QMessageBox::Discard);
    presser.arm();
    EXPECT_EQ(askSaveDiscardCancel("Save?", captions), MessageAnswer::Discard);
    setMessages(nullptr);
    EXPECT_EQ(presser.captions.value(1), "&Не сохранять");
}

// Every standard button carries the caption the program gave it (its
// language's); captions given with the box win, an empty one keeps Qt's.
TEST(QtMessageService, StandardButtonsCarryTheProgramsCaptions)
{
    QtMessageService service;
    setButtonCaptions({"OK", "&Annuler", "&Oui", "&Non", "&Enregistrer", "&Ne pas enregistrer"});
    const struct {
        MessageButtons buttons;
        std::vector<std::string> named;
        QStringList shown;
    } cases[] = {
        {MessageButtons::Ok, {}, {"OK"}},
        {MessageButtons::YesNo, {}, {"&Oui", "&Non"}},
        {MessageButtons::OkCancel, {}, {"OK", "&Annuler"}},
        {MessageButtons::Cancel, {}, {"&Annuler"}},
        {MessageButtons::SaveDiscardCancel, {}, {"&Enregistrer", "&Ne pas enregistrer", "&Annuler"}},
        {MessageButtons::SaveDiscardCancel, {"&Garder", "", "&Retour"}, {"&Garder", "&Ne pas enregistrer", "&Retour"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.join(' ').toStdString());
        BoxPresser presser(QMessageBox::NoButton);
        presser.arm();
        service.showNamed(MessageKind::Confirmation, "Brennik", "?", c.buttons, c.named);
        EXPECT_EQ(presser.shown.join(' ').toStdString(), c.shown.join(' ').toStdString());
    }
    setButtonCaptions({});
    BoxPresser presser(QMessageBox::NoButton);
    presser.arm();
    service.show(MessageKind::Confirmation, "Brennik", "?", MessageButtons::YesNo);
    EXPECT_EQ(presser.shown.join(' ').toStdString(), "&Yes &No");   // Qt's own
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

// Makes `window` the active window, as the window manager does.
void Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(QApplication::activeWindow(), window);
}

// A box belongs to the window the user is in, so that the window manager
// keeps it above that window: the active window; when that has just been
// hidden (a progress window closed before its result is told) the window it
// belonged to, which need not be its parent (a progress window over a modal
// tool); a box asked right after another, the first one's window.
TEST(QtMessageService, ABoxBelongsToTheWindowTheUserIsIn)
{
    QtMessageService service;
    QWidget main;
    QDialog tool(&main);
    QDialog progress(&main);
    Activate(&main);
    const auto ask = [&service] {
        BoxPresser presser(QMessageBox::Ok);
        presser.arm();
        service.show(MessageKind::Information, "Brennik", "Done.", MessageButtons::Ok);
        return presser.owner;
    };
    EXPECT_EQ(ask(), &main);

    Activate(&progress);
    EXPECT_EQ(ask(), &progress);
    progress.hide();
    EXPECT_EQ(ask(), &main);
    EXPECT_EQ(ask(), &main);

    Activate(&tool);
    progress.show();
    progress.windowHandle()->setTransientParent(tool.windowHandle());
    Activate(&progress);
    progress.hide();
    EXPECT_EQ(ask(), &tool);
}

std::string ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// A stand-in xdg-open first on PATH while it lives: it prints what an
// xdg-open without a browser prints, notes its argument in "arg", waits
// `seconds` and ends with `status`.
class StandInOpener {
public:
    StandInOpener(int status, int seconds = 0) : path_(qgetenv("PATH"))
    {
        EXPECT_TRUE(dir.isValid());
        QFile opener(dir.filePath("xdg-open"));
        EXPECT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QString("#!/bin/sh\n"
                             "echo 'xdg-open: www-browser: not found'\n"
                             "echo 'xdg-open: firefox: not found' >&2\n"
                             "printf '%s' \"$1\" > \"$(dirname \"$0\")/arg.tmp\"\n"
                             "mv \"$(dirname \"$0\")/arg.tmp\" \"$(dirname \"$0\")/arg\"\n"
                             "sleep %1\n"
                             "exit %2\n")
                         .arg(seconds)
                         .arg(status)
                         .toUtf8());
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + path_);
    }
    ~StandInOpener() { qputenv("PATH", path_); }
    // Lets the event loop run until `done` or `ms` have passed.
    static void WaitFor(const std::function<bool()>& done, int ms = 10000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
    std::string Arg() const { return ReadAll(dir.filePath("arg")); }
    bool Started() const { return QFile::exists(dir.filePath("arg")); }

    QTemporaryDir dir;

private:
    QByteArray path_;
};

// The desktop's opener gets the file as a URL and writes nothing on the
// program's terminal: an xdg-open that finds no browser prints a line per
// browser it tries.  The program's standard output and error go to a file
// meanwhile.  An opener that ends with status 0 has opened it.
TEST(QtDesktopService, OpensThroughXdgOpenWithItsOutputOffTheTerminal)
{
    StandInOpener opener(0);
    const QString guide = opener.dir.filePath("the guide.html");
    int failures = 0;
    const std::string terminal = test::TerminalDuring(opener.dir.filePath("terminal").toStdString(), [&] {
        QtDesktopService().open(guide.toStdString(), [&failures] { ++failures; });
        StandInOpener::WaitFor([&opener] { return opener.Started(); });
        StandInOpener::WaitFor([] { return false; }, 500);   // time for its end to arrive
    });
    EXPECT_EQ(opener.Arg(), QUrl::fromLocalFile(guide).toEncoded().toStdString());
    EXPECT_EQ(terminal, "");
    EXPECT_EQ(failures, 0);
}

// An opener that fails (xdg-open ends with 3 when it finds no browser) is
// reported once, when it ends; the program does not wait for it meanwhile.
TEST(QtDesktopService, AFailingOpenerIsReportedWhenItEnds)
{
    StandInOpener opener(3, 1);
    int failures = 0;
    QElapsedTimer call;
    call.start();
    QtDesktopService().open(opener.dir.filePath("guide.html").toStdString(), [&failures] { ++failures; });
    EXPECT_LT(call.elapsed(), 500);
    EXPECT_EQ(failures, 0);
    StandInOpener::WaitFor([&failures] { return failures > 0; });
    EXPECT_EQ(failures, 1);
    StandInOpener::WaitFor([] { return false; }, 500);   // nothing more comes
    EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace platform
