// Program All: the frame (confirmation, dispatch, the verify that follows
// and the command-line quit), the PIC roads and the microcontroller
// branches.  After a cancel nothing that sets protection is written: no
// configuration word, lock bit or fuse.
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/commands/worker_runner.h"

#include "platform/services.h"
#include "programmer/hardware/avr.h"
#include "programmer/hardware/hardware_vars.h"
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

bool DeviceCommands::ProgramAll()
{
    bool verifyAfter = false;
    {
        Busy busy(*this);
        if (!busy) return false;
        ClearCancelled();
        failed_ = false;
        lockPending_ = false;
        bool yes = !options_.Progging || platform::askYesNo(LangText(87));
        if (yes) {
            host_.FocusCodeView();
            yes = ProgramFamily();
        }
        ReportCancelled("");
        if (options_.CmdQuit && options_.CmdAction == 1) host_.Quit();
        verifyAfter = yes && !IsCancelled() && !failed_ && options_.Verify;
    }
    if (verifyAfter) Verify();
    if (lockPending_ && verifyAfter && verified_) WriteAvrLockBits();
    lockPending_ = false;
    return true;
}

// False when the user declined code protection.
bool DeviceCommands::ProgramFamily()
{
    switch (device_.Family) {
    case dfIMBus:
    case dfSpiEeprom:
    case dfI2C:
    case dfMicroWire:
    case dfFourWire:
        ProgramEepromFamily();
        return true;
    case dfSpiMicro:
        if (Accepts(kindSerial)) ProgramSpiMicro();
        return true;
    case dfFlashMicro:
        if (Accepts(kindTafe)) ProgramFlashMicro();
        return true;
    case dfAvr:
        if (Accepts(kindSerial)) ProgramAvr();
        return true;
    default:
        return ProgramPic();
    }
}

void DeviceCommands::ReportConfig(ConfigResult result, int failAddress)
{
    if (result == ConfigResult::NoAnswer) {
        ReportPortError(noAnswer_);
        return;
    }
    if (result == ConfigResult::Cancelled) {
        NoteCancelledWrite(WritePart::Configuration);
        CloseFormForReport();
        ReportCancelled("");   // the status bar says it behind the box too
        platform::showWarning(Say(kConfigCancelled));
        return;
    }
    if (result != ConfigResult::Mismatch) return;
    host_.Beep();
    ReportFailure(116, failAddress);
}

// --- PIC -------------------------------------------------------------------

bool DeviceCommands::ProgramPic()
{
    if (options_.Warning && host_.IsCodeProtected() && !platform::askYesNo(LangText(92))) return false;
    if (IsParallelPic(device_)) {
        if (Accepts(kindTaitParallel)) ProgramPicParallel();
    } else if (Accepts(kindSerial)) {
        if (device_.OneTimeProgrammable)
            ProgramPicOtp();
        else
            ProgramPicFlash();
    }
    return true;
}

// 16C54/56 on the TAIT parallel programmer.
void DeviceCommands::ProgramPicParallel()
{
    ShowStepForm(88, CountLabel(89, device_.CodeSize - (device_.OscCalLast ? 4 : 0)), device_.CodeSize);
    progress_.Repaint();
    const std::span<uint16_t> code = buffers_.CodeBuffer(buffers_.ActiveBuffer);
    const uint16_t want = uint16_t(Cfg() & device_.BlankValue);
    ConfigResult config = ConfigResult::Refused;
    int written = 0;
    ClearCancelled();
    const bool ran = OnPort([&](const HardwareContext&) {
        TaitStart();
        for (int i = 0; i < device_.CodeSize; ++i) {
            ShowPosition(i);
            TaitBurnWord(uint16_t(code[size_t(i)] & device_.BlankValue), device_.MaxPulses, device_.OverProgFactor);
            TaitReadWord();
            written = i + 1;
            if (PortFailed()) break;
        }
        if (!PortFailed()) {
            config = ConfigResult::Cancelled;   // until the word is written
            TaitReset();
            SleepMs(200);
            TaitInit();
            SleepMs(400);
            const uint16_t got = uint16_t(TaitWriteWord(100, want) & device_.BlankValue);
            config = got == want ? ConfigResult::Written : ConfigResult::Mismatch;
        }
        TaitReset();
    });
    if (ran && stopped_ && written < device_.CodeSize) NoteCancelledWrite(WritePart::Code, written, device_.CodeSize);
    if (ran) ReportConfig(config, device_.ConfigAddress);
    HideProgramForm();
}

