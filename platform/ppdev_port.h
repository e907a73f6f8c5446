// A parallel port through the kernel's ppdev driver (/dev/parportN; members of
// the group lp need no further rights).  The registers at offsets 0, 1 and 2
// of the port's base address map to the data, status and control registers.
// The extended control register (offset 0x402) is only kept here: ppdev has
// no call that writes it (its mode call chooses an IEEE 1284 protocol, which
// the kernel would then wind down on close by driving the control lines), and
// a claimed port already runs in PS/2 mode, where the data lines turn round
// through the direction call.
#pragma once

#include "platform/port_error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class PpdevRegister { Data, Status, Control, ExtendedControl, None };
inline constexpr uint16_t kExtendedControlOffset = 0x402;
// Which register offset (address - base) reaches.
PpdevRegister ppdevRegister(uint16_t offset);

class PpdevPort {
public:
    // Opens the device, takes its lock without waiting (another program of
    // ours holding the port is Busy at once) and claims it; then writes
    // idleControl (0..255; -1 leaves the control register as the claim set
    // it) and puts the data register's programmer lines at rest
    // (setParallelRest; the other bits as found).  nullptr with error filled on failure: a claim another holder
    // keeps past kClaimTimeoutMs is ClaimTimedOut, a device file that is no
    // ppdev device NotParallel.
    //
    // From the claim to the release, a termination signal (see
    // restorePortsOnTermination) writes the data and control registers back
    // as the claim found them, the programmer's lines at rest
    // (setParallelRest); the writes of this class go out as PortWrites
    // (port_restore.h), so none follows the handler's.
    static std::unique_ptr<PpdevPort> open(const std::string& path, int idleControl, PortError* error);
    // What open() would say about path now, short of the claim (no error: it
    // would get as far as the claim).
    static PortError probe(const std::string& path);
    static constexpr int kClaimTimeoutMs = 2000;
    virtual ~PpdevPort();
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    uint8_t read(uint16_t offset);               // 0xFF outside the registers above
    void write(uint16_t offset, uint8_t value);  // status and other offsets are ignored
    // Data lines as inputs (true) or outputs; the control register's
    // direction bit (0x20) also switches it.
    bool setDataDirection(bool input);
    // The first failing call since the claim (the port unplugged or gone).
    // After a hang-up (the device gone) the port makes no more calls, the
    // release at the end included.
    const PortError& fault() const { return fault_; }

    // What the extended control register reads before any write: PS/2 mode,
    // as the kernel leaves a claimed port.
    static constexpr uint8_t kClaimedEcr = 0x34;

protected:
    // Takes an open descriptor (closed by the destructor).
    explicit PpdevPort(int fd) : fd_(fd) {}
    // PPCLAIM within timeoutMs (retried when a signal interrupts it), the
    // registers noted for a termination signal, then the idle control value:
    // the port claimed, or nullptr with error filled.
    static std::unique_ptr<PpdevPort> claimed(std::unique_ptr<PpdevPort> port, int idleControl, int timeoutMs,
                                              PortError* error);
    bool holdsClaim() const { return claimed_; }   // PPRELEASE goes out on destruction
    // Every ioctl of this class goes through here (tests record them).
    virtual int control(unsigned long request, void* arg);

private:
    bool call(unsigned long request, void* arg);

    // The registers as the claim found them, in the termination handler's
    // table (or not, when they could not be read): the data register found,
    // or -1.
    int watchForTermination();

    int fd_;
    bool claimed_ = false;
    bool dataInput_ = false;
    int watched_ = -1;
    uint8_t ecr_ = kClaimedEcr;
    PortError fault_;
};

}  // namespace platform
