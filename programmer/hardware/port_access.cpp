#include "programmer/hardware/port_access.h"

#include "platform/clock.h"
#include "platform/device_file.h"
#include "platform/direct_port_io.h"
#include "platform/port_io.h"
#include "platform/port_restore.h"
#include "platform/port_system.h"
#include "platform/system_error.h"
#include "programmer/hardware/driver.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/line_stop.h"
#include "programmer/hardware/lines.h"
#include "programmer/lang/port_texts.h"
#include "programmer/lang/run_texts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace brennik {

namespace {

// User code may not touch the interrupt flag on this system.  MaskingAllowed
// is false here (the system is protected), so this is never reached.
class SystemInterruptFlag final : public InterruptFlag {
public:
    void clear() override {}
    void set() override {}
};

SystemInterruptFlag systemFlag;
InterruptFlag* interruptFlag = &systemFlag;
bool (*versionTest)() = &IsWindowsNT;

bool MaskingAllowed() { return !versionTest() && !Api; }

// The serial port of the running operation as the line operations reach it:
// every call first looks whether the running sequence has been asked to
// stop (line_stop.h).
class WatchedSerialPort final : public platform::SerialPort {
public:
    explicit WatchedSerialPort(std::shared_ptr<platform::SerialPort> port) : port_(std::move(port)) {}
    bool getParams(platform::SerialParams& p) override { return StopPoint(), port_->getParams(p); }
    bool setParams(const platform::SerialParams& p) override { return StopPoint(), port_->setParams(p); }
    bool setTimeouts(const platform::SerialTimeouts& t) override { return StopPoint(), port_->setTimeouts(t); }
    bool setDtr(bool on) override { return StopPoint(), port_->setDtr(on); }
    bool setRts(bool on) override { return StopPoint(), port_->setRts(on); }
    bool setBreak(bool on) override { return StopPoint(), port_->setBreak(on); }
    bool modemStatus(uint8_t& status) override { return StopPoint(), port_->modemStatus(status); }
    bool purge(bool input, bool output) override { return StopPoint(), port_->purge(input, output); }
    int read(uint8_t* data, int n) override { return StopPoint(), port_->read(data, n); }
    int write(const uint8_t* data, int n) override { return StopPoint(), port_->write(data, n); }
    const platform::PortError& fault() const override { return port_->fault(); }

private:
    std::shared_ptr<platform::SerialPort> port_;
};

std::shared_ptr<platform::SerialPort> openSerial;  // the port opened
std::unique_ptr<WatchedSerialPort> watchedSerial;  // what CommHandle points at
std::string openName;
bool registersClaimed = false;

constexpr uint16_t kUartSpan = 8;
constexpr uint16_t kParallelSpan = 3;

}  // namespace

uint8_t PortIn(uint16_t address)
{
    StopPoint();
    return platform::portIo().in(address);
}

void PortOut(uint16_t address, uint8_t value)
{
    StopPoint();
    platform::portIo().out(address, value);
}

void SleepMs(int milliseconds)
{
    StopPoint();
    if (const std::function<bool()>* stop = WatchedStop()) {
        platform::clock().sleepMsUnless(milliseconds, *stop);
        StopPoint();
    } else {
        platform::clock().sleepMs(milliseconds);
    }
}

void DelayMicroseconds(int64_t microseconds)
{
    StopPoint();
    if (microseconds == 0) return;
    platform::clock().busyWaitUs(microseconds);
}

void DisableInterrupts()
{
    if (MaskingAllowed()) interruptFlag->clear();
}

void EnableInterrupts()
{
    if (MaskingAllowed()) interruptFlag->set();
}

void EnterCritical()
{
    ++CriticalDepth;
    DisableInterrupts();
}

void LeaveCritical()
{
    --CriticalDepth;
    if (CriticalDepth == 0) EnableInterrupts();
}

void SetInterruptFlag(InterruptFlag* flag) { interruptFlag = flag ? flag : &systemFlag; }

void SetVersionTest(bool (*isWindowsNT)()) { versionTest = isWindowsNT ? isWindowsNT : &IsWindowsNT; }

namespace {

std::string WithoutMnemonic(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        out += caption[i];
        if (caption[i] == '&') ++i;
    }
    return out;
}

// Whether a port is opened as a parallel port for the lines of a
// programmer type: "LPTn" or a ppdev device's path is one, "ComN" or a serial
// tty's path is not; a path to a file of neither kind is opened as the kind
// the type's lines need (and refused for what it is).
bool OpensAsParallel(int programmerType, const std::string& port)
{
    if (const auto kind = platform::portKindOf(port)) return *kind == platform::PortFileKind::Parallel;
    const ProgrammerTypeInfo* type = FindProgrammerType(programmerType);
    return type && !type->serial;
}

