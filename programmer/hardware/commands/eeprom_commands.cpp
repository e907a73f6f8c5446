// The serial EEPROM families of Read All, Program All, Verify and Blank
// Check: I2C, MicroWire, 4-wire, SPI and IM-Bus.  All of them need the
// serial programmer check (kind 0).
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/commands/crd_upload.h"
#include "programmer/hardware/commands/worker_runner.h"

#include "platform/services.h"
#include "programmer/hardware/eeprom_workers.h"
#include "programmer/lang/lang.h"

#include <algorithm>

namespace brennik {

namespace {

using SpiWriteThread = JobWorker<SpiWriteJob, &WriteSpiEeprom>;
using IMBusWriteThread = JobWorker<IMBusWriteJob, &WriteIMBus>;

// A worker's message, shown as an error box on the GUI thread.
class MessageBoxes final : public WorkerMessages {
public:
    void ShowError(int text) override { platform::showError(LangText(text)); }
};

// The card loader's EEPROM (a 24C16).
constexpr size_t kCardEepromBytes = 2048;
// The bytes a card moves per block.
constexpr int kCardBlockBytes = 8;

}  // namespace

// ProPic 2 boards wire the chip-select pins A2 high, except for the 24C16
// which has none.
static uint8_t I2CChipAddress(const TDevice& d, int programmerType)
{
    return programmerType == 6 && d.Name != "24C16" ? 4 : 0;
}

DeviceCommands::Transfer DeviceCommands::ReadSerialEeprom(std::span<uint16_t> dest, uint16_t* statusWord)
{
    const uint16_t mask = 0xFFFF;
    switch (device_.Family) {
    case dfIMBus: {
        IMBusReadJob job;
        job.Count = device_.CodeSize;
        job.Variant = device_.Variant;
        job.PortName = programmer_.Port;
        return ReadWith<IMBusRead>(std::move(job), dest, mask);
    }
    case dfMicroWire: {
        MicroWireReadJob job;
        job.Count = device_.CodeSize;
        job.Variant = device_.Variant;
        job.PortName = programmer_.Port;
        return ReadWith<MicroReadThread>(std::move(job), dest, mask);
    }
    case dfFourWire: {
        FourWireReadJob job;
        job.Count = device_.CodeSize;
        job.PortName = programmer_.Port;
        return ReadWith<Wire4ReadThread>(std::move(job), dest, mask);
    }
    case dfSpiEeprom: {
        SpiReadJob job;
        job.Count = device_.CodeSize;
        job.WordMask = device_.BlankValue;
        job.StatusByte = statusWord ? *statusWord : 0;
        job.PortName = programmer_.Port;
        SpiReadJob done;
        const Transfer t = ReadWith<SpiRead>(std::move(job), dest, mask, true, &done);
        if (statusWord && t != Transfer::Failed) *statusWord = done.StatusByte;
        return t;
    }
    default: {   // dfI2C
        if (options_.Smartcard) {
            // As every reader: after a cancel the bytes of the blocks not
            // read (a block cut half way included) are 0.
            const std::span<uint16_t> words = dest.first(size_t(device_.CodeSize));
            int moved = 0;
            const Transfer t = CardTransfer(words, false, 67, &moved);
            KeepRead(t, moved * kCardBlockBytes, words, nullptr);
            return t;
        }
        MessageBoxes boxes;
        SyncedMessages synced(boxes, progress_);
        I2CReadJob job;
        job.Count = device_.CodeSize;
        job.Variant = device_.Variant;
        job.EnableMCLR = options_.EnableMCLR;
        job.ChipAddress = I2CChipAddress(device_, programmer_.Kind);
        job.Messages = &synced;
        job.PortName = programmer_.Port;
        // A device that does not answer is reported by the worker; the
        // destination keeps its contents.
        return ReadWith<EpromReadThread>(std::move(job), dest, mask);
    }
    }
}

void DeviceCommands::ReadEepromFamily(const TBufferRegions& active)
{
    if (!Accepts(kindSerial)) return;
    BeginRead();
    if (device_.Family == dfI2C) progress_.SetLabel(CountLabel(67, device_.CodeSize));
    NoteCancelledRead(ReadSerialEeprom(active.Code, device_.Family == dfSpiEeprom ? &Cfg() : nullptr), ReadPart::Code);
    EndRead();
}

DeviceCommands::Transfer DeviceCommands::ReadEepromForCompare(std::vector<uint16_t>& code)
{
    // The card reader needs no programmer.
    const bool card = device_.Family == dfI2C && options_.Smartcard;
    if (!card && !Accepts(kindSerial)) return Transfer::Failed;
    uint16_t status = 0;   // not compared
    return ReadSerialEeprom(code, device_.Family == dfSpiEeprom ? &status : nullptr);
}

void DeviceCommands::ProgramEepromFamily()
{
    if (!Accepts(kindSerial)) return;
    ShowProgramForm();
    const std::span<uint16_t> code = buffers_.CodeBuffer(buffers_.ActiveBuffer);
    const int count = device_.CodeSize;
    auto fill = [&](auto& job) {
        job.Count = count;
        job.PortName = programmer_.Port;
        std::copy_n(code.begin(), count, job.Buffer.begin());
    };
    // How the write ended: a cancel noted with the bytes written.
    auto ended = [&](const auto& done) {
        const Transfer t = Outcome(done);
        if (t == Transfer::Cancelled) NoteCancelledWrite(WritePart::Code, done.Completed, count);
        return t;
    };
    auto timedOut = [&](const auto& done) {
        if (ended(done) == Transfer::Failed) return;
        if (done.TimedOut) ReportFailure(96, done.FailAddress);
    };
    switch (device_.Family) {
    case dfIMBus: {
        IMBusWriteJob job;
        fill(job);
        job.Variant = device_.Variant;
        ended(RunWorker<IMBusWriteThread>(std::move(job)));
        break;
    }
    case dfSpiEeprom: {
        ClearCancelled();
        SpiWriteJob job;
        fill(job);
        job.StatusByte = uint8_t(Cfg());
        timedOut(RunWorker<SpiWriteThread>(std::move(job)));
        break;
    }
    case dfFourWire: {
        FourWireWriteJob job;
        fill(job);
        ended(RunWorker<Wire4ProgThread>(std::move(job)));
        break;
    }
    case dfMicroWire: {
        MicroWireWriteJob job;
        fill(job);
        job.Variant = device_.Variant;
        timedOut(RunWorker<MicroProgThread>(std::move(job)));
        break;
    }
    default: {   // dfI2C
        if (options_.Smartcard) {
            WriteOntoCard(code.first(size_t(count)));
            break;
        }
        progress_.SetLabel(CountLabel(89, count));
        progress_.Repaint();
        MessageBoxes boxes;
        SyncedMessages synced(boxes, progress_);
        I2CWriteJob job;
        fill(job);
        job.PageSize = device_.PageSize;
        job.Variant = device_.Variant;
        job.EnableMCLR = options_.EnableMCLR;
        job.ByteWrite = options_.ByteWrite;
        job.ChipAddress = I2CChipAddress(device_, programmer_.Kind);
        job.Messages = &synced;
        const I2CWriteJob done = RunWorker<I2CProgThread>(std::move(job));
        // The worker has shown text 134; no verify follows a failed write.
        if (ended(done) != Transfer::Failed && done.NoAck) failed_ = true;
    }
    }
    HideProgramForm();
}

// The reader runs on a worker.  A card that does not answer, refuses the
// instruction or stops in a block ends the command with its text and no
// verdict; blocks already moved stay moved.
DeviceCommands::Transfer DeviceCommands::CardTransfer(std::span<uint16_t> words, bool write, int labelText,
                                                      int* blocksMoved)
{
    class Ui final : public CardUi {
    public:
        Ui(DeviceCommands& c, int labelText, int count) : c_(c), labelText_(labelText), count_(count) {}
        void SetPosition(int position) override { c_.ShowPosition(position); }
        bool Cancelled() override { return c_.IsCancelled(); }
        // The blocks count from here on; the reset before counts nothing.
        void CardReset() override
        {
            c_.progress_.RunAndWait([this] { c_.Step(c_.CountLabel(labelText_, count_), count_ - 1); });
        }

    private:
        DeviceCommands& c_;
        int labelText_, count_;
    } ui(*this, labelText, int(words.size()));
    Step(LangText(66), kBusy);
    ClearCancelled();
    CardResult r;
    RunOnWorker([&](const HardwareContext&) {
        r = write ? WriteCard(options_.Card, words, ui) : ReadCard(options_.Card, words, ui);
    });
    progress_.SetPosition(0);
    if (blocksMoved) *blocksMoved = r.Blocks;
    if (r.Outcome != CardOutcome::Complete && r.Outcome != CardOutcome::Cancelled) CloseFormForReport();
    auto fail = [&](int text) {
        failed_ = true;
        platform::showError(LangText(text));
        return Transfer::Failed;
    };
    switch (r.Outcome) {
    case CardOutcome::Complete:
        return Transfer::Complete;
    case CardOutcome::Cancelled:
        cutShort_ = true;
        return Transfer::Cancelled;
    case CardOutcome::ResetFailed:
        return fail(69);
    case CardOutcome::Refused:
        return fail(write ? 98 : 68);
    case CardOutcome::NoReply:
        return fail(135);
    case CardOutcome::CardError:
        failed_ = true;
        platform::showError(CardErrorMessage(r));
        return Transfer::Failed;
    default:
        // The reader's port, not the programmer's: its message as it is.
        failed_ = true;
        platform::showError(LangText(86) + r.PortMessage);
        return Transfer::Failed;
    }
}

bool DeviceCommands::UploadCardEeprom()
{
    Busy busy(*this);
    if (!busy) return false;
    failed_ = false;
    ShowProgramForm();
    const Transfer t = WriteOntoCard(buffers_.CodeBuffer(buffers_.ActiveBuffer).first(kCardEepromBytes));
    HideProgramForm();
    ReportCancelled("");
    return t != Transfer::Failed;
}

// A write onto the card; a cancel noted with the bytes of the blocks
// written.
DeviceCommands::Transfer DeviceCommands::WriteOntoCard(std::span<uint16_t> words)
{
    int blocks = 0;
    const Transfer t = CardTransfer(words, true, 89, &blocks);
    if (t == Transfer::Cancelled)
        NoteCancelledWrite(WritePart::Code, std::min(blocks * kCardBlockBytes, int(words.size())), int(words.size()));
    return t;
}

}  // namespace brennik
