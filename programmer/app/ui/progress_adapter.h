// The progress window as the device commands and their workers see it: the
// commands set its texts and bar and read Cancelled; a worker's progress
// calls and questions are handed to the GUI thread, the worker waiting until
// each has run there.
#pragma once

#include "programmer/app/ui/progress_form.h"
#include "programmer/hardware/commands/command_interfaces.h"

namespace brennik {

// From Cancel until the window is hidden its step reads "Stopping...": the
// operation is ending, and the steps it no longer runs do not show.  The bar
// stays meanwhile where it stood, counting or busy: a worker's last reset
// and the ranges of steps not begun do not move it.
class ProgressWindowAdapter final : public CommandProgress {
public:
    explicit ProgressWindowAdapter(ProgressWindow& form);
    ~ProgressWindowAdapter() override;
    ProgressWindowAdapter(const ProgressWindowAdapter&) = delete;
    ProgressWindowAdapter& operator=(const ProgressWindowAdapter&) = delete;

    // ProgressSink: the bar.
    void InitProgress(int count) override;
    void ResetProgress() override;
    void ShowProgress(int current) override;
    // GuiCalls: runs at once on the GUI thread, else queued to it and waited
    // for (the GUI thread must be processing messages meanwhile).
    void RunAndWait(const std::function<void()>& call) override;

    void Show() override;
    void AwaitDrawn() override;
    void Hide() override;
    void Repaint() override;
    void SetCaption(const std::string& text) override;
    void SetLabel(const std::string& text) override;
    void SetRange(int maximum) override;
    void SetPosition(int position) override;
    void SetBusy() override;
    void SetActiveThread(std::weak_ptr<WorkerControl> worker) override;
    std::atomic<bool>& Cancelled() override { return form_.Cancelled; }

private:
    void ShowStopping();
    // Cancel was pressed in this operation: the window keeps what it shows.
    bool Stopping() const { return stopping_ && form_.Cancelled; }
    ProgressWindow& form_;
    QMetaObject::Connection cancel_;
    bool stopping_ = false;
};

// The two message loops a command host needs: once through the pending
// messages, and a wait of up to waitMs for the next one while a worker runs.
void ProcessPendingMessages();
void WaitForMessages(int waitMs = 1);

}  // namespace brennik
