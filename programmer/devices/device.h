// The record of the selected device and the device families.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brennik {

// Device family; every device command dispatches on it.  Stored as a plain
// integer in TDevice::Family.
enum TDeviceFamily : int {
    dfPic = 0,
    dfAvr = 1,
    dfMicroWire = 2,
    dfFourWire = 3,
    dfFlashMicro = 4,
    dfSpiEeprom = 5,
    dfSpiMicro = 6,
    dfIMBus = 7,
    dfI2C = 8,
};

// Every parameter of the selected device.  A default-constructed record is
// all zero, False and empty; a selection rewrites it completely.
struct TDevice {
    std::string Name;
    int32_t CodeSize = 0;
    int32_t DataSize = 0;
    int32_t ConfigWords = 0;
    std::array<std::string, 8> OscNames{};
    std::array<std::string, 4> CpNames{};
    std::array<std::string, 7> FuseNames{};
    std::array<bool, 7> FuseInverted{};
    int32_t CodeStartCmd = 0;
    int32_t ConfigStartCmd = 0;
    int32_t ConfigIndex = 0;
    int32_t ConfigAddress = 0;
    int32_t IdAddress = 0;
    int32_t DataAddress = 0;
    bool IdInCode = false;
    bool OneTimeProgrammable = false;
    bool Erasable = false;
    int32_t IdOffset = 0;
    int32_t ChecksumAdd = 0;
    int32_t ChecksumMask = 0;
    bool OscCalLast = false;
    uint16_t BlankValue = 0;
    int32_t PageSize = 0;
    int32_t OverProgFactor = 0;
    int32_t OverProgOffset = 0;
    int32_t MaxPulses = 0;
    int32_t Variant = 0;
    bool ParallelAlgorithm = false;
    int32_t PinCount = 0;
    bool Parity = false;
    int32_t Family = dfPic;
    int32_t Signature = 0;

    bool operator==(const TDevice&) const = default;
};

// Whether devices of the family keep a configuration word (fuses, lock bits,
// an SPI EEPROM's status register): all but the I2C, MicroWire, 4-wire and
// IM-Bus EEPROMs.
inline bool TakesConfigWord(int family)
{
    return family != dfI2C && family != dfMicroWire && family != dfFourWire && family != dfIMBus;
}

}  // namespace brennik
