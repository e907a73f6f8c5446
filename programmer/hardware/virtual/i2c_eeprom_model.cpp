#include "programmer/hardware/virtual/i2c_eeprom_model.h"

#include <algorithm>

namespace brennik::bench {

namespace {

// name, bytes, page, address bytes, block bits, tWR
const std::vector<I2CChipSpec> kChips = {
    {"24C01A", 128, 8, 1, 0, 5 * kMs},   {"24C02", 256, 8, 1, 0, 5 * kMs},
    {"24C04", 512, 16, 1, 1, 5 * kMs},   {"24C08", 1024, 16, 1, 2, 5 * kMs},
    {"24C16", 2048, 16, 1, 3, 5 * kMs},  {"24C32", 4096, 32, 2, 0, 10 * kMs},
    {"24C64", 8192, 32, 2, 0, 10 * kMs}, {"24C128", 16384, 64, 2, 0, 5 * kMs},
    {"24C256", 32768, 64, 2, 0, 5 * kMs}, {"24C512", 65536, 128, 2, 0, 5 * kMs},
};

}  // namespace

const std::vector<I2CChipSpec>& i2cChips() { return kChips; }

const I2CChipSpec& i2cChip(const char* name) { return findChip(kChips, name); }

uint8_t i2cSocketAddressPins(int programmerType) { return programmerType == 6 ? 4 : 0; }

I2CEepromModel::I2CEepromModel(const I2CChipSpec& spec, SupplyPin supply)
    : SerialChip(supply), spec_(spec), memory_(size_t(spec.bytes), 0xFF)
{
}

bool I2CEepromModel::dataOut(int64_t nowNs) const { return out_.at(nowNs); }

std::string I2CEepromModel::heldBus(int64_t nowNs) const
{
    if (!pins().power) return {};
    if (!out_.at(nowNs)) return ackClock_ ? "SDA held low for an acknowledge" : "SDA held low for a 0 data bit";
    if (state_ != State::Idle) return "in the middle of a transfer";
    return {};
}

void I2CEepromModel::drive(bool level, int64_t now) { out_.set(level, now, kI2COutputNs); }

bool I2CEepromModel::isProtected(int address) const
{
    return writeProtected && address >= writeProtected->first && address <= writeProtected->second;
}

void I2CEepromModel::step(const PinEdges& e, const SerialPins& p, int64_t now)
{
    if (e.powerOff || e.powerOn) {
        state_ = State::Idle;
        ackClock_ = false;
        latch_.clear();
        out_.release();
        return;
    }
    if (!p.power) return;
    if (writing_ && !stuckBusy && now >= busyUntil_) writing_ = false;

    // SDA on the line: the programmer's drive and the chip's own output.
    // The chip changes its output only after SCL falls, so while SCL is high
    // an edge on the line is the programmer's.
    const bool output = out_.at(now);
    const bool sdaBefore = pins().data && output;
    const bool sda = p.data && output;
    const bool clockWasHigh = pins().clock;
    if (e.clockUp) rise(sda, now);
    else if (e.clockDown) fall(now);
    else if (clockWasHigh && sdaBefore && !sda) start(now);
    else if (clockWasHigh && !sdaBefore && sda) stop(now);
}

void I2CEepromModel::start(int64_t now)
{
    requireGap(now, clockRiseNs, kI2CStartSetupNs, "tSU:STA");
    requireGap(now, stopNs_, kI2CBusFreeNs, "tBUF");
    drive(true, now);
    latch_.clear();
    ackClock_ = false;
    bits_ = 0;
    shift_ = 0;
    state_ = busy(now) ? State::Idle : State::Control;
    startHeld_ = true;
    startNs_ = now;
}

void I2CEepromModel::stop(int64_t now)
{
    requireGap(now, clockRiseNs, kI2CStopSetupNs, "tSU:STO");
    if (state_ == State::WriteData && !latch_.empty() && !busy(now)) {
        for (const auto& [address, value] : latch_) memory_[size_t(address)] = value;
        writing_ = true;
        busyUntil_ = now + spec_.writeCycleNs;
        ++writeCycles_;
    }
    latch_.clear();
    state_ = State::Idle;
    ackClock_ = false;
    drive(true, now);
    stopNs_ = now;
}

void I2CEepromModel::rise(bool sda, int64_t now)
{
    requireGap(now, clockFallNs, kI2CLowNs, "tLOW");
    requireGap(now, dataChangeNs, kI2CDataSetupNs, "tSU:DAT");
    if (out_.settling(now))
        violate(now, "SCL rose before the chip's data was valid (tAA)");
    if (state_ == State::Idle) return;
    if (ackClock_) {
        if (state_ == State::ReadData) masterAck_ = !sda;
        return;
    }
    if (state_ == State::ReadData) return;
    shift_ = uint8_t((shift_ << 1) | (sda ? 1 : 0));
    ++bits_;
}

void I2CEepromModel::fall(int64_t now)
{
    requireGap(now, clockRiseNs, kI2CHighNs, "tHIGH");
    if (startHeld_) {
        requireGap(now, startNs_, kI2CStartHoldNs, "tHD:STA");
        startHeld_ = false;
    }
    if (state_ == State::Idle) return;

    if (ackClock_) {
        ackClock_ = false;
        bits_ = 0;
        shift_ = 0;
        if (state_ != State::ReadData) {
            drive(true, now);
        } else if (acking_ || masterAck_) {
            if (!acking_) address_ = (address_ + 1) % spec_.bytes;
            loadOutput(now);
        } else {
            state_ = State::Idle;
            drive(true, now);
        }
        acking_ = false;
        return;
    }
    if (state_ == State::ReadData) {
        if (++bits_ < 8) {
            drive(((outByte_ >> (7 - bits_)) & 1) != 0, now);
        } else {
            drive(true, now);   // the master acknowledges
            ackClock_ = true;
            masterAck_ = false;
        }
        return;
    }
    if (bits_ < 8) return;
    const State before = state_;
    if (byteReceived(shift_, now)) {
        ackClock_ = true;
        acking_ = before == State::Control && state_ == State::ReadData;
        drive(false, now);
    } else {
        state_ = State::Idle;
        drive(true, now);
    }
}

void I2CEepromModel::loadOutput(int64_t now)
{
    outByte_ = memory_[size_t(address_ % spec_.bytes)];
    drive((outByte_ & 0x80) != 0, now);
}

bool I2CEepromModel::byteReceived(uint8_t b, int64_t)
{
    switch (state_) {
    case State::Control: {
        controlBytes.push_back(b);
        if ((b >> 4) != 0xA || neverAcknowledge) return false;
        const int blockMask = (1 << spec_.blockBits) - 1;
        const int select = (b >> 1) & 7;
        if ((select & ~blockMask) != (addressPins & 7 & ~blockMask)) return false;
        if (b & 1) {
            if (refuseReadAck) return false;
            state_ = State::ReadData;
            return true;
        }
        block_ = select & blockMask;
        state_ = spec_.addressBytes == 2 ? State::AddressHigh : State::AddressLow;
        return true;
    }
    case State::AddressHigh:
        addressHigh_ = b;
        state_ = State::AddressLow;
        return true;
    case State::AddressLow: {
        const int high = spec_.addressBytes == 2 ? addressHigh_ : block_;
        address_ = ((high << 8) | b) % spec_.bytes;
        latch_.clear();
        state_ = State::WriteData;
        return true;
    }
    case State::WriteData: {
        if (isProtected(address_)) return false;
        auto same = std::find_if(latch_.begin(), latch_.end(), [&](const auto& l) { return l.first == address_; });
        if (same != latch_.end()) same->second = b;
        else latch_.emplace_back(address_, b);
        // The low address bits count within the page; the page stays.
        const int page = spec_.pageSize;
        address_ = (address_ & ~(page - 1)) | ((address_ + 1) & (page - 1));
        return true;
    }
    default:
        return false;
    }
}

}  // namespace brennik::bench
