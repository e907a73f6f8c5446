// The assembler on any source, with the symbols of the largest model; the
// HEX text it writes must load into the simulator without an error.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/engine/hexloader.h"
#include "simulator/engine/modelfile.h"
#include "simulator/tools/assembler.h"

namespace {

std::vector<lurvex::AsmSymbol> predefined;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    lurvex::RegisterTables tables;
    if (lurvex::loadcfgfile(BRK_SOURCE_DIR "/simulator/engine/models/", "pic16f877", tables).status !=
        lurvex::CfgStatus::Ok)
        std::abort();
    predefined = lurvex::loadasmsymbols(tables.cfgsection2, "pic16f877").symbols;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view source(reinterpret_cast<const char*>(data), size);
    lurvex::AsmResult r = lurvex::assemble(source, predefined, 0x3FFF);
    static std::vector<uint16_t> progmem(0x8000, 0);
    lurvex::HexLoadResult loaded = lurvex::readhexrecords(r.hex, progmem, 0x8000);
    if (!loaded.ok())
        std::abort();
    std::fill(progmem.begin(), progmem.begin() + loaded.proglength, 0);
    return 0;
}
