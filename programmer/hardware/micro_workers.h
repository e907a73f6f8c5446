// Workers for the microcontrollers that are not PICs: the AVR flash and
// data EEPROM readers and programmers (SPI, entered through the AVR
// programming entry), and the 89C1051/2051/4051 flash reader and programmer
// on the TAFE programmer, which drives its parallel port as a bidirectional
// byte port with raw register values.
#pragma once

#include "programmer/hardware/avr.h"
#include "programmer/hardware/pic_workers.h"
#include "programmer/hardware/worker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brennik {

// AVR instructions of the whole-memory transfers (a = word address for
// flash, byte address for EEPROM, high byte first).
namespace avr {
inline constexpr uint8_t ReadFlashLow = 0x20;
inline constexpr uint8_t ReadFlashHigh = 0x28;
inline constexpr uint8_t ReadEeprom = 0xA0;
inline constexpr uint8_t WriteFlashLow = 0x40;
inline constexpr uint8_t WriteFlashHigh = 0x48;
inline constexpr uint8_t WriteEeprom = 0xC0;
}  // namespace avr

// Flash: Count bytes, the low byte of program word w at 2w and the high
// byte at 2w + 1.  Data EEPROM: one byte per entry.
struct AvrJob : JobStatus {
    int Count = 0;
    std::vector<uint16_t> Buffer = std::vector<uint16_t>(kWorkerBufferWords);
    int Variant = 32;       // Programming Enable attempts per pass
    int Signature = 0;      // first byte in bits 16..23
    std::string PortName;
    OperatorLink Operator;  // Cancelled flag and the wrong-signature question
    // Results: the chip did not enter programming mode (no echo, or a wrong
    // signature declined); Cancel during the entry is no refusal.
    bool Refused = false;
};

// 89Cx051 flash, one byte per entry.
struct FlashMicroJob : JobStatus {
    int Count = 0;
    std::vector<uint16_t> Buffer = std::vector<uint16_t>(kWorkerBufferWords);
    std::string PortName;
    // Program results: the device did not report ready within
    // kFlashReadyTimeoutMs after the byte at FailAddress.
    int Failed = 0;
    int FailAddress = 0;
};

// How long the 89Cx051 programmer waits for the ready line after a byte
// (the data sheet's byte write takes at most 2 ms), polling every 5 ms.
inline constexpr int kFlashReadyTimeoutMs = 250;
inline constexpr int kFlashReadyPollMs = 5;

// A refused entry skips the transfer; the flash workers then set Cancelled.
// An entry that nothing answered (AvrEnterProgramming) skips it too and
// leaves the reason in PortError (AvrNoAnswerText).
void ReadAvrFlash(AvrJob& job, const HardwareContext& hw, ProgressSink& progress);
void ReadAvrData(AvrJob& job, const HardwareContext& hw, ProgressSink& progress);
// Chip erase, then every byte written (blank or not), 15 ms each.
void ProgramAvrFlash(AvrJob& job, const HardwareContext& hw, ProgressSink& progress);
void ProgramAvrData(AvrJob& job, const HardwareContext& hw, ProgressSink& progress);

void Read89Flash(FlashMicroJob& job, const HardwareContext& hw, ProgressSink& progress);
void Program89Flash(FlashMicroJob& job, const HardwareContext& hw, ProgressSink& progress);

using SpiMicroReadThread = JobWorker<AvrJob, &ReadAvrFlash>;
using SpiMicroReadDThread = JobWorker<AvrJob, &ReadAvrData>;
using SpiMicroProgThread = JobWorker<AvrJob, &ProgramAvrFlash>;
using SpiMicroProgDataThread = JobWorker<AvrJob, &ProgramAvrData>;
using ReadFlashMicro = JobWorker<FlashMicroJob, &Read89Flash>;
using ProgFlashMicro = JobWorker<FlashMicroJob, &Program89Flash>;

}  // namespace brennik
