// A serial line in front of the bench's JDM port whose every call first
// runs a hook: a few milliseconds of real time, as a USB serial adapter
// takes, or a wait until the test lets the call through.  The calls then
// reach the bench's port, whose lines and records stay the truth.  The
// registers of a parallel port (or a UART's) have a stand-in of the same
// kind.
#pragma once

#include "platform/port_io.h"
#include "platform/serial_port.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"

#include <algorithm>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace brennik::testing {

class StandInLine final : public platform::VirtualSerialPort {
public:
    explicit StandInLine(std::shared_ptr<platform::VirtualSerialPort> port) : port_(std::move(port)) {}

    // Runs before every call, on the calling thread.
    std::function<void()> beforeCall;
    std::atomic<int> calls{0};

    bool getParams(platform::SerialParams& p) override
    {
        Before();
        return port_->getParams(p);
    }
    bool setParams(const platform::SerialParams& p) override
    {
        Before();
        return port_->setParams(p);
    }
    bool setTimeouts(const platform::SerialTimeouts& t) override
    {
        Before();
        return port_->setTimeouts(t);
    }
    bool setDtr(bool on) override
    {
        Before();
        return port_->setDtr(on);
    }
    bool setRts(bool on) override
    {
        Before();
        return port_->setRts(on);
    }
    bool setBreak(bool on) override
    {
        Before();
        return port_->setBreak(on);
    }
    bool modemStatus(uint8_t& s) override
    {
        Before();
        return port_->modemStatus(s);
    }
    bool purge(bool in, bool out) override
    {
        Before();
        return port_->purge(in, out);
    }
    int read(uint8_t* data, int n) override
    {
        Before();
        return port_->read(data, n);
    }
    int write(const uint8_t* data, int n) override
    {
        Before();
        return port_->write(data, n);
    }
    const platform::PortError& fault() const override { return port_->fault(); }

private:
    void Before()
    {
        ++calls;
        if (beforeCall) beforeCall();
    }
    std::shared_ptr<platform::VirtualSerialPort> port_;
};

// The registers of the bench's port behind the same kind of hook: every
// PortIn and PortOut first runs beforeCall (a parallel port whose calls are
// slow, or held), then reaches the backend in use when it was made, which
// it restores when it goes.
class StandInRegisters final : public platform::PortIo {
public:
    StandInRegisters() : inner_(platform::portIo()) { platform::setPortIo(this); }
    ~StandInRegisters() override { platform::setPortIo(&inner_); }
    StandInRegisters(const StandInRegisters&) = delete;
    StandInRegisters& operator=(const StandInRegisters&) = delete;

    std::function<void()> beforeCall;
    std::atomic<int> calls{0};

    uint8_t in(uint16_t address) override
    {
        Before();
        return inner_.in(address);
    }
    void out(uint16_t address, uint8_t value) override
    {
        Before();
        inner_.out(address, value);
        std::lock_guard lock(mutex_);
        written_[address] = value;
    }
    // The last value written to a register (-1: none yet).
    int written(uint16_t address) const
    {
        std::lock_guard lock(mutex_);
        const auto it = written_.find(address);
        return it == written_.end() ? -1 : it->second;
    }

private:
    void Before()
    {
        ++calls;
        if (beforeCall) beforeCall();
    }
    platform::PortIo& inner_;
    mutable std::mutex mutex_;
    std::map<uint16_t, uint8_t> written_;
};

// A hook that holds one call until it is released: Arm(), then the next
// call waits; Held() tells that a call is waiting, Release() lets it go.
// A call nobody releases goes on after ten seconds (TimedOut() then), so a
// thread that should have released it and never runs fails the test instead
// of hanging it.
class LineLatch {
public:
    void Arm()
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        released_ = false;
    }
    bool Held() const { return held_.load(); }
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    void operator()()
    {
        std::unique_lock lock(mutex_);
        if (!armed_) return;
        armed_ = false;
        held_ = true;
        if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; })) timedOut_ = true;
        held_ = false;
    }
    bool TimedOut() const { return timedOut_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false, released_ = false;
    std::atomic<bool> held_{false};
    std::atomic<bool> timedOut_{false};
};

// A 16F84 full of 0123h on a JDM through the serial-port functions, the
// line's calls passing the stand-in (the bench keeps its port behind it).
struct JdmLineBench {
    JdmLineBench()
    {
        bench.board().tracing = false;
        bench.insert(chip);
        std::fill(chip.code().begin(), chip.code().end(), uint16_t(0x0123));
        std::shared_ptr<platform::VirtualSerialPort> port(&bench.serial(), [](platform::VirtualSerialPort*) {});
        line = std::make_shared<StandInLine>(port);
        bench.ports.attachSerial("Com1", line);
    }
    bool erased() { return chip.code()[0] == 0x3FFF; }

    bench::VirtualBench bench{bench::BenchSetup{0, {}, true}};
    bench::PicSerialModel chip{bench::picChip("16F84")};
    std::shared_ptr<StandInLine> line;
};

}  // namespace brennik::testing
