// What the termination handler of restorePortsOnTermination() (declared in
// serial_port.h) gives back, kept by the port code that opens the ports.
// Everything the handler calls is async-signal-safe: atomics, ioctls, port
// instructions, clock_gettime and poll (to wait for the writes of other
// threads).  It runs on whichever thread the signal reaches; a thread of its
// own waiting in sigwait would need the signals blocked in every thread from
// the start, a mask that programs started from ours would inherit.
#pragma once

#include <cstdint>

namespace platform {

// Every open TermiosSerialPort back as it was found: break off, output not
// yet sent dropped, its termios settings, DTR and RTS and exclusive flag
// (serial_termios.cpp).
void restoreSerialPortsNow();

// The lines of a parallel port that power or drive the programmer, and the
// levels an operation that ends normally leaves them at: bits of the data
// and control registers (control bits 0..3 are the register's only
// outputs).  A signal leaves these at their rest levels, as a normal end
// would, and gives back only the other bits as the port was found: a port
// found with every bit high must not power the programmer again.
struct ParallelRest {
    uint8_t dataLines = 0, data = 0;
    uint8_t controlLines = 0, control = 0;
    bool operator==(const ParallelRest&) const = default;
    // A register as found, the programmer's lines put to rest.
    uint8_t dataAtRest(uint8_t found) const { return uint8_t((found & ~dataLines) | (data & dataLines)); }
    uint8_t controlAtRest(uint8_t found) const
    {
        return uint8_t((found & ~controlLines) | (control & controlLines));
    }
};
// The rest of the programmer about to take a parallel port, for the ports
// watched from now on (none: every bit given back as found).
void setParallelRest(const ParallelRest& rest);
ParallelRest parallelRest();

// A parallel port's data and control registers as they were when an
// operation took the port, to be written back if a signal ends the process
// while the operation holds it, with the programmer's lines at their rest
// (setParallelRest): through its ppdev descriptor fd, or by direct I/O at
// base when fd is -1.  Returns the entry for unwatchParallelPort (-1 when the
// table is full: the port is then not given back).
int watchParallelPort(int fd, uint16_t base, uint8_t data, uint8_t control);
// Takes the entry back; false when the termination handler gives the ports
// back (it has taken the entry or will, and may write through fd: the caller
// must then leave fd open).
bool unwatchParallelPort(int entry);
// Every watched parallel port's registers written back (as found, the
// programmer's lines at rest).
void restoreParallelPortsNow();

// Every open port given back now, as the termination handler does, and no
// port write goes out after: for a process about to end otherwise than by
// a signal while a port may be held (restorePortsOnTermination registers it
// for exit() and quick_exit(); a path that ends with _Exit calls it first).
// Async-signal-safe.
void restorePortsNow();

// The calls the parallel restore makes; tests put recorders in (which must
// themselves be async-signal-safe).  nullptr members mean the system's.
struct ParallelRestoreCalls {
    int (*ioctl)(int fd, unsigned long request, void* arg) = nullptr;
    int (*grant)(unsigned long first, unsigned long count) = nullptr;   // DirectPortIo::rawGrant
    void (*outb)(unsigned char value, unsigned short port) = nullptr;   // DirectPortIo::rawOut
};
void setParallelRestoreCalls(const ParallelRestoreCalls& calls);

// A line or register write of the port code.  Each one that changes what a
// programmer sees (a modem line, break, the line settings, a byte sent, a
// parallel register) goes out inside a PortWrite, on whatever thread drives
// the port.  The termination handler first stops them: from then on a
// PortWrite is refused (false) and the write must not go out, and the handler
// waits up to kPortWriteWaitMs for those already under way on other threads
// before it gives the ports back, so that its own writes are the last ones.
// A PortWrite holds nothing but two counts, the process's (atomic) and its
// thread's (no lock, no allocation): only the system call itself may run
// inside it.
class PortWrite {
public:
    PortWrite();
    ~PortWrite();
    PortWrite(const PortWrite&) = delete;
    PortWrite& operator=(const PortWrite&) = delete;
    explicit operator bool() const { return allowed_; }

private:
    bool allowed_;
};
inline constexpr int kPortWriteWaitMs = 500;

}  // namespace platform
