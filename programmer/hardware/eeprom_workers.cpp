#include "programmer/hardware/eeprom_workers.h"

#include "platform/clock.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/line_stop.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/lang/answer_texts.h"

#include <algorithm>

namespace brennik {

namespace {

constexpr uint8_t kI2CControl = 0xA0;
constexpr int kPagePollLimit = 1000;    // attempts without a pause
constexpr int kBytePollLimit = 5000;    // attempts with a 1 ms sleep each
constexpr int kReadyPollUs = 100;

uint8_t i2cControl(uint8_t chipAddress, bool read)
{
    return uint8_t(kI2CControl + 2 * (chipAddress & 7) + (read ? 1 : 0));
}

// Shows a message at most once per run.
class OnceMessage {
public:
    explicit OnceMessage(WorkerMessages* messages) : messages_(messages) {}
    void show(int text)
    {
        if (shown_) return;
        shown_ = true;
        if (messages_) messages_->ShowError(text);
    }

private:
    WorkerMessages* messages_;
    bool shown_ = false;
};

// An I2C byte out is an SPI byte followed by the acknowledge clock.
bool writeI2CByteAcked(uint8_t value, const HardwareContext& hw)
{
    SpiWriteByte(value);
    return I2CWaitAck(kAckTries, &hw);
}

// A JDM that does not answer holds no memory: the job stops with the
// reason once the lines are powered, before the device is addressed (no
// device drives the data line then).
bool stoppedSilent(JobStatus& job, const std::string& portName)
{
    if (JdmAnswers()) return false;
    job.PortError = JdmNoAnswerText(portName);
    return true;
}

// The longest self-timed write cycle of the 24Cxx parts (tWR).
constexpr int kI2CWriteCycleMs = 10;

// Power-up, then the bus clear before anything looks at the data line: a
// chip that kept its supply since a transfer was cut short (on a JDM
// without Vcc control, or by another program on the port) may still hold
// SDA low.  A write cut short after whole bytes is stored by the clear's
// stop, and the chip then acknowledges nothing until its write cycle is
// over: the wait lets it end before the chip is addressed (a read whose
// address went unheard would start where the cut write left the chip).
void powerUpI2C(bool enableMclr, bool clockLow)
{
    VccOff();
    DelayMicroseconds(100);
    if (clockLow) SetClock(0);
    VccOn();
    SleepMs(100);
    if (enableMclr) {
        VppOn();
        SleepMs(100);
    }
    I2CBusClear();
    SleepMs(kI2CWriteCycleMs);
}

// After the bus clear of powerUpI2C no chip holds SDA: one that did has let
// it go within the clock pulses, and the stop has left it waiting.  A data
// line that still reads low with SDA released is held by no chip (stuck
// low, or read the other way round through Invert Data In or Invert Data
// Out): every acknowledge would come from it and every byte read as 00h,
// so the job stops with the reason before the chip is addressed.  The JDM
// has had its line check by then (stoppedSilent), whose echo of data out 1
// has shown the line high; a second look there could only meet a port that
// reports late.  The bus clear of the rest after a stop has no such look:
// what follows a stop of ours is no failure to report.
bool stoppedHeldLow(JobStatus& job, const std::string& portName)
{
    if (ProgrammerType == 0 || ReadDataIn() != 0) return false;
    job.PortError = I2CHeldLowText(portName);
    return true;
}

// The start of every I2C job, once the chip is powered and the bus cleared.
bool stoppedI2C(JobStatus& job, const std::string& portName)
{
    return stoppedSilent(job, portName) || stoppedHeldLow(job, portName);
}

// Power-up shared by the MicroWire and 4-wire workers; chip select ends on
// when selectAfter is set.
void powerUpSelected(bool selectAfter)
{
    VccOff();
    DelayMicroseconds(100);
    VccOn();
    SleepMs(100);
    if (selectAfter) {
        MclrOn();
        SleepMs(100);
    }
}

// One word of a MicroWire or 4-wire device: selected, start bit and READ
// opcode, the address, 16 data bits, deselected.
uint16_t readSelectedWord(uint16_t readInstruction, int instructionBits, int address, int addressBits)
{
    MclrOn();
    DelayMicroseconds(100);
    WriteBits(readInstruction, instructionBits);
    WriteBits(uint16_t(address), addressBits);
    const uint16_t word = ReadWord16();
    MclrOff();
    DelayMicroseconds(100);
    return word;
}

// SPI power-up: supply on, one select pulse to reset the device's interface.
void spiPowerUp()
{
    VccOn();
    SleepMs(300);
    MclrOn();
    SleepMs(10);
    MclrOff();
    SleepMs(10);
}

// The I2C writer's state for one run.
class I2CWriter {
public:
    I2CWriter(I2CWriteJob& job, const HardwareContext& hw, ProgressSink& progress)
        : job_(job), hw_(hw), progress_(progress), message_(job.Messages)
    {
    }

