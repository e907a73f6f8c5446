// Reads of the program ended by a signal or by their port, as whole processes
// on port stand-ins (the test preload of platform/ptyshim): a pseudo-terminal
// with modem lines and break as a JDM programmer's serial port, a file
// standing in for a ppdev parallel port as a Conquest programmer's.  The
// stand-ins keep the lines and registers in a file that outlives the
// process; the test reads there what the port was left at.
#include "programmer/app/ui/port_run_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using brk_standin::Ended;
using brk_standin::EndingSignal;
using brk_standin::PortRecord;

constexpr int kFoundData = 0x00;      // the parallel registers as the run finds them
constexpr int kFoundControl = 0x0C;
constexpr int kConquestVcc = 0x18;    // the Conquest programmer's VCC bits on the data register
constexpr int kConquestLines = 0x1F;  // its data, clock, VPP and VCC bits

class PortRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(run.error(), "");
        record = &run.record();
        record->parallel.data = kFoundData;
        record->parallel.control = kFoundControl;
    }

    brk_standin::PtyLines& lines() { return run.lines(); }
    int exclusiveFlag() const { return run.exclusiveFlag(); }
    termios settings() const { return run.settings(); }
    void SeedSerial() { run.seedSerial(); }
    void SeedParallel() { run.seedParallel(); }
    void Seed(const std::string& ini) { run.seed(ini); }
    std::string path(const char* name) const { return run.path(name); }
    pid_t StartRead(const char* device) { return Start({std::string("-t") + device, "-r", "-q"}); }
    // The program without its window (-i) with these switches, on the stand-ins.
    pid_t Start(const std::vector<std::string>& switches)
    {
        const pid_t pid = run.start(switches);
        EXPECT_GE(pid, 0) << "brennik not started";
        return pid;
    }
    // Waits until the process ends (30 s at most: then it is killed).
    Ended Finish(pid_t pid)
    {
        const Ended ended = run.finish(pid);
        if (ended.timedOut) ADD_FAILURE() << "the run did not end in time";
        return ended;
    }
    // Whether done() came true within 10 s while the process ran.
    bool WaitWhileRunning(pid_t pid, const std::function<bool()>& done) { return run.waitWhileRunning(pid, done); }
    std::string Stderr() const { return run.stderrText(); }

    brk_standin::StandInRun run{BRENNIK_EXE, PORT_STANDIN_LIB};
    PortRecord* record = nullptr;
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
    if (reading) run.unplug();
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
    ASSERT_EQ(::ioctl(run.watcher(), TIOCEXCL), 0);
    const Ended ended = Finish(StartRead("67"));
    EXPECT_TRUE(!ended.signalled && ended.code == 1) << ended.code << "\n" << Stderr();
    EXPECT_NE(Stderr().find(run.slave()), std::string::npos) << Stderr();
    EXPECT_EQ(lines().lineCalls, 0);
    EXPECT_EQ(exclusiveFlag(), 1);   // theirs: it stays
}

// A port found with its bits high (after a run killed with SIGKILL, or as a
// PC sets it at start): a signal during a Conquest read leaves the
// programmer's lines (data, clock, VPP, VCC: D0..D4) off, as the end of a
// read does, and gives back only the other bits as found.  The reads that end
// normally are of a small chip; the signal comes while a large one is read
// with VCC on.
TEST_F(PortRun, ASignalLeavesTheProgrammersLinesAsTheEndOfARunDoes)
{
    SeedParallel();
    for (const int found : {0xFF, 0x5A}) {
        SCOPED_TRACE(found);
        run.findParallel(found, kFoundControl);
        const Ended normal = Finish(StartRead("40"));
        EXPECT_TRUE(!normal.signalled && normal.code == 0) << normal.code << "\n" << Stderr();
        const int normalEnd = record->parallel.data;
        EXPECT_EQ(normalEnd, found & ~kConquestLines);

        run.findParallel(found, kFoundControl);
        const pid_t pid = StartRead("49");
        const bool reading = WaitWhileRunning(pid, [&] {
            return (record->parallel.data & kConquestVcc) == kConquestVcc && record->parallel.calls > 300;
        });
        if (reading) ::kill(pid, SIGTERM);
        const Ended ended = Finish(pid);
        ASSERT_TRUE(reading) << "no read with VCC on\n" << Stderr();
        EXPECT_TRUE(ended.signalled && ended.code == SIGTERM) << ended.code;
        EXPECT_EQ(record->parallel.data, normalEnd);
        EXPECT_EQ(record->parallel.control, kFoundControl);
    }
}

