// The serial programming interface shared by the AVR and 89S53 models:
// with the supply on and reset held active (the board's VPP/MCLR line), the
// chip samples MOSI (the data line) on each rising SCK edge, most significant
// bit first, gathers fixed-size instructions and shifts its answer out on
// MISO, changing it after each falling edge.  The derived chip decides what
// an instruction does and what it answers.  The chip stays in serial
// programming mode, an instruction cut short waiting for its remaining
// clocks, for as long as reset stays active; releasing reset ends it.
//
// Sources: the serial programming sections of the AVR and AT89S53 data
// sheets named in avr_serial_model.h and s53_serial_model.h.
#pragma once

#include "programmer/hardware/virtual/target.h"

#include <array>
#include <cstdint>
#include <vector>

namespace brennik::bench {

class SpiSlave : public TargetDevice {
public:
    explicit SpiSlave(int frameBytes) : frameBytes_(frameBytes) {}

    void pinsChanged(const TargetPins& pins, int64_t nowNs) override;
    bool dataOut(int64_t nowNs) const override;
    std::string heldBus(int64_t nowNs) const override;

    // Minimum SCK high and low time.
    int64_t minClockPhaseNs = 500;

    // Observations.
    struct Instruction {
        std::array<uint8_t, 4> bytes{};
        int64_t risingEdge;   // count of rising SCK edges since reset, at its end
    };
    // Every instruction the chip framed since reset, recognised or not.
    const std::vector<Instruction>& instructions() const { return log_; }
    int64_t risingEdges() const { return rises_; }
    bool inReset() const { return pins_.vdd && pins_.vpp; }
    // The chip is busy with a self-timed write or erase.
    bool busy(int64_t nowNs) const { return nowNs < busyUntil_; }

protected:
    // Reset taken (supply on): the chip's framing starts `bitsAlready` bits
    // into an instruction.
    virtual int framingAtReset() { return 0; }
    virtual void onResetTaken(int64_t) {}
    virtual void onResetReleased(int64_t) {}
    // After byte `index` (0-based) of an instruction has arrived: the byte
    // to shift out during byte index + 1 (0xFF leaves MISO released).
    virtual uint8_t answer(const std::array<uint8_t, 4>& bytes, int index, int64_t nowNs) = 0;
    // A complete instruction.
    virtual void execute(const std::array<uint8_t, 4>& bytes, int64_t nowNs) = 0;

    void busyFor(int64_t nowNs, int64_t ns) { busyUntil_ = nowNs + ns; }
    int64_t busyUntil() const { return busyUntil_; }

private:
    void risingEdge(int64_t now);
    void fallingEdge(int64_t now);

    const int frameBytes_;
    TargetPins pins_;
    int bits_ = 0;                  // bits of the current instruction
    std::array<uint8_t, 4> frame_{};
    uint8_t out_ = 0xFF;            // byte being shifted out
    bool outBit_ = true;
    int64_t lastEdgeNs_ = 0;
    int64_t rises_ = 0;
    int64_t busyUntil_ = 0;
    std::vector<Instruction> log_;
};

}  // namespace brennik::bench
