// Serial ports used as files: the interface the programmer drives its serial
// programmers and smartcard readers through, a termios backend for real
// devices and a virtual port for tests.
//
// Every operation returns false when it fails.  The port keeps the first
// failure since it was opened (fault()), so a caller that goes on through a
// sequence of line calls can look once, at its next check, and stop with its
// reason.
#pragma once

#include "platform/device_file.h"
#include "platform/port_error.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct termios2;

namespace platform {

enum class Parity { None, Odd, Even, Mark, Space };

struct SerialParams {
    int baud = 9600;        // any rate; non-standard rates are set exactly where the driver allows
    int dataBits = 8;       // 5..8
    Parity parity = Parity::None;
    int stopBits = 1;       // 1 or 2
    bool flowControl = false;  // RTS/CTS hardware handshake
};

// Read time-outs in milliseconds.  A read of n bytes waits at most
// perByteMs * n + constantMs in all, and returns early when the gap between
// two bytes exceeds intervalMs.  0 switches that limit off; with all three 0 a
// read waits until all n bytes have arrived.
struct SerialTimeouts {
    int intervalMs = 0;
    int perByteMs = 0;
    int constantMs = 0;
};

// Modem status bits (the same values as the UART's modem status register).
enum ModemStatus : uint8_t {
    kCts = 0x10,
    kDsr = 0x20,
    kRing = 0x40,
    kDcd = 0x80,
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual bool getParams(SerialParams& params) = 0;
    virtual bool setParams(const SerialParams& params) = 0;
    virtual bool setTimeouts(const SerialTimeouts& timeouts) = 0;

    virtual bool setDtr(bool on) = 0;
    virtual bool setRts(bool on) = 0;
    virtual bool setBreak(bool on) = 0;
    // CTS, DSR, RI and DCD as ModemStatus bits.
    virtual bool modemStatus(uint8_t& status) = 0;

    virtual bool purge(bool input, bool output) = 0;
    // Reads up to n bytes within the time-outs; returns the count read or -1.
    virtual int read(uint8_t* data, int n) = 0;
    // Writes n bytes; returns the count written or -1.
    virtual int write(const uint8_t* data, int n) = 0;

