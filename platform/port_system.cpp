/*
 * Gives device operations the machine's ports: the Linux system opens serial ports through
 * TermiosSerialPort and, for one operation at a time, installs a ClaimedRegisters set with
 * setPortIo, which sends a parallel port's registers to ppdev and granted ranges to direct I/O,
 * while the virtual system answers from maps a test fills. claimRegisters must come before any
 * register access and releaseRegisters ends it: it unwatches the direct-I/O parallel entry,
 * uninstalls and empties the set and revokes this thread's grant. openSerial keeps a weak
 * reference to the last serial port, so checkSerialAddress can ask its UART address without a
 * second, exclusive open. The system in use is swapped atomically, and nullptr falls back to the
 * Linux one.
 */
#include "platform/port_system.h"
#include "platform/device_file.h"
#include "platform/direct_port_io.h"
#include "platform/port_io.h"
#include "platform/port_restore.h"
#include "platform/ppdev_port.h"

#include <atomic>
#include <sys/stat.h>
#include <cerrno>

namespace platform {

namespace {

// Port names compare by their device ("Com1" and "COM1" are one port).
std::string portKey(const std::string& name)
{
    // A name with no device file keys as itself, so unknown names still match only their own
    // spelling.
    std::string path = portDevicePath(name);
    return path.empty() ? name : path;
}

// A console is never opened as a port, of either kind: a break or a line
// change there reaches the kernel's console handling, and a serial console
// is a UART with modem lines that every other check lets through.
PortError consoleRefusal(const std::string& path)
{
    // A default PortError is the no-error result, which the callers test with failed().
    return fileNature(path) == FileNature::Console ? portError(PortErrorKind::Console, 0, path) : PortError{};
}

}  // namespace

ClaimedRegisters::ClaimedRegisters() = default;
ClaimedRegisters::~ClaimedRegisters() = default;

void ClaimedRegisters::attach(std::unique_ptr<PpdevPort> port, uint16_t base)
{
    parallel_ = std::move(port);
    base_ = base;
}

void ClaimedRegisters::allow(uint16_t first, uint16_t count, PortIo* backend)
{
    ranges_.push_back({first, count, backend});
}

void ClaimedRegisters::clear()
{
    parallel_.reset();
    ranges_.clear();
}

PortError ClaimedRegisters::fault() const { return parallel_ ? parallel_->fault() : PortError{}; }

// Ranges are searched in the order allow() added them, and the first match wins; e.g. first 0x378,
// count 3: 0x37A gives offset 2 and matches, 0x37B gives 3 and does not.
PortIo* ClaimedRegisters::backendOf(uint16_t address) const
{
    for (const Range& r : ranges_)
        if (address >= r.first && address - r.first < r.count) return r.backend;
    return nullptr;
}

bool ClaimedRegisters::inParallel(uint16_t address) const
{
    // Checked before the ranges, so ppdev answers for offsets 0..2 and the extended control offset
    // even where a granted range overlaps them; other offsets fall through to backendOf.
    return parallel_ && address >= base_ && (address - base_ < 3 || address - base_ == kExtendedControlOffset);
}

uint8_t ClaimedRegisters::in(uint16_t address)
{
    if (inParallel(address)) return parallel_->read(uint16_t(address - base_));
    PortIo* io = backendOf(address);
    // Unclaimed addresses read as an empty bus.
    return io ? io->in(address) : 0xFF;
}

void ClaimedRegisters::out(uint16_t address, uint8_t value)
{
    if (inParallel(address))
        parallel_->write(uint16_t(address - base_), value);
    else if (PortIo* io = backendOf(address))
        io->out(address, value);
}

namespace {

class LinuxPortSystem final : public PortSystem {
public:
    std::shared_ptr<SerialPort> openSerial(const std::string& name, PortError* error) override
    {
        const std::string path = portDevicePath(name);
        // A name whose kind is parallel is refused as NotSerial; a name with no device file gets
        // the path error instead.
        if (path.empty() || portKindOf(name) == PortFileKind::Parallel) {
            if (error) *error = path.empty() ? portPathError(name) : portError(PortErrorKind::NotSerial, 0, path);
            return nullptr;
        }
        if (PortError refusal = consoleRefusal(path); refusal.failed()) {
            if (error) *error = refusal;
            return nullptr;
        }
        std::shared_ptr<TermiosSerialPort> port = TermiosSerialPort::open(path, error);
        // Held weakly, so remembering the port never keeps it open after the operation drops it.
        lastSerial_ = port;
        lastSerialPath_ = path;
        return port;
    }

