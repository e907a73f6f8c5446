// SPI serial EEPROMs (25xxx) in mode 0 as their data sheets describe them:
// chip select (the MCLR line of the socket) frames each instruction; SI is
// sampled on the rising SCK edge and SO changes after the falling one; the
// status register holds WIP (bit 0), WEL (bit 1) and BP1:BP0 (bits 3:2);
// WRITE and WRSR need WEL and start their self-timed cycle when chip select
// ends after whole bytes, and the cycle clears WEL; the block-protect bits
// guard the upper quarter, half or all of the array; the parts of up to 512
// bytes take one address byte with address bit 8 in bit 3 of the
// instruction.  Only RDSR is accepted while a write cycle runs.  An
// instruction cut short keeps the chip waiting for more clocks (a READ or
// RDSR keeps SO driven) for as long as it stays selected; chip select
// rising ends it.
//
// Sources: Atmel AT25010A/020A/040A data sheet doc 3402B, "Functional
// Description" (the opcode carries A8; only RDSR during a write cycle;
// BP1/BP0); AT25080/160/320/640 data sheet of the same family (document
// number not confirmed here).
#pragma once

#include "programmer/hardware/virtual/serial_chip.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brennik::bench {

struct SpiChipSpec {
    const char* name;
    int bytes;
    int pageSize;
    int64_t writeCycleNs;   // tWC
    bool oneAddressByte() const { return bytes <= 512; }
};

// "25010", "25020", "25040", "25080", "25160", "25320", "25640".
const SpiChipSpec& spiChip(const char* name);
const std::vector<SpiChipSpec>& spiChips();

inline constexpr int64_t kSpiClockHighNs = 250;    // tHI
inline constexpr int64_t kSpiClockLowNs = 250;     // tLO
inline constexpr int64_t kSpiDataSetupNs = 50;     // tSU
inline constexpr int64_t kSpiSelectSetupNs = 100;  // tCSS
inline constexpr int64_t kSpiSelectHoldNs = 100;   // tCSH: last SCK edge to deselect
inline constexpr int64_t kSpiDeselectNs = 500;     // tCSD: deselect time
inline constexpr int64_t kSpiOutputNs = 250;       // tV: SCK low to output valid

class SpiEepromModel final : public SerialChip {
public:
    explicit SpiEepromModel(const SpiChipSpec& spec);

    bool dataOut(int64_t nowNs) const override;
    std::string heldBus(int64_t nowNs) const override;
    const SpiChipSpec& spec() const { return spec_; }
    std::vector<uint8_t>& memory() { return memory_; }
    // BP1:BP0 in bits 3:2 (and WPEN in bit 7 on the larger parts).
    uint8_t protectBits = 0;
    uint8_t status(int64_t nowNs) const;

    // Faults: a write cycle never ends; or only the one that stores the
    // byte at this address.
    bool stuckBusy = false;
    std::optional<int> stuckBusyAt;

    int writeCycles() const { return writeCycles_; }
    std::vector<uint8_t> instructions;   // every instruction byte received
    bool busy(int64_t nowNs) const { return writing_ && (stuckBusy || stuckCycle_ || nowNs < busyUntil_); }

private:
    enum class State { Instruction, Address, WriteData, StatusData, Output, Ignore };
    void step(const PinEdges& e, const SerialPins& p, int64_t now) override;
    bool cycleRunning(int64_t now) const override { return writing_ && now < busyUntil_; }
    void byteReceived(uint8_t b, int64_t now);
    void instruction(uint8_t b, int64_t now);
    void deselect(int64_t now);
    void output(uint8_t byte, int64_t now);
    void drive(bool level, int64_t now);
    bool isProtected(int address) const;

    const SpiChipSpec& spec_;
    std::vector<uint8_t> memory_;
    State state_ = State::Instruction;
    int bits_ = 0;
    uint8_t shift_ = 0;
    uint8_t opcode_ = 0;
    int addressBytesLeft_ = 0;
    int address_ = 0;
    bool readStatus_ = false;
    std::vector<std::pair<int, uint8_t>> latch_;
    uint8_t newStatus_ = 0;
    bool statusLatched_ = false;
    bool wel_ = false;
    bool pendingWel_ = false, pendingWrdi_ = false;

    bool writing_ = false;
    int64_t busyUntil_ = 0;
    bool stuckCycle_ = false;
    int writeCycles_ = 0;

    uint8_t outByte_ = 0;
    int outBit_ = 0;
    DelayedOutput out_;
    int64_t deselectNs_ = kNever;
};

}  // namespace brennik::bench
