#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/commands/worker_runner.h"

#include "platform/services.h"
#include "programmer/hardware/avr.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/micro_workers.h"
#include "programmer/hardware/pic_protocol.h"
#include "programmer/hardware/pic_workers.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/hardware/tait.h"
#include "programmer/lang/device_texts.h"
#include "programmer/lang/lang.h"

#include <algorithm>
#include <cstdio>

namespace brennik {

// --- programmer check ------------------------------------------------------

bool IsParallelPic(const TDevice& d)
{
    const bool named = d.Family >= dfAvr && d.Family <= dfI2C;
    return !named && d.ParallelAlgorithm;
}

bool IsProgrammerType(int kind, int programmerType)
{
    switch (kind) {
    case kindSerial:
        return programmerType != 2 && programmerType != 5 &&
               ((programmerType >= 0 && programmerType <= 10) || programmerType == 99);
    case kindTafe: return programmerType == 2;
    case kindTaitParallel: return programmerType == 5;
    default: return false;
    }
}

std::string RefusalText(int programmerType)
{
    return LangText(73) + ProgrammerTypeCaption(programmerType);
}

std::string Hex4(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", unsigned(value));
    return text;
}

std::string AddressText(int address) { return Hex4(address) + "h !"; }

std::string CancelledReadText(ReadPart part, int read, int count)
{
    switch (part) {
    case ReadPart::Code: return Say(kReadCancelledInCode, {std::to_string(read), std::to_string(count)});
    case ReadPart::Data: return Say(kReadCancelledInData, {std::to_string(read), std::to_string(count)});
    case ReadPart::Configuration: return Say(kReadCancelledInConfiguration);
    }
    return "";
}

std::string CancelledWriteText(WritePart part, int written, int count)
{
    switch (part) {
    case WritePart::Erase: return Say(kEraseCancelled);
    case WritePart::Code: return Say(kProgramCancelledInCode, {std::to_string(std::min(written, count))});
    case WritePart::Data: return Say(kProgramCancelledInData, {std::to_string(std::min(written, count))});
    case WritePart::Configuration: return Say(kProgramCancelledInConfiguration);
    }
    return "";
}

// --- the frame -------------------------------------------------------------

DeviceCommands::DeviceCommands(const TDevice& device, TBufferSet& buffers, const CommandOptions& options,
                               const CommandProgrammer& programmer, CommandHost& host, CommandProgress& progress)
    : device_(device), buffers_(buffers), options_(options), programmer_(programmer), host_(host), progress_(progress)
{
}

bool DeviceCommands::Accepts(int kind)
{
    if (IsProgrammerType(kind, programmer_.Kind)) return true;
    CloseFormForReport();
    platform::showInformation(RefusalText(programmer_.Kind));
    return false;
}

void DeviceCommands::RunOnWorker(const std::function<void(const HardwareContext&)>& body, bool cancellable)
{
    RunServed(progress_, [this] { host_.WaitMessages(); }, body, cancellable);
}

PortError DeviceCommands::RunOnPort(const std::function<void(const HardwareContext&)>& body)
{
    PortError error;
    stopped_ = false;
    noAnswer_.clear();
    RunOnWorker([&](const HardwareContext& hw) {
        if (error = OpenPort(programmer_.Port); error.failed()) return;
        stopped_ = RunUntilStopped(hw, [&] { body(hw); });
        cutShort_ = cutShort_ || stopped_;
        error = PortFault();
        ClosePort();
    });
    return error;
}

bool DeviceCommands::OnPort(const std::function<void(const HardwareContext&)>& body)
{
    const PortError error = RunOnPort(body);
    if (!error.failed()) return true;
    ReportPortError(error.message());
    return false;
}

DeviceCommands::ConfigResult DeviceCommands::ConfigOnPort(const std::function<ConfigResult()>& sequence)
{
    ConfigResult result = ConfigResult::Refused;
    if (!OnPort([&](const HardwareContext&) { result = sequence(); })) return ConfigResult::Failed;
    return stopped_ ? ConfigResult::Cancelled : result;
}

void DeviceCommands::ShowPosition(int position)
{
    progress_.RunAndWait([&] { progress_.SetPosition(position); });
}

OperatorLink DeviceCommands::WorkerOperator()
{
    OperatorLink op;
    op.cancelled = &progress_.Cancelled();
    op.gui = &progress_;
    op.askYesNo = [](const std::string& text) { return platform::askYesNo(text); };
    return op;
}

void DeviceCommands::TakeLockBoxes()
{
    for (int box = 1; box <= 3; ++box) boxes_[size_t(box)] = host_.LockBoxChecked(box);
}

void DeviceCommands::ReportPortError(const std::string& message)
{
    failed_ = true;
    CloseFormForReport();
    if (programmer_.Port.empty()) {
        // The hardware dialog found no port this programmer can use: the
        // system's text would name no port at all.  Why its ports cannot be
        // used is asked again now.
        platform::showError(LangText(86) + NoUsablePortMessage(programmer_.Kind));
        return;
    }
    platform::showError(LangText(86) + message);
}

void DeviceCommands::CloseFormForReport()
{
    if (formShown_) HideProgramForm();
}

void DeviceCommands::NoteCancelledWrite(WritePart part, int written, int count)
{
    if (cancelSign_.empty()) cancelSign_ = CancelledWriteText(part, written, count);
}

void DeviceCommands::ReportCancelled(const std::string& sign)
{
    if (!cutShort_) return;
    const std::string& text = cancelSign_.empty() ? sign : cancelSign_;
    if (!text.empty()) host_.SetStatusText(text);
}

std::string DeviceCommands::CountLabel(int text, int count) const
{
    return LangText(text) + " (" + std::to_string(count) + ") " + LangText(72);
}

uint16_t& DeviceCommands::Cfg() { return buffers_.ConfigBuffer(buffers_.ActiveBuffer)[size_t(device_.ConfigIndex)]; }

void DeviceCommands::ShowCommandForm(int statusText, int labelText)
{
    ShowStepForm(statusText, CountLabel(labelText, device_.CodeSize), device_.CodeSize);
}

void DeviceCommands::ShowStepForm(int statusText, const std::string& label, int count)
{
    host_.SetStatusText(LangText(statusText));
    host_.SetMainEnabled(false);
    progress_.SetCaption(LangText(71) + device_.Name);
    SetStep(label, count);
    progress_.Show();
    formShown_ = true;
    host_.SetBusyCursor(true);
}

void DeviceCommands::Step(const std::string& label, int count)
{
    SetStep(label, count);
    progress_.Repaint();
}

void DeviceCommands::SetStep(const std::string& label, int count)
{
    progress_.SetLabel(label);
    if (count == kBusy) {
        progress_.SetBusy();
    } else {
        progress_.SetRange(count);
        progress_.SetPosition(0);
    }
}

void DeviceCommands::BeginRead() { ShowCommandForm(70, 67); }

void DeviceCommands::EndRead()
{
    formShown_ = false;
    host_.SetBusyCursor(false);
    progress_.Hide();
    host_.SetStatusText("");
    host_.SetMainEnabled(true);
    progress_.SetPosition(0);
    host_.ShowConfig(Cfg());
    host_.ShowCodeBuffer();
}

void DeviceCommands::ShowProgramForm() { ShowCommandForm(88, 89); }

// The 89S53 echoes nothing, neither Programming Enable nor anything else a
// read could check: what tells that a programmer is there is the JDM's data
// line, looked at once the chip is powered and before it is addressed (the
// chip leaves the line alone then).  Any other programmer type is taken as
// answering.
bool DeviceCommands::S53Enable()
{
    VppOff();
    SleepMs(1);
    VccOn();
    SleepMs(1);
    VppOn();
    SleepMs(10);
    if (!JdmAnswers()) {
        noAnswer_ = JdmNoAnswerText(programmer_.Port);
        VppOff();
        VccOff();
        return false;
    }
    for (uint8_t b : {0xAC, 0x53, 0x00}) SpiWriteByte(b);
    return true;
}

AvrEntry DeviceCommands::EnterAvr()
{
    AvrPowerUp();
    AvrReset();
    const AvrEntry entry = AvrEnterProgramming(device_.Variant, device_.Signature, WorkerOperator());
    if (entry == AvrEntry::NoAnswer) noAnswer_ = AvrNoAnswerText(programmer_.Port);
    return entry;
}

bool DeviceCommands::Answered()
{
    if (stopped_ || noAnswer_.empty()) return true;
    ReportPortError(noAnswer_);
    return false;
}

void DeviceCommands::HideProgramForm()
{
    formShown_ = false;
    host_.SetBusyCursor(false);
    progress_.Hide();
    progress_.SetPosition(0);
    host_.SetStatusText("");
    host_.SetMainEnabled(true);
}

void DeviceCommands::ReportFailure(int text, int address)
{
    failed_ = true;
    CloseFormForReport();
    platform::showError(LangText(text) + AddressText(address));
}

// --- running a worker ------------------------------------------------------

DeviceCommands::Transfer DeviceCommands::Outcome(const JobStatus& job)
{
    if (!job.PortError.empty()) {
        ReportPortError(job.PortError);
        return Transfer::Failed;
    }
    return job.Stopped ? Transfer::Cancelled : Transfer::Complete;
}

// --- readers ---------------------------------------------------------------

DeviceCommands::Transfer DeviceCommands::ReadPicCode(std::span<uint16_t> dest)
{
    ClearCancelled();
    PicReadJob job;
    job.StartCmd = uint16_t(device_.CodeStartCmd);
    job.ReadCmd = device_.Parity ? pic::ReadProgramParity : pic::ReadProgram;
    job.Count = device_.CodeSize;
    job.PortName = programmer_.Port;
    return ReadWith<ProgThread>(std::move(job), dest, device_.BlankValue);
}

DeviceCommands::Transfer DeviceCommands::ReadPicData(std::span<uint16_t> dest)
{
    PicReadJob job;
    job.StartCmd = 0;
    job.ReadCmd = pic::ReadData;
    job.Count = device_.DataSize;
    job.PortName = programmer_.Port;
    return ReadWith<ProgThread>(std::move(job), dest, 0xFFFF);
}

// The configuration words come whole or not at all: words left at 0 by a
// cancel would read as protection that the chip may not have.
DeviceCommands::Transfer DeviceCommands::ReadPicConf(std::span<uint16_t> dest, ProgressSink* bar)
{
    PicReadJob job;
    job.StartCmd = uint16_t(device_.ConfigStartCmd);
    job.ReadCmd = device_.Parity ? pic::ReadProgramParity : pic::ReadProgram;
    job.Count = device_.ConfigWords;
    job.PortName = programmer_.Port;
    std::vector<uint16_t> words(size_t(job.Count));
    const Transfer t = ReadWith<ProgThread, PicReadJob>(std::move(job), words, 0xFFFF, true, nullptr, bar);
    if (t == Transfer::Complete) std::copy(words.begin(), words.end(), dest.begin());
    return t;
}

AvrJob DeviceCommands::AvrJobFor(int count)
{
    AvrJob job;
    job.Count = count;
    job.Variant = device_.Variant;
    job.Signature = device_.Signature;
    job.PortName = programmer_.Port;
    job.Operator = WorkerOperator();
    return job;
}

DeviceCommands::Transfer DeviceCommands::ReadSpiMicroCode(std::span<uint16_t> dest)
{
    ClearCancelled();
    return ReadWith<SpiMicroReadThread>(AvrJobFor(device_.CodeSize), dest, 0xFFFF);
}

DeviceCommands::Transfer DeviceCommands::ReadSpiMicroData(std::span<uint16_t> dest)
{
    return ReadWith<SpiMicroReadDThread>(AvrJobFor(device_.DataSize), dest, 0xFFFF);
}

DeviceCommands::Transfer DeviceCommands::ReadFlashMicro(std::span<uint16_t> dest)
{
    FlashMicroJob job;
    job.Count = device_.CodeSize;
    job.PortName = programmer_.Port;
    return ReadWith<brennik::ReadFlashMicro>(std::move(job), dest, 0xFFFF);
}

// 89S53 over the serial-peripheral lines.  Cancel ends the read inside a
// byte; the bytes not read are 0.
DeviceCommands::Transfer DeviceCommands::ReadSpiC(std::span<uint16_t> dest)
{
    progress_.SetRange(device_.CodeSize);
    // Nothing reaches the buffer from a port that failed.
    std::vector<uint16_t> words(size_t(device_.CodeSize), 0);
    int read = 0;
    ClearCancelled();
    const bool ran = OnPort([&](const HardwareContext&) {
        if (!S53Enable()) return;
        for (int i = 0; i < device_.CodeSize; ++i) {
            ShowPosition(i);
            SpiWriteByte(uint8_t(((i >> 8) & 0x1F) << 3 | ((i >> 13) & 1) << 2 | 0x01));
            SpiWriteByte(uint8_t(i));
            words[size_t(i)] = SpiReadByte();
            read = i + 1;
            if (PortFailed()) break;
        }
        VppOff();
        VccOff();
    });
    progress_.SetPosition(0);
    return TakeRead(ran && Answered(), words, read, dest);
}

// The words a reader on the port has gathered, into dest: all of them after
// a whole read, those read and 0 for the rest after a cancel, none when the
// port failed.
DeviceCommands::Transfer DeviceCommands::TakeRead(bool ran, std::span<const uint16_t> words, int read,
                                                  std::span<uint16_t> dest)
{
    const Transfer t = !ran ? Transfer::Failed : stopped_ ? Transfer::Cancelled : Transfer::Complete;
    KeepRead(t, read, dest.first(words.size()), [&](size_t i) { return words[i]; });
    return t;
}

void DeviceCommands::KeepRead(Transfer t, int read, std::span<uint16_t> dest,
                              const std::function<uint16_t(size_t)>& word)
{
    const int count = int(dest.size());
    const int n = t == Transfer::Complete ? count : t == Transfer::Cancelled ? std::min(read, count) : 0;
    if (word)
        for (int i = 0; i < n; ++i) dest[size_t(i)] = word(size_t(i));
    if (t == Transfer::Cancelled) std::fill(dest.begin() + n, dest.end(), uint16_t(0));
    lastRead_ = {n, count};
}

// 16C54/56 on the TAIT parallel programmer.  Read All also takes the
// configuration word (read first after a reset); Verify and Blank Check do
// not.  Cancel ends the read inside a word; the words not read are 0 and
// the configuration word is not taken.
DeviceCommands::Transfer DeviceCommands::ReadPicParallel(std::span<uint16_t> dest, bool withConfig)
{
    // Nothing reaches the buffers from a port that failed.
    std::vector<uint16_t> words(size_t(device_.CodeSize), 0);
    int read = 0;
    uint16_t config = 0;
    ClearCancelled();
    const bool ran = OnPort([&](const HardwareContext&) {
        config = TaitStart();
        for (int i = 0; i < device_.CodeSize; ++i) {
            ShowPosition(i);
            words[size_t(i)] = uint16_t(TaitReadWord() & device_.BlankValue);
            read = i + 1;
            if (PortFailed()) break;
        }
        if (withConfig && !PortFailed()) {
            TaitReset();
            SleepMs(200);
            TaitInit();
            SleepMs(400);
            config = TaitReadWord();
        }
        TaitReset();
    });
    progress_.SetPosition(0);
    const Transfer t = TakeRead(ran, words, read, dest);
    if (withConfig && t == Transfer::Complete) Cfg() = config;
    return t;
}

// --- Read All --------------------------------------------------------------

bool DeviceCommands::ReadAll()
{
    Busy busy(*this);
    if (!busy) return false;
    ClearCancelled();
    failed_ = false;
    cancelledRead_ = {};
    host_.FocusCodeView();
    const TBufferRegions active = buffers_.Active();
    switch (device_.Family) {
    case dfFlashMicro:
        if (!Accepts(kindTafe)) break;
        BeginRead();
        NoteCancelledRead(ReadFlashMicro(active.Code), ReadPart::Code);
        EndRead();
        break;
    case dfSpiMicro:
        if (!Accepts(kindSerial)) break;
        BeginRead();
        NoteCancelledRead(ReadSpiC(active.Code), ReadPart::Code);
        EndRead();
        break;
    case dfAvr:
        if (!Accepts(kindSerial)) break;
        ReadAvr();
        break;
    case dfIMBus:
    case dfSpiEeprom:
    case dfI2C:
    case dfMicroWire:
    case dfFourWire:
        ReadEepromFamily(active);
        break;
    default:
        if (IsParallelPic(device_)) {
            if (!Accepts(kindTaitParallel)) break;
            BeginRead();
            progress_.SetLabel(CountLabel(67, device_.CodeSize - (device_.IdInCode ? 4 : 0)));
            progress_.Repaint();
            const Transfer t = ReadPicParallel(active.Code, true);
            // Cut after the last code word: in the configuration word's read.
            NoteCancelledRead(t, lastRead_.read < lastRead_.count ? ReadPart::Code : ReadPart::Configuration);
            EndRead();
        } else if (Accepts(kindSerial)) {
            ReadPic();
        }
    }
    ReportCancelledRead();
    if (options_.CmdQuit && options_.CmdAction == 3) host_.Quit();
    return true;
}

void DeviceCommands::NoteCancelledRead(Transfer t, ReadPart part)
{
    if (t == Transfer::Cancelled) cancelledRead_ = {true, part, lastRead_.read, lastRead_.count};
}

// The buffer set no longer holds the file it was loaded from, nor the whole
// device: the caption stops naming the file, and the status bar says how
// far the read got.
void DeviceCommands::ReportCancelledRead()
{
    if (!cancelledRead_.cancelled) return;
    buffers_.BufferFileName[size_t(buffers_.ActiveBuffer)].clear();
    host_.ShowCaption();
    host_.SetBufferStatusText(CancelledReadText(cancelledRead_.part, cancelledRead_.read, cancelledRead_.count));
}

// A cancel in the code or in the data ends the read there: nothing after
// it is read (on a slow line the configuration alone takes a minute).
void DeviceCommands::ReadPic()
{
    const TBufferRegions active = buffers_.Active();
    BeginRead();
    progress_.SetLabel(CountLabel(67, device_.CodeSize - (device_.IdInCode ? 4 : 0)));
    Transfer t = ReadPicCode(active.Code);
    NoteCancelledRead(t, ReadPart::Code);
    if (t == Transfer::Complete && device_.DataSize > 0) {
        Step(CountLabel(74, device_.DataSize), device_.DataSize);
        t = ReadPicData(active.Data);
        NoteCancelledRead(t, ReadPart::Data);
    }
    if (t == Transfer::Complete) {
        // A single word is no count to show (a bar of one item is a busy one).
        Step(LangText(75), device_.ConfigWords > 1 ? device_.ConfigWords : kBusy);
        NoteCancelledRead(ReadPicConf(active.Config), ReadPart::Configuration);
    }
    EndRead();
    if (device_.DataSize > 0) host_.ShowDataBuffer();
}

void DeviceCommands::ReadAvr()
{
    const TBufferRegions active = buffers_.Active();
    BeginRead();
    Transfer t = ReadSpiMicroCode(active.Code);
    NoteCancelledRead(t, ReadPart::Code);
    if (t == Transfer::Complete) {
        if (device_.DataSize > 0) {
            Step(CountLabel(74, device_.DataSize), device_.DataSize);
            t = ReadSpiMicroData(active.Data);
            NoteCancelledRead(t, ReadPart::Data);
            host_.ShowDataBuffer();
        }
        if (t == Transfer::Complete) {
            // The lock bits come in one answer: no count to show.
            Step(LangText(75), kBusy);
            NoteCancelledRead(ReadSpiLockBits(), ReadPart::Configuration);
            host_.ShowConfig(Cfg());
        }
    }
    EndRead();
    // Every programmer line to its idle state (a port that does not open
    // now is not reported again); a cancelled read has put them to rest.
    if (IsCancelled()) return;
    if (const PortError error = RunOnPort([](const HardwareContext&) { VccOff(); }); error.failed() && error.inUse)
        ReportPortError(error.message());
}

// The lock and fuse byte of an AVR into cfg.  A part without a lock-bit
// read in its instruction set (the 90S1200, 2313, 4414, 8515) gives 0xFFFF
// without touching the chip; bits a part's answer does not carry read as
// unprogrammed.
DeviceCommands::Transfer DeviceCommands::ReadSpiLockBits()
{
    const AvrLockRead bits = AvrLockReadOf(device_.Name);
    uint16_t v = 0xFFFF;
    bool entered = !bits.readable;
    const bool ran = OnPort([&](const HardwareContext&) {
        if (bits.readable) {
            if (EnterAvr() == AvrEntry::Entered) {
                entered = true;
                v = 0;
                const uint8_t b = ReadLockByte();
                auto set = [&](uint8_t mask, uint16_t bit) {
                    if (mask == 0 || (b & mask)) v |= bit;
                };
                set(bits.lockBit1, 0x04);
                set(bits.lockBit2, 0x08);
                set(bits.spien, 0x20);
                set(bits.fuse, 0x10);
            }
        }
        MclrOff();
        VccOff();
    });
    // Cancel, or a chip that did not enter programming, leaves the lock bits
    // as they were.
    if (!ran) return Transfer::Failed;
    if (stopped_) return Transfer::Cancelled;
    if (!Answered() || !entered) return Transfer::Failed;
    Cfg() = v;
    return Transfer::Complete;
}

uint8_t DeviceCommands::ReadLockByte()
{
    for (uint8_t b : {0x58, 0x00, 0x00}) SpiWriteByte(b);
    return SpiReadByte();
}

// --- Verify and Blank Check ------------------------------------------------

// The bar counts the code from the start, whatever the last command left
// it showing (the TAIT programmer's read sets no range of its own).
void DeviceCommands::StartVerifyForm(bool verify)
{
    ShowStepForm(verify ? 112 : 103, CountLabel(verify ? 113 : 67, device_.CodeSize - (device_.IdInCode ? 4 : 0)),
                 device_.CodeSize);
    progress_.Repaint();
}

DeviceCommands::Transfer DeviceCommands::ReadForCompare(bool verify, std::vector<uint16_t>& code,
                                                        std::vector<uint16_t>& data)
{
    auto dataLabel = [&] { Step(CountLabel(verify ? 114 : 74, device_.DataSize), device_.DataSize); };
    switch (device_.Family) {
    case dfIMBus:
    case dfSpiEeprom:
    case dfI2C:
    case dfMicroWire:
    case dfFourWire:
        return ReadEepromForCompare(code);
    case dfSpiMicro:
        if (!Accepts(kindSerial)) return Transfer::Failed;
        return ReadSpiC(code);
    case dfAvr: {
        if (!Accepts(kindSerial)) return Transfer::Failed;
        Transfer t = ReadSpiMicroCode(code);
        if (t == Transfer::Complete && device_.DataSize > 0) {
            dataLabel();
            t = ReadSpiMicroData(data);
        }
        return t;
    }
    case dfFlashMicro:
        if (!Accepts(kindTafe)) return Transfer::Failed;
        return ReadFlashMicro(code);
    default:
        break;
    }
    if (IsParallelPic(device_)) {
        if (!Accepts(kindTaitParallel)) return Transfer::Failed;
        return ReadPicParallel(code, false);
    }
    if (!Accepts(kindSerial)) return Transfer::Failed;
    Transfer t = ReadPicCode(code);
    if (t == Transfer::Complete && device_.DataSize > 0) {
        dataLabel();
        t = ReadPicData(data);
    }
    return t;
}

namespace {
// The compared range of the code: the calibration word and the four ID
// words at the end are never compared.
int LastCompared(const TDevice& d) { return d.CodeSize - 1 - (d.OscCalLast ? 1 : 0) - (d.IdInCode ? 4 : 0); }
}  // namespace

bool DeviceCommands::Verify()
{
    bool ran = false;
    {
        Busy busy(*this);
        if (!busy) return false;
        ran = true;
        CompareDevice(true);
        ReportCancelled(Say(kVerifyCancelled));
    }
    if (options_.CmdQuit && options_.CmdAction == 2) host_.Quit();
    return ran;
}

bool DeviceCommands::BlankCheck()
{
    Busy busy(*this);
    if (!busy) return false;
    CompareDevice(false);
    ReportCancelled(Say(kBlankCheckCancelled));
    return true;
}

void DeviceCommands::CompareDevice(bool verify)
{
    // A Cancel of an earlier command must not cost this one its verdict.
    ClearCancelled();
    failed_ = false;
    verified_ = false;
    StartVerifyForm(verify);
    std::vector<uint16_t> code(kRegionWords, 0), data(kRegionWords, 0);
    const Transfer t = ReadForCompare(verify, code, data);
    HideProgramForm();
    // A refusal, a port that would not open or a cancelled read: no verdict.
    if (t != Transfer::Complete) return;

    const uint16_t mask = device_.BlankValue;
    const TBufferRegions active = buffers_.Active();
    int codeAt = -1, dataAt = -1;
    for (int i = 0; i <= LastCompared(device_) && codeAt < 0; ++i) {
        const uint16_t read = uint16_t(code[size_t(i)] & mask);
        const uint16_t want = verify ? uint16_t(active.Code[size_t(i)] & mask) : device_.BlankValue;
        if (read != want) codeAt = i;
    }
    if (codeAt < 0) {
        for (int i = 0; i < device_.DataSize && dataAt < 0; ++i) {
            const uint8_t read = uint8_t(data[size_t(i)]);
            const uint8_t want = verify ? uint8_t(active.Data[size_t(i)]) : 0xFF;
            if (read != want) dataAt = i;
        }
    }
    if (codeAt >= 0 || dataAt >= 0) {
        host_.Beep();
        const int text = verify ? (codeAt >= 0 ? 116 : 117) : (codeAt >= 0 ? 105 : 106);
        const std::string message = LangText(text) + AddressText(codeAt >= 0 ? codeAt : dataAt);
        if (verify)
            platform::showError(message);
        else
            platform::showWarning(message);
        return;
    }
    if (verify) {
        verified_ = true;
        host_.ClearHighlightRun();
        platform::showInformation(LangText(118));
    } else {
        platform::showInformation(LangText(107));
    }
}

// --- Erase -----------------------------------------------------------------

bool DeviceCommands::EraseAll()
{
    Busy busy(*this);
    if (!busy) return false;
    if (options_.Erasing && !platform::askYesNo(LangText(100))) return true;
    ClearCancelled();
    ShowStepForm(101, LangText(101), kBusy);
    const bool ran = Erase();
    HideProgramForm();
    ReportCancelled(Say(kEraseCancelled));
    if (ran) platform::showInformation(LangText(102));
    return true;
}

bool DeviceCommands::EraseDevice()
{
    Busy busy(*this);
    if (!busy) return false;
    ClearCancelled();
    ShowStepForm(101, LangText(101), kBusy);
    const bool ran = Erase();
    HideProgramForm();
    ReportCancelled(Say(kEraseCancelled));
    return ran;
}

// Cancel ends the erase at once: the chip is left half erased, its lines at
// rest, and the erase counts as not run.
bool DeviceCommands::Erase()
{
    if (!Accepts(kindSerial)) return false;
    bool ran = false;
    const bool closed = OnPort([&](const HardwareContext&) {
        switch (device_.Family) {
        case dfAvr: {
            if (EnterAvr() == AvrEntry::Entered) {
                for (uint8_t b : {0xAC, 0x53, 0x00, 0x00}) SpiWriteByte(b);
                DelayMicroseconds(100);
                for (uint8_t b : {0xAC, 0x80, 0x00, 0x00}) SpiWriteByte(b);
                SleepMs(30);
                AvrReset();
                ran = true;
            }
            MclrOff();
            break;
        }
        case dfSpiMicro:
            if (!S53Enable()) break;
            SleepMs(10);
            for (uint8_t b : {0xAC, 0x04, 0xFF}) SpiWriteByte(b);
            SleepMs(10);
            VppOff();
            VccOff();
            ran = true;
            break;
        default:
            PicEnterForRead();
            ran = ErasePicDevice();
            if (!ran) noAnswer_ = JdmNoAnswerText(programmer_.Port);
            VppOff();
            VccOff();
        }
    });
    if (stopped_) ran = false;
    // A programmer or chip that does not answer erased nothing: say so,
    // unless the port failed, which says more.
    return closed && Answered() && ran;
}

// --- Program Config --------------------------------------------------------

// Cancel ends the step at its next line call or wait; a write or erase
// cycle it fell into is given its time before the lines go to rest (see
// kSettleAfterStopMs), so each word is either as it was or as wanted, and
// the user is told that the configuration may be partly written.  The
// steps report no progress of their own: the bar shows that they are busy.
bool DeviceCommands::ProgramConfig()
{
    Busy busy(*this);
    if (!busy) return false;
    if (options_.Progging && !platform::askYesNo(LangText(119))) return true;
    ClearCancelled();
    failed_ = false;
    ConfigResult result = ConfigResult::Refused;
    int failAddress = 0;
    // The programmer check, then the progress window for the step.
    bool shown = false;
    auto begin = [&](int kind) {
        if (!Accepts(kind)) return false;
        ShowStepForm(88, LangText(91), kBusy);
        TakeLockBoxes();
        shown = true;
        return true;
    };
    // A sequence whose bits cannot be read back: written unless it failed
    // or was stopped.
    auto written = [&](const std::function<void()>& sequence) {
        return ConfigOnPort([&] {
            sequence();
            return ConfigResult::Written;
        });
    };
    switch (device_.Family) {
    case dfSpiMicro:
        // The lock bits of the 89S53 cannot be read back.
        if (begin(kindSerial))
            result = ConfigOnPort([&] { return Program89SLockBits() ? ConfigResult::Written : ConfigResult::NoAnswer; });
        break;
    case dfAvr:
        if (!begin(kindSerial)) break;
        result = ConfigOnPort([&] {
            VccOff();
            DelayMicroseconds(100);
            SetClock(0);
            SetData(0);
            VppOff();
            VccOn();
            DelayMicroseconds(100);
            for (int i = 0; i < 4; ++i) FunCardClock();
            SleepMs(200);
            for (int i = 0; i < 8; ++i) FunCardClock();
            const ConfigResult conf = ProgramSpiMicroConf(failAddress);
            VppOff();
            VccOff();
            return conf;
        });
        break;
    case dfFlashMicro:
        // The lock bits of the 89Cx051 cannot be read back.
        if (begin(kindTafe)) result = written([&] { FlashConf(); });
        break;
    case dfMicroWire:
    case dfFourWire:
    case dfSpiEeprom:
    case dfIMBus:
    case dfI2C:
        return true;   // no configuration to program
    default:
        if (IsParallelPic(device_)) {
            if (begin(kindTaitParallel)) result = WriteTaitConfig(failAddress);
        } else if (begin(kindSerial)) {
            result = ProgramConf(failAddress);
        }
    }
    if (shown) HideProgramForm();
    if (result == ConfigResult::Written)
        platform::showInformation(LangText(120));
    else
        ReportConfig(result, failAddress);
    ReportCancelled(Say(kProgramCancelledInConfiguration));
    return true;
}

// The configuration words of a serial PIC from the panel through a worker,
// then read back and compared.  The bar (busy) does not follow the words.
DeviceCommands::ConfigResult DeviceCommands::ProgramConf(int& failAddress)
{
    host_.CreateConfig();
    NoProgress bar;
    const std::span<uint16_t> config = buffers_.ConfigBuffer(buffers_.ActiveBuffer);
    const int count = device_.ConfigWords;
    JobStatus status;
    if (!device_.OneTimeProgrammable) {
        PicProgramJob job;
        job.StartCmd = uint16_t(device_.ConfigStartCmd);
        job.ReadCmd = pic::ReadProgram;
        job.LoadCmd = pic::LoadProgram;
        job.Count = count;
        job.WordMask = 0xFFFF;
        job.VerifyDuring = false;
        job.PortName = programmer_.Port;
        std::copy_n(config.begin(), count, job.Buffer.begin());
        status = RunWorker<ProgramThread>(std::move(job), true, &bar);
    } else {
        PicOverProgJob job;
        job.StartCmd = uint16_t(device_.ConfigStartCmd);
        job.LoadCmd = device_.Parity ? pic::LoadProgramParity : pic::LoadProgram;
        job.ReadCmd = device_.Parity ? pic::ReadProgramParity : pic::ReadProgram;
        job.OverProgFactor = device_.OverProgFactor;
        job.MaxPulses = device_.MaxPulses;
        job.OverProgOffset = device_.OverProgOffset;
        job.SpecialLastWord = 1;
        job.LastFactor = 0;
        job.LastMaxPulses = 0;
        job.LastOffset = 100;
        job.Count = count;
        job.WordMask = device_.Parity ? 0xFFFF : device_.BlankValue;
        job.VerifyDuring = false;
        job.PortName = programmer_.Port;
        std::copy_n(config.begin(), count, job.Buffer.begin());
        status = RunWorker<OverProgThread>(std::move(job), true, &bar);
    }
    const Transfer written = Outcome(status);
    if (written != Transfer::Complete) return written == Transfer::Failed ? ConfigResult::Failed : ConfigResult::Cancelled;

    std::vector<uint16_t> back(size_t(std::max(count, 1)), 0);
    const Transfer t = ReadPicConf(back, &bar);
    if (t != Transfer::Complete) return t == Transfer::Failed ? ConfigResult::Failed : ConfigResult::Cancelled;
    const uint16_t mask = device_.BlankValue;
    for (int i = 0; i < count; ++i) {
        // Words 4 to 6 of a 14-bit part's configuration memory (0x2004 to
        // 0x2006) are reserved or hold the chip's read-only device ID
        // (0x2006 on the 16F627/628): they keep their value whatever the
        // buffer says, so only the ID words and the configuration word count.
        if (count == 8 && i >= 4 && i != device_.ConfigIndex) continue;
        if ((back[size_t(i)] & mask) != (config[size_t(i)] & mask)) {
            failAddress = device_.ConfigAddress - device_.ConfigIndex + i;
            return ConfigResult::Mismatch;
        }
    }
    return ConfigResult::Written;
}

// AVR lock bits, and the FSTRT/RCEN fuse of the 90S2323/2343, on an open
// port with the chip powered; then read back where the chip can.  Runs on a
// worker: the boxes are those TakeLockBoxes took.
DeviceCommands::ConfigResult DeviceCommands::ProgramSpiMicroConf(int& failAddress, bool withLockBits)
{
    const AvrEntry entry = EnterAvr();
    if (entry == AvrEntry::NoAnswer) return ConfigResult::NoAnswer;
    if (entry != AvrEntry::Entered) return ConfigResult::Refused;
    for (uint8_t b : {0xAC, 0x53, 0x00, 0x00}) SpiWriteByte(b);
    DelayMicroseconds(100);
    uint8_t lock = 0xFF;
    if (withLockBits && boxes_[1]) lock &= uint8_t(~0x02);
    if (withLockBits && boxes_[2]) lock &= uint8_t(~0x04);
    for (uint8_t b : {uint8_t(0xAC), lock, uint8_t(0), uint8_t(0)}) SpiWriteByte(b);
    SleepMs(30);
    const bool fuse = AvrHasStartFuse(device_.Name);
    const uint8_t second = fuse ? uint8_t(boxes_[3] ? 0xBE : 0xBF) : lock;
    for (uint8_t b : {uint8_t(0xAC), second, uint8_t(0), uint8_t(0)}) SpiWriteByte(b);
    return ReadBackLockBits(failAddress, withLockBits);
}

// The lock (and fuse) bits as the chip reports them, at the bit positions
// of its instruction set, once the write before has ended (also on a part
// whose supply goes off next).  A part without that read (see
// AvrLockReadOf) cannot be checked; its bits are taken as written.
DeviceCommands::ConfigResult DeviceCommands::ReadBackLockBits(int& failAddress, bool withLockBits)
{
    const AvrLockRead bits = AvrLockReadOf(device_.Name);
    SleepMs(30);
    if (!bits.readable) return ConfigResult::Written;
    const uint8_t b = ReadLockByte();
    auto programmed = [&](uint8_t mask) { return (b & mask) == 0; };
    const bool ok = programmed(bits.lockBit1) == (withLockBits && boxes_[1]) &&
                    programmed(bits.lockBit2) == (withLockBits && boxes_[2]) &&
                    (!AvrHasStartFuse(device_.Name) || programmed(bits.fuse) == boxes_[3]);
    failAddress = device_.ConfigIndex;
    return ok ? ConfigResult::Written : ConfigResult::Mismatch;
}

// 89Cx051 lock bits through the TAFE programmer's registers.
void DeviceCommands::FlashConf()
{
    const uint16_t dataReg = uint16_t(PortBase), controlReg = uint16_t(PortBase + 2);
    auto lockBit = [&](uint8_t data) {
        PortOut(controlReg, 0x0B);
        PortOut(dataReg, data);
        DelayMicroseconds(100);
        PortOut(controlReg, 0x0D);
        DelayMicroseconds(100);
        PortOut(controlReg, 0x0F);
        DelayMicroseconds(100);
        PortOut(controlReg, 0x0B);
        SleepMs(10);
        PortOut(controlReg, 0x0F);
        DelayMicroseconds(100);
    };
    if (!boxes_[1]) lockBit(0x0F);
    PortOut(controlReg, 0x01);
    DelayMicroseconds(100);
    if (!boxes_[2]) {
        lockBit(0x0C);
        // RST low again, the chip out of its programming mode, as after
        // lock bit 1: nothing is left at 12 V once the port is closed.
        PortOut(controlReg, 0x01);
        DelayMicroseconds(100);
    }
}

// 89S53 lock bits 1 to 3 over the serial-peripheral lines (powers the chip
// itself).
bool DeviceCommands::Program89SLockBits()
{
    if (!S53Enable()) return false;
    SleepMs(10);
    uint8_t lock = 0x07;
    if (boxes_[1]) lock |= 0x80;
    if (boxes_[2]) lock |= 0x40;
    if (boxes_[3]) lock |= 0x20;
    for (uint8_t b : {uint8_t(0xAC), lock, uint8_t(0)}) SpiWriteByte(b);
    SleepMs(10);
    VppOff();
    VccOff();
    return true;
}

// The configuration word of a 16C54/56 on the TAIT programmer: 100 pulses,
// then the word the device gives back compared with the one wanted.
DeviceCommands::ConfigResult DeviceCommands::WriteTaitConfig(int& failAddress)
{
    const uint16_t want = uint16_t(Cfg() & device_.BlankValue);
    // A word compared before a stop in the closing reset keeps its verdict.
    ConfigResult compared = ConfigResult::Cancelled;
    ConfigResult result = ConfigOnPort([&] {
        TaitStart();
        TaitReset();
        SleepMs(200);
        TaitInit();
        SleepMs(400);
        const uint16_t got = uint16_t(TaitWriteWord(100, want) & device_.BlankValue);
        compared = got == want ? ConfigResult::Written : ConfigResult::Mismatch;
        TaitReset();
        return compared;
    });
    if (result == ConfigResult::Cancelled) result = compared;
    if (result == ConfigResult::Mismatch) failAddress = device_.ConfigAddress;
    return result;
}

}  // namespace brennik
