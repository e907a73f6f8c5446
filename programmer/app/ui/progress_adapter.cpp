#include "programmer/app/ui/progress_adapter.h"

#include "programmer/lang/device_texts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace brennik {

namespace {
constexpr int kExposeWaitMs = 250;
}  // namespace

ProgressWindowAdapter::ProgressWindowAdapter(ProgressWindow& form) : form_(form)
{
    // Runs after the window's own Cancel handler, which sets Cancelled.
    cancel_ = QObject::connect(form_.Button1, &QPushButton::clicked, [this] { ShowStopping(); });
}

ProgressWindowAdapter::~ProgressWindowAdapter() { QObject::disconnect(cancel_); }

void ProgressWindowAdapter::ShowStopping()
{
    if (!form_.isVisible() || !form_.Cancelled) return;
    stopping_ = true;
    form_.Label1->setText(QString::fromStdString(Say(kStopping)));
}

void ProgressWindowAdapter::InitProgress(int count)
{
    if (Stopping()) return;
    form_.ProgressBar1->setRange(0, count - 1);
    form_.ProgressBar1->setValue(0);
}

void ProgressWindowAdapter::ResetProgress() { SetPosition(0); }

void ProgressWindowAdapter::ShowProgress(int current) { SetPosition(current); }

void ProgressWindowAdapter::RunAndWait(const std::function<void()>& call)
{
    if (QThread::currentThread() == form_.thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(&form_, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

void ProgressWindowAdapter::Show()
{
    form_.show();
    form_.raise();
    form_.repaint();
}

void ProgressWindowAdapter::AwaitDrawn()
{
    if (!form_.isVisible()) return;
    // A window the system has not exposed yet cannot be drawn: its exposure
    // is waited for, a moment at most (a system that never exposes it does
    // not hold the command up).
    QElapsedTimer waited;
    waited.start();
    while (!(form_.windowHandle() && form_.windowHandle()->isExposed()) && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    form_.repaint();
}

void ProgressWindowAdapter::Hide()
{
    stopping_ = false;
    form_.hide();
}

void ProgressWindowAdapter::Repaint() { form_.repaint(); }

void ProgressWindowAdapter::SetCaption(const std::string& text) { form_.setWindowTitle(QString::fromStdString(text)); }

void ProgressWindowAdapter::SetLabel(const std::string& text)
{
    // A step after Cancel is not begun; a new operation has cleared Cancelled.
    if (Stopping()) return;
    stopping_ = false;
    form_.Label1->setText(QString::fromStdString(text));
}

void ProgressWindowAdapter::SetRange(int maximum)
{
    if (Stopping()) return;
    form_.ProgressBar1->setMinimum(0);
    form_.ProgressBar1->setMaximum(maximum);
}

void ProgressWindowAdapter::SetPosition(int position)
{
    if (Stopping()) return;
    form_.ProgressBar1->setValue(position);
}

// A bar with minimum and maximum 0 moves to and fro.
void ProgressWindowAdapter::SetBusy()
{
    if (Stopping()) return;
    form_.ProgressBar1->setRange(0, 0);
}

void ProgressWindowAdapter::SetActiveThread(std::weak_ptr<WorkerControl> worker)
{
    form_.ActiveThread = std::move(worker);
}

void ProcessPendingMessages() { QCoreApplication::processEvents(); }

void WaitForMessages(int waitMs)
{
    // Not a nested event loop: once the program has begun to quit such a loop
    // returns at once without running anything, and a worker waiting for its
    // hand-over here would wait for ever.  The timer bounds the wait.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(waitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace brennik