    PortError claimRegisters(const std::string& name, uint16_t base, uint16_t span, int idleControl) override
    {
        const std::string path = portDevicePath(name);
        if (path.empty()) return portPathError(name);
        if (PortError refusal = consoleRefusal(path); refusal.failed()) return refusal;
        // Every kind that is not serial is claimed as a parallel port: ppdev first, then direct
        // I/O only if checkDirectParallelAccess allows it, direct I/O was chosen and the grant
        // succeeds. The grant is made only when the earlier tests pass, and each of these failures
        // returns the ppdev error, given path if it has none.
        if (portKindOf(name) != PortFileKind::Serial) {
            PortError error;
            if (auto port = PpdevPort::open(path, idleControl, &error)) {
                io_.attach(std::move(port), base);
            } else if (PortError refused = checkDirectParallelAccess(name, path, error);
                       refused.failed() || !DirectPortIo::chosen() || grantParallel(base, span).failed()) {
                // Without ppdev only direct I/O, once chosen through the
                // port-access option, reaches the registers, and only those
                // of the port the name stands for.
                if (error.path.empty()) error.path = path;
                return error;
            } else {
                io_.allow(base, span, &directPortIo());
                io_.allow(uint16_t(base + kExtendedControlOffset), 1, &directPortIo());
                // Both registers are read before idleControl is written, so the watch entry
                // records them as found; fd -1 makes the restore use direct I/O at base. A full
                // table gives -1, which unwatchParallelPort later treats as out of range.
                const uint8_t found = directPortIo().in(base);
                watched_ = watchParallelPort(-1, base, found, directPortIo().in(uint16_t(base + 2)));
                // As through ppdev: the programmer's lines at rest straight
                // after the port is taken.
                if (idleControl >= 0) directPortIo().out(uint16_t(base + 2), uint8_t(idleControl));
                // The data register is written only when the rest names data lines, and only those
                // bits change; e.g. found 0xFF, dataLines 0x0F, data 0x00 writes 0xF0.
                if (const ParallelRest rest = parallelRest(); rest.dataLines != 0)
                    directPortIo().out(base, rest.dataAtRest(found));
            }
        } else {
            // A serial port's registers are granted only where its reported UART address equals
            // base.
            if (PortError error = checkSerialAddress(path, base); error.failed()) return error;
            if (PortError error = directPortIo().grant(base, span); error.failed()) {
                error.path = path;
                return error;
            }
            io_.allow(base, span, &directPortIo());
        }
        // Failures return before this line, so a refused claim leaves portIo() as it was.
        setPortIo(&io_);
        return {};
    }

    PortError checkDirectAccess(const std::string& name, uint16_t base, uint16_t span) override
    {
        const std::string path = portDevicePath(name);
        if (path.empty()) return portPathError(name);
        if (PortError refusal = consoleRefusal(path); refusal.failed()) return refusal;
        if (PortError error = checkSerialAddress(path, base); error.failed()) return error;
        PortError error = DirectPortIo::tryGrant(base, span);
        if (error.failed()) error.path = path;
        return error;
    }

    // Nothing stays reachable between operations: the registers answer as an
    // empty bus again and this thread's direct-I/O grant goes back.
    void releaseRegisters() override
    {
        // Runs before the set is emptied; with fd -1 there is no descriptor to keep open, so the
        // result is not needed.
        unwatchParallelPort(watched_);
        watched_ = -1;
        setPortIo(nullptr);
        io_.clear();
        directPortIo().revoke();
    }
    PortError registerFault() const override { return io_.fault(); }

