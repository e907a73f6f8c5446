#include "programmer/hardware/virtual/pic_serial_model.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <stdexcept>

namespace brennik::bench {

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kUs = 1'000;

// Cycle times are the maxima of the chips' programming documents; the
// 16F62x rows take the figures the header names.
const PicChip kChips[] = {
    // name      bits mem               code   data cfg     start  parity prgOnly bulk  program   progOnly  erase     pulse     protect
    {"16F84",    14, PicMemory::Flash, 1024,  64,  0x2007, false, false, false,  true, 10 * kMs, 0,        10 * kMs, 0,        0x3FF0},
    {"16F84A",   14, PicMemory::Flash, 1024,  64,  0x2007, false, false, true,   true, 8 * kMs,  4 * kMs,  10 * kMs, 0,        0x3FF0},
    {"16C622",   14, PicMemory::Otp,   2048,  0,   0x2007, false, false, false,  false, 0,       0,        0,        100 * kUs, 0x3F30},
    {"12C508",   12, PicMemory::Otp,   512,   0,   0x0FFF, true,  false, false,  false, 0,       0,        0,        100 * kUs, 0x0008},
    {"16C715",   14, PicMemory::Otp,   2048,  0,   0x2007, false, true,  false,  false, 0,       0,        0,        100 * kUs, 0x3F30},
    // name      bits mem               code   data cfg     start  parity prgOnly bulk  program   progOnly  erase     pulse     protect
    //           dataCycle  deviceId cpPairs guarded
    {"16F627",   14, PicMemory::Flash, 1024,  128, 0x2007, false, false, true,   true, 6 * kMs,  4 * kMs,  6 * kMs,  0,        0x3C00,
                 8 * kMs,   0x07A0,  true,   true},
    {"16F628",   14, PicMemory::Flash, 2048,  128, 0x2007, false, false, true,   true, 6 * kMs,  4 * kMs,  6 * kMs,  0,        0x3C00,
                 8 * kMs,   0x07C0,  true,   true},
};

enum : uint8_t {
    kLoadConfig = 0x00, kCp1 = 0x01, kLoadProgram = 0x02, kLoadData = 0x03, kReadProgram = 0x04,
    kReadData = 0x05, kIncrement = 0x06, kCp7 = 0x07, kBeginProgramming = 0x08,
    kBulkEraseProgram = 0x09, kBulkEraseData = 0x0B, kEndProgramming = 0x0E,
    kBeginProgrammingOnly = 0x18,
};

constexpr uint32_t kConfigBase = 0x2000;
constexpr uint32_t kDeviceIdIndex = 6;   // 0x2006
constexpr uint16_t kCpAndCpdBits = 0x3D00;   // 16F62x: CP pairs (13:10), CPD (8)

template <typename... Args>
std::string text(const char* f, Args... args)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

}  // namespace

const PicChip& picChip(const char* name)
{
    for (const auto& c : kChips)
        if (std::strcmp(c.name, name) == 0) return c;
    throw std::invalid_argument(std::string("no bench chip ") + name);
}

uint16_t parityFrameOf(uint16_t w)
{
    int even = 0, odd = 0;
    for (int b = 0; b < 14; ++b)
        ((b & 1) ? odd : even) ^= (w >> b) & 1;
    return uint16_t((w << 2) | ((odd ^ 1) << 1) | even);
}

PicSerialModel::PicSerialModel(const PicChip& chip) : chip_(chip)
{
    code_.resize(size_t(chip.codeWords));
    codeParity_.resize(code_.size());
    data_.resize(size_t(chip.dataBytes));
    blank();
}

void PicSerialModel::blank()
{
    std::fill(code_.begin(), code_.end(), wordMask());
    config_.fill(wordMask());
    ids_.fill(wordMask());
    std::fill(data_.begin(), data_.end(), uint8_t(0xFF));
    std::fill(codeParity_.begin(), codeParity_.end(), uint8_t(3));
    configParity_.fill(3);
}

