#include "platform/ppdev_port.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    return claimed(std::unique_ptr<PpdevPort>(new PpdevPort(fd)), idleControl, kClaimTimeoutMs, error);
}

// The claim waits in the kernel for as long as the holder keeps the port, and
// nothing interrupts it but a signal; it runs on a thread of its own.  When
// the time is up that thread is left to finish: it takes the port over and
// lets it go (release and close) once its claim returns.
std::unique_ptr<PpdevPort> PpdevPort::claimed(std::unique_ptr<PpdevPort> port, int idleControl, int timeoutMs,
                                              SystemError* error)
{
    struct Claim {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        int result = 0;
        int code = 0;
        std::unique_ptr<PpdevPort> abandoned;
    };
    auto claim = std::make_shared<Claim>();
    PpdevPort* p = port.get();
    std::thread([claim, p] {
        const int result = p->control(PPCLAIM, nullptr);
        const int code = errno;
        std::unique_lock lock(claim->mutex);
        if (claim->abandoned) {
            p->claimed_ = result == 0;
            std::unique_ptr<PpdevPort> late = std::move(claim->abandoned);
            lock.unlock();
            return;   // late goes here: released and closed
        }
        claim->result = result;
        claim->code = code;
        claim->finished = true;
        claim->done.notify_all();
    }).detach();

    std::unique_lock lock(claim->mutex);
    if (!claim->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return claim->finished; })) {
        claim->abandoned = std::move(port);
        if (error)
            *error = {EBUSY, "busy: another program or driver (the printer driver while printing?) holds the "
                             "port and did not let it go within " +
                                 std::to_string(timeoutMs) + " ms"};
        return nullptr;
    }
    if (claim->result != 0) {
        const int code = claim->code;
        if (error)
            *error = code == ENOTTY || code == EINVAL
                         ? SystemError{code, "not a parallel port (" + systemErrorText(code) + ")"}
                         : systemError(code);
        return nullptr;
    }
    port->claimed_ = true;
    if (idleControl >= 0) port->write(2, uint8_t(idleControl));
    if (port->fault_.failed()) {
        if (error) *error = port->fault_;
        return nullptr;
    }
    return port;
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
