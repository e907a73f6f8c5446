#include "programmer/app/programmer_session.h"

#include "platform/data_folder.h"
#include "platform/process_priority.h"
#include "platform/settings_store.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "programmer/app/file_messages.h"
#include "programmer/app/language_map.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/settings.h"
#include "programmer/devices/selection.h"
#include "programmer/hardware/driver.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/file_texts.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/message_kinds.h"
#include "programmer/lang/run_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace brennik {

// The session as the file commands see it.
class TProgrammerSession::FileHost final : public TFileCommandHost {
public:
    explicit FileHost(TProgrammerSession& s) : s_(s) {}
    bool MainWindowVisible() override { return s_.WindowVisible(); }
    void ShowConfig() override
    {
        s_.ShowConfig(s_.Buffers.ConfigBuffer(s_.Buffers.ActiveBuffer)[size_t(s_.CurrentDevice.ConfigIndex)]);
    }
    void CreateConfig() override { s_.CreateConfig(); }
    void ShowCodeBuffer() override { s_.ShowCodeBuffer(); }
    void ShowDataBuffer() override { s_.ShowDataBuffer(); }
    void UpdateForm(const std::string& fileName) override { s_.UpdateForm(fileName); }
    void StoreInitDir(const std::string& folder) override { Settings().WriteString("InitDir", folder); }
    void WriteSetting(const std::string& name, const std::string& value) override
    {
        Settings().WriteString(name, value);
    }

private:
    TProgrammerSession& s_;
};

TProgrammerSession::TProgrammerSession()
    : Panel(CurrentDevice, [this] { return Buffers.Active(); }),
      fileHost_(std::make_unique<FileHost>(*this)),
      files_(std::make_unique<TFileCommands>(CurrentDevice, Buffers, platform::messagesInUse(), *fileHost_,
                                             FileOptions, RecentList))
{
    ProgramFolder = platform::ExecutableFolder();
    Panel.Edited = [this] { Buffers.MarkConfigEdited(Buffers.ActiveBuffer); };
}

std::vector<int> TProgrammerSession::UnsavedBuffers(TBufferLoss loss) const
{
    const bool activeOnly = loss == TBufferLoss::OpenFile || loss == TBufferLoss::OpenDataFile;
    const unsigned regions = loss == TBufferLoss::OpenDataFile ? TBufferSet::rgData : TBufferSet::rgAll;
    std::vector<int> sets;
    for (int set = 0; set < TBufferSet::kSets; ++set)
        if ((!activeOnly || set == Buffers.ActiveBuffer) &&
            Buffers.Changed(set, size_t(std::max(CurrentDevice.CodeSize, 0)), size_t(std::max(CurrentDevice.DataSize, 0)),
                            regions))
            sets.push_back(set);
    return sets;
}

TProgrammerSession::~TProgrammerSession() = default;

// ---- start ------------------------------------------------------------------------