    PortError probe(const std::string& name) override
    {
        const std::string path = portDevicePath(name);
        if (PortError refusal = consoleRefusal(path); refusal.failed()) return refusal;
        return probePort(name);
    }

    PortError judge(const std::string& name, PortFileKind kind) override
    {
        const std::string path = portDevicePath(name);
        if (path.empty()) return portPathError(name);
        struct stat judged {};
        return judgePortFile(path, kind, judged);
    }

private:
    // The UART behind path, asked of the port the operation holds open (a
    // second open would be refused as the first is exclusive).
    PortError checkSerialAddress(const std::string& path, uint16_t base)
    {
        unsigned long address = 0;
        // Without a live port from openSerial for this same path, one is opened here and released
        // when this local reference goes.
        std::shared_ptr<TermiosSerialPort> port = lastSerial_.lock();
        if (!port || lastSerialPath_ != path) {
            PortError error;
            port = TermiosSerialPort::open(path, &error);
            if (!port) return error;
        }
        // An address the driver does not report counts as 0 when compared with base.
        if (!port->ioAddress(address)) address = 0;
        return checkDirectSerialAccess(path, address, base);
    }

    // The port's registers and its extended control register, for this thread.
    static PortError grantParallel(uint16_t base, uint16_t span)
    {
        PortError error = directPortIo().grant(base, span);
        // base + offset is computed in int, so it cannot wrap; past the 16-bit port space only the
        // base range is granted.
        if (!error.failed() && base + kExtendedControlOffset < 65536)
            error = directPortIo().grant(uint16_t(base + kExtendedControlOffset), 1);
        return error;
    }

