// Programmer boards of the bench.  A board sits on the virtual port bus (a
// parallel port at an LPT base, or a UART at a COM base for the JDM circuit)
// and turns the register values into the pins of the chip in its socket; it
// answers the data-in source (a status bit or CTS) from the data line, which
// is the wired AND of the host's drive and the chip's.  Every register access
// costs bus time on the virtual clock.
//
// The programmer circuits (Conquest, JDM, ProPic 2, STK200, Fun-Card, ...)
// have no maker's document; each board is modelled from its wiring as the
// host's wiring table describes it.  The JDM board's UART follows the
// 16550 register description (LSR transmitter-empty, MSR CTS, MCR DTR/RTS,
// LCR break) of the National Semiconductor PC16550D data sheet (document
// number not confirmed here).
#pragma once

#include "platform/clock.h"
#include "platform/virtual_port_bus.h"
#include "programmer/hardware/virtual/target.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brennik::bench {

enum class PortReg : uint8_t { Data, Control };

// A logical line on parallel-port register bits: active when every bit of
// mask is at its active level.  mask 0: the circuit has no such line.
struct RegLine {
    PortReg reg = PortReg::Data;
    uint8_t mask = 0;
    bool activeLow = false;
};

// The circuit of one programmer type.
struct BoardWiring {
    int type;
    bool serial;            // JDM: DTR data, RTS clock, break VPP, CTS data in
    RegLine data, clock;
    RegLine vpp;            // for sockets of up to 20 pins
    RegLine vppLarge;       // for 28- and 40-pin sockets (mask 0: same as vpp)
    RegLine vppInhibit;     // pulls MCLR low while active
    RegLine dataRelease;    // tri-states the host's data driver while active
    RegLine vcc;            // mask 0: the chip is always powered
    int dataInBit;          // status register bit
    bool dataInHighReadsOne;
};

// The wiring of programmer type 0..10 or 99 (types 2 and 5 have no lines
// here; their entries wire nothing).
const BoardWiring& boardWiring(int type);
const std::vector<int>& boardTypes();

// Inverters that a board variant puts into its lines.
struct BoardVariant {
    bool dataOut = false, clock = false, vpp = false, vcc = false, dataIn = false;
};

class Board {
public:
    Board(platform::VirtualClock& clock, const BoardWiring& wiring, BoardVariant variant = {});
    virtual ~Board() = default;

    void insert(TargetDevice* chip) { chip_ = chip; update(); }
    // Brings the pins in line with the registers (after construction).
    void refresh() { update(); }
    TargetDevice* chip() const { return chip_; }

    // Bus time of one register access.
    int64_t accessNs = 1000;
    // Socket size (the ProPic 2 circuit takes VPP from a different bit for
    // 28- and 40-pin chips).
    int socketPins = 18;
    // Fault: the data line stuck at this level (no chip, or a short).
    std::optional<bool> dataStuck;
    // Programmer types without a VPP switch: the user's switch.
    bool manualVpp = false;

    const TargetPins& pins() const { return pins_; }
    bool dataLine() const;
    const std::vector<PinEvent>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }
    bool tracing = true;
    int64_t accesses() const { return accesses_; }

protected:
    // Recomputes the pins from the register state, tells the chip of a
    // change and records it.
    void update();
    virtual TargetPins hostPins() const = 0;
    void spend() { clock_.advanceNs(accessNs); ++accesses_; }
    bool dataInLevel() const { return dataLine() != variant_.dataIn; }

    platform::VirtualClock& clock_;
    const BoardWiring& wiring_;
    BoardVariant variant_;

private:
    TargetDevice* chip_ = nullptr;
    TargetPins pins_;
    bool known_ = false;
    std::vector<PinEvent> trace_;
    int64_t accesses_ = 0;
};

// A parallel-port board: data (base + 0), status (+ 1), control (+ 2).
class ParallelBoard final : public Board, public platform::BusDevice {
public:
    using Board::Board;
    uint8_t read(uint16_t offset) override;
    void write(uint16_t offset, uint8_t value) override;
    uint8_t dataRegister() const { return data_; }
    uint8_t controlRegister() const { return control_; }

private:
    TargetPins hostPins() const override;
    bool level(const RegLine& line) const;

    uint8_t data_ = 0;
    uint8_t control_ = 0;
};

// The JDM circuit's lines, however they are reached.  As the circuit is
// published: the chip's data pin (RB7) is driven from DTR through a
// resistor and read back on CTS, the clock pin (RB6) follows RTS, MCLR is
// raised to VPP by a break on TXD, and the chip's supply is drawn from the
// port's lines.  So CTS echoes DTR whenever the chip leaves the data pin
// alone: with an empty socket every DTR level comes back on CTS.  Unplugged
// from the port, the circuit drives nothing and CTS is an open input, which
// an RS-232 receiver reads as off.
class JdmBoard : public Board {
public:
    JdmBoard(platform::VirtualClock& clock, BoardVariant variant = {});
    void setDtr(bool on) { dtr_ = on; update(); }
    void setRts(bool on) { rts_ = on; update(); }
    void setBreak(bool on) { break_ = on; update(); }
    void setModemLines(bool dtr, bool rts) { dtr_ = dtr; rts_ = rts; update(); }
    // Plugs the circuit into the port or pulls it out (it starts plugged in).
    void setPluggedIn(bool in) { pluggedIn_ = in; update(); }
    // Fault: a port whose modem status lags (a USB adapter reports its inputs
    // in packets): after CTS changes, this many reads still give the old
    // level.
    int ctsLagReads = 0;
    bool cts() const;
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    bool breakOn() const { return break_; }

private:
    TargetPins hostPins() const override;
    bool dtr_ = false, rts_ = false, break_ = false;
    bool pluggedIn_ = true;
    mutable bool ctsLevel_ = false;   // the level the lag counts from
    mutable int staleReads_ = 0;
};

// The JDM board behind a UART's registers (transmit + 0, line control + 3,
// modem control + 4, line status + 5, modem status + 6).
class UartJdmBoard final : public JdmBoard, public platform::BusDevice {
public:
    using JdmBoard::JdmBoard;
    uint8_t read(uint16_t offset) override;
    void write(uint16_t offset, uint8_t value) override;

    uint8_t lcr() const { return lcr_; }
    uint8_t mcr() const { return mcr_; }
    int bytesSent() const { return bytesSent_; }
    // Time one byte takes on the wire.
    int64_t byteNs = 1'145'833;   // 11 bits at 9600 baud
    // Fault: the transmitter never reports empty.
    bool transmitterStuck = false;

private:
    uint8_t lcr_ = 0x07;
    uint8_t mcr_ = 0;
    int64_t txBusyUntil_ = 0;
    int bytesSent_ = 0;
};

}  // namespace brennik::bench
