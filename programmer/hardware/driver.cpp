#include "programmer/hardware/driver.h"

#include "platform/direct_port_io.h"
#include "platform/system_error.h"

#include <cerrno>
#include <cstdint>

namespace brennik {

namespace {

struct PortRange {
    uint16_t first;
    uint16_t count;
};

// COM1..COM4 (eight UART registers each), LPT1..LPT4 (data, status,
// control) and the parallel ports' extended control registers (base + 0x402).
constexpr PortRange kStandardPorts[] = {
    {0x3F8, 8}, {0x2F8, 8}, {0x3E8, 8}, {0x2E8, 8},
    {0x378, 3}, {0x278, 3}, {0x3BC, 3}, {0x2BC, 3},
    {0x378 + 0x402, 1}, {0x278 + 0x402, 1}, {0x3BC + 0x402, 1}, {0x2BC + 0x402, 1},
};

}  // namespace

int InstallDriverService() { return 0; }

int StartDriverService() { return platform::DirectPortIo::available() ? 0 : ENOSYS; }

int StopDriverService()
{
    platform::directPortIo().revokeAll();
    return 0;
}

int RemoveDriverService() { return 0; }

// The grants only show that the kernel allows direct access; they go back at
// once, and an operation is granted its own port's registers when its table
// address has passed the check (OpenPort).
int OpenDriverDevice()
{
    int code = 0;
    for (const PortRange& r : kStandardPorts)
        if (auto error = platform::directPortIo().grant(r.first, r.count); error.failed()) {
            code = error.code;
            break;
        }
    if (code)
        platform::directPortIo().revokeAll();
    else
        platform::directPortIo().revoke();
    return code;
}

bool DriverUsable()
{
    for (const PortRange& r : kStandardPorts)
        if (platform::DirectPortIo::tryGrant(r.first, r.count).failed()) return false;
    return true;
}

bool IsWindowsNT() { return true; }

// Only the text: the caller's message carries it, with no box before it.
std::string GetSystemErrorText(int code) { return platform::systemErrorText(code); }

}  // namespace brennik