    ClaimedRegisters io_;
    std::weak_ptr<TermiosSerialPort> lastSerial_;
    std::string lastSerialPath_;
    // -1 when no direct-I/O parallel port is watched.
    int watched_ = -1;   // the direct-I/O parallel port in the termination handler's table
};

LinuxPortSystem linuxSystem;
// Release on store and acquire on load make a system installed on one thread fully visible to
// another that takes it.
std::atomic<PortSystem*> current{&linuxSystem};

}  // namespace

PortSystem& portSystem() { return *current.load(std::memory_order_acquire); }

void setPortSystem(PortSystem* system) { current.store(system ? system : &linuxSystem, std::memory_order_release); }

// These kinds are found by stat() before any open, which is why judge() may give them.
bool judgedBeforeOpen(PortErrorKind kind)
{
    switch (kind) {
    case PortErrorKind::NoSuchPort:
    case PortErrorKind::Console:
    case PortErrorKind::NotSerial:
    case PortErrorKind::NotParallel:
    case PortErrorKind::BadDeviceSetting: return true;
    default: return false;
    }
}

PortError checkDirectSerialAccess(const std::string& path, unsigned long reported, uint16_t base)
{
    // e.g. reported 0x3F8 and base 0x2F8 give DirectIoElsewhere with value 0x3F8 and value2 0x2F8.
    if (reported == base) return {};
    PortError e = portError(PortErrorKind::DirectIoElsewhere, EADDRNOTAVAIL, path);
    e.value = long(reported);
    e.value2 = base;
    return e;
}

PortError checkDirectParallelAccess(const std::string& name, const std::string& path, const PortError& ppdevError)
{
    // Only the name's default device file qualifies; a path named by a setting keeps the ppdev
    // error.
    const bool usualFile = !path.empty() && path == defaultPortDevicePath(name);
    // Missing, or a device node without its driver (ENODEV, ENXIO), or closed
    // to this user: ppdev is not there for us.
    const PortErrorKind k = ppdevError.kind;
    if (usualFile && (k == PortErrorKind::NoSuchPort || k == PortErrorKind::NoHardware || k == PortErrorKind::NoPermission))
        return {};
    PortError e = ppdevError;
    if (e.path.empty()) e.path = path;
    return e;
}

// ---- VirtualPortSystem ------------------------------------------------------

// Marks its port closed when the last reference to the opened port goes.
struct VirtualPortSystem::OpenToken {
    VirtualPortSystem* system;
    std::string key;
    // Runs when the last copy of the port returned by openSerial goes, so the VirtualPortSystem
    // must outlive those copies.
    ~OpenToken() { system->open_.erase(key); }
};

void VirtualPortSystem::attachSerial(const std::string& name, std::shared_ptr<VirtualSerialPort> port)
{
    ports_[portKey(name)] = std::move(port);
}

void VirtualPortSystem::refuse(const std::string& name, int errorCode)
{
    // Errno 0 removes the refusal rather than storing one.
    if (errorCode)
        refused_[portKey(name)] = openError(errorCode, portDevicePath(name));
    else
        refused_.erase(portKey(name));
}

void VirtualPortSystem::refuse(const std::string& name, const PortError& error)
{
    if (error.failed())
        refused_[portKey(name)] = error;
    else
        refused_.erase(portKey(name));
}

bool VirtualPortSystem::isOpen(const std::string& name) const { return open_.count(portKey(name)) != 0; }

std::shared_ptr<SerialPort> VirtualPortSystem::openSerial(const std::string& name, PortError* error)
{
    const std::string key = portKey(name);
    auto port = ports_.find(key);
    // Probe runs before the lookup, so refused names and already-open ones (EBUSY) fail first; a
    // parallel name that was never attached passes probe and then gets ENOENT.
    if (PortError refusal = probe(name); refusal.failed()) {
        if (error) *error = refusal;
        return nullptr;
    }
    if (port == ports_.end()) {
        if (error) *error = openError(ENOENT, portDevicePath(name));
        return nullptr;
    }
    open_[key] = true;
    // One token per open; open_ holds the key until that token is destroyed.
    std::shared_ptr<OpenToken> token(new OpenToken{this, key});
    auto keep = std::make_shared<std::pair<std::shared_ptr<OpenToken>, std::shared_ptr<VirtualSerialPort>>>(
        token, port->second);
    // Aliasing constructor: the pointer is the virtual port, but it owns the pair, so the token
    // lives as long as any copy.
    return std::shared_ptr<SerialPort>(keep, port->second.get());
}

PortError VirtualPortSystem::registerFault() const
{
    // An error only while a claim is held and failRegisters set a nonzero errno.
    return registerFault_ && !claims_.empty() ? callError(registerFault_, {}) : PortError{};
}

PortError VirtualPortSystem::probe(const std::string& name)
{
    const std::string key = portKey(name);
    if (auto r = refused_.find(key); r != refused_.end()) return r->second;
    // An attached port that is already open answers EBUSY.
    if (ports_.count(key)) return open_.count(key) ? openError(EBUSY, portDevicePath(name)) : PortError{};
    if (portKindOf(name) == PortFileKind::Parallel) return {};
    return openError(ENOENT, portDevicePath(name));
}

PortError VirtualPortSystem::judge(const std::string& name, PortFileKind)
{
    if (portDevicePath(name).empty()) return portPathError(name);
    // Only refusals stat() could find are given here; others wait for the open.
    if (auto r = refused_.find(portKey(name)); r != refused_.end() && judgedBeforeOpen(r->second.kind))
        return r->second;
    return {};
}

PortError VirtualPortSystem::checkDirectAccess(const std::string& name, uint16_t, uint16_t)
{
    if (auto r = refused_.find(portKey(name)); r != refused_.end()) return r->second;
    // Refusals of the name come before the general direct-access refusal.
    return directRefusal_;
}

PortError VirtualPortSystem::claimRegisters(const std::string& name, uint16_t base, uint16_t span,
                                            int idleControl)
{
    if (auto r = refused_.find(portKey(name)); r != refused_.end()) return r->second;
    // Recorded for the test; nothing is granted and portIo() is left alone.
    claims_.push_back({name, base, span, idleControl});
    return {};
}

}  // namespace platform
