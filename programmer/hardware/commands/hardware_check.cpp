#include "programmer/hardware/commands/hardware_check.h"

#include "platform/services.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/lang.h"

namespace brennik {

namespace {
int checkType = 0;
std::string checkPort;
std::string problem;   // why the port is not open, "" while it is

// Opens the check's port; the reason it failed is kept for the window.  No
// port at all (none opened when the hardware was chosen) is said as a
// command says it.
bool OpenCheckPort()
{
    if (checkPort.empty()) {
        problem = NoUsablePortMessage(checkType);
        return false;
    }
    const PortError error = OpenPort(checkPort);
    problem = error.failed() ? error.message() : "";
    return !error.failed();
}

// A port that fails while open (an adapter unplugged while the window
// samples it) is closed at its first failure and its reason kept: the window
// shows it once and stops sampling, as for a port that did not open.
void NoteFailure()
{
    if (!problem.empty() || !PortFailed()) return;
    problem = PortFault().message();
    ClosePort();
}

}  // namespace

bool HardwareCheckSupported(int programmerType) { return IsProgrammerType(kindSerial, programmerType); }

bool RetryHardwareCheckPort() { return problem.empty() || OpenCheckPort(); }

std::string HardwareCheckProblem() { return problem; }

bool HardwareCheckPortOpen() { return problem.empty(); }

bool BeginHardwareCheck(int programmerType, const std::string& port)
{
    if (!HardwareCheckSupported(programmerType)) {
        platform::showInformation(LangText(122) + ProgrammerTypeCaption(programmerType));
        return false;
    }
    checkType = programmerType;
    checkPort = port;
    OpenCheckPort();
    return true;
}

void EndHardwareCheck()
{
    VppOff();
    VccOff();
    ClosePort();
    problem.clear();
}

void CheckDataAndClock(bool dataOut, bool clock)
{
    SetLines(uint8_t((dataOut ? 1 : 0) | (clock ? 2 : 0)));
    NoteFailure();
}

void CheckMclr(bool on)
{
    on ? VppOn() : VppOff();
    NoteFailure();
}

void CheckVcc(bool on)
{
    on ? VccOn() : VccOff();
    NoteFailure();
}

bool CheckDataIn()
{
    const bool in = ReadDataIn() == 1;
    NoteFailure();
    return in && problem.empty();
}

}  // namespace brennik
