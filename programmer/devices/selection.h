// The parts of a device selection that do not touch the windows: the
// record, the hardware variables, the blank fill and the status text.
//
// The main window's selection frame runs, in this order: the settings value
// `Device`; TConfigPanel::Clear and TBufferSet::ClearFileNames (ClearDevice);
// SelectDevice; TBufferSet::FillAll with the device; TConfigPanel::Shape;
// then its views, the device list position (TDeviceList::IndexOfName) and
// the status text.
#pragma once

#include <string>

#include "programmer/devices/buffer_regions.h"
#include "programmer/devices/device.h"

namespace brennik {

// Device 68, the only one that starts programming cycles with 0x0618.
inline constexpr int kPic16F84A = 68;

// Selects device `number`: resets BeginProgramCmd to 0x0608, rewrites
// `device` completely from the catalogue, copies its PinCount to
// DevicePins and, for the PIC 16F84A, sets BeginProgramCmd to 0x0618.
// A number that is no device changes nothing and returns false.
bool SelectDevice(int number, TDevice& device);

// Fills the code and data regions and the used part of the configuration
// region with the device's blank value.
void FillBlank(const TBufferRegions& regions, uint16_t blank);

// The configuration word of a blank buffer: the blank value, but for an SPI
// EEPROM, whose word is written to its status register, no block protected
// (the word the selection shows).  A blank of all ones there would protect
// the whole array, and the next program would fail.
uint16_t BlankConfigWord(const TDevice& device);

// FillBlank with the device's blank value, its configuration word then
// BlankConfigWord.
void FillBlank(const TBufferRegions& regions, const TDevice& device);

// Third status-bar panel: "Device: " + name + "  (" + number + ")".
std::string DeviceStatusText(const TDevice& device, int number);

}  // namespace brennik
