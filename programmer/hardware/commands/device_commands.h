// The device commands of the main window: Read All, Program All, Verify,
// Blank Check, Erase All and Program Config.  Each dispatches on the selected
// device's family, refuses a programmer type that cannot drive the family
// (text 73 and the programmer's caption; no port is opened then), shows and
// drives the progress window, runs the family's worker or its own port
// sequence on a worker thread while the calling (GUI) thread keeps serving
// the window, and writes what it reads only into the active buffer set.
// Cancel ends a command where it stands, inside a word, byte or block too:
// what was cut half way counts for nothing, the lines go to rest, nothing
// after it runs, a cancelled read leaves the words it read and 0 for the
// rest, and the status bar says that the command was cancelled (where it
// was, for a read or a write).  One command runs at a time: a command asked
// for while another runs (a nested call from a worker's message loop
// included) does nothing and returns false.
#pragma once

#include "programmer/devices/buffer_set.h"
#include "programmer/devices/device.h"
#include "programmer/hardware/commands/command_interfaces.h"
#include "programmer/hardware/micro_workers.h"
#include "programmer/hardware/port_access.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace brennik {

// Algorithm classes of the programmer check.
enum ProgrammerKind : int {
    kindSerial = 0,     // every family but the two below
    kindTafe = 1,       // 89C1051/2051/4051
    kindTaitParallel = 2,   // 16C54/56 with the parallel algorithm
};

// The selected programmer type serves the algorithm class.
bool IsProgrammerType(int kind, int programmerType);
// A PIC on the parallel (TAIT) algorithm: the catch-all family with
// ParallelAlgorithm set.
bool IsParallelPic(const TDevice& device);
// Text of the refusal: text 73 and the programmer's caption.
std::string RefusalText(int programmerType);

// At least four upper-case hexadecimal digits: "0123".
std::string Hex4(int value);
// The address of a failure message: "0123h !".
std::string AddressText(int address);
// The part of the device in which Cancel ended Read All.
enum class ReadPart { Code, Data, Configuration };
// What the status bar says after a read that Cancel ended: how far it got
// in the part (read of count) and what the buffer holds for the rest.  The
// configuration words (lock bits) come whole or not at all.
std::string CancelledReadText(ReadPart part, int read, int count);
// The part of the device in which Cancel ended a write (Program All, the
// smartcard tools): the erase before it, the code, the data, the
// configuration (lock bits, fuses).
enum class WritePart { Erase, Code, Data, Configuration };
// What the status bar says after a write that Cancel ended: how far it got
// in the part (the locations written, of count; the erase and the
// configuration have no count).
std::string CancelledWriteText(WritePart part, int written, int count);

class DeviceCommands {
public:
    DeviceCommands(const TDevice& device, TBufferSet& buffers, const CommandOptions& options,
                   const CommandProgrammer& programmer, CommandHost& host, CommandProgress& progress);

    bool Running() const { return running_; }
    // The last command was cut short by Cancel: one of its sequences on the
    // port, its workers or its card transfer was left by a stop.  A Cancel
    // pressed too late to stop anything does not count.
    bool LastCommandCancelled() const { return cutShort_; }

    bool ReadAll();        // "&Read All"
    bool ProgramAll();     // "&Program All"
    bool Verify();         // "&Verify"
    bool BlankCheck();     // "&Blank Check"
    bool EraseAll();       // "&Erase All"
    bool ProgramConfig();  // "Pro&gram Config"

    // The erase without its question and message; true when the erase
    // sequence ran.  For the callers that erase before programming.
    bool EraseDevice();
    // The smartcard wizard's upload: the first 2048 words of the code region
    // onto the card through the reader.  False when it failed (its text has
    // been shown).
    bool UploadCardEeprom();
    // The wizard's programming of the card's PIC: words into one memory of
    // the selected PIC through a program worker (no verify during
    // programming), with the progress window; Cancel ends the worker early.
    // Code goes from CodeStartCmd, data from 0, configuration from
    // ConfigStartCmd.  False when it failed (its text has been shown).
    enum class PicMemory { Code, Data, Config };
    bool ProgramPicMemory(PicMemory memory, std::span<const uint16_t> words);

    // How the last transfer ended.
    enum class Transfer { Complete, Cancelled, Failed };

private:
    // Marks the command as running; false when another one already runs.
    class Busy {
    public:
        explicit Busy(DeviceCommands& c) : c_(c), ok_(!c.running_)
        {
            if (ok_) {
                c_.cutShort_ = false;
                c_.cancelSign_.clear();
            }
            c_.running_ = true;
        }
        ~Busy()
        {
            if (ok_) c_.running_ = false;
        }
        explicit operator bool() const { return ok_; }

    private:
        DeviceCommands& c_;
        bool ok_;
    };
    struct Compare;

