#include "programmer/hardware/worker.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"

#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace brennik {

void CallQueue::RunAndWait(const std::function<void()>& call)
{
    Item item{call};
    std::unique_lock lock(mutex_);
    queue_.push_back(&item);
    changed_.notify_all();
    changed_.wait(lock, [&] { return item.done; });
}

void CallQueue::Pump(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    if (queue_.empty() && timeoutMs > 0)
        changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue_.empty(); });
    while (!queue_.empty()) {
        Item* item = queue_.front();
        queue_.pop_front();
        lock.unlock();
        item->call();
        lock.lock();
        item->done = true;
        changed_.notify_all();
    }
}

void LinesToRestAfterStop(FreeBus freeBus)
{
    EndProgPulse();
    // The chip lets go of its bus while it has its supply (powered from
    // VPP, too); a write that its release starts gets the settle time.
    if (freeBus) freeBus();
    SleepMs(kSettleAfterStopMs);
    // VPP (a memory's select) goes first, so that the clock's fall to rest
    // cannot finish a command the stop cut; a write the deselect starts
    // gets its time before the supply goes.
    VppOff();
    SleepMs(kSettleAfterStopMs);
    LinesToRest();
}

bool RunUntilStopped(const HardwareContext& hw, const std::function<void()>& body, FreeBus freeBus)
{
    const bool stopped = RunStoppable([&hw] { return hw.StopRequested(); }, body);
    if (stopped) LinesToRestAfterStop(freeBus);
    return stopped;
}

void RunFramed(const std::string& portName, int count, JobStatus& status, ProgressSink& progress,
               const HardwareContext& hw, const std::function<void()>& body, FreeBus freeBus)
{
    progress.InitProgress(count);
    if (const PortError error = OpenPort(portName); error.failed()) {
        status.PortError = error.message();
        progress.ResetProgress();
        return;
    }
    // After a stop the lines are at rest already.
    struct Idle {
        JobStatus& status;
        ~Idle()
        {
            if (!status.Stopped) {
                VppOff();
                VccOff();
            }
            if (const PortError fault = PortFault(); fault.failed()) status.PortError = fault.message();
            ClosePort();
        }
    } idle{status};
    status.Stopped = RunUntilStopped(hw, body, freeBus);
    progress.ResetProgress();
}

void ForEachItem(int count, JobStatus& status, ProgressSink& progress, const HardwareContext& hw,
                 const std::function<bool(int)>& item)
{
    for (int i = 0; i < count; ++i) {
        status.Current = i;
        progress.ShowProgress(i);
        const bool go = item(i);
        status.Completed = i + 1;
        if (!go || PortFailed()) break;
        if (hw.StopRequested()) {
            // Asked for after the item's last line call: still a stop, not
            // a loop that ended by itself with the items after it missing.
            StopPoint();
            break;
        }
    }
}

WorkerThread::~WorkerThread() { Wait(); }

void WorkerThread::Start(std::function<void(const HardwareContext&)> body)
{
    thread_ = std::thread([this, body = std::move(body)] {
        // Raised priority keeps the bit timing from being stretched; without
        // the right to raise it the worker runs at normal priority.
        setpriority(PRIO_PROCESS, pid_t(gettid()), -10);
        const HardwareContext hw(&terminated_);
        body(hw);
        done_.store(true, std::memory_order_release);
    });
}

void WorkerThread::Wait()
{
    if (thread_.joinable()) thread_.join();
}

}  // namespace brennik
