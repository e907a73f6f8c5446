// Port access and timing for the programmer's line operations: one byte to or
// from an I/O register, microsecond busy waits and millisecond sleeps, the
// bracket around time-critical sequences, and the port that the running
// operation has open.
#pragma once

#include "platform/port_error.h"
#include "platform/serial_port.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace brennik {

uint8_t PortIn(uint16_t address);
void PortOut(uint16_t address, uint8_t value);
void SleepMs(int milliseconds);
// Busy wait; 0 returns at once without reading the clock.
void DelayMicroseconds(int64_t microseconds);

// Interrupt masking, done only where the system allows it: never on a
// protected system (IsWindowsNT) and never when the JDM lines go through the
// serial-port functions (Api).  The condition is evaluated at every call.
void DisableInterrupts();
void EnableInterrupts();
void EnterCritical();   // CriticalDepth + 1, then DisableInterrupts
void LeaveCritical();   // CriticalDepth - 1, EnableInterrupts when it reaches 0
// EnterCritical for as long as it lives, also when the sequence inside is
// left by a stop.
class CriticalSection {
public:
    CriticalSection() { EnterCritical(); }
    ~CriticalSection() { LeaveCritical(); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
};

// The processor's interrupt flag.  The built-in one is never reached on this
// system; tests install a recorder and a version test of their own to watch
// the masking logic.
class InterruptFlag {
public:
    virtual ~InterruptFlag() = default;
    virtual void clear() = 0;
    virtual void set() = 0;
};
void SetInterruptFlag(InterruptFlag* flag);  // nullptr: the built-in one
void SetVersionTest(bool (*isWindowsNT)());  // nullptr: IsWindowsNT

// The serial port open for the running operation, or nullptr ("invalid"):
// calls on it are skipped then, as they have no effect on an invalid handle.
inline platform::SerialPort* CommHandle = nullptr;
// Scratch record for the serial parameters of CommHandle.
inline platform::SerialParams CommDcb{};

// The port names the program uses: Com1 .. Com4 and LPT1 .. LPT4 (any
// letter case, the number read as every number is: "Com01", "Com 1" and
// "Com+1" are Com1), the ports the hardware dialog offers, -o selects and
// PortFileCom1 .. PortFileLPT4 point at other device files.
inline constexpr int kPortCount = 4;
// Whether n numbers one of those ports (-o, SmartPort=).
bool PortNumberUsable(int n);
// The number of such a port name ("Com3" 3, "lpt1" 1, "Com 01" 1); 0 for
// any other name ("Com9", "Com1x", a path).
int PortNumber(const std::string& port);
// Whether a port name can be opened at all: one of those names, or a
// device file's full path.  Any other name ("Com9", garbage) names no port
// and is refused before anything is opened.
bool PortNameUsable(const std::string& port);

// Why a port could not be opened, or stopped working during an operation:
// the port's name and the port code's reason.
struct PortError {
    std::string port;
    platform::PortError system;
    bool inUse = false;   // failed while open, not when opening
    // The programmer type whose lines do not fit the port's kind (a parallel
    // programmer on a serial port or the other way round); -1 when they fit.
    int misfitType = -1;
    // The port of the smartcard reader, chosen in the options (else the
    // programmer's, chosen with the hardware).
    bool smartcardLink = false;
    // The name is none the program uses (see PortNameUsable): nothing was
    // opened, and the message names the setting and the values it takes.
    bool unknownName = false;
    bool failed() const { return system.failed() || misfitType >= 0 || unknownName; }
    // "Cannot open port Com1 (/dev/ttyS0): permission denied: only members of
    // the group dialout ...", or "Port Com1 (/dev/ttyS0) failed: ...", in the
    // current language.
    std::string message() const;
    // The reason alone, with what the user can do about it.
    std::string reason() const;
    // The port's name and its device file: "Com1 (/dev/ttyS0)".
    std::string where() const;
};

// A probe's verdict on a port: usable now, or why not.  A plain bool stands
// for a verdict without its reason (false: no such port).
struct PortProbe {
    PortError why;
    PortProbe(bool usable = true);
    PortProbe(PortError error) : why(std::move(error)) {}
    explicit operator bool() const { return !why.failed(); }
};
// Whether the named port could be opened now, and why not.  Nothing stays
// open.
PortProbe CheckPort(const std::string& portName);

// The menu path of the hardware dialog in the current language ("Settings >
// Hardware").
std::string HardwareMenuPath();
// Where the port messages send the user to change a choice: the window's
// menus (the default), or, in a run without the window, the settings file
// and the command line.
void SetAdviceForRun(bool run);
bool AdviceForRun();
// The options page of the smartcard reader ("Settings > Options > Smartcard").
std::string SmartcardOptionsPath();
// Where a choice is changed, as the tail of a sentence: "in Settings >
// Hardware" (menuPath), or in a run "with Api=1 in Brennik.ini" (settings),
// or with switches "with -o on the command line or Port= in Brennik.ini".
std::string WhereToChoose(const std::string& menuPath, const std::string& settings,
                          const std::string& switches = {});
// Whether the lines of a programmer type fit a port's kind (the name's, or
// for a path its file's: platform::portKindOf): a serial programmer on a
// serial port ("ComN" or a serial tty's path), any other on a parallel port
// ("LPTN" or a ppdev device's path, whatever its name).  A type without an
// entry drives no line, and a file of neither kind is no port to fit: not
// judged (the file is refused for what it is when it is opened).
bool PortKindFits(int programmerType, const std::string& portName);
// Why the port of a programmer type is refused before anything is opened,
// the way every command and the window's start refuse it: a name that names
// no port, a device file setting that names none, a type whose lines do not
// fit the port's kind, or a device file that stat() alone refuses (not
// there, a console, a file that is no port of the kind the type needs).  No
// error when the port may be opened (the open may still fail: busy, no
// permission, no port behind its file).
PortError JudgePort(int programmerType, const std::string& portName);
// What the status bar judges of the chosen port: JudgePort's verdict, and
// one more for a parallel port, which is told as a missing one is: a ppdev
// device file with no port behind it (its open gives ENXIO or ENODEV),
// unless direct register access stands in for it as it would for a
// command.  Only a parallel port's device file is opened for this, and
// not claimed, which changes nothing on the port (a serial port's open
// would raise its modem lines).
PortError JudgeChosenPort(int programmerType, const std::string& portName);
// What the hardware dialog says under its port buttons (one line per reason,
// "" when there is nothing to say): every port whose probe says it cannot be
// used, by reason, so that no button is greyed without one.
// probes[i].why.port names the port ("Com1"); the dialog's caption ("Com 1")
// is used.
std::string UnusablePortsText(const std::array<PortProbe, 4>& probes);
// The message for a programmer type whose port is empty because no port of
// its kind opened when the hardware was chosen: why the ports of the kind
// (Com for a serial programmer, else LPT) cannot be used, when one of them
// exists, else how to connect one.  In a run, which has no dialog, that its
// Port= is empty and where to give one.
std::string NoUsablePortMessage(int programmerType);

// Opens the port of a device operation for the lines of ProgrammerType,
// which must fit the port's kind (else nothing is opened and misfitType
// says why): a serial port ("ComN" or a device path) into CommHandle with 8 data bits, no parity, 2 stop bits and no flow
// control at its current speed, and, unless the JDM lines go through the
// serial-port functions (Api), its registers at PortBase for PortIn/PortOut;
// a parallel port ("LPTN") for its registers at PortBase.  Any port already
// open is closed first.  On failure nothing stays open and the operation must
// not go on.
PortError OpenPort(const std::string& portName);
// Whether the interface "Direct I/O" reaches the serial port portName at
// base now: the kernel reports its UART there and lets this process use it.
// Nothing stays open or granted.  False for a parallel port (its lines go
// through ppdev whatever the interface).
bool DirectIoReaches(const std::string& portName, uint16_t base);
// Opens only the serial port of a link (the smartcard reader) into
// CommHandle, as it stands: no parameters changed, no registers claimed.
PortError OpenSerialHandle(const std::string& portName);
// Closes what OpenPort or OpenSerialHandle opened (CommHandle becomes
// invalid).
void ClosePort();
// The first failure of the open port since it was opened (a hang-up, a line
// call or a register access that failed), with its name; no error while it
// works.  An operation stops when it sees one.
PortError PortFault();
bool PortFailed();   // PortFault().failed(), cheaper
// The control register value every parallel programmer type's lines rest at
// (-1 for the types that leave that register alone).
int ParallelIdleControl();

}  // namespace brennik
