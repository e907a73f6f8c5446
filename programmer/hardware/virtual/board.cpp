#include "programmer/hardware/virtual/board.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace brennik::bench {

namespace {

constexpr RegLine D(uint8_t bits, bool activeLow = false) { return {PortReg::Data, bits, activeLow}; }
constexpr RegLine C(uint8_t bits, bool activeLow = false) { return {PortReg::Control, bits, activeLow}; }
constexpr RegLine none{};

// The circuits.  Bits name parallel-port register bits; status bit 7 of a
// real port shows the inverse of its pin, which the polarity column holds.
const BoardWiring kWirings[] = {
    // type serial data            clock           vpp             vppLarge  vppInhibit dataRelease vcc         in  highReadsOne
    {0,  true,  none,           none,           none,           none,     none,      none,       none,       0,  true},
    {1,  false, D(0x01),        D(0x02),        D(0x04),        none,     none,      none,       D(0x18),    7,  false},
    {2,  false, none,           none,           none,           none,     none,      none,       none,       6,  true},
    {3,  false, D(0x01),        D(0x02),        D(0x08),        none,     none,      none,       D(0x04),    6,  true},
    {4,  false, D(0x20),        D(0x40),        D(0x10, true),  none,     none,      none,       D(0x07),    6,  true},
    {5,  false, none,           none,           none,           none,     none,      none,       none,       6,  true},
    {6,  false, D(0x01),        D(0x02),        D(0x08),        D(0x10),  none,      none,       D(0x04),    6,  true},
    {7,  false, D(0x01),        D(0x02),        D(0x04),        none,     none,      none,       D(0x18),    7,  false},
    {8,  false, D(0x20),        D(0x10),        D(0x80),        none,     none,      none,       D(0x0C),    6,  true},
    {9,  false, D(0x01),        D(0x02),        D(0x08),        none,     D(0x10),   D(0x04),    none,       6,  true},
    {10, false, D(0x01),        D(0x02),        C(0x09, true),  none,     none,      none,       C(0x06),    7,  false},
    {99, false, D(0x80, true),  D(0x08, true),  none,           none,     none,      none,       none,       7,  true},
};

}  // namespace

const BoardWiring& boardWiring(int type)
{
    for (const auto& w : kWirings)
        if (w.type == type) return w;
    throw std::invalid_argument("no board for programmer type " + std::to_string(type));
}

const std::vector<int>& boardTypes()
{
    static const std::vector<int> types = [] {
        std::vector<int> t;
        for (const auto& w : kWirings) t.push_back(w.type);
        return t;
    }();
    return types;
}

Board::Board(platform::VirtualClock& clock, const BoardWiring& wiring, BoardVariant variant)
    : clock_(clock), wiring_(wiring), variant_(variant)
{
}

bool Board::dataLine() const
{
    if (dataStuck) return *dataStuck;
    return pins_.data && (!chip_ || chip_->dataOut(clock_.nowNs()));
}

void Board::update()
{
    const TargetPins p = hostPins();
    if (known_ && p == pins_) return;
    known_ = true;
    pins_ = p;
    const int64_t now = clock_.nowNs();
    if (tracing) trace_.push_back({now, p});
    if (chip_) chip_->pinsChanged(p, now);
}

// --- parallel port -------------------------------------------------------

bool ParallelBoard::level(const RegLine& line) const
{
    const uint8_t reg = line.reg == PortReg::Data ? data_ : control_;
    const uint8_t active = line.activeLow ? uint8_t(~reg) : reg;
    return (active & line.mask) == line.mask;
}

TargetPins ParallelBoard::hostPins() const
{
    const auto& w = wiring_;
    TargetPins p;
    // The variant's inverters sit only in lines the circuit has.
    p.vdd = w.vcc.mask ? level(w.vcc) != variant_.vcc : true;
    const RegLine& vpp = (socketPins >= 28 && w.vppLarge.mask) ? w.vppLarge : w.vpp;
    if (vpp.mask) {
        const bool raw = level(vpp) && !(w.vppInhibit.mask && level(w.vppInhibit));
        p.vpp = raw != variant_.vpp;
    } else {
        p.vpp = manualVpp;
    }
    p.clock = w.clock.mask && (level(w.clock) != variant_.clock);
    const bool released = w.dataRelease.mask && level(w.dataRelease);
    p.dataReleased = released;
    p.data = released || (w.data.mask && (level(w.data) != variant_.dataOut));
    return p;
}

uint8_t ParallelBoard::read(uint16_t offset)
{
    uint8_t v = 0xFF;
    switch (offset) {
    case 0: v = data_; break;
    case 1: {
        const bool bit = dataInLevel() == wiring_.dataInHighReadsOne;
        v = uint8_t(0x07 | (bit ? (1u << wiring_.dataInBit) : 0));
        break;
    }
    case 2: v = control_; break;
    default: break;
    }
    spend();
    return v;
}

void ParallelBoard::write(uint16_t offset, uint8_t value)
{
    if (offset == 0) data_ = value;
    else if (offset == 2) control_ = value;
    update();
    spend();
}

// --- JDM -----------------------------------------------------------------

JdmBoard::JdmBoard(platform::VirtualClock& clock, BoardVariant variant)
    : Board(clock, boardWiring(0), variant)
{
}

TargetPins JdmBoard::hostPins() const
{
    TargetPins p;
    if (!pluggedIn_) return p;   // nothing reaches the socket
    p.vdd = true;   // the circuit draws the chip's supply from the port
    p.vpp = break_ != variant_.vpp;
    p.clock = rts_ != variant_.clock;
    p.data = dtr_ != variant_.dataOut;
    return p;
}

bool JdmBoard::cts() const
{
    const bool level = pluggedIn_ && dataInLevel();
    if (level != ctsLevel_) {
        ctsLevel_ = level;
        staleReads_ = ctsLagReads;
    }
    if (staleReads_ > 0) {
        --staleReads_;
        return !level;
    }
    return level;
}

uint8_t UartJdmBoard::read(uint16_t offset)
{
    const int64_t now = clock_.nowNs();
    uint8_t v = 0xFF;
    switch (offset) {
    case 3: v = lcr_; break;
    case 4: v = mcr_; break;
    case 5: {
        const bool empty = !transmitterStuck && now >= txBusyUntil_;
        v = uint8_t(empty ? 0x60 : 0x00);
        break;
    }
    case 6: v = uint8_t(cts() ? 0x10 : 0x00); break;
    default: v = 0x00; break;
    }
    spend();
    return v;
}

void UartJdmBoard::write(uint16_t offset, uint8_t value)
{
    const int64_t now = clock_.nowNs();
    switch (offset) {
    case 0:
        ++bytesSent_;
        txBusyUntil_ = std::max(now, txBusyUntil_) + byteNs;
        break;
    case 3:
        lcr_ = value;
        setBreak((value & 0x40) != 0);
        break;
    case 4:
        mcr_ = value;
        setModemLines(value & 0x01, value & 0x02);
        break;
    default:
        break;
    }
    spend();
}

}  // namespace brennik::bench
