// Workers that move whole serial EEPROMs: I2C (24Cxx) read and write,
// MicroWire (93Cxx) and 4-wire (59Cxx) read and write, the SPI (25xxx) read
// with its status register and the IM-Bus read.  Beside them the two writes
// that the program command runs on its own thread (SPI and IM-Bus), built the
// same way so that they share the frame and can be tested alike.  Byte-wide
// devices keep one byte per buffer word; MicroWire and 4-wire devices count
// 16-bit words.
#pragma once

#include "programmer/hardware/pic_workers.h"
#include "programmer/hardware/worker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brennik {

// Language text shown when an I2C device does not acknowledge.
inline constexpr int kTextNoAcknowledge = 134;

// Messages a worker shows; the starter passes one that shows them on the GUI
// thread as error boxes with an OK button, the worker waiting meanwhile.
class WorkerMessages {
public:
    virtual ~WorkerMessages() = default;
    virtual void ShowError(int text) = 0;   // text: index into the language table
};

class SyncedMessages final : public WorkerMessages {
public:
    SyncedMessages(WorkerMessages& gui, GuiCalls& calls) : gui_(gui), calls_(calls) {}
    void ShowError(int text) override { calls_.RunAndWait([&] { gui_.ShowError(text); }); }

private:
    WorkerMessages& gui_;
    GuiCalls& calls_;
};

using WordBuffer = std::vector<uint16_t>;

struct I2CReadJob : JobStatus {
    int Count = 0;
    std::string PortName;
    int Variant = 0;            // 1: two address bytes (24C32 and larger)
    bool EnableMCLR = false;    // the device is powered from the MCLR line too
    uint8_t ChipAddress = 0;    // A2..A0 of the control byte
    WorkerMessages* Messages = nullptr;
    // Results.
    bool NoAck = false;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
};

struct I2CWriteJob : JobStatus {
    int Count = 0;
    int PageSize = 8;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
    std::string PortName;
    int Variant = 0;
    bool EnableMCLR = false;
    bool ByteWrite = false;
    uint8_t ChipAddress = 0;
    WorkerMessages* Messages = nullptr;
    // Results.
    bool NoAck = false;         // the device never acknowledged its polling
};

struct MicroWireReadJob : JobStatus {
    int Count = 0;              // 16-bit words
    int Variant = 0;            // added to the address width
    std::string PortName;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
};

struct MicroWireWriteJob : JobStatus {
    int Count = 0;
    int Variant = 0;
    std::string PortName;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
    // Results: the device never reported ready after writing word FailAddress.
    bool TimedOut = false;
    int FailAddress = 0;
};

struct FourWireReadJob : JobStatus {
    int Count = 0;
    std::string PortName;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
};

struct FourWireWriteJob : JobStatus {
    int Count = 0;
    std::string PortName;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
};

struct SpiReadJob : JobStatus {
    int Count = 0;
    std::string PortName;
    uint16_t WordMask = 0xFF;
    // Results.
    int BlockSize = 0;
    uint16_t StatusByte = 0;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
};

struct IMBusReadJob : JobStatus {
    int Count = 0;
    std::string PortName;
    int Variant = 0;            // 1: the device's addresses start at 0x80
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
};

// The program command's SPI write: every byte in a write cycle of its own,
// then the status register from StatusByte (also after a stop).
struct SpiWriteJob : JobStatus {
    int Count = 0;
    std::string PortName;
    uint8_t StatusByte = 0;     // block-protect setting written at the end
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
    // Results: the status register still showed a write in progress after
    // kBusyLimitMs at byte FailAddress.
    bool TimedOut = false;
    int FailAddress = 0;
};

// The program command's IM-Bus write: every byte erased and written.
struct IMBusWriteJob : JobStatus {
    int Count = 0;
    std::string PortName;
    int Variant = 0;
    WordBuffer Buffer = WordBuffer(kWorkerBufferWords);
};

// How long a device may stay busy after a write before the write gives up.
inline constexpr int kBusyLimitMs = 1000;

// What the user is told when the data line of the programmer on portName
// reads low with SDA released after the bus clear at an I2C job's start:
// the programmer, the port and the inversion settings.  The I2C workers
// leave it in PortError.  In the current language.
std::string I2CHeldLowText(const std::string& portName);

// Address width of MicroWire and 4-wire devices: log2(count) + extra.
int SerialAddressBits(int count, int extra = 0);

void ReadI2CEeprom(I2CReadJob& job, const HardwareContext& hw, ProgressSink& progress);
void WriteI2CEeprom(I2CWriteJob& job, const HardwareContext& hw, ProgressSink& progress);
void ReadMicroWire(MicroWireReadJob& job, const HardwareContext& hw, ProgressSink& progress);
void WriteMicroWire(MicroWireWriteJob& job, const HardwareContext& hw, ProgressSink& progress);
void ReadFourWire(FourWireReadJob& job, const HardwareContext& hw, ProgressSink& progress);
void WriteFourWire(FourWireWriteJob& job, const HardwareContext& hw, ProgressSink& progress);
void ReadSpiEeprom(SpiReadJob& job, const HardwareContext& hw, ProgressSink& progress);
void ReadIMBus(IMBusReadJob& job, const HardwareContext& hw, ProgressSink& progress);
void WriteSpiEeprom(SpiWriteJob& job, const HardwareContext& hw, ProgressSink& progress);
void WriteIMBus(IMBusWriteJob& job, const HardwareContext& hw, ProgressSink& progress);

using EpromReadThread = JobWorker<I2CReadJob, &ReadI2CEeprom>;
using I2CProgThread = JobWorker<I2CWriteJob, &WriteI2CEeprom>;
using MicroReadThread = JobWorker<MicroWireReadJob, &ReadMicroWire>;
using MicroProgThread = JobWorker<MicroWireWriteJob, &WriteMicroWire>;
using Wire4ReadThread = JobWorker<FourWireReadJob, &ReadFourWire>;
using Wire4ProgThread = JobWorker<FourWireWriteJob, &WriteFourWire>;
using SpiRead = JobWorker<SpiReadJob, &ReadSpiEeprom>;
using IMBusRead = JobWorker<IMBusReadJob, &ReadIMBus>;

}  // namespace brennik
