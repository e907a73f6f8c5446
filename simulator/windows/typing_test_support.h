// Keys as a user types them: each key pressed and then released, modifiers
// around it, in order, into the window that has the keyboard focus, through
// the toolkit's own input path (the window's shortcuts first, then the
// widget with the focus; a window behind a modal one takes none).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace lurvex::test {

// The window with the keyboard focus; a test failure when there is none.
inline QWindow* focusedwindow()
{
    QWindow* w = QGuiApplication::focusWindow();
    if (!w) ADD_FAILURE() << "no window has the keyboard focus";
    return w;
}

// Waits until `w`'s window has the keyboard focus; false after `ms`.
inline bool waitforfocus(const QWidget& w, int ms = 5000)
{
    return QTest::qWaitFor([&w] { return w.windowHandle() && QGuiApplication::focusWindow() == w.windowHandle(); },
                           ms);
}

// Makes `w`'s window the focused one, as a click on it does.
inline bool clickwindow(QWidget& w)
{
    w.activateWindow();
    return waitforfocus(w);
}

inline void presskey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWindow* w = focusedwindow()) QTest::keyClick(w, key, modifiers);
}

// Printable ASCII text, one key per character.
inline void typekeys(std::string_view text)
{
    for (char c : text) {
        QWindow* w = focusedwindow();
        if (!w) return;
        if (c == '\n')
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClick(w, c);
    }
}

// Acts on the next modal window (a box or dialog that a command shows and
// waits on) as soon as it has the keyboard focus, as a user would.  A
// window the action leaves open is closed, and none coming within 5 s is a
// failure, so that a test fails instead of waiting.
class OnModal {
public:
    explicit OnModal(std::function<void(QWidget&)> act) : act_(std::move(act))
    {
        clock_.start();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    bool acted() const { return acted_; }

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle()) {
            timer_.stop();
            acted_ = true;
            const QPointer<QWidget> modal(w);
            act_(*w);
            if (modal && modal->isVisible()) {
                ADD_FAILURE() << "the modal window stayed open";
                modal->close();
            }
        } else if (clock_.elapsed() > 5000) {
            timer_.stop();
            ADD_FAILURE() << "no modal window had the focus within 5 s";
        }
    }
    std::function<void(QWidget&)> act_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool acted_ = false;
};

}  // namespace lurvex::test
