#include "platform/port_system.h"
#include "platform/direct_port_io.h"
#include "platform/port_io.h"
#include "platform/ppdev_port.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// Port names compare by their device ("Com1" and "COM1" are one port).
std::string portKey(const std::string& name)
{
    std::string path = portDevicePath(name);
    return path.empty() ? name : path;
}

bool isParallelPath(const std::string& path) { return path.rfind("/dev/parport", 0) == 0; }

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

SystemError ClaimedRegisters::fault() const { return parallel_ ? parallel_->fault() : SystemError{}; }

PortIo* ClaimedRegisters::backendOf(uint16_t address) const
{
    for (const Range& r : ranges_)
        if (address >= r.first && address - r.first < r.count) return r.backend;
    return nullptr;
}

bool ClaimedRegisters::inParallel(uint16_t address) const
{
    return parallel_ && address >= base_ && (address - base_ < 3 || address - base_ == kExtendedControlOffset);
}

uint8_t ClaimedRegisters::in(uint16_t address)
{
    if (inParallel(address)) return parallel_->read(uint16_t(address - base_));
    PortIo* io = backendOf(address);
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
    std::shared_ptr<SerialPort> openSerial(const std::string& name, SystemError* error) override
    {
        const std::string path = portDevicePath(name);
        if (path.empty() || isParallelPath(path)) {
            if (error) *error = systemError(ENOENT);
            return nullptr;
        }
        std::shared_ptr<TermiosSerialPort> port = TermiosSerialPort::open(path, error);
        lastSerial_ = port;
        lastSerialPath_ = path;
        return port;
    }

    SystemError claimRegisters(const std::string& name, uint16_t base, uint16_t span, int idleControl) override
    {
        const std::string path = portDevicePath(name);
        if (isParallelPath(path)) {
            SystemError error;
            if (auto port = PpdevPort::open(path, idleControl, &error)) {
                io_.attach(std::move(port), base);
            } else if (!DirectPortIo::chosen() || grantParallel(base, span).failed()) {
                // Without ppdev only direct I/O, once chosen through the
                // port-access option, reaches the registers.
                return error;
            } else {
                io_.allow(base, span, &directPortIo());
                io_.allow(uint16_t(base + kExtendedControlOffset), 1, &directPortIo());
            }
        } else {
            if (SystemError error = checkSerialAddress(path, base); error.failed()) return error;
            if (SystemError error = directPortIo().grant(base, span); error.failed())
                return directAccessRefused(error);
            io_.allow(base, span, &directPortIo());
        }
        setPortIo(&io_);
        return {};
    }

    // Nothing stays reachable between operations: the registers answer as an
    // empty bus again and this thread's direct-I/O grant goes back.
    void releaseRegisters() override
    {
        setPortIo(nullptr);
        io_.clear();
        directPortIo().revoke();
    }
    SystemError registerFault() const override { return io_.fault(); }

private:
    // The UART behind path, asked of the port the operation holds open (a
    // second open would be refused as the first is exclusive).
    SystemError checkSerialAddress(const std::string& path, uint16_t base)
    {
        unsigned long address = 0;
        std::shared_ptr<TermiosSerialPort> port = lastSerial_.lock();
        if (!port || lastSerialPath_ != path) {
            SystemError error;
            port = TermiosSerialPort::open(path, &error);
            if (!port) return error;
        }
        if (!port->ioAddress(address)) address = 0;
        return checkDirectSerialAccess(path, address, base);
    }

    // The port's registers and its extended control register, for this thread.
    static SystemError grantParallel(uint16_t base, uint16_t span)
    {
        SystemError error = directPortIo().grant(base, span);
        if (!error.failed() && base + kExtendedControlOffset < 65536)
            error = directPortIo().grant(uint16_t(base + kExtendedControlOffset), 1);
        return error;
    }

    ClaimedRegisters io_;
    std::weak_ptr<TermiosSerialPort> lastSerial_;
    std::string lastSerialPath_;
};

