// The progress window as the device commands and their workers see it: the
// commands set its texts and bar and read Cancelled; a worker's progress
// calls and questions are handed to the GUI thread, the worker waiting until
// each has run there.
#pragma once

#include "programmer/app/ui/progress_form.h"
#include "programmer/hardware/commands/command_interfaces.h"

namespace brennik {

// From Cancel until the window is hidden its step reads "Stopping...": the
// operation is ending, and the steps it no longer runs do not show.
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
    ProgressWindow& form_;
    QMetaObject::Connection cancel_;
    bool stopping_ = false;
};

// The two message loops a command host needs: once through the pending
// messages, and a wait of up to waitMs for the next one while a worker runs.
void ProcessPendingMessages();
void WaitForMessages(int waitMs = 1);

}  // namespace brennik
