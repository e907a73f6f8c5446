// Runs of `brennik -i` on the port stand-ins of the test preload
// (platform/ptyshim): a pseudo-terminal with modem lines and break as a JDM
// programmer's serial port, a file standing in for a ppdev parallel port as
// a Conquest programmer's.  The stand-ins keep the lines and registers in a
// file that outlives the process, where the caller reads what the port was
// left at.  Used by the port signal tests and by the tool that measures the
// same runs many times over.
#pragma once

#include "platform/ptyshim/port_record.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace brk_standin {

struct Ended {
    bool signalled = false;
    int code = -1;   // the signal, or the exit status
    bool timedOut = false;   // killed when it did not end in time
};

// Every signal whose default action ends a process and that a program can
// catch (signal(7)), by name: what the runs end the program with.
struct EndingSignal {
    const char* name;
    int signal;
};
inline std::vector<EndingSignal> endingSignalTable()
{
    return {{"HUP", SIGHUP},     {"INT", SIGINT},       {"QUIT", SIGQUIT},     {"ILL", SIGILL},   {"TRAP", SIGTRAP},
            {"ABRT", SIGABRT},   {"BUS", SIGBUS},       {"FPE", SIGFPE},       {"USR1", SIGUSR1}, {"SEGV", SIGSEGV},
            {"USR2", SIGUSR2},   {"PIPE", SIGPIPE},     {"ALRM", SIGALRM},     {"TERM", SIGTERM}, {"STKFLT", SIGSTKFLT},
            {"XCPU", SIGXCPU},   {"XFSZ", SIGXFSZ},     {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF}, {"POLL", SIGPOLL},
            {"PWR", SIGPWR},     {"SYS", SIGSYS},       {"RTMIN", SIGRTMIN},   {"RTMAX", SIGRTMAX}};
}