    void run()
    {
        if (job_.ByteWrite) writeBytes();
        else writePages();
    }

private:
    uint8_t control(int address) const
    {
        const uint8_t c = i2cControl(job_.ChipAddress, false);
        if (job_.Variant == 1) return c;
        return uint8_t(c | (((address >> 8) & 7) << 1));
    }

    // Repeats the control byte until the device acknowledges it (its write
    // cycle is over), the attempts run out or the port fails.
    bool pollAck(int address)
    {
        const int limit = job_.ByteWrite ? kBytePollLimit : kPagePollLimit;
        bool acknowledged = false;
        for (int attempts = 1;; ++attempts) {
            I2CStart();
            SpiWriteByte(control(address));
            DelayMicroseconds(100);
            SetData(1);
            DelayMicroseconds(100);
            SetClock(1);
            DelayMicroseconds(100);
            // A port that failed; a stop leaves at the next line call.
            if (hw_.Terminated()) break;
            if (attempts > limit) {
                job_.NoAck = true;
                message_.show(kTextNoAcknowledge);
                break;
            }
            if (ReadDataIn() == 0) {
                acknowledged = true;
                break;
            }
            if (job_.ByteWrite) SleepMs(1);
        }
        SetClock(0);
        return acknowledged;
    }

    // Polling and the word address; false ends the write.
    bool address(int address)
    {
        if (!pollAck(address)) return false;
        const bool ok = (job_.Variant != 1 || writeI2CByteAcked(uint8_t(address >> 8), hw_))
                        && writeI2CByteAcked(uint8_t(address & 0xFF), hw_);
        if (!ok) {
            message_.show(kTextNoAcknowledge);
            I2CStop();
        }
        return ok;
    }

    // A byte whose eight bits are in is the chip's: the stop that ends its
    // page stores it, the one of the rest after a stop too, so it counts
    // as written before its acknowledge.
    bool sendData(int index)
    {
        job_.Current = index;
        progress_.ShowProgress(index);
        SpiWriteByte(uint8_t(job_.Buffer[size_t(index)]));
        job_.Completed = index + 1;
        return I2CWaitAck(kAckTries, &hw_);
    }

    // Whole pages, then what is left after the last full page as a page of
    // its own.  A data byte that is not acknowledged abandons its page.
    void writePages()
    {
        const int pageSize = std::max(1, job_.PageSize);
        for (int a = 0; a < job_.Count; a += pageSize) {
            if (!address(a)) return;
            const int end = std::min(job_.Count, a + pageSize);
            for (int i = a; i < end; ++i) {
                if (!sendData(i)) {
                    message_.show(kTextNoAcknowledge);
                    break;
                }
                if (hw_.Terminated()) break;
            }
            I2CStop();
            if (hw_.Terminated()) return;
        }
    }

    void writeBytes()
    {
        for (int i = 0; i < job_.Count; ++i) {
            if (!address(i)) return;
            const bool ok = sendData(i);
            if (!ok) message_.show(kTextNoAcknowledge);
            I2CStop();
            if (!ok || hw_.Terminated()) return;
        }
    }

