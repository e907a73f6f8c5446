// AVR 90S chips in serial programming mode, each answering only the
// instructions of its own data sheet's serial programming instruction set:
// Programming Enable (the second byte echoed while the third is clocked,
// once the chip's framing matches the host's), signature, flash and EEPROM
// read and write, chip erase and Write Lock Bits on every part; Read Lock
// Bits, the fuse writes and Read Fuse Bits only where the part lists them.
// Writes and the erase are self-timed; an instruction the part does not
// list, or one that arrives while a write runs, is reported.
//
// Sources (Atmel data sheets, "Serial Programming Instruction Set" table of
// the memory programming section):
//   90S1200   doc 0838H, Table 19   no lock read
//   90S2313   doc 0839I, Table 28   no lock read
//   90S2323/2343   doc 1004D, Table 19   0x58: 1 2 S x x x x F (R on the 2343),
//                  Write FSTRT/RCEN 1010 1100 1011 111F
//   90S2333/4433   doc 1042G, Table 35   0x58: x x x x x 2 1 x,
//                  Write Fuse Bits 1010 1100 101B BCCC, Read Fuse Bits 0x50
//   90S4414/8515   doc 0841G, Table 32   no lock read
//   90S4434/8535   "AT90S/LS4434 and AT90S/LS8535", Table 43   0x58: 1 2 S x x x x F,
//                  Write FSTRT 1010 1100 1011 111F
#pragma once

#include "programmer/hardware/virtual/spi_slave.h"

#include <cstdint>
#include <vector>

namespace brennik::bench {

// Where a part's Read Lock Bits instruction (0x58) puts the lock bits.
enum class AvrLockRead {
    None,       // no such instruction
    Bits76,     // 1 2 S x x x x F: lock bit 1 in bit 7, 2 in bit 6, SPIEN in 5, the fuse in 0
    Bits21,     // x x x x x 2 1 x
};

// The fuse instructions a part lists.
enum class AvrFuses {
    None,
    StartBit,   // Write FSTRT (or RCEN) 1010 1100 1011 111F; read back through 0x58
    FuseByte,   // Write Fuse Bits 1010 1100 101x xxxx (bits 4..0) and Read Fuse Bits 0x50
};

struct AvrChipSpec {
    const char* name;
    int flashBytes;
    int eepromBytes;
    uint8_t signature[3];
    AvrLockRead lockRead;
    AvrFuses fuses;
};

// "90S1200", "90S2313", "90S2323", "90S2333", "90S2343", "90S4414",
// "90S4433", "90S4434", "90S8515", "90S8535".
const AvrChipSpec& avrChip(const char* name);

// Data sheet figures: self-timed write and erase times (the host waits 15
// and 30 ms), and the wait between reset and Programming Enable.
inline constexpr int64_t kAvrWriteNs = 4'000'000;
inline constexpr int64_t kAvrEraseNs = 9'000'000;
inline constexpr int64_t kAvrResetToEnableNs = 20'000'000;

class AvrSerialModel final : public SpiSlave {
public:
    explicit AvrSerialModel(const AvrChipSpec& spec);

    const AvrChipSpec& spec() const { return spec_; }
    std::vector<uint8_t>& flash() { return flash_; }
    std::vector<uint8_t>& eeprom() { return eeprom_; }

    // Lock bits and fuse as stored (true = programmed).
    bool lockBit1 = false, lockBit2 = false;
    bool fuseProgrammed = false;              // FSTRT or RCEN (AvrFuses::StartBit)
    uint8_t fuseBits = 0x1F;                  // AvrFuses::FuseByte: bits 4..0, 0 = programmed

    // The chip's framing lags the host's by this many SCK pulses after each
    // reset: Programming Enable is echoed only after that many extra pulses.
    int bitSlip = 0;

    bool programmingEnabled() const { return enabled_; }
    int chipErases() const { return erases_; }
    // Instructions executed in programming mode, with their bytes.
    int executed(uint8_t firstByte) const;

protected:
    int framingAtReset() override { return (32 - bitSlip % 32) % 32; }
    void onResetTaken(int64_t nowNs) override;
    void onResetReleased(int64_t) override { enabled_ = false; }
    uint8_t answer(const std::array<uint8_t, 4>& bytes, int index, int64_t nowNs) override;
    void execute(const std::array<uint8_t, 4>& bytes, int64_t nowNs) override;

private:
    uint8_t readByte(const std::array<uint8_t, 4>& b) const;
    // The part's instruction set has this read instruction.
    bool lists(uint8_t first) const;

    const AvrChipSpec& spec_;
    std::vector<uint8_t> flash_;
    std::vector<uint8_t> eeprom_;
    bool enabled_ = false;
    int64_t resetAtNs_ = 0;
    int erases_ = 0;
    std::vector<uint8_t> executed_;
};

}  // namespace brennik::bench
