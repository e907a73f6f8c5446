// The frame that every device worker shares.  An algorithm is a plain
// function over its job (parameters in, results out), the hardware context
// (the stop request) and a progress sink; the thread class only runs it on a
// thread of its own, so tests call the algorithms directly.
//
// Contract with the starting command: it creates the worker with a copy of
// its parameters, hands it to the progress window (Cancel calls Terminate),
// starts it and serves the worker's progress calls on the GUI thread while
// waiting for Done; then it reads the results and releases the worker.
#pragma once

#include "platform/clock.h"
#include "platform/serial_port.h"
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
    bool Terminated() const
    {
        return (terminated_ && terminated_->load(std::memory_order_relaxed)) || PortFailed();
    }

private:
    const std::atomic<bool>* terminated_ = nullptr;
};

// The results every job has.
struct JobStatus {
    int Current = 0;
    std::string PortError;   // why the port could not be opened or failed; empty when it worked
};

// Frame of a worker body: InitProgress; the port opened (a failure ends the
// body with the reason in PortError, the device untouched); the body (power
// up and the item loop); ResetProgress; VppOff, VccOff and the port closed,
// also when the body is left early or by an exception.  A port that failed
// on the way leaves its first failure in PortError.
void RunFramed(const std::string& portName, int count, JobStatus& status, ProgressSink& progress,
               const std::function<void()>& body);

// The item loop: Current := i, ShowProgress, the item; leaves after the item
// during which a stop was requested, or when item returns false.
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

// While it lives, the serial line calls of the running sequence reach the
// open port (CommHandle) only until a stop is asked for; after it they are
// skipped, and so are the sequence's waits, so a sequence on a slow line (a
// USB serial adapter, each call a few milliseconds) runs out at once without
// moving a line.  Once the gate is gone its owner puts the lines to rest.
// Without a serial port open (registers, a parallel port, whose calls are
// quick) it does nothing.
class LineStopGate final : public platform::SerialPort {
public:
    explicit LineStopGate(const HardwareContext& hw);
    ~LineStopGate() override;
    LineStopGate(const LineStopGate&) = delete;
    LineStopGate& operator=(const LineStopGate&) = delete;

    bool getParams(platform::SerialParams& params) override;
    bool setParams(const platform::SerialParams& params) override;
    bool setTimeouts(const platform::SerialTimeouts& timeouts) override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    // A skipped reading gives the last status read.
    bool modemStatus(uint8_t& status) override;
    bool purge(bool input, bool output) override;
    int read(uint8_t* data, int n) override;
    int write(const uint8_t* data, int n) override;
    const platform::PortError& fault() const override { return port_->fault(); }

private:
    bool Passes() const { return !hw_.Terminated(); }
    // The clock of the sequence: its waits end at once after a stop.
    class Waits final : public platform::Clock {
    public:
        Waits(platform::Clock& clock, const LineStopGate& gate) : clock_(clock), gate_(gate) {}
        int64_t nowNs() override { return clock_.nowNs(); }
        void busyWaitUs(int64_t microseconds) override
        {
            if (gate_.Passes()) clock_.busyWaitUs(microseconds);
        }
        void sleepMs(int milliseconds) override
        {
            if (gate_.Passes()) clock_.sleepMs(milliseconds);
        }

    private:
        platform::Clock& clock_;
        const LineStopGate& gate_;
    };
    const HardwareContext& hw_;
    platform::SerialPort* port_;
    platform::Clock& clock_;
    Waits waits_;
    uint8_t lastStatus_ = 0;
};

// A sleep that ends early, within about 20 ms, once a stop is asked for.
void SleepUnlessStopped(int milliseconds, const HardwareContext& hw);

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
