#include "programmer/hardware/avr.h"

#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/serial_bus.h"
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
// while the third is clocked when its framing matches ours.
uint8_t programmingEnable()
{
    SpiWriteByte(kAvrProgEnable1);
    SpiWriteByte(kAvrProgEnable2);
    const uint8_t echo = SpiReadByte();
    SpiWriteByte(0x00);
    return echo;
}

void enterWithResync(int attempts, const OperatorLink& op)
{
    bool lastPass = false;
    for (int pass = 0; pass < kPasses && !lastPass; ++pass) {
        for (int attempt = 0; attempt < attempts || attempt == 0; ++attempt) {
            const uint8_t echo = programmingEnable();
            const bool answered = echo == kAvrProgEnable2;
            if (answered || attempts <= 1) {
                lastPass = true;
            } else {
                // One more clock shifts the device's framing by a bit.
                SetClock(0);
                SetClock(1);
                SetClock(0);
            }
            if (op.Cancelled() || answered) break;
        }
    }
}

struct Signature {
    uint8_t b[3];
};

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
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%02X-%02X-%02X", b0, b1, b2);
    return Say(kWrongSignature, {bytes});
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

// A Cancel during the entry refuses it: no signature is read, and nothing
// is asked about one.
bool AvrEnterProgrammingQuiet(int attempts, int signature, const OperatorLink& op)
{
    enterWithResync(attempts, op);
    if (op.Cancelled()) return false;
    return matches(readSignature(), signature);
}

bool AvrEnterProgramming(int attempts, int signature, const OperatorLink& op)
{
    enterWithResync(attempts, op);
    if (op.Cancelled()) return false;
    const Signature s = readSignature();
    if (matches(s, signature)) return true;
    return op.Ask(WrongSignatureText(s.b[0], s.b[1], s.b[2]));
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
