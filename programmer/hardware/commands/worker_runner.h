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

template <typename Worker, typename Job>
Job DeviceCommands::RunWorker(Job job, bool cancellable, ProgressSink* bar)
{
    SyncedProgress synced(bar ? *bar : progress_, progress_);
    auto worker = std::make_shared<Worker>(std::move(job));
    ServeWorker(progress_, [this] { host_.WaitMessages(); }, worker, [&] { worker->Start(synced); }, cancellable);
    cutShort_ = cutShort_ || worker->job().Stopped;
    return worker->job();
}

// A job whose device never answered (an I2C EEPROM that does not
// acknowledge, or refuses the read; an AVR that did not enter programming
// mode): what the worker holds is no data.
template <typename Job>
bool DeviceRefused(const Job& job)
{
    if constexpr (requires { job.NoAck; }) return job.NoAck;
    else if constexpr (requires { job.Refused; }) return job.Refused;
    else return false;
}

// Copies out the words the worker read.  A cancelled read puts 0 into the
// words it did not finish (a word cut half way included), so nothing of
// what the destination held before passes for the device's; a refused one,
// or one whose port failed, leaves the destination as it was.  How far the
// read got is kept for the command's report.
template <typename Worker, typename Job>
DeviceCommands::Transfer DeviceCommands::ReadWith(Job job, std::span<uint16_t> dest, uint16_t mask, bool cancellable,
                                                  Job* result, ProgressSink* bar)
{
    const int count = job.Count;
    Job local;
    Job& done = result ? *result : local;
    done = RunWorker<Worker>(std::move(job), cancellable, bar);
    Transfer t = Outcome(done);
    if (t != Transfer::Failed && DeviceRefused(done)) t = Transfer::Failed;
    KeepRead(t, done.Completed, dest.first(size_t(count)), [&](size_t i) { return uint16_t(done.Buffer[i] & mask); });
    return t;
}

}  // namespace brennik
