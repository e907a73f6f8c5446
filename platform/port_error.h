// Why a port could not be opened, or stopped working while open: what kind
// of trouble it is, the errno behind it and the device file.  The port code
// says no more than that; the layers above put it into the user's words and
// add what to do about it.
#pragma once

#include <string>

namespace platform {

enum class PortErrorKind {
    None,
    System,               // only the system's reason is known (code)
    NoSuchPort,           // no device file at path
    NoPermission,         // this user may not open the device file
    Busy,                 // another program holds the port (exclusive flag or lock)
    ClaimTimedOut,        // another holder kept the parallel port for longer than value ms
    NotSerial,            // the device file is no tty
    NotParallel,          // the device file is no parallel port of the ppdev driver
    NoModemLines,         // a tty without modem control lines (a pseudo-terminal, a console)
    Console,              // the device file is a console (never opened as a port)
    NoHardware,           // the device file is there, but no port answers behind it
    HungUp,               // the device went away while open (unplugged)
    DirectIoDenied,       // the kernel refuses this process direct register access
    DirectIoUnavailable,  // this system has no direct register access at all
    DirectIoElsewhere,    // the kernel reports the UART behind path at value (0: at no
                          // address), but direct I/O would reach value2
    RateRefused,          // the driver does not set value baud (it would set value2)
    WriteTimedOut,        // the bytes did not leave within value ms
    BadDeviceSetting,     // the port's device file setting names no device file (path
                          // holds the setting's value)
};

struct PortError {
    PortErrorKind kind = PortErrorKind::None;
    int code = 0;       // the errno behind it; 0 when the kind says it all
    std::string path;   // the device file (see BadDeviceSetting)
    long value = 0;     // the numbers some kinds carry (above)
    long value2 = 0;
    bool failed() const { return kind != PortErrorKind::None; }
    bool operator==(const PortError&) const = default;
};

PortError portError(PortErrorKind kind, int code = 0, const std::string& path = {});
// What an errno from opening the device file at path means.
PortError openError(int code, const std::string& path);
// What an errno from a call on an open port means: a device that went away
// (EIO, ENODEV, ENXIO) has hung up.
PortError callError(int code, const std::string& path);
// The name of a kind, for logs and test output.
const char* kindName(PortErrorKind kind);
// "NoPermission (Permission denied) /dev/ttyS0": for logs and test output,
// never for the user.
std::string describe(const PortError& error);

}  // namespace platform
