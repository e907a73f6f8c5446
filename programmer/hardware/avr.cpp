#include "programmer/hardware/avr.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"
#include "programmer/lang/answer_texts.h"
#include "programmer/lang/device_texts.h"

#include <cstdio>

namespace brennik {

namespace {

constexpr int kPasses = 4;

void funCardClocks(int n)
{
    for (int i = 0; i < n; ++i) FunCardClock();
}

// One Programming Enable instruction; the device echoes its second byte
// while the third is clocked when its framing matches ours.  Its last two
// bytes are "don't care" to the chip; they go out as FFh (the third while
// the echo is read, the fourth written so).  A chip that did enter
// programming mode although its echo went unheard (data in stuck) takes
// every try after it, shifted by the extra clock pulses, as instructions:
// of the stream AC 53 FF FF no shift is a write, erase, lock or fuse
// instruction, where AC 53 FF 00 holds a Write EEPROM (C0h).
uint8_t programmingEnable()
{
    SpiWriteByte(kAvrProgEnable1);
    SpiWriteByte(kAvrProgEnable2);
    const uint8_t echo = SpiReadByte();
    SpiWriteByte(0xFF);
    return echo;
}

// What the tries of Programming Enable heard: the second byte echoed, its
// complement, or neither.
enum class Echo { None, Echoed, Inverted };

Echo enterWithResync(int attempts, const OperatorLink& op)
{
    bool lastPass = false;
    for (int pass = 0; pass < kPasses && !lastPass; ++pass) {
        for (int attempt = 0; attempt < attempts || attempt == 0; ++attempt) {
            const uint8_t echo = programmingEnable();
            const Echo heard = echo == kAvrProgEnable2            ? Echo::Echoed
                               : echo == uint8_t(~kAvrProgEnable2) ? Echo::Inverted
                                                                   : Echo::None;
            if (heard != Echo::None) return heard;
            if (attempts <= 1) {
                lastPass = true;
            } else {
                // One more clock shifts the device's framing by a bit.
                SetClock(0);
                SetClock(1);
                SetClock(0);
            }
            if (op.Cancelled()) break;
        }
    }
    return Echo::None;
}

struct Signature {
    uint8_t b[3];
};

// What the last entry found when nothing answered, for AvrNoAnswerText.
struct NoAnswerFinding {
    enum class Kind { JdmLine, EchoInverted, Silent } kind = Kind::Silent;
};
NoAnswerFinding lastNoAnswer;

std::string signatureText(const Signature& s)
{
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%02X-%02X-%02X", s.b[0], s.b[1], s.b[2]);
    return bytes;
}

Signature readSignature()
{
    Signature s{};
    for (int k = 0; k < 3; ++k) s.b[k] = AvrRead(kAvrReadSignature, uint16_t(k));
    return s;
}

bool matches(const Signature& s, int expected)
{
    return s.b[0] == uint8_t(expected >> 16) && s.b[1] == uint8_t(expected >> 8) && s.b[2] == uint8_t(expected);
}

// The signature a data line held at one level gives: no chip's.
bool noChipsSignature(const Signature& s)
{
    return s.b[0] == s.b[1] && s.b[1] == s.b[2] && (s.b[0] == 0x00 || s.b[0] == 0xFF);
}

// The entry up to the question: Refused stands for another signature.
AvrEntry enter(int attempts, int signature, const OperatorLink& op, Signature& read)
{
    using Kind = NoAnswerFinding::Kind;
    if (!JdmAnswers()) {
        lastNoAnswer = {Kind::JdmLine};
        return AvrEntry::NoAnswer;
    }
    const Echo echo = enterWithResync(attempts, op);
    // A Cancel during the entry refuses it: no signature is read, and
    // nothing is asked about one.
    if (op.Cancelled()) return AvrEntry::Cancelled;
    if (echo == Echo::Inverted) {
        lastNoAnswer = {Kind::EchoInverted};
        return AvrEntry::NoAnswer;
    }
    // No echo in all the tries of the passes: no chip in step answers (the
    // data sheets' resynchronisation ends so).  Its signature is not read:
    // a chip whose echo went unheard may be in programming mode with its
    // framing shifted, and would take the reads as other instructions.
    if (echo == Echo::None && attempts > 1) {
        lastNoAnswer = {Kind::Silent};
        return AvrEntry::NoAnswer;
    }
    read = readSignature();
    if (matches(read, signature)) return AvrEntry::Entered;
    if (echo == Echo::None && noChipsSignature(read)) {
        lastNoAnswer = {Kind::Silent};
        return AvrEntry::NoAnswer;
    }
    return AvrEntry::Refused;
}

}  // namespace

bool OperatorLink::Ask(const std::string& text) const
{
    if (!askYesNo) return false;
    if (!gui) return askYesNo(text);
    bool yes = false;
    gui->RunAndWait([&] { yes = askYesNo(text); });
    return yes;
}

std::string WrongSignatureText(uint8_t b0, uint8_t b1, uint8_t b2)
{
    return Say(kWrongSignature, {signatureText({{b0, b1, b2}})});
}

uint8_t AvrRead(uint8_t opcode, uint16_t address)
{
    SpiWriteByte(opcode);
    SpiWriteByte(uint8_t(address >> 8));
    SpiWriteByte(uint8_t(address));
    return SpiReadByte();
}

void AvrWrite(uint8_t opcode, uint16_t address, uint8_t data)
{
    SpiWriteByte(opcode);
    SpiWriteByte(uint8_t(address >> 8));
    SpiWriteByte(uint8_t(address));
    SpiWriteByte(data);
}

void AvrPowerUp()
{
    VccOff();
    DelayMicroseconds(100);
    SetClock(0);
    SetData(0);
    VccOn();
    DelayMicroseconds(100);
    funCardClocks(4);
    SleepMs(200);
    funCardClocks(8);
}

void AvrReset()
{
    SetClock(0);
    SetData(1);
    SleepMs(20);
    MclrOff();
    SleepMs(50);
    funCardClocks(8);
    MclrOn();
    SleepMs(50);
}

AvrEntry AvrEnterProgrammingQuiet(int attempts, int signature, const OperatorLink& op)
{
    Signature s{};
    return enter(attempts, signature, op, s);
}

AvrEntry AvrEnterProgramming(int attempts, int signature, const OperatorLink& op)
{
    Signature s{};
    const AvrEntry entry = enter(attempts, signature, op, s);
    if (entry != AvrEntry::Refused) return entry;
    return op.Ask(WrongSignatureText(s.b[0], s.b[1], s.b[2])) ? AvrEntry::Entered : AvrEntry::Refused;
}

std::string AvrNoAnswerText(const std::string& portName)
{
    using Kind = NoAnswerFinding::Kind;
    if (lastNoAnswer.kind == Kind::JdmLine) return JdmNoAnswerText(portName);
    const std::string programmer = ProgrammerTypeCaption(ProgrammerType);
    const std::string where = PortError{portName, {}}.where();
    const DataInversionNames settings = DataInversionSettings();
    if (lastNoAnswer.kind == Kind::EchoInverted)
        return Say(kChipEchoInverted, {programmer, where, settings.in, settings.where});
    return Say(kChipDoesNotAnswer, {programmer, where, WhereToChoose(HardwareMenuPath(), "Port=", "-o"),
                                    settings.in, settings.out, settings.where});
}

AvrLockRead AvrLockReadOf(std::string_view deviceName)
{
    // The data sheets' serial programming instruction sets: "1 2 S x x x x F"
    // on the 90S2323/2343/4434/8535, "x x x x x 2 1 x" on the 90S2333/4433.
    for (std::string_view name : {"90S2323", "90S2343", "90S4434", "90S8535"})
        if (deviceName == name) return {true, 0x80, 0x40, 0x20, 0x01};
    for (std::string_view name : {"90S2333", "90S4433"})
        if (deviceName == name) return {true, 0x02, 0x04, 0, 0};
    return {};
}

bool AvrHasStartFuse(std::string_view deviceName) { return deviceName == "90S2323" || deviceName == "90S2343"; }

}  // namespace brennik
