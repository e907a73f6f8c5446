// IM-Bus EEPROMs (MDA 2062, NVM 3060): three lines, ident, clock and data.
// With ident low the chip shifts in an 8-bit address byte (least significant
// bit first, on the rising clock edge); ident rising starts the data part,
// 16 bits written or 8 bits read (the chip drives each bit after the falling
// clock edge); ident falling ends the transfer and executes a write.  Address
// 0x80 loads the chip's address register, 0x81 reads the byte it points to,
// 0x83 writes the low byte of a 16-bit word there in a self-timed cycle.  A
// transfer cut short keeps the chip where it was (in a read it keeps
// driving the current bit) until ident falls, which ends it.
//
// Source: the MDA 2062 / NVM 3060 data sheets' IM-Bus description (maker's
// document numbers not found here); the 10 ms write time is our assumption,
// no public timing table was found.
#pragma once

#include "programmer/hardware/virtual/serial_chip.h"

#include <cstdint>
#include <vector>

namespace brennik::bench {

struct IMBusChipSpec {
    const char* name;
    int bytes;
    int firstAddress;       // bus address of the first byte
    int64_t writeCycleNs;
};

// "MDA 2062", "NVM 3060".
const IMBusChipSpec& imBusChip(const char* name);

// The bus runs at 170 kHz at most.
inline constexpr int64_t kImClockHighNs = 2900;
inline constexpr int64_t kImClockLowNs = 2900;
inline constexpr int64_t kImDataSetupNs = 1000;
inline constexpr int64_t kImOutputNs = 1000;   // clock low to data out valid

class IMBusModel final : public SerialChip {
public:
    explicit IMBusModel(const IMBusChipSpec& spec);

    bool dataOut(int64_t nowNs) const override;
    std::string heldBus(int64_t nowNs) const override;
    const IMBusChipSpec& spec() const { return spec_; }
    std::vector<uint8_t>& memory() { return memory_; }
    int addressRegister() const { return addressRegister_; }
    int writeCycles() const { return writeCycles_; }
    bool busy(int64_t nowNs) const { return nowNs < busyUntil_; }

private:
    void step(const PinEdges& e, const SerialPins& p, int64_t now) override;
    bool cycleRunning(int64_t now) const override { return busy(now); }
    void identRises(int64_t now);
    void identFalls(int64_t now);
    int cell() const;

    const IMBusChipSpec& spec_;
    std::vector<uint8_t> memory_;
    bool dataPhase_ = false;
    int bits_ = 0;
    uint32_t shift_ = 0;
    uint8_t command_ = 0;
    int addressRegister_ = 0;
    uint8_t outByte_ = 0xFF;
    bool reading_ = false;
    int outBit_ = 0;
    DelayedOutput out_;
    int64_t busyUntil_ = 0;
    int writeCycles_ = 0;
};

}  // namespace brennik::bench
