#include "platform/serial_port.h"
#include "platform/number_text.h"
#include "platform/ppdev_port.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

namespace platform {

namespace {

// "Com3" -> 3 for prefix "COM"; 0 when name is not prefix + a number >= 1.
int numberAfter(const std::string& name, const char* prefix)
{
    const size_t len = std::char_traits<char>::length(prefix);
    if (name.size() <= len) return 0;
    for (size_t i = 0; i < len; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) return 0;
    const std::optional<int64_t> n = readNumber(std::string_view(name).substr(len));
    return n && *n >= 1 && *n <= std::numeric_limits<int>::max() ? int(*n) : 0;
}

// Port names the user pointed at other device files, by upper-case name; an
// empty path marks a setting that was refused (its value in refusedSettings).
std::map<std::string, std::string>& pathOverrides()
{
    static std::map<std::string, std::string> overrides;
    return overrides;
}
std::map<std::string, std::string>& refusedSettings()
{
    static std::map<std::string, std::string> refused;
    return refused;
}

std::string upper(std::string text)
{
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool isPortName(const std::string& name) { return portNameNumber(name) > 0; }

// The key of a port name's device file setting ("COM1" for "Com 01").
std::string settingKey(const std::string& name) { return upper(canonicalPortName(name)); }

// A name under /dev ("ttyUSB0", "pts/3", "serial/by-id/usb-..."): its path
// there, its "." and ".." taken as written; "" for one that starts with
// "." or ".." (a path from the current folder), whose ".." leaves /dev, or
// that names /dev itself.
std::string underDev(const std::string& value)
{
    std::vector<std::string> parts;
    size_t start = 0;
    bool first = true;
    while (start <= value.size()) {
        const size_t end = std::min(value.find('/', start), value.size());
        const std::string part = value.substr(start, end - start);
        if (first && (part == "." || part == "..")) return {};
        first = false;
        if (part == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return {};
    std::string path = "/dev";
    for (const std::string& part : parts) path += "/" + part;
    return path;
}

// The device file a setting's value names ("" when it names none).
std::string devicePathOf(const std::string& value)
{
    if (value.front() == '/') return value;
    if (value == "~" || value.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        return std::string(home) + value.substr(1);
    }
    if (value.front() == '~') return {};
    return underDev(value);
}

}  // namespace

int portNameNumber(const std::string& name)
{
    if (const int n = numberAfter(name, "COM"); n > 0) return n;
    return numberAfter(name, "LPT");
}

std::string canonicalPortName(const std::string& name)
{
    if (const int n = numberAfter(name, "COM"); n > 0) return "Com" + std::to_string(n);
    if (const int n = numberAfter(name, "LPT"); n > 0) return "LPT" + std::to_string(n);
    return name;
}

bool setPortDevicePath(const std::string& name, const std::string& value)
{
    if (!isPortName(name)) return true;
    const std::string key = settingKey(name);
    refusedSettings().erase(key);
    if (value.empty()) {
        pathOverrides().erase(key);
        return true;
    }
    const std::string path = devicePathOf(value);
    pathOverrides()[key] = path;
    if (path.empty()) refusedSettings()[key] = value;
    return !path.empty();
}

std::string portDevicePath(const std::string& name)
{
    if (auto it = pathOverrides().find(settingKey(name)); it != pathOverrides().end()) return it->second;
    if (std::string path = defaultPortDevicePath(name); !path.empty()) return path;
    if (!name.empty() && name.front() == '/') return name;
    return {};
}

std::string defaultPortDevicePath(const std::string& name)
{
    if (int n = numberAfter(name, "COM"); n > 0) return "/dev/ttyS" + std::to_string(n - 1);
    if (int n = numberAfter(name, "LPT"); n > 0) return "/dev/parport" + std::to_string(n - 1);
    return {};
}

PortError portPathError(const std::string& name)
{
    if (auto it = refusedSettings().find(settingKey(name)); it != refusedSettings().end())
        return portError(PortErrorKind::BadDeviceSetting, 0, it->second);
    return portError(PortErrorKind::NoSuchPort, ENOENT, name);
}

std::optional<PortFileKind> portKindOf(const std::string& name)
{
    if (numberAfter(name, "COM") > 0) return PortFileKind::Serial;
    if (numberAfter(name, "LPT") > 0) return PortFileKind::Parallel;
    return deviceFileKind(portDevicePath(name));
}

bool isSerialPortName(const std::string& name) { return portKindOf(name) == PortFileKind::Serial; }

bool rateAcceptable(int asked, int set)
{
    const int64_t off = std::abs(int64_t(set) - asked);
    return off * 100 <= int64_t(asked) * TermiosSerialPort::kRateTolerancePercent;
}

PortError rateRefused(int asked, int set)
{
    PortError e = portError(PortErrorKind::RateRefused, EINVAL);
    e.value = asked;
    e.value2 = set;
    return e;
}

PortError hangUpError() { return portError(PortErrorKind::HungUp, EIO); }

PortError probePort(const std::string& name)
{
    const std::string path = portDevicePath(name);
    if (path.empty()) return portPathError(name);
    return portKindOf(name) == PortFileKind::Parallel ? PpdevPort::probe(path) : TermiosSerialPort::probe(path);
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
