// The hardware check: the programmer's output lines switched by hand and
// its data-in line watched.  These are the window's decisions; the window
// only routes its check boxes and its timer here.
#pragma once

#include <string>

namespace brennik {

// Only the programmers driven by the serial algorithms can be checked.
bool HardwareCheckSupported(int programmerType);
// Opens the programmer's port for the check; false (with the message shown)
// for a programmer that cannot be checked.  A port that does not open leaves
// its reason in HardwareCheckProblem() for the window to show.
bool BeginHardwareCheck(int programmerType, const std::string& port);
// Why the port is not open ("" while it is): the port's name and the
// reason, for a port that did not open and for one that failed while open.
std::string HardwareCheckProblem();
// Data in is sampled only while the port is open.  A port whose line call or
// sample fails is closed there and then, with its reason kept.
bool HardwareCheckPortOpen();
// The user touched a box while the port was not open (it did not open, or
// it failed): one more attempt to open it.  True when it is open now.
bool RetryHardwareCheckPort();
// The lines to idle and the port closed.
void EndHardwareCheck();

void CheckDataAndClock(bool dataOut, bool clock);
void CheckMclr(bool on);
void CheckVcc(bool on);
bool CheckDataIn();

}  // namespace brennik
