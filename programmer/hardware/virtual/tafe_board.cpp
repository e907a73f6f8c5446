#include "programmer/hardware/virtual/tafe_board.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace brennik::bench {

namespace {

const Flash89Spec kChips[] = {
    {"89C1051", 0x400, {0x1E, 0x11}},
    {"89C2051", 0x800, {0x1E, 0x21}},
    {"89C4051", 0x1000, {0x1E, 0x41}},
};

constexpr uint16_t kEcrOffset = 0x402;

}  // namespace

const Flash89Spec& flash89Chip(const char* name)
{
    for (const auto& c : kChips)
        if (std::string(c.name) == name) return c;
    throw std::invalid_argument(std::string("no 89-series model ") + name);
}

// --- the chip --------------------------------------------------------------

void Flash89Model::pinsChanged(const Flash89Pins& p, uint8_t p1, int64_t now)
{
    const Flash89Pins old = pins_;
    pins_ = p;
    if (old.rst == RstLevel::Low && p.rst != RstLevel::Low)
        address_ = 0;
    else if (p.rst != RstLevel::Low && p.xtal1 && !old.xtal1)
        address_ = (address_ + 1) % flash_.size();
    if (p.rst == RstLevel::Vpp && old.prog && !p.prog) {
        pulseOpen_ = true;
        pulseMode_ = p.mode;
        pulseStartNs_ = now;
    } else if (pulseOpen_ && (p.prog || p.rst != RstLevel::Vpp)) {
        pulseOpen_ = false;
        if (p.rst != RstLevel::Vpp)
            violate(now, "12 V removed during a PROG pulse");
        else
            endPulse(p1, now);
    }
}

void Flash89Model::endPulse(uint8_t p1, int64_t now)
{
    const int64_t width = now - pulseStartNs_;
    if (now < busyUntil_) violate(now, "PROG pulse while the chip is busy");
    switch (pulseMode_) {
    case flash89::WriteCode:
        if (width > kFlash89MaxWritePulseNs) violate(now, "write pulse of " + std::to_string(width) + " ns");
        if (!lockBit1) flash_[address_] &= p1;
        if (neverReadyAt && address_ == *neverReadyAt) stuck_ = true;
        ++writes_;
        busyUntil_ = now + kFlash89WriteNs;
        break;
    case flash89::ChipErase:
        if (width < kFlash89ErasePulseNs) {
            violate(now, "erase pulse of " + std::to_string(width) + " ns");
            break;
        }
        std::fill(flash_.begin(), flash_.end(), 0xFF);
        lockBit1 = lockBit2 = false;
        ++erases_;
        break;
    case flash89::LockBit1: lockBit1 = true; break;
    case flash89::LockBit2: lockBit2 = true; break;
    default: violate(now, "PROG pulse in mode " + std::to_string(pulseMode_)); break;
    }
}

std::optional<uint8_t> Flash89Model::p1Out() const
{
    if (pins_.rst != RstLevel::High || !pins_.prog) return std::nullopt;
    switch (pins_.mode) {
    case flash89::ReadCode: return lockBit2 ? uint8_t(0xFF) : flash_[address_];
    case flash89::ReadSignature: return address_ < 2 ? spec_.signature[address_] : uint8_t(0xFF);
    default: return std::nullopt;
    }
}

std::string Flash89Model::heldBus() const
{
    if (pulseOpen_) return "a PROG pulse open";
    if (pins_.rst == RstLevel::Vpp) return "RST at 12 V";
    if (pins_.rst == RstLevel::High) return p1Out() ? "RST high, P1 driven" : "RST high";
    return {};
}

// --- the board -------------------------------------------------------------

TafeBoard::TafeBoard(platform::VirtualClock& clock, Flash89Model* chip) : clock_(clock), chip_(chip) {}

void TafeBoard::attach(platform::VirtualPortBus& bus, uint16_t base)
{
    bus.attach(this, base, 3);
    bus.attach(&ecrDevice_, uint16_t(base + kEcrOffset), 1);
}

uint8_t TafeBoard::ExtendedControl::read(uint16_t)
{
    board_.clock_.advanceNs(board_.accessNs);
    return board_.ecr_;
}

void TafeBoard::ExtendedControl::write(uint16_t, uint8_t value)
{
    board_.clock_.advanceNs(board_.accessNs);
    board_.writes_.push_back({board_.clock_.nowNs(), kEcrOffset, value});
    board_.ecr_ = value;
}

uint8_t TafeBoard::bus() const
{
    const auto chip = chip_ ? chip_->p1Out() : std::nullopt;
    if (dataInput()) return chip.value_or(0xFF);   // pull-ups when nobody drives
    return chip.value_or(data_);
}

void TafeBoard::update()
{
    if (!chip_) return;
    Flash89Pins p;
    p.xtal1 = control_ & 0x01;
    p.prog = control_ & 0x04;
    p.rst = (control_ & 0x08) ? RstLevel::Vpp : (control_ & 0x04) ? RstLevel::High : RstLevel::Low;
    p.mode = chip_->pins().mode;
    // The latch takes the nibble on the falling edge of control bit 1.
    if ((lastControl_ & 0x02) && !(control_ & 0x02)) p.mode = uint8_t(data_ & 0x0F);
    lastControl_ = control_;
    if (!dataInput() && chip_->p1Out() && *chip_->p1Out() != data_) ++contentions_;
    chip_->pinsChanged(p, dataInput() ? uint8_t(0xFF) : data_, clock_.nowNs());
}

uint8_t TafeBoard::read(uint16_t offset)
{
    clock_.advanceNs(accessNs);
    switch (offset) {
    case 0: return dataInput() ? bus() : data_;
    case 1: return uint8_t(0x07 | (chip_ && chip_->ready(clock_.nowNs()) ? 0x40 : 0x00));
    case 2: return control_;
    default: return 0xFF;
    }
}

void TafeBoard::write(uint16_t offset, uint8_t value)
{
    clock_.advanceNs(accessNs);
    writes_.push_back({clock_.nowNs(), offset, value});
    if (offset == 0) data_ = value;
    else if (offset == 2) control_ = value;
    update();
}

}  // namespace brennik::bench