    I2CWriteJob& job_;
    const HardwareContext& hw_;
    ProgressSink& progress_;
    OnceMessage message_;
};

// Waits until the device drives data in high (ready); false after
// kBusyLimitMs or when the port failed (a stop leaves at a line call).
bool waitReady(const HardwareContext& hw)
{
    for (int us = 0; us < kBusyLimitMs * 1000; us += kReadyPollUs) {
        DelayMicroseconds(kReadyPollUs);
        if (hw.Terminated()) return false;
        if (ReadDataIn() == 1) return true;
    }
    return false;
}

// Reads bytes from the selected SPI device into Buffer[first ..].
// Returns false when the port failed (a stop leaves at a line call, inside
// a byte as well).
bool readSpiBytes(SpiReadJob& job, int first, int n, const HardwareContext& hw, ProgressSink& progress)
{
    for (int k = first; k < first + n; ++k) {
        job.Buffer[size_t(k)] = uint16_t(SpiReadByte() & job.WordMask);
        job.Completed = k + 1;
        SetData(0);
        job.Current = k;
        progress.ShowProgress(k);
        if (hw.Terminated()) return false;
        SleepMs(1);
    }
    return true;
}

// Devices of up to 512 bytes carry address bit 8 in bit 3 of the instruction.
constexpr int kOneAddressByteLimit = 512;
uint8_t withAddressBit8(uint8_t instruction, int address)
{
    return uint8_t(instruction | ((address & 0x100) >> 5));
}

namespace spi {
constexpr uint8_t WriteStatus = 0x01;
constexpr uint8_t Write = 0x02;
constexpr uint8_t Read = 0x03;
constexpr uint8_t ReadStatus = 0x05;
constexpr uint8_t WriteEnable = 0x06;
constexpr uint8_t WriteInProgress = 0x01;
}  // namespace spi

namespace imbus {
constexpr uint16_t SetAddress = 0x80;
constexpr uint16_t ReadData = 0x81;
constexpr uint16_t WriteData = 0x83;
constexpr int StepUs = 10;
constexpr uint16_t HighStart = 0x80;
}  // namespace imbus

void imBusIdent(bool on)
{
    if (on) MclrOn();
    else MclrOff();
}

// One IM-Bus transfer: the address byte with the ident line low, then the
// 16 data bits with it high.
void imBusSend(uint16_t command, uint16_t value)
{
    imBusIdent(false);
    DelayMicroseconds(imbus::StepUs);
    IMBusWriteBits(command, 8);
    DelayMicroseconds(imbus::StepUs);
    imBusIdent(true);
    DelayMicroseconds(imbus::StepUs);
    IMBusWriteBits(value, 16);
}

// Closes a transfer: an ident pulse.
void imBusEnd()
{
    imBusIdent(false);
    DelayMicroseconds(imbus::StepUs);
    imBusIdent(true);
}

void imBusPowerUp()
{
    MclrOn();
    SetClock(1);
    SetData(1);
    SleepMs(100);
    VccOn();
    SleepMs(800);
}

}  // namespace

std::string I2CHeldLowText(const std::string& portName)
{
    const DataInversionNames settings = DataInversionSettings();
    return Say(kI2CDataLineHeldLow, {ProgrammerTypeCaption(ProgrammerType), PortError{portName, {}}.where(),
                                     WhereToChoose(HardwareMenuPath(), "Port=", "-o"), settings.in, settings.out,
                                     settings.where});
}

int SerialAddressBits(int count, int extra)
{
    int n = 0;
    for (int c = count; c > 1; c /= 2) ++n;
    return n + extra;
}

void ReadI2CEeprom(I2CReadJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    job.NoAck = false;
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        powerUpI2C(job.EnableMCLR, true);
        if (stoppedI2C(job, job.PortName)) return;
        // Set the address counter to 0 with a write that carries no data.
        I2CStart();
        writeI2CByteAcked(i2cControl(job.ChipAddress, false), hw);
        if (job.Variant == 1) writeI2CByteAcked(0x00, hw);
        writeI2CByteAcked(0x00, hw);
        I2CStart();
        if (!writeI2CByteAcked(i2cControl(job.ChipAddress, true), hw)) {
            if (job.Messages) job.Messages->ShowError(kTextNoAcknowledge);
            job.NoAck = true;
        }
        if (!job.NoAck) {
            ForEachItem(job.Count, job, progress, hw, [&](int i) {
                job.Buffer[size_t(i)] = SpiReadByte();
                if (i != job.Count - 1 && !hw.Terminated()) I2CAck();
                return true;
            });
        }
        I2CNoAck();
        I2CStop();
    }, I2CBusClear);
}

