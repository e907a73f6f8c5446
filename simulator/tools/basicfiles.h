// The compiler's file step: compiles the editor's text and writes the
// assembler source beside the BASIC file.
#pragma once

#include "simulator/tools/basiccompiler.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace lurvex {

struct BasicFileRun {
    bool ok = false;      // compiled and written
    std::string message;  // the box text: success, the compile error, or the write failure
    std::filesystem::path path;
    BasicCompileResult compiled;
};

// Compiles `text` and writes the output to `folder` + the name of
// `filename` before its first '.' + ".asm".  The file is written to a
// temporary file first and renamed into place, so after a compile error or
// a failed write an earlier output stays as it was.
BasicFileRun compilebasicfile(std::string_view text, const BasicModel& model, double clockmhz,
                              const std::filesystem::path& folder, std::string_view filename);

}  // namespace lurvex