// Every signal whose default action ends the process and that a program can
// catch, from outside (Ctrl+\\, a reader that has gone, a timer, a limit,
// kill) or as a fault of the code (a bad address, abort, a trap): a read
// ended by it leaves the Conquest's lines (D0..D4) off on a port found with
// every bit high, and the JDM's port as found (break off, DTR and RTS off,
// not exclusive), and the process still ends with that signal.
TEST_F(PortRun, EverySignalThatWouldEndAReadLeavesTheConquestAtRest)
{
    SeedParallel();
    for (const EndingSignal& s : brk_standin::endingSignalTable()) {
        SCOPED_TRACE(s.name);
        run.findParallel(0xFF, kFoundControl);
        const pid_t pid = StartRead("49");
        const bool reading = WaitWhileRunning(pid, [&] {
            return (record->parallel.data & kConquestVcc) == kConquestVcc && record->parallel.calls > 300;
        });
        if (reading) ::kill(pid, s.signal);
        const Ended ended = Finish(pid);
        ASSERT_TRUE(reading) << "no read with VCC on\n" << Stderr();
        EXPECT_TRUE(ended.signalled && ended.code == s.signal) << ended.code << "\n" << Stderr();
        EXPECT_EQ(record->parallel.data, 0xFF & ~kConquestLines);
        EXPECT_EQ(record->parallel.control, kFoundControl);
    }
}

TEST_F(PortRun, EverySignalThatWouldEndAReadGivesTheJdmsPortBack)
{
    SeedSerial();
    for (const EndingSignal& s : brk_standin::endingSignalTable()) {
        SCOPED_TRACE(s.name);
        lines().bits = 0;
        lines().breakOn = 0;
        lines().lineCalls = 0;
        const pid_t pid = StartRead("67");
        const bool reading = WaitWhileRunning(pid, [&] { return lines().breakOn && lines().lineCalls > 300; });
        if (reading) ::kill(pid, s.signal);
        const Ended ended = Finish(pid);
        ASSERT_TRUE(reading) << "no read with break on\n" << Stderr();
        EXPECT_TRUE(ended.signalled && ended.code == s.signal) << ended.code << "\n" << Stderr();
        EXPECT_EQ(lines().breakOn, 0);
        EXPECT_EQ(lines().bits, 0);
        EXPECT_EQ(exclusiveFlag(), 0);
    }
}

// A run whose messages go into a pipe whose reader has gone (`brennik -i ...
// 2>&1 | head -1`): a chip that does not acknowledge makes the reading
// thread report it while it holds the port, and that message ends the run
// with SIGPIPE, the Conquest's lines at rest on the port still held.
TEST_F(PortRun, ARunWritingIntoAPipeWhoseReaderHasGoneEndsAtRest)
{
    SeedParallel();
    run.findParallel(0xFF, kFoundControl);
    record->parallel.clock = 0;   // data in high at every clock too: no acknowledge
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ::close(pipe[0]);
    const pid_t pid = run.startWithStderr({"-t40", "-r", "-q"}, pipe[1]);
    ::close(pipe[1]);
    const Ended ended = Finish(pid);
    EXPECT_TRUE(ended.signalled && ended.code == SIGPIPE) << ended.code;
    EXPECT_EQ(record->parallel.claimed, 1) << "the port was let go before the message";
    EXPECT_EQ(record->parallel.data, 0xFF & ~kConquestLines);
}

