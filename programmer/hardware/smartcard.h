// The smartcard reader on a serial port (Phoenix style): DTR powers the card,
// a pulse on RTS resets it, and the single I/O line brings every byte the
// host sends back once as an echo before the card's own answer.  The card
// speaks the inverse convention (CorrectData converts) and reads and writes
// its EEPROM in blocks of 8 bytes through 5-byte headers: CLA 0xCA, INS 0x21
// (read) or 0x20 (write), P1 P2 the address, P3 0x08; it answers INS as the
// procedure byte, the data, and two status bytes.
//
// The CRD upload sends command lines of a CRD file to the same reader, raw
// (no conversion), each followed by its checksum; the card echoes and answers
// 9 bytes.
//
// Everything here runs on the calling (GUI) thread; the surroundings (the
// progress bar, Cancel, pending messages) come through CardUi, and outcomes
// are returned for the caller to show with its texts.
#pragma once

#include "platform/serial_port.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace brennik {

// Between the UART's view of a byte and the card's inverse convention: bit
// order reversed, every bit complemented.  Its own inverse.
void CorrectData(uint8_t& value);

struct SmartcardOptions {
    int SmartPort = 1;        // "Com" + SmartPort; 0: none chosen yet
    int Freq = 0;             // 0: 6 MHz card clock, 1: 3.58 MHz
    bool SmartMouse = false;  // reset on RTS with the opposite polarity
};

// The link's settings for the EEPROM transfers and for the CRD upload.
// Every echo is compared with the byte sent, and the two status bytes after
// each block must be 90 00 (our card loader's "done"); anything else ends
// the transfer as a CardError naming the block.
platform::SerialParams CardLinkParams(const SmartcardOptions& options);
platform::SerialParams CrdLinkParams(const SmartcardOptions& options);

inline constexpr int kCardRate6MHz = 16100;       // the link's rate with the 6 MHz card clock
inline constexpr int kAnswerToResetBytes = 11;
inline constexpr int kCardReadTimeoutMs = 500;    // per byte
inline constexpr int kCrdReadTimeoutMs = 200;     // per byte
inline constexpr int kCrdMinAnswerToReset = 8;
inline constexpr int kCrdMaxAnswerToReset = 20;
inline constexpr int kCrdReplyBytes = 9;

class CardUi {
public:
    virtual ~CardUi() = default;
    virtual void SetPosition(int position) {}
    // Pending messages of the GUI, so the progress window can be used.
    virtual void ProcessMessages() {}
    virtual bool Cancelled() { return false; }
    // The card answered the reset; the block transfer starts.
    virtual void CardReset() {}
};

enum class CardOutcome {
    Complete,
    Cancelled,
    ResetFailed,   // fewer answer-to-reset bytes than needed ("Resetting card failed!")
    Refused,       // another procedure byte ("... is NOT supported!")
    NoReply,       // nothing came back where the card had to answer: no procedure
                   // byte, no reply to a CRD command ("Smartcard did not reply!")
    CardError,     // the card answered, but not as it should: a block's status other
                   // than 90 00, an echo not as sent, a block or CRD reply cut short,
                   // an answer to reset that does not end: PortMessage says which
    BadFile,       // a CRD line that is no command: Message says which and why
    PortFailed,    // the port could not be opened or failed: PortMessage says why
};

struct CardResult {
    CardOutcome Outcome = CardOutcome::Complete;
    int Blocks = 0;           // blocks (or CRD commands) transferred
    std::string PortMessage;  // for PortFailed: port name and reason; for BadFile: the line and what is wrong
};

// Reads blocks of 8 bytes into dest (one byte per word, dest.size() div 8
// blocks); blocks not reached keep their contents.
CardResult ReadCard(const SmartcardOptions& options, std::span<uint16_t> dest, CardUi& ui);
// Writes the low bytes of src (src.size() div 8 blocks).
CardResult WriteCard(const SmartcardOptions& options, std::span<const uint16_t> src, CardUi& ui);

// --- CRD files ---------------------------------------------------------------

struct CrdCommand {
    int Line = 0;                // 1-based line number in the file
    std::vector<uint8_t> Bytes;  // the command, without its checksum
};
struct CrdParse {
    std::vector<CrdCommand> Commands;
    int ErrorLine = 0;           // 0: the file is good
    std::string Error;           // what is wrong, with the line ("Line 3: ...")
    bool ok() const { return ErrorLine == 0; }
};
inline constexpr int kCrdMaxCommandBytes = 255;

// The commands of a CRD file: the characters before the first "/" of a line
// count; lines with fewer than 3 are skipped; the rest is read in groups of
// three characters, two hexadecimal digits and a separator.  A group that is
// not hexadecimal or a command of more than 255 bytes makes the file bad, at
// its line.
CrdParse ParseCrd(const std::vector<std::string>& lines);
// The frame's checksum: 0x3F XOR every command byte.
uint8_t CrdChecksum(const std::vector<uint8_t>& bytes);

// Uploads the commands (a parsed, good file): reset, then each command with
// its checksum; stops at the first command without a reply, and where it
// stands when Cancel is pressed (the card keeping its power for the settle
// time).
CardResult UploadCrd(const SmartcardOptions& options, const std::vector<CrdCommand>& commands, CardUi& ui);
// The upload of a CRD file's lines: a bad line stops it before the port is
// opened ("Line 3: not a hexadecimal byte at column 4").
CardResult UploadCrdFile(const SmartcardOptions& options, const std::vector<std::string>& lines, CardUi& ui);

}  // namespace brennik
