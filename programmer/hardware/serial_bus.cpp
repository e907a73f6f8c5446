#include "programmer/hardware/serial_bus.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/line_stop.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/worker.h"

#include <array>
#include <vector>

namespace brennik {

namespace {

constexpr int kImBusStepUs = 10;
constexpr int kProPicType = 6;
constexpr int kFunCardType = 4;
constexpr uint8_t kProPicPulseBit = 0x10;   // D4
constexpr uint8_t kFunCardClockBit = 0x08;  // D3

void bitWait() { DelayMicroseconds(BitDelay); }
void imBusWait() { DelayMicroseconds(kImBusStepUs); }

void setDataRegisterBit(uint8_t bit, bool set)
{
    const uint16_t reg = uint16_t(PortBase);
    const uint8_t v = PortIn(reg);
    PortOut(reg, set ? uint8_t(v | bit) : uint8_t(v & ~bit));
}

// The ProPic 2 pulse line to its low or high level.
void proPicLevel(bool low)
{
    // Low is D4 cleared, set when the MCLR line is inverted.
    setDataRegisterBit(kProPicPulseBit, low == InvertMCLR);
}

void funCardClocks(int n)
{
    for (int i = 0; i < n; ++i) FunCardClock();
}

// One I2C clock pulse with data at the given level before it.
void i2cClockWithData(int bit)
{
    bitWait();
    SetData(bit);
    bitWait();
    SetClock(1);
    bitWait();
    SetClock(0);
    bitWait();
}

}  // namespace

void I2CStart()
{
    bitWait();
    SetData(1);
    bitWait();
    SetClock(1);
    bitWait();
    SetData(0);
    bitWait();
    SetClock(0);
    bitWait();
}

void I2CStop()
{
    bitWait();
    SetData(0);
    bitWait();
    SetClock(1);
    bitWait();
    SetData(1);
    bitWait();
    SetClock(0);
    bitWait();
}

bool I2CWaitAck(int count, const HardwareContext* hw)
{
    bitWait();
    SetData(1);
    bitWait();
    SetClock(1);
    bitWait();
    bool acknowledged = false;
    for (int tries = 1; tries <= count; ++tries) {
        DelayMicroseconds(100);
        if (ReadDataIn() == 0) {
            acknowledged = true;
            break;
        }
        // A port that failed ends the wait.  A stop never reaches a "no"
        // to judge: the next line call leaves the sequence (line_stop.h).
        if (hw && hw->Terminated()) break;
    }
    SetClock(0);
    bitWait();
    return acknowledged;
}

void I2CAck() { i2cClockWithData(0); }
void I2CNoAck() { i2cClockWithData(1); }

void I2CBusClear()
{
    // SCL low and SDA released in one change (through the serial-port
    // functions SCL first): no start condition can come of it.  Its samples
    // let a data in that reports late catch up with the line.
    constexpr uint8_t kReleased = 1, kClockHigh = 3;
    bitWait();
    LineState = kReleased;
    SetLines(LineState);
    bitWait();
    std::vector<uint8_t> levels;
    if (ReadDataIn() == 0) {
        // One pulse ends an acknowledge or a single 0 bit.  The chip moves
        // SDA after the clock falls: the fall's samples give the look after
        // it a level as fresh as any other read of data in.
        DriveLines(std::array{kClockHigh}, BitDelay);
        SetClock(0);
        bitWait();
        if (ReadDataIn() == 0) {
            // Only a chip sending a byte holds SDA two clocks in a row: the
            // rest of its byte, and the clock after it, where SDA high ends
            // its read, come within the nine pulses; a chip that has ended
            // takes no notice of the ones left over.
            for (int given = 1; given < kBusClearPulses; ++given) levels.insert(levels.end(), {kClockHigh, kReleased});
        }
    }
    // The stop condition: SDA low, SCL high, SDA rising while SCL is high,
    // SCL low.
    levels.insert(levels.end(), {0, 2, kClockHigh, kReleased});
    DriveLines(levels, BitDelay);
}

void SpiWriteByte(uint8_t value)
{
    bitWait();
    for (int bit = 7; bit >= 0; --bit) {
        funCardClocks(4);
        SetData((value >> bit) & 1);
        bitWait();
        SetClock(1);
        funCardClocks(4);
        SetClock(0);
        funCardClocks(4);
    }
    FunCardClock();
}

uint8_t SpiReadByte()
{
    uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        funCardClocks(4);
        result = uint8_t(result << 1);
        SetData(1);
        bitWait();
        SetClock(1);
        bitWait();
        const int sample = ReadDataIn();
        funCardClocks(4);
        result = uint8_t(result | sample);
        bitWait();
        SetClock(0);
        funCardClocks(4);
        bitWait();
    }
    return result;
}

void FunCardClock()
{
    if (ProgrammerType != kFunCardType) return;
    setDataRegisterBit(kFunCardClockBit, true);
    setDataRegisterBit(kFunCardClockBit, false);
}

void WriteBits(uint16_t value, int count)
{
    for (int bit = count - 1; bit >= 0; --bit) {
        SetData((value >> bit) & 1);
        bitWait();
        SetClock(1);
        bitWait();
        SetClock(0);
        bitWait();
    }
}

void WriteWord16(uint16_t value)
{
    for (int bit = 15; bit >= 0; --bit) {
        SetData((value >> bit) & 1);
        SetClock(1);
        bitWait();
        SetClock(0);
        bitWait();
    }
}

uint16_t ReadWord16()
{
    uint16_t result = 0;
    for (int bit = 0; bit < 16; ++bit) {
        result = uint16_t(result << 1);
        SetData(1);
        SetClock(1);
        result = uint16_t(result | ReadDataIn());
        bitWait();
        SetClock(0);
        bitWait();
    }
    return result;
}

void IMBusWriteBits(uint16_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        SetClock(0);
        imBusWait();
        SetData((value >> i) & 1);
        imBusWait();
        SetClock(1);
        imBusWait();
    }
}

uint16_t IMBusReadBits(int count)
{
    uint16_t result = 0;
    for (int i = 0; i < count; ++i) {
        SetData(1);
        imBusWait();
        SetClock(0);
        imBusWait();
        SetClock(1);
        imBusWait();
        result = uint16_t(result | (ReadDataIn() << i));
        imBusWait();
    }
    return result;
}

void IMBusIdentPulse()
{
    MclrOn();
    imBusWait();
    MclrOff();
    imBusWait();
}

void ProPicPulse(int count)
{
    if (ProgrammerType != kProPicType) return;
    for (int i = 0; i < count; ++i) {
        proPicLevel(true);
        imBusWait();
        proPicLevel(false);
        imBusWait();
        proPicLevel(true);
        imBusWait();
    }
}

void ProPicSetLine(int bit)
{
    if (ProgrammerType != kProPicType) return;
    proPicLevel(bit == 1);
    imBusWait();
}

}  // namespace brennik
