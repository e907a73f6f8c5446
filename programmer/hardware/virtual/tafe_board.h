// The TAFE programmer with an 89C1051/2051/4051 in its socket.  The host
// drives the parallel port as a bidirectional byte port: the data register
// is the chip's P1 bus, read back with the control register's direction bit
// (0x20) once the extended control register (base + 0x402) selects the byte
// mode 001; status bit 6 is the chip's RDY/BSY line (P3.1).
//
// No circuit of this board is published; its control lines are modelled
// from the register sequences the host writes, matched to the chip's flash
// programming modes (data sheet: RST at 12 V for writes, P3.2 as PROG, P3.3,
// P3.4, P3.5, P3.7 selecting the mode, XTAL1 advancing the address counter,
// which RST's rising edge clears):
//   control bit 0  XTAL1
//   control bit 1  a 1 -> 0 edge latches the data register's low nibble
//                  into P3.3, P3.4, P3.5, P3.7 (bits 3..0)
//   control bit 2  P3.2 (PROG); with bit 3 clear it also lifts RST to 5 V
//   control bit 3  RST at 12 V
// Where host and chip both drive P1, series resistors let the chip win; the
// board counts such moments.
//
// Chip source: Atmel AT89C2051 data sheet, "Programming the Flash" and its
// flash programming modes table (document number not confirmed here).
#pragma once

#include "platform/clock.h"
#include "platform/virtual_port_bus.h"
#include "programmer/hardware/virtual/target.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brennik::bench {

struct Flash89Spec {
    const char* name;
    int flashBytes;
    uint8_t signature[2];   // read at addresses 0 and 1 in the signature mode
};

// "89C1051", "89C2051", "89C4051".
const Flash89Spec& flash89Chip(const char* name);

// Modes on P3.3, P3.4, P3.5, P3.7 (bits 3..0).
namespace flash89 {
inline constexpr uint8_t WriteCode = 0x07;
inline constexpr uint8_t ReadCode = 0x03;
inline constexpr uint8_t LockBit1 = 0x0F;
inline constexpr uint8_t LockBit2 = 0x0C;
inline constexpr uint8_t ChipErase = 0x08;
inline constexpr uint8_t ReadSignature = 0x00;
}  // namespace flash89

// Data sheet timing: byte write at most 2 ms, PROG pulse for a byte 1 to
// 110 us, for the chip erase at least 10 ms.
inline constexpr int64_t kFlash89WriteNs = 1'200'000;
inline constexpr int64_t kFlash89MaxWritePulseNs = 110'000;
inline constexpr int64_t kFlash89ErasePulseNs = 10'000'000;

enum class RstLevel { Low, High, Vpp };

struct Flash89Pins {
    RstLevel rst = RstLevel::Low;
    bool prog = false;     // P3.2
    uint8_t mode = 0;      // P3.3, P3.4, P3.5, P3.7
    bool xtal1 = false;

    bool operator==(const Flash89Pins&) const = default;
};

class Flash89Model {
public:
    explicit Flash89Model(const Flash89Spec& spec) : spec_(spec), flash_(size_t(spec.flashBytes), 0xFF) {}

    // p1 is the bus as the host drives it at that moment.
    void pinsChanged(const Flash89Pins& pins, uint8_t p1, int64_t nowNs);
    // The byte the chip drives on P1 (none outside the read modes).
    std::optional<uint8_t> p1Out() const;
    // What the chip is held in, "" when RST is low (it runs no programming
    // mode and drives nothing then): a programming mode while RST stays at
    // 5 or 12 V, a PROG pulse left open.
    std::string heldBus() const;
    bool ready(int64_t nowNs) const { return !neverReady && !stuck_ && nowNs >= busyUntil_; }

    const Flash89Spec& spec() const { return spec_; }
    std::vector<uint8_t>& flash() { return flash_; }
    bool lockBit1 = false, lockBit2 = false;
    bool neverReady = false;   // fault: RDY/BSY stuck low
    std::optional<unsigned> neverReadyAt;   // fault: stuck low once the byte at this address is written

    unsigned address() const { return address_; }
    const Flash89Pins& pins() const { return pins_; }
    int chipErases() const { return erases_; }
    int bytesWritten() const { return writes_; }
    const std::vector<Violation>& violations() const { return violations_; }

private:
    void endPulse(uint8_t p1, int64_t now);
    void violate(int64_t now, std::string what) { violations_.push_back({now, std::move(what)}); }

    const Flash89Spec& spec_;
    std::vector<uint8_t> flash_;
    Flash89Pins pins_;
    unsigned address_ = 0;
    bool pulseOpen_ = false;
    uint8_t pulseMode_ = 0;
    int64_t pulseStartNs_ = 0;
    int64_t busyUntil_ = 0;
    bool stuck_ = false;
    int erases_ = 0;
    int writes_ = 0;
    std::vector<Violation> violations_;
};

class TafeBoard final : public platform::BusDevice {
public:
    TafeBoard(platform::VirtualClock& clock, Flash89Model* chip);
    // Data, status and control at base, the extended control register at
    // base + 0x402.
    void attach(platform::VirtualPortBus& bus, uint16_t base);

    uint8_t read(uint16_t offset) override;
    void write(uint16_t offset, uint8_t value) override;

    uint8_t dataRegister() const { return data_; }
    uint8_t controlRegister() const { return control_; }
    uint8_t extendedControl() const { return ecr_; }
    // The data lines are inputs: direction bit set and the byte mode chosen.
    bool dataInput() const { return (control_ & 0x20) && (ecr_ >> 5) == 1; }
    int contentions() const { return contentions_; }

    // Every register write, for golden traces.
    struct Write {
        int64_t timeNs;
        uint16_t offset;   // 0 data, 2 control, 0x402 extended control
        uint8_t value;
    };
    const std::vector<Write>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }

    int64_t accessNs = 1000;

private:
    class ExtendedControl final : public platform::BusDevice {
    public:
        explicit ExtendedControl(TafeBoard& board) : board_(board) {}
        uint8_t read(uint16_t) override;
        void write(uint16_t, uint8_t value) override;

    private:
        TafeBoard& board_;
    };

    void update();
    uint8_t bus() const;

    platform::VirtualClock& clock_;
    Flash89Model* chip_;
    ExtendedControl ecrDevice_{*this};
    uint8_t data_ = 0;
    uint8_t control_ = 0;
    uint8_t lastControl_ = 0;
    uint8_t ecr_ = 0x15;   // after power-up: standard mode 000
    int contentions_ = 0;
    std::vector<Write> writes_;
};

}  // namespace brennik::bench