void WriteI2CEeprom(I2CWriteJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    job.NoAck = false;
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        powerUpI2C(job.EnableMCLR, false);
        if (stoppedI2C(job, job.PortName)) return;
        I2CWriter(job, hw, progress).run();
        SleepMs(500);
    }, I2CBusClear);
}

void ReadMicroWire(MicroWireReadJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        powerUpSelected(true);
        if (stoppedSilent(job, job.PortName)) return;
        const int n = SerialAddressBits(job.Count, job.Variant);
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            job.Buffer[size_t(i)] = readSelectedWord(6, 3, i, n);   // start bit and READ: 1 10
            return true;
        });
        SleepMs(500);
        MclrOff();
    });
}

void WriteMicroWire(MicroWireWriteJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    job.TimedOut = false;
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        powerUpSelected(true);
        if (stoppedSilent(job, job.PortName)) return;
        const int n = SerialAddressBits(job.Count, job.Variant);
        WriteBits(4, 3);   // start bit and EWEN: 1 00 11...
        WriteBits(uint16_t((1u << n) - 1), n);
        MclrOff();
        DelayMicroseconds(BitDelay);
        MclrOn();
        SleepMs(100);
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            WriteBits(5, 3);   // start bit and WRITE
            WriteBits(uint16_t(i), n);
            WriteWord16(job.Buffer[size_t(i)]);
            MclrOff();
            SleepMs(2);
            MclrOn();
            DelayMicroseconds(100);
            SetData(1);
            if (!waitReady(hw) && !hw.Terminated()) {
                job.TimedOut = true;
                job.FailAddress = i;
                return false;
            }
            return true;
        });
        MclrOff();
        SleepMs(500);
    });
}

void ReadFourWire(FourWireReadJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        powerUpSelected(true);
        if (stoppedSilent(job, job.PortName)) return;
        const int n = SerialAddressBits(job.Count);
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            job.Buffer[size_t(i)] = readSelectedWord(0x18, 5, i, n);   // start bit and READ: 1 1000
            return true;
        });
    });
}

void WriteFourWire(FourWireWriteJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        powerUpSelected(false);
        if (stoppedSilent(job, job.PortName)) return;
        const int n = SerialAddressBits(job.Count);
        MclrOn();
        SleepMs(100);
        WriteBits(0x13, 5);   // start bit and EWEN
        WriteBits(0, n);
        MclrOff();
        DelayMicroseconds(100);
        MclrOn();
        SleepMs(100);
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            MclrOn();
            DelayMicroseconds(100);
            WriteBits(0x14, 5);   // start bit and WRITE
            WriteBits(uint16_t(i), n);
            WriteWord16(job.Buffer[size_t(i)]);
            MclrOff();
            SleepMs(10);          // the device's write time, not polled
            return true;
        });
        SleepMs(500);
    });
}

void ReadSpiEeprom(SpiReadJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        spiPowerUp();
        if (stoppedSilent(job, job.PortName)) return;
        MclrOn();
        SleepMs(1);
        SpiWriteByte(spi::ReadStatus);
        job.StatusByte = SpiReadByte();
        SleepMs(1);
        MclrOff();
        SleepMs(1);

        if (job.Count > kOneAddressByteLimit) {
            MclrOn();
            SleepMs(1);
            SpiWriteByte(spi::Read);
            SpiWriteByte(0x00);
            SpiWriteByte(0x00);
            SleepMs(1);
            readSpiBytes(job, 0, job.Count, hw, progress);
            MclrOff();
            DelayMicroseconds(100);
        } else {
            job.BlockSize = std::min(job.Count, 256);
            int k = 0;
            for (int b = 0; b <= job.Count / kOneAddressByteLimit && k < job.Count; ++b) {
                MclrOn();
                SleepMs(1);
                SpiWriteByte(withAddressBit8(spi::Read, k));
                SpiWriteByte(0x00);
                SleepMs(1);
                const bool go = readSpiBytes(job, k, job.BlockSize, hw, progress);
                k += job.BlockSize;
                MclrOff();
                DelayMicroseconds(100);
                if (!go) break;
            }
        }
        SleepMs(500);
    });
}