// The kind a port's messages speak of: the one the running programmer's
// lines open it as.
bool IsParallelName(const std::string& port) { return OpensAsParallel(ProgrammerType, port); }

// The setting that points a port name at its device file: "PortFileCom2".
std::string DeviceSettingName(const std::string& port) { return "PortFile" + platform::canonicalPortName(port); }

bool adviceForRun = false;

// A name that names no port: the setting it came from and the values that
// setting takes (nothing else: every form it names is one the setting
// takes), and in the window where a port is chosen.
std::string UnknownNameReason(const std::string& port, bool smartcardLink)
{
    const std::string setting = smartcardLink ? "SmartPort" : "Port";
    const std::string value = smartcardLink && port.size() > 3 ? port.substr(3) : port;
    const std::string values = Say(smartcardLink ? kSmartPortValues : kPortNameValues);
    if (adviceForRun) return Say(kPortNameUnknown, {setting, value, values});
    return Say(kPortNameUnknownChoose,
               {setting, value, values, Say(kInMenu, {smartcardLink ? SmartcardOptionsPath() : HardwareMenuPath()})});
}

std::string Hex(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

// "Com1" as the hardware dialog's port button says it: "Com 1".
std::string ButtonCaption(const std::string& port)
{
    const size_t digit = port.find_first_of("0123456789");
    return digit == std::string::npos ? port : port.substr(0, digit) + " " + port.substr(digit);
}

// A port name ("Com1", "LPT2") with a device file setting of its own, as
// against a device path.
bool IsPortName(const std::string& port) { return PortNumber(port) > 0; }

std::string Octal(unsigned mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

// Why a user may not open the device file at path: join its group, or, when
// no group may use it, ask the administrator.  usualGroup is the group such
// ports have on most systems.
std::string PermissionReason(const std::string& path, const std::string& usualGroup)
{
    const platform::DeviceFileAccess access = platform::deviceFileAccess(path);
    if (!access.known) return Say(kPortNoPermission, {usualGroup});
    if (access.groupReadWrite) return Say(kPortNoPermission, {access.group});
    return Say(kPortNoPermissionNoGroup, {path, Octal(access.mode), access.owner + ":" + access.group, usualGroup});
}

// Where the port of a message is chosen, as the tail of a sentence: the
// hardware (or in a run -o and Port=), or for the smartcard reader's link its
// options (SmartPort=).
std::string WherePortIsChosen(bool smartcardLink)
{
    return smartcardLink ? WhereToChoose(SmartcardOptionsPath(), "SmartPort=")
                         : WhereToChoose(HardwareMenuPath(), "Port=", "-o");
}

// A device file that is no port of the name's kind (a folder, a socket,
// /dev/null, a pseudo-terminal, the console ...), or a file that a setting
// names and that is not there: the setting that names it and what to give
// instead; "" for a file that may be a port, whose own reason says more.
// A port name's usual device file (no setting names it) is named as that,
// with where to choose another port.
std::string NotAPortReason(const PortError& error, const std::string& path, bool parallel)
{
    using N = platform::FileNature;
    using K = platform::PortErrorKind;
    const K kind = error.system.kind;
    // The console is the port code's verdict, made before the file is
    // opened; any other verdict came from a device that is not the console.
    N nature = platform::fileNature(path);
    if (kind == K::Console)
        nature = N::Console;
    else if (nature == N::Console)
        nature = N::Device;
    const std::string& port = error.port;
    const bool usual = IsPortName(port) && platform::portDevicePath(port) == platform::defaultPortDevicePath(port);
    const std::string setting = IsPortName(port) ? DeviceSettingName(port) : "Port";
    // What to give instead: a device file setting takes names under /dev
    // and the home folder, Port= port names and full paths.
    const Phrase& forms = IsPortName(port) ? (parallel ? kParallelFileForms : kSerialFileForms)
                                           : (parallel ? kParallelPortForms : kSerialPortForms);
    const Phrase* what = nullptr;
    switch (nature) {
    case N::Folder: what = &kFileFolder; break;
    case N::Socket: what = &kFileSocket; break;
    case N::Fifo: what = &kFileFifo; break;
    case N::Regular: what = &kFileRegular; break;
    case N::LinkLoop: what = &kFileLinkLoop; break;
    case N::ThroughFile: what = &kFileThroughFile; break;
    case N::Terminal: what = &kFileTerminal; break;
    case N::Console: what = &kFileConsole; break;
    case N::PseudoTerminal: what = &kFilePseudoTerminal; break;
    case N::ParallelPort:
        if (!parallel) what = &kFileParallelPort;
        // A ppdev node a setting names, with no port behind it.
        if (parallel && kind == K::NoHardware && !usual) what = &kFileNoPortBehind;
        break;
    case N::Device:
        // A device that is no port of the kind (/dev/null), a tty without
        // modem lines that a setting names (a USB gadget's ttyGS0), or a
        // serial port's file a setting names with no port behind it; any
        // other trouble with a device has a reason of its own.
        if (kind == K::NotSerial || kind == K::NotParallel) what = &kFileOtherDevice;
        if (kind == K::NoModemLines && !usual) what = &kFileWithoutModemLines;
        if (kind == K::NoHardware && !usual) what = &kFileNoPortBehind;
        break;
    case N::Missing:
    case N::DanglingLink:
        if (usual || kind != K::NoSuchPort) return {};
        return Say(parallel ? kPortFileMissingParallel : kPortFileMissingSerial, {setting, path, Say(forms)});
    }
    if (!what) return {};
    if (usual)
        return Say(kPortUsualFileNoPort, {Say(*what), WherePortIsChosen(error.smartcardLink), port, setting,
                                          parallel ? "parport1" : "ttyUSB0"});
    return Say(parallel ? kPortFileNotParallel : kPortFileNotSerial, {setting, path, Say(*what), Say(forms)});
}

// A port that is simply not there, as against one that is there but cannot
// be used.
bool NotThere(const platform::PortError& e)
{
    return e.kind == platform::PortErrorKind::NoSuchPort || e.kind == platform::PortErrorKind::NoHardware;
}

}  // namespace

std::string HardwareMenuPath() { return WithoutMnemonic(LangText(16)) + " > " + WithoutMnemonic(LangText(19)); }

std::string SmartcardOptionsPath()
{
    return WithoutMnemonic(LangText(16)) + " > " + WithoutMnemonic(LangText(21)) + " > " + WithoutMnemonic(LangText(229));
}

void SetAdviceForRun(bool run) { adviceForRun = run; }

bool AdviceForRun() { return adviceForRun; }

std::string WhereToChoose(const std::string& menuPath, const std::string& settings, const std::string& switches)
{
    if (!adviceForRun) return Say(kInMenu, {menuPath});
    if (switches.empty()) return Say(kInSettingsFile, {settings});
    return Say(kInSwitchesOrSettingsFile, {switches, settings});
}

bool PortKindFits(int programmerType, const std::string& portName)
{
    const ProgrammerTypeInfo* type = FindProgrammerType(programmerType);
    const auto kind = platform::portKindOf(portName);
    return !type || !kind || type->serial == (*kind == platform::PortFileKind::Serial);
}

std::string PortError::where() const
{
    const std::string path = platform::portDevicePath(port);
    return !path.empty() && path != port ? port + " (" + path + ")" : port;
}

std::string PortError::reason() const
{
    using K = platform::PortErrorKind;
    const bool parallel = IsParallelName(port);
    const std::string systemText = platform::systemErrorText(system.code);
    const std::string& windowsApi = LangText(200);
    if (unknownName) return UnknownNameReason(port, smartcardLink);
    if (misfitType >= 0) {
        const std::string where = WhereToChoose(HardwareMenuPath(), "Programmer=, Port=", "-g, -o");
        return Say(parallel ? kSerialProgrammerOnParallelPort : kParallelProgrammerOnSerialPort,
                   {ProgrammerTypeCaption(misfitType), this->where(), where});
    }
    const std::string path = system.path.empty() ? platform::portDevicePath(port) : system.path;
    switch (system.kind) {
    case K::System:
    case K::NoSuchPort:
    case K::NoHardware:
    case K::NotSerial:
    case K::NotParallel:
    case K::NoModemLines:
    case K::Console:
        if (std::string notAPort = NotAPortReason(*this, path, parallel); !notAPort.empty()) return notAPort;
        break;
    default: break;
    }
    const std::string directIoWhere = WhereToChoose(HardwareMenuPath(), "Api=1");
    switch (system.kind) {
    case K::None: return {};
    case K::System: return systemText;
    case K::NoSuchPort: return Say(parallel ? kPortNoSuchParallel : kPortNoSuchSerial);
    case K::NoPermission: return PermissionReason(path, parallel ? "lp" : "dialout");
    case K::Busy: return Say(kPortBusy, {path.empty() ? port : path});
    case K::ClaimTimedOut: return Say(kPortClaimTimedOut, {std::to_string(system.value)});
    case K::NotSerial: return Say(kPortNotSerial);
    case K::NotParallel: return Say(kPortNotParallel);
    case K::NoModemLines: return Say(kPortNoModemLines);
    case K::Console: return {};   // said above
    case K::NoHardware: return Say(parallel ? kPortNotThere : kPortNoUart);
    case K::HungUp: return Say(kPortHungUp, {platform::systemErrorText(system.code ? system.code : EIO)});
    case K::DirectIoDenied:
    case K::DirectIoUnavailable:
        return Say(kPortDirectIoDenied, {systemText, LangText(199), windowsApi, directIoWhere});
    case K::DirectIoElsewhere:
        if (system.value == 0)
            return Say(kPortDirectIoNoAddress, {system.path, Hex(system.value2), windowsApi, directIoWhere});
        return Say(kPortDirectIoElsewhere,
                   {system.path, Hex(system.value), Hex(system.value2), windowsApi, directIoWhere});
    case K::RateRefused:
        return Say(kPortRateRefused, {std::to_string(system.value), std::to_string(system.value2)});
    case K::WriteTimedOut: return Say(kPortWriteTimedOut, {std::to_string(system.value)});
    case K::BadDeviceSetting: return Say(kPortBadSetting, {DeviceSettingName(port), system.path});
    }
    return systemText;
}

std::string PortError::message() const
{
    if (misfitType >= 0 || unknownName) return reason();
    std::string text = Say(inUse ? kPortFailed : kPortCannotOpen, {where(), reason()});
    // A port name whose usual device file is not there, or has no port
    // behind it: most often a PC without that port, or a USB adapter the
    // name does not point at yet.
    if (!inUse && NotThere(system) && IsPortName(port) &&
        platform::portDevicePath(port) == platform::defaultPortDevicePath(port)) {
        const bool parallel = IsParallelName(port);
        text += ". ";
        text += Say(kPortNoSuchAdvice,
                    {port, DeviceSettingName(port), WherePortIsChosen(smartcardLink), parallel ? "parport1" : "ttyUSB0"});
    }
    return text;
}

PortProbe::PortProbe(bool usable)
{
    if (!usable) why.system = platform::portError(platform::PortErrorKind::NoSuchPort, ENOENT);
}

bool PortNumberUsable(int n) { return n >= 1 && n <= kPortCount; }

int PortNumber(const std::string& port)
{
    const int n = platform::portNameNumber(port);
    return PortNumberUsable(n) ? n : 0;
}

bool PortNameUsable(const std::string& port) { return PortNumber(port) > 0 || (!port.empty() && port.front() == '/'); }

namespace {

// A name that names no port, refused before anything is opened (an empty
// name is the commands' own case: no port was chosen).
PortError UnknownName(const std::string& portName)
{
    PortError error{portName, {}};
    error.unknownName = !portName.empty() && !PortNameUsable(portName);
    return error;
}

}  // namespace

PortError JudgePort(int programmerType, const std::string& portName)
{
    if (PortError unknown = UnknownName(portName); unknown.failed()) return unknown;
    if (platform::portDevicePath(portName).empty()) return {portName, platform::portPathError(portName)};
    // A programmer's lines on a port of the other kind would write its
    // control bytes to whatever registers answer there and read nothing.
    if (!PortKindFits(programmerType, portName)) return {portName, {}, false, programmerType};
    const auto kind = OpensAsParallel(programmerType, portName) ? platform::PortFileKind::Parallel
                                                                : platform::PortFileKind::Serial;
    return {portName, platform::portSystem().judge(portName, kind)};
}

PortError JudgeChosenPort(int programmerType, const std::string& portName)
{
    if (PortError judged = JudgePort(programmerType, portName); judged.failed()) return judged;
    if (!OpensAsParallel(programmerType, portName)) return {portName, {}};
    PortError probed{portName, platform::portSystem().probe(portName)};
    if (probed.system.kind != platform::PortErrorKind::NoHardware) return {portName, {}};
    if (platform::DirectPortIo::chosen() &&
        !platform::checkDirectParallelAccess(portName, platform::portDevicePath(portName), probed.system).failed())
        return {portName, {}};
    return probed;
}

PortProbe CheckPort(const std::string& portName)
{
    if (PortError unknown = UnknownName(portName); unknown.failed()) return unknown;
    return PortError{portName, platform::portSystem().probe(portName)};
}

std::string UnusablePortsText(const std::array<PortProbe, 4>& probes)
{
    std::vector<std::pair<std::string, std::string>> lines;   // reason, ports
    for (const PortProbe& p : probes) {
        if (p) continue;
        const std::string reason = p.why.reason();
        auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == reason; });
        if (line == lines.end())
            lines.push_back({reason, ButtonCaption(p.why.port)});
        else
            line->second += ", " + ButtonCaption(p.why.port);
    }
    std::string text;
    for (const auto& [reason, ports] : lines) {
        if (!text.empty()) text += '\n';  // not "\n" + Say(...): GCC 12 at -O3 warns wrongly (-Wrestrict)
        text += Say(kTextWithDetail, {ports, reason});
    }
    return text;
}

