#include "platform/ppdev_port.h"
#include "platform/device_file.h"
#include "platform/port_restore.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {
constexpr uint8_t kDirectionBit = 0x20;

// Opens path as a parallel port short of the claim: its descriptor, or why it
// is none.  What the file is comes before the open, by stat(): a file that
// is no parallel port (a tty, a pseudo-terminal, /dev/null, a FIFO, a link
// to any of them) is never opened; a port another program of ours holds is
// busy.
int openUnclaimed(const std::string& path, PortError* error)
{
    struct stat judged {};
    if (PortError e = judgePortFile(path, PortFileKind::Parallel, judged); e.failed()) {
        if (error) *error = e;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = openError(errno, path);
        return -1;
    }
    PortError refusal;
    // Another file put in its place since: judged again next time.
    if (!sameFile(fd, judged))
        refusal = portError(PortErrorKind::NotParallel, ENOTTY, path);
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        refusal = errno == EWOULDBLOCK ? portError(PortErrorKind::Busy, EBUSY, path) : openError(errno, path);
    if (!refusal.failed()) return fd;
    if (error) *error = refusal;
    closeLockedPort(fd);
    return -1;
}

}  // namespace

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

std::unique_ptr<PpdevPort> PpdevPort::open(const std::string& path, int idleControl, PortError* error)
{
    // The claim waits for as long as another user holds the port; the lock
    // taken first turns another program of ours into "busy" at once.
    const int fd = openUnclaimed(path, error);
    if (fd < 0) return nullptr;
    return claimed(std::unique_ptr<PpdevPort>(new PpdevPort(fd)), idleControl, kClaimTimeoutMs, error);
}

PortError PpdevPort::probe(const std::string& path)
{
    PortError error;
    const int fd = openUnclaimed(path, &error);
    if (fd >= 0) closeLockedPort(fd);
    return error;
}

// The claim waits in the kernel for as long as the holder keeps the port, and
// nothing interrupts it but a signal; it runs on a thread of its own.  When
// the time is up that thread is left to finish: it takes the port over and
// lets it go (release and close) once its claim returns.
std::unique_ptr<PpdevPort> PpdevPort::claimed(std::unique_ptr<PpdevPort> port, int idleControl, int timeoutMs,
                                              PortError* error)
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
        int result = 0, code = 0;
        do {
            result = p->control(PPCLAIM, nullptr);
            code = errno;
        } while (result != 0 && code == EINTR);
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
        if (error) {
            // Another program or driver (the printer driver while printing)
            // keeps the port.
            *error = portError(PortErrorKind::ClaimTimedOut, EBUSY);
            error->value = timeoutMs;
        }
        return nullptr;
    }
    if (claim->result != 0) {
        const int code = claim->code;
        if (error)
            *error = code == ENOTTY || code == EINVAL ? portError(PortErrorKind::NotParallel, code) : openError(code, {});
        return nullptr;
    }
    port->claimed_ = true;
    const int found = port->watchForTermination();
    // The programmer's lines at rest at once, supply and VPP first (on the
    // control register where it has them), so that the port is never left
    // powered as it was found, whatever ends the process from now on.
    if (idleControl >= 0) port->write(2, uint8_t(idleControl));
    if (const ParallelRest rest = parallelRest(); rest.dataLines != 0 && found >= 0)
        port->write(0, rest.dataAtRest(uint8_t(found)));
    if (port->fault_.failed()) {
        if (error) *error = port->fault_;
        return nullptr;
    }
    return port;
}

int PpdevPort::watchForTermination()
{
    unsigned char data = 0, lines = 0;
    if (control(PPRDATA, &data) != 0 || control(PPRCONTROL, &lines) != 0) return -1;
    watched_ = watchParallelPort(fd_, 0, data, lines);
    return data;
}

PpdevPort::~PpdevPort()
{
    // Out of the termination handler's table before the descriptor goes;
    // once the handler gives the ports back the port stays open for it (the
    // handler ends the process).
    if (!unwatchParallelPort(watched_)) return;
    if (claimed_ && fault_.kind != PortErrorKind::HungUp) control(PPRELEASE, nullptr);
    closeLockedPort(fd_);
}

int PpdevPort::control(unsigned long request, void* arg) { return ::ioctl(fd_, request, arg); }

bool PpdevPort::call(unsigned long request, void* arg)
{
    // A port that has gone (unplugged) gets no more calls.
    if (fault_.kind == PortErrorKind::HungUp) return false;
    int result = -1;
    if (request == PPWDATA || request == PPWCONTROL || request == PPDATADIR) {
        const PortWrite write;
        if (!write) return false;   // the termination handler is giving the port back
        result = control(request, arg);
    } else {
        result = control(request, arg);
    }
    if (result == 0) return true;
    if (!fault_.failed()) fault_ = callError(errno, {});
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
