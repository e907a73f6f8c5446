// A smartcard with our card loader in a Phoenix-style reader, in virtual
// time.  Our simulator engine runs the loader on a 16F84 (LoaderCode, as the
// wizard programs it).  Its I/O line (RB7) is wired to a host UART whose
// transmitter and receiver both sit on that line, so the host hears its own
// bytes as an echo; RB5/RB4 (SCL/SDA) go to the bench's 24C16 model.  The
// lines are wired ANDs with pull-ups: a pin drives low only as an output
// with latch 0.  DTR powers the card (a power-on reset), RTS holds it in
// reset (with SmartMouse, RTS off does).
//
// The host side is the serial port the reader code opens.  Its calls first
// bring the card up to the platform's virtual clock; a read runs the card
// until the bytes have arrived or the read's time-out has passed in virtual
// time, and moves the clock on by the time that took.  The host UART runs at
// the port's rate, the card at 372 clocks per bit, so the small mismatch of
// a real reader is in the run too.
#pragma once

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "programmer/hardware/smartcard.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "simulator/engine/simulator.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace brennik::bench {

class SimulatedCard final : public platform::VirtualSerialPort {
public:
    static constexpr int kIo = 0x80, kScl = 0x20, kSda = 0x10;  // PORTB bits

    // Throws std::runtime_error when the 16F84 model file cannot be read.
    SimulatedCard(double cardClockHz, bool smartMouse, platform::VirtualClock& clock);

    lurvex::Simulator sim;
    I2CEepromModel eeprom{i2cChip("24C16")};
    int framingErrors = 0;   // bytes whose stop bit the host UART found low
    int64_t steps = 0;       // instructions the card ran

    int64_t cardNs() const { return int64_t(double(clocks_) * 1e9 / hz_); }
    int64_t cardClocks() const { return clocks_; }

    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool purge(bool input, bool output) override;
    int write(const uint8_t* data, int n) override;
    int read(uint8_t* data, int n) override;

private:
    struct TxFrame {
        double startNs;
        uint8_t byte;
    };

    bool resetHeld() const { return smartMouse_ ? !rts() : rts(); }
    void start();
    void catchUp();
    void tick();
    bool hostTxLevel(double now);
    void updateLines();
    void hostReceive(bool line, double now);

    const double hz_;
    const bool smartMouse_;
    platform::VirtualClock& clock_;
    int64_t clocks_ = 0;
    int64_t lastCycles_ = 0;
    bool powered_ = false;
    bool running_ = false;
    TargetPins eepromPins_{false, false, true, true, false};
    std::deque<TxFrame> tx_;
    double txFreeNs_ = 0;
    double rxStartNs_ = -1;
    int rxBit_ = 0;
    uint8_t rxByte_ = 0;
    bool rxArmed_ = true;
};

// The host's side of commands made by hand, through CommHandle as the reader
// code uses it (bytes as the card means them; CorrectData converts).
class CardHost {
public:
    // Opens "COM" + SmartPort and resets the card the reader's way; returns
    // the answer to reset, every byte that came within the read time-out.
    std::vector<uint8_t> openAndReset(const SmartcardOptions& options);
    // Sends the header, taking each byte's echo; when the card answers INS
    // and data is given, sends the data the same way; then takes the rest of
    // the answer.  Returns the card's bytes, at most `answer`, as many as
    // come within the time-outs.
    std::vector<uint8_t> command(const std::vector<uint8_t>& header, int answer,
                                 const std::vector<uint8_t>& data = {});
    // Sends one byte and takes its echo.
    void send(uint8_t value);
    // Takes one byte of the card's answer (false after the time-out).
    bool take(uint8_t& value);

    int echoFaults = 0;  // echoes missing or unlike the byte sent
};

}  // namespace brennik::bench
