// brk_portsignal BRENNIK PRELOAD [RUNS]: runs brennik -i on the port
// stand-ins of PRELOAD (libbrk_pty_modem_lines.so) and ends each run with a
// signal, then prints what the port was left at, one line a run:
//   - a Conquest programmer reading a 24C512, its parallel port found with
//     data FFh and with 5Ah (control 0Ch), SIGTERM while VCC is on, at a
//     later moment each run; first the register a normal end leaves (a
//     24C01A read to its end);
//   - a JDM on a pty whose line calls take 0.5 s each (a stalled adapter),
//     SIGTERM during the first line call after the open, when the open has
//     set the exclusive flag and the raw settings: the flag, the settings
//     against those found, break and DTR/RTS.
// Ends with status 1 when any run left its port otherwise than expected.
#include "programmer/app/ui/port_run_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using brk_standin::Ended;
using brk_standin::StandInRun;

constexpr int kFoundControl = 0x0C;
constexpr int kConquestVcc = 0x18;
constexpr int kConquestLines = 0x1F;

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: brk_portsignal BRENNIK PRELOAD [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 20;
    bool good = true;
    {
        StandInRun run(argv[1], argv[2]);
        if (!run.error().empty()) {
            std::fprintf(stderr, "brk_portsignal: %s\n", run.error().c_str());
            return 2;
        }
        good = parallelRuns(run, runs) && good;
    }
    {
        StandInRun run(argv[1], argv[2]);
        if (!run.error().empty()) {
            std::fprintf(stderr, "brk_portsignal: %s\n", run.error().c_str());
            return 2;
        }
        good = serialRuns(run, runs) && good;
    }
    return good ? 0 : 1;
}
