#include "platform/port_error.h"
#include "platform/system_error.h"

#include <cerrno>

namespace platform {

PortError portError(PortErrorKind kind, int code, const std::string& path) { return {kind, code, path}; }

PortError openError(int code, const std::string& path)
{
    switch (code) {
    case 0: return {};
    case ENOENT: return portError(PortErrorKind::NoSuchPort, code, path);
    case EACCES:
    case EPERM: return portError(PortErrorKind::NoPermission, code, path);
    case EBUSY: return portError(PortErrorKind::Busy, code, path);
    // A serial port's device file without its UART opens with EIO; a
    // device file whose driver has no device behind it gives ENXIO or ENODEV.
    case EIO:
    case ENXIO:
    case ENODEV: return portError(PortErrorKind::NoHardware, code, path);
    default: return portError(PortErrorKind::System, code, path);
    }
}

PortError callError(int code, const std::string& path)
{
    switch (code) {
    case 0: return {};
    case EIO:
    case ENXIO:
    case ENODEV: return portError(PortErrorKind::HungUp, code, path);
    default: return portError(PortErrorKind::System, code, path);
    }
}

const char* kindName(PortErrorKind kind)
{
    switch (kind) {
    case PortErrorKind::None: return "None";
    case PortErrorKind::System: return "System";
    case PortErrorKind::NoSuchPort: return "NoSuchPort";
    case PortErrorKind::NoPermission: return "NoPermission";
    case PortErrorKind::Busy: return "Busy";
    case PortErrorKind::ClaimTimedOut: return "ClaimTimedOut";
    case PortErrorKind::NotSerial: return "NotSerial";
    case PortErrorKind::NotParallel: return "NotParallel";
    case PortErrorKind::NoModemLines: return "NoModemLines";
    case PortErrorKind::Console: return "Console";
    case PortErrorKind::NoHardware: return "NoHardware";
    case PortErrorKind::HungUp: return "HungUp";
    case PortErrorKind::DirectIoDenied: return "DirectIoDenied";
    case PortErrorKind::DirectIoUnavailable: return "DirectIoUnavailable";
    case PortErrorKind::DirectIoElsewhere: return "DirectIoElsewhere";
    case PortErrorKind::RateRefused: return "RateRefused";
    case PortErrorKind::WriteTimedOut: return "WriteTimedOut";
    case PortErrorKind::BadDeviceSetting: return "BadDeviceSetting";
    }
    return "?";
}

std::string describe(const PortError& error)
{
    std::string text = kindName(error.kind);
    if (error.code) text += " (" + systemErrorText(error.code) + ")";
    if (!error.path.empty()) text += " " + error.path;
    if (error.value || error.value2) {
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly)
        // about " " + std::to_string(...).
        text += ' ';
        text += std::to_string(error.value);
        text += '/';
        text += std::to_string(error.value2);
    }
    return text;
}

}  // namespace platform
