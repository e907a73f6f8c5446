#include "programmer/hardware/virtual/spi_eeprom_model.h"

#include <algorithm>
#include <string>

namespace brennik::bench {

namespace {

const std::vector<SpiChipSpec> kChips = {
    {"25010", 128, 16, 5 * kMs},  {"25020", 256, 16, 5 * kMs},  {"25040", 512, 16, 5 * kMs},
    {"25080", 1024, 32, 5 * kMs}, {"25160", 2048, 32, 5 * kMs}, {"25320", 4096, 32, 5 * kMs},
    {"25640", 8192, 32, 5 * kMs},
};

constexpr uint8_t kWrsr = 0x01, kWrite = 0x02, kRead = 0x03, kWrdi = 0x04, kRdsr = 0x05, kWren = 0x06;
constexpr uint8_t kAddressBit8 = 0x08;

std::string hexByte(uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

}  // namespace

const std::vector<SpiChipSpec>& spiChips() { return kChips; }

const SpiChipSpec& spiChip(const char* name) { return findChip(kChips, name); }

SpiEepromModel::SpiEepromModel(const SpiChipSpec& spec) : spec_(spec), memory_(size_t(spec.bytes), 0xFF) {}

uint8_t SpiEepromModel::status(int64_t nowNs) const
{
    const uint8_t writable = spec_.oneAddressByte() ? 0x0C : 0x8C;
    const bool wel = wel_ && !(writing_ && !busy(nowNs));
    return uint8_t((protectBits & writable) | (wel ? 0x02 : 0) | (busy(nowNs) ? 0x01 : 0));
}

bool SpiEepromModel::dataOut(int64_t nowNs) const
{
    return !pins().power || !pins().select || state_ != State::Output || out_.at(nowNs);
}

std::string SpiEepromModel::heldBus(int64_t nowNs) const
{
    if (!pins().power || !pins().select) return {};
    if (!dataOut(nowNs)) return "selected, SO driven low";
    return state_ == State::Instruction && bits_ == 0 ? "selected" : "selected in the middle of an instruction";
}

void SpiEepromModel::drive(bool level, int64_t now) { out_.set(level, now, kSpiOutputNs); }

bool SpiEepromModel::isProtected(int address) const
{
    switch ((protectBits >> 2) & 3) {
    case 1: return address >= spec_.bytes / 4 * 3;
    case 2: return address >= spec_.bytes / 2;
    case 3: return true;
    default: return false;
    }
}

void SpiEepromModel::step(const PinEdges& e, const SerialPins& p, int64_t now)
{
    if (e.powerOff || e.powerOn) {
        state_ = State::Ignore;
        wel_ = false;
        writing_ = stuckCycle_ = false;
        return;
    }
    if (!p.power) return;
    if (writing_ && !stuckBusy && !stuckCycle_ && now >= busyUntil_) {
        writing_ = false;
        wel_ = false;
    }
    if (e.selectOn) {
        requireGap(now, deselectNs_, kSpiDeselectNs, "tCSD");
        if (p.clock) violate(now, "SCK high when selected (mode 0 idles low)");
        state_ = State::Instruction;
        bits_ = 0;
        latch_.clear();
        statusLatched_ = pendingWel_ = pendingWrdi_ = false;
        readStatus_ = false;
    }
    if (e.selectOff) {
        requireGap(now, std::max(clockRiseNs, clockFallNs), kSpiSelectHoldNs, "tCSH");
        deselect(now);
        deselectNs_ = now;
    }
    if (!p.select) return;
    if (e.clockUp) {
        requireGap(now, clockFallNs, kSpiClockLowNs, "tLO");
        requireGap(now, dataChangeNs, kSpiDataSetupNs, "tSU");
        requireGap(now, selectChangeNs, kSpiSelectSetupNs, "tCSS");
        if (state_ == State::Output || state_ == State::Ignore) return;
        shift_ = uint8_t((shift_ << 1) | (p.data ? 1 : 0));
        if (++bits_ == 8) {
            bits_ = 0;
            byteReceived(shift_, now);
        }
    } else if (e.clockDown) {
        requireGap(now, clockRiseNs, kSpiClockHighNs, "tHI");
        if (state_ != State::Output) return;
        if (++outBit_ == 8) {
            outBit_ = 0;
            if (readStatus_) {
                outByte_ = status(now);
            } else {
                address_ = (address_ + 1) % spec_.bytes;
                outByte_ = memory_[size_t(address_)];
            }
        }
        drive(((outByte_ >> (7 - outBit_)) & 1) != 0, now);
    }
}

void SpiEepromModel::output(uint8_t byte, int64_t)
{
    outByte_ = byte;
    outBit_ = -1;   // the first bit follows the falling edge
    out_.release();
    state_ = State::Output;
}

void SpiEepromModel::byteReceived(uint8_t b, int64_t now)
{
    switch (state_) {
    case State::Instruction:
        instructions.push_back(b);
        instruction(b, now);
        return;
    case State::Address:
        address_ = (address_ << 8) | b;
        if (--addressBytesLeft_ > 0) return;
        address_ %= spec_.bytes;
        if (opcode_ == kRead) output(memory_[size_t(address_)], now);
        else state_ = State::WriteData;
        return;
    case State::WriteData: {
        auto same = std::find_if(latch_.begin(), latch_.end(), [&](const auto& l) { return l.first == address_; });
        if (same != latch_.end()) same->second = b;
        else latch_.emplace_back(address_, b);
        const int page = spec_.pageSize;
        address_ = (address_ & ~(page - 1)) | ((address_ + 1) & (page - 1));
        return;
    }
    case State::StatusData:
        newStatus_ = b;
        statusLatched_ = true;
        state_ = State::Ignore;
        return;
    default:
        return;
    }
}

void SpiEepromModel::instruction(uint8_t b, int64_t now)
{
    state_ = State::Ignore;
    if (busy(now) && b != kRdsr) {
        violate(now, "instruction " + hexByte(b) + " during the write cycle (tWC)");
        return;
    }
    uint8_t op = b;
    int high = 0;
    if (spec_.oneAddressByte()) {
        op = uint8_t(b & ~kAddressBit8);
        high = spec_.bytes > 256 && (b & kAddressBit8) ? 1 : 0;
    }
    switch (op) {
    case kWren: pendingWel_ = true; break;
    case kWrdi: pendingWrdi_ = true; break;
    case kRdsr:
        readStatus_ = true;
        output(status(now), now);
        break;
    case kWrsr: state_ = State::StatusData; break;
    case kRead:
    case kWrite:
        opcode_ = op;
        address_ = high;
        addressBytesLeft_ = spec_.oneAddressByte() ? 1 : 2;
        state_ = State::Address;
        break;
    default: break;
    }
}

void SpiEepromModel::deselect(int64_t now)
{
    const bool wholeBytes = bits_ == 0;
    if (wholeBytes && pendingWel_) wel_ = true;
    if (wholeBytes && pendingWrdi_) wel_ = false;
    const bool canWrite = wholeBytes && wel_ && !busy(now);
    bool cycle = false;
    if (canWrite && state_ == State::WriteData && !latch_.empty()) {
        for (const auto& [address, value] : latch_) {
            if (!isProtected(address)) memory_[size_t(address)] = value;
            if (stuckBusyAt && address == *stuckBusyAt) stuckCycle_ = true;
        }
        cycle = true;
    }
    if (canWrite && statusLatched_) {
        const uint8_t writable = spec_.oneAddressByte() ? 0x0C : 0x8C;
        protectBits = uint8_t((protectBits & ~writable) | (newStatus_ & writable));
        cycle = true;
    }
    if (cycle) {
        writing_ = true;
        busyUntil_ = now + spec_.writeCycleNs;
        ++writeCycles_;
    }
    state_ = State::Ignore;
    bits_ = 0;
    latch_.clear();
    statusLatched_ = pendingWel_ = pendingWrdi_ = false;
    readStatus_ = false;
}

}  // namespace brennik::bench