void PicSerialModel::setWord(uint32_t address, uint16_t word)
{
    const uint16_t w = word & wordMask();
    if (chip_.wordBits == 14 && address >= kConfigBase) config_[(address - kConfigBase) & 7] = w;
    else if (chip_.wordBits == 12 && address == chip_.configAddress) config_[0] = w;
    else if (const uint16_t* id = idCell(address)) ids_[size_t(id - ids_.data())] = w;
    else code_[address % code_.size()] = w;
    if (uint8_t* parity = parityCell(address)) *parity = uint8_t(parityFrameOf(w) & 3);
}

uint16_t& PicSerialModel::configWord()
{
    return chip_.wordBits == 12 ? config_[0] : config_[chip_.configAddress - kConfigBase];
}

bool PicSerialModel::isProtected() const
{
    return protectedFrom() < uint32_t(chip_.codeWords);
}

uint32_t PicSerialModel::protectedFrom() const
{
    const uint16_t cfg = chip_.wordBits == 12 ? config_[0] : config_[chip_.configAddress - kConfigBase];
    const auto none = uint32_t(chip_.codeWords);
    if (!chip_.cpPairs) return (cfg & chip_.protectMask) != chip_.protectMask ? 0 : none;
    // Each pair: 11 none, 10 from 0x400 (where the part reaches it), 01
    // from 0x200, 00 everything.  Differing pairs: the wider protection.
    auto from = [&](int pair) -> uint32_t {
        switch (pair) {
        case 3: return none;
        case 2: return std::min(none, 0x400u);
        case 1: return 0x200;
        default: return 0;
        }
    };
    return std::min(from((cfg >> 12) & 3), from((cfg >> 10) & 3));
}

bool PicSerialModel::dataProtected() const
{
    return chip_.cpPairs && (config_[chip_.configAddress - kConfigBase] & 0x0100) == 0;
}

bool PicSerialModel::takesData(uint8_t cmd) const
{
    switch (cmd) {
    case kLoadConfig:
        return chip_.wordBits == 14;
    case kLoadProgram:
    case kReadProgram:
        return true;
    case kLoadData:
    case kReadData:
        return chip_.dataBytes > 0;
    case kBulkEraseProgram:
    case kBulkEraseData:
        // The 16x84 takes the erase commands with an all-ones data frame.
        return chip_.bulkEraseCommands;
    default:
        return false;
    }
}

void PicSerialModel::pinsChanged(const TargetPins& pins, int64_t now)
{
    const TargetPins old = pins_;
    pins_ = pins;

    if (old.vdd && !pins.vdd && progMode_) leave(now);
    if (old.vpp != pins.vpp) {
        if (pins.vpp) enter(now);
        else if (progMode_) leave(now);
    }
    if (!progMode_) return;

    if (old.data != pins.data) {
        if (lastFallLatched_ && now - lastFallNs_ < kHoldNs)
            violate(now, "data changed within the hold time after the clock fell");
        lastDataChangeNs_ = now;
    }
    if (!old.clock && pins.clock) risingEdge(now);
    else if (old.clock && !pins.clock) fallingEdge(now, pins.data);
}

void PicSerialModel::enter(int64_t now)
{
    if (!pins_.vdd) {
        violate(now, "VPP raised without VDD");
        return;
    }
    if (pins_.clock || (pins_.data && !pins_.dataReleased)) violate(now, "VPP raised while clock or data was high");
    progMode_ = true;
    pc_ = chip_.startsAtConfig ? chip_.configAddress : 0;
    phase_ = Phase::Command;
    bits_ = 0;
    cmd_ = 0;
    driving_ = false;
    pendingErase_ = 0;
    protectErase_ = ProtectErase::Idle;
    pulseOpen_ = false;
    vppRiseNs_ = now;
    clockedSinceEntry_ = false;
    lastFallLatched_ = false;
    phaseEndNs_ = now;
}

