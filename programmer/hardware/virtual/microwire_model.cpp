#include "programmer/hardware/virtual/microwire_model.h"


namespace brennik::bench {

namespace {

// name, words, address bits, four-wire, tWP
const std::vector<MicroWireChipSpec> kChips = {
    {"93C06", 16, 6, false, 10 * kMs},   {"93C46", 64, 6, false, 10 * kMs},
    {"93C56", 128, 8, false, 10 * kMs},  {"93C57", 128, 7, false, 10 * kMs},
    {"93C66", 256, 8, false, 10 * kMs},  {"93C76", 512, 10, false, 5 * kMs},
    {"93C86", 1024, 10, false, 5 * kMs}, {"59C11", 64, 6, true, 10 * kMs},
    {"59C22", 128, 7, true, 10 * kMs},   {"59C13", 256, 8, true, 10 * kMs},
};

// Opcodes after the start bit.
struct Opcodes {
    int bits;
    uint32_t read, write, control;   // 2-bit control: EWEN/EWDS by the address's top bits
    uint32_t enable, disable;        // 4-bit parts only
};
constexpr Opcodes kMicroWire{2, 0b10, 0b01, 0b00, 0, 0};
constexpr Opcodes kFourWire{4, 0b1000, 0b0100, 0xFF, 0b0011, 0b0000};

const Opcodes& opcodesOf(const MicroWireChipSpec& spec) { return spec.fourWire ? kFourWire : kMicroWire; }

}  // namespace

const std::vector<MicroWireChipSpec>& microWireChips() { return kChips; }

const MicroWireChipSpec& microWireChip(const char* name) { return findChip(kChips, name); }

MicroWireModel::MicroWireModel(const MicroWireChipSpec& spec) : spec_(spec), memory_(size_t(spec.words), 0xFFFF) {}

bool MicroWireModel::dataOut(int64_t nowNs) const
{
    if (!pins().power || !pins().select) return true;
    if (state_ == State::WaitStart && !spec_.fourWire) return !busy(nowNs);
    return state_ != State::ReadData || out_.at(nowNs);
}

std::string MicroWireModel::heldBus(int64_t nowNs) const
{
    if (!pins().power || !pins().select) return {};
    if (!dataOut(nowNs)) return "selected, DO driven low";
    return state_ == State::WaitStart ? "selected" : "selected in the middle of an instruction";
}

void MicroWireModel::drive(bool level, int64_t now)
{
    if (state_ != State::ReadData) out_.release();
    out_.set(level, now, kMwOutputNs);
}

void MicroWireModel::step(const PinEdges& e, const SerialPins& p, int64_t now)
{
    if (e.powerOff || e.powerOn) {
        state_ = State::WaitStart;
        enabled_ = false;
        writeArmed_ = false;
        writing_ = false;
        return;
    }
    if (!p.power) return;
    if (writing_ && !stuckBusy && now >= busyUntil_) writing_ = false;

    if (e.selectOn) {
        requireGap(now, selectChangeNs, kMwSelectLowNs, "tCS");
        state_ = State::WaitStart;
    }
    if (e.selectOff) {
        if (writeArmed_ && enabled_ && !busy(now)) {
            memory_[address_ % uint32_t(spec_.words)] = data_;
            writing_ = true;
            busyUntil_ = now + spec_.writeCycleNs;
            ++writeCycles_;
        }
        writeArmed_ = false;
        state_ = State::WaitStart;
    }
    if (!p.select) return;
    if (e.clockUp) {
        requireGap(now, clockFallNs, kMwClockLowNs, "tSKL");
        requireGap(now, dataChangeNs, kMwDataSetupNs, "tDIS");
        requireGap(now, selectChangeNs, kMwSelectSetupNs, "tCSS");
        rise(p.data, now);
    } else if (e.clockDown) {
        requireGap(now, clockRiseNs, kMwClockHighNs, "tSKH");
    }
}

void MicroWireModel::rise(bool di, int64_t now)
{
    const int bit = di ? 1 : 0;
    switch (state_) {
    case State::WaitStart:
        if (!di) return;
        if (busy(now)) {
            violate(now, "instruction sent while the write cycle runs (tWP)");
            state_ = State::Done;
            return;
        }
        state_ = State::Opcode;
        count_ = 0;
        opcode_ = 0;
        return;
    case State::Opcode:
        opcode_ = (opcode_ << 1) | uint32_t(bit);
        if (++count_ == opcodesOf(spec_).bits) {
            state_ = State::Address;
            count_ = 0;
            address_ = 0;
        }
        return;
    case State::Address:
        address_ = (address_ << 1) | uint32_t(bit);
        if (++count_ == spec_.addressBits) decode(now);
        return;
    case State::ReadData:
        if (++outBit_ == 16) {
            address_ = (address_ + 1) % uint32_t(spec_.words);
            data_ = memory_[address_];
            outBit_ = 0;
        }
        drive(((data_ >> (15 - outBit_)) & 1) != 0, now);
        return;
    case State::WriteData:
        data_ = uint16_t((data_ << 1) | bit);
        if (++count_ == 16) {
            writeArmed_ = true;
            state_ = State::Done;
        }
        return;
    case State::Done:
        return;
    }
}

void MicroWireModel::decode(int64_t now)
{
    const Opcodes& op = opcodesOf(spec_);
    state_ = State::Done;
    if (opcode_ == op.read) {
        address_ %= uint32_t(spec_.words);
        data_ = memory_[address_];
        outBit_ = -1;
        drive(false, now);   // the dummy 0
        state_ = State::ReadData;
    } else if (opcode_ == op.write) {
        state_ = State::WriteData;
        count_ = 0;
        data_ = 0;
    } else if (!spec_.fourWire && opcode_ == op.control) {
        const uint32_t top = address_ >> (spec_.addressBits - 2);
        if (top == 0b11) enabled_ = true;
        else if (top == 0b00) enabled_ = false;
    } else if (spec_.fourWire && opcode_ == op.enable) {
        enabled_ = true;
    } else if (spec_.fourWire && opcode_ == op.disable) {
        enabled_ = false;
    }
}

}  // namespace brennik::bench