// A parallel port found with every bit high (supply and VPP on, as a crash or
// another program leaves it): the window, as it starts, claims the port,
// puts the Conquest's lines at rest with its very first write and lets the
// port go again; it stays so while the window sits idle.  So it does
// whether the port is named LPT1 or given by its device file's path, also
// through a link of another name (as a udev rule makes /dev/programmer): a
// ppdev device is a parallel port whatever its name.
TEST_F(PortRun, TheWindowPutsAPortFoundPoweredAtRestAsItStarts)
{
    ASSERT_EQ(::symlink(path("parport0").c_str(), path("programmer").c_str()), 0);
    for (const std::string& port : {std::string("LPT1"), path("parport0"), path("programmer")}) {
        SCOPED_TRACE(port);
        Seed("[Settings]\nProgrammer=1\nDevice=49\nPort=" + port + "\nPortFileLPT1=" + path("parport0") + "\n");
        run.findParallel(0xFF, kFoundControl);
        record->parallel.changes = 0;
        const pid_t pid = run.startWindow();
        ASSERT_GE(pid, 0);
        const bool rested = WaitWhileRunning(pid, [&] {
            return record->parallel.changes > 0 && record->parallel.claimed == 0;
        });
        if (rested) ::usleep(200000);   // sitting idle
        const int data = record->parallel.data;
        ::kill(pid, SIGTERM);
        const Ended ended = Finish(pid);
        ASSERT_TRUE(rested) << "the port was never claimed and let go\n" << Stderr();
        EXPECT_TRUE(ended.signalled && ended.code == SIGTERM) << ended.code;
        EXPECT_EQ(data, 0xFF & ~kConquestLines);
        const auto& log = record->parallel.log;
        ASSERT_GE(record->parallel.changes, 3);
        EXPECT_EQ(log[0].event, brk_standin::kClaim);
        EXPECT_EQ(log[1].event, brk_standin::kWriteData);
        EXPECT_EQ(log[1].value, 0xFF & ~kConquestLines);
        EXPECT_EQ(log[record->parallel.changes - 1].event, brk_standin::kRelease);
    }
}

// A JDM on a stalled adapter (every line call takes 0.5 s): the signal comes
// while the reading thread waits in the first line call after the open,
// which has set the exclusive flag and the raw settings by then.  The port
// must be given back all the same: flag clear, settings, break and lines as
// found.
TEST_F(PortRun, ASignalDuringTheFirstLineCallAfterTheOpenGivesThePortBack)
{
    SeedSerial();
    const termios found = settings();
    ASSERT_NE(found.c_lflag, 0u);
    lines().callMs = 500;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ::ioctl(run.watcher(), TIOCNXCL);
        ::tcsetattr(run.watcher(), TCSANOW, &found);
        lines().bits = 0;
        lines().breakOn = 0;
        lines().callsUnderWay = 0;   // a run ended inside a call leaves it counted
        const pid_t pid = StartRead("67");
        const bool inTheCall = WaitWhileRunning(pid, [&] {
            return exclusiveFlag() == 1 && settings().c_lflag == 0 && lines().callsUnderWay == 1;
        });
        if (inTheCall) ::kill(pid, signal);
        const Ended ended = Finish(pid);
        ASSERT_TRUE(inTheCall) << "the open never came to its first line call\n" << Stderr();
        EXPECT_TRUE(ended.signalled && ended.code == signal) << ended.code;
        EXPECT_EQ(exclusiveFlag(), 0);
        const termios after = settings();
        EXPECT_EQ(after.c_lflag, found.c_lflag);
        EXPECT_EQ(after.c_iflag, found.c_iflag);
        EXPECT_EQ(after.c_oflag, found.c_oflag);
        EXPECT_EQ(after.c_cflag, found.c_cflag);
        EXPECT_EQ(lines().breakOn, 0);
        EXPECT_EQ(lines().bits, 0);
    }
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
    const std::string ports = "PortFileCom1=" + run.slave() + "\nPortFileLPT1=" + path("parport0") + "\n";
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

