#include "simulator/engine/fileread.h"

#include "platform/user_file.h"

namespace lurvex {

std::optional<std::string> readwholefile(const std::string& path, std::string* reason)
{
    platform::UserFile file = platform::ReadUserFile(path);
    if (reason) *reason = file.reason;
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

std::string writewholefile(const std::string& path, std::string_view bytes)
{
    return platform::WriteUserFile(path, bytes).reason;
}

}  // namespace lurvex
