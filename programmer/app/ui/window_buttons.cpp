#include "programmer/app/ui/window_buttons.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if defined(BRK_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <QtGui/qguiapplication_platform.h>
#define BRK_WINDOW_HINTS 1
#endif

#include <cstdlib>

namespace brennik {
namespace {

// The Motif hint bits.
constexpr uint32_t kHintsFunctions = 1, kHintsDecorations = 2;
constexpr uint32_t kFuncMove = 4, kFuncMinimise = 8, kFuncMaximise = 16, kFuncClose = 32;
constexpr uint32_t kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimise = 32, kDecorMaximise = 64;

void WriteHints(QWidget* window, const WindowButtons& buttons)
{
#ifdef BRK_WINDOW_HINTS
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;
    const std::array<uint32_t, 5> hints = MotifHintsFor(buttons);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom, atom->atom, 32,
                        uint32_t(hints.size()), hints.data());
    xcb_flush(c);
    std::free(atom);
#else
    (void)window;
    (void)buttons;
#endif
}

class ButtonsKeeper : public QObject {
public:
    ButtonsKeeper(QWidget* window, const WindowButtons& buttons) : QObject(window), window_(window), buttons_(buttons)
    {
        setObjectName("WindowButtons");
        window->installEventFilter(this);
        if (QWidget* owner = Owner()) owner->installEventFilter(this);
        if (window->isVisible()) WriteHints(window, buttons);
    }
    // (A filter that is deleted leaves the owner's filters by itself.)
    const WindowButtons& Buttons() const { return buttons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            // After Qt's own hints, before the window is mapped.
            WriteHints(window_, buttons_);
        } else if (event->type() == QEvent::WindowStateChange && watched == window_) {
            // Minimised through a button it should not have: back at once
            // (unless it went with its owner meanwhile).
            if (!buttons_.minimise && window_->isMinimized() && !followsOwner_)
                QTimer::singleShot(0, this, [this] {
                    const QWidget* owner = Owner();
                    if (window_->isMinimized() && !followsOwner_ && !(owner && owner->isMinimized()))
                        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
                });
        } else if (event->type() == QEvent::WindowStateChange && watched == Owner()) {
            // It goes away and comes back with its owner.
            QWidget* owner = Owner();
            if (owner->isMinimized() && window_->isVisible() && !window_->isMinimized()) {
                followsOwner_ = true;
                window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
            } else if (!owner->isMinimized() && followsOwner_) {
                followsOwner_ = false;
                window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
            }
        }
        return false;
    }

private:
    QWidget* Owner() const { return window_->parentWidget() ? window_->parentWidget()->window() : nullptr; }

    QWidget* window_;
    WindowButtons buttons_;
    bool followsOwner_ = false;   // minimised along with the owner
};

}  // namespace

std::array<uint32_t, 5> MotifHintsFor(const WindowButtons& b)
{
    uint32_t functions = kFuncMove;
    uint32_t decorations = kDecorBorder | kDecorTitle;
    if (b.close) functions |= kFuncClose;
    if (b.minimise) {
        functions |= kFuncMinimise;
        decorations |= kDecorMinimise;
    }
    if (b.maximise) {
        functions |= kFuncMaximise;
        decorations |= kDecorMaximise;
    }
    if (b.systemMenu) decorations |= kDecorMenu;
    return {kHintsFunctions | kHintsDecorations, functions, decorations, 0, 0};
}

void AskWindowButtons(QWidget* window, const WindowButtons& buttons)
{
    if (!window) return;
    delete window->findChild<ButtonsKeeper*>("WindowButtons", Qt::FindDirectChildrenOnly);
    new ButtonsKeeper(window, buttons);
}

bool AskedWindowButtons(const QWidget* window, WindowButtons& buttons)
{
    const auto* keeper = window ? window->findChild<ButtonsKeeper*>("WindowButtons", Qt::FindDirectChildrenOnly) : nullptr;
    if (keeper) buttons = keeper->Buttons();
    return keeper != nullptr;
}

}  // namespace brennik
