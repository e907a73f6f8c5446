#include "programmer/hardware/cardsim/simulated_card.h"

#include "programmer/hardware/card_loader.h"
#include "programmer/hardware/port_access.h"

#include <algorithm>
#include <stdexcept>

namespace brennik::bench {

SimulatedCard::SimulatedCard(double cardClockHz, bool smartMouse, platform::VirtualClock& clock)
    : hz_(cardClockHz), smartMouse_(smartMouse), clock_(clock)
{
    sim.apppath = BRK_MODEL_DIR;
    for (size_t m = 0; m < lurvex::mcumodels.size(); ++m)
        if (lurvex::mcumodels[m].name == "PIC16F84") sim.mcumodel = int(m);
    if (sim.setupmodel().status != lurvex::CfgStatus::Ok)
        throw std::runtime_error(std::string("no 16F84 model file in ") + BRK_MODEL_DIR);
    std::copy(LoaderCode.begin(), LoaderCode.end(), sim.progmem.begin());
    sim.proglength = kLoaderWords;
    sim.configword = LoaderConfig(false)[7];
    eeprom.pinsChanged(eepromPins_, 0);
}

bool SimulatedCard::setDtr(bool on)
{
    catchUp();
    if (on != powered_) {
        powered_ = on;
        running_ = false;
        if (on && !resetHeld()) start();
        eepromPins_.vdd = on;
        eeprom.pinsChanged(eepromPins_, cardNs());
    }
    return VirtualSerialPort::setDtr(on);
}

bool SimulatedCard::setRts(bool on)
{
    catchUp();
    const bool ok = VirtualSerialPort::setRts(on);
    if (resetHeld()) running_ = false;
    else if (powered_ && !running_) start();
    return ok;
}

bool SimulatedCard::purge(bool input, bool output)
{
    catchUp();
    return VirtualSerialPort::purge(input, output);
}

int SimulatedCard::write(const uint8_t* data, int n)
{
    catchUp();
    const double bitNs = 1e9 / params().baud;
    for (int i = 0; i < n; ++i) {
        const double startNs = std::max(double(cardNs()), txFreeNs_);
        tx_.push_back({startNs, data[i]});
        txFreeNs_ = startNs + 10 * bitNs;
    }
    return VirtualSerialPort::write(data, n);
}

int SimulatedCard::read(uint8_t* data, int n)
{
    catchUp();
    const platform::SerialTimeouts& t = timeouts();
    int64_t waitMs = int64_t(t.perByteMs) * n + t.constantMs;
    if (waitMs == 0) waitMs = 10000;  // "until all have arrived": bounded here
    const int64_t deadline = cardNs() + waitMs * 1000000;
    while (int(pendingInput()) < n && cardNs() < deadline) tick();
    if (cardNs() > clock_.nowNs()) clock_.advanceNs(cardNs() - clock_.nowNs());
    return VirtualSerialPort::read(data, n);
}

// Power-on or the end of a reset: the loader starts from address 0.
void SimulatedCard::start()
{
    sim.clean();
    lastCycles_ = 0;
    running_ = true;
}

void SimulatedCard::catchUp()
{
    while (cardNs() < clock_.nowNs()) tick();
}

// One instruction of the card, or a few clocks while it is not running, then
// the lines at the new time.
void SimulatedCard::tick()
{
    if (running_) {
        sim.executestep();
        ++steps;
        clocks_ += sim.cyclecount - lastCycles_;  // the engine counts oscillator clocks
        lastCycles_ = sim.cyclecount;
    } else {
        clocks_ += 16;
    }
    updateLines();
}

bool SimulatedCard::hostTxLevel(double now)
{
    const double bitNs = 1e9 / params().baud;
    while (!tx_.empty() && now >= tx_.front().startNs + 10 * bitNs) tx_.pop_front();
    if (tx_.empty() || now < tx_.front().startNs) return true;
    const int bit = int((now - tx_.front().startNs) / bitNs);
    if (bit == 0) return false;
    if (bit == 9) return true;
    return (tx_.front().byte >> (bit - 1)) & 1;
}

void SimulatedCard::updateLines()
{
    const int64_t now = cardNs();
    bool cardLow = false, scl = true, sdaMaster = true;
    const int tris = sim.regfile[0x86], latch = sim.regfile[0x06];  // TRISB, PORTB latch
    if (running_) {
        cardLow = !(tris & kIo) && !(latch & kIo);
        scl = (tris & kScl) || (latch & kScl);
        sdaMaster = (tris & kSda) || (latch & kSda);
    }
    if (powered_ && (scl != eepromPins_.clock || sdaMaster != eepromPins_.data)) {
        eepromPins_.clock = scl;
        eepromPins_.data = sdaMaster;
        eeprom.pinsChanged(eepromPins_, now);
    }
    const bool sda = sdaMaster && (!powered_ || eeprom.dataOut(now));
    const bool line = hostTxLevel(double(now)) && !cardLow;
    if (running_) sim.pininput[1] = ((line ? kIo : 0) | (sda ? kSda : 0)) & tris;
    hostReceive(line, double(now));
}

// The host UART's receiver: a falling edge starts a byte, each bit is sampled
// in its middle at the host's rate, the stop bit should be high.
void SimulatedCard::hostReceive(bool line, double now)
{
    if (rxStartNs_ < 0) {
        if (!line && rxArmed_) {
            rxStartNs_ = now;
            rxBit_ = 1;
            rxByte_ = 0;
        }
        rxArmed_ = line;
        return;
    }
    const double bitNs = 1e9 / params().baud;
    if (now < rxStartNs_ + (rxBit_ + 0.5) * bitNs) return;
    if (rxBit_ <= 8) {
        rxByte_ |= uint8_t((line ? 1 : 0) << (rxBit_ - 1));
        ++rxBit_;
        return;
    }
    if (!line) ++framingErrors;
    queueInput({rxByte_});
    rxStartNs_ = -1;
    rxArmed_ = line;
}

// --- the host's side -----------------------------------------------------------

namespace {

uint8_t converted(uint8_t b)
{
    CorrectData(b);
    return b;
}

}  // namespace

std::vector<uint8_t> CardHost::openAndReset(const SmartcardOptions& options)
{
    std::vector<uint8_t> atr;
    if (OpenSerialHandle("COM" + std::to_string(options.SmartPort)).failed()) return atr;
    CommHandle->setParams(CardLinkParams(options));
    CommHandle->setTimeouts({0, kCardReadTimeoutMs, 0});
    CommHandle->setDtr(true);
    SleepMs(150);
    CommHandle->purge(true, false);
    const bool m = options.SmartMouse;
    for (bool level : {m, !m, m}) CommHandle->setRts(level);
    uint8_t b;
    while (take(b)) atr.push_back(b);
    return atr;
}

void CardHost::send(uint8_t value)
{
    uint8_t b = converted(value), echo = 0;
    CommHandle->write(&b, 1);
    if (CommHandle->read(&echo, 1) != 1 || echo != b) ++echoFaults;
}

bool CardHost::take(uint8_t& value)
{
    if (CommHandle->read(&value, 1) != 1) return false;
    CorrectData(value);
    return true;
}

std::vector<uint8_t> CardHost::command(const std::vector<uint8_t>& header, int answer,
                                       const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    auto takeUpTo = [&](size_t upTo) {
        uint8_t b;
        while (out.size() < upTo && take(b)) out.push_back(b);
    };
    for (uint8_t h : header) send(h);
    takeUpTo(1);
    if (!data.empty() && header.size() > 1 && out == std::vector<uint8_t>{header[1]})
        for (uint8_t d : data) send(d);
    takeUpTo(size_t(answer));
    return out;
}

}  // namespace brennik::bench