    bool Erase();
    // Frame.
    bool Accepts(int kind);
    // Runs body on a worker thread while this (the window's) thread serves
    // the window's messages and the worker's hand-overs; the progress
    // window's Cancel asks the worker to stop when cancellable.
    void RunOnWorker(const std::function<void(const HardwareContext&)>& body, bool cancellable = true);
    // A sequence that drives the programmer's port by itself, run on a
    // worker: the port opened (a failure ends it with its reason), body, and
    // the port closed.  Cancel leaves the sequence at its next line call or
    // wait and puts the lines to rest (stopped_ tells); it also stops its
    // loops once PortFailed().  The port's failure to open or its first
    // failure on the way is returned (inUse tells them apart), nothing when
    // it worked.
    PortError RunOnPort(const std::function<void(const HardwareContext&)>& body);
    // The same, the port's failure shown like a port that cannot be opened;
    // false then.
    bool OnPort(const std::function<void(const HardwareContext&)>& body);
    void ReportPortError(const std::string& message);
    // Before a box that tells how the command ended: the progress window
    // hidden and the main window enabled, so that the box stands over the
    // window as it is left, not over a step that no longer runs.
    void CloseFormForReport();
    // The status bar once a command that Cancel cut short has ended: the
    // sign of the step it was cut in, else `sign`.
    void ReportCancelled(const std::string& sign);
    // Where Cancel cut a write, for that sign (the first cut counts).
    void NoteCancelledWrite(WritePart part, int written = 0, int count = 0);
    // The bar's position, set from a worker.
    void ShowPosition(int position);
    // The progress window's Cancelled and the wrong-signature question of an
    // AVR entry, as a worker reaches them.
    OperatorLink WorkerOperator();
    // The lock-bit boxes as the command begins (a worker does not read the
    // window).
    void TakeLockBoxes();
    std::string CountLabel(int text, int count) const;
    // The bar of a step that counts nothing: it moves to and fro.
    static constexpr int kBusy = -1;
    // Status text, disabled main window and the progress window with its
    // caption and "<label> (count) ..." text, the bar counting the code.
    void ShowCommandForm(int statusText, int labelText);
    // The same with a label of its own and the step's bar: counting from 0
    // to count, or busy (kBusy); set before the window is drawn, so that a
    // step shows one kind of bar from its start.
    void ShowStepForm(int statusText, const std::string& label, int count);
    // The next step in the window shown: its label and its bar as above.
    void Step(const std::string& label, int count);
    // The label and the bar, not yet drawn.
    void SetStep(const std::string& label, int count);
    // Powers the 89S53 up and sends Programming Enable (the caller waits
    // after); false, with the chip unpowered and the reason in noAnswer_,
    // when the programmer does not answer.
    bool S53Enable();
    // Powers the AVR up, resets it and enters programming mode (the
    // question about another signature included); an entry that nothing
    // answered leaves the reason in noAnswer_.
    AvrEntry EnterAvr();
    // After a sequence on the port that ran: false, the reason shown, when
    // the programmer or the chip on it did not answer (noAnswer_) and no
    // stop came first.
    bool Answered();
    void BeginRead();
    void EndRead();
    void ShowProgramForm();
    void HideProgramForm();
    void StartVerifyForm(bool verify);
    bool IsCancelled() { return progress_.Cancelled().load(); }
    void ClearCancelled() { progress_.Cancelled().store(false); }
    uint16_t& Cfg();
    void ReportFailure(int text, int address);

    // Where Read All was when Cancel ended it, for its report.
    void NoteCancelledRead(Transfer t, ReadPart part);
    void ReportCancelledRead();
    // The words a reader on the port gathered (read of them read), into
    // dest.
    Transfer TakeRead(bool ran, std::span<const uint16_t> words, int read, std::span<uint16_t> dest);
    // The end of every read into dest (its words to be read): after a whole
    // read word(i) for each of them, after a cancel for the first read and 0
    // for the rest (a word cut half way included), after a failure none,
    // dest as it was; how far the read got is kept for the command's report.
    // Without word, dest holds the words read already.
    void KeepRead(Transfer t, int read, std::span<uint16_t> dest, const std::function<uint16_t(size_t)>& word);

    // Readers into a destination region: a whole read fills count words, a
    // cancelled one the words read and 0 for the rest (the configuration
    // words: none), a failed one none.
    Transfer ReadPicCode(std::span<uint16_t> dest);
    Transfer ReadPicData(std::span<uint16_t> dest);
    Transfer ReadPicConf(std::span<uint16_t> dest, ProgressSink* bar = nullptr);
    AvrJob AvrJobFor(int count);
    Transfer ReadSpiMicroCode(std::span<uint16_t> dest);
    Transfer ReadSpiMicroData(std::span<uint16_t> dest);
    Transfer ReadFlashMicro(std::span<uint16_t> dest);
    Transfer ReadSpiC(std::span<uint16_t> dest);
    Transfer ReadPicParallel(std::span<uint16_t> dest, bool withConfig);

