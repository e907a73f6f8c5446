// The model-file reader on any text; a file it accepts also gives the
// assembler's predefined symbols from its section 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "simulator/engine/modelfile.h"
#include "simulator/tools/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lurvex;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RegisterTables tables;
    CfgResult r = loadcfgtext(text, "fuzz", tables);
    if (r.status != CfgStatus::Ok)
        return 0;
    for (int i = 0; i < regcount; ++i)
        if (tables.regmap[size_t(i)] < 0 || tables.regmap[size_t(i)] >= regcount)
            std::abort();
    if (tables.sfrnames.size() != tables.sfraddrs.size() || tables.gprnames.size() != tables.gpraddrs.size())
        std::abort();
    loadasmsymbols(tables.cfgsection2, "fuzz");
    return 0;
}
