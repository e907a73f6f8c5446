// Reads a whole user file (a program image, a model file, a source) into
// memory through platform::ReadUserFile (platform/user_file.h): anything that
// is not a regular file (a folder, a FIFO, a device) or is larger than
// platform::kMaxUserFileBytes, and any failure while reading, gives nothing,
// with the system's reason in *reason when asked for.
#pragma once

#include <optional>
#include <string>

namespace lurvex {

std::optional<std::string> readwholefile(const std::string& path, std::string* reason = nullptr);

}  // namespace lurvex
