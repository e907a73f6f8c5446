// The 89S53 in serial programming mode (RST held high through the board's
// VPP line), after its data sheet: three-byte instructions, Programming
// Enable 0xAC 0x53, chip erase 0xAC xxxxx100, lock bits 0xAC with LB1..LB3 in
// bits 7..5 and xx111 below, and code read and write with the address bits
// 12..8 in bits 7..3 of the first byte, bit 13 in bit 2 and 01 (read) or 10
// (write) in bits 1..0.  Byte writes are self-timed; reading the byte being
// written shows the complement of its bit 7 (data polling).
//
// Source: Atmel AT89S53 data sheet, "Serial Programming Instruction Set"
// and "Serial Programming Algorithm" (write cycle typically under 2.5 ms at
// 5 V); the document number was not confirmed here.
#pragma once

#include "programmer/hardware/virtual/spi_slave.h"

#include <cstdint>
#include <vector>

namespace brennik::bench {

// Busy times kept below the host's waits (3 ms after a byte, 10 ms after the
// erase).
inline constexpr int64_t kS53WriteNs = 2'500'000;
inline constexpr int64_t kS53EraseNs = 8'000'000;
inline constexpr int kS53FlashBytes = 0x3000;

class S53SerialModel final : public SpiSlave {
public:
    S53SerialModel() : SpiSlave(3), flash_(kS53FlashBytes, 0xFF) {}

    std::vector<uint8_t>& flash() { return flash_; }
    bool lockBits[3] = {false, false, false};   // LB1..LB3, true = programmed
    bool programmingEnabled() const { return enabled_; }
    int chipErases() const { return erases_; }
    // Code addresses of the reads and writes executed, in order.
    const std::vector<unsigned>& addressesRead() const { return reads_; }
    const std::vector<unsigned>& addressesWritten() const { return writes_; }

protected:
    void onResetTaken(int64_t) override { enabled_ = false; }
    void onResetReleased(int64_t) override { enabled_ = false; }
    uint8_t answer(const std::array<uint8_t, 4>& bytes, int index, int64_t nowNs) override;
    void execute(const std::array<uint8_t, 4>& bytes, int64_t nowNs) override;

private:
    static unsigned address(const std::array<uint8_t, 4>& b);

    std::vector<uint8_t> flash_;
    bool enabled_ = false;
    int erases_ = 0;
    unsigned writingAt_ = 0;
    std::vector<unsigned> reads_, writes_;
};

}  // namespace brennik::bench
