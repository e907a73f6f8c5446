#include "programmer/hardware/pic_workers.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"

namespace brennik {

namespace {

// A parity frame carries 14 data bits, whatever mask the starter gives.
int effectiveMask(int wordMask, uint16_t readCmd)
{
    return IsParityCommand(readCmd) ? (wordMask & 0x3FFF) : wordMask;
}

// Reads the word at the address counter; a word whose parity does not check
// never equals an expected value.
bool readMatches(uint16_t readCmd, int mask, uint16_t expected)
{
    const PicWordRead r = ReadPicWord(readCmd);
    return r.parityOk && (r.word & mask) == expected;
}

// A programmer that does not answer gives no chip's words: the job stops
// with the reason, and nothing it read or wrote counts.
bool stoppedSilent(JobStatus& job, const std::string& portName)
{
    if (!ProgrammerSilent()) return false;
    job.PortError = JdmNoAnswerText(portName);
    return true;
}

// The read-back of verify during programming; false when the word is wrong
// (Failed and FailAddress set) or the programmer does not answer.
template <typename Job>
bool verifiedDuring(Job& job, int mask, uint16_t w, int i)
{
    const bool ok = readMatches(job.ReadCmd, mask, w);
    if (stoppedSilent(job, job.PortName)) return false;
    if (ok) return true;
    job.Failed = 1;
    job.FailAddress = i;
    return false;
}

}  // namespace

void ReadPicMemory(PicReadJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        VppOff();
        PicEnterForRead();
        StartAnswerWatch();
        LoadPicWord(job.StartCmd, 0);
        if (stoppedSilent(job, job.PortName)) return;
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            const PicWordRead r = ReadPicWord(job.ReadCmd);
            job.Buffer[size_t(i)] = r.word;
            if (!r.parityOk && job.ParityErrors++ == 0) job.FirstParityError = i;
            SendPicCommand(pic::Increment, 0);
            return !stoppedSilent(job, job.PortName);
        });
    });
}

void ProgramPicFlash(PicProgramJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    job.Failed = 0;
    const int mask = effectiveMask(job.WordMask, job.ReadCmd);
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        VccOff();
        DelayMicroseconds(100);
        VccOn();
        DelayMicroseconds(100);
        VppOn();
        SleepMs(400);
        StartAnswerWatch();
        LoadPicWord(job.StartCmd, 0);
        if (stoppedSilent(job, job.PortName)) return;
        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            const uint16_t w = uint16_t(job.Buffer[size_t(i)] & mask);
            if (!readMatches(job.ReadCmd, mask, w)) {
                LoadPicWord(job.LoadCmd, w);
                SendPicCommand(BeginProgramCmd, 0);
                SleepMs(ProgramDelay);
                if (job.VerifyDuring && !verifiedDuring(job, mask, w, i)) return false;
            }
            SendPicCommand(pic::Increment, 0);
            return !stoppedSilent(job, job.PortName);
        });
    });
}

void ProgramPicOtp(PicOverProgJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    job.Failed = 0;
    const int mask = effectiveMask(job.WordMask, job.ReadCmd);
    RunFramed(job.PortName, job.Count, job, progress, hw, [&] {
        VccOff();
        DelayMicroseconds(100);
        VccOn();
        VppOn();
        SleepMs(100);
        StartAnswerWatch();
        LoadPicWord(job.StartCmd, 0);
        SetData(0);
        if (stoppedSilent(job, job.PortName)) return;

        auto pulse = [&](uint16_t w) {
            LoadPicWord(job.LoadCmd, w);
            {
                const CriticalSection critical;
                SendPicCommand(BeginProgramCmd, 0);
                DelayMicroseconds(100);
                SendPicCommand(pic::EndProgramming, 0);
            }
            SleepMs(EpromPulseDelay);
        };
        // A word still reads a 1 where it should hold a 0 (or its parity
        // does not check).
        auto needsPulse = [&](uint16_t w) {
            const PicWordRead r = ReadPicWord(job.ReadCmd);
            return !r.parityOk || ((r.word & mask) & ~w) != 0;
        };

        ForEachItem(job.Count, job, progress, hw, [&](int i) {
            const uint16_t w = uint16_t(job.Buffer[size_t(i)] & mask);
            if (w != mask) {
                if (job.SpecialLastWord == 1 && job.Count == 8 && i == 7) {
                    job.OverProgFactor = job.LastFactor;
                    job.OverProgOffset = job.LastOffset;
                    job.MaxPulses = job.LastMaxPulses;
                }
                int n = 0;
                bool again = needsPulse(w);
                while (again && n < job.MaxPulses) {
                    ++n;
                    pulse(w);
                    again = needsPulse(w);
                }
                for (int extra = job.OverProgFactor * n + job.OverProgOffset; extra > 0; --extra) pulse(w);
                if (job.VerifyDuring && !verifiedDuring(job, mask, w, i)) return false;
            }
            SendPicCommand(pic::Increment, 0);
            return !stoppedSilent(job, job.PortName);
        });
    });
}

}  // namespace brennik
