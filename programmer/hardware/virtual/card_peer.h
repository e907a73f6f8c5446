// A smartcard in a Phoenix-style reader, as the serial port sees it.  The
// reader ties the card's single I/O line to both TXD and RXD, so every byte
// the host sends comes back once as an echo; DTR powers the card and RTS
// drives its reset line (asserted while RTS is on, or off with a
// Smartmouse-style reader).  When reset is released with power on, the card
// sends its answer to reset.
//
// The card speaks the inverse convention of ISO/IEC 7816-3 (section 8.1,
// "Answer-to-Reset", the initial character TS 0x3F): on the UART each byte
// arrives with its bits reversed and complemented.  Its commands follow the
// T=0 header of ISO/IEC 7816-3 section 10.3 (CLA INS P1 P2 P3, a procedure
// byte equal to INS, then the data, then the status bytes SW1 SW2 = 90 00);
// the instructions are those of our card loader: CLA 0xCA, INS 0x21 reads
// and 0x20 writes P3 = 8 bytes of its 2048-byte EEPROM at P1:P2.
//
// In CRD mode the card takes raw frames (a command and its checksum in one
// write, no conversion) and answers each with 9 bytes.
//
// A card whose transfer is cut keeps its place (a header half taken, a
// block's data still to come) for as long as it keeps its power; power going
// off loses it, as the card's RAM does.
#pragma once

#include "platform/serial_port.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brennik::bench {

class CardPeerPort final : public platform::VirtualSerialPort {
public:
    enum class Fault {
        None,
        Silent,            // no answer to reset, no answers at all (echo only)
        ForeignProcedure,  // answers a header with another procedure byte
        // From block removeAfterBlocks on, status 65 81 instead of 90 00 (our
        // loader's "the EEPROM did not acknowledge"); the block is not written.
        WrongStatus,
        // From block removeAfterBlocks on, every echo comes back as 00 (a
        // framing error on the line).
        GarbledEcho,
        Removed,           // answers nothing after removeAfterBlocks blocks
        // After removeAfterBlocks blocks (or CRD commands) the card stops in
        // the middle of its next answer: a read block's procedure byte and
        // half its data, a write block's procedure byte, or half a CRD
        // reply; then it answers nothing.
        StopsMidReply,
    };

    explicit CardPeerPort(bool smartMouse = false) : smartMouse_(smartMouse) {}

    // The card (test side).
    std::vector<uint8_t> answerToReset{0x3F, 0x65, 0x25, 0x08, 0x36, 0x04, 0x6C, 0x90, 0x00, 0x12, 0x34};
    std::array<uint8_t, 2048> eeprom{};
    Fault fault = Fault::None;
    int removeAfterBlocks = 0;
    bool crdMode = false;
    std::vector<uint8_t> crdReply{0x90, 0x00, 1, 2, 3, 4, 5, 6, 7};
    // How long the card's EEPROM takes to write a block, or to carry out a
    // CRD command, on the platform clock, from the block's last byte or the
    // command's frame; the card answers (status, reply) once it is done.
    // Power taken away before then, with the answer not yet read, cuts the
    // write.
    int writeCycleMs = 0;

    // What happened (test side).
    int resets() const { return resets_; }
    int blocks() const { return blocks_; }                // headers answered with data moved
    const std::vector<std::vector<uint8_t>>& crdFrames() const { return crdFrames_; }
    int headersSeen() const { return headers_; }        // 5-byte headers taken
    int cutWrites() const { return cutWrites_; }         // writes cut by power off
    // "" when the card is unpowered, else what it keeps: its power, and a
    // command it is in the middle of.
    std::string heldBus() const;

    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    int write(const uint8_t* data, int n) override;
    int read(uint8_t* data, int n) override;

private:
    void startWrite();
    void reset();
    void take(uint8_t decoded);
    void answer(uint8_t decoded) { queueInput({encode(decoded)}); }
    void status();
    bool eepromFails() const;
    bool answering() const;
    // StopsMidReply: true (and the card stopped) when the answer after
    // `answered` complete ones is the one to cut.
    bool stopsNow(int answered);
    static uint8_t encode(uint8_t value);

    bool smartMouse_;
    bool powered_ = false;
    bool inReset_ = false;
    int resets_ = 0;
    int blocks_ = 0;
    int headers_ = 0;
    std::vector<uint8_t> header_;
    int writeLeft_ = 0;     // data bytes of a write still to come
    int writeAddress_ = 0;
    bool stopped_ = false;  // StopsMidReply has cut an answer
    bool writing_ = false;  // a write runs until writeEndNs_ or its answer is read
    int64_t writeEndNs_ = 0;
    int cutWrites_ = 0;
    std::vector<std::vector<uint8_t>> crdFrames_;
};

}  // namespace brennik::bench
