// Port access granted by the system.  The kernel plays the part of a
// port-access driver here: the "service" is always present, "opening the
// driver's device" asks the kernel whether it grants direct access to the
// standard serial and parallel port registers (ioperm), and stopping it
// gives that access back.  Access to the ppdev and tty device nodes is checked when an
// operation opens its port (OpenPort, port_access.h).  Results are 0 or the
// system's error code (errno).
#pragma once

#include <string>

namespace brennik {

// Codes the start-up logic tests for.  The kernel never reports them, but the
// callers keep their meaning.
inline constexpr int kServiceAlreadyRunning = 1056;
inline constexpr int kServiceDoesNotExist = 1060;

int InstallDriverService();   // nothing to install: 0
int StartDriverService();     // 0 where direct port access exists, else ENOSYS
int StopDriverService();      // gives direct access back: 0
int RemoveDriverService();    // nothing to remove: 0
int OpenDriverDevice();       // checks that the kernel grants direct access (given back at once)
// Whether OpenDriverDevice would succeed for this process, asked without
// choosing direct I/O.
bool DriverUsable();
// True: the system protects its ports and its interrupt flag.
bool IsWindowsNT();
// The system's text for an error code.  Like the caller expects, it first
// shows "Error: " and the thread's last error code in a box of its own.
std::string GetSystemErrorText(int code);

}  // namespace brennik
