// Direct I/O: the processor's port instructions, after the kernel has granted
// this process access to the addresses (ioperm, which needs CAP_SYS_RAWIO).
// Only x86 has port instructions; elsewhere every grant fails with ENOSYS.
// The kernel keeps the permission per thread (a new thread inherits its
// creator's), so grants are tracked per thread too: addresses this thread was
// never granted read 0xFF and ignore writes, and a missing grant can never
// fault the program.
#pragma once

#include "platform/port_io.h"
#include "platform/port_error.h"

#include <cstdint>

namespace platform {

class DirectPortIo final : public PortIo {
public:
    // Asks the kernel for first .. first + count - 1 for the calling thread.
    // A refusal is DirectIoDenied (no right to it) or DirectIoUnavailable
    // (the system has no such access: no port instructions, a container).
    PortError grant(uint16_t first, uint16_t count);
    // Whether the kernel would grant first .. first + count - 1 to the
    // calling thread: asked and given back at once, nothing recorded
    // (chosen() stays as it is, grants the thread holds stay).
    static PortError tryGrant(uint16_t first, uint16_t count);
    // Gives back every grant of the calling thread; chosen() stays.
    void revoke();
    // revoke(), and direct I/O is no longer chosen.
    void revokeAll();
    bool granted(uint16_t address) const;
    // True from a successful grant on any thread until revokeAll(): the user
    // has chosen direct I/O and the kernel allows it.
    static bool chosen();

    uint8_t in(uint16_t address) override;
    void out(uint16_t address, uint8_t value) override;

    static bool available();  // built with port instructions

    // For a signal handler: the grant asked for on the calling thread, and
    // one register written, without this class's bookkeeping (both
    // async-signal-safe).  rawGrant gives -1 where there is no direct I/O.
    static int rawGrant(unsigned long first, unsigned long count);
    static void rawOut(unsigned char value, unsigned short address);
};

// The process-wide direct I/O backend.
DirectPortIo& directPortIo();

}  // namespace platform
