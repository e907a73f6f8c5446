// Reads a whole user file (a program image, a model file, a source) into
// memory through platform::ReadUserFile (platform/user_file.h): anything that
// is not a regular file (a folder, a FIFO, a device) or is larger than
// platform::kMaxUserFileBytes, and any failure while reading, gives nothing,
// with the system's reason in *reason when asked for.
#pragma once

#include "platform/user_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace lurvex {

std::optional<std::string> readwholefile(const std::string& path, std::string* reason = nullptr);

// Writes a whole file (a source, a listing, a program image) through
// platform::WriteUserFile: the old file is replaced only by the complete new
// one, after the caller's last look at it when one is given.  Returns "" or
// the system's reason ("No space left on device").
std::string writewholefile(const std::string& path, std::string_view bytes, const platform::LastLook& lastLook = {});

// The program's messages for a file it could not write or read, the name
// quoted as in every message about a file:
// "The file '<path>' could not be written: <reason>."
std::string cannotwritetext(std::string_view path, std::string_view reason);
std::string cannotreadtext(std::string_view path, std::string_view reason);

}  // namespace lurvex
