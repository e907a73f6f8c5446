#include "programmer/hardware/jdm_access.h"

#include "platform/clock.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/answer_texts.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/port_texts.h"

namespace brennik {

namespace {
constexpr uint8_t kMcrDtr = 0x01;
constexpr uint8_t kMcrRts = 0x02;
constexpr uint8_t kMsrCts = 0x10;
constexpr uint8_t kLcrBreak = 0x47;
constexpr uint8_t kLcrNoBreak = 0x07;
constexpr uint8_t kLsrTransmitEmpty = 0x20;
}  // namespace

void JdmSetLines(bool data, bool clock, JdmLines lines)
{
    if (!Api) {
        PortOut(uint16_t(McrPort), uint8_t((data ? kMcrDtr : 0) | (clock ? kMcrRts : 0)));
    } else if (CommHandle) {
        if (lines != JdmLines::OnlyData) CommHandle->setRts(clock);
        if (lines != JdmLines::OnlyClock) CommHandle->setDtr(data);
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

namespace {
JdmEcho lastEcho = JdmEcho::None;
}  // namespace

JdmEcho ProbeJdmEcho()
{
    // A level held with up to `refreshes` more refreshes of the line, until
    // data in shows it: what data in shows then.
    auto echo = [](int level, int refreshes) {
        SetData(level);
        for (int i = 0; i < refreshes && DataIn != level; ++i) SetData(level);
        return int(DataIn);
    };
    const int before = LineState & 1;
    // An echo that is late gets the line refreshed JdmRetries times, as
    // every bit of the PIC protocol does.
    JdmEcho found = JdmEcho::None;
    if (const int high = echo(1, JdmRetries), low = echo(0, JdmRetries); high == 1 && low == 0) {
        found = JdmEcho::Follows;
    } else if (high == 0 && low == 1) {
        // Each level the other way round: inverted, or an echo so late that
        // it shows the level before.  Held longer, a late echo comes round
        // to the level; an inverted one stays the other way.
        constexpr int kHoldFactor = 8;
        if (echo(1, kHoldFactor * JdmRetries) == 0 && echo(0, kHoldFactor * JdmRetries) == 1) found = JdmEcho::Inverted;
    }
    SetData(before);
    lastEcho = found;
    return found;
}

bool JdmAnswers() { return ProgrammerType != 0 || ProbeJdmEcho() == JdmEcho::Follows; }

DataInversionNames DataInversionSettings()
{
    if (AdviceForRun())
        return {std::string("InvertDataIn=") + (InvertDataIn ? "1" : "0"),
                std::string("InvertDataOut=") + (InvertDataOut ? "1" : "0"), Say(kInBrennikIni)};
    return {"\"" + LangText(203) + "\"", "\"" + LangText(202) + "\"", Say(kInMenu, {HardwareMenuPath()})};
}

std::string JdmNoAnswerText(const std::string& portName)
{
    const std::string where = PortError{portName, {}}.where();
    if (lastEcho == JdmEcho::Inverted) {
        const DataInversionNames settings = DataInversionSettings();
        return Say(kProgrammerEchoInverted,
                   {ProgrammerTypeCaption(0), where, settings.in, settings.out, settings.where});
    }
    return Say(kProgrammerDoesNotAnswer, {ProgrammerTypeCaption(0), where, WhereToChoose(HardwareMenuPath(), "Port=", "-o")});
}

}  // namespace brennik
