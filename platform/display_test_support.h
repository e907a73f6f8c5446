// For tests of programs with windows and no display: a local stream socket
// that listens where a display would, and a program started as a user
// without a display starts it; and for what a start prints: a display of the
// test's own and a program started on it.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::test {

// Listens at a path or (with a leading '\0') a name in the abstract
// namespace.  With `refuse` it takes every connection, reads the client's
// connection setup and drops the connection without an answer, as a
// display does whose server is going away.  (Closed before the client has
// written its setup, the client's write would meet a closed socket, and
// whether it does would depend on which of the two ran first.)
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
                    refuseSetup(c);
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
    // The setup request: its fixed part (12 bytes: byte order, protocol
    // version, the lengths of the authorisation name and data), then the
    // name and data, each padded to 4 bytes.
    static void refuseSetup(int c)
    {
        pollfd in{c, POLLIN, 0};
        auto take = [&](unsigned char* into, size_t want) {
            for (size_t got = 0; got < want;) {
                if (::poll(&in, 1, 2000) <= 0) return false;
                const ssize_t n = ::recv(c, into + got, want - got, 0);
                if (n <= 0) return false;
                got += size_t(n);
            }
            return true;
        };
        unsigned char request[12];
        if (!take(request, sizeof request)) return;
        const bool little = request[0] == 'l';
        auto field = [&](int at) { return little ? request[at] | request[at + 1] << 8 : request[at] << 8 | request[at + 1]; };
        const size_t rest = size_t((field(6) + 3) / 4 * 4 + (field(8) + 3) / 4 * 4);
        std::string auth(rest, '\0');
        take(reinterpret_cast<unsigned char*>(auth.data()), rest);
    }

    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What the toolkit prints when it aborts for want of a display.
inline constexpr const char* toolkitabort = "Reinstalling the application may fix this problem";

// The abstract socket name of local X display `number`.  Tests that play a
// display take it from a thousand numbers of their own (32000.., 33000..,
// 34000.., 35000.., by their process id), so tests run side by side never
// meet; :31998 and :31999 stand for a display no test ever plays.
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

// An X server of the test's own (Xvfb, on a display number it finds free);
// name() is empty when it could not be started.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (!server_.waitForStarted(10000)) return;
        // The number comes on a line of its own once the server takes clients.
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        while (!number.contains('\n') && waited.elapsed() < 20000 && server_.state() == QProcess::Running) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        // Appended, not ":" + ...: GCC 12 at -O3 warns wrongly there (-Wrestrict).
        if (number.contains('\n')) name_.append(":").append(number.trimmed().toStdString());
    }
    ~VirtualDisplay()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    QProcess server_;
    std::string name_;
};

// Starts `exe` on X display `display` as a shell without XDG_RUNTIME_DIR
// starts it (a root shell opened with su), its settings in `home`/config;
// once the file `started` is there (a start under a heavy load may take its
// time: it is given two minutes) and a second more has passed, ends it
// and gives what it printed on standard output and error, or why it gave
// nothing.
inline std::string terminalofstart(const QString& exe, const std::string& display, const QString& home,
                                   const QString& started)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) env.remove(name);
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("XDG_CONFIG_HOME", home + "/config");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(home);
    p.start(exe, {});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(started) && waited.elapsed() < 120000 && p.state() != QProcess::NotRunning)
        QThread::msleep(20);
    const bool running = p.state() != QProcess::NotRunning && QFile::exists(started);
    if (running) p.waitForFinished(1000);   // the window is shown and waits
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
    }
    const std::string out = p.readAll().toStdString();
    return running ? out : std::string("<did not start: ").append(out).append(">");
}

}  // namespace platform::test
