// brk_portsignal BRENNIK PRELOAD [RUNS] [MODE]: runs brennik on the port
// stand-ins of PRELOAD (libbrk_pty_modem_lines.so) and prints what the port
// was left at, one line a run.  MODE:
//   term (the default): brennik -i ended by SIGTERM
//   - a Conquest programmer reading a 24C512, its parallel port found with
//     data FFh and with 5Ah (control 0Ch), SIGTERM while VCC is on, at a
//     later moment each run; first the register a normal end leaves (a
//     24C01A read to its end);
//   - a JDM on a pty whose line calls take 0.5 s each (a stalled adapter),
//     SIGTERM during the first line call after the open, when the open has
//     set the exclusive flag and the raw settings: the flag, the settings
//     against those found, break and DTR/RTS.
//   signals: every signal that would end the process, RUNS runs each, on a
//     Conquest (24C512) and a ProPic 2 (PIC read) whose port is found at FFh,
//     and on a JDM: the data register, or the JDM port's state, after each.
//   start: the window started on a Conquest whose port is found at FFh: the
//     claims, releases and register writes of its first 5 s.
// Ends with status 1 when any run left its port otherwise than expected.
#include "programmer/app/ui/port_run_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <algorithm>
#include <iterator>

namespace {

using brk_standin::Ended;
using brk_standin::StandInRun;

constexpr int kFoundControl = 0x0C;
constexpr int kConquestVcc = 0x18;
constexpr int kConquestLines = 0x1F;
constexpr int kProPicVcc = 0x04;     // ProPic 2: VCC on D2; data, clock D0, D1; VPP D3..D5
constexpr int kProPicLines = 0x3F;

long msSince(std::chrono::steady_clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// A run that could not be started ends the tool: nothing would be measured.
pid_t started(pid_t pid)
{
    if (pid < 0) {
        std::fprintf(stderr, "brk_portsignal: brennik not started\n");
        std::exit(2);
    }
    return pid;
}

const char* how(const Ended& e)
{
    static char text[32];
    if (e.timedOut) return "did not end";
    std::snprintf(text, sizeof text, e.signalled ? "signal %d" : "exit %d", e.code);
    return text;
}

bool parallelRuns(StandInRun& run, int runs)
{
    bool good = true;
    run.seedParallel();
    for (const int found : {0xFF, 0x5A}) {
        run.findParallel(found, kFoundControl);
        const Ended normal = StandInRun::finish(started(run.startRead("40")));
        std::printf("parallel found %02X/%02X, 24C01A read to its end (%s): data %02X control %02X\n", found,
                    kFoundControl, how(normal), int(run.record().parallel.data), int(run.record().parallel.control));
        const int expected = found & ~kConquestLines;
        for (int k = 0; k < runs; ++k) {
            run.findParallel(found, kFoundControl);
            const auto start = std::chrono::steady_clock::now();
            const pid_t pid = started(run.startRead("49"));
            const int calls = 300 + k * 2500;   // a later moment of the read each run
            const bool reading = StandInRun::waitWhileRunning(pid, [&] {
                return (run.record().parallel.data & kConquestVcc) == kConquestVcc && run.record().parallel.calls > calls;
            });
            const long at = msSince(start);
            const int callsAtKill = run.record().parallel.calls;
            if (reading) ::kill(pid, SIGTERM);
            const Ended ended = StandInRun::finish(pid);
            const int data = run.record().parallel.data, control = run.record().parallel.control;
            const bool ok = reading && ended.signalled && ended.code == SIGTERM && data == expected &&
                            control == kFoundControl;
            good = good && ok;
            std::printf("parallel found %02X/%02X, run %2d: SIGTERM at %5ld ms (%6d port calls, VCC on: %s), %s: "
                        "data %02X control %02X%s\n",
                        found, kFoundControl, k + 1, at, callsAtKill, reading ? "yes" : "no", how(ended), data, control,
                        ok ? "" : "  <-- not as a normal end");
        }
    }
    return good;
}

bool serialRuns(StandInRun& run, int runs)
{
    bool good = true;
    run.seedSerial();
    const termios found = run.settings();
    run.lines().callMs = 500;
    std::printf("serial found: exclusive %d, lflag %o iflag %o oflag %o cflag %o, DTR/RTS off, break off\n",
                run.exclusiveFlag(), unsigned(found.c_lflag), unsigned(found.c_iflag), unsigned(found.c_oflag),
                unsigned(found.c_cflag));
    for (int k = 0; k < runs; ++k) {
        ::ioctl(run.watcher(), TIOCNXCL);
        ::tcsetattr(run.watcher(), TCSANOW, &found);
        run.lines().bits = 0;
        run.lines().breakOn = 0;
        run.lines().callsUnderWay = 0;   // a run ended inside a call leaves it counted
        // A moment of its own in the call each run (0 .. 380 ms into it).
        const int into = (k * 20) % 400;
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = started(run.startRead("67"));
        std::chrono::steady_clock::time_point callBegan{};
        const bool inCall = StandInRun::waitWhileRunning(pid, [&] {
            if (callBegan == std::chrono::steady_clock::time_point{}) {
                if (run.exclusiveFlag() == 1 && run.settings().c_lflag == 0 && run.lines().callsUnderWay == 1)
                    callBegan = std::chrono::steady_clock::now();
                return false;
            }
            return msSince(callBegan) >= into;
        });
        const bool stillInCall = run.lines().callsUnderWay == 1;
        const long at = msSince(start);
        if (inCall) ::kill(pid, SIGTERM);
        const Ended ended = StandInRun::finish(pid);
        const termios after = run.settings();
        const bool settingsBack = after.c_lflag == found.c_lflag && after.c_iflag == found.c_iflag &&
                                  after.c_oflag == found.c_oflag && after.c_cflag == found.c_cflag;
        const int exclusive = run.exclusiveFlag();
        const int lines = run.lines().bits, breakOn = run.lines().breakOn;
        const bool ok = inCall && stillInCall && ended.signalled && ended.code == SIGTERM && exclusive == 0 &&
                        settingsBack && lines == 0 && breakOn == 0;
        good = good && ok;
        std::printf("serial run %2d: SIGTERM at %4ld ms, %3d ms into the first line call after the open (in it: %s), "
                    "%s: exclusive %d, lflag %o iflag %o oflag %o cflag %o (%s), DTR %d RTS %d, break %d%s\n",
                    k + 1, at, into, inCall && stillInCall ? "yes" : "no", how(ended), exclusive, unsigned(after.c_lflag),
                    unsigned(after.c_iflag), unsigned(after.c_oflag), unsigned(after.c_cflag),
                    settingsBack ? "as found" : "changed", (lines & TIOCM_DTR) ? 1 : 0, (lines & TIOCM_RTS) ? 1 : 0,
                    breakOn, ok ? "" : "  <-- not given back");
    }
    return good;
}

// A parallel programmer reading with its port found at FFh, ended by each
// signal while its supply is on.
bool parallelSignalRuns(StandInRun& run, const char* programmer, int type, const char* device, int vcc, int lines,
                        int runs)
{
    bool good = true;
    run.seedParallel(type, device);
    const int expected = 0xFF & ~lines;
    for (const brk_standin::EndingSignal& s : brk_standin::endingSignalTable()) {
        std::printf("%s, found FF/%02X, SIG%-6s:", programmer, kFoundControl, s.name);
        for (int k = 0; k < runs; ++k) {
            run.findParallel(0xFF, kFoundControl);
            const pid_t pid = started(run.startRead(device));
            const int calls = 300 + k * 150;
            const bool reading = StandInRun::waitWhileRunning(pid, [&] {
                return (run.record().parallel.data & vcc) == vcc && run.record().parallel.calls > calls;
            });
            if (reading) ::kill(pid, s.signal);
            const Ended ended = StandInRun::finish(pid);
            const int data = run.record().parallel.data, control = run.record().parallel.control;
            const bool ok = reading && ended.signalled && ended.code == s.signal && data == expected &&
                            control == kFoundControl;
            good = good && ok;
            std::printf(" %02X%s", data, ok ? "" : (reading ? "!" : "?"));
        }
        std::printf("\n");
    }
    return good;
}

bool serialSignalRuns(StandInRun& run, int runs)
{
    bool good = true;
    run.seedSerial();
    const termios found = run.settings();
    for (const brk_standin::EndingSignal& s : brk_standin::endingSignalTable()) {
        int back = 0;
        for (int k = 0; k < runs; ++k) {
            ::ioctl(run.watcher(), TIOCNXCL);
            ::tcsetattr(run.watcher(), TCSANOW, &found);
            run.lines().bits = 0;
            run.lines().breakOn = 0;
            run.lines().lineCalls = 0;
            const pid_t pid = started(run.startRead("67"));
            const int calls = 300 + k * 150;
            const bool reading = StandInRun::waitWhileRunning(
                pid, [&] { return run.lines().breakOn && run.lines().lineCalls > calls; });
            if (reading) ::kill(pid, s.signal);
            const Ended ended = StandInRun::finish(pid);
            const termios after = run.settings();
            const bool ok = reading && ended.signalled && ended.code == s.signal && run.exclusiveFlag() == 0 &&
                            after.c_lflag == found.c_lflag && after.c_cflag == found.c_cflag &&
                            run.lines().bits == 0 && run.lines().breakOn == 0;
            back += ok;
            good = good && ok;
        }
        std::printf("JDM, SIG%-6s: port given back (not exclusive, settings, DTR/RTS off, break off) in %d of %d runs\n",
                    s.name, back, runs);
    }
    return good;
}

// The window's first 5 s on a Conquest whose port is found at FFh.
bool startRun(StandInRun& run)
{
    run.seedParallel();
    run.findParallel(0xFF, kFoundControl);
    run.record().parallel.changes = 0;
    const pid_t pid = started(run.startWindow());
    ::usleep(5000000);
    ::kill(pid, SIGTERM);
    const Ended ended = StandInRun::finish(pid);
    const auto& port = run.record().parallel;
    const int n = std::min<int>(port.changes, int(std::size(port.log)));
    const int64_t first = n > 0 ? port.log[0].atUs.load() : 0;
    std::printf("window started on a Conquest, port found at data FF control %02X; %d changes in 5 s:\n",
                kFoundControl, int(port.changes));
    for (int i = 0; i < n; ++i) {
        static const char* const names[] = {"?", "claim", "release", "write data", "write control"};
        const int event = port.log[i].event;
        std::printf("  +%7.3f ms  %-13s", double(port.log[i].atUs - first) / 1000.0, names[event >= 1 && event <= 4 ? event : 0]);
        if (event == brk_standin::kWriteData || event == brk_standin::kWriteControl)
            std::printf(" %02X", int(port.log[i].value));
        std::printf("\n");
    }
    std::printf("after 5 s: data %02X control %02X, %s; ended by SIGTERM: %s\n", int(port.data), int(port.control),
                port.claimed ? "claimed" : "not claimed", how(ended));
    return port.data == (0xFF & ~kConquestLines) && !port.claimed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: brk_portsignal BRENNIK PRELOAD [RUNS] [term|signals|start]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 20;
    const std::string mode = argc > 4 ? argv[4] : "term";
    bool good = true;
    const auto each = [&](const std::function<bool(StandInRun&)>& what) {
        StandInRun run(argv[1], argv[2]);
        if (!run.error().empty()) {
            std::fprintf(stderr, "brk_portsignal: %s\n", run.error().c_str());
            std::exit(2);
        }
        good = what(run) && good;
    };
    if (mode == "signals") {
        each([&](StandInRun& run) { return parallelSignalRuns(run, "Conquest", 1, "49", kConquestVcc, kConquestLines, runs); });
        each([&](StandInRun& run) { return parallelSignalRuns(run, "ProPic 2", 6, "67", kProPicVcc, kProPicLines, runs); });
        each([&](StandInRun& run) { return serialSignalRuns(run, runs); });
    } else if (mode == "start") {
        each(startRun);
    } else {
        each([&](StandInRun& run) { return parallelRuns(run, runs); });
        each([&](StandInRun& run) { return serialRuns(run, runs); });
    }
    return good ? 0 : 1;
}
