// The frame that every device worker shares.  An algorithm is a plain
// function over its job (parameters in, results out), the hardware context
// (the stop request) and a progress sink; the thread class only runs it on a
// thread of its own, so tests call the algorithms directly.
//
// Contract with the starting command: it creates the worker with a copy of
// its parameters, hands it to the progress window (Cancel calls Terminate),
// starts it and serves the worker's progress calls on the GUI thread while
// waiting for Done; then it reads the results and releases the worker.
// Terminate leaves the body at its next line call or wait, inside an item
// as well as between items, and the frame puts the lines to rest.
#pragma once

#include "programmer/hardware/line_stop.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/worker_control.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace brennik {

// The progress bar of the progress window.  A worker's calls reach it only
// through a GuiCalls hand-over, the worker waiting until each has run.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void InitProgress(int count) = 0;   // minimum 0, position 0, maximum count - 1
    virtual void ResetProgress() = 0;           // position 0
    virtual void ShowProgress(int current) = 0; // position current
};

class NoProgress final : public ProgressSink {
public:
    void InitProgress(int) override {}
    void ResetProgress() override {}
    void ShowProgress(int) override {}
};

// Runs a call on the GUI thread and returns when it has run there.
class GuiCalls {
public:
    virtual ~GuiCalls() = default;
    virtual void RunAndWait(const std::function<void()>& call) = 0;
};

// A hand-over without a GUI toolkit: workers queue calls, the owning thread
// runs them in Pump() while it waits for the worker.
class CallQueue final : public GuiCalls {
public:
    void RunAndWait(const std::function<void()>& call) override;
    // Runs the queued calls; waits up to timeoutMs for one to arrive.
    void Pump(int timeoutMs = 0);

private:
    struct Item {
        std::function<void()> call;
        bool done = false;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item*> queue_;
};

// The progress operations of a worker, each run on the GUI thread.
class SyncedProgress final : public ProgressSink {
public:
    SyncedProgress(ProgressSink& gui, GuiCalls& calls) : gui_(gui), calls_(calls) {}
    void InitProgress(int count) override { calls_.RunAndWait([&] { gui_.InitProgress(count); }); }
    void ResetProgress() override { calls_.RunAndWait([&] { gui_.ResetProgress(); }); }
    void ShowProgress(int current) override { calls_.RunAndWait([&] { gui_.ShowProgress(current); }); }

private:
    ProgressSink& gui_;
    GuiCalls& calls_;
};

// What an algorithm sees of its surroundings besides the hardware layer:
// whether it has been asked to stop, or has to stop because its port failed
// (unplugged, hung up); the frame reports the port's failure.
class HardwareContext {
public:
    HardwareContext() = default;
    explicit HardwareContext(const std::atomic<bool>* terminated) : terminated_(terminated) {}
    bool Terminated() const { return StopRequested() || PortFailed(); }
    // The stop request alone (Cancel), which the line layer watches.
    bool StopRequested() const { return terminated_ && terminated_->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* terminated_ = nullptr;
};

// The results every job has.
struct JobStatus {
    int Current = 0;
    // Items finished; an item left half way by a stop does not count.
    int Completed = 0;
    // The body was left by a stop, at a line call or a wait (line_stop.h).
    bool Stopped = false;
    std::string PortError;   // why the port could not be opened or failed; empty when it worked
};

// What makes a chip of a family let go of its bus when a transfer was cut
// short and the chip keeps its supply: the I2C bus clear, the IM-Bus ident
// pulse (serial_bus.h).  The families that a deselect or a reset frees need
// none: VppOff below is that.
using FreeBus = void (*)();

// The lines after a sequence was left by a stop, on the port still open: a
// TAFE PROG pulse left open ended (EndProgPulse), the family's bus freed
// (freeBus, when it has one), the settle time, VppOff, the settle time
// again, then LinesToRest (lines.h), where the window's start and its
// dialogs put them.
void LinesToRestAfterStop(FreeBus freeBus = nullptr);

// Runs a sequence on the open port with the stop request of hw watched at
// every line call and wait (line_stop.h); a sequence left by a stop has its
// lines put to rest.  True when it was left so.
bool RunUntilStopped(const HardwareContext& hw, const std::function<void()>& body, FreeBus freeBus = nullptr);

// Frame of a worker body: InitProgress; the port opened (a failure ends the
// body with the reason in PortError, the device untouched); the body (power
// up and the item loop), left at once by a stop (Stopped, the lines to rest
// as above, the bus freed with freeBus); ResetProgress; VppOff, VccOff and
// the port closed, also when the body is left by an exception.  A port that
// failed on the way leaves its first failure in PortError.
void RunFramed(const std::string& portName, int count, JobStatus& status, ProgressSink& progress,
               const HardwareContext& hw, const std::function<void()>& body, FreeBus freeBus = nullptr);

// The item loop: Current := i, ShowProgress, the item, Completed := i + 1;
// leaves when item returns false or the port has failed.  A stop leaves at
// its next line call or wait, inside the item as well (line_stop.h), and
// that item does not count as completed; one asked for after an item's
// last line call leaves right after that item, as a stop too.
void ForEachItem(int count, JobStatus& status, ProgressSink& progress, const HardwareContext& hw,
                 const std::function<bool(int)>& item);

// A thread per operation.
class WorkerThread : public WorkerControl {
public:
    WorkerThread() = default;
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs body on a new thread at raised priority where the system allows
    // it (silently at normal priority otherwise).
    void Start(std::function<void(const HardwareContext&)> body);
    void Terminate() override { terminated_.store(true); }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    void Wait();

private:
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> done_{false};
};

// A worker class: a job of its own (the parameters copied in, the results
// out) and the algorithm that fills it.
template <typename Job, void (*Algorithm)(Job&, const HardwareContext&, ProgressSink&)>
class JobWorker : public WorkerThread {
public:
    explicit JobWorker(Job job) : job_(std::move(job)) {}
    ~JobWorker() override { Wait(); }
    void Start(ProgressSink& progress)
    {
        WorkerThread::Start([this, &progress](const HardwareContext& hw) { Algorithm(job_, hw, progress); });
    }
    // The results; read them only once Done() is true.
    const Job& job() const { return job_; }

private:
    Job job_;
};

}  // namespace brennik
