// What the termination handler of restorePortsOnTermination() (declared in
// serial_port.h) gives back, kept by the port code that opens the ports.
// Everything the handler calls is async-signal-safe: atomics, ioctls and
// port instructions.
#pragma once

#include <cstdint>

namespace platform {

// Every open TermiosSerialPort back to its termios settings, DTR and RTS and
// exclusive flag (serial_termios.cpp).
void restoreSerialPortsNow();

// A parallel port's data and control registers as they were when an
// operation took the port, to be written back if a signal ends the process
// while the operation holds it: through its ppdev descriptor fd, or by direct
// I/O at base when fd is -1.  Returns the entry for unwatchParallelPort (-1
// when the table is full: the port is then not given back).
int watchParallelPort(int fd, uint16_t base, uint8_t data, uint8_t control);
void unwatchParallelPort(int entry);
// Every watched parallel port's registers written back.
void restoreParallelPortsNow();

// The calls the parallel restore makes; tests put recorders in (which must
// themselves be async-signal-safe).  nullptr members mean the system's.
struct ParallelRestoreCalls {
    int (*ioctl)(int fd, unsigned long request, void* arg) = nullptr;
    int (*grant)(unsigned long first, unsigned long count) = nullptr;   // DirectPortIo::rawGrant
    void (*outb)(unsigned char value, unsigned short port) = nullptr;   // DirectPortIo::rawOut
};
void setParallelRestoreCalls(const ParallelRestoreCalls& calls);

}  // namespace platform
