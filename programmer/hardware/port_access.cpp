#include "programmer/hardware/port_access.h"

#include "platform/clock.h"
#include "platform/port_io.h"
#include "platform/port_system.h"
#include "programmer/hardware/driver.h"
#include "programmer/hardware/hardware_vars.h"

#include <cerrno>

namespace brennik {

namespace {

// User code may not touch the interrupt flag on this system.  MaskingAllowed
// is false here (the system is protected), so this is never reached.
class SystemInterruptFlag final : public InterruptFlag {
public:
    void clear() override {}
    void set() override {}
};

SystemInterruptFlag systemFlag;
InterruptFlag* interruptFlag = &systemFlag;
bool (*versionTest)() = &IsWindowsNT;

bool MaskingAllowed() { return !versionTest() && !Api; }

std::shared_ptr<platform::SerialPort> openSerial;  // what CommHandle points at
std::string openName;
bool registersClaimed = false;

constexpr uint16_t kUartSpan = 8;
constexpr uint16_t kParallelSpan = 3;

}  // namespace

uint8_t PortIn(uint16_t address) { return platform::portIo().in(address); }

void PortOut(uint16_t address, uint8_t value) { platform::portIo().out(address, value); }

void SleepMs(int milliseconds) { platform::clock().sleepMs(milliseconds); }

void DelayMicroseconds(int64_t microseconds)
{
    if (microseconds == 0) return;
    platform::clock().busyWaitUs(microseconds);
}

void DisableInterrupts()
{
    if (MaskingAllowed()) interruptFlag->clear();
}

void EnableInterrupts()
{
    if (MaskingAllowed()) interruptFlag->set();
}

void EnterCritical()
{
    ++CriticalDepth;
    DisableInterrupts();
}

void LeaveCritical()
{
    --CriticalDepth;
    if (CriticalDepth == 0) EnableInterrupts();
}

void SetInterruptFlag(InterruptFlag* flag) { interruptFlag = flag ? flag : &systemFlag; }

void SetVersionTest(bool (*isWindowsNT)()) { versionTest = isWindowsNT ? isWindowsNT : &IsWindowsNT; }

std::string PortError::message() const
{
    const std::string path = platform::portDevicePath(port);
    std::string name = port;
    if (!path.empty() && path != port) name += " (" + path + ")";
    std::string text = inUse ? "Port " + name + " failed: " + system.text : "Cannot open port " + name + ": " + system.text;
    if (!inUse)
        if (const std::string advice = platform::portAdvice(path, system.code); !advice.empty()) text += " - " + advice;
    return text;
}

PortError OpenSerialHandle(const std::string& portName)
{
    ClosePort();
    platform::SystemError error;
    openSerial = platform::portSystem().openSerial(portName, &error);
    CommHandle = openSerial.get();
    if (CommHandle) openName = portName;
    return {portName, error};
}

PortError OpenPort(const std::string& portName)
{
    ClosePort();
    if (platform::portDevicePath(portName).empty()) return {portName, platform::systemError(ENOENT)};
    auto& ports = platform::portSystem();
    const bool serial = platform::isSerialPortName(portName);
    platform::SystemError error;
    if (serial) {
        if (PortError e = OpenSerialHandle(portName); e.failed()) return e;
        platform::SerialParams params;
        bool set = openSerial->getParams(params);
        if (set) {
            params.dataBits = 8;
            params.parity = platform::Parity::None;
            params.stopBits = 2;
            params.flowControl = false;
            set = openSerial->setParams(params);
        }
        if (!set) {
            error = openSerial->fault();
            ClosePort();
            return {portName, error};
        }
    }
    if (!serial || !Api) {
        error = ports.claimRegisters(portName, uint16_t(PortBase), serial ? kUartSpan : kParallelSpan,
                                     serial ? -1 : ParallelIdleControl());
        if (error.failed()) {
            ClosePort();
            return {portName, error};
        }
        registersClaimed = true;
    }
    openName = portName;
    return {portName, {}};
}

void ClosePort()
{
    CommHandle = nullptr;
    openSerial.reset();
    if (registersClaimed) platform::portSystem().releaseRegisters();
    registersClaimed = false;
    openName.clear();
}

bool PortFailed()
{
    return (openSerial && openSerial->fault().failed()) ||
           (registersClaimed && platform::portSystem().registerFault().failed());
}

PortError PortFault()
{
    platform::SystemError fault;
    if (openSerial) fault = openSerial->fault();
    if (!fault.failed() && registersClaimed) fault = platform::portSystem().registerFault();
    return {openName, fault, true};
}

}  // namespace brennik