// Port= and -o name a port by one reading of its number (Com01, "Com 1",
// Com+1 and -o01, "-o 1", -o+1 are all port 1), and Port= as a path drives
// the port its file is, whatever the path's name: the parallel stand-in (and
// a link to it) is the Conquest's port and no JDM's, the pseudo-terminal a
// JDM's serial port; a regular file is no port and is refused for what it
// is, before anything is driven.  A device file setting names a file under
// /dev with its folders (pts/N).  The Conquest reads a 24C01A (the parallel
// stand-in acknowledges), the JDM a 93C46 from its empty socket.
TEST_F(PortRun, PortNamesAndPathsDriveThePortTheyName)
{
    ASSERT_EQ(::symlink(path("parport0").c_str(), path("programmer").c_str()), 0);
    std::fclose(std::fopen(path("plain").c_str(), "w"));
    const std::string ptyUnderDev = run.slave().substr(5);   // "pts/N"
    const std::string files = "PortFileCom1=" + run.slave() + "\nPortFileLPT1=" + path("parport0") + "\n";
    const struct {
        std::string settings;   // Programmer=, Port= and any other
        std::vector<std::string> switches;
        const char* drives;     // "Com1", "LPT1", or "" when refused
        std::string says;       // what a refusal says
    } cases[] = {
        {"Programmer=0\nPort=Com01\n" + files, {}, "Com1", ""},
        {"Programmer=1\nPort=LPT 1\n" + files, {}, "LPT1", ""},
        {"Programmer=0\nPort=Com9\n" + files, {"-o01"}, "Com1", ""},
        {"Programmer=0\nPort=Com1\nPortFileCom1=" + ptyUnderDev + "\n", {}, "Com1", ""},
        {"Programmer=0\nPort=" + run.slave() + "\n", {}, "Com1", ""},
        {"Programmer=1\nPort=" + path("parport0") + "\n", {}, "LPT1", ""},
        {"Programmer=1\nPort=" + path("programmer") + "\n", {}, "LPT1", ""},
        {"Programmer=0\nPort=" + path("programmer") + "\n", {}, "",
         "JDM Programmer is a serial-port programmer, but its port " + path("programmer") + " is a parallel port"},
        {"Programmer=1\nPort=" + run.slave() + "\n", {}, "",
         "Conquest Programmer is a parallel-port programmer, but its port " + run.slave() + " is a serial port"},
        {"Programmer=1\nPort=" + path("plain") + "\n", {}, "",
         "the setting Port names " + path("plain") + ", which is an ordinary file, not a parallel port: give LPT1 to "
         "LPT4, or a parallel port's device file of the ppdev driver by its full path (/dev/parport0)"},
        {"Programmer=0\nPort=" + path("plain") + "\n", {}, "",
         "the setting Port names " + path("plain") + ", which is an ordinary file, not a serial port: give Com1 to "
         "Com4, or a serial port's device file by its full path (/dev/ttyUSB0)"},
    };
    for (const auto& c : cases) {
        std::string name = c.settings.substr(0, c.settings.find("\nPortFile"));
        for (const std::string& s : c.switches) name += " " + s;
        SCOPED_TRACE(name);
        const std::string device = c.settings.rfind("Programmer=1", 0) == 0 ? "40" : "114";
        Seed("[Settings]\nApi=1\nDevice=" + device + "\n" + c.settings);
        record->parallel.calls = 0;
        lines().lineCalls = 0;
        std::vector<std::string> switches = c.switches;
        for (const std::string& s : {"-t" + device, std::string("-r"), std::string("-q")}) switches.push_back(s);
        const Ended ended = Finish(Start(switches));
        const std::string drives = c.drives;
        EXPECT_FALSE(ended.signalled);
        EXPECT_EQ(ended.code, drives.empty() ? 1 : 0) << Stderr();
        if (drives.empty()) {
            EXPECT_NE(Stderr().find(c.says), std::string::npos) << Stderr();
        }
        EXPECT_EQ(record->parallel.calls > 0, drives == "LPT1") << record->parallel.calls;
        EXPECT_EQ(lines().lineCalls > 0, drives == "Com1") << lines().lineCalls;
    }
}

}  // namespace
