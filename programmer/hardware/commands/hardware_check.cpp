#include "programmer/hardware/commands/hardware_check.h"

#include "platform/services.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/lang.h"

namespace brennik {

namespace {
std::string checkPort;
std::string problem;   // the last open failure, "" while the port is open
}  // namespace

bool HardwareCheckSupported(int programmerType) { return IsProgrammerType(kindSerial, programmerType); }

bool RetryHardwareCheckPort()
{
    if (problem.empty()) return true;
    const PortError error = OpenPort(checkPort);
    problem = error.failed() ? error.message() : "";
    return !error.failed();
}

std::string HardwareCheckProblem() { return problem; }

bool HardwareCheckPortOpen() { return problem.empty(); }

bool BeginHardwareCheck(int programmerType, const std::string& port)
{
    if (!HardwareCheckSupported(programmerType)) {
        platform::showInformation(LangText(122) + ProgrammerTypeCaption(programmerType));
        return false;
    }
    checkPort = port;
    problem.assign(1, '?');  // not = "?": GCC 12 at -O3 warns falsely (-Wrestrict)
    RetryHardwareCheckPort();
    return true;
}

void EndHardwareCheck()
{
    VppOff();
    VccOff();
    ClosePort();
    problem.clear();
}

void CheckDataAndClock(bool dataOut, bool clock) { SetLines(uint8_t((dataOut ? 1 : 0) | (clock ? 2 : 0))); }
void CheckMclr(bool on) { on ? VppOn() : VppOff(); }
void CheckVcc(bool on) { on ? VccOn() : VccOff(); }
bool CheckDataIn() { return ReadDataIn() == 1; }

}  // namespace brennik
