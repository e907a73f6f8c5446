// The progress window: caption, the current step, a bar and Cancel, the only
// way to stop a running device operation.  One instance lives as long as the
// program (ProgressForm); the commands show, update and hide it.
#pragma once

#include "programmer/hardware/worker_control.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace brennik {

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;

    // The worker of the operation in progress.  Starters set it just before
    // they start their worker, which they keep in a shared_ptr; once the
    // worker is released this reference is empty, so Cancel never reaches a
    // released worker.  A finished worker that is still held is asked again
    // to stop, which has no further effect.
    std::weak_ptr<WorkerControl> ActiveThread;
    // The user asked to stop.  Written by Cancel on the GUI thread and by
    // some workers on theirs; cleared by the starters.
    std::atomic<bool> Cancelled{false};

    // The window it stays above while shown: the window that runs the
    // operation.  Empty: its parent's window (the main window).
    void SetOwner(QWidget* owner) { owner_ = owner; }
    QWidget* Owner() const;

public slots:
    void Button1Click();

protected:
    // Transient for its owner, so that the window manager keeps it above
    // the owner whatever is clicked there, and given the keyboard focus.
    void showEvent(QShowEvent* event) override;
    // A caption longer than the window's title bar holds widens the window
    // (the step, the bar and Cancel stay centred); a short one gives the
    // window its own width back.
    void changeEvent(QEvent* event) override;
    void reject() override {}  // nothing closes it but the command
    // Escape cancels, as Cancel (which has the focus, so Return does too),
    // also before the system has reported the window active.
    void keyPressEvent(QKeyEvent* event) override;

private:
    static constexpr int kWidth = 241;  // the window's own width
    void FitWidth(int width);

    QPointer<QWidget> owner_;
};

// The windows' font: Arial of 11 pixels.
QFont FormFont();
// Puts a window in the middle of its screen (the program's windows are
// centred whether or not their owner is shown).
void CentreOnScreen(QWidget* window);
// Puts a window in the middle of its owner when the owner is shown, else of
// the screen.
void CentreOver(QWidget* window, const QWidget* owner);
// Where a client area of `size` stands centred on `target`, moved back into
// `screen` where it would leave it (its top-left corner inside when it is
// larger).  The client area is placed, not the frame: the frame is not known
// before the window manager has shown the window once, and a window placed
// by its frame would land elsewhere at its first showing.
QRect CentredArea(QSize size, const QRect& target, const QRect& screen);

// While an operation of a modal window runs: the program's progress window
// belongs to that window and is modal over it, so it stays above it and
// takes input (its Cancel) although the modal window blocks the rest.
class ProgressOverModal {
public:
    ProgressOverModal(ProgressWindow* progress, QWidget* modal);
    ~ProgressOverModal();
    ProgressOverModal(const ProgressOverModal&) = delete;
    ProgressOverModal& operator=(const ProgressOverModal&) = delete;

private:
    QPointer<ProgressWindow> progress_;
};

// The program's progress window (created with the main window).
inline ProgressWindow* ProgressForm = nullptr;

}  // namespace brennik
