// The TAIT parallel programmer with a PIC 16C54 or 16C56 in its socket.
//
// No circuit of this board is published; it is modelled from the register
// sequences the host writes and the chip's parallel program/verify mode
// (12-bit word on RA0..RA3 and RB0..RB7, address counter starting at the
// configuration word 0xFFF when VPP rises, EPROM cells going from 1 to 0
// under programming pulses):
//   control lines (register XOR 0x0B)  bit 3 VDD, bit 2 VPP
//   D3, D2   serial inputs of the high (8-bit) and low (4-bit) shift
//            registers; D4 rising shifts them, or loads them from the chip's
//            word when D1 is on or D0 off
//   D1       read strobe; its falling edge advances the address counter
//   D0       off while D5 is off: a programming pulse of the shift
//            registers' word
//   D5       on between transfers (the registers drive the chip only while
//            it is off)
//   status bit 4, 5   the high and low registers' top bits
//   status bit 3      1 on the plain board; 0 on the board whose register
//                     bits reach the chip in the alternative order
//
// Chip source: Microchip PIC16C5X EPROM memory programming document,
// parallel program/verify mode (document number not confirmed here).
#pragma once

#include "platform/clock.h"
#include "platform/virtual_port_bus.h"
#include "programmer/hardware/virtual/target.h"

#include <cstdint>
#include <array>
#include <map>
#include <vector>

namespace brennik::bench {

struct Pic5xSpec {
    const char* name;
    int codeWords;
};
// "16C54", "16C56".
const Pic5xSpec& pic5xChip(const char* name);

inline constexpr uint16_t kPic5xConfigAddress = 0xFFF;
inline constexpr int64_t kPic5xMinPulseNs = 100'000;

class Pic5xParallelModel {
public:
    explicit Pic5xParallelModel(const Pic5xSpec& spec) : spec_(spec), code_(size_t(spec.codeWords), 0xFFF) {}

    void power(bool vdd, bool vpp, int64_t nowNs);
    uint16_t word() const;   // at the address counter
    void increment();
    void pulse(uint16_t word, int64_t widthNs, int64_t nowNs);

    const Pic5xSpec& spec() const { return spec_; }
    std::vector<uint16_t>& code() { return code_; }
    // The four ID words right after the code (0x200..0x203 on the 16C54).
    std::array<uint16_t, 4>& ids() { return ids_; }
    uint16_t config = 0xFFF;
    // Pulses before a word's zeros hold (per address overrides).
    int pulsesToProgram = 1;
    std::map<unsigned, int> pulsesAt;

    bool inProgramMode() const { return mode_; }
    // "" unless the chip is left in program mode (VDD and VPP on).
    std::string heldBus() const { return mode_ ? "in program mode" : ""; }
    unsigned address() const { return pc_; }
    const std::map<unsigned, int>& pulsesGiven() const { return given_; }
    const std::vector<Violation>& violations() const { return violations_; }

private:
    const Pic5xSpec& spec_;
    std::vector<uint16_t> code_;
    std::array<uint16_t, 4> ids_{0xFFF, 0xFFF, 0xFFF, 0xFFF};
    bool vdd_ = false, vpp_ = false, mode_ = false;
    unsigned pc_ = kPic5xConfigAddress;
    std::map<unsigned, int> given_;
    std::vector<Violation> violations_;
};

class TaitBoard final : public platform::BusDevice {
public:
    TaitBoard(platform::VirtualClock& clock, Pic5xParallelModel* chip, bool alternateWiring = false);

    uint8_t read(uint16_t offset) override;
    void write(uint16_t offset, uint8_t value) override;

    uint8_t dataRegister() const { return data_; }
    uint8_t controlRegister() const { return control_; }
    // The shift registers as a 12-bit word (high register bits 7..0 above
    // the low register's bits 3..0).
    uint16_t registerWord() const { return uint16_t((high_ << 4) | (low_ & 0x0F)); }

    struct Write {
        int64_t timeNs;
        uint16_t offset;
        uint8_t value;
    };
    const std::vector<Write>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }

    int64_t accessNs = 1000;

private:
    uint16_t toChip(uint16_t registerWord) const;
    uint16_t fromChip(uint16_t chipWord) const;
    void dataChanged(uint8_t old, int64_t now);

    platform::VirtualClock& clock_;
    Pic5xParallelModel* chip_;
    bool alternate_;
    uint8_t data_ = 0;
    uint8_t control_ = 0;
    uint8_t high_ = 0, low_ = 0;
    bool pulseOpen_ = false;
    int64_t pulseStartNs_ = 0;
    std::vector<Write> writes_;
};

}  // namespace brennik::bench