// One-time-programmable PICs: the device's calibration word is kept, the
// code over-programmed, then the configuration.
void DeviceCommands::ProgramPicOtp()
{
    const int n = device_.CodeSize - (device_.IdInCode ? 4 : 0);
    const std::span<uint16_t> code = buffers_.CodeBuffer(buffers_.ActiveBuffer);

    if (device_.OscCalLast) {
        ShowStepForm(88, CountLabel(67, n), device_.CodeSize);
        progress_.Repaint();
        PicReadJob read;
        read.StartCmd = uint16_t(device_.CodeStartCmd);
        read.ReadCmd = pic::ReadProgram;
        read.Count = device_.CodeSize;
        read.PortName = programmer_.Port;
        const PicReadJob done = RunWorker<ProgThread>(std::move(read));
        // Without the device's calibration value nothing is programmed.
        if (const Transfer t = Outcome(done); t != Transfer::Complete) {
            if (t == Transfer::Cancelled) NoteCancelledWrite(WritePart::Code, 0, device_.CodeSize);
            HideProgramForm();
            return;
        }
        const uint16_t c = uint16_t(done.Buffer[size_t(n - 1)] & device_.BlankValue);
        if (c == 0 || c == device_.BlankValue) {
            const std::string question = LangText(93) + "\r" + LangText(94) +
                                         Hex4(code[size_t(n - 1)] & device_.BlankValue) + LangText(95);
            const bool useFile = platform::messages().show(platform::MessageKind::Warning, platform::messageTitle(),
                                                           question, platform::MessageButtons::YesNo) ==
                                 platform::MessageAnswer::Yes;
            if (!useFile) code[size_t(n - 1)] = c;
        } else {
            code[size_t(n - 1)] = c;
        }
    }

    if (device_.OscCalLast) {
        Step(CountLabel(89, n), device_.CodeSize);
    } else {
        ShowStepForm(88, CountLabel(89, n), device_.CodeSize);
        progress_.Repaint();
    }
    PicOverProgJob job;
    job.StartCmd = uint16_t(device_.CodeStartCmd);
    job.LoadCmd = device_.Parity ? pic::LoadProgramParity : pic::LoadProgram;
    job.ReadCmd = device_.Parity ? pic::ReadProgramParity : pic::ReadProgram;
    job.Count = device_.CodeSize;
    job.WordMask = device_.Parity ? 0xFFFF : device_.BlankValue;
    job.OverProgFactor = device_.OverProgFactor;
    job.MaxPulses = device_.MaxPulses;
    job.OverProgOffset = device_.OverProgOffset;
    job.SpecialLastWord = 0;
    job.VerifyDuring = options_.VerDurProg;
    job.PortName = programmer_.Port;
    std::copy_n(code.begin(), device_.CodeSize, job.Buffer.begin());
    const PicOverProgJob done = RunWorker<OverProgThread>(std::move(job));
    const Transfer t = Outcome(done);
    if (t == Transfer::Cancelled) NoteCancelledWrite(WritePart::Code, done.Completed, device_.CodeSize);
    if (t == Transfer::Failed) {
        // reported
    } else if (done.Failed) {
        ReportFailure(96, done.FailAddress);
    } else if (!IsCancelled()) {
        Step(LangText(91), kBusy);
        int failAddress = 0;
        ReportConfig(ProgramConf(failAddress), failAddress);
    }
    HideProgramForm();
}

