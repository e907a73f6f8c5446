#include "programmer/hardware/pic_protocol.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"

namespace brennik {

namespace {

bool isRead(uint16_t commandWord)
{
    return commandWord == pic::ReadProgram || commandWord == pic::ReadData ||
           commandWord == pic::ReadProgramParity;
}

// The echo of the bits the host drives since the watch began.
struct AnswerWatch {
    bool watching = false;
    int sent[2] = {0, 0};       // by bit value
    int followed[2] = {0, 0};   // of those, echoed as sent
    ProgrammerAnswer verdict = ProgrammerAnswer::Unknown;
    bool probed = false;   // the silent programmer's echo looked at (ProbeJdmEcho)
};
AnswerWatch answer;

void noteEcho(int bit, int echo)
{
    if (!answer.watching) return;
    ++answer.sent[bit];
    if (echo == bit) ++answer.followed[bit];
    auto never = [](int b) { return answer.sent[b] >= kSilentBits && answer.followed[b] == 0; };
    if (answer.followed[0] > 0 && answer.followed[1] > 0)
        answer.verdict = ProgrammerAnswer::Answers;
    else if (never(0) || never(1))
        answer.verdict = ProgrammerAnswer::Silent;
    else
        return;
    answer.watching = false;
}

int parityOfBits(uint16_t w, int first)
{
    int p = 0;
    for (int b = first; b < 14; b += 2) p ^= (w >> b) & 1;
    return p;
}

}  // namespace

void SendPicCommand(uint16_t commandWord, int data)
{
    const bool read = isRead(commandWord);
    if (data == pic::Read) SleepMs(ReadDelay);
    uint32_t transfer = uint32_t(commandWord & 0xFF) + uint32_t(data) * 128u;
    ReceivedData = 0;
    const int n = commandWord >> 8;
    {
        const CriticalSection critical;
        for (int i = 1; i <= n; ++i) {
            // Short commands shift nothing meaningful in; keep the shift defined.
            const uint32_t in = n >= 9 ? uint32_t(DataIn) << (n - 9) : 0;
            ReceivedData = uint16_t(in + (ReceivedData >> 1));
            ReadPhase = i > 6 && read;
            ClockOutBit(int(transfer & 1));
            ReadPhase = false;
            transfer >>= 1;
        }
    }
    ReadPhase = false;
    // A programmer found silent gets one look at its echo, between commands
    // (the chip drives nothing then): one that comes back inverted is there,
    // with Invert Data In or Out set the wrong way, and is told so.
    if (answer.verdict == ProgrammerAnswer::Silent && !answer.probed) {
        answer.probed = true;
        ProbeJdmEcho();
    }
}

void PicEnterForRead()
{
    VccOff();
    DelayMicroseconds(100);
    VccOn();
    DelayMicroseconds(20);
    VppOn();
    SleepMs(300);
}

void ClockOutBit(int bit)
{
    if (ProgrammerType == 2 || ProgrammerType == 5) return;
    SetLines(uint8_t(bit + 2));
    SetLines(uint8_t(ProgrammerType == 9 ? bit : (bit & DataIn)));
    if (ProgrammerType != 0) return;
    // JDM: both lines straight to their 0 levels (through the serial
    // functions data first), then let the data line settle where the echo
    // did not follow the bit.
    if (!Api) {
        JdmSetLines(InvertDataOut, InvertSCK);
    } else if (CommHandle) {
        CommHandle->setDtr(InvertDataOut);
        CommHandle->setRts(InvertSCK);
    }
    // The chip drives the line only in the data part of a read.
    if (!ReadPhase) noteEcho(bit, DataIn);
    if (DataIn != bit)
        for (int i = 0; i < JdmRetries; ++i) SetLines(0);
}

void StartAnswerWatch()
{
    answer = AnswerWatch{};
    answer.watching = ProgrammerType == 0;
}

ProgrammerAnswer AnswerVerdict() { return answer.verdict; }

bool ErasePicDevice()
{
    using namespace pic;
    // False, with no increments sent, when the programmer does not answer.
    auto toConfigWord = [] {
        SendPicCommand(LoadConfig, 0x3FFF);
        if (ProgrammerSilent()) return false;
        for (int i = 0; i < 7; ++i) SendPicCommand(Increment, 0);
        return true;
    };
    auto protectSteps = [] {
        SendPicCommand(ProtectStep1, 0);
        SendPicCommand(ProtectStep7, 0);
    };
    auto vppCycle = [] {
        VppOff();
        DelayMicroseconds(100);
        VppOn();
        DelayMicroseconds(100);
    };

    VppOn();
    StartAnswerWatch();
    if (!toConfigWord()) return false;
    protectSteps();
    SendPicCommand(BeginProgramming, 0);
    SleepMs(EraseDelay);
    SendPicCommand(LoadData, 0x3FFF);
    SendPicCommand(BeginProgramming, 0);
    SleepMs(EraseDelay);
    protectSteps();
    vppCycle();
    toConfigWord();
    protectSteps();
    SendPicCommand(BeginProgramming, 0);
    SleepMs(10);
    protectSteps();
    DelayMicroseconds(100);
    SendPicCommand(BulkEraseProgram, 0x3FFF);
    SendPicCommand(BeginProgramming, 0);
    SleepMs(10);
    vppCycle();
    SendPicCommand(BulkEraseData, 0x3FFF);
    SendPicCommand(BeginProgramming, 0);
    SleepMs(10);
    return true;
}

void AddParityBits(uint16_t& word)
{
    const uint16_t w = word;
    const int p0 = parityOfBits(w, 0);
    const int p1 = parityOfBits(w, 1) ^ 1;
    word = uint16_t((w << 2) + 2 * p1 + p0);
}

uint16_t PicFrameFor(uint16_t commandWord, uint16_t word)
{
    if (!IsParityCommand(commandWord)) return word;
    uint16_t frame = word & 0x3FFF;
    AddParityBits(frame);
    return frame;
}

PicWordRead PicWordFrom(uint16_t commandWord, uint16_t frame)
{
    if (!IsParityCommand(commandWord)) return {frame, true};
    // An erased cell holds all ones, its parity bits included: the blank word.
    if (frame == 0xFFFF) return {0x3FFF, true};
    const uint16_t word = frame >> 2;
    uint16_t expected = word;
    AddParityBits(expected);
    return {word, expected == frame};
}

void LoadPicWord(uint16_t loadCommand, uint16_t word)
{
    SendPicCommand(loadCommand, PicFrameFor(loadCommand, word));
}

PicWordRead ReadPicWord(uint16_t readCommand)
{
    SendPicCommand(readCommand, pic::Read);
    return PicWordFrom(readCommand, ReceivedData);
}

}  // namespace brennik
