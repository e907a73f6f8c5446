#include "programmer/hardware/virtual/spi_slave.h"

#include <string>

namespace brennik::bench {

void SpiSlave::pinsChanged(const TargetPins& pins, int64_t nowNs)
{
    const TargetPins old = pins_;
    pins_ = pins;
    if (old.vdd && !pins.vdd && busy(nowNs)) violate(nowNs, "supply removed during a self-timed write or erase");
    const bool wasReset = old.vdd && old.vpp;
    const bool isReset = pins.vdd && pins.vpp;
    if (isReset && !wasReset) {
        if (pins.clock) violate(nowNs, "reset taken with SCK high");
        const int already = framingAtReset() % (8 * frameBytes_);
        bits_ = already;
        frame_ = {};
        out_ = 0xFF;
        outBit_ = true;
        rises_ = 0;
        log_.clear();
        onResetTaken(nowNs);
        return;
    }
    if (!isReset) {
        if (wasReset) onResetReleased(nowNs);
        outBit_ = true;
        return;
    }
    if (pins.clock != old.clock) {
        if (nowNs - lastEdgeNs_ < minClockPhaseNs)
            violate(nowNs, "SCK phase of " + std::to_string(nowNs - lastEdgeNs_) + " ns");
        lastEdgeNs_ = nowNs;
        if (pins.clock)
            risingEdge(nowNs);
        else
            fallingEdge(nowNs);
    }
}

bool SpiSlave::dataOut(int64_t) const { return !inReset() || outBit_; }

std::string SpiSlave::heldBus(int64_t nowNs) const
{
    if (!inReset()) return {};
    if (!dataOut(nowNs)) return "in reset (serial programming), MISO driven low";
    return bits_ != 0 ? "in reset (serial programming), in the middle of an instruction"
                      : "in reset (serial programming)";
}

void SpiSlave::risingEdge(int64_t now)
{
    ++rises_;
    const int byte = bits_ / 8;
    frame_[size_t(byte)] = uint8_t((frame_[size_t(byte)] << 1) | (pins_.data ? 1 : 0));
    ++bits_;
    if (bits_ % 8 == 0 && bits_ < 8 * frameBytes_) out_ = answer(frame_, byte, now);
    if (bits_ == 8 * frameBytes_) {
        log_.push_back({frame_, rises_});
        const auto done = frame_;
        bits_ = 0;
        frame_ = {};
        out_ = 0xFF;
        execute(done, now);
    }
}

void SpiSlave::fallingEdge(int64_t)
{
    // The next bit goes out after the falling edge: bit 7 - (bits_ % 8) of
    // the answer to the previous byte.
    outBit_ = (out_ >> (7 - bits_ % 8)) & 1;
}

}  // namespace brennik::bench
