// Reads of the program ended by a signal or by their port, as whole processes
// on port stand-ins (the test preload of platform/ptyshim): a pseudo-terminal
// with modem lines and break as a JDM programmer's serial port, a file
// standing in for a ppdev parallel port as a Conquest programmer's.  The
// stand-ins keep the lines and registers in a file that outlives the
// process; the test reads there what the port was left at.
#include "platform/ptyshim/port_record.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using brk_standin::PortRecord;

constexpr int kFoundData = 0x00;      // the parallel registers as the run finds them
constexpr int kFoundControl = 0x0C;
constexpr int kConquestVcc = 0x18;    // the Conquest programmer's VCC bits on the data register

struct Ended {
    bool signalled = false;
    int code = -1;   // the signal, or the exit status
};

class PortRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("config");
        const std::string recordPath = path("record");
        const int fd = ::open(recordPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, sizeof(PortRecord)), 0);
        void* map = ::mmap(nullptr, sizeof(PortRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        ASSERT_NE(map, MAP_FAILED);
        record = new (map) PortRecord{};
        record->parallel.data = kFoundData;
        record->parallel.control = kFoundControl;
        record->parallel.status = 0x80;   // data in low: the chip acknowledges, reads 0
        const int parport = ::open(path("parport0").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(parport, 0);
        ::close(parport);

        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slave = ::ptsname(master);
        // Kept open, so that the pty keeps its settings and flags between
        // the program's opens and the test can read them.
        watcher = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(watcher, 0);
        struct stat st {};
        ASSERT_EQ(::stat(slave.c_str(), &st), 0);
        lines().device = st.st_rdev;
        lines().bits = 0;   // DTR and RTS off, as the run finds them
    }
    void TearDown() override
    {
        if (record) ::munmap(record, sizeof(PortRecord));
        if (watcher >= 0) ::close(watcher);
        if (master >= 0) ::close(master);
    }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    brk_standin::PtyLines& lines() { return record->ptys[0]; }
    int exclusiveFlag()
    {
        int flag = -1;
        ::ioctl(watcher, TIOCGEXCL, &flag);
        return flag;
    }

    void SeedSerial()
    {
        Seed("[Settings]\nProgrammer=0\nApi=1\nPort=Com1\nDevice=67\nPortFileCom1=" + slave + "\n");
    }
    void SeedParallel()
    {
        Seed("[Settings]\nProgrammer=1\nPort=LPT1\nDevice=49\nPortFileLPT1=" + path("parport0") + "\n");
    }
    void Seed(const std::string& ini)
    {
        const int fd = ::open(path("config/Brennik.ini").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, ini.data(), ini.size()), ssize_t(ini.size()));
        ::close(fd);
    }

    // The program reading the chip of the seeded set-up, on the stand-ins.
    pid_t StartRead(const char* device) { return Start({std::string("-t") + device, "-r", "-q"}); }
    // The program without its window (-i) with these switches, on the stand-ins.
    pid_t Start(const std::vector<std::string>& switches)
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
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
        env.push_back(std::string("LD_PRELOAD=") + PORT_STANDIN_LIB);
        env.push_back("BRK_PORT_RECORD=" + path("record"));
        env.push_back("BRK_PPDEV_STANDIN=" + path("parport0"));
        env.push_back("XDG_CONFIG_HOME=" + path("config"));
        env.push_back("XDG_RUNTIME_DIR=" + dir.path().toStdString());
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string exe = BRENNIK_EXE, hidden = "-i";
        std::vector<std::string> args = switches;
        std::vector<char*> argv = {exe.data(), hidden.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int failed = ::posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        EXPECT_EQ(failed, 0) << std::strerror(failed);
        return failed ? -1 : pid;
    }
    // Waits until the process ends (30 s at most: then it is killed).
    Ended Finish(pid_t pid)
    {
        Ended ended;
        if (pid < 0) return ended;
        int status = 0;
        for (int i = 0; i < 6000 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(5000);
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the run did not end in time";
            return ended;
        }
        ended.signalled = WIFSIGNALED(status);
        ended.code = ended.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
        return ended;
    }
    // Whether done() came true within 10 s while the process ran.
    bool WaitWhileRunning(pid_t pid, const std::function<bool()>& done)
    {
        for (int i = 0; i < 10000; ++i) {
            if (done()) return true;
            siginfo_t info{};
            if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) return false;
            usleep(1000);
        }
        return false;
    }
    std::string Stderr() const
    {
        QFile f(dir.filePath("stderr"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    QTemporaryDir dir;
    PortRecord* record = nullptr;
    int master = -1, watcher = -1;
    std::string slave;
};

// The thread that reads the chip and a termination signal, together: the
// signal reaches the main thread while the reading thread has just read the
// port (and writes what it read, changed, next) or has a write under way.
// The stand-in makes the window wide (the reading thread pauses 50 ms, the
// handler 100 ms after each of its writes), so that a write of the reading
// thread after the handler's shows every time.  The port must end as the
// run found it, and the reading thread make no write after the handler's.
TEST_F(PortRun, ASignalDuringAReadLeavesThePortAsFoundWhateverTheReadingThreadDoes)
{
    const struct {
        const char* name;
        bool parallel;
        brk_standin::RaceAt at;
        int signal;
        int mask;   // the value of the call that starts the race has one of these bits
    } cases[] = {
        {"Conquest, VCC on, read before the signal", true, brk_standin::kAtRead, SIGTERM, kConquestVcc},
        {"Conquest, VCC on, write under way", true, brk_standin::kInWrite, SIGTERM, kConquestVcc},
        {"JDM, read before the signal", false, brk_standin::kAtRead, SIGINT, 0},
        {"JDM, a line going on under way", false, brk_standin::kInWrite, SIGHUP, TIOCM_DTR | TIOCM_RTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record->race.at = c.at;
        record->race.signal = c.signal;
        record->race.mask = c.mask;
        record->race.skip = 200;   // well into the read
        record->race.delayMs = 50;
        record->race.handlerDelayMs = 100;
        record->race.fired = 0;
        record->race.restoreSeen = 0;
        record->race.lateWrites = 0;
        c.parallel ? SeedParallel() : SeedSerial();
        const Ended ended = Finish(StartRead(c.parallel ? "49" : "67"));
        EXPECT_TRUE(ended.signalled && ended.code == c.signal) << ended.code << "\n" << Stderr();
        ASSERT_EQ(record->race.fired, 1) << "the race never started";
        EXPECT_EQ(record->race.restoreSeen, 1);
        EXPECT_EQ(record->race.lateWrites, 0);
        if (c.parallel) {
            EXPECT_EQ(record->parallel.data, kFoundData);
            EXPECT_EQ(record->parallel.control, kFoundControl);
        } else {
            EXPECT_EQ(lines().bits, 0);
            EXPECT_EQ(lines().breakOn, 0);
            EXPECT_EQ(exclusiveFlag(), 0);
        }
    }
}

// Break on TxD is the JDM programmer's VPP: a signal during a read, which
// runs with it on, ends it, and DTR and RTS go back to how the run found
// them (both on, both off).
TEST_F(PortRun, ASignalDuringAJdmReadEndsBreakAndGivesDtrAndRtsBack)
{
    SeedSerial();
    int found = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        found = found ? 0 : TIOCM_DTR | TIOCM_RTS;
        lines().bits = found;
        lines().lineCalls = 0;
        const pid_t pid = StartRead("67");
        const bool reading = WaitWhileRunning(pid, [&] { return lines().breakOn && lines().lineCalls > 300; });
        if (reading) ::kill(pid, signal);
        const Ended ended = Finish(pid);
        ASSERT_TRUE(reading) << "no read with break on\n" << Stderr();
        EXPECT_TRUE(ended.signalled && ended.code == signal) << ended.code;
        EXPECT_EQ(lines().breakOn, 0);
        EXPECT_EQ(lines().bits, found);
    }
}

// Unplugged in the middle of a read (the pty's other side closed, the
// parallel port gone): the first failing call is the last call the run
// makes on the port, and the run fails.
TEST_F(PortRun, AnUnplugStopsTheRunAtTheFirstFailingCall)
{
    SeedSerial();
    pid_t pid = StartRead("67");
    bool reading = WaitWhileRunning(pid, [&] { return lines().lineCalls > 300; });
    if (reading) {
        ::close(master);
        master = -1;
    }
    Ended ended = Finish(pid);
    ASSERT_TRUE(reading) << Stderr();
    EXPECT_TRUE(!ended.signalled && ended.code == 1) << ended.code;
    EXPECT_EQ(lines().failedLineCalls, 1);

    SeedParallel();
    pid = StartRead("49");
    reading = WaitWhileRunning(pid, [&] { return record->parallel.calls > 300; });
    if (reading) record->parallel.gone = 1;
    ended = Finish(pid);
    ASSERT_TRUE(reading) << Stderr();
    EXPECT_TRUE(!ended.signalled && ended.code == 1) << ended.code;
    EXPECT_EQ(record->parallel.failedCalls, 1);
}

// A port another program holds with the tty's exclusive flag is busy for
// every user: the system lets root open it, the program does not drive it.
TEST_F(PortRun, APortHeldExclusivelyByAnotherProgramIsNotDriven)
{
    SeedSerial();
    ASSERT_EQ(::ioctl(watcher, TIOCEXCL), 0);
    const Ended ended = Finish(StartRead("67"));
    EXPECT_TRUE(!ended.signalled && ended.code == 1) << ended.code << "\n" << Stderr();
    EXPECT_NE(Stderr().find(slave), std::string::npos) << Stderr();
    EXPECT_EQ(lines().lineCalls, 0);
    EXPECT_EQ(exclusiveFlag(), 1);   // theirs: it stays
}

// -g and -o choose the port a run drives, in whichever order they come; -g
// alone never moves the run to another port than the stored one: a stored
// port of the other kind is refused before any port is opened, as the same
// pair from the settings file is (no call reaches the serial stand-in or the
// parallel one).  Com1 is the pseudo-terminal, LPT1 the parallel stand-in;
// the chip is a 24C01A, read in a moment.  The parallel stand-in answers as
// a chip that acknowledges; the pseudo-terminal has none, so a read there
// stops at the first acknowledge, after it has driven the port.
TEST_F(PortRun, ProgrammerAndPortSwitchesDriveOnlyThePortTheyName)
{
    const std::string ports = "PortFileCom1=" + slave + "\nPortFileLPT1=" + path("parport0") + "\n";
    const struct {
        const char* stored;   // Programmer= and Port=
        std::vector<std::string> switches;
        const char* drives;   // "Com1", "LPT1", or "" when the pair is refused
    } cases[] = {
        {"Programmer=0\nPort=Com1\n", {"-g1"}, ""},
        {"Programmer=1\nPort=LPT1\n", {"-g0"}, ""},
        {"Programmer=1\nPort=Com1\n", {}, ""},
        {"Programmer=0\nPort=Com1\n", {"-g1", "-o1"}, "LPT1"},
        {"Programmer=0\nPort=Com1\n", {"-o1", "-g1"}, "LPT1"},
        {"Programmer=1\nPort=LPT1\n", {"-o1", "-g0"}, "Com1"},
    };
    for (const auto& c : cases) {
        std::string name = c.stored;
        for (const std::string& s : c.switches) name += " " + s;
        SCOPED_TRACE(name);
        Seed("[Settings]\nApi=1\nDevice=40\n" + std::string(c.stored) + ports);
        record->parallel.calls = 0;
        lines().lineCalls = 0;
        std::vector<std::string> switches = c.switches;
        for (const char* s : {"-t40", "-r", "-q"}) switches.push_back(s);
        const Ended ended = Finish(Start(switches));
        const std::string drives = c.drives;
        const bool refused = Stderr().find("-port programmer, but its port ") != std::string::npos;
        EXPECT_FALSE(ended.signalled);
        EXPECT_EQ(refused, drives.empty()) << Stderr();
        if (drives.empty()) {
            EXPECT_EQ(ended.code, 1);
            EXPECT_NE(Stderr().find("with -g, -o on the command line or Programmer=, Port= in Brennik.ini"),
                      std::string::npos)
                << Stderr();
        } else if (drives == "LPT1") {
            EXPECT_EQ(ended.code, 0) << Stderr();
        } else {
            EXPECT_NE(Stderr().find("No Acknowledge received!"), std::string::npos) << Stderr();
        }
        EXPECT_EQ(record->parallel.calls > 0, drives == "LPT1") << record->parallel.calls;
        EXPECT_EQ(lines().lineCalls > 0, drives == "Com1") << lines().lineCalls;
    }
}

}  // namespace
