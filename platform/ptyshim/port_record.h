// The state of the port stand-ins of the test preload (pty_modem_lines.h), in
// a file that the process under test and the test both map: the test reads
// what the lines and registers were when the process ended, whatever ended
// it, and can set up a race between the process's threads and a signal.
//
// BRK_PORT_RECORD=<file> in the process's environment names the file (the
// test creates it, sizeof(PortRecord) bytes, zero or set up).  Without it
// the stand-ins keep their state in the process.
//
// BRK_PPDEV_STANDIN=<file> makes that regular file a parallel port device of
// the ppdev driver: fstat reports it as one, and the driver's calls on it
// work on the registers below.
#pragma once

#include <atomic>
#include <cstdint>

namespace brk_standin {

// A pseudo-terminal's output lines, by the device number of its slave side.
struct PtyLines {
    std::atomic<uint64_t> device;   // 0: a free entry (a test may fill one in to set the lines found)
    std::atomic<int> bits;          // TIOCM_DTR, TIOCM_RTS
    std::atomic<int> breakOn;
    std::atomic<int> lineCalls;     // TIOCMGET, TIOCMBIS, TIOCMBIC, TIOCSBRK, TIOCCBRK made
    std::atomic<int> failedLineCalls;   // of those, failed by the tty (hung up)
    std::atomic<int> callMs;        // set by the test: each line call takes this long (a stalled USB adapter)
    std::atomic<int> callsUnderWay; // line calls begun and not yet returned (a process ended in one leaves it counted)
};

// A change the program made to a parallel port, in the order made.
enum ParallelEvent { kClaim = 1, kRelease = 2, kWriteData = 3, kWriteControl = 4 };
struct ParallelChange {
    std::atomic<int> event;          // ParallelEvent
    std::atomic<int> value;          // the byte written
    std::atomic<int64_t> atUs;       // CLOCK_MONOTONIC, microseconds
};

struct ParallelPort {
    std::atomic<int> data, control, status;   // the registers (as the port was found, before the run)
    // A data line that a chip pulls low at every clock: while the data
    // register has a bit of clock set, the status register reads
    // statusClocked instead of status (clock 0: status alone).
    std::atomic<int> clock, statusClocked;
    std::atomic<int> claimed;
    std::atomic<int> calls;          // ioctls made on the device
    std::atomic<int> failedCalls;    // of those, failed because the port had gone
    std::atomic<int> gone;           // set by the test: the port is unplugged, every call fails with ENODEV
    // The first claims, releases and register writes (the test sets changes
    // to 0 to start afresh; those beyond the log are counted only).
    std::atomic<int> changes;
    ParallelChange log[256];
};

// A race between the thread that drives a port and a termination signal.
// At the chosen call on a stand-in (a read of the port, or a write), the
// signal is sent to the main thread and the calling thread pauses for
// delayMs: after the read (it goes on with what it read before the signal)
// or before the write (the write is under way).  Every write another thread
// makes after the signal (the handler giving the port back) is followed by
// a pause of handlerDelayMs, so that the first thread runs on meanwhile.
enum RaceAt { kNoRace = 0, kAtRead = 1, kInWrite = 2 };
struct Race {
    std::atomic<int> at;          // RaceAt
    std::atomic<int> signal;
    std::atomic<int> mask;        // the call qualifies when the value read or written has one of these bits (0: any)
    std::atomic<int> skip;        // qualifying calls let pass first
    std::atomic<int> delayMs;
    std::atomic<int> handlerDelayMs;
    // Results.
    std::atomic<int> fired;       // the signal was sent
    std::atomic<int> thread;      // the thread that made the call
    std::atomic<int> restoreSeen; // another thread wrote to the port after the signal
    std::atomic<int> lateWrites;  // writes of the racing thread after that
};

struct PortRecord {
    PtyLines ptys[64];
    ParallelPort parallel;
    Race race;
};

}  // namespace brk_standin