void PicSerialModel::leave(int64_t now)
{
    if (now < busyUntil_) {
        if (chip_.guardedCycles) breakCycle(now, "programming mode left during a programming cycle");
        else violate(now, "programming mode left during a programming cycle");
    }
    if (pulseOpen_) violate(now, "programming mode left during a programming pulse");
    progMode_ = false;
    driving_ = false;
    pulseOpen_ = false;
    ignoring_ = false;
}

void PicSerialModel::breakCycle(int64_t now, const char* how)
{
    violate(now, text("%s (%lld ns early): the cycle is lost", how, (long long)(busyUntil_ - now)));
    code_ = before_.code;
    config_ = before_.config;
    data_ = before_.data;
    busyUntil_ = 0;
}

void PicSerialModel::risingEdge(int64_t now)
{
    if (!clockedSinceEntry_) {
        clockedSinceEntry_ = true;
        if (now - vppRiseNs_ < kEntryHoldNs) violate(now, "clock started before the entry hold time");
    }
    if (now < busyUntil_) {
        if (chip_.guardedCycles && phase_ == Phase::Command && bits_ == 0) {
            breakCycle(now, "command during a programming cycle");
            ignoring_ = true;
        } else {
            violate(now, text("clock during a programming cycle (%lld ns early)", (long long)(busyUntil_ - now)));
        }
    }
    if (bits_ == 0 && now - phaseEndNs_ < kCommandGapNs)
        violate(now, "no gap between command and data or next command");
    if (phase_ == Phase::Command && bits_ == 0) commandStartNs_ = now;

    if (phase_ == Phase::Data && (cmd_ == kReadProgram || cmd_ == kReadData)) {
        // Clock 1 of the frame is the start bit, the payload follows least
        // significant bit first, the last clock is the stop bit.
        const int k = bits_ + 1;
        driving_ = !ignoring_ && k >= 2 && k <= payloadBits() + 1;
        driveLevel_ = driving_ ? ((readValue_ >> (k - 2)) & 1) != 0 : true;
        driveSince_ = now;
    }
}

void PicSerialModel::fallingEdge(int64_t now, bool data)
{
    const bool reading = phase_ == Phase::Data && (cmd_ == kReadProgram || cmd_ == kReadData);
    lastFallNs_ = now;
    lastFallLatched_ = !reading;
    if (!reading && now - lastDataChangeNs_ < kSetupNs)
        violate(now, "data changed within the setup time before the clock fell");

    if (phase_ == Phase::Command) {
        if (data) cmd_ |= uint8_t(1u << bits_);
        if (++bits_ < 6) return;
        bits_ = 0;
        phaseEndNs_ = now;
        ++commandCounts_[cmd_ & 0x3F];
        if (takesData(cmd_)) {
            phase_ = Phase::Data;
            frame_ = 0;
            if (cmd_ == kReadProgram || cmd_ == kReadData) readValue_ = readWord();
        } else {
            if (!ignoring_) execute(cmd_, now);
            ignoring_ = false;
            cmd_ = 0;
        }
        return;
    }

    const int k = ++bits_;
    if (!reading && data) frame_ |= 1u << (k - 1);
    if (k < payloadBits() + 2) return;
    if (reading) driving_ = false;
    else if (!ignoring_) executeLoad(cmd_, (frame_ >> 1) & ((1u << payloadBits()) - 1), now);
    ignoring_ = false;
    phase_ = Phase::Command;
    bits_ = 0;
    cmd_ = 0;
    phaseEndNs_ = now;
}

bool PicSerialModel::dataOut(int64_t now) const
{
    if (!progMode_ || !driving_) return true;
    // Until the output delay has passed the line still shows what it showed.
    if (now - driveSince_ < kOutputDelayNs) return true;
    return driveLevel_;
}

std::string PicSerialModel::heldBus(int64_t nowNs) const
{
    if (!progMode_) return {};
    if (!dataOut(nowNs)) return "in programming mode, the data line driven low";
    return bits_ != 0 ? "in programming mode, in the middle of a command" : "in programming mode";
}

