// AVR serial programming entry: power-up, the reset pulse into programming
// mode, Programming Enable with resynchronisation of the device's bit
// framing, and the signature check with its question to the user.  Used by
// the AVR workers on their own thread and by the erase and lock/fuse
// commands on the GUI thread.
#pragma once

#include "programmer/hardware/worker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace brennik {

// The user's side of a device operation: the progress window's Cancelled
// flag and the warning box with Yes and No.  A worker asks through the GUI
// hand-over and waits for the answer; a caller on the GUI thread leaves gui
// empty and asks directly.
struct OperatorLink {
    std::atomic<bool>* cancelled = nullptr;   // the progress window's Cancelled
    GuiCalls* gui = nullptr;
    std::function<bool(const std::string& text)> askYesNo;   // true for Yes

    bool Cancelled() const { return cancelled && cancelled->load(); }
    void SetCancelled() const
    {
        if (cancelled) cancelled->store(true);
    }
    // The question on the GUI thread; No when nobody can be asked.
    bool Ask(const std::string& text) const;
};

// Programming Enable and signature instructions.
inline constexpr uint8_t kAvrProgEnable1 = 0xAC;
inline constexpr uint8_t kAvrProgEnable2 = 0x53;
inline constexpr uint8_t kAvrReadSignature = 0x30;

// Supply on with clock and data low, and the Fun-Card's first clocks.
void AvrPowerUp();
// Reset released and taken again: the device waits for Programming Enable.
void AvrReset();

// How an entry into programming mode ended.
enum class AvrEntry {
    Entered,     // the signature matches, or the user chose to go on
    Refused,     // another signature, declined (the quiet entry does not ask)
    Cancelled,   // Cancel ended the entry
    NoAnswer,    // nothing answered as a chip does: AvrNoAnswerText says why
};
// Programming Enable with up to 4 passes of `attempts` tries, then the
// signature check (first byte in bits 16..23); another signature asks the
// user whether to go on.  What answers is looked at first:
// - a JDM whose data line does not follow (JdmAnswers) is not tried;
// - a chip in step echoes the instruction's second byte (53h) while the
//   third is clocked; an echo of ACh, every bit the other way round, is a
//   chip in step whose answers are read inverted: the tries end there, as
//   further clocks would only shift the framing of a chip now in
//   programming mode;
// - no echo in any try: nothing answered, and the signature is not read
//   (a chip whose echo went unheard may be in programming mode, its
//   framing shifted by the tries' extra pulses).  A part given one try
//   only (the 90S1200) gets no extra pulse and is judged by its signature:
//   without an echo, 00-00-00 or FF-FF-FF is no chip's (a locked chip
//   reads 00-01-02).
// Each of these ends the entry without the question (NoAnswer).
AvrEntry AvrEnterProgramming(int attempts, int signature, const OperatorLink& op);
// The same without the question: Refused on another signature.
AvrEntry AvrEnterProgrammingQuiet(int attempts, int signature, const OperatorLink& op);
// What the user is told when the last entry on this port found nothing
// answering, by what it found: the JDM's line (JdmNoAnswerText), an echo
// read inverted (names Invert Data In), or no chip answering (names the
// port and both inversion settings).  In the current language.
std::string AvrNoAnswerText(const std::string& portName);
// "Wrong Signature found! (1E-90-01)", a line break, "Do you want to continue?"
std::string WrongSignatureText(uint8_t b0, uint8_t b1, uint8_t b2);

// Where a part's Read Lock Bits instruction (0x58 0x00 0x00, answer in the
// fourth byte, 0 = programmed) reports its bits, by the catalogue name.
// Masks of 0 mark bits the answer does not carry.  Parts whose serial
// instruction set has no such read (90S1200, 90S2313, 90S4414, 90S8515)
// are not readable; their lock bits cannot be read back at all.
struct AvrLockRead {
    bool readable = false;
    uint8_t lockBit1 = 0, lockBit2 = 0, spien = 0, fuse = 0;
};
AvrLockRead AvrLockReadOf(std::string_view deviceName);
// The parts with the FSTRT/RCEN fuse the configuration step writes.
bool AvrHasStartFuse(std::string_view deviceName);

// Four-byte instructions: a read returns the byte clocked in as the fourth.
uint8_t AvrRead(uint8_t opcode, uint16_t address);
void AvrWrite(uint8_t opcode, uint16_t address, uint8_t data);

}  // namespace brennik