void TProgrammerSession::Start()
{
    Buffers.FillAll(0xFFFF);
    Buffers.ActiveBuffer = 0;
    BitDelay = 20;
    VccDelay = 3500;

    // Settings in their order.
    Settings settings;
    ProgrammerSetup.Device = settings.Integer("Device");
    ProgrammerSetup.Kind = ValidProgrammerType(settings.Integer("Programmer"));
    // A port is read by the one rule for numbers (Com01, Com 1 and Com+1
    // are Com1, as -o01, -o 1 and -o+1 are); a value that names no port
    // stays as written, for the commands to quote when they refuse it.
    const std::string port = settings.String("Port");
    ProgrammerSetup.Port = PortNumber(port) > 0 ? platform::canonicalPortName(port) : port;
    InvertDataOut = settings.Boolean("InvertDataOut");
    InvertDataIn = settings.Boolean("InvertDataIn");
    Api = settings.Boolean("Api");
    InvertMCLR = settings.Boolean("InvertMCLR");
    InvertSCK = settings.Boolean("InvertSCK");
    InvertVCC = settings.Boolean("InvertVCC");
    InvertVPP = settings.Boolean("InvertVPP");
    IODelay = settings.Integer("IODelay");
    PowerControl = settings.Boolean("PowerControl");
    SetSmartcard(settings.Boolean("Smart"));
    TOptions& o = Options;
    o.Overwrite = settings.Boolean("Overwrite");
    o.Progging = settings.Boolean("Progging");
    o.Erasing = settings.Boolean("Erasing");
    o.IDCheck = settings.Boolean("IDCheck");
    o.ConfigCheck = settings.Boolean("ConfigCheck");
    o.Verify = settings.Boolean("Verify");
    o.Priority = settings.Integer("Priority");
    o.VerDurProg = settings.Boolean("VerDurProg");
    o.EnableMCLR = settings.Boolean("EnableMCLR");
    o.UsesDriver = settings.Boolean("UsesDriver");
    o.ByteWrite = settings.Boolean("ByteWrite");
    o.Warning = settings.Boolean("Warning");
    o.DataType = settings.Integer("DataType");
    o.CodeType = settings.Integer("CodeType");
    o.DragDrop = settings.Boolean("DragDrop");
    o.SmartWiz = settings.Boolean("SmartWiz");
    o.Shell = settings.Boolean("Shell");
    o.SmartMouse = settings.Boolean("SmartMouse");
    o.Freq = settings.Integer("Freq");
    o.SmartPort = settings.Integer("SmartPort");
    o.OutHigh = OutHigh = settings.Boolean("OutHigh");
    o.Language = ValidLanguage(settings.Integer("Language"));
    // A port name may point at another device file (a USB serial adapter).
    for (const char* prefix : {"Com", "LPT"})
        for (int n = 1; n <= kPortCount; ++n) {
            const std::string name = prefix + std::to_string(n);
            platform::setPortDevicePath(name, settings.ReadString("PortFile" + name, ""));
        }

    UseLanguage(o.Language);
    SetSettingsTextSource(&LangText);
    // Nobody can open a dialog in a run without the window: its port
    // messages name the settings and switches instead.
    SetAdviceForRun(CommandLine.Hidden());
    std::array<std::string, 8> stored;
    for (int n = 0; n < 8; ++n) stored[size_t(n)] = settings.String("RecDevice" + std::to_string(n));
    recentDevices_ = RecentDevicesFromStored(stored);
    LanguageChosen(settings);
    RecentDevicesChanged();

    StartDriver();
    platform::setProcessPriority(o.Priority);
    // A run without the window has nobody to read the welcome or answer the
    // dialog, and its standard error is for its own results.
    if (IsFirstStart() && !CommandLine.Hidden()) FirstStartDialog();

    // The stored device, or the first of the list.
    ProgrammerSetup.Device = StartDevice(ProgrammerSetup.Device, DeviceList);
    DispatchCommand(ProgrammerSetup.Device);

    // Hardware at rest: the window puts the programmer's lines to idle on
    // its port at once (found powered, as a crash or another program leaves
    // it, it must not stay so while the window sits idle).  A run without
    // the window drives a port only for its actions, which begin and end at
    // rest, and only the port its switches choose (-g, -o come later).
    ProgrammerType = ProgrammerSetup.Kind;
    DerivePortBase(ProgrammerSetup.Kind, ProgrammerSetup.Port);
    if (!CommandLine.Hidden()) PutLinesAtRest(ProgrammerSetup.Port);

    CmdAction = 0;
    CmdProgram = false;
    CmdVerify = false;
    FileOptions.ConfigCheck = Options.ConfigCheck;
    FileOptions.IdCheck = Options.IDCheck;
    FileOptions.ErrorsNameTheFile = CommandLine.Hidden();
    FileOptions.WarnLeftOut = !CommandLine.Hidden();
    RecentList.Load([&settings](const std::string& name) { return settings.String(name); });
    Started();
    ApplyCommandLine();
}

void TProgrammerSession::StartDriver()
{
    if (!IsWindowsNT() || !Options.UsesDriver) return;
    auto fail = [](int code, int text) {
        platform::showError(LangText(80) + " (" + GetSystemErrorText(code) + ") " + LangText(text));
    };
    int r = StartDriverService();
    if (r == 1060) {
        if (platform::askYesNo(LangText(79))) {
            r = InstallDriverService();
            if (r != 0) {
                fail(r, 81);
            } else if (r = StartDriverService(); r != 0 && r != 1056) {
                fail(r, 82);
            }
        } else {
            const bool again = platform::askYesNo(LangText(83));
            Options.UsesDriver = again;
            Settings().WriteBool("UsesDriver", again);
            return;
        }
    } else if (r != 0 && r != 1056) {
        fail(r, 82);
    }
    if (const int open = OpenDriverDevice(); open != 0) fail(open, 84);
}

// ---- device selection ----------------------------------------------------------------

void TProgrammerSession::DispatchCommand(int number)
{
    // Only enabled device items select; group items, submenus and disabled
    // items do nothing.
    if (DeviceList.IndexOfNumber(number) < 0) return;
    ProgrammerSetup.Device = number;
    Settings().WriteInteger("Device", ProgrammerSetup.Device);
    Panel.Clear();
    Buffers.ClearFileNames();
    files_->ForgetLeftOut();
    UpdateForm("");
    DeviceCleared(number);
    SelectDevice(number, CurrentDevice);
    Buffers.FillAll(CurrentDevice);
    Panel.Shape();
    DeviceSet();
    AddRecentDevice(CurrentDevice.Name);
}

