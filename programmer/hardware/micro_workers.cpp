#include "programmer/hardware/micro_workers.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"

namespace brennik {

namespace {

constexpr int kAvrByteWriteMs = 15;
constexpr int kAvrEraseMs = 30;
constexpr int kAvrEndMs = 500;
constexpr uint8_t kChipErase[4] = {0xAC, 0x80, 0x00, 0x00};

// The AVR workers' shape: power-up, reset and entry; the transfer when the
// entry was accepted (a refused flash transfer counts as cancelled; nothing
// answering fails the job with the reason); reset released and supply off
// before the progress bar goes back.
void runAvr(AvrJob& job, ProgressSink& progress, const HardwareContext& hw, bool cancelWhenRefused,
            const std::function<void()>& transfer)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        AvrPowerUp();
        AvrReset();
        const AvrEntry entry = AvrEnterProgramming(job.Variant, job.Signature, job.Operator);
        // An entry that Cancel ended is a cancelled transfer, not a refusal.
        job.Refused = entry == AvrEntry::Refused || entry == AvrEntry::NoAnswer;
        if (entry == AvrEntry::Entered)
            transfer();
        else if (entry == AvrEntry::NoAnswer)
            job.PortError = AvrNoAnswerText(job.PortName);
        else if (entry == AvrEntry::Refused && cancelWhenRefused)
            job.Operator.SetCancelled();
        MclrOff();
        VccOff();
    });
}

// --- the TAFE programmer's parallel port ---------------------------------

uint16_t dataReg() { return uint16_t(PortBase); }
uint16_t statusReg() { return uint16_t(PortBase + 1); }
uint16_t controlReg() { return uint16_t(PortBase + 2); }
uint16_t extendedControlReg() { return uint16_t(PortBase + 0x402); }

constexpr uint8_t kEcrModeMask = 0x1F;      // keeps bits 0..4
constexpr uint8_t kEcrByteMode = 0x20;      // mode 001: bidirectional byte mode
constexpr uint8_t kReady = 0x40;            // status bit 6: the device is ready
constexpr uint8_t kControlAtRest = 0x01;

void data(uint8_t v) { PortOut(dataReg(), v); }
void control(uint8_t v) { PortOut(controlReg(), v); }

// A register write and the wait after it.
struct PortStep {
    bool control;   // else the data register
    uint8_t value;
    int waitUs;     // busy wait
    int sleepMs;    // or sleep
};

// Read mode: power-up, the mode nibble 0x03 latched by control bit 1, the
// data register back to 0.
constexpr PortStep kReadSetUp[] = {
    {true, 0x03, 0, 200}, {false, 0x03, 100, 0}, {true, 0x05, 100, 0}, {false, 0x00, 0, 100},
};
// 12 V, the erase mode 0x08 with its 10 ms PROG pulse, then the write mode
// 0x07.
constexpr PortStep kProgramSetUp[] = {
    {true, 0x0B, 0, 200}, {false, 0x08, 100, 0}, {true, 0x0D, 100, 0}, {true, 0x0F, 100, 0},
    {true, 0x0B, 0, 10},  {true, 0x0F, 100, 0},  {false, 0x07, 100, 0}, {true, 0x0D, 0, 100},
};

template <size_t N>
void run(const PortStep (&steps)[N])
{
    for (const PortStep& s : steps) {
        s.control ? control(s.value) : data(s.value);
        if (s.sleepMs) SleepMs(s.sleepMs);
        DelayMicroseconds(s.waitUs);
    }
}

void byteMode()
{
    PortOut(extendedControlReg(), uint8_t((PortIn(extendedControlReg()) & kEcrModeMask) | kEcrByteMode));
}

// Polls the ready line every 5 ms; false when a stop was asked for or the
// time limit passed first.
bool waitReady(const HardwareContext& hw)
{
    for (int waited = 0; waited < kFlashReadyTimeoutMs; waited += kFlashReadyPollMs) {
        SleepMs(kFlashReadyPollMs);
        if (hw.Terminated()) return false;
        if (PortIn(statusReg()) & kReady) return true;
    }
    return false;
}

}  // namespace

void ReadAvrFlash(AvrJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    runAvr(job, progress, hw, true, [&] {
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            const uint16_t word = uint16_t(i / 2);
            job.Buffer[size_t(i)] = AvrRead(i % 2 ? avr::ReadFlashHigh : avr::ReadFlashLow, word);
            return true;
        });
    });
}

void ReadAvrData(AvrJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    runAvr(job, progress, hw, false, [&] {
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            job.Buffer[size_t(i)] = AvrRead(avr::ReadEeprom, uint16_t(i));
            return true;
        });
    });
}

void ProgramAvrFlash(AvrJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    runAvr(job, progress, hw, true, [&] {
        for (uint8_t b : kChipErase) SpiWriteByte(b);
        SleepMs(kAvrEraseMs);
        AvrReset();
        // The entry again, after which nothing answering stops the job as
        // it would have at the first: no byte goes to a chip whose framing
        // the tries may have shifted.
        if (AvrEnterProgrammingQuiet(job.Variant, job.Signature, job.Operator) == AvrEntry::NoAnswer) {
            job.Refused = true;
            job.PortError = AvrNoAnswerText(job.PortName);
            return;
        }
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            const uint16_t word = uint16_t(i / 2);
            AvrWrite(i % 2 ? avr::WriteFlashHigh : avr::WriteFlashLow, word, uint8_t(job.Buffer[size_t(i)]));
            SleepMs(kAvrByteWriteMs);
            return true;
        });
        SleepMs(kAvrEndMs);
    });
}

void ProgramAvrData(AvrJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    runAvr(job, progress, hw, false, [&] {
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            AvrWrite(avr::WriteEeprom, uint16_t(i), uint8_t(job.Buffer[size_t(i)]));
            SleepMs(kAvrByteWriteMs);
            return true;
        });
        SleepMs(kAvrEndMs);
    });
}

// The reader claims the port's registers like every other operation:
// without the claim nothing reaches them on this system.
void Read89Flash(FlashMicroJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        SleepMs(200);
        byteMode();
        DelayMicroseconds(100);
        run(kReadSetUp);
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            control(0x27);   // data register as input
            DelayMicroseconds(100);
            uint8_t v = 0;
            for (int k = 0; k <= IODelay; ++k) v = PortIn(dataReg());
            if (InvertDataIn) v = uint8_t(~v);
            job.Buffer[size_t(i)] = v;
            control(0x26);
            DelayMicroseconds(100);
            return true;
        });
        // The port's lines go to rest as after programming: data register
        // driving again, the device out of its read mode.
        SleepMs(2);
        control(kControlAtRest);
    });
}

void Program89Flash(FlashMicroJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    job.Failed = 0;
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        byteMode();
        SleepMs(100);
        run(kProgramSetUp);
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            data(uint8_t(job.Buffer[size_t(i)]));
            control(0x0F);
            control(0x0B);
            DelayMicroseconds(100);
            control(0x0F);
            DelayMicroseconds(100);
            const bool ready = waitReady(hw);
            control(0x0E);
            if (!ready && !hw.Terminated()) {
                job.Failed = 1;
                job.FailAddress = i;
                return false;
            }
            return true;
        });
        SleepMs(2);
        control(kControlAtRest);
        SleepMs(500);
    });
}

}  // namespace brennik
