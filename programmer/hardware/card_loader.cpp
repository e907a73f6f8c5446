#include "programmer/hardware/card_loader.h"

namespace brennik {

const std::array<std::uint16_t, kLoaderWords> LoaderCode = {
#include "programmer/hardware/card_loader_words.inc"
};

std::array<std::uint16_t, 8> LoaderConfig(bool pic16c84)
{
    return {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0x0000, 0x0000, pic16c84 ? std::uint16_t(0x3FF1) : std::uint16_t(0x3FF9)};
}

}  // namespace brennik
