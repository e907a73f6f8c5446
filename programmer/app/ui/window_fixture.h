// A started main window for tests of the windows built on it: a settings
// folder of its own, message and desktop doubles, dialogs rejected.
#pragma once

#include "platform/port_system.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/hardware/commands/line_standin.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brennik {

// A settings folder of its own, message and desktop doubles, English texts;
// the window itself is left to the test.  OK in Settings > Options writes or
// removes the desktop's file-type entries: a test's go to a data folder of
// its own, never to the user's.
class WindowTestEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        userDataHome_ = qgetenv("XDG_DATA_HOME");
        hadDataHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        platform::SettingsStore::setLocation(dir.path().toStdString());
        platform::setMessages(&messages);
        platform::setDesktop(&desktop);
        // The window puts the programmer's lines at rest on its port as it
        // starts and after its dialogs: never on the machine's own ports
        // (a bench made before keeps its own).
        ownPorts_ = dynamic_cast<platform::VirtualPortSystem*>(&platform::portSystem()) == nullptr;
        if (ownPorts_) platform::setPortSystem(&ports);
        SelectLanguage(LangEnglish);
    }
    void TearDown() override
    {
        form.reset();
        if (ownPorts_) platform::setPortSystem(nullptr);
        platform::setMessages(nullptr);
        platform::setDesktop(nullptr);
        platform::SettingsStore::setLocation("");
        SelectLanguage(LangEnglish);
        if (hadDataHome_)
            qputenv("XDG_DATA_HOME", userDataHome_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QTemporaryDir dir;
    platform::RecordingMessages messages;
    platform::RecordingDesktop desktop;
    platform::VirtualPortSystem ports;
    std::unique_ptr<MainWindow> form;

private:
    QByteArray userDataHome_;
    bool hadDataHome_ = false;
    bool ownPorts_ = false;
};

// The environment with the window started on the JDM programmer, every port
// free and dialogs rejected.
class StartedWindow : public WindowTestEnvironment {
protected:
    void SetUp() override
    {
        WindowTestEnvironment::SetUp();
        Settings s;
        s.WriteString("Programmer", "0");
        form = std::make_unique<MainWindow>();
        form->ProbePort = [](const std::string&) { return true; };
        form->ExecDialog = [](QDialog&) { return int(QDialog::Rejected); };
        form->FormCreate();
    }
};

// Keys typed at the window: they go to whatever has the focus there (an
// open menu takes them first).
inline void Type(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = QApplication::activePopupWidget();
    if (!to) to = QApplication::focusWidget();
    ASSERT_TRUE(to && (to == QApplication::activePopupWidget() || to->window() == window))
        << "the window has no focused control";
    QTest::keyClick(to, key, modifiers);
}

// A letter typed at the window that has no key of its own on the test's
// keyboard (a Cyrillic mnemonic).
inline void Type(QWidget* window, QChar letter, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = QApplication::activePopupWidget();
    if (!to) to = QApplication::focusWidget();
    ASSERT_TRUE(to && (to == QApplication::activePopupWidget() || to->window() == window))
        << "the window has no focused control";
    QTest::sendKeyEvent(QTest::Click, to, Qt::Key(letter.toUpper().unicode()), QString(letter), modifiers);
}

// A key and the modifiers held with it.
using HeldKey = std::pair<Qt::Key, Qt::KeyboardModifiers>;

// Keys held with Ctrl that a line edit edits with (cut, undo, redo, deleting
// a character, a word or to either end of the line, on the desktops' key
// schemes) or that type nothing into one: none is a value field's key.
inline std::vector<HeldKey> ForeignCtrlKeys()
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    return {{Qt::Key_U, ctrl},         {Qt::Key_K, ctrl},         {Qt::Key_D, ctrl},      {Qt::Key_X, ctrl},
            {Qt::Key_Z, ctrl},         {Qt::Key_Y, ctrl},         {Qt::Key_Z, ctrlShift}, {Qt::Key_H, ctrl},
            {Qt::Key_W, ctrl},         {Qt::Key_Backspace, ctrl}, {Qt::Key_Backspace, ctrlShift},
            {Qt::Key_Delete, ctrl},    {Qt::Key_Space, ctrl},     {Qt::Key_B, ctrl}};
}

// The control has the focus and shows it as the keyboard's (the condition
// under which the style draws its focus mark).
inline bool ShowsKeyboardFocus(const QWidget* w)
{
    QStyleOption o;
    o.initFrom(w);
    return (o.state & QStyle::State_HasFocus) && (o.state & QStyle::State_KeyboardFocusChange);
}

// Makes `window` the window that has the focus, as the window manager does
// for a window clicked or shown (it may take its time over a new one); the
// window that has the focus then.
inline QWindow* Focus(QWidget* window)
{
    window->show();
    window->activateWindow();
    for (int i = 0; i < 200 && QGuiApplication::focusWindow() != window->windowHandle(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return QGuiApplication::focusWindow();
}

// Esc typed at the progress window of `f` once the 40th line call of the
// command (well into the chip) is held by `latch`, then the call let go.
inline void EscapeWhenHeld(MainWindow& f, testing::JdmLineBench& jdm, testing::LineLatch& latch)
{
    jdm.line->calls = 0;
    jdm.line->beforeCall = [&jdm, &latch] {
        if (jdm.line->calls == 40) latch.Arm();
        latch();
    };
    auto* poll = new QTimer(&f);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [&latch, poll, &f] {
        if (!latch.Held()) return;
        poll->stop();
        QTest::keyClick(Focus(f.Progress), Qt::Key_Escape);
        latch.Release();
        poll->deleteLater();
    });
    poll->start();
}

// A file dropped on the code view (or the data view), drag and drop on, as
// the desktop drops it: the drag enters, then drops.
inline void DropFile(MainWindow& f, bool onCode, const std::string& path)
{
    f.Options.DragDrop = true;
    f.ApplyDragDrop();
    QWidget* view = (onCode ? f.RichEdit1 : f.Data1)->viewport();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Ends the test binary when the program under test has not ended in time: a
// hang shows as a failure in seconds, not as a stuck run.
class Watchdog {
public:
    explicit Watchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(10))
        : thread_([this, what, limit] {
              const auto end = std::chrono::steady_clock::now() + limit;
              while (!done_ && std::chrono::steady_clock::now() < end)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (done_) return;
              std::fprintf(stderr, "FAILED: %s did not end in time\n", what);
              std::_Exit(3);
          })
    {
    }
    ~Watchdog()
    {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace brennik