// Flash PICs: erase, code, data, configuration.  The erase is a step of its
// own: it counts nothing (its bar is busy), and the code then counts from
// its first word.
void DeviceCommands::ProgramPicFlash()
{
    const std::string codeLabel = CountLabel(89, device_.CodeSize - (device_.OscCalLast ? 4 : 0));
    if (device_.Erasable) {
        ShowStepForm(88, LangText(101), kBusy);
        progress_.Repaint();
        if (!Erase()) {
            if (stopped_) NoteCancelledWrite(WritePart::Erase);
            HideProgramForm();
            return;
        }
        Step(codeLabel, device_.CodeSize);
    } else {
        ShowStepForm(88, codeLabel, device_.CodeSize);
        progress_.Repaint();
    }
    // Every flash part waits ProgramDelay (10 ms) per cycle.  The 16F627/628
    // (configuration layout 7) are not given a shorter one: their erase and
    // programming cycle (6 ms) and data byte cycle (up to 8 ms) outlast 2 ms,
    // and a command inside a cycle loses the word.
    const TBufferRegions active = buffers_.Active();

    PicProgramJob job;
    job.StartCmd = uint16_t(device_.CodeStartCmd);
    job.LoadCmd = device_.Parity ? pic::LoadProgramParity : pic::LoadProgram;
    job.ReadCmd = device_.Parity ? pic::ReadProgramParity : pic::ReadProgram;
    job.Count = device_.CodeSize;
    job.WordMask = device_.Parity ? 0xFFFF : device_.BlankValue;
    job.VerifyDuring = options_.VerDurProg;
    job.PortName = programmer_.Port;
    std::copy_n(active.Code.begin(), device_.CodeSize, job.Buffer.begin());
    const PicProgramJob code = RunWorker<ProgramThread>(std::move(job));
    const Transfer t = Outcome(code);
    if (t == Transfer::Cancelled) NoteCancelledWrite(WritePart::Code, code.Completed, device_.CodeSize);
    if (t == Transfer::Complete && code.Failed) ReportFailure(96, code.FailAddress);
    if (t != Transfer::Complete || code.Failed) {
        HideProgramForm();
        return;
    }
    if (device_.DataSize > 0) {
        Step(CountLabel(90, device_.DataSize), device_.DataSize);
        PicProgramJob dataJob;
        dataJob.StartCmd = 0;
        dataJob.LoadCmd = pic::LoadData;
        dataJob.ReadCmd = pic::ReadData;
        dataJob.Count = device_.DataSize;
        dataJob.WordMask = 0xFF;
        dataJob.VerifyDuring = options_.VerDurProg;
        dataJob.PortName = programmer_.Port;
        std::copy_n(active.Data.begin(), device_.DataSize, dataJob.Buffer.begin());
        const PicProgramJob data = RunWorker<ProgramThread>(std::move(dataJob));
        const Transfer dt = Outcome(data);
        if (dt == Transfer::Cancelled) NoteCancelledWrite(WritePart::Data, data.Completed, device_.DataSize);
        if (dt == Transfer::Complete && data.Failed) ReportFailure(97, data.FailAddress);
        if (dt == Transfer::Failed || data.Failed) {
            HideProgramForm();
            return;
        }
    }
    if (!IsCancelled()) {
        Step(LangText(91), kBusy);
        int failAddress = 0;
        ReportConfig(ProgramConf(failAddress), failAddress);
    }
    HideProgramForm();
}

bool DeviceCommands::ProgramPicMemory(PicMemory memory, std::span<const uint16_t> words)
{
    Busy busy(*this);
    if (!busy) return false;
    ClearCancelled();
    failed_ = false;
    if (!Accepts(kindSerial)) return false;
    const int count = int(std::min(words.size(), size_t(kWorkerBufferWords)));
    PicProgramJob job;
    std::string label;
    switch (memory) {
    case PicMemory::Code:
        label = CountLabel(89, count);
        job.StartCmd = uint16_t(device_.CodeStartCmd);
        job.WordMask = device_.BlankValue;
        break;
    case PicMemory::Data:
        label = CountLabel(90, count);
        job.StartCmd = 0;
        job.LoadCmd = pic::LoadData;
        job.ReadCmd = pic::ReadData;
        job.WordMask = 0xFF;
        break;
    case PicMemory::Config:
        label = LangText(91);
        job.StartCmd = uint16_t(device_.ConfigStartCmd);
        job.WordMask = 0xFFFF;
        break;
    }
    ShowStepForm(88, label, count);
    progress_.Repaint();
    job.Count = count;
    job.VerifyDuring = false;
    job.PortName = programmer_.Port;
    std::copy_n(words.begin(), count, job.Buffer.begin());
    const PicProgramJob done = RunWorker<ProgramThread>(std::move(job));
    const Transfer t = Outcome(done);
    HideProgramForm();
    if (t == Transfer::Cancelled) {
        if (memory == PicMemory::Config)
            ReportConfig(ConfigResult::Cancelled, 0);
        else
            NoteCancelledWrite(memory == PicMemory::Code ? WritePart::Code : WritePart::Data, done.Completed, count);
    }
    ReportCancelled("");
    return t != Transfer::Failed;
}

// --- microcontrollers ------------------------------------------------------

