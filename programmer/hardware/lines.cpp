#include "programmer/hardware/lines.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/tait.h"

#include <string>

namespace brennik {

namespace {

const std::vector<ProgrammerTypeInfo> kTypes = {
    {0, "JDM Programmer", true},
    {1, "Conquest Programmer", false},
    {2, "TAFE Programmer", false},
    {3, "TAIT Serial Programmer", false},
    {4, "Fun-Card Programmer", false},
    {5, "TAIT Parallel Programmer", false},
    {6, "ProPic 2 Programmer", false},
    {7, "SCHAER Programmer", false},
    {8, "STK200 Programmer", false},
    {9, "AN589 Programmer", false},
    {10, "WILLEPRO Programmer", false},
};
const ProgrammerTypeInfo kHiddenType{99, "", false};

// Data out and clock on the parallel data register.
struct LinePair {
    int type;
    uint8_t data, clock;
    bool activeLow;
};
const LinePair kLinePairs[] = {
    {1, 0x01, 0x02, false}, {3, 0x01, 0x02, false}, {4, 0x20, 0x40, false},
    {6, 0x01, 0x02, false}, {7, 0x01, 0x02, false}, {8, 0x20, 0x10, false},
    {9, 0x01, 0x02, false}, {10, 0x01, 0x02, false}, {99, 0x80, 0x08, true},
};

// Data in on the parallel status register.
struct DataInSource {
    int type;
    uint8_t mask;
    bool setReadsOne;
};
const DataInSource kDataIn[] = {
    {1, 0x80, false}, {7, 0x80, false}, {10, 0x80, false}, {3, 0x40, true}, {4, 0x40, true},
    {6, 0x40, true}, {8, 0x40, true}, {9, 0x40, true}, {99, 0x80, true},
};

// The levels a request gives data out and clock (inversions already applied).
uint8_t pairLevels(const LinePair& p, bool data, bool clock)
{
    return uint8_t((data != p.activeLow ? p.data : 0) | (clock != p.activeLow ? p.clock : 0));
}

// Supply and idle levels of the types whose lines all sit on the data
// register.  VPP bits are put to the level VppOff gives them.
struct PowerBits {
    int type;
    uint8_t vcc, data, clock, vpp;
    bool vppActiveLow;
    uint8_t vccOnAlso;     // set by VccOn whatever InvertVCC says
    bool outHigh;          // honours OutHigh
};
const PowerBits kPowerBits[] = {
    {1, 0x18, 0x01, 0x02, 0x04, false, 0x00, true},
    {3, 0x04, 0x01, 0x02, 0x08, false, 0x10, true},
    {4, 0x07, 0x20, 0x40, 0x10, true, 0x00, false},
    {6, 0x04, 0x01, 0x02, 0x38, false, 0x00, false},
    {7, 0x18, 0x01, 0x02, 0x04, false, 0x00, true},
    {8, 0x0C, 0x20, 0x10, 0x80, false, 0x00, false},
};

// The levels VccOff leaves a row's lines at: supply off, data out and clock
// 0, VPP off.
uint8_t idleLevels(const PowerBits& p)
{
    return uint8_t((InvertVCC ? p.vcc : 0) | (InvertDataOut ? p.data : 0) | (InvertSCK ? p.clock : 0) |
                   (InvertMCLR != p.vppActiveLow ? p.vpp : 0));
}

// AN589: VPP on D3, D4 pulls MCLR low; D2 (the data driver released) and D5
// are set while the lines rest and cleared by every line change.
constexpr uint8_t kAn589Vpp = 0x08;
constexpr uint8_t kAn589VppInhibit = 0x10;
constexpr uint8_t kAn589Rest = 0x24;
constexpr uint8_t kAn589DataRelease = 0x04;

// TAFE drives its data register as a byte port; at rest no line is driven
// high.
constexpr uint8_t kTafeDataAtRest = 0x00;

template <typename Row, size_t N>
const Row* rowOf(const Row (&table)[N], int type)
{
    for (const auto& r : table)
        if (r.type == type) return &r;
    return nullptr;
}

void (*taitIdle)() = nullptr;

uint16_t dataReg() { return uint16_t(PortBase); }
uint16_t statusReg() { return uint16_t(PortBase + 1); }
uint16_t controlReg() { return uint16_t(PortBase + 2); }

// Read-modify-write of a parallel register.
void modify(uint16_t reg, uint8_t clear, uint8_t set)
{
    const uint8_t v = PortIn(reg);
    PortOut(reg, uint8_t((v & ~clear) | set));
}

// One raw sample of the data-in source (before InvertDataIn).
uint8_t sampleDataIn()
{
    if (ProgrammerType == 0) return JdmReadCts() ? 1 : 0;
    const DataInSource* s = rowOf(kDataIn, ProgrammerType);
    if (!s) return 0;
    const bool set = (PortIn(statusReg()) & s->mask) != 0;
    return set == s->setReadsOne ? 1 : 0;
}

// ProPic 2: the VPP bit follows the chip's pin count.
uint8_t proPicVppBit()
{
    switch (DevicePins) {
    case 8: case 14: case 18: case 20: return 0x08;
    case 28: case 40: return 0x10;
    default: return 0x00;
    }
}

void jdmFirstCharge()
{
    if (Api) {
        JdmSetBreak(true);
        // The charge bytes go out at 115200 baud; the port keeps this speed
        // for the rest of the operation.
        if (CommHandle) {
            CommHandle->getParams(CommDcb);
            CommDcb.baud = 115200;
            CommDcb.dataBits = 8;
            CommDcb.parity = platform::Parity::None;
            CommDcb.stopBits = 2;
            CommDcb.flowControl = false;
            CommHandle->setParams(CommDcb);
        }
        SleepMs(350);
        JdmSetBreak(false);
    } else {
        if (!(PortIn(uint16_t(LcrPort)) & 0x40)) {
            JdmSetBreak(true);
            SleepMs(350);
        }
        JdmSetBreak(false);
    }
    for (int i = 0; i < 3; ++i) JdmSendByte(0x00);
    JdmSetBreak(true);
    DelayMicroseconds(100);
}

}  // namespace

const std::vector<ProgrammerTypeInfo>& ProgrammerTypes() { return kTypes; }

const ProgrammerTypeInfo* FindProgrammerType(int type)
{
    if (type == kHiddenType.type) return &kHiddenType;
    for (const auto& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

std::string ProgrammerTypeCaption(int type)
{
    const ProgrammerTypeInfo* info = FindProgrammerType(type);
    if (info && *info->caption) return info->caption;
    // Type 99 is never listed in the hardware dialog; it is named by its number.
    return "Programmer (type " + std::to_string(type) + ")";
}

void SetTaitIdleHandler(void (*handler)()) { taitIdle = handler; }

// Only these types drive lines through the control register: TAFE rests at
// 0x01 (micro_workers), TAIT parallel with its control bits off (0 on the
// pins, 0x0B written, as the port inverts bits 0, 1 and 3), WILLEPRO with VCC
// (0x06) off and VPP (0x09) at VppOff's level.
int ParallelIdleControl()
{
    switch (ProgrammerType) {
    case 2: return 0x01;
    case 5: return tait::ControlInverted;
    case 10: return InvertMCLR ? 0x00 : 0x09;
    default: return -1;
    }
}

namespace {

// The data register bits a request for data out and clock (inversions
// applied) clears and sets on a line-pair type.
struct PairChange {
    uint8_t clear, set;
};
PairChange pairChange(const LinePair& p, bool data, bool clock)
{
    PairChange c{uint8_t(p.data | p.clock), pairLevels(p, data, clock)};
    if (ProgrammerType == 9) {
        // D2 releases the data driver during the data phase of a read.
        c.clear |= kAn589Rest;
        if (ReadPhase) c.set |= kAn589DataRelease;
    }
    return c;
}

uint8_t inverted(uint8_t request)
{
    if (InvertDataOut) request ^= 1;
    if (InvertSCK) request ^= 2;
    return request;
}

// Data out and clock to the levels of request; false for the types without
// these lines (2 and 5).
bool driveLines(uint8_t request)
{
    request = inverted(request);
    const bool data = request & 1, clock = request & 2;
    if (ProgrammerType == 0) {
        JdmSetLines(data, clock);
    } else if (const LinePair* p = rowOf(kLinePairs, ProgrammerType)) {
        const PairChange c = pairChange(*p, data, clock);
        modify(dataReg(), c.clear, c.set);
    } else {
        return false;
    }
    return true;
}

uint8_t withData(int bit) { return uint8_t((LineState & ~1) | (bit & 1)); }
uint8_t withClock(int bit) { return uint8_t((LineState & ~2) | ((bit & 1) << 1)); }

}  // namespace

void SetLines(uint8_t request)
{
    if (!driveLines(request)) return;
    for (int i = 0; i <= IODelay; ++i) DataIn = sampleDataIn();
    if (InvertDataIn) DataIn ^= 1;
}

void SetData(int bit)
{
    LineState = withData(bit);
    SetLines(LineState);
}

void SetClock(int bit)
{
    LineState = withClock(bit);
    SetLines(LineState);
}

void DriveLines(std::span<const uint8_t> levels, int64_t waitUs)
{
    const LinePair* pair = rowOf(kLinePairs, ProgrammerType);
    if (ProgrammerType != 0 && !pair) return;
    // Nothing else writes the data register meanwhile: one read serves.
    uint8_t reg = pair ? PortIn(dataReg()) : 0;
    for (const uint8_t level : levels) {
        const uint8_t request = inverted(level);
        const bool data = request & 1, clock = request & 2;
        if (pair) {
            const PairChange c = pairChange(*pair, data, clock);
            reg = uint8_t((reg & ~c.clear) | c.set);
            PortOut(dataReg(), reg);
        } else {
            const uint8_t changed = uint8_t((level ^ LineState) & 3);
            if (changed) JdmSetLines(data, clock, changed == 1 ? JdmLines::OnlyData
                                                   : changed == 2 ? JdmLines::OnlyClock : JdmLines::Both);
        }
        LineState = uint8_t(level & 3);
        DelayMicroseconds(waitUs);
    }
}

int ReadDataIn()
{
    if (ProgrammerType == 9) modify(dataReg(), 0, kAn589DataRelease);
    return sampleDataIn() ^ (InvertDataIn ? 1 : 0);
}

void RawMclrHigh()
{
    switch (ProgrammerType) {
    case 0: jdmFirstCharge(); break;
    case 1: case 7: modify(dataReg(), 0, 0x04); DelayMicroseconds(100); break;
    case 3: modify(dataReg(), 0, 0x08); break;
    case 4: modify(dataReg(), 0x10, 0); DelayMicroseconds(100); break;
    case 6: if (uint8_t bit = proPicVppBit()) modify(dataReg(), 0, bit); break;
    case 8: modify(dataReg(), 0, 0x80); DelayMicroseconds(100); break;
    case 9: SleepMs(10); modify(dataReg(), kAn589VppInhibit, kAn589Vpp); SleepMs(10); break;
    case 10: modify(controlReg(), 0x09, 0); DelayMicroseconds(100); break;
    default: break;
    }
}

void RawMclrLow()
{
    switch (ProgrammerType) {
    case 0: JdmSetBreak(false); break;
    case 1: case 7: modify(dataReg(), 0x04, 0); DelayMicroseconds(100); break;
    case 3: modify(dataReg(), 0x08, 0); break;
    case 4: modify(dataReg(), 0, 0x10); DelayMicroseconds(100); break;
    case 6:
        if (uint8_t bit = proPicVppBit()) modify(dataReg(), bit, 0);
        DelayMicroseconds(100);
        break;
    case 8: modify(dataReg(), 0x80, 0); DelayMicroseconds(100); break;
    case 9: modify(dataReg(), kAn589Vpp, kAn589VppInhibit); DelayMicroseconds(1000); break;
    case 10: modify(controlReg(), 0, 0x09); DelayMicroseconds(100); break;
    default: break;
    }
}

void VppOn() { InvertMCLR ? RawMclrLow() : RawMclrHigh(); }
void VppOff() { InvertMCLR ? RawMclrHigh() : RawMclrLow(); }

void MclrOn()
{
    if (ProgrammerType == 0) JdmSetBreak(!InvertMCLR);
    else VppOn();
}

void MclrOff()
{
    if (ProgrammerType == 0) JdmSetBreak(InvertMCLR);
    else VppOff();
}

void VccOn()
{
    if (const PowerBits* p = rowOf(kPowerBits, ProgrammerType)) {
        modify(dataReg(), p->vcc, uint8_t((InvertVCC ? 0 : p->vcc) | p->vccOnAlso));
        return;
    }
    switch (ProgrammerType) {
    case 0:
        if (!PowerControl) break;
        VppOff();
        SetLines(0);
        DelayMicroseconds(VccDelay);
        MclrOn();
        SleepMs(150);
        break;
    case 9: modify(dataReg(), 0, 0); break;
    case 10: modify(controlReg(), 0, 0x06); break;
    default: break;
    }
}

void VccOff()
{
    VppOff();
    if (const PowerBits* p = rowOf(kPowerBits, ProgrammerType)) {
        modify(dataReg(), uint8_t(p->vcc | p->data | p->clock | p->vpp), idleLevels(*p));
        if (OutHigh && p->outHigh) PortOut(dataReg(), 0xFF);
        return;
    }
    switch (ProgrammerType) {
    case 0:
        if (!PowerControl) break;
        MclrOn();
        SetLines(3);
        SleepMs(500);
        break;
    case 5: if (taitIdle) taitIdle(); break;
    case 9: modify(dataReg(), 0, kAn589Rest); break;
    case 10: modify(controlReg(), 0x06, 0); break;
    default: break;
    }
}

void LinesToRest()
{
    // A command word cut half way may have left its read phase on.  Nothing
    // reads data in after the rest: the lines change without its samples.
    ReadPhase = false;
    LineState = 0;
    driveLines(0);
    VppOff();
    VccOff();
    // The TAFE programmer drives its port as a byte port rather than
    // through the line operations.
    if (ProgrammerType == 2) {
        PortOut(dataReg(), kTafeDataAtRest);
        PortOut(controlReg(), uint8_t(ParallelIdleControl()));
    }
}

void EndProgPulse()
{
    if (ProgrammerType != 2) return;
    // Control bit 3 puts RST at 12 V, bit 2 is PROG (low in a pulse).
    const uint8_t control = PortIn(controlReg());
    if ((control & 0x0C) == 0x08) PortOut(controlReg(), uint8_t(control | 0x04));
}

bool PutLinesAtRest(const std::string& portName)
{
    if (portName.empty() || OpenPort(portName).failed()) return false;
    LinesToRest();
    ClosePort();
    return true;
}

platform::ParallelRest ParallelLinesAtRest()
{
    platform::ParallelRest rest;
    auto lines = [&rest](uint8_t bits, uint8_t levels) {
        rest.dataLines |= bits;
        rest.data = uint8_t((rest.data & ~bits) | (levels & bits));
    };
    // Data out and clock as SetLines(0) leaves them.
    if (const LinePair* p = rowOf(kLinePairs, ProgrammerType))
        lines(uint8_t(p->data | p->clock), pairLevels(*p, InvertDataOut, InvertSCK));
    if (const PowerBits* p = rowOf(kPowerBits, ProgrammerType)) {
        // VccOn sets vccOnAlso and VccOff leaves it so.
        lines(uint8_t(p->vcc | p->vpp | p->vccOnAlso), uint8_t(idleLevels(*p) | p->vccOnAlso));
        if (OutHigh && p->outHigh) lines(0xFF, 0xFF);
    }
    switch (ProgrammerType) {
    case 2: lines(0xFF, kTafeDataAtRest); break;
    case 5: lines(0xFF, tait::AllHigh); break;   // the reset VccOff makes
    case 9:
        lines(uint8_t(kAn589Rest | kAn589Vpp | kAn589VppInhibit),
              uint8_t(kAn589Rest | (InvertMCLR ? kAn589Vpp : kAn589VppInhibit)));
        break;
    default: break;
    }
    // Control bits 0..3 are the register's outputs.
    if (const int idle = ParallelIdleControl(); idle >= 0) {
        rest.controlLines = 0x0F;
        rest.control = uint8_t(idle & 0x0F);
    }
    return rest;
}

}  // namespace brennik