    // The first failure of any call since the port was opened (a hang-up, a
    // line that cannot be set, a rate the driver refused); no error while
    // every call has worked.
    virtual const PortError& fault() const = 0;
};

// The number of a port name: "Com" or "LPT" in any letter case, then a
// number by the one rule of readNumber (number_text.h): "Com1", "com01",
// "Com 1" (the hardware dialog's caption) and "LPT+2" are ports 1, 1, 1
// and 2.  0 for any other name, and for a number below 1 ("Com0", "Com-1").
int portNameNumber(const std::string& name);
// A port name as the program writes it ("Com1", "LPT2"); any other name (a
// path, one that names no port) as it stands.
std::string canonicalPortName(const std::string& name);
// The device file of a port name: "Com1".."ComN" (any case) are /dev/ttyS0..,
// "LPT1".."LPTN" are /dev/parport0..; a path is used as it stands.  An empty
// result means the name is neither, or its device file setting was refused
// (portPathError says which).
std::string portDevicePath(const std::string& name);
// The device file a port name stands for when no setting points it
// elsewhere: "Com2" /dev/ttyS1, "LPT1" /dev/parport0; "" for any other name
// (a path).
std::string defaultPortDevicePath(const std::string& name);
// Why a name has no device file: BadDeviceSetting with the refused value of
// its setting, else NoSuchPort.
PortError portPathError(const std::string& name);
// The kind of port a name stands for: "ComN" is serial and "LPTN" parallel
// by the name, whatever file either points at; a path is what its file is
// (deviceFileKind: a ppdev device is parallel whatever its name, a link a
// udev rule makes included), and nothing when the file is no port of either
// kind (missing, a regular file, a folder ...): such a file is opened, and
// refused, as the kind the programmer needs.
std::optional<PortFileKind> portKindOf(const std::string& name);
// Whether a name is a serial port's (portKindOf).
bool isSerialPortName(const std::string& name);
// Points a port name ("Com1", "LPT2") at another device file, for instance a
// USB serial adapter: an absolute path is used as it stands, a name under
// /dev is taken there, with its folders ("ttyUSB0" is /dev/ttyUSB0, "pts/3"
// /dev/pts/3, "serial/by-id/usb-..." a link there) and "~/" starts in the
// home folder.  An empty value restores the usual file.  Anything else (a
// path from the current folder such as "./ttyUSB0", one whose ".." leaves
// /dev, /dev itself, "~user/...") is refused: false, and the port has no
// device file until the next call, so that nothing falls back to the usual
// one.  Other names than port names are ignored.
bool setPortDevicePath(const std::string& name, const std::string& value);
// Whether the port can be opened now, and why not: its device file opens
// for reading and writing, is a port of its name's kind (a tty with modem
// lines for "ComN", a ppdev device for "LPTN") and no other program holds it
// locked.  Nothing about the port is changed; it is closed again at once.
PortError probePort(const std::string& name);

// A serial device opened through termios.  The modem control lines and the
// break state are kept in a cache so that one line change costs exactly one
// ioctl (TIOCMBIS/TIOCMBIC for the one line), and a call that changes nothing
// costs none; a line whose state is not known for sure is always set.
// A rate change re-issues break when it is on (the UART drops it with any
// termios change) and re-reads the lines; a rate the port runs at more than
// 2% away from the one asked for is refused (for a UART whose driver reports
// its clock, the rate its divisor gives).  A hang-up (the device unplugged)
// makes reads fail instead of reporting nothing arrived, and after it the
// port makes no more system calls: every call fails at once.  Closing gives
// the port back as it was found: break off, the termios settings, DTR and
// RTS, and the exclusive flag clear, then lets go of its lock; so does a
// port that failed on the way (a line call that gave EIO, a hang-up), as
// its tty may outlive the descriptor (another program keeps it open): a
// tty that hung the descriptor up is reached through the device file
// opened anew.
class TermiosSerialPort : public SerialPort {
public:
    // Opens path for reading and writing, exclusively.  Returns nullptr and
    // fills error when the system refuses, when another program holds the
    // port (Busy: its lock, or the tty's exclusive flag, which binds a
    // privileged user here too), when path is no serial tty (NotSerial) or a
    // tty without modem control lines (NoModemLines: a pseudo-terminal),
    // which no programmer can be driven through.  What the file is, is
    // judged by stat() before it is opened (judgePortFile): a file of
    // another kind, or a console, is never opened.
    static std::unique_ptr<TermiosSerialPort> open(const std::string& path, PortError* error);
    // What open() would say about path now, without changing anything about
    // the tty (no error: it would open).
    static PortError probe(const std::string& path);
    ~TermiosSerialPort() override;

    // The UART's I/O port address as the kernel reports it (TIOCGSERIAL):
    // false when the driver reports none (a USB adapter, a pseudo-terminal).
    bool ioAddress(unsigned long& address);

    bool getParams(SerialParams& params) override;
    bool setParams(const SerialParams& params) override;
    bool setTimeouts(const SerialTimeouts& timeouts) override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    bool modemStatus(uint8_t& status) override;
    bool purge(bool input, bool output) override;
    int read(uint8_t* data, int n) override;
    int write(const uint8_t* data, int n) override;
    const PortError& fault() const override { return fault_; }

    // Largest difference between the rate asked for and the one the driver
    // set, in percent.
    static constexpr int kRateTolerancePercent = 2;
    // How long a write waits for room in the driver's buffer.
    static constexpr int kWriteTimeoutMs = 1000;

protected:
    // Takes an open descriptor (closed by the destructor) of the device file
    // at path.
    explicit TermiosSerialPort(int fd, std::string path = {});
    // Every ioctl of this class goes through here (tests count them).
    virtual int control(unsigned long request, void* arg);
    // Reads the modem lines into the cache (valid only when that worked).
    void readLineState();
    // Waits until the port is ready for events or timeoutMs passes (-1: no
    // limit; a signal on the way does not lengthen it): 1 ready, 0 time-out,
    // -1 failed (errno set).
    virtual int waitFor(short events, int timeoutMs);
    // The rate the port runs at when its termios says rate: the one its
    // divisor gives where the driver reports its UART's clock (TIOCGSERIAL's
    // baud_base, and its custom divisor for 38400), else rate itself.
    int uartRate(int rate);
    // Keeps the first failure; returns false for the caller to pass on.
    bool fail(PortError error);
    // The device has gone: every later call fails at once, without a system
    // call.
    bool hungUp() const { return fault_.kind == PortErrorKind::HungUp; }
    // fail() with what errno means for a call on the open port.
    bool failCall();

private:
    // control(), for the calls on the open port: none once it has hung up,
    // and no change of a line or setting once the termination handler gives
    // the port back (see PortWrite).
    int call(unsigned long request, void* arg);
    // The tty's exclusive flag set (a refusal once the termination handler
    // gives the ports back).
    PortError takeExclusive();
    // Raw mode; remembers the settings found for the close.
    PortError makeRaw();
    bool setModemLine(int bit, bool on);
    void watchForTermination();

