#include "programmer/hardware/jdm_access.h"

#include "platform/clock.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/answer_texts.h"

namespace brennik {

namespace {
constexpr uint8_t kMcrDtr = 0x01;
constexpr uint8_t kMcrRts = 0x02;
constexpr uint8_t kMsrCts = 0x10;
constexpr uint8_t kLcrBreak = 0x47;
constexpr uint8_t kLcrNoBreak = 0x07;
constexpr uint8_t kLsrTransmitEmpty = 0x20;
}  // namespace

void JdmSetLines(bool data, bool clock)
{
    if (!Api) {
        PortOut(uint16_t(McrPort), uint8_t((data ? kMcrDtr : 0) | (clock ? kMcrRts : 0)));
    } else if (CommHandle) {
        CommHandle->setRts(clock);
        CommHandle->setDtr(data);
    }
}

bool JdmReadCts()
{
    if (!Api) return (PortIn(uint16_t(MsrPort)) & kMsrCts) != 0;
    uint8_t status = 0;
    return CommHandle && CommHandle->modemStatus(status) && (status & platform::kCts);
}

void JdmSetBreak(bool on)
{
    if (!Api)
        PortOut(uint16_t(LcrPort), on ? kLcrBreak : kLcrNoBreak);
    else if (CommHandle)
        CommHandle->setBreak(on);
}

void JdmSendByte(uint8_t value)
{
    if (Api) {
        if (CommHandle) CommHandle->write(&value, 1);
        return;
    }
    PortOut(uint16_t(PortBase), value);
    auto& clock = platform::clock();
    const int64_t start = clock.nowNs();
    while (!(PortIn(uint16_t(LsrPort)) & kLsrTransmitEmpty)) {
        if (clock.nowNs() - start >= kJdmSendTimeoutUs * 1000) break;
        DelayMicroseconds(1);
    }
}

bool JdmAnswers()
{
    if (ProgrammerType != 0) return true;
    // An echo that is late gets the line refreshed JdmRetries times, as
    // every bit of the PIC protocol does.
    auto echoes = [](int level) {
        SetData(level);
        for (int i = 0; i < JdmRetries && DataIn != level; ++i) SetData(level);
        return DataIn == level;
    };
    const int before = LineState & 1;
    const bool answers = echoes(1) && echoes(0);
    SetData(before);
    return answers;
}

std::string JdmNoAnswerText(const std::string& portName)
{
    return Say(kProgrammerDoesNotAnswer, {ProgrammerTypeCaption(0), PortError{portName, {}}.where(),
                                          WhereToChoose(HardwareMenuPath(), "Port=", "-o")});
}

}  // namespace brennik