const uint16_t* PicSerialModel::idCell(uint32_t addr) const
{
    if (chip_.wordBits != 12 || addr < uint32_t(chip_.codeWords) || addr >= uint32_t(chip_.codeWords) + 4)
        return nullptr;
    return &ids_[addr - uint32_t(chip_.codeWords)];
}

uint16_t PicSerialModel::readMemoryWord(uint32_t addr) const
{
    uint16_t v;
    if (chip_.wordBits == 12 && addr == chip_.configAddress) v = config_[0];
    else if (const uint16_t* id = idCell(addr)) v = *id;   // readable also when protected
    else if (chip_.wordBits == 14 && addr >= kConfigBase) {
        const uint32_t index = (addr - kConfigBase) & 7;
        v = chip_.deviceId && index == kDeviceIdIndex ? chip_.deviceId : config_[index];
    } else {
        const uint32_t at = addr % code_.size();
        v = at >= protectedFrom() ? 0 : code_[at];
    }
    return uint16_t(((v | stuckHigh) & ~stuckLow) & wordMask());
}

uint16_t PicSerialModel::readWord() const
{
    if (cmd_ == kReadData) return data_.empty() || dataProtected() ? 0 : data_[pc_ % data_.size()];
    const uint16_t w = readMemoryWord(pc_);
    if (!chip_.parityFrames) return w;
    return uint16_t((w << 2) | storedParity(pc_));
}

uint8_t PicSerialModel::storedParity(uint32_t addr) const
{
    if (addr >= kConfigBase) return configParity_[(addr - kConfigBase) & 7];
    return codeParity_[addr % codeParity_.size()];
}

uint8_t* PicSerialModel::parityCell(uint32_t addr)
{
    if (!chip_.parityFrames) return nullptr;
    if (addr >= kConfigBase) return &configParity_[(addr - kConfigBase) & 7];
    return &codeParity_[addr % codeParity_.size()];
}

void PicSerialModel::storeWord(uint32_t addr, uint16_t value, bool andIn)
{
    value &= wordMask();
    uint16_t* cell;
    if (chip_.wordBits == 12 && addr == chip_.configAddress) cell = &config_[0];
    else if (chip_.wordBits == 14 && addr >= kConfigBase) {
        const uint32_t index = (addr - kConfigBase) & 7;
        if (chip_.deviceId && index == kDeviceIdIndex) return;   // read only
        cell = &config_[index];
        // Programmed CP and CPD bits come back only with the protection erase.
        if (chip_.cpPairs && addr == chip_.configAddress) value &= uint16_t(*cell | ~kCpAndCpdBits);
    } else if (const uint16_t* id = idCell(addr)) cell = &ids_[size_t(id - ids_.data())];
    else {
        if (addr % code_.size() >= protectedFrom() || (deadAddress && *deadAddress == addr)) return;
        cell = &code_[addr % code_.size()];
    }
    *cell = andIn ? uint16_t(*cell & value) : value;
    if (uint8_t* parity = parityCell(addr)) *parity = andIn ? uint8_t(*parity & latchParity_) : latchParity_;
}

void PicSerialModel::execute(uint8_t cmd, int64_t now)
{
    const bool cpStep = cmd == kCp1 || cmd == kCp7;
    if (cpStep && !chip_.bulkEraseCommands) violate(now, text("command 0x%02x unknown to %s", unsigned(cmd), chip_.name));
    switch (protectErase_) {
    case ProtectErase::Idle: protectErase_ = cmd == kCp1 ? ProtectErase::Got1 : ProtectErase::Idle; break;
    case ProtectErase::Got1: protectErase_ = cmd == kCp7 ? ProtectErase::Armed : ProtectErase::Idle; break;
    case ProtectErase::Armed: if (cmd != kBeginProgramming) protectErase_ = ProtectErase::Idle; break;
    case ProtectErase::Done: if (cmd == kCp1) protectErase_ = ProtectErase::DoneGot1; break;
    case ProtectErase::DoneGot1: protectErase_ = cmd == kCp7 ? ProtectErase::Idle : ProtectErase::Done; break;
    }
    if (cpStep) return;

    switch (cmd) {
    case kIncrement:
        if (chip_.wordBits == 12) pc_ = (pc_ + 1) & 0xFFF;
        else pc_ = (pc_ + 1) & 0x3FFF;
        break;
    case kBeginProgramming:
        beginProgramming(now, false);
        break;
    case kBeginProgrammingOnly:
        if (!chip_.programOnlyCommand) violate(now, text("command 0x18 unknown to %s", chip_.name));
        else beginProgramming(now, true);
        break;
    case kEndProgramming:
        endProgramming(now);
        break;
    default:
        violate(now, text("command 0x%02x unknown to %s", unsigned(cmd), chip_.name));
    }
}