    int fd_;
    std::string path_;
    bool clearExclusive_ = false;  // this port set the tty's exclusive flag
    int slot_ = -1;                // in the table the termination handler reads
    int foundLines_ = 0;      // DTR and RTS as open() found them, to be given back
    bool foundLinesKnown_ = false;
    int modemLines_ = 0;      // TIOCM_* bits last set or read
    int knownLines_ = 0;      // the bits of modemLines_ that are known for sure
    bool breakOn_ = false;
    std::unique_ptr<::termios2> original_;  // the settings at open
    SerialTimeouts timeouts_;
    PortError fault_;
};

// A serial port for tests.  It records every line change and written byte in
// order, lets the test drive CTS, DSR, RI and DCD, and delivers queued input
// to reads.  A listener sees each change at the moment it happens, so a
// device model can answer (set CTS, queue an echo).
class VirtualSerialPort : public SerialPort {
public:
    enum class Event { Dtr, Rts, Break, Byte, Params, Purge };
    struct Record {
        Event event;
        int value;  // line level 0/1, the byte, or the baud rate for Params
        bool operator==(const Record&) const = default;
    };
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void changed(VirtualSerialPort& port, const Record& record) = 0;
    };

    void setListener(Listener* listener) { listener_ = listener; }

    // Test side.
    void setModemInputs(uint8_t status) { modem_ = status; }
    void queueInput(const std::vector<uint8_t>& bytes);
    const std::vector<Record>& records() const { return records_; }
    std::vector<uint8_t> written() const;
    void clearRecords() { records_.clear(); }
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    bool breakOn() const { return break_; }
    const SerialParams& params() const { return params_; }
    const SerialTimeouts& timeouts() const { return timeouts_; }
    size_t pendingInput() const { return input_.size(); }
    // The device is unplugged: from now on every call fails with EIO.
    void hangUp();
    // The port runs at this rate whatever is asked for (0: the one asked
    // for), as a PC UART does whose divisor cannot give the rate: 16100 baud
    // from a 115200 baud clock runs at 115200 / 7 = 16457.
    void forceRate(int baud) { forcedRate_ = baud; }

    bool getParams(SerialParams& params) override;
    bool setParams(const SerialParams& params) override;
    bool setTimeouts(const SerialTimeouts& timeouts) override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    bool modemStatus(uint8_t& status) override;
    bool purge(bool input, bool output) override;
    int read(uint8_t* data, int n) override;   // takes what is queued, never waits
    int write(const uint8_t* data, int n) override;
    const PortError& fault() const override { return fault_; }

private:
    void record(Event e, int value);
    bool live();

    Listener* listener_ = nullptr;
    std::vector<Record> records_;
    std::deque<uint8_t> input_;
    SerialParams params_;
    SerialTimeouts timeouts_;
    uint8_t modem_ = 0;
    bool dtr_ = false, rts_ = false, break_ = false;
    bool hungUp_ = false;
    int forcedRate_ = 0;
    PortError fault_;
};

// Lets every signal that would end the process (endingSignals() in
// ending_signals.h: SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, the faults
// and the rest) give every open port back as it was found before the signal
// ends the process as it would have: a TermiosSerialPort
// break off, its termios settings, DTR and RTS and the exclusive flag (bytes
// not yet sent are dropped), a parallel port (ppdev or direct I/O) its data
// and control registers, the lines that power or drive the programmer at
// the levels a normal end leaves them at (setParallelRest in
// port_restore.h).  A port is in the handler's care from before its first
// change to its close.  The line writes of other threads are stopped
// first (see PortWrite in port_restore.h), so nothing changes the port after
// it is given back.  A fault (SIGSEGV, SIGABRT ...) does the same, with the
// calls a handler may make.  A signal the process was started with ignored (nohup)
// stays ignored, and one that already has a handler keeps it: only signals
// with their default action get this handler.
void restorePortsOnTermination();

// Whether the rate a driver set is close enough to the one asked for.
bool rateAcceptable(int asked, int set);
// The refusal of a rate the driver would not set.
PortError rateRefused(int asked, int set);
// The failure a hang-up leaves.
PortError hangUpError();

}  // namespace platform
