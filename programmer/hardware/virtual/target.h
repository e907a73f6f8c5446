// The pins between a programmer board and the chip in its socket.  Board
// models turn register writes into these levels; device models see nothing
// else (plus the virtual clock), so a misread protocol shows up as a wrong
// result or a reported timing violation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brennik::bench {

struct TargetPins {
    bool vdd = false;    // supply on
    bool vpp = false;    // MCLR at the programming voltage
    bool clock = false;
    bool data = false;   // level the programmer drives (true = high or released)
    bool dataReleased = false;   // the programmer's data driver is switched off

    bool operator==(const TargetPins&) const = default;
};

// A timing or protocol rule the chip demands, broken at the given time.
struct Violation {
    int64_t timeNs;
    std::string what;
};

class TargetDevice {
public:
    virtual ~TargetDevice() = default;
    // Called on every change of a pin level, at the current virtual time.
    virtual void pinsChanged(const TargetPins& pins, int64_t nowNs) = 0;
    // Level the chip puts on the data line at nowNs: false pulls it low,
    // true drives it high or leaves it released (the line is a wired AND of
    // the programmer's drive and the chip's).
    virtual bool dataOut(int64_t nowNs) const = 0;
    // What the chip holds its bus with at nowNs, "" when it lets the bus go
    // and waits for a new transfer as after power-up: its data output driven
    // low, a transfer or instruction it is in the middle of (waiting for
    // more clocks), its select active, or a programming mode it stays in
    // while its lines stay as they are.  A transfer cut short leaves this
    // behind; the lines' rest after a stop must leave nothing.
    virtual std::string heldBus(int64_t nowNs) const = 0;

    const std::vector<Violation>& violations() const { return violations_; }
    void clearViolations() { violations_.clear(); }

protected:
    void violate(int64_t nowNs, std::string what) { violations_.push_back({nowNs, std::move(what)}); }

private:
    std::vector<Violation> violations_;
};

// One entry of a pin-change trace.
struct PinEvent {
    int64_t timeNs;
    TargetPins pins;
};

}  // namespace brennik::bench