class StandInRun {
public:
    // brennik and the preload library with the stand-ins.  The temporary
    // folder, the record, the parallel port file and the pty are made here;
    // error() says what failed.
    StandInRun(std::string brennik, std::string preload) : brennik_(std::move(brennik)), preload_(std::move(preload))
    {
        char folder[] = "/tmp/brk_portrunXXXXXX";
        if (!::mkdtemp(folder)) {
            error_ = "no temporary folder";
            return;
        }
        dir_ = folder;
        std::error_code made;
        std::filesystem::create_directory(path("config"), made);
        const int fd = ::open(path("record").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        void* map = MAP_FAILED;
        if (fd >= 0 && ::ftruncate(fd, sizeof(PortRecord)) == 0)
            map = ::mmap(nullptr, sizeof(PortRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (fd >= 0) ::close(fd);
        if (map == MAP_FAILED) {
            error_ = "no port record";
            return;
        }
        record_ = new (map) PortRecord{};
        findParallel(0x00, 0x0C);
        // A chip that acknowledges every byte and reads 0: data in (status
        // bit 7, inverted) low while the clock (D1) is high, and released,
        // as after the bus clear, while it is low.
        record_->parallel.status = 0x00;
        record_->parallel.clock = 0x02;
        record_->parallel.statusClocked = 0x80;
        const int parport = ::open(path("parport0").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (parport < 0) {
            error_ = "no parallel port file";
            return;
        }
        ::close(parport);

        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            error_ = "no pseudo-terminal";
            return;
        }
        slave_ = ::ptsname(master_);
        // Kept open, so that the pty keeps its settings and flags between
        // the program's opens and the caller can read them.
        watcher_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (watcher_ < 0 || ::stat(slave_.c_str(), &st) != 0) {
            error_ = "pseudo-terminal not open";
            return;
        }
        lines().device = st.st_rdev;
        lines().bits = 0;   // DTR and RTS off, as the run finds them
        // Runs ended by a signal that dumps core leave none behind.
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &core);
    }
    ~StandInRun()
    {
        if (record_) ::munmap(record_, sizeof(PortRecord));
        if (watcher_ >= 0) ::close(watcher_);
        if (master_ >= 0) ::close(master_);
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    StandInRun(const StandInRun&) = delete;
    StandInRun& operator=(const StandInRun&) = delete;

    const std::string& error() const { return error_; }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    PortRecord& record() { return *record_; }
    PtyLines& lines() { return record_->ptys[0]; }
    const std::string& slave() const { return slave_; }
    int watcher() const { return watcher_; }
    // The pty's other side closed: the port is unplugged.
    void unplug()
    {
        ::close(master_);
        master_ = -1;
    }

    int exclusiveFlag() const
    {
        int flag = -1;
        ::ioctl(watcher_, TIOCGEXCL, &flag);
        return flag;
    }
    termios settings() const
    {
        termios t{};
        ::tcgetattr(watcher_, &t);
        return t;
    }

    void seedSerial() { seed("[Settings]\nProgrammer=0\nApi=1\nPort=Com1\nDevice=67\nPortFileCom1=" + slave_ + "\n"); }
    // A parallel programmer (1: Conquest, 6: ProPic 2) on the parallel
    // stand-in, with the device of the run.
    void seedParallel(int programmer = 1, const char* device = "49")
    {
        seed("[Settings]\nProgrammer=" + std::to_string(programmer) + "\nPort=LPT1\nDevice=" + device +
             "\nPortFileLPT1=" + path("parport0") + "\n");
    }
    // The parallel registers as the run finds them.
    void findParallel(int data, int control)
    {
        record_->parallel.data = data;
        record_->parallel.control = control;
        record_->parallel.calls = 0;
    }

    // The program reading the chip of the seeded set-up, on the stand-ins
    // (-1 when it could not be started).
    pid_t startRead(const char* device) { return start({std::string("-t") + device, "-r", "-q"}); }
    // The program without its window (-i) with these switches, on the
    // stand-ins (-1 when it could not be started).
    pid_t start(const std::vector<std::string>& switches) { return launch(switches, false, -1); }
    // The same with its standard output and error into fd (2>&1).
    pid_t startWithStderr(const std::vector<std::string>& switches, int fd) { return launch(switches, false, fd); }
    // The program with its window, on an offscreen display, on the
    // stand-ins (-1 when it could not be started).
    pid_t startWindow() { return launch({}, true, -1); }
    pid_t launch(const std::vector<std::string>& switches, bool window, int output)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0 ||
                v.rfind("LD_PRELOAD=", 0) == 0)
                continue;
            env.push_back(v);
        }
        // The program's own handlers for the faults are what the runs try:
        // the sanitizer's would take their place.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                      ":verify_asan_link_order=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
        if (window) env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("LD_PRELOAD=" + preload_);
        env.push_back("BRK_PORT_RECORD=" + path("record"));
        env.push_back("BRK_PPDEV_STANDIN=" + path("parport0"));
        env.push_back("XDG_CONFIG_HOME=" + path("config"));
        env.push_back("XDG_RUNTIME_DIR=" + dir_);
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string exe = brennik_, hidden = "-i";
        std::vector<std::string> args = switches;
        std::vector<char*> argv = {exe.data()};
        if (!window) argv.push_back(hidden.data());
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        if (output >= 0) {
            posix_spawn_file_actions_adddup2(&files, output, 1);
            posix_spawn_file_actions_adddup2(&files, output, 2);
        } else {
            posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&files, 2, path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        pid_t pid = -1;
        const int failed = ::posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        return failed ? -1 : pid;
    }
    // Waits until the process ends (timeoutMs at most: then it is killed).
    static Ended finish(pid_t pid, int timeoutMs = 30000)
    {
        Ended ended;
        if (pid < 0) return ended;
        int status = 0;
        for (int i = 0; i < timeoutMs / 5 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(5000);
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ended.timedOut = true;
            return ended;
        }
        ended.signalled = WIFSIGNALED(status);
        ended.code = ended.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
        return ended;
    }
    // Whether done() came true within timeoutMs while the process ran
    // (checked every millisecond).
    static bool waitWhileRunning(pid_t pid, const std::function<bool()>& done, int timeoutMs = 10000)
    {
        for (int i = 0; i < timeoutMs; ++i) {
            if (done()) return true;
            siginfo_t info{};
            if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) return false;
            ::usleep(1000);
        }
        return false;
    }
    std::string stderrText() const
    {
        std::ifstream f(path("stderr"));
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }

    void seed(const std::string& ini)
    {
        std::ofstream f(path("config/Brennik.ini"), std::ios::trunc);
        f << ini;
    }

private:
    std::string brennik_, preload_;
    std::string error_;
    std::string dir_;
    PortRecord* record_ = nullptr;
    int master_ = -1, watcher_ = -1;
    std::string slave_;
};

}  // namespace brk_standin