    // Family branches.
    void ReadPic();
    void CompareDevice(bool verify);
    // The serial EEPROM families (I2C, MicroWire, 4-wire, SPI, IM-Bus).
    void ReadEepromFamily(const TBufferRegions& active);
    Transfer ReadSerialEeprom(std::span<uint16_t> dest, uint16_t* statusWord);
    Transfer ReadEepromForCompare(std::vector<uint16_t>& code);
    void ProgramEepromFamily();
    // A card in the smartcard reader: read into words, or written from them
    // (8-byte blocks); labelText is the label once the card has answered.
    // blocksMoved: the whole blocks moved.
    Transfer CardTransfer(std::span<uint16_t> words, bool write, int labelText, int* blocksMoved = nullptr);
    Transfer WriteOntoCard(std::span<uint16_t> words);
    void ReadAvr();
    Transfer ReadForCompare(bool verify, std::vector<uint16_t>& code, std::vector<uint16_t>& data);
    bool ProgramFamily();
    bool ProgramPic();
    void ProgramPicParallel();
    void ProgramPicOtp();
    void ProgramPicFlash();
    void ProgramAvr();
    // The AVR lock bits held back by ProgramAvr, after a verify that passed.
    void WriteAvrLockBits();
    void ProgramFlashMicro();
    void ProgramSpiMicro();

    // Configuration.
    enum class ConfigResult { Written, Refused, Mismatch, Failed, Cancelled, NoAnswer };
    // A mismatch as a verify failure, a cancel as a configuration that may be
    // partly written, a programmer or chip that did not answer with its
    // reason (noAnswer_); nothing for the others.
    void ReportConfig(ConfigResult result, int failAddress);
    ConfigResult ProgramConf(int& failAddress);
    // A configuration sequence on the port (OnPort): Failed when the port
    // failed, Cancelled when a stop left it, else what it gave.
    ConfigResult ConfigOnPort(const std::function<ConfigResult()>& sequence);
    // Without the lock bits, they are written unprogrammed (the fuse as
    // ticked) and read back as such.
    ConfigResult ProgramSpiMicroConf(int& failAddress, bool withLockBits = true);
    ConfigResult ReadBackLockBits(int& failAddress, bool withLockBits = true);
    Transfer ReadSpiLockBits();
    uint8_t ReadLockByte();
    void FlashConf();
    // False when the programmer does not answer (noAnswer_).
    bool Program89SLockBits();
    ConfigResult WriteTaitConfig(int& failAddress);

    // Workers.
    // Runs a worker with the progress window; its bar moves with the worker
    // unless bar names another sink for the worker's progress.
    template <typename Worker, typename Job>
    Job RunWorker(Job job, bool cancellable = true, ProgressSink* bar = nullptr);
    template <typename Worker, typename Job>
    Transfer ReadWith(Job job, std::span<uint16_t> dest, uint16_t mask, bool cancellable = true,
                      Job* result = nullptr, ProgressSink* bar = nullptr);
    // How a worker's job ended: Failed when its port failed (the failure
    // shown), Cancelled when a stop left it.
    Transfer Outcome(const JobStatus& job);

    const TDevice& device_;
    TBufferSet& buffers_;
    const CommandOptions& options_;
    const CommandProgrammer& programmer_;
    CommandHost& host_;
    CommandProgress& progress_;
    bool running_ = false;
    bool stopped_ = false;  // the last sequence on the port was left by Cancel
    // Why the programmer, or the chip on it, did not answer in the last
    // sequence on the port (JdmNoAnswerText, AvrNoAnswerText); empty when
    // it answered.
    std::string noAnswer_;
    bool formShown_ = false;   // the progress window is up for the running command
    std::string cancelSign_;   // the status bar's sign of the step Cancel cut
    bool cutShort_ = false; // the running (or last) command was left by Cancel somewhere
    // How far the last reader got: the words it read of those it was to read.
    struct ReadExtent {
        int read = 0;
        int count = 0;
    } lastRead_;
    struct CancelledRead {
        bool cancelled = false;
        ReadPart part = ReadPart::Code;
        int read = 0;
        int count = 0;
    } cancelledRead_;
    bool failed_ = false;   // a failure was reported: no verify follows
    bool verified_ = false;      // the last compare was a verify that passed
    bool lockPending_ = false;   // Program All holds the AVR lock bits back for its verify
    std::array<bool, 4> boxes_{};   // CheckBox1..3 at 1..3, taken by TakeLockBoxes
};

}  // namespace brennik
