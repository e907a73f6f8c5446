#include "programmer/hardware/worker.h"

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

void RunFramed(const std::string& portName, int count, JobStatus& status, ProgressSink& progress,
               const std::function<void()>& body)
{
    progress.InitProgress(count);
    if (const PortError error = OpenPort(portName); error.failed()) {
        status.PortError = error.message();
        progress.ResetProgress();
        return;
    }
    struct Idle {
        JobStatus& status;
        ~Idle()
        {
            VppOff();
            VccOff();
            if (const PortError fault = PortFault(); fault.failed()) status.PortError = fault.message();
            ClosePort();
        }
    } idle{status};
    body();
    progress.ResetProgress();
}

void ForEachItem(int count, JobStatus& status, ProgressSink& progress, const HardwareContext& hw,
                 const std::function<bool(int)>& item)
{
    for (int i = 0; i < count; ++i) {
        status.Current = i;
        progress.ShowProgress(i);
        if (!item(i) || hw.Terminated()) break;
    }
}

LineStopGate::LineStopGate(const HardwareContext& hw)
    : hw_(hw), port_(CommHandle), clock_(platform::clock()), waits_(clock_, *this)
{
    if (!port_) return;
    CommHandle = this;
    platform::setClock(&waits_);
}

LineStopGate::~LineStopGate()
{
    if (!port_) return;
    platform::setClock(&clock_);
    if (CommHandle == this) CommHandle = port_;
}

bool LineStopGate::getParams(platform::SerialParams& params) { return !Passes() || port_->getParams(params); }
bool LineStopGate::setParams(const platform::SerialParams& params) { return !Passes() || port_->setParams(params); }
bool LineStopGate::setTimeouts(const platform::SerialTimeouts& t) { return !Passes() || port_->setTimeouts(t); }
bool LineStopGate::setDtr(bool on) { return !Passes() || port_->setDtr(on); }
bool LineStopGate::setRts(bool on) { return !Passes() || port_->setRts(on); }
bool LineStopGate::setBreak(bool on) { return !Passes() || port_->setBreak(on); }
bool LineStopGate::purge(bool input, bool output) { return !Passes() || port_->purge(input, output); }
int LineStopGate::read(uint8_t* data, int n) { return Passes() ? port_->read(data, n) : 0; }
int LineStopGate::write(const uint8_t* data, int n) { return Passes() ? port_->write(data, n) : n; }

bool LineStopGate::modemStatus(uint8_t& status)
{
    if (!Passes()) {
        status = lastStatus_;
        return true;
    }
    const bool ok = port_->modemStatus(status);
    if (ok) lastStatus_ = status;
    return ok;
}

void SleepUnlessStopped(int milliseconds, const HardwareContext& hw)
{
    constexpr int kSlice = 20;
    for (int left = milliseconds; left > 0 && !hw.Terminated(); left -= kSlice) SleepMs(std::min(left, kSlice));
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