std::string NoUsablePortMessage(int programmerType)
{
    const ProgrammerTypeInfo* type = FindProgrammerType(programmerType);
    const std::string prefix = type && type->serial ? "Com" : "LPT";
    const std::string programmerCaption = ProgrammerTypeCaption(programmerType);
    // A run has no dialog that found no port: its setting is empty.
    if (adviceForRun) return Say(kNoPortInRun, {programmerCaption, WherePortIsChosen(false)});
    // A port that is there but cannot be used is named with why.  One that
    // is no port for a programmer (not there, the system console, a file of
    // another kind) is not: the status bar says "no port", and its reason
    // would give the advice below a second time.
    for (int n = 1; n <= 4; ++n) {
        const PortProbe probe = CheckPort(prefix + std::to_string(n));
        if (!probe && !NotThere(probe.why.system) && !platform::judgedBeforeOpen(probe.why.system.kind))
            return Say(kNoUsablePortBecause, {programmerCaption, probe.why.where(), probe.why.reason(), HardwareMenuPath()});
    }
    return Say(prefix == "LPT" ? kNoUsableParallelPort : kNoUsableSerialPort, {programmerCaption, HardwareMenuPath()});
}

bool DirectIoReaches(const std::string& portName, uint16_t base)
{
    if (!platform::isSerialPortName(portName)) return false;
    return !platform::portSystem().checkDirectAccess(portName, base, kUartSpan).failed();
}