void TProgrammerSession::AddRecentDevice(const std::string& name)
{
    recentDevices_ = brennik::AddRecentDevice(recentDevices_, name);
    RecentDevicesChanged();
    Settings settings;
    for (size_t i = 0; i < recentDevices_.size(); ++i)
        settings.WriteString("RecDevice" + std::to_string(i), StoredRecentDevice(recentDevices_[i]));
}

// ---- command line ------------------------------------------------------------------

void TProgrammerSession::CommandLineNote(const std::string& text)
{
    std::fprintf(stderr, "brennik: %s\n", text.c_str());
    std::fflush(stderr);
}

void TProgrammerSession::CommandLineFailure(const std::string& text)
{
    CommandLineNote(text);
    RunFailed = true;
}

void TProgrammerSession::RunPending(bool& pending, const std::string& what, const std::function<void()>& action)
{
    if (!pending) return;
    pending = false;
    // Once a load or an action has failed, nothing later runs: a script that
    // mistyped a file name must not program a blank buffer, nor a failed read
    // be saved over a good file.
    if (RunFailed) {
        CommandLineFailure(Say(kNotDoneAfterFailure, {what}));
        return;
    }
    TActionWatch watch;
    action();
    if (watch.Failed)
        RunFailed = true;
    // A cancelled read holds part of the chip, a cancelled program or verify
    // did not finish: the run fails, and neither a later action nor the save
    // runs (in the window too, where Esc reaches the progress window).
    else if (ActionCancelled())
        CommandLineFailure(Say(kCancelledAction, {what}));
    else if (Hidden && !watch.Declined.empty())
        CommandLineFailure(DeclinedActionText(what, watch.Declined.front()));
}

void TProgrammerSession::UseProgrammer(int kind, int portNumber)
{
    ProgrammerSetup.Kind = kind;
    if (portNumber > 0) ProgrammerSetup.Port = PortPrefix(kind) + std::to_string(portNumber);
    ProgrammerType = ProgrammerSetup.Kind;
    DerivePortBase(ProgrammerSetup.Kind, ProgrammerSetup.Port);
}

void TProgrammerSession::ApplyCommandLine()
{
    int fileType = 0;   // CmdFileType
    int portNumber = 0;   // of -o
    for (const TCmdSwitch& s : CommandLine.Switches) {
        switch (s.Switch) {
        case TCmdSwitch::Program: CmdProgram = true; CmdAction = 1; break;
        case TCmdSwitch::Verify: CmdVerify = true; CmdAction = 2; break;
        case TCmdSwitch::Read: CmdRead = true; CmdAction = 3; break;
        case TCmdSwitch::Smartcard: SetSmartcard(true); break;
        case TCmdSwitch::Save: CmdSave = true; CmdSaveName = s.Text; break;
        case TCmdSwitch::FileType: fileType = s.Number; break;
        case TCmdSwitch::Load:
        {
            // A file that cannot be read, holds errors or holds data the
            // device has no room for ends the run before any device action
            // or save: the window loads what fits, a run would program or
            // save a part of the image as if it were the whole.
            TActionWatch watch;
            if (!LoadFromCommandLine(s.Text, fileType))
                CommandLineFailure(Say(kCannotReadFile, {QuotedFileName(s.Text)}));
            else if (watch.Failed)
                CommandLineFailure(Say(kFileNotReadCleanly, {QuotedFileName(s.Text)}));
            else if (files_->LastLoadKept() == 0)
                CommandLineFailure(Say(kNothingLoaded, {QuotedFileName(s.Text), CurrentDevice.Name}));
            else if (const size_t outside = files_->LastLoadOutside(); outside > 0 && CommandLine.Hidden())
                CommandLineFailure(LeftOutText(QuotedFileName(s.Text), outside, CurrentDevice));
            break;
        }
        case TCmdSwitch::Device:
            // Only an enabled device item's number selects.
            if (DeviceList.IndexOfNumber(s.Number) < 0)
                CommandLineFailure(Say(kNoDeviceNumber, {std::to_string(s.Number)}));
            else
                DispatchCommand(s.Number);
            break;
        case TCmdSwitch::Programmer: UseProgrammer(s.Number, 0); break;
        case TCmdSwitch::Port: portNumber = s.Number; break;
        case TCmdSwitch::Hidden: Hidden = true; break;
        case TCmdSwitch::Quit: CmdQuit = true; break;
        case TCmdSwitch::Config: {
            Buffers.ConfigBuffer(Buffers.ActiveBuffer)[size_t(CurrentDevice.ConfigIndex)] = uint16_t(s.Number);
            ShowConfig(uint16_t(s.Number));
            break;
        }
        }
    }
    // -o names port N of the kind of the programmer the run uses, whether
    // -g came before it or after.
    if (portNumber > 0) UseProgrammer(ProgrammerSetup.Kind, portNumber);
    CmdFileType = fileType;
}

