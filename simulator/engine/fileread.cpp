/*
 * Thin wrappers over the platform user-file calls. They give a whole-file read that returns
 * nothing on failure, and a whole-file write that returns only the failure reason (empty on
 * success, in place writes allowed). They also build the read and write messages from one template
 * that quotes the path.
 */
#include "simulator/engine/fileread.h"

#include "platform/user_file.h"

namespace lurvex {

std::optional<std::string> readwholefile(const std::string& path, std::string* reason)
{
    platform::UserFile file = platform::ReadUserFile(path);
    // The reason is stored even on success, so the caller's string never keeps the text of an
    // earlier failure.
    if (reason) *reason = file.reason;
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

std::string writewholefile(const std::string& path, std::string_view bytes, const platform::LastLook& lastLook)
{
    return platform::WriteUserFile(path, bytes, platform::InPlaceWrite::Allowed, lastLook).reason;
}

static std::string filemessage(std::string_view path, std::string_view what, std::string_view reason)
{
    return "The file '" + std::string(path) + "' could not be " + std::string(what) + ": " + std::string(reason) + ".";
}

std::string cannotwritetext(std::string_view path, std::string_view reason)
{
    return filemessage(path, "written", reason);
}

std::string cannotreadtext(std::string_view path, std::string_view reason) { return filemessage(path, "read", reason); }

}  // namespace lurvex
