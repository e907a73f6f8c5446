// The programmer's front end without its window: the settings read at start,
// the selected device with its buffers and configuration panel, the file
// commands and the command line of a run.  The main window is a session with
// widgets on top: it overrides the hooks below to show what changed.  A run
// without the window that only converts files is a session alone, in a
// process that loads no Qt library.
#pragma once

#include "platform/services.h"
#include "programmer/app/command_line.h"
#include "programmer/app/file_commands.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/recent_files.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/devices/config_panel.h"
#include "programmer/devices/device.h"
#include "programmer/devices/device_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brennik {

class Settings;

// The selected programmer: type, port name and the selected device number.
struct TProgrammer {
    int32_t Kind = 0;
    std::string Port;
    int32_t Device = 0;
};

// The options, each named after its settings value.
struct TOptions {
    bool Overwrite = false, Progging = true, Erasing = false, IDCheck = false, ConfigCheck = false;
    bool Verify = true;
    int Priority = 0;
    bool VerDurProg = false, EnableMCLR = false, UsesDriver = false, ByteWrite = false, Warning = false;
    int DataType = 0, CodeType = 0;
    bool DragDrop = false, SmartWiz = false;
    int Language = 0;
    bool Shell = false, SmartMouse = false;
    int Freq = 0, SmartPort = 0;
    bool OutHigh = false;
};

class TProgrammerSession {
public:
    TProgrammerSession();
    virtual ~TProgrammerSession();
    TProgrammerSession(const TProgrammerSession&) = delete;
    TProgrammerSession& operator=(const TProgrammerSession&) = delete;

    // ---- state -----------------------------------------------------------
    TDevice CurrentDevice;
    TBufferSet Buffers;
    TProgrammer ProgrammerSetup;
    TOptions Options;
    TConfigPanel Panel;
    TDeviceList DeviceList;
    bool Hidden = false;   // started without the window (command line)
    // Pending command-line actions.
    bool CmdProgram = false, CmdVerify = false, CmdRead = false, CmdQuit = false, CmdSave = false;
    int CmdAction = 0;
    std::string CmdSaveName;
    int CmdFileType = 0;
    // The command line, applied at the end of Start.
    TCmdLine CommandLine;
    // Something the command line asked for failed (the exit status of a run).
    bool RunFailed = false;
    TRecentFiles RecentList;
    TFileOptions FileOptions;
    // Folder of the program (the user guide, bare file names of -l): the
    // running executable's, unless the window program sets brennik's.
    std::string ProgramFolder;
    TFileCommands& Files() { return *files_; }

    // ---- start ---------------------------------------------------------------
    // Reads the settings in their order, selects the stored device, puts the
    // programmer's lines at rest and applies the command line.
    void Start();

    // ---- device selection -------------------------------------------------------
    // A main-menu command number: the device numbers select their device.
    void DispatchCommand(int number);
    // The recent-device list as its menu shows it ("&1 24C02", ...).
    const std::vector<std::string>& RecentDeviceCaptions() const { return recentDevices_; }

    // ---- command line ------------------------------------------------------------
    // Runs a pending action of the command line (its flag cleared first),
    // unless the run has failed already; a failure or, without the window, a
    // declined question fails the run.
    void RunPending(bool& pending, const std::string& what, const std::function<void()>& action);
    // The pending save, the last of the actions.
    void RunPendingSave();

    // ---- unsaved work ----------------------------------------------------------------
    // The buffer sets (0..4, in order) whose changes no file holds, of
    // those `loss` would take (the active set alone for a file opened, and
    // only changes to its data for a data file).
    std::vector<int> UnsavedBuffers(TBufferLoss loss = TBufferLoss::Close) const;

    // ---- what the window shows (the session alone shows nothing) -------------------
    virtual void ShowConfig(uint16_t word) { Panel.ShowConfig(word); }
    void CreateConfig() { Panel.CreateConfig(); }
    virtual void ShowCodeBuffer() {}
    virtual void ShowDataBuffer() {}

protected:
    virtual bool WindowVisible() const { return false; }
    // The last device action was stopped by Cancel (the session alone runs
    // none).
    virtual bool ActionCancelled() const { return false; }
    virtual void UpdateForm(const std::string& fileName) {}
    // The stored smartcard switch and -x (a run without the window drives no card).
    virtual void SetSmartcard(bool on) {}
    // The language is chosen and the recent devices read; the device list
    // follows.
    virtual void LanguageChosen(Settings& settings) {}
    // The first start of a run with the window: the welcome and the
    // programmer's dialog.
    virtual void FirstStartDialog() {}
    // Around a device selection: the old device's traces are gone (the
    // buffers' file names, the panel), the new device and its blank buffers
    // are in place.
    virtual void DeviceCleared(int number) {}
    virtual void DeviceSet() {}
    virtual void RecentDevicesChanged() {}
    // The start is done but for the command line.
    virtual void Started() {}

private:
    void StartDriver();
    void AddRecentDevice(const std::string& name);
    void ApplyCommandLine();
    // -g and -o: the programmer type, and port N (1..4) of its kind when
    // portNumber is not 0.  The type alone keeps the port as it is: one of
    // the other kind is refused by the commands, never exchanged for another.
    void UseProgrammer(int kind, int portNumber);
    bool LoadFromCommandLine(const std::string& name, int type);
    void SaveFromCommandLine();
    // A line of a run on standard error; a failure also fails the run.
    void CommandLineNote(const std::string& text);
    void CommandLineFailure(const std::string& text);

    class FileHost;
    std::unique_ptr<FileHost> fileHost_;
    std::unique_ptr<TFileCommands> files_;
    std::vector<std::string> recentDevices_;
};

// What every run of the program sets up for its lifetime: the ports given
// back when it is killed, the boxes' title, and for a run without the
// window the unattended messages (its lines labelled, a programmer's
// refusal counted as a failure) and the settings written once, at its
// end.  Made after the toolkit's own services.
class TRunSetup {
public:
    explicit TRunSetup(bool hidden);
    ~TRunSetup();
    TRunSetup(const TRunSetup&) = delete;
    TRunSetup& operator=(const TRunSetup&) = delete;
    // A box of the run reported a failure.
    bool Failed() const { return unattended_.failed; }

private:
    platform::UnattendedMessages unattended_;
};

// True when a run without the window asks for nothing but files: no device
// action and no smartcard.  Such a run needs no window library.
bool ConvertsOnly(const TCmdLine& line);

// A run without the window that converts files: the whole run, with its exit
// status (0, or 1 when something failed).  Needs no application object.
int RunConversion(const TCmdLine& line);

}  // namespace brennik