bool TProgrammerSession::LoadFromCommandLine(const std::string& name, int type)
{
    // A name with a folder is taken as it stands; a bare name is looked up in
    // the current folder, the last open folder and the program's folder.  The
    // first that exists is opened, whatever it is, so that a folder or a FIFO
    // is refused with its reason; when none exists the first is, for the same.
    // Names are bytes, as the system has them: a name that is no UTF-8 text
    // is loaded as -s writes it.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    const bool bare = name.find('/') == std::string::npos;
    std::vector<fs::path> candidates;
    if (!bare) {
        candidates.push_back(fs::path(name));
    } else {
        for (const std::string& folder : {current.string(), Settings().String("InitDir"), ProgramFolder})
            if (!folder.empty()) candidates.push_back(fs::path(folder) / name);
    }
    if (candidates.empty()) candidates.push_back(fs::path(name));
    size_t chosen = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (fs::exists(candidates[i], error)) {
            chosen = i;
            break;
        }
    }
    const std::string path = (current / candidates[chosen]).lexically_normal().string();
    // The stored folder of the last open file can lead a script run in the
    // wrong folder to another project's file: say which one it is.
    if (bare && CommandLine.Hidden() && fs::path(path).parent_path() != current.lexically_normal())
        CommandLineNote(Say(kLoadedFromAnotherFolder, {QuotedFileName(name), QuotedFileName(path)}));
    return files_->OpenFile(path, type);
}

void TProgrammerSession::RunPendingSave()
{
    RunPending(CmdSave, Say(kRunActionSave, {QuotedFileName(SaveFileName(CmdSaveName))}),
               [this] { SaveFromCommandLine(); });
}

void TProgrammerSession::SaveFromCommandLine()
{
    // A failed save has shown its error (the file and the reason) already.
    std::string name = SaveFileName(CmdSaveName);
    if (!files_->SaveFile(name, ftIntelHex8, true)) RunFailed = true;
}

// ---- runs without the window -----------------------------------------------------------

TRunSetup::TRunSetup(bool hidden)
{
    // Killed while a port is open (SIGTERM, Ctrl+C, a closed terminal): the
    // port's settings and exclusive flag are given back before the end.
    platform::restorePortsOnTermination();
    platform::setMessageTitle("Brennik");
    if (!hidden) return;
    // The settings a run without the window changes (the device of -t, the
    // folder of -l) are written once, when it ends.
    DeferSettingsWrites();
    // A refusal of the programmer is an information box; it fails the run too.
    unattended_.FailureText = IsRefusalText;
    // Each line is labelled in the language of its text; errors take the
    // label the programmer's own error texts open with.
    unattended_.Label = [](const std::string& title, platform::MessageKind kind) {
        if (kind == platform::MessageKind::Error) return LangText(86);
        return title + " " + std::string(MessageKindWord(int(kind), CurrentLanguage())) + ": ";
    };
    platform::setMessages(&unattended_);
}

TRunSetup::~TRunSetup()
{
    // Nothing in the window's run: its writes are stored at once.
    if (const auto failure = StoreDeferredSettings()) {
        // The reason, and the folder when the folder is what failed.
        const std::string file = platform::SettingsStore::keyFile(kSettingsKey);
        const std::string why =
            failure->path == file ? failure->reason : QuotedFileName(failure->path) + ": " + failure->reason;
        std::fprintf(stderr, "brennik: %s\n", Say(kSettingsNotStored, {QuotedFileName(file), why}).c_str());
        std::fflush(stderr);
    }
    platform::setMessages(nullptr);
}

bool ConvertsOnly(const TCmdLine& line)
{
    if (!line.Hidden()) return false;
    return std::none_of(line.Switches.begin(), line.Switches.end(), [](const TCmdSwitch& s) {
        return s.Switch == TCmdSwitch::Program || s.Switch == TCmdSwitch::Verify || s.Switch == TCmdSwitch::Read ||
               s.Switch == TCmdSwitch::Smartcard;
    });
}

int RunConversion(const TCmdLine& line)
{
    const TRunSetup run(true);
    TProgrammerSession session;
    session.CommandLine = line;
    session.Start();
    session.RunPendingSave();
    return session.RunFailed || run.Failed() ? 1 : 0;
}

}  // namespace brennik
