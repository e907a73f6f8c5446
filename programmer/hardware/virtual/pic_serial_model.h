// Serially programmed PIC chips as the bench sees them: the command shift
// register, the data frames, the address counter, the memories and the
// timing rules of the chip maker's programming documents.  The model knows
// nothing of the host code; it is driven by pin levels and the virtual clock
// alone and reports every broken rule as a violation.
//
// Sources (Microchip programming specifications; "programming mode entry",
// "command set" and "AC timing" sections):
//   12C508          DS30557F "In-Circuit Serial Programming for PIC12C5XX OTP
//                   MCUs", section 2.0: the counter starts at the
//                   configuration word, one increment reaches 0x000, the ID
//                   words follow the last user location.
//   16F84, 16F84A   the PIC16F8X EEPROM memory programming document
//                   (document number not confirmed here; the 16F84A's 8 and
//                   4 ms cycles could not be checked against it).
//   16C622, 16C715  the PIC16C6XX/7XX EPROM memory programming document
//                   (document number not confirmed here); 100 us pulses.
//   16F627, 16F628  DS30034, the PIC16F62X EEPROM memory programming
//                   document (revision D), and the PIC16F62X data sheet
//                   DS40300 (revision C).  Only page 1 of DS30034 could be
//                   read here; its tables and sections below were read from
//                   a public transcription and are not confirmed against
//                   the document itself.
//                   - command set and codes, with Begin Programming Only
//                     (0x18): DS30034 command mapping table (2-1);
//                   - the bulk erases of program and data memory run on the
//                     Begin Programming that follows them, and neither
//                     works on a protected part (CP pairs for program
//                     memory, CPD for data memory): DS30034 sections 3.1
//                     and 3.2;
//                   - protection lifted only by commands 1 and 7 and
//                     Begin Erase Programming at the configuration word
//                     (0x2007), which erases program, data, ID and
//                     configuration memory: DS30034 section 3.3;
//                   - device ID at 0x2006, read only: 0x07A0 on the 16F627,
//                     0x07C0 on the 16F628 (revision bits taken as 0):
//                     DS30034 device ID table (3-1);
//                   - cycle times: DS30034's timing table gives TERA 2 ms
//                     and TPROG 4 ms, typical, and no maxima.  Begin Erase
//                     Programming takes both (6 ms), Begin Programming Only
//                     TPROG, the bulk and protection erases TERA + TPROG
//                     (the protection erase's figure, taken for both);
//                   - taken from the data sheet: TDPROG, the data memory
//                     cycle, could not be read, so the data EEPROM
//                     erase/write maximum TDEW, 8 ms (DS40300 parameter
//                     D122, likewise read from a transcription), is used;
//                   - data sheet: 128 bytes of data memory (section 13.0),
//                     addressed by the low bits of the address counter; ID
//                     locations 0x2000-0x2003 (section 14.11); the CP pairs
//                     (configuration bits 13:12 and 11:10) protect from
//                     0x0000, 0x0200 or (16F628 only) 0x0400, CPD (bit 8)
//                     the data memory, and a programmer can no longer reach
//                     protected memory; protection is turned off only
//                     together with erasing the chip, so a configuration
//                     word write cannot set a programmed CP or CPD bit
//                     again (sections 13.0, 14.1 and 14.10).  How protected
//                     cells read is not given; the bench reads them as 0,
//                     as on its other flash parts;
//                   - not found: whether the bulk erase commands are
//                     followed by a data frame; the bench takes the 16F84's
//                     rule (an all-ones frame).
//                   A command that arrives while a cycle runs is not
//                   carried out, and the word or erase of that cycle is
//                   lost (reported as a violation).
//   Shared timing (entry hold, setup/hold, command gap, output delay):
//                   the same documents' serial program/verify timing tables.
#pragma once

#include "programmer/hardware/virtual/target.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace brennik::bench {

enum class PicMemory { Flash, Otp };

// One chip type.  Times in nanoseconds.
struct PicChip {
    const char* name;
    int wordBits;               // 12 or 14
    PicMemory memory;
    int codeWords;
    int dataBytes;              // data EEPROM (0: none)
    uint32_t configAddress;     // address of the configuration word
    bool startsAtConfig;        // 12-bit parts: the counter starts at the configuration word
    bool parityFrames;          // 16-bit data frames carrying two parity bits
    bool programOnlyCommand;    // command 0x18 (program without erase)
    bool bulkEraseCommands;     // commands 0x09, 0x0B and the 1/7 protection erase
    int64_t programCycleNs;     // flash: erase and write one word (command 0x08)
    int64_t programOnlyNs;      // flash: write without erase (command 0x18)
    int64_t eraseCycleNs;       // flash: bulk or protection erase
    int64_t minPulseNs;         // OTP: begin to end programming
    uint16_t protectMask;       // configuration bits that read 1 on an unprotected chip
    // The 16F62x rules (see the header comment); zero or false elsewhere.
    int64_t dataCycleNs = 0;    // flash: one data memory byte (0: programCycleNs)
    uint16_t deviceId = 0;      // read-only word at 0x2006 (0: an ordinary cell)
    bool cpPairs = false;       // CP pairs and CPD; protected bulk erases do nothing;
                                // the protection erase only at the configuration word
    bool guardedCycles = false; // a command during a cycle is ignored and the cycle lost
};

// The chip types of the bench, by name ("16F84", "16F84A", "16C622",
// "12C508", "16C715", "16F627", "16F628").
const PicChip& picChip(const char* name);

// Timing rules shared by the serial programming documents.
inline constexpr int64_t kEntryHoldNs = 5000;       // clock and data low after VPP rises
inline constexpr int64_t kSetupNs = 100;            // data before the falling clock edge
inline constexpr int64_t kHoldNs = 100;             // data after the falling clock edge
inline constexpr int64_t kCommandGapNs = 1000;      // between a command and its data or the next command
inline constexpr int64_t kOutputDelayNs = 80;       // rising clock edge to valid read data

