// The machine's ports as a device operation sees them: serial ports opened by
// name, and the registers of a port made reachable through portIo() for the
// length of an operation.  The Linux system opens ttys through termios and
// reaches registers through ppdev (parallel ports) or ioperm (direct I/O);
// tests install a VirtualPortSystem.
#pragma once

#include "platform/device_file.h"
#include "platform/port_error.h"
#include "platform/port_io.h"
#include "platform/serial_port.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PpdevPort;

// The registers an operation has claimed, and nothing else: the claimed
// parallel port's registers through ppdev, the ranges granted for direct
// I/O through their backend; any other address reads as an empty bus (0xFF)
// and ignores writes, so a line call can never reach a device the check
// refused.
class ClaimedRegisters final : public PortIo {
public:
    ClaimedRegisters();
    ~ClaimedRegisters() override;
    void attach(std::unique_ptr<PpdevPort> port, uint16_t base);
    void allow(uint16_t first, uint16_t count, PortIo* backend);
    void clear();
    PortError fault() const;

    uint8_t in(uint16_t address) override;
    void out(uint16_t address, uint8_t value) override;

private:
    struct Range {
        uint16_t first, count;
        PortIo* backend;
    };
    PortIo* backendOf(uint16_t address) const;
    bool inParallel(uint16_t address) const;
    std::unique_ptr<PpdevPort> parallel_;
    uint16_t base_ = 0;
    std::vector<Range> ranges_;
};

class PortSystem {
public:
    virtual ~PortSystem() = default;
    // Opens a serial port by name ("Com1", "/dev/ttyUSB0") for this process
    // alone.  nullptr with error filled when that fails.
    virtual std::shared_ptr<SerialPort> openSerial(const std::string& name, PortError* error) = 0;
    // Makes the registers base .. base + span - 1 of the named port answer
    // through portIo() until releaseRegisters().  A parallel port's control
    // register is set to idleControl right after the port is taken (-1:
    // left as it is).  A serial port's registers are reached only where the
    // kernel reports its UART at base: anything else behind the name (a USB
    // adapter, another UART) is refused, as writes at base would reach some
    // other device.  The name's kind decides (portKindOf): "LPTN" is a
    // parallel port whatever file it points at, a path what its file is; a
    // path to a file of neither kind is claimed, and refused, as a parallel
    // port.
    virtual PortError claimRegisters(const std::string& name, uint16_t base, uint16_t span, int idleControl) = 0;
    // Ends the claim: no register answers through portIo() until the next.
    virtual void releaseRegisters() = 0;
    // Whether claimRegisters would reach the named serial port's registers
    // at base by direct I/O now (the kernel reports the UART there and
    // grants this process access), without claiming them or choosing direct
    // I/O.
    virtual PortError checkDirectAccess(const std::string& name, uint16_t base, uint16_t span) = 0;
    // The first failure of a register access since the claim (a parallel
    // port that went away); no error for direct I/O, which cannot fail.
    virtual PortError registerFault() const { return {}; }
    // Whether the named port could be opened now, and why not (see
    // probePort).  The Linux system refuses a console (Console) for either
    // kind before anything is opened, here as in every call above.
    virtual PortError probe(const std::string& name) { return probePort(name); }
    // Why the named port would be refused as a port of kind before anything
    // is opened, judged by its device file's stat() alone (judgePortFile):
    // a name without a device file, a file that is not there, a console, a
    // file of another kind.  No error when it may be opened (the open may
    // still fail: busy, no permission, no port behind the file).
    virtual PortError judge(const std::string& name, PortFileKind kind) = 0;
};

// Whether a port error is one judge() gives: found by stat() before the open.
bool judgedBeforeOpen(PortErrorKind kind);

// Whether direct access at base reaches the serial port at path, whose UART
// the kernel reports at reported (0: the driver reports no I/O address).
PortError checkDirectSerialAccess(const std::string& path, unsigned long reported, uint16_t base);
// Whether direct access at the table address may stand in for the parallel
// port name whose device file path ppdev could not use (why: ppdevError).
// Only where the name's usual device file is missing, without its driver or
// closed to this user (no ppdev for us); a port another program holds, a file of
// another kind and a device file a setting names are that port or none, as
// the registers at the table address may be another port.  No error when it
// may; else ppdevError, with path.
PortError checkDirectParallelAccess(const std::string& name, const std::string& path, const PortError& ppdevError);

// The port system in use (the Linux one unless a test installs another; not
// owned).
PortSystem& portSystem();
void setPortSystem(PortSystem* system);  // nullptr restores the Linux one

// Test double.  Serial ports are the test's VirtualSerialPort objects,
// attached by name; register claims succeed and leave portIo() alone (the test
// installs its VirtualPortBus).  Any name can be made to fail with an errno
// (as opening its device file would) or with a port error of its own.
class VirtualPortSystem final : public PortSystem {
public:
    void attachSerial(const std::string& name, std::shared_ptr<VirtualSerialPort> port);
    void refuse(const std::string& name, int errorCode);  // 0 removes the refusal
    void refuse(const std::string& name, const PortError& error);
    // The claimed port goes away: registerFault() gives this error until the
    // registers are released (0 removes it).
    void failRegisters(int errorCode) { registerFault_ = errorCode; }

    bool isOpen(const std::string& name) const;
    struct Claim { std::string name; uint16_t base; uint16_t span; int idleControl; };
    const std::vector<Claim>& claims() const { return claims_; }  // current claims

    std::shared_ptr<SerialPort> openSerial(const std::string& name, PortError* error) override;
    PortError claimRegisters(const std::string& name, uint16_t base, uint16_t span, int idleControl) override;
    // Refused: that refusal; else the error given to refuseDirectAccess.
    PortError checkDirectAccess(const std::string& name, uint16_t base, uint16_t span) override;
    void refuseDirectAccess(const PortError& error) { directRefusal_ = error; }
    void releaseRegisters() override
    {
        claims_.clear();
        registerFault_ = 0;
    }
    PortError registerFault() const override;
    // Refused: that refusal; attached: usable unless open; a parallel port
    // name: usable (its claims succeed); anything else: no such port.
    PortError probe(const std::string& name) override;
    // A name without a device file: why; refused with a reason judge() can
    // give (judgedBeforeOpen): that refusal; any other name is a device file
    // of the kind asked for.
    PortError judge(const std::string& name, PortFileKind kind) override;

private:
    struct OpenToken;
    std::map<std::string, std::shared_ptr<VirtualSerialPort>> ports_;
    std::map<std::string, PortError> refused_;
    std::map<std::string, bool> open_;
    std::vector<Claim> claims_;
    int registerFault_ = 0;
    PortError directRefusal_;
};

}  // namespace platform