std::string hex(unsigned long v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lX", v);
    return text;
}

LinuxPortSystem linuxSystem;
std::atomic<PortSystem*> current{&linuxSystem};

}  // namespace

PortSystem& portSystem() { return *current.load(std::memory_order_acquire); }

void setPortSystem(PortSystem* system) { current.store(system ? system : &linuxSystem, std::memory_order_release); }

SystemError checkDirectSerialAccess(const std::string& path, unsigned long reported, uint16_t base)
{
    if (reported == base) return {};
    const std::string where = reported ? "at I/O address " + hex(reported) : "with no I/O address (a USB adapter?)";
    return {EADDRNOTAVAIL, "the kernel reports " + path + " " + where + ", but direct I/O would write to " +
                               hex(base) + "; choose the \"Windows API\" interface"};
}

SystemError directAccessRefused(const SystemError& grant)
{
    if (grant.code != EPERM && grant.code != EACCES) return grant;
    return {grant.code, "direct register access needs root or CAP_SYS_RAWIO and a kernel that allows it (" +
                            grant.text + "); choose the \"Windows API\" interface"};
}

std::string portAdvice(const std::string& path, int code)
{
    const bool parallel = isParallelPath(path);
    switch (code) {
    case ENOENT:
        return parallel ? "no such port, or the ppdev module is not loaded (modprobe ppdev)" : "no such port";
    case EACCES:
        return std::string("the user needs the group ") + (parallel ? "lp" : "dialout") +
               " (sudo adduser $USER " + (parallel ? "lp" : "dialout") + ", then log in again)";
    case EIO:
    case ENXIO:
    case ENODEV: return parallel ? "the port is not there" : "no UART answers at this port (most PCs have no Com2)";
    case EBUSY: return "another program is using the port";
    default: return {};
    }
}

// ---- VirtualPortSystem ------------------------------------------------------

// Marks its port closed when the last reference to the opened port goes.
struct VirtualPortSystem::OpenToken {
    VirtualPortSystem* system;
    std::string key;
    ~OpenToken() { system->open_.erase(key); }
};

void VirtualPortSystem::attachSerial(const std::string& name, std::shared_ptr<VirtualSerialPort> port)
{
    ports_[portKey(name)] = std::move(port);
}

void VirtualPortSystem::refuse(const std::string& name, int errorCode)
{
    if (errorCode)
        refused_[portKey(name)] = errorCode;
    else
        refused_.erase(portKey(name));
}

bool VirtualPortSystem::isOpen(const std::string& name) const { return open_.count(portKey(name)) != 0; }

std::shared_ptr<SerialPort> VirtualPortSystem::openSerial(const std::string& name, SystemError* error)
{
    const std::string key = portKey(name);
    int code = 0;
    auto port = ports_.find(key);
    if (auto r = refused_.find(key); r != refused_.end())
        code = r->second;
    else if (port == ports_.end())
        code = ENOENT;
    else if (open_.count(key))
        code = EBUSY;
    if (code) {
        if (error) *error = systemError(code);
        return nullptr;
    }
    open_[key] = true;
    std::shared_ptr<OpenToken> token(new OpenToken{this, key});
    auto keep = std::make_shared<std::pair<std::shared_ptr<OpenToken>, std::shared_ptr<VirtualSerialPort>>>(
        token, port->second);
    return std::shared_ptr<SerialPort>(keep, port->second.get());
}

SystemError VirtualPortSystem::registerFault() const
{
    return registerFault_ && !claims_.empty() ? systemError(registerFault_) : SystemError{};
}

SystemError VirtualPortSystem::claimRegisters(const std::string& name, uint16_t base, uint16_t span,
                                              int idleControl)
{
    if (auto r = refused_.find(portKey(name)); r != refused_.end()) return systemError(r->second);
    claims_.push_back({name, base, span, idleControl});
    return {};
}

}  // namespace platform