PortError OpenSerialHandle(const std::string& portName)
{
    ClosePort();
    if (PortError unknown = UnknownName(portName); unknown.failed()) return unknown;
    platform::PortError error;
    openSerial = platform::portSystem().openSerial(portName, &error);
    if (openSerial) {
        watchedSerial = std::make_unique<WatchedSerialPort>(openSerial);
        CommHandle = watchedSerial.get();
        openName = portName;
    }
    return {portName, error};
}

PortError OpenPort(const std::string& portName)
{
    ClosePort();
    if (PortError refused = JudgePort(ProgrammerType, portName); refused.failed()) return refused;
    auto& ports = platform::portSystem();
    const bool serial = !OpensAsParallel(ProgrammerType, portName);
    platform::PortError error;
    if (serial) {
        if (PortError e = OpenSerialHandle(portName); e.failed()) return e;
        platform::SerialParams params;
        bool set = openSerial->getParams(params);
        if (set) {
            params.dataBits = 8;
            params.parity = platform::Parity::None;
            params.stopBits = 2;
            params.flowControl = false;
            set = openSerial->setParams(params);
        }
        if (!set) {
            error = openSerial->fault();
            ClosePort();
            return {portName, error};
        }
    }
    if (!serial || !Api) {
        // A signal while the operation holds a parallel port leaves the
        // programmer's lines as the operation's end would.
        platform::setParallelRest(ParallelLinesAtRest());
        error = ports.claimRegisters(portName, uint16_t(PortBase), serial ? kUartSpan : kParallelSpan,
                                     serial ? -1 : ParallelIdleControl());
        if (error.failed()) {
            ClosePort();
            return {portName, error};
        }
        registersClaimed = true;
    }
    openName = portName;
    return {portName, {}};
}

void ClosePort()
{
    CommHandle = nullptr;
    watchedSerial.reset();
    openSerial.reset();
    if (registersClaimed) platform::portSystem().releaseRegisters();
    registersClaimed = false;
    openName.clear();
}

bool PortFailed()
{
    return (openSerial && openSerial->fault().failed()) ||
           (registersClaimed && platform::portSystem().registerFault().failed());
}

PortError PortFault()
{
    platform::PortError fault;
    if (openSerial) fault = openSerial->fault();
    if (!fault.failed() && registersClaimed) fault = platform::portSystem().registerFault();
    return {openName, fault, true};
}

}  // namespace brennik
