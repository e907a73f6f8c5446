// MicroWire (93Cxx) and 4-wire (59Cxx) serial EEPROMs in 16-bit organisation,
// as their data sheets describe them: chip select high, a start bit (the
// first DI high on a rising SK), an opcode (2 bits on the 93Cxx, 4 on the
// 59Cxx) and the address; READ puts a dummy 0 and then D15..D0 on DO (the
// programmer ties DI and DO together, so DO only ever pulls the line low);
// WRITE takes 16 data bits and starts its self-timed cycle when chip select
// falls, provided EWEN has enabled writing.  The 93Cxx show ready/busy on DO
// while selected after a write; the 59Cxx have no status, and an instruction
// sent while a write is still running is reported as a violation.
// Chip select frames each instruction: an instruction cut short keeps the
// chip waiting for more clocks (a READ keeps DO driven) for as long as it
// stays selected, and chip select falling ends it, whatever was shifted.
//
// Sources: Atmel AT93C46/56/66 data sheet doc 0172Z, "Functional
// Description" and "Instruction Set" tables (tWP, tSKH, tSKL, tCS, tCSS,
// tDIS, tPD); Microchip 93LC46/56/66 DS21712C Table 1-3 and Microchip
// AT93C56B/66B DS20006260A section 5 (Tables 5-1, 5-2): on the 93C56 in x16
// organisation A7 is "don't care" but its clock is required, so the frame
// carries 8 address bits like the 93C66.  93C06, 93C57, 93C76/86 and the
// Catalyst 59C11/22/13 data sheets: document numbers not confirmed here.
#pragma once

#include "programmer/hardware/virtual/serial_chip.h"

#include <cstdint>
#include <vector>

namespace brennik::bench {

struct MicroWireOpcodes {
    int bits;
    uint8_t read, write, erase, control;   // control: EWEN/EWDS/ERAL/WRAL by address bits
    uint8_t enable;                        // EWEN (4-bit opcodes; 2-bit: control + address 11..)
};

struct MicroWireChipSpec {
    const char* name;
    int words;
    int addressBits;
    bool fourWire;          // 59Cxx: 4-bit opcodes, no ready/busy status
    int64_t writeCycleNs;   // tWP (self-timed write)
};

// "93C06", "93C46", "93C56", "93C57", "93C66", "93C76", "93C86", "59C11",
// "59C22", "59C13".
const MicroWireChipSpec& microWireChip(const char* name);
const std::vector<MicroWireChipSpec>& microWireChips();

inline constexpr int64_t kMwClockHighNs = 250;    // tSKH
inline constexpr int64_t kMwClockLowNs = 250;     // tSKL
inline constexpr int64_t kMwDataSetupNs = 100;    // tDIS
inline constexpr int64_t kMwSelectSetupNs = 50;   // tCSS
inline constexpr int64_t kMwSelectLowNs = 250;    // tCS
inline constexpr int64_t kMwOutputNs = 500;       // tPD: SK high to data out valid

class MicroWireModel final : public SerialChip {
public:
    explicit MicroWireModel(const MicroWireChipSpec& spec);

    bool dataOut(int64_t nowNs) const override;
    std::string heldBus(int64_t nowNs) const override;
    const MicroWireChipSpec& spec() const { return spec_; }
    std::vector<uint16_t>& memory() { return memory_; }

    // Fault: a write cycle never ends.  (The write time can be changed to
    // model a slower part: setWriteCycleNs.)
    void setWriteCycleNs(int64_t ns) { spec_.writeCycleNs = ns; }
    bool stuckBusy = false;

    int writeCycles() const { return writeCycles_; }
    bool writeEnabled() const { return enabled_; }
    bool busy(int64_t nowNs) const { return writing_ && (stuckBusy || nowNs < busyUntil_); }

private:
    enum class State { WaitStart, Opcode, Address, ReadData, WriteData, Done };
    void step(const PinEdges& e, const SerialPins& p, int64_t now) override;
    bool cycleRunning(int64_t now) const override { return writing_ && now < busyUntil_; }
    void rise(bool di, int64_t now);
    void decode(int64_t now);
    void drive(bool level, int64_t now);

    MicroWireChipSpec spec_;
    std::vector<uint16_t> memory_;
    State state_ = State::WaitStart;
    int count_ = 0;
    uint32_t opcode_ = 0;
    uint32_t address_ = 0;
    uint16_t data_ = 0;
    int outBit_ = 0;
    bool enabled_ = false;
    bool writeArmed_ = false;
    bool showStatus_ = false;

    bool writing_ = false;
    int64_t busyUntil_ = 0;
    int writeCycles_ = 0;

    DelayedOutput out_;
};

}  // namespace brennik::bench
