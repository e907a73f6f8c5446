#include "programmer/devices/selection.h"

#include <algorithm>

#include "programmer/devices/catalogue.h"
#include "programmer/lang/lang.h"
#include "programmer/hardware/hardware_vars.h"

namespace brennik {

bool SelectDevice(int number, TDevice& device)
{
    const TCatalogueEntry* entry = FindDevice(number);
    if (!entry)
        return false;
    BeginProgramCmd = 0x0608;
    device = entry->Device;
    DevicePins = device.PinCount;
    if (number == kPic16F84A)
        BeginProgramCmd = 0x0618;
    return true;
}

void FillBlank(const TBufferRegions& regions, uint16_t blank)
{
    std::fill(regions.Code.begin(), regions.Code.end(), blank);
    std::fill(regions.Data.begin(), regions.Data.end(), blank);
    auto config = regions.Config.first(std::min<std::size_t>(kConfigWordsUsed, regions.Config.size()));
    std::fill(config.begin(), config.end(), blank);
}

uint16_t BlankConfigWord(const TDevice& device) { return device.Family == dfSpiEeprom ? 0 : device.BlankValue; }

void FillBlank(const TBufferRegions& regions, const TDevice& device)
{
    FillBlank(regions, device.BlankValue);
    if (size_t(device.ConfigIndex) < regions.Config.size())
        regions.Config[size_t(device.ConfigIndex)] = BlankConfigWord(device);
}

std::string DeviceStatusText(const TDevice& device, int number)
{
    return LangText(71) + device.Name + "  (" + std::to_string(number) + ")";
}

}  // namespace brennik
