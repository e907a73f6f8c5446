// Runs the assembler on a source file and writes the listing (.lst) and the
// program image (.hex) beside it.
#pragma once

#include "simulator/tools/assembler.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace lurvex {

struct AsmFileRun {
    bool ok = false;      // the source was read and both files were written
    std::string message;  // why not, when ok is false
    AsmResult result;     // the run (empty when the source could not be read)
    std::filesystem::path listingpath;
    std::filesystem::path hexpath;
};

// The output base of a source name: up to, not including, its first ".".
std::string asmbasename(std::string_view sourcename);

// Assembles folder/sourcename into folder/base.lst and folder/base.hex.
// Each file is written as every user's file is (platform::WriteUserFile:
// replaced whole, keeping its owner, permissions, other names and
// attributes); a failed run leaves neither a half-written nor a lone output,
// and its message gives the system's reason.
AsmFileRun assemblefile(const std::filesystem::path& folder, std::string_view sourcename,
                        const std::vector<AsmSymbol>& predefined, int32_t configword,
                        const AsmProgress& progress = {}, int32_t progsize = lastcodeaddress + 1,
                        int32_t eesize = 0);

}  // namespace lurvex
