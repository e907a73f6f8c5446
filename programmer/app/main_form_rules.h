// What the programmer's main window and its small windows decide without a
// widget: the programmer type read from the settings, the port table, the
// status texts, the recent-device captions, the device chosen at start-up,
// the hardware dialog's port buttons, the device position picture, the
// device information text and the hex dumps of the two views.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "programmer/devices/device.h"

namespace brennik {

class TDeviceList;

// ---- Programmer and port -----------------------------------------------------

// A stored or given programmer type: 0..10 and 99 stand, anything else is 0.
int ValidProgrammerType(int kind);
// Caption of a type in the hardware dialog's list; type 99 has none and is
// named "Programmer (type 99)", like the commands' refusal does.
std::string ProgrammerCaption(int kind);
// Status panel 1: caption, text 76 " on " and the port ("JDM Programmer on
// Com2"); without a port, that it has none ("JDM Programmer, no port"); on
// a port every command refuses before opening it (JudgePort: a port of the
// other kind, a name that is no port as Port=Com9, a console, a device file
// that is not there or no port of the kind), that the port does not fit
// ("Conquest Programmer ≠ Com1").
std::string ProgrammerStatusText(int kind, const std::string& port);
// That text as a panel too narrow for it shows it: the port (the end of
// the text) loses characters from its start, "…" in their place, until
// fits() takes it, so that the end of a long path (the device's own name)
// stays in view; the caption before it stays whole.  The text as it is
// when it fits, or when it does not end with the port.
std::string FitPortStatus(const std::string& text, const std::string& port,
                          const std::function<bool(const std::string&)>& fits);
// Port kind prefix of a type: "Com" for 0, "LPT" for 1..10 and 99, "" else.
std::string PortPrefix(int kind);
// Base I/O address of a port name for a programmer type from the port
// table; -1 when the name is no port 1..4 (PortNumber) or the type is none
// of 0..10 and 99.
int PortBaseFor(int kind, const std::string& port);
// Sets PortBase and the four serial register addresses from the table;
// leaves them when the table has no base for the pair.
void DerivePortBase(int kind, const std::string& port);

// The hardware dialog's port buttons (index 0..3 for ports 1..4).
using PortButtons = std::array<bool, 4>;
// Button checked when the dialog opens: the stored port's one when the
// name is port 1..4 (PortNumber) and that button is enabled, otherwise the
// highest enabled; -1 when none is enabled.
int PortOnOpen(const std::string& port, const PortButtons& enabled);
// After another programmer type was picked: the checked button stays when
// it is still enabled, otherwise the lowest enabled; -1 when none is.
int PortOnKindChange(int checked, const PortButtons& enabled);
// Port name of the dialog's result: prefix and digit, "" when none is checked.
std::string PortName(int kind, int checked);

// ---- Recent devices ----------------------------------------------------------

// Menu captions from the stored values RecDevice0..7: a non-empty value
// becomes "&" + its position (1..8) + the stored text from its third
// character on.
std::vector<std::string> RecentDevicesFromStored(const std::array<std::string, 8>& stored);
// After `name` was selected: every caption of that name (letter case
// ignored) is removed, the eighth is dropped, "&1 " + name goes on top and
// the rest are renumbered.
std::vector<std::string> AddRecentDevice(const std::vector<std::string>& captions, const std::string& name);
// Stored form of a caption: its first two characters replaced by blanks.
std::string StoredRecentDevice(const std::string& caption);
// Device name of a caption (stored form without its leading blanks).
std::string RecentDeviceName(const std::string& caption);

// ---- Start-up ------------------------------------------------------------------

// The device selected at start: the stored number when an enabled device
// item bears it, otherwise the first device of the list.
int StartDevice(int stored, const TDeviceList& list);

// ---- Device position and information -----------------------------------------

enum PositionOverlay : int {
    ovChip8 = 0,
    ovChip18 = 1,
    ovAdaptor = 2,
    ovChip14 = 3,
    ovCross = 4,
    ovChip28 = 5,
    ovChip40 = 6,
    ovChip20 = 7,
};
struct TPosition {
    int Overlay = ovChip8;
    int Shift = 0;   // pixels to the right
    bool operator==(const TPosition&) const = default;
};
// Kind code of a device family: PIC 0, I2C 1, MicroWire 2, 4-wire 3, AVR 4,
// 89Cx051 5, SPI EEPROM 6, 89S53 7, IM-Bus 8.
int DeviceKindCode(int family);
TPosition ShowPositionRule(int programmerType, int kindCode, bool parallel, int pins);
// The text of Device Information (fixed English).
std::string DeviceInformationText(const TDevice& device);
// Significant bits of a blank value (at least 1).
int CoreWidth(uint16_t blank);

// ---- Unsaved buffers ------------------------------------------------------------------

// What would take buffers with unsaved changes: the window's close and a
// restart of the program end them all, a device selection blanks all five
// sets, opening a file replaces the active set and opening a data file the
// active set's data.
enum class TBufferLoss { Close, Restart, Device, OpenFile, OpenDataFile };

// The question before `loss` takes the buffer sets given (0..4, named by
// their numbers 1..5) and the captions of its Save, Discard and Cancel
// buttons.
std::string UnsavedBuffersQuestion(const std::vector<int>& sets, TBufferLoss loss);
std::vector<std::string> UnsavedBuffersButtons();

// ---- Hex views -------------------------------------------------------------------

// Code view: lines of 8 words "0000: 3FFF 3FFF ... ........"; data view:
// lines of 8 bytes "0000: FF FF ... ........".  Only whole lines are shown.
std::string CodeDumpText(std::span<const uint16_t> words, int count);
// One code line: the address, then the first eight of the words given.
std::string CodeDumpLine(int address, std::span<const uint16_t> words);
std::string DataDumpText(std::span<const uint16_t> words, int count);

}  // namespace brennik
