// I2C serial EEPROMs (24Cxx) as their data sheets describe them: SDA is
// open-drain (the chip only pulls it low), a start is SDA falling while SCL is
// high and a stop SDA rising while SCL is high; the control byte 1010 A2 A1
// A0 R/W carries the address pins, or on the small parts the upper word
// address bits (block bits) in their place; one or two word address bytes;
// a page buffer whose low address bits wrap around; a self-timed write after
// the stop during which the chip acknowledges nothing; sequential reads that
// roll over at the end of the memory.  Standard-mode (100 kHz) timing.
//
// The chip sees SDA as the line carries it, the wired AND of the
// programmer's drive and its own output: while it pulls SDA low the
// programmer can make neither a start nor a stop.  A transfer cut short
// leaves the chip where it was: in the middle of sending a byte it keeps
// driving the current bit (SDA low for a 0) and in an acknowledge it keeps
// SDA low, each until the clock falls again; it waits for the clocks that
// finish the byte, and a 1 on SDA in the clock after a byte it sent ends
// the read.  It lets the bus go only on a stop or a start it can see, or
// when its supply goes.
//
// Sources: Microchip 24C01A/02A/04A data sheet DS11183D (sections 9 and 10:
// reads, pin description, write protection); Atmel AT24C01A/02/04/08/16,
// AT24C32/64, AT24C128/256 and AT24C512 data sheets, "Device Addressing",
// "Write Operations", "Read Operations", "Memory Reset" (clock up to nine
// cycles until SDA is high) and the AC characteristics (their document
// numbers were not confirmed here); NXP UM10204, the I2C-bus user manual,
// section 3.1.16 "Bus clear" (SDA stuck low: nine clock pulses, within which
// the device holding SDA lets it go).
#pragma once

#include "programmer/hardware/virtual/serial_chip.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace brennik::bench {

struct I2CChipSpec {
    const char* name;
    int bytes;
    int pageSize;
    int addressBytes;       // 1 or 2
    int blockBits;          // control-byte bits used as word address bits 8..10
    int64_t writeCycleNs;   // tWR
};

// "24C01A", "24C02", "24C04", "24C08", "24C16", "24C32", "24C64", "24C128",
// "24C256", "24C512".
const I2CChipSpec& i2cChip(const char* name);
const std::vector<I2CChipSpec>& i2cChips();

// The levels a programmer's I2C socket ties A2..A0 to: the ProPic 2 (type 6)
// ties A2 high, the others tie all three low.
uint8_t i2cSocketAddressPins(int programmerType);

// Standard-mode bus timing.
inline constexpr int64_t kI2CLowNs = 4700;        // tLOW
inline constexpr int64_t kI2CHighNs = 4000;       // tHIGH
inline constexpr int64_t kI2CStartSetupNs = 4700; // tSU:STA
inline constexpr int64_t kI2CStartHoldNs = 4000;  // tHD:STA
inline constexpr int64_t kI2CStopSetupNs = 4700;  // tSU:STO
inline constexpr int64_t kI2CBusFreeNs = 4700;    // tBUF
inline constexpr int64_t kI2CDataSetupNs = 250;   // tSU:DAT
inline constexpr int64_t kI2COutputNs = 900;      // tAA: SCL low to data out valid

class I2CEepromModel final : public SerialChip {
public:
    explicit I2CEepromModel(const I2CChipSpec& spec, SupplyPin supply = SupplyPin::Vcc);

    bool dataOut(int64_t nowNs) const override;
    std::string heldBus(int64_t nowNs) const override;
    const I2CChipSpec& spec() const { return spec_; }
    std::vector<uint8_t>& memory() { return memory_; }

    // The levels wired to A2..A0 (bits 2..0); pins used as block bits are
    // not connected inside the chip.
    uint8_t addressPins = 0;

    // Fault modes.
    bool neverAcknowledge = false;
    bool refuseReadAck = false;              // the read control byte only
    // Write control pin high over [first, last]: data bytes for these
    // addresses are not acknowledged and not written.
    std::optional<std::pair<int, int>> writeProtected;
    bool stuckBusy = false;                  // the write cycle never ends

    // Observations.
    int writeCycles() const { return writeCycles_; }
    std::vector<uint8_t> controlBytes;       // every control byte received
    bool busy(int64_t nowNs) const { return writing_ && (stuckBusy || nowNs < busyUntil_); }

private:
    enum class State { Idle, Control, AddressHigh, AddressLow, WriteData, ReadData };
    void step(const PinEdges& e, const SerialPins& p, int64_t now) override;
    bool cycleRunning(int64_t now) const override { return writing_ && now < busyUntil_; }
    void start(int64_t now);
    void stop(int64_t now);
    void rise(bool sda, int64_t now);
    void fall(int64_t now);
    bool byteReceived(uint8_t b, int64_t now);
    void drive(bool level, int64_t now);
    void loadOutput(int64_t now);
    void finishWrite(int64_t now);
    bool isProtected(int address) const;

    const I2CChipSpec& spec_;
    std::vector<uint8_t> memory_;
    State state_ = State::Idle;
    bool ackClock_ = false;      // the ninth clock of a byte is running
    bool acking_ = false;        // the chip holds SDA low for that clock
    bool masterAck_ = false;
    int bits_ = 0;
    uint8_t shift_ = 0;
    int address_ = 0;
    int block_ = 0;
    int addressHigh_ = 0;
    bool startHeld_ = false;     // a start waits for its first SCL fall
    int64_t startNs_ = kNever;
    int64_t stopNs_ = kNever;

    // The page latch: bytes received since the word address.
    std::vector<std::pair<int, uint8_t>> latch_;
    bool writing_ = false;
    int64_t busyUntil_ = 0;
    int writeCycles_ = 0;

    DelayedOutput out_;
    uint8_t outByte_ = 0;
};

}  // namespace brennik::bench