void PicSerialModel::executeLoad(uint8_t cmd, uint32_t frame, int64_t now)
{
    uint16_t value = uint16_t(frame);
    if (chip_.parityFrames && (cmd == kLoadConfig || cmd == kLoadProgram)) {
        value = uint16_t(frame >> 2);
        latchParity_ = uint8_t(frame & 3);
        if (parityFrameOf(value) != uint16_t(frame))
            violate(now, text("data frame 0x%04x with wrong parity bits", unsigned(frame)));
    }
    switch (cmd) {
    case kLoadConfig:
        pc_ = kConfigBase;
        latch_ = value & wordMask();
        latchTarget_ = Target::Program;
        break;
    case kLoadProgram:
        latch_ = value & wordMask();
        latchTarget_ = Target::Program;
        break;
    case kLoadData:
        latch_ = value & 0xFF;
        latchTarget_ = Target::DataMemory;
        break;
    case kBulkEraseProgram:
    case kBulkEraseData:
        pendingErase_ = cmd;
        break;
    default:
        break;
    }
}

void PicSerialModel::beginProgramming(int64_t now, bool programOnly)
{
    if (chip_.memory == PicMemory::Otp) {
        if (pulseOpen_) violate(now, "begin programming inside an open pulse");
        pulseOpen_ = true;
        pulseStartNs_ = now;
        return;
    }
    if (chip_.guardedCycles) before_ = {code_, config_, data_};
    // The 16F62x lifts its protection only at the configuration word.
    if (protectErase_ == ProtectErase::Armed && (!chip_.cpPairs || pc_ == chip_.configAddress)) {
        blank();
        protectErase_ = ProtectErase::Done;
        busyFor(now, chip_.eraseCycleNs);
        return;
    }
    if (pendingErase_) {
        // On the 16F62x neither bulk erase touches protected memory.
        if (pendingErase_ == kBulkEraseProgram) {
            if (!chip_.cpPairs || !isProtected()) std::fill(code_.begin(), code_.end(), wordMask());
        } else if (!dataProtected()) {
            std::fill(data_.begin(), data_.end(), uint8_t(0xFF));
        }
        pendingErase_ = 0;
        busyFor(now, chip_.eraseCycleNs);
        return;
    }
    if (latchTarget_ == Target::DataMemory) {
        if (!data_.empty() && !dataProtected()) data_[pc_ % data_.size()] = uint8_t(latch_);
        if (chip_.dataCycleNs) {
            busyFor(now, chip_.dataCycleNs);
            return;
        }
    } else {
        storeWord(pc_, latch_, programOnly);
    }
    busyFor(now, programOnly ? chip_.programOnlyNs : chip_.programCycleNs);
}

void PicSerialModel::endProgramming(int64_t now)
{
    if (!pulseOpen_) {
        violate(now, "end programming without a pulse");
        return;
    }
    pulseOpen_ = false;
    if (commandStartNs_ - pulseStartNs_ < chip_.minPulseNs)
        violate(now, text("programming pulse of %lld ns", (long long)(commandStartNs_ - pulseStartNs_)));
    const int given = ++pulsesGiven_[pc_];
    auto need = pulsesAt.find(pc_);
    if (given >= (need != pulsesAt.end() ? need->second : pulsesToProgram)) storeWord(pc_, latch_, true);
}

}  // namespace brennik::bench
