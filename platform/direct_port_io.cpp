#include "platform/direct_port_io.h"
#include "platform/port_restore.h"

#include <cerrno>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define BRK_HAVE_PORT_IO 1
#else
#define BRK_HAVE_PORT_IO 0
#endif

#include <atomic>
#include <bitset>

namespace platform {

namespace {
thread_local std::bitset<65536> granted_;
std::atomic<bool> chosen_{false};
}  // namespace

bool DirectPortIo::chosen() { return chosen_; }

bool DirectPortIo::granted(uint16_t address) const { return granted_.test(address); }

bool DirectPortIo::available() { return BRK_HAVE_PORT_IO; }

namespace {

PortError refusal(int code)
{
    switch (code) {
    case EPERM:
    case EACCES: return portError(PortErrorKind::DirectIoDenied, code);
    case ENOSYS: return portError(PortErrorKind::DirectIoUnavailable, code);
    default: return portError(PortErrorKind::System, code);
    }
}

}  // namespace

PortError DirectPortIo::grant(uint16_t first, uint16_t count)
{
    if (count == 0 || first + count > 65536) return portError(PortErrorKind::System, EINVAL);
#if BRK_HAVE_PORT_IO
    if (::ioperm(first, count, 1) != 0) return refusal(errno);
    for (unsigned a = first; a < unsigned(first) + count; ++a) granted_.set(a);
    chosen_ = true;
    return {};
#else
    return refusal(ENOSYS);
#endif
}

PortError DirectPortIo::tryGrant(uint16_t first, uint16_t count)
{
    if (count == 0 || first + count > 65536) return portError(PortErrorKind::System, EINVAL);
#if BRK_HAVE_PORT_IO
    for (unsigned a = first; a < unsigned(first) + count; ++a)
        if (granted_.test(a)) return {};   // held already: it was granted
    if (::ioperm(first, count, 1) != 0) return refusal(errno);
    ::ioperm(first, count, 0);
    return {};
#else
    return refusal(ENOSYS);
#endif
}

void DirectPortIo::revoke()
{
#if BRK_HAVE_PORT_IO
    if (granted_.any()) ::ioperm(0, 65536, 0);
#endif
    granted_.reset();
}

void DirectPortIo::revokeAll()
{
    revoke();
    chosen_ = false;
}

uint8_t DirectPortIo::in(uint16_t address)
{
#if BRK_HAVE_PORT_IO
    if (granted_.test(address)) return ::inb(address);
#endif
    return 0xFF;
}

void DirectPortIo::out(uint16_t address, uint8_t value)
{
#if BRK_HAVE_PORT_IO
    if (!granted_.test(address)) return;
    const PortWrite write;
    if (write) ::outb(value, address);
#else
    (void)address;
    (void)value;
#endif
}

int DirectPortIo::rawGrant(unsigned long first, unsigned long count)
{
#if BRK_HAVE_PORT_IO
    return ::ioperm(first, count, 1);
#else
    return -1;
#endif
}

void DirectPortIo::rawOut(unsigned char value, unsigned short address)
{
#if BRK_HAVE_PORT_IO
    ::outb(value, address);
#endif
}

DirectPortIo& directPortIo()
{
    static DirectPortIo io;
    return io;
}

}  // namespace platform
