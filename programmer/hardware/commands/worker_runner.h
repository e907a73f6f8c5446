// How a command runs a worker and takes its results; shared by the command
// sources only.
#pragma once

#include "programmer/hardware/commands/device_commands.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace brennik {

// Starts a worker (start) once the progress window has been drawn and
// serves the window's messages on the calling thread through waitMessages,
// the worker's hand-overs included, until the worker is done; the progress
// window's Cancel asks it to stop when cancellable (a Cancel pressed while
// the window was being drawn too).
inline void ServeWorker(CommandProgress& progress, const std::function<void()>& waitMessages,
                        const std::shared_ptr<WorkerThread>& worker, const std::function<void()>& start,
                        bool cancellable)
{
    progress.AwaitDrawn();
    if (cancellable) {
        progress.SetActiveThread(worker);
        if (progress.Cancelled().load()) worker->Terminate();
    }
    start();
    while (!worker->Done()) waitMessages();
    worker->Wait();
    progress.SetActiveThread({});
}

// Runs body on a worker thread, served as above.
inline void RunServed(CommandProgress& progress, const std::function<void()>& waitMessages,
                      const std::function<void(const HardwareContext&)>& body, bool cancellable = true)
{
    auto worker = std::make_shared<WorkerThread>();
    ServeWorker(progress, waitMessages, worker, [&] { worker->Start(body); }, cancellable);
}

// Counts how far a worker got: ShowProgress(i) comes before item i, and an
// item once begun is always completed.
class ReachCounter final : public ProgressSink {
public:
    explicit ReachCounter(ProgressSink& inner) : inner_(inner) {}
    void InitProgress(int count) override { inner_.InitProgress(count); }
    void ResetProgress() override { inner_.ResetProgress(); }
    void ShowProgress(int current) override
    {
        reached = std::max(reached, current + 1);
        inner_.ShowProgress(current);
    }
    int reached = 0;

private:
    ProgressSink& inner_;
};

template <typename Worker, typename Job>
Job DeviceCommands::RunWorker(Job job, int& reached, bool cancellable)
{
    ReachCounter counter(progress_);
    SyncedProgress synced(counter, progress_);
    auto worker = std::make_shared<Worker>(std::move(job));
    ServeWorker(progress_, [this] { host_.WaitMessages(); }, worker, [&] { worker->Start(synced); }, cancellable);
    reached = counter.reached;
    return worker->job();
}

// A job whose device never answered (an I2C EEPROM that does not
// acknowledge, or refuses the read): what the worker holds is no data.
template <typename Job>
bool DeviceRefused(const Job& job)
{
    if constexpr (requires { job.NoAck; }) return job.NoAck;
    else return false;
}

// Copies out only the words the worker actually read; a cancelled read
// leaves the rest of the destination as it was, a refused one all of it.
template <typename Worker, typename Job>
DeviceCommands::Transfer DeviceCommands::ReadWith(Job job, std::span<uint16_t> dest, uint16_t mask, bool cancellable,
                                                  Job* result)
{
    const int count = job.Count;
    int reached = 0;
    Job local;
    Job& done = result ? *result : local;
    done = RunWorker<Worker>(std::move(job), reached, cancellable);
    Transfer t = Outcome(done, cancellable);
    if (t != Transfer::Failed && DeviceRefused(done)) t = Transfer::Failed;
    const int n = t == Transfer::Complete ? count : t == Transfer::Cancelled ? std::min(reached, count) : 0;
    for (int i = 0; i < n; ++i) dest[size_t(i)] = uint16_t(done.Buffer[size_t(i)] & mask);
    return t;
}

}  // namespace brennik
