#include "programmer/hardware/virtual/imbus_model.h"


namespace brennik::bench {

namespace {

const std::vector<IMBusChipSpec> kChips = {
    {"MDA 2062", 128, 0x80, 10 * kMs},
    {"NVM 3060", 512, 0x00, 10 * kMs},
};

constexpr uint8_t kSetAddress = 0x80, kReadData = 0x81, kWriteData = 0x83;

}  // namespace

const IMBusChipSpec& imBusChip(const char* name) { return findChip(kChips, name); }

IMBusModel::IMBusModel(const IMBusChipSpec& spec) : spec_(spec), memory_(size_t(spec.bytes), 0xFF) {}

int IMBusModel::cell() const
{
    const int i = addressRegister_ - spec_.firstAddress;
    return i >= 0 && i < spec_.bytes ? i : -1;
}

bool IMBusModel::dataOut(int64_t nowNs) const
{
    return !pins().power || !reading_ || out_.at(nowNs);
}

std::string IMBusModel::heldBus(int64_t nowNs) const
{
    if (!pins().power) return {};
    if (!dataOut(nowNs)) return "data driven low in a read";
    if (dataPhase_ || reading_) return "in the data part of a transfer";
    if (bits_ > 0 && !pins().select) return "in the middle of an address byte";
    return {};
}

void IMBusModel::step(const PinEdges& e, const SerialPins& p, int64_t now)
{
    if (e.powerOff || e.powerOn) {
        dataPhase_ = reading_ = false;
        bits_ = 0;
        return;
    }
    if (!p.power) return;
    if (e.selectOn) identRises(now);
    if (e.selectOff) identFalls(now);
    if (e.clockUp) {
        requireGap(now, clockFallNs, kImClockLowNs, "clock low time");
        requireGap(now, dataChangeNs, kImDataSetupNs, "data setup");
        if (!reading_) {
            if (bits_ < 32) shift_ |= uint32_t(p.data ? 1 : 0) << bits_;
            ++bits_;
        }
    } else if (e.clockDown) {
        requireGap(now, clockRiseNs, kImClockHighNs, "clock high time");
        if (reading_) {
            ++outBit_;
            out_.set(outBit_ < 8 ? ((outByte_ >> outBit_) & 1) != 0 : true, now, kImOutputNs);
        }
    }
}

void IMBusModel::identRises(int64_t now)
{
    // The address byte is complete.
    command_ = uint8_t(shift_);
    const bool addressed = bits_ == 8;
    dataPhase_ = addressed;
    bits_ = 0;
    shift_ = 0;
    if (!addressed) return;
    if (busy(now)) violate(now, "transfer during the write cycle");
    if (command_ == kReadData) {
        const int i = cell();
        outByte_ = i >= 0 ? memory_[size_t(i)] : 0xFF;
        reading_ = true;
        outBit_ = -1;
        out_.release();
    }
}

void IMBusModel::identFalls(int64_t now)
{
    if (dataPhase_ && !reading_ && bits_ == 16) {
        const uint16_t value = uint16_t(shift_);
        if (command_ == kSetAddress) {
            addressRegister_ = value;
        } else if (command_ == kWriteData) {
            if (const int i = cell(); i >= 0) memory_[size_t(i)] = uint8_t(value & 0xFF);
            busyUntil_ = now + spec_.writeCycleNs;
            ++writeCycles_;
        }
    }
    dataPhase_ = reading_ = false;
    bits_ = 0;
    shift_ = 0;
}

}  // namespace brennik::bench
