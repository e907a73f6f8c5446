// The simulator's Intel HEX loader on any text, into the largest and the
// smallest program memory of the models.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "simulator/engine/hexloader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static std::vector<uint16_t> progmem(8192, 0);
    for (int progsize : {8192, 1024}) {
        lurvex::HexLoadResult r = lurvex::readhexrecords(text, progmem, progsize);
        if (r.proglength < 0 || r.proglength > progsize || r.message.empty())
            std::abort();
        // Every word loaded holds 14 bits; nothing lands at proglength.
        if (r.proglength < progsize && progmem[size_t(r.proglength)] != 0)
            std::abort();
        for (int i = 0; i < r.proglength; ++i) {
            if (progmem[size_t(i)] > 0x3FFF)
                std::abort();
            progmem[size_t(i)] = 0;
        }
    }
    return 0;
}
