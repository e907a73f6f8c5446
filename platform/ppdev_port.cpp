#include "platform/ppdev_port.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
constexpr uint8_t kDirectionBit = 0x20;
}

PpdevRegister ppdevRegister(uint16_t offset)
{
    switch (offset) {
    case 0: return PpdevRegister::Data;
    case 1: return PpdevRegister::Status;
    case 2: return PpdevRegister::Control;
    case kExtendedControlOffset: return PpdevRegister::ExtendedControl;
    default: return PpdevRegister::None;
    }
}

std::unique_ptr<PpdevPort> PpdevPort::open(const std::string& path, int idleControl, SystemError* error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = lastSystemError();
        return nullptr;
    }
    // The claim waits for as long as another user holds the port; a lock
    // taken first turns another program of ours into "busy" at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (error) *error = systemError(errno == EWOULDBLOCK ? EBUSY : errno);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<PpdevPort> port(new PpdevPort(fd));
    if (SystemError e = port->claim(idleControl); e.failed()) {
        if (error) *error = e;
        return nullptr;
    }
    return port;
}

SystemError PpdevPort::claim(int idleControl)
{
    if (control(PPCLAIM, nullptr) != 0) return lastSystemError();
    claimed_ = true;
    if (idleControl >= 0) write(2, uint8_t(idleControl));
    return fault_;
}

PpdevPort::~PpdevPort()
{
    if (claimed_) control(PPRELEASE, nullptr);
    ::close(fd_);
}

int PpdevPort::control(unsigned long request, void* arg) { return ::ioctl(fd_, request, arg); }

bool PpdevPort::call(unsigned long request, void* arg)
{
    if (control(request, arg) == 0) return true;
    if (!fault_.failed()) fault_ = lastSystemError();
    return false;
}

uint8_t PpdevPort::read(uint16_t offset)
{
    unsigned char v = 0xFF;
    switch (ppdevRegister(offset)) {
    case PpdevRegister::Data: call(PPRDATA, &v); break;
    case PpdevRegister::Status: call(PPRSTATUS, &v); break;
    case PpdevRegister::Control:
        call(PPRCONTROL, &v);
        v = uint8_t((v & ~kDirectionBit) | (dataInput_ ? kDirectionBit : 0));
        break;
    case PpdevRegister::ExtendedControl: v = ecr_; break;
    case PpdevRegister::None: break;
    }
    return v;
}

void PpdevPort::write(uint16_t offset, uint8_t value)
{
    switch (ppdevRegister(offset)) {
    case PpdevRegister::Data: {
        unsigned char v = value;
        call(PPWDATA, &v);
        break;
    }
    case PpdevRegister::Control: {
        if (bool(value & kDirectionBit) != dataInput_) setDataDirection(value & kDirectionBit);
        // The direction has its own call; the kernel complains about the bit
        // here.
        unsigned char v = uint8_t(value & ~kDirectionBit);
        call(PPWCONTROL, &v);
        break;
    }
    case PpdevRegister::ExtendedControl: ecr_ = value; break;
    case PpdevRegister::Status:
    case PpdevRegister::None: break;
    }
}

bool PpdevPort::setDataDirection(bool input)
{
    int dir = input ? 1 : 0;
    if (!call(PPDATADIR, &dir)) return false;
    dataInput_ = input;
    return true;
}

}  // namespace platform
