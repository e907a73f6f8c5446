// For tests of programs with windows and no display: a local stream socket
// that listens where a display would, and a program started as a user
// without a display starts it.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::test {

// Listens at a path or (with a leading '\0') a name in the abstract
// namespace.  With `refuse` it takes every connection and closes it at
// once, as a display would that refuses the program.
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& address, bool refuse = false)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        if (address.size() >= sizeof a.sun_path) return;
        std::memcpy(a.sun_path, address.data(), address.size());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), length) == 0 && ::listen(fd_, 8) == 0;
        if (ok_ && refuse)
            thread_ = std::thread([this] {
                for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;) {
                    ::close(c);
                    if (stop_) return;
                }
            });
    }
    ~ListeningSocket()
    {
        stop_ = true;
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);  // ends a waiting accept
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What the toolkit prints when it aborts for want of a display.
inline constexpr const char* toolkitabort = "Reinstalling the application may fix this problem";

// The abstract socket name of local X display `number`.
inline std::string x11socket(int number) { return std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(number); }

struct Ended {
    bool normally = false;  // ended by itself, not by a signal (an abort)
    int status = -1;
    std::string out, err;
};

// Runs `exe` with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, its
// settings in `home`/config and its runtime folder `home`, then the
// NAME=value entries of `extra`; at most 20 s.
inline Ended runwithoutdisplay(const QString& exe, const QStringList& args, const QString& home,
                               const QStringList& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_RUNTIME_DIR", home);
    for (const QString& e : extra) env.insert(e.section('=', 0, 0), e.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    Ended r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not end within 20 s";
        return r;
    }
    r.normally = p.exitStatus() == QProcess::NormalExit;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

}  // namespace platform::test
