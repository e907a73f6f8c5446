#include "programmer/hardware/virtual/avr_serial_model.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace brennik::bench {

namespace {

using L = AvrLockRead;
using F = AvrFuses;
const AvrChipSpec kChips[] = {
    {"90S1200", 0x400,  64,  {0x1E, 0x90, 0x01}, L::None,   F::None},
    {"90S2313", 0x800,  128, {0x1E, 0x91, 0x01}, L::None,   F::None},
    {"90S2323", 0x800,  128, {0x1E, 0x91, 0x02}, L::Bits76, F::StartBit},
    {"90S2333", 0x800,  128, {0x1E, 0x91, 0x05}, L::Bits21, F::FuseByte},
    {"90S2343", 0x800,  128, {0x1E, 0x91, 0x03}, L::Bits76, F::StartBit},
    {"90S4414", 0x1000, 256, {0x1E, 0x92, 0x01}, L::None,   F::None},
    {"90S4433", 0x1000, 256, {0x1E, 0x92, 0x03}, L::Bits21, F::FuseByte},
    {"90S4434", 0x1000, 256, {0x1E, 0x92, 0x02}, L::Bits76, F::StartBit},
    {"90S8515", 0x2000, 512, {0x1E, 0x93, 0x01}, L::None,   F::None},
    {"90S8535", 0x2000, 512, {0x1E, 0x93, 0x03}, L::Bits76, F::StartBit},
};

// Lock mode 3 hides the signature behind these bytes.
constexpr uint8_t kLockedSignature[3] = {0x00, 0x01, 0x02};

}  // namespace

const AvrChipSpec& avrChip(const char* name)
{
    for (const auto& c : kChips)
        if (std::string(c.name) == name) return c;
    throw std::invalid_argument(std::string("no AVR model ") + name);
}

AvrSerialModel::AvrSerialModel(const AvrChipSpec& spec)
    : SpiSlave(4), spec_(spec), flash_(size_t(spec.flashBytes), 0xFF), eeprom_(size_t(spec.eepromBytes), 0xFF)
{
}

int AvrSerialModel::executed(uint8_t firstByte) const
{
    return int(std::count(executed_.begin(), executed_.end(), firstByte));
}

void AvrSerialModel::onResetTaken(int64_t nowNs)
{
    enabled_ = false;
    resetAtNs_ = nowNs;
}

uint8_t AvrSerialModel::readByte(const std::array<uint8_t, 4>& b) const
{
    const bool locked = lockBit1 && lockBit2;
    const unsigned address = unsigned(b[1]) << 8 | b[2];
    switch (b[0]) {
    case 0x20:
    case 0x28: {
        const size_t i = (size_t(address) * 2 + (b[0] == 0x28 ? 1 : 0)) % flash_.size();
        return locked ? 0xFF : flash_[i];
    }
    case 0xA0: return locked ? 0xFF : eeprom_[address % eeprom_.size()];
    case 0x30: {
        const int k = b[2] & 3;
        if (k > 2) return 0xFF;
        return locked ? kLockedSignature[k] : spec_.signature[k];
    }
    case 0x58:
        // 0 = programmed; serial programming (S, SPIEN) is always enabled
        // here, the bits marked x read 1.
        if (spec_.lockRead == AvrLockRead::Bits21)
            return uint8_t(0xF9 | (lockBit2 ? 0 : 0x04) | (lockBit1 ? 0 : 0x02));
        return uint8_t((lockBit1 ? 0 : 0x80) | (lockBit2 ? 0 : 0x40) | 0x1E |
                       (spec_.fuses == AvrFuses::StartBit && fuseProgrammed ? 0 : 0x01));
    case 0x50: return uint8_t(0xC0 | (fuseBits & 0x1F));   // x x 8 7 6 5 4 3, SPIEN (8) programmed
    default: return 0xFF;
    }
}

bool AvrSerialModel::lists(uint8_t first) const
{
    switch (first) {
    case 0x20: case 0x28: case 0xA0: case 0x30: return true;
    case 0x58: return spec_.lockRead != AvrLockRead::None;
    case 0x50: return spec_.fuses == AvrFuses::FuseByte;
    default: return false;
    }
}

uint8_t AvrSerialModel::answer(const std::array<uint8_t, 4>& b, int index, int64_t)
{
    if (!enabled_) {
        // Only a Programming Enable in step with the chip's framing echoes.
        if (index == 1 && b[0] == 0xAC && b[1] == 0x53) return 0x53;
        return 0xFF;
    }
    if (index == 2 && lists(b[0])) return readByte(b);
    return b[size_t(index)];   // the byte before is echoed
}

void AvrSerialModel::execute(const std::array<uint8_t, 4>& b, int64_t nowNs)
{
    if (!enabled_) {
        if (b[0] == 0xAC && b[1] == 0x53) {
            if (nowNs - resetAtNs_ < kAvrResetToEnableNs) violate(nowNs, "Programming Enable too soon after reset");
            enabled_ = true;
        }
        return;
    }
    if (busy(nowNs)) violate(nowNs, "instruction during a self-timed write");
    executed_.push_back(b[0]);
    const unsigned address = unsigned(b[1]) << 8 | b[2];
    if (lists(b[0])) return;   // the reads
    switch (b[0]) {
    case 0x40:
    case 0x48:
        // Flash cells only go from 1 to 0; the erase sets them to 1.
        if (!lockBit1) flash_[(size_t(address) * 2 + (b[0] == 0x48 ? 1 : 0)) % flash_.size()] &= b[3];
        busyFor(nowNs, kAvrWriteNs);
        return;
    case 0xC0:
        if (!lockBit1) eeprom_[address % eeprom_.size()] = b[3];   // erased as it is written
        busyFor(nowNs, kAvrWriteNs);
        return;
    case 0xAC:
        if (b[1] == 0x53) return;
        if ((b[1] & 0xE0) == 0x80) {
            std::fill(flash_.begin(), flash_.end(), 0xFF);
            std::fill(eeprom_.begin(), eeprom_.end(), 0xFF);
            lockBit1 = lockBit2 = false;
            ++erases_;
            busyFor(nowNs, kAvrEraseNs);
            return;
        }
        if ((b[1] & 0xF8) == 0xF8) {
            // 1111 1x21: a 0 programs the lock bit; only the erase clears it.
            lockBit1 = lockBit1 || !(b[1] & 0x02);
            lockBit2 = lockBit2 || !(b[1] & 0x04);
            busyFor(nowNs, kAvrWriteNs);
            return;
        }
        if (spec_.fuses == AvrFuses::StartBit && (b[1] & 0xFE) == 0xBE) {
            fuseProgrammed = !(b[1] & 0x01);   // 1011 111F
            busyFor(nowNs, kAvrWriteNs);
            return;
        }
        if (spec_.fuses == AvrFuses::FuseByte && (b[1] & 0xE0) == 0xA0) {
            fuseBits = b[1] & 0x1F;   // 101B BCCC: a 0 programs, a 1 unprograms
            busyFor(nowNs, kAvrWriteNs);
            return;
        }
        break;
    default: break;
    }
    violate(nowNs, "unknown instruction " + std::to_string(b[0]) + " " + std::to_string(b[1]));
}

}  // namespace brennik::bench
