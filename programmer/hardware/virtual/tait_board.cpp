#include "programmer/hardware/virtual/tait_board.h"

#include <stdexcept>
#include <string>

namespace brennik::bench {

namespace {

const Pic5xSpec kChips[] = {
    {"16C54", 512},
    {"16C56", 1024},
};

// The board with the alternative order: register bit i reaches chip bit
// kAlternate[i].
constexpr int kAlternate[12] = {2, 3, 0, 1, 11, 4, 5, 6, 7, 8, 9, 10};

constexpr uint8_t kProg = 0x01, kRead = 0x02, kLow = 0x04, kHigh = 0x08, kClock = 0x10, kIdle = 0x20;
constexpr uint8_t kControlInverted = 0x0B;

}  // namespace

const Pic5xSpec& pic5xChip(const char* name)
{
    for (const auto& c : kChips)
        if (std::string(c.name) == name) return c;
    throw std::invalid_argument(std::string("no 16C5x model ") + name);
}

// --- the chip --------------------------------------------------------------

void Pic5xParallelModel::power(bool vdd, bool vpp, int64_t now)
{
    if (vpp && !vdd && !vpp_) violations_.push_back({now, "VPP without VDD"});
    const bool entering = vdd && vpp && !(vdd_ && vpp_);
    vdd_ = vdd;
    vpp_ = vpp;
    mode_ = vdd && vpp;
    if (entering) pc_ = kPic5xConfigAddress;
}

uint16_t Pic5xParallelModel::word() const
{
    if (pc_ == kPic5xConfigAddress) return config;
    if (pc_ < code_.size()) return code_[pc_];
    return pc_ - code_.size() < ids_.size() ? ids_[pc_ - code_.size()] : 0xFFF;
}

void Pic5xParallelModel::increment()
{
    if (mode_) pc_ = (pc_ + 1) & 0xFFF;
}

void Pic5xParallelModel::pulse(uint16_t w, int64_t widthNs, int64_t now)
{
    if (!mode_) {
        violations_.push_back({now, "programming pulse outside program mode"});
        return;
    }
    if (widthNs < kPic5xMinPulseNs) {
        violations_.push_back({now, "programming pulse of " + std::to_string(widthNs) + " ns"});
        return;
    }
    const int n = ++given_[pc_];
    const auto need = pulsesAt.find(pc_);
    if (n < (need != pulsesAt.end() ? need->second : pulsesToProgram)) return;
    if (pc_ == kPic5xConfigAddress)
        config &= w;
    else if (pc_ < code_.size())
        code_[pc_] &= w;
    else if (pc_ - code_.size() < ids_.size())
        ids_[pc_ - code_.size()] &= w;
}

// --- the board -------------------------------------------------------------

TaitBoard::TaitBoard(platform::VirtualClock& clock, Pic5xParallelModel* chip, bool alternateWiring)
    : clock_(clock), chip_(chip), alternate_(alternateWiring)
{
}

uint16_t TaitBoard::toChip(uint16_t r) const
{
    if (!alternate_) return r;
    uint16_t c = 0;
    for (int i = 0; i < 12; ++i)
        if (r & (1u << i)) c = uint16_t(c | (1u << kAlternate[i]));
    return c;
}

uint16_t TaitBoard::fromChip(uint16_t c) const
{
    if (!alternate_) return c;
    uint16_t r = 0;
    for (int i = 0; i < 12; ++i)
        if (c & (1u << kAlternate[i])) r = uint16_t(r | (1u << i));
    return r;
}

void TaitBoard::dataChanged(uint8_t old, int64_t now)
{
    const auto rose = [&](uint8_t bit) { return !(old & bit) && (data_ & bit); };
    const auto fell = [&](uint8_t bit) { return (old & bit) && !(data_ & bit); };
    if (rose(kClock)) {
        if ((data_ & kRead) || !(data_ & kProg)) {
            const uint16_t r = fromChip(chip_ ? chip_->word() : 0xFFF);
            high_ = uint8_t(r >> 4);
            low_ = uint8_t(r & 0x0F);
        } else {
            high_ = uint8_t((high_ << 1) | ((data_ & kHigh) ? 1 : 0));
            low_ = uint8_t((low_ << 1) | ((data_ & kLow) ? 1 : 0));
        }
    }
    if (fell(kRead) && chip_) chip_->increment();
    if (fell(kProg) && !(data_ & kIdle)) {
        pulseOpen_ = true;
        pulseStartNs_ = now;
    } else if (rose(kProg) && pulseOpen_) {
        pulseOpen_ = false;
        if (chip_) chip_->pulse(toChip(registerWord()), now - pulseStartNs_, now);
    }
}

uint8_t TaitBoard::read(uint16_t offset)
{
    clock_.advanceNs(accessNs);
    switch (offset) {
    case 0: return data_;
    case 1:
        return uint8_t(0x87 | (alternate_ ? 0 : 0x08) | ((high_ & 0x80) ? 0x10 : 0) | ((low_ & 0x80) ? 0x20 : 0));
    case 2: return control_;
    default: return 0xFF;
    }
}

void TaitBoard::write(uint16_t offset, uint8_t value)
{
    clock_.advanceNs(accessNs);
    const int64_t now = clock_.nowNs();
    writes_.push_back({now, offset, value});
    if (offset == 0) {
        const uint8_t old = data_;
        data_ = value;
        dataChanged(old, now);
    } else if (offset == 2) {
        control_ = value;
        const uint8_t lines = uint8_t(value ^ kControlInverted);
        if (chip_) chip_->power(lines & 0x08, lines & 0x04, now);
    }
}

}  // namespace brennik::bench
