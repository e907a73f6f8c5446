#include "platform/qt/display_check.h"

#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// Whether a local stream socket listens: a path, or with a leading '\0' a
// name in the abstract namespace.  The connection is not waited for: a
// listener whose queue is full answers EAGAIN, and it is there all the same.
bool answers(const std::string& address)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (address.empty() || address.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, address.data(), address.size());
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return false;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
    const bool listening = ::connect(s, reinterpret_cast<const sockaddr*>(&a), length) == 0 || errno == EAGAIN ||
                           errno == EINPROGRESS;
    ::close(s);
    return listening;
}

// An X display name: [host]:number[.screen].
bool x11answers(const std::string& name)
{
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = name.substr(0, colon);
    if (!host.empty() && host != "unix") return true;  // over the network: not tried here
    size_t end = colon + 1;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == colon + 1) return false;
    const std::string socket = "/tmp/.X11-unix/X" + name.substr(colon + 1, end - colon - 1);
    return answers(std::string(1, '\0') + socket) || answers(socket);
}

bool waylandanswers(const std::string& name, const std::optional<std::string>& runtimedir)
{
    if (name.front() == '/') return answers(name);
    return runtimedir && !runtimedir->empty() && answers(*runtimedir + "/" + name);
}

// Whether the platform setting lets the toolkit try `kind` ("xcb",
// "wayland"): no setting does; a list "wayland;xcb" with options after ':'
// does when one of its names begins with it.
bool tries(const std::optional<std::string>& platform, std::string_view kind)
{
    if (!platform || platform->empty()) return true;
    std::string_view list = *platform;
    while (!list.empty()) {
        const size_t semicolon = list.find(';');
        std::string_view entry = list.substr(0, semicolon);
        entry = entry.substr(0, entry.find(':'));
        if (entry.substr(0, kind.size()) == kind) return true;
        if (semicolon == std::string_view::npos) break;
        list.remove_prefix(semicolon + 1);
    }
    return false;
}

std::function<std::string()> guardline;
int guardstatus = 1;
QtMessageHandler previoushandler = nullptr;

void guardhandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs(guardline().c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(guardstatus);
    }
    if (previoushandler) previoushandler(type, context, text);
}

}  // namespace

DisplayEnvironment displayEnvironment(int argc, char** argv)
{
    DisplayEnvironment env{variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                           variable("XDG_RUNTIME_DIR")};
    // The toolkit takes "-platform NAME" (or "--platform NAME") before the
    // environment.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            env.platform = argv[i + 1];
    return env;
}

DisplayCheck checkDisplay(const DisplayEnvironment& env)
{
    const bool x11 = tries(env.platform, "xcb"), wayland = tries(env.platform, "wayland");
    if (!x11 && !wayland) return {};
    DisplayCheck named{DisplayState::NotSet, {}};
    if (wayland && env.wayland && !env.wayland->empty()) {
        if (waylandanswers(*env.wayland, env.runtimedir)) return {DisplayState::Available, *env.wayland};
        named = {DisplayState::Unreachable, *env.wayland};
    }
    if (x11 && env.x11 && !env.x11->empty()) {
        if (x11answers(*env.x11)) return {DisplayState::Available, *env.x11};
        named = {DisplayState::Unreachable, *env.x11};
    }
    return named;
}

DisplayFailureGuard::DisplayFailureGuard(std::function<std::string()> line, int status)
{
    guardline = std::move(line);
    guardstatus = status;
    previoushandler = qInstallMessageHandler(guardhandler);
}

DisplayFailureGuard::~DisplayFailureGuard() { qInstallMessageHandler(previoushandler); }

}  // namespace platform
