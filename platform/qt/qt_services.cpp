#include "platform/qt/qt_services.h"

#include "platform/qt/title_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include <set>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {

QMessageBox::Icon IconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The buttons of a set in the order their captions are given.
std::vector<QMessageBox::StandardButton> ButtonOrder(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return {QMessageBox::Ok};
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo: return {QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageButtons::Cancel: return {QMessageBox::Cancel};
    case MessageButtons::SaveDiscardCancel: return {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel};
    }
    return {};
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    QMessageBox::StandardButtons all;
    for (QMessageBox::StandardButton b : ButtonOrder(buttons)) all |= b;
    return all;
}

MessageAnswer AnswerOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Save: return MessageAnswer::Save;
    case QMessageBox::Discard: return MessageAnswer::Discard;
    default:  // closed by Escape or the window's close box
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoDefaultNo ? MessageAnswer::No
               : buttons == MessageButtons::Ok  ? MessageAnswer::Ok
                                                : MessageAnswer::Cancel;
    }
}

// The program's caption of a standard button ("" keeps Qt's).
const std::string& CaptionOf(QMessageBox::StandardButton button)
{
    const ButtonCaptions& c = buttonCaptions();
    static const std::string none;
    switch (button) {
    case QMessageBox::Ok: return c.ok;
    case QMessageBox::Cancel: return c.cancel;
    case QMessageBox::Yes: return c.yes;
    case QMessageBox::No: return c.no;
    case QMessageBox::Save: return c.save;
    case QMessageBox::Discard: return c.discard;
    default: return none;
    }
}

// The program's window shown in `window`.
QWidget* WidgetOf(const QWindow* window)
{
    if (!window) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// The window `window` belongs to: the one it is transient for, else its
// parent's.
QWidget* OwnerOf(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle())
        if (QWidget* owner = WidgetOf(handle->transientParent())) return owner;
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// The program's window the user was in last; followed from the first box on
// (the service is made before any window is shown).
QPointer<QWidget>& LastActive()
{
    static QPointer<QWidget> window;
    return window;
}

void FollowActiveWindow()
{
    static QPointer<QObject> following;
    if (following || !qApp) return;
    following = new QObject(qApp);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, following, [](QWindow* window) {
        if (QWidget* w = WidgetOf(window)) LastActive() = w;
    });
}

// The window a box belongs to, so that the window manager keeps the box
// above it: the active window, else (the user is in another program, or the
// active window has just been hidden, as a progress window is before its
// result is told) the one the user was in last; a window no longer shown
// hands over to the window it belongs to.  None when no window is shown.
QWidget* BoxOwner()
{
    QWidget* owner = QApplication::activeWindow();
    if (!owner) owner = LastActive();
    for (int hops = 0; owner && !owner->isVisible(); ++hops) owner = hops < 16 ? OwnerOf(owner) : nullptr;
    return owner;
}

MessageAnswer ShowOnGuiThread(MessageKind kind, const std::string& title, const std::string& text,
                              MessageButtons buttons, const std::vector<std::string>& captions)
{
    FollowActiveWindow();
    QWidget* owner = BoxOwner();
    QMessageBox box(IconOf(kind), QString::fromStdString(title), QString::fromStdString(text),
                    ButtonsOf(buttons), owner);
    // As wide as its title needs: the box sizes itself to its text, and the
    // window manager cuts a title that has no room ("Br…k" over a short
    // text).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int room = TitleBarWidth(box.windowTitle()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoDefaultNo)
        box.setEscapeButton(QMessageBox::No);
    if (buttons == MessageButtons::YesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
    if (buttons == MessageButtons::SaveDiscardCancel) {
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    const auto order = ButtonOrder(buttons);
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string& caption = i < captions.size() && !captions[i].empty() ? captions[i] : CaptionOf(order[i]);
        if (!caption.empty()) box.button(order[i])->setText(QString::fromStdString(caption));
    }
    const int answer = box.exec();
    // The box goes; the user is back in its owner (a box that follows at
    // once belongs there too, before the window manager has said so).
    if (owner) LastActive() = owner;
    return AnswerOf(answer, buttons);
}

}  // namespace

QtMessageService::QtMessageService() { FollowActiveWindow(); }

MessageAnswer QtMessageService::show(MessageKind kind, const std::string& title, const std::string& text,
                                     MessageButtons buttons)
{
    return showNamed(kind, title, text, buttons, {});
}

MessageAnswer QtMessageService::showNamed(MessageKind kind, const std::string& title, const std::string& text,
                                          MessageButtons buttons, const std::vector<std::string>& captions)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return ShowOnGuiThread(kind, title, text, buttons, captions);
    MessageAnswer answer = MessageAnswer::Cancel;
    QMetaObject::invokeMethod(
        app, [&] { answer = ShowOnGuiThread(kind, title, text, buttons, captions); }, Qt::BlockingQueuedConnection);
    return answer;
}

void QtRestartService::restart()
{
    QCoreApplication::quit();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

void QtDesktopService::open(const std::string& fileOrUrl, std::function<void()> failed)
{
    const auto fail = [failed] {
        if (failed) failed();
    };
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(fileOrUrl), QDir::currentPath(),
                                         QUrl::AssumeLocalFile);
    if (!url.isValid()) return fail();
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url)) fail();
        return;
    }
    // The desktop's opener runs with its output off our terminal (without a
    // browser it prints a line for every one it tries) and in a session of
    // its own, which the terminal's Ctrl+C or hang-up does not reach.  It
    // ends with the browser it starts when that runs in the foreground: an
    // opener still running when the program ends is left running, and the
    // browser with it (the program's list keeps it).
    static auto* running = new std::set<QProcess*>;
    auto* process = new QProcess;
    running->insert(process);
    const auto done = [process] {
        running->erase(process);
        process->deleteLater();
    };
    process->setProgram(opener);
    process->setArguments({QString::fromUtf8(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] { ::setsid(); });
    QObject::connect(process, &QProcess::finished, process, [fail, done](int status, QProcess::ExitStatus how) {
        if (how != QProcess::NormalExit || status != 0) fail();
        done();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [fail, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        fail();
        done();
    });
    process->start();
}

void installQtServices()
{
    static QtMessageService messages;
    static QtRestartService restart;
    static QtDesktopService desktop;
    setMessages(&messages);
    setRestarter(&restart);
    setDesktop(&desktop);
}

}  // namespace platform