// An AVR with lock bits ticked and a verify to follow gets its lock bits
// only after that verify has passed: a chip with both lock bits programmed
// reads back neither its code nor its signature, so a verify after them
// could never pass (and a chip that fails its verify stays readable).
void DeviceCommands::ProgramAvr()
{
    const TBufferRegions active = buffers_.Active();
    auto job = [&](int count, std::span<uint16_t> source) {
        AvrJob j = AvrJobFor(count);
        std::copy_n(source.begin(), count, j.Buffer.begin());
        return j;
    };
    const bool lockAfterVerify = options_.Verify && (host_.LockBoxChecked(1) || host_.LockBoxChecked(2));
    ShowProgramForm();
    const AvrJob code = RunWorker<SpiMicroProgThread>(job(device_.CodeSize, active.Code));
    Transfer t = Outcome(code);
    if (t == Transfer::Cancelled) NoteCancelledWrite(WritePart::Code, code.Completed, device_.CodeSize);
    if (t == Transfer::Complete && device_.DataSize > 0) {
        Step(CountLabel(90, device_.DataSize), device_.DataSize);
        const AvrJob data = RunWorker<SpiMicroProgDataThread>(job(device_.DataSize, active.Data));
        t = Outcome(data);
        if (t == Transfer::Cancelled) NoteCancelledWrite(WritePart::Data, data.Completed, device_.DataSize);
    }
    // After a cancel the workers have put the lines to rest.
    int failAddress = 0;
    if (t == Transfer::Complete) {
        Step(LangText(91), kBusy);
        TakeLockBoxes();
        const ConfigResult config = ConfigOnPort([&] {
            const ConfigResult conf = ProgramSpiMicroConf(failAddress, !lockAfterVerify);
            VppOff();
            VccOff();
            return conf;
        });
        ReportConfig(config, failAddress);
        lockPending_ = lockAfterVerify && config == ConfigResult::Written;
    }
    HideProgramForm();
}

void DeviceCommands::WriteAvrLockBits()
{
    Busy busy(*this);
    if (!busy) return;
    ShowStepForm(88, LangText(91), kBusy);
    progress_.Repaint();
    TakeLockBoxes();
    int failAddress = 0;
    ReportConfig(ConfigOnPort([&] {
                     const ConfigResult conf = ProgramSpiMicroConf(failAddress);
                     VppOff();
                     VccOff();
                     return conf;
                 }),
                 failAddress);
    HideProgramForm();
    ReportCancelled("");
}

void DeviceCommands::ProgramFlashMicro()
{
    ShowProgramForm();
    FlashMicroJob job;
    job.Count = device_.CodeSize;
    job.PortName = programmer_.Port;
    std::copy_n(buffers_.CodeBuffer(buffers_.ActiveBuffer).begin(), device_.CodeSize, job.Buffer.begin());
    const FlashMicroJob done = RunWorker<ProgFlashMicro>(std::move(job));
    const Transfer t = Outcome(done);
    if (t == Transfer::Cancelled) NoteCancelledWrite(WritePart::Code, done.Completed, device_.CodeSize);
    if (t == Transfer::Complete && done.Failed) {
        ReportFailure(96, done.FailAddress);
    } else if (t == Transfer::Complete) {
        TakeLockBoxes();
        ReportConfig(ConfigOnPort([&] {
                         FlashConf();
                         return ConfigResult::Written;
                     }),
                     0);
    }
    HideProgramForm();
}

// 89S53 over the serial-peripheral lines.
void DeviceCommands::ProgramSpiMicro()
{
    ShowProgramForm();
    TakeLockBoxes();
    const std::span<uint16_t> code = buffers_.CodeBuffer(buffers_.ActiveBuffer);
    bool lockBits = false;
    int written = 0;
    ClearCancelled();
    const bool ran = OnPort([&](const HardwareContext&) {
        if (!S53Enable()) return;
        SleepMs(10);
        for (uint8_t b : {0xAC, 0x04, 0x00}) SpiWriteByte(b);
        SleepMs(20);
        for (int i = 0; i < device_.CodeSize; ++i) {
            ShowPosition(i);
            SpiWriteByte(uint8_t(((i >> 8) & 0x1F) << 3 | ((i >> 13) & 1) << 2 | 0x02));
            SpiWriteByte(uint8_t(i));
            SpiWriteByte(uint8_t(code[size_t(i)]));
            SleepMs(3);
            written = i + 1;
            if (PortFailed()) break;
        }
        VppOff();
        VccOff();
        if (!PortFailed()) {
            lockBits = true;
            Program89SLockBits();
        }
    });
    if (ran && Answered() && stopped_) {
        if (lockBits)
            ReportConfig(ConfigResult::Cancelled, 0);
        else
            NoteCancelledWrite(WritePart::Code, written, device_.CodeSize);
    }
    HideProgramForm();
}

}  // namespace brennik
