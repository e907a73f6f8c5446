#include "programmer/hardware/tait.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"

namespace brennik {

namespace {

constexpr int kStepUs = 100;
constexpr int kResetMs = 25;

// Putting the lines of type 5 to idle sets the port addresses and resets the
// programmer.
void taitIdle()
{
    TaitSetPorts(PortBase);
    TaitReset();
}

const bool idleRegistered = (SetTaitIdleHandler(&taitIdle), true);

void stepWait() { DelayMicroseconds(kStepUs); }

// Moves bit `from` of w to bit `to`.
uint16_t moveBits(uint16_t w, int from, int to, int count)
{
    const uint16_t mask = uint16_t(((1u << count) - 1) << from);
    return to >= from ? uint16_t((w & mask) << (to - from)) : uint16_t((w & mask) >> (from - to));
}

}  // namespace

void TaitSetPorts(int base)
{
    (void)idleRegistered;
    TaitDataPort = base;
    TaitStatusPort = base + 1;
    TaitControlPort = base + 2;
}

void TaitWriteData() { PortOut(uint16_t(TaitDataPort), uint8_t(TaitData)); }

void TaitWriteControl() { PortOut(uint16_t(TaitControlPort), uint8_t(TaitControl ^ tait::ControlInverted)); }

uint8_t TaitReadStatus() { return uint8_t(PortIn(uint16_t(TaitStatusPort)) ^ tait::StatusInverted); }

void TaitLine(uint8_t line, bool on)
{
    TaitData = on ? (TaitData | line) : (TaitData & ~line);
    TaitData &= 0xFF;
    if (line != tait::LowData && line != tait::HighData) TaitWriteData();
}

void TaitAllHigh()
{
    TaitData = tait::AllHigh;
    TaitWriteData();
}

void TaitControlSet(bool on)
{
    TaitControl = on ? tait::ControlOn : 0;
    TaitWriteControl();
}

void TaitPulse(uint8_t mask, int milliseconds)
{
    const int pulsed = (TaitData & mask) == 0 ? (TaitData | mask) : (TaitData & ~mask);
    PortOut(uint16_t(TaitDataPort), uint8_t(pulsed));
    if (milliseconds == 0)
        stepWait();
    else
        SleepMs(milliseconds);
    TaitWriteData();
}

uint16_t TaitArrange(uint16_t w)
{
    if (TaitBitOrder != 1) return w;
    return uint16_t(moveBits(w, 0, 2, 2) | moveBits(w, 2, 0, 2) | moveBits(w, 4, 5, 7) | moveBits(w, 11, 4, 1));
}

uint16_t TaitUnarrange(uint16_t w)
{
    if (TaitBitOrder != 1) return w;
    return uint16_t(moveBits(w, 2, 0, 2) | moveBits(w, 0, 2, 2) | moveBits(w, 5, 4, 7) | moveBits(w, 4, 11, 1));
}

void TaitShiftOut(uint16_t word)
{
    TaitLine(tait::Idle, false);
    const uint16_t w = TaitArrange(word);
    uint8_t high = uint8_t(w >> 4);
    uint8_t low = uint8_t(w & 0x0F);
    for (int bit = 0; bit < 8; ++bit) {
        TaitLine(tait::HighData, high & 0x80);
        TaitLine(tait::LowData, low & 0x80);
        TaitPulse(tait::ShiftClock, 0);
        high = uint8_t(high << 1);
        low = uint8_t(low << 1);
    }
    TaitLine(tait::Idle, true);
}

uint16_t TaitShiftIn()
{
    TaitLine(tait::Idle, false);
    unsigned high = 0, low = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const uint8_t status = TaitReadStatus();
        high = high * 2 + ((status >> 4) & 1);
        low = low * 2 + ((status >> 5) & 1);
        TaitPulse(tait::ShiftClock, 0);
    }
    const uint16_t word = TaitUnarrange(uint16_t(((high & 0xFF) << 4) | (low & 0x0F)));
    TaitLine(tait::Idle, true);
    return word;
}

void TaitReset()
{
    TaitAllHigh();
    TaitControlSet(false);
    SleepMs(kResetMs);
}

void TaitInit()
{
    TaitReset();
    TaitLine(tait::ProgPulse, true);
    TaitLine(tait::ReadStrobe, false);
    TaitLine(tait::D6, false);
    TaitLine(tait::D7, false);
    SleepMs(kResetMs);
    TaitControlSet(true);
    SleepMs(1);
}

uint16_t TaitWriteWord(int pulses, uint16_t word)
{
    TaitShiftOut(word);
    for (int k = 0; k < pulses; ++k) {
        TaitLine(tait::Idle, false);
        stepWait();
        TaitPulse(tait::ProgPulse, 0);
        stepWait();
        TaitLine(tait::Idle, true);
        stepWait();
        if (k == pulses - 1) {
            TaitLine(tait::ProgPulse, false);
            TaitPulse(tait::ShiftClock, 0);
            TaitLine(tait::ProgPulse, true);
        } else {
            TaitPulse(tait::ProgPulse, 0);
        }
        stepWait();
    }
    return TaitShiftIn();
}

uint16_t TaitReadWord()
{
    TaitLine(tait::ReadStrobe, true);
    TaitPulse(tait::ShiftClock, 0);
    TaitLine(tait::ReadStrobe, false);
    stepWait();
    return TaitShiftIn();
}

int TaitBurnWord(uint16_t word, int maxTries, int factor)
{
    int n = 0;
    while (TaitWriteWord(1, word) != word && n < maxTries) ++n;
    TaitWriteWord(factor * n, word);
    return n;
}

uint16_t TaitStart()
{
    TaitSetPorts(PortBase);
    TaitReset();
    SleepMs(100);
    TaitInit();
    SleepMs(400);
    TaitBitOrder = (TaitReadStatus() & tait::WiringStatusBit) ? 0 : 1;
    return TaitReadWord();
}

}  // namespace brennik
