#include "platform/serial_port.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// "Com3" -> 3 for prefix "COM"; 0 when name is not prefix + a number >= 1.
int numberAfter(const std::string& name, const char* prefix)
{
    const size_t len = std::char_traits<char>::length(prefix);
    if (name.size() <= len || name.size() > len + 3) return 0;
    for (size_t i = 0; i < len; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) return 0;
    int n = 0;
    for (size_t i = len; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Port names the user pointed at other device files, by upper-case name.
std::map<std::string, std::string>& pathOverrides()
{
    static std::map<std::string, std::string> overrides;
    return overrides;
}

std::string upper(std::string text)
{
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void setPortDevicePath(const std::string& name, const std::string& path)
{
    if (numberAfter(name, "COM") <= 0 && numberAfter(name, "LPT") <= 0) return;
    if (path.empty() || path.front() != '/')
        pathOverrides().erase(upper(name));
    else
        pathOverrides()[upper(name)] = path;
}

std::string portDevicePath(const std::string& name)
{
    if (auto it = pathOverrides().find(upper(name)); it != pathOverrides().end()) return it->second;
    if (int n = numberAfter(name, "COM"); n > 0) return "/dev/ttyS" + std::to_string(n - 1);
    if (int n = numberAfter(name, "LPT"); n > 0) return "/dev/parport" + std::to_string(n - 1);
    if (!name.empty() && name.front() == '/') return name;
    return {};
}

bool isSerialPortName(const std::string& name)
{
    if (numberAfter(name, "COM") > 0) return true;
    if (numberAfter(name, "LPT") > 0) return false;
    const std::string path = portDevicePath(name);
    return !path.empty() && path.rfind("/dev/parport", 0) != 0;
}

bool rateAcceptable(int asked, int set)
{
    const int64_t off = std::abs(int64_t(set) - asked);
    return off * 100 <= int64_t(asked) * TermiosSerialPort::kRateTolerancePercent;
}

SystemError rateRefused(int asked, int set)
{
    return {EINVAL, "the driver does not support " + std::to_string(asked) + " baud (it would set " +
                        std::to_string(set) + " baud)"};
}

SystemError hangUpError() { return {EIO, systemErrorText(EIO) + " (the device hung up: unplugged?)"}; }

bool probePort(const std::string& name)
{
    const std::string path = portDevicePath(name);
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Another program holding the port (a tty in exclusive mode, or any
    // port under a lock) makes it unusable now.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// ---- VirtualSerialPort ----------------------------------------------------

void VirtualSerialPort::hangUp()
{
    hungUp_ = true;
    input_.clear();
}

// False, with the fault kept, once the device has hung up.
bool VirtualSerialPort::live()
{
    if (!hungUp_) return true;
    if (!fault_.failed()) fault_ = hangUpError();
    return false;
}

void VirtualSerialPort::record(Event e, int value)
{
    records_.push_back({e, value});
    if (listener_) listener_->changed(*this, records_.back());
}

void VirtualSerialPort::queueInput(const std::vector<uint8_t>& bytes)
{
    input_.insert(input_.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> VirtualSerialPort::written() const
{
    std::vector<uint8_t> out;
    for (const Record& r : records_)
        if (r.event == Event::Byte) out.push_back(uint8_t(r.value));
    return out;
}

bool VirtualSerialPort::getParams(SerialParams& params)
{
    if (!live()) return false;
    params = params_;
    return true;
}

bool VirtualSerialPort::setParams(const SerialParams& params)
{
    if (!live()) return false;
    if (forcedRate_ && !rateAcceptable(params.baud, forcedRate_)) {
        if (!fault_.failed()) fault_ = rateRefused(params.baud, forcedRate_);
        return false;
    }
    params_ = params;
    record(Event::Params, params.baud);
    return true;
}

bool VirtualSerialPort::setTimeouts(const SerialTimeouts& timeouts)
{
    timeouts_ = timeouts;
    return true;
}

bool VirtualSerialPort::setDtr(bool on)
{
    if (!live()) return false;
    dtr_ = on;
    record(Event::Dtr, on);
    return true;
}

bool VirtualSerialPort::setRts(bool on)
{
    if (!live()) return false;
    rts_ = on;
    record(Event::Rts, on);
    return true;
}

bool VirtualSerialPort::setBreak(bool on)
{
    if (!live()) return false;
    break_ = on;
    record(Event::Break, on);
    return true;
}

bool VirtualSerialPort::modemStatus(uint8_t& status)
{
    if (!live()) return false;
    status = modem_ & (kCts | kDsr | kRing | kDcd);
    return true;
}

bool VirtualSerialPort::purge(bool input, bool output)
{
    if (!live()) return false;
    if (input) input_.clear();
    record(Event::Purge, (input ? 1 : 0) | (output ? 2 : 0));
    return true;
}

int VirtualSerialPort::read(uint8_t* data, int n)
{
    if (!live()) return -1;
    const int count = std::min<int>(n, int(input_.size()));
    for (int i = 0; i < count; ++i) {
        data[i] = input_.front();
        input_.pop_front();
    }
    return count;
}

int VirtualSerialPort::write(const uint8_t* data, int n)
{
    if (!live()) return -1;
    for (int i = 0; i < n; ++i) record(Event::Byte, data[i]);
    return n;
}

}  // namespace platform
