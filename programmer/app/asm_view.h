// What the assembler view shows for a device: nothing (flash and SPI
// micros), the "only 14/12 bit PIC" warning, or the listing of our 14-bit or
// 12-bit disassembler over the active buffers.
#pragma once

#include "programmer/devices/device.h"

#include <span>
#include <string>
#include <vector>

namespace brennik {

enum class AsmViewKind { Nothing, Unsupported, Pic14, Pic12 };

AsmViewKind AsmViewFor(const TDevice& device);

// The listing's lines; the buffers are read only up to the device's sizes and
// never past their own ends.  Empty for a device without an assembler view.
std::vector<std::string> AsmViewListing(const TDevice& device, std::span<const uint16_t> code,
                                        std::span<const uint16_t> config, std::span<const uint16_t> data);

}  // namespace brennik