void ReadIMBus(IMBusReadJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        imBusPowerUp();
        if (stoppedSilent(job, job.PortName)) return;
        const int start = job.Variant == 1 ? imbus::HighStart : 0;
        ForEachItem(job.Count, job, progress, hw, [&](int k) {
            imBusSend(imbus::SetAddress, uint16_t(start + k));
            imBusEnd();
            DelayMicroseconds(imbus::StepUs);
            imBusIdent(false);
            DelayMicroseconds(imbus::StepUs);
            IMBusWriteBits(imbus::ReadData, 8);
            DelayMicroseconds(imbus::StepUs);
            imBusIdent(true);
            DelayMicroseconds(imbus::StepUs);
            job.Buffer[size_t(k)] = IMBusReadBits(8) & 0xFF;
            imBusEnd();
            return true;
        });
        SleepMs(300);
        MclrOff();
    }, IMBusIdentPulse);
}

void WriteSpiEeprom(SpiWriteJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    job.TimedOut = false;
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        const bool small = job.Count <= kOneAddressByteLimit;
        const int selectMs = small ? 10 : 5;
        spiPowerUp();
        if (stoppedSilent(job, job.PortName)) return;
        auto writeEnable = [&](int waitMs) {
            MclrOn();
            SleepMs(waitMs);
            SpiWriteByte(spi::WriteEnable);
            MclrOff();
            SleepMs(1);
            MclrOn();
            SleepMs(waitMs);
        };
        ForEachItem(job.Count, job, progress, hw, [&](int a) {
            writeEnable(selectMs);
            if (small) {
                SpiWriteByte(withAddressBit8(spi::Write, a));
            } else {
                SpiWriteByte(spi::Write);
                SpiWriteByte(uint8_t(a >> 8));
            }
            SpiWriteByte(uint8_t(a & 0xFF));
            SpiWriteByte(uint8_t(job.Buffer[size_t(a)]));
            MclrOff();
            SleepMs(5);
            MclrOn();
            SleepMs(1);
            SpiWriteByte(spi::ReadStatus);
            const int64_t deadline = platform::clock().nowNs() + int64_t(kBusyLimitMs) * 1'000'000;
            bool ready = false;
            while (!hw.Terminated() && platform::clock().nowNs() < deadline)
                if ((SpiReadByte() & spi::WriteInProgress) == 0) {
                    ready = true;
                    break;
                }
            MclrOff();
            SleepMs(1);
            if (!ready && !hw.Terminated()) {
                job.TimedOut = true;
                job.FailAddress = a;
                return false;
            }
            return true;
        });
        // The block protection, but never after Cancel: a stopped write must
        // not protect blocks the user did not finish programming.
        if (!hw.Terminated()) {
            SleepMs(1);
            writeEnable(1);
            SpiWriteByte(spi::WriteStatus);
            SpiWriteByte(job.StatusByte);
        }
        SetData(0);
        MclrOff();
        SleepMs(500);
    });
}

void WriteIMBus(IMBusWriteJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        ProPicSetLine(1);
        imBusPowerUp();
        if (stoppedSilent(job, job.PortName)) return;
        const int start = job.Variant == 1 ? imbus::HighStart : 0;
        auto addressWord = [&](uint16_t a, bool waitBeforePulse) {
            imBusSend(imbus::SetAddress, a);
            imBusIdent(false);
            DelayMicroseconds(imbus::StepUs);
            imBusIdent(true);
            if (waitBeforePulse) DelayMicroseconds(imbus::StepUs);
            ProPicPulse(1);
        };
        auto store = [&](uint16_t value) {
            imBusSend(imbus::WriteData, value);
            imBusIdent(false);
            DelayMicroseconds(imbus::StepUs);
            imBusIdent(true);
            DelayMicroseconds(imbus::StepUs);
        };
        ForEachItem(job.Count, job, progress, hw, [&](int k) {
            const uint16_t a = uint16_t(start + k);
            addressWord(a, false);
            store(0xFFFF);   // erase
            ProPicPulse(20);
            SleepMs(20);
            addressWord(a, true);
            ProPicPulse(20);
            store(uint16_t(job.Buffer[size_t(k)] | 0xFF00));
            ProPicPulse(1);
            ProPicPulse(20);
            SleepMs(20);
            return true;
        });
        SleepMs(500);
        MclrOff();
    }, IMBusIdentPulse);
}

}  // namespace brennik
