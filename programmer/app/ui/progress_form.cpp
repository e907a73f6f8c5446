#include "programmer/app/ui/progress_form.h"

#include "programmer/app/ui/window_buttons.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>

namespace brennik {

QFont FormFont()
{
    QFont font("Arial");
    font.setPixelSize(11);
    return font;
}

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("Form2");
    setWindowTitle("Status");
    setModal(false);
    setFont(FormFont());

    Label1 = new QLabel("Reading", this);
    Label1->setObjectName("Label1");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Button1 = new QPushButton("&Cancel", this);
    Button1->setObjectName("Button1");
    FitWidth(kWidth);
    connect(Button1, &QPushButton::clicked, this, &ProgressWindow::Button1Click);
    // Esc presses Cancel while the window is shown, pressed in any of the
    // program's windows: this one, the disabled window that runs the
    // operation, which may still have the focus in its first moments or get
    // it back from a click, or one the window is modal over.  A question the
    // operation asks meanwhile blocks this window and takes its Esc itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, Button1, &QPushButton::click);
    AskWindowButtons(this, {});
}

void ProgressWindow::Button1Click()
{
    Cancelled = true;
    if (std::shared_ptr<WorkerControl> worker = ActiveThread.lock()) worker->Terminate();
}

QRect CentredArea(QSize size, const QRect& target, const QRect& screen)
{
    QRect area(QPoint(0, 0), size);
    area.moveCenter(target.center());
    area.moveLeft(std::max(std::min(area.left(), screen.right() + 1 - area.width()), screen.left()));
    area.moveTop(std::max(std::min(area.top(), screen.bottom() + 1 - area.height()), screen.top()));
    return area;
}

void CentreOver(QWidget* window, const QWidget* owner)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    const QRect target = owner && owner->isVisible() ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()) : work;
    window->setGeometry(CentredArea(window->size(), target, work));
}

void CentreOnScreen(QWidget* window) { CentreOver(window, nullptr); }

void ProgressWindow::FitWidth(int width)
{
    setFixedSize(width, 126);
    Label1->setGeometry(16, 12, width - 32, 17);
    ProgressBar1->setGeometry(16, 40, width - 32, 20);
    Button1->setGeometry((width - 75) / 2, 80, 75, 25);
}

void ProgressWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange || !Button1) return;   // not while it is made
    const int width = std::max(kWidth, TitleBarWidth(windowTitle()));
    if (width == this->width()) return;
    FitWidth(width);
    if (isVisible()) CentreOnScreen(this);
}

QWidget* ProgressWindow::Owner() const
{
    if (owner_) return owner_;
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    // Before the window is mapped: the window manager reads its owner then.
    // An owner that is not shown (a run without the main window) owns
    // nothing on the screen: the window then stands on its own.
    QWidget* owner = Owner();
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(owner && owner->isVisible() ? owner->windowHandle() : nullptr);
    CentreOnScreen(this);
    QDialog::showEvent(event);
    activateWindow();
    // Cancel has the focus, marked as the keyboard's, so the user sees
    // which button Return presses.
    Button1->setFocus(Qt::TabFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void ProgressWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

ProgressOverModal::ProgressOverModal(ProgressWindow* progress, QWidget* modal) : progress_(progress)
{
    if (!progress_) return;
    progress_->SetOwner(modal);
    progress_->setWindowModality(Qt::WindowModal);
}

ProgressOverModal::~ProgressOverModal()
{
    if (!progress_) return;
    progress_->setWindowModality(Qt::NonModal);
    progress_->SetOwner(nullptr);
}

}  // namespace brennik