class PicSerialModel final : public TargetDevice {
public:
    explicit PicSerialModel(const PicChip& chip);

    void pinsChanged(const TargetPins& pins, int64_t nowNs) override;
    bool dataOut(int64_t nowNs) const override;
    // The chip stays in programming mode, a command or data frame cut short
    // waiting for its remaining clocks, for as long as VPP stays on MCLR.
    std::string heldBus(int64_t nowNs) const override;

    const PicChip& chip() const { return chip_; }
    uint16_t wordMask() const { return uint16_t((1u << chip_.wordBits) - 1); }

    // Memory contents, as stored (code, configuration space of 8 words at
    // 0x2000 for 14-bit parts or the single word for 12-bit ones, data).
    // The 12-bit parts keep their four ID words right after the code
    // (0x200..0x203 on the 12C508), apart from it.
    std::vector<uint16_t>& code() { return code_; }
    std::array<uint16_t, 4>& ids() { return ids_; }
    std::array<uint16_t, 8>& config() { return config_; }
    uint16_t& configWord();
    std::vector<uint8_t>& data() { return data_; }
    void blank();
    // Stores a word as programming would (a parity part with its parity bits).
    void setWord(uint32_t address, uint16_t word);
    // OTP parts: the calibration word stored at the last code address.
    void preloadCalibration(uint16_t word) { code_.back() = word; }

    // Fault modes.
    uint16_t stuckHigh = 0;          // bits that always read 1
    uint16_t stuckLow = 0;           // bits that always read 0
    std::optional<uint32_t> deadAddress;   // code word that never takes a value
    int pulsesToProgram = 1;         // OTP: pulses before a word's zeros hold
    std::map<uint32_t, int> pulsesAt;      // per address overrides of pulsesToProgram

    // Observations.
    bool inProgrammingMode() const { return progMode_; }
    uint32_t address() const { return pc_; }
    int commandCount(uint8_t command) const { return commandCounts_[command & 0x3F]; }
    const std::map<uint32_t, int>& pulsesGiven() const { return pulsesGiven_; }
    bool isProtected() const;
    // First program address that code protection hides (codeWords: none).
    uint32_t protectedFrom() const;
    bool dataProtected() const;

private:
    enum class Phase { Command, Data };
    enum class Target { Program, DataMemory };
    enum class ProtectErase { Idle, Got1, Armed, Done, DoneGot1 };

    bool takesData(uint8_t cmd) const;
    int payloadBits() const { return chip_.parityFrames ? 16 : 14; }
    uint16_t readWord() const;
    uint16_t readMemoryWord(uint32_t addr) const;
    // The ID word cell of a 12-bit part at this address, if it is one.
    const uint16_t* idCell(uint32_t addr) const;
    uint8_t* parityCell(uint32_t addr);
    uint8_t storedParity(uint32_t addr) const;
    void storeWord(uint32_t addr, uint16_t value, bool andIn);
    void risingEdge(int64_t now);
    void fallingEdge(int64_t now, bool data);
    void execute(uint8_t cmd, int64_t now);
    void executeLoad(uint8_t cmd, uint32_t frame, int64_t now);
    void beginProgramming(int64_t now, bool programOnly);
    void endProgramming(int64_t now);
    void busyFor(int64_t now, int64_t ns) { busyUntil_ = now + ns; }
    // A guarded part: the cycle running at `now` is broken off and its
    // change undone.
    void breakCycle(int64_t now, const char* how);
    void enter(int64_t now);
    void leave(int64_t now);

    const PicChip& chip_;
    std::vector<uint16_t> code_;
    std::array<uint16_t, 8> config_{};
    std::array<uint16_t, 4> ids_{};
    std::vector<uint8_t> data_;
    // Parity parts keep the two parity bits of each word as programmed
    // (erased: both 1).
    std::vector<uint8_t> codeParity_;
    std::array<uint8_t, 8> configParity_{};
    uint8_t latchParity_ = 3;

    TargetPins pins_;
    bool progMode_ = false;
    uint32_t pc_ = 0;
    Phase phase_ = Phase::Command;
    int bits_ = 0;               // clocks seen in the current phase
    uint8_t cmd_ = 0;
    uint32_t frame_ = 0;
    uint16_t latch_ = 0;
    Target latchTarget_ = Target::Program;
    uint16_t readValue_ = 0;
    bool driving_ = false;
    bool driveLevel_ = true;
    int64_t driveSince_ = 0;

    int64_t vppRiseNs_ = 0;
    bool clockedSinceEntry_ = false;
    int64_t lastFallNs_ = 0;
    bool lastFallLatched_ = false;
    int64_t lastDataChangeNs_ = 0;
    int64_t phaseEndNs_ = 0;
    int64_t busyUntil_ = 0;
    bool pulseOpen_ = false;
    int64_t pulseStartNs_ = 0;
    int64_t commandStartNs_ = 0;
    uint8_t pendingErase_ = 0;   // 0x09 or 0x0B waiting for Begin Programming
    ProtectErase protectErase_ = ProtectErase::Idle;

    bool ignoring_ = false;      // the command being shifted in came during a cycle
    // The memories before the running cycle (guarded parts).
    struct Snapshot {
        std::vector<uint16_t> code;
        std::array<uint16_t, 8> config;
        std::vector<uint8_t> data;
    } before_;

    std::array<int, 64> commandCounts_{};
    std::map<uint32_t, int> pulsesGiven_;
};

// The parity word that a parity part carries for the 14-bit word w.
uint16_t parityFrameOf(uint16_t w);

}  // namespace brennik::bench
