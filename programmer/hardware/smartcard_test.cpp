/*
 * Tests the smartcard reader code against a simulated card peer on a virtual port system and a
 * virtual clock. It covers the bit conversion, whole-card reads and writes with both readers' link
 * settings, the answer to reset, card and port faults, Cancel, and CRD parsing and upload. The
 * Reader fixture installs the virtual port system and clock before each test and attaches a
 * CardPeerPort as COM1. Loops call attach again so each case starts with a new peer. RecordingUi
 * turns Cancelled on after a chosen number of ProcessMessages calls, which is how the tests place
 * a Cancel. Each test checks the returned CardResult together with what the peer saw: its records,
 * written bytes and EEPROM.
 */
#include "programmer/hardware/smartcard.h"

#include "platform/clock.h"
#include "platform/port_system.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/card_peer.h"

#include <gtest/gtest.h>

#include <random>

namespace brennik {
namespace {

using bench::CardPeerPort;
using E = platform::VirtualSerialPort::Event;

// Worked case: 0x3B is 00111011, reversed 11011100 (0xDC), complemented 00100011, which is 0x23.
// The second loop calls the conversion twice on every byte value to show it is its own inverse.
TEST(CorrectData, ReversesAndComplementsAndIsItsOwnInverse)
{
    const struct {
        uint8_t in, out;
    } cases[] = {{0x3B, 0x23}, {0x00, 0xFF}, {0xFF, 0x00}, {0x01, 0x7F}, {0x80, 0xFE}, {0x3F, 0x03}};
    for (const auto& c : cases) {
        uint8_t b = c.in;
        CorrectData(b);
        EXPECT_EQ(b, c.out) << int(c.in);
    }
    for (int v = 0; v < 256; ++v) {
        uint8_t b = uint8_t(v);
        CorrectData(b);
        CorrectData(b);
        EXPECT_EQ(b, v);
    }
}

// Records progress and fakes Cancel, so the tests can tell where a transfer stopped.
struct RecordingUi : CardUi {
    int positions = 0;
    int last = -1;
    int cancelAfter = -1;   // Cancel once this many ProcessMessages calls have run
    int messages = 0;
    void SetPosition(int p) override
    {
        ++positions;
        last = p;
    }
    void ProcessMessages() override { ++messages; }
    // With cancelAfter -1 Cancel never comes. Otherwise it comes as soon as ProcessMessages has
    // run cancelAfter times, and stays on.
    bool Cancelled() override { return cancelAfter >= 0 && messages >= cancelAfter; }
};

class Reader : public ::testing::Test {
protected:
    // The code under test reaches the port system and clock through these global setters. The port
    // system must be installed before attach registers COM1 on it.
    void SetUp() override
    {
        platform::setPortSystem(&ports);
        platform::setClock(&clock);
        attach(false);
    }
    void TearDown() override
    {
        // ClosePort runs before the virtual systems are removed, and those systems are reset to
        // null so that no later test reaches this fixture's objects.
        ClosePort();
        platform::setPortSystem(nullptr);
        platform::setClock(nullptr);
    }
    void attach(bool smartMouse)
    {
        // A new peer on each call, so a case never inherits records, faults, EEPROM or pending
        // input from the case before it.
        card = std::make_shared<CardPeerPort>(smartMouse);
        ports.attachSerial("COM1", card);
    }
    // The RTS levels in the order they were set, read from the peer's record of line changes.
    std::vector<int> rtsLevels() const
    {
        std::vector<int> r;
        for (const auto& rec : card->records())
            if (rec.event == E::Rts) r.push_back(rec.value);
        return r;
    }
    std::vector<int> dtrLevels() const
    {
        std::vector<int> r;
        for (const auto& rec : card->records())
            if (rec.event == E::Dtr) r.push_back(rec.value);
        return r;
    }
    void fill(unsigned seed)
    {
        // A fixed seed gives a repeatable EEPROM image that still differs from case to case.
        std::mt19937 rng(seed);
        for (auto& b : card->eeprom) b = uint8_t(rng());
    }

    platform::VirtualPortSystem ports;
    platform::VirtualClock clock;
    std::shared_ptr<CardPeerPort> card;
    SmartcardOptions options;
    RecordingUi ui;
};

TEST_F(Reader, ReadsAndWritesTheWholeCardWithTheLinkSettingsOfBothReaders)
{
    for (const bool smartMouse : {false, true}) {
        for (const int freq : {0, 1}) {
            attach(smartMouse);
            // The seeds 0 to 3 give each of the four reader/clock combinations its own image.
            fill(unsigned(freq + 2 * smartMouse));
            options.Freq = freq;
            options.SmartMouse = smartMouse;
            // 0xAAAA can never be a read byte, so any word still holding it was not reached. 2048
            // words make 256 blocks.
            std::vector<uint16_t> dest(2048, 0xAAAA);
            const CardResult r = ReadCard(options, dest, ui);
            ASSERT_EQ(r.Outcome, CardOutcome::Complete) << r.PortMessage;
            EXPECT_EQ(r.Blocks, 256);
            for (size_t i = 0; i < dest.size(); ++i) ASSERT_EQ(dest[i], card->eeprom[i]) << i;
            const platform::SerialParams& p = card->params();
            // The 6 MHz clock (Freq 0) runs the link at kCardRate6MHz, and the 3.58 MHz clock at
            // 9600 baud.
            EXPECT_EQ(p.baud, freq == 0 ? 16100 : 9600);
            EXPECT_EQ(p.dataBits, 8);
            EXPECT_EQ(p.stopBits, 1);
            EXPECT_EQ(p.parity, platform::Parity::None);
            EXPECT_FALSE(p.flowControl);
            EXPECT_EQ(card->timeouts().perByteMs, kCardReadTimeoutMs);
            // A normal reader pulses RTS up and back down, and SmartMouse pulses it the opposite
            // way. Either way the card sees exactly one reset.
            EXPECT_EQ(rtsLevels(), smartMouse ? (std::vector<int>{1, 0, 1}) : (std::vector<int>{0, 1, 0}));
            EXPECT_EQ(dtrLevels(), (std::vector<int>{1, 0}));   // on while in use
            EXPECT_EQ(card->resets(), 1);

            // The last block's header: P1 0x07, P2 0xF8 (inverse convention on the wire).
            const std::vector<uint8_t> sent = card->written();
            // The last 5 bytes sent are the final block's header. Block 255 starts at 255 * 8 =
            // 2040 = 07F8h, and the header is converted back before the compare.
            std::vector<uint8_t> last(sent.end() - 5, sent.end());
            for (auto& b : last) CorrectData(b);
            EXPECT_EQ(last, (std::vector<uint8_t>{0xCA, 0x21, 0x07, 0xF8, 0x08}));

            // Written back through the card: its EEPROM holds the new image.
            std::vector<uint16_t> image(2048);
            std::mt19937 rng(77);
            // Each word has high byte 0x55, which must not reach the card: only the low bytes are
            // compared.
            for (auto& w : image) w = uint16_t(0x5500 | (rng() & 0xFF));   // only low bytes go
            card->clearRecords();
            ASSERT_EQ(WriteCard(options, image, ui).Outcome, CardOutcome::Complete);
            for (size_t i = 0; i < image.size(); ++i) ASSERT_EQ(card->eeprom[i], image[i] & 0xFF) << i;
            // The last progress position for a 2048-word image is 2047.
            EXPECT_EQ(ui.last, 2047);
        }
    }
}

TEST_F(Reader, AnswerToResetNeedsElevenBytesAndSurplusBytesAreDrained)
{
    const struct {
        int atrBytes;
        CardOutcome outcome;
    } cases[] = {{0, CardOutcome::ResetFailed}, {10, CardOutcome::ResetFailed},
                 {11, CardOutcome::Complete},   {12, CardOutcome::Complete},
                 {15, CardOutcome::Complete}};
    for (const auto& c : cases) {
        attach(false);
        fill(5);
        // Fewer than kAnswerToResetBytes (11) fails the reset. Extra bytes (12 or 15) must be
        // drained, or they would be read as echoes of the first header.
        card->answerToReset.assign(size_t(c.atrBytes), 0x3B);
        std::vector<uint16_t> dest(64, 0xAAAA);
        const CardResult r = ReadCard(options, dest, ui);
        EXPECT_EQ(r.Outcome, c.outcome) << c.atrBytes;
        if (c.outcome == CardOutcome::Complete) {
            EXPECT_EQ(dest[0], card->eeprom[0]) << c.atrBytes;
            EXPECT_EQ(dest[63], card->eeprom[63]) << c.atrBytes;
        } else {
            // After a failed reset nothing is written to the card and the destination keeps its
            // sentinel.
            EXPECT_TRUE(card->written().empty()) << "nothing is sent after a bad reset";
            EXPECT_EQ(dest[0], 0xAAAA);
        }
        // Every outcome leaves DTR low, so the card is unpowered.
        EXPECT_FALSE(card->dtr());
    }
}

TEST_F(Reader, CardFaultsEndTheTransferWithoutHanging)
{
    const struct {
        CardPeerPort::Fault fault;
        int removeAfter;
        CardOutcome outcome;
        int blocks;
    } cases[] = {
        {CardPeerPort::Fault::Silent, 0, CardOutcome::ResetFailed, 0},
        {CardPeerPort::Fault::ForeignProcedure, 0, CardOutcome::Refused, 0},
        // 65 81 in the fourth block's status: that block failed.
        {CardPeerPort::Fault::WrongStatus, 3, CardOutcome::CardError, 3},
        {CardPeerPort::Fault::GarbledEcho, 5, CardOutcome::CardError, 5},
        // Taken out: no procedure byte comes; that is no refusal.
        {CardPeerPort::Fault::Removed, 3, CardOutcome::NoReply, 3},
        // Half of the fourth block's data: the blocks before it stay read.
        {CardPeerPort::Fault::StopsMidReply, 3, CardOutcome::CardError, 3},
    };
    for (const auto& c : cases) {
        attach(false);
        fill(9);
        card->fault = c.fault;
        card->removeAfterBlocks = c.removeAfter;
        std::vector<uint16_t> dest(64, 0xAAAA);
        const CardResult r = ReadCard(options, dest, ui);
        EXPECT_EQ(r.Outcome, c.outcome) << int(c.fault);
        EXPECT_EQ(r.Blocks, c.blocks) << int(c.fault);
        if (c.outcome != CardOutcome::CardError) {
            // Checks the first word after the last block read. With 0 blocks that is dest[0], with
            // 3 blocks dest[24], and it must still hold 0xAAAA. Eight blocks would wrap to index 0
            // and compare with the EEPROM. CardError cases skip this check.
            EXPECT_EQ(dest[size_t(8 * c.blocks) % 64], c.blocks == 8 ? card->eeprom[0] : 0xAAAA) << int(c.fault);
        }
        EXPECT_FALSE(card->dtr());
        EXPECT_FALSE(ports.isOpen("COM1"));
    }
}

// Our loader reports each block in its status bytes, and every byte it gets
// comes back as an echo: a status other than 90 00 or an echo that is not the
// byte sent fails the transfer at that block, reading and writing.
TEST_F(Reader, CardErrorsNameTheBlockAndAreNoSuccess)
{
    const struct {
        CardPeerPort::Fault fault;
        bool write;
        const char* message;
    } cases[] = {
        {CardPeerPort::Fault::WrongStatus, false, "Block 3 (address 0018h): status 65 81"},
        {CardPeerPort::Fault::WrongStatus, true, "Block 3 (address 0018h): status 65 81"},
        {CardPeerPort::Fault::GarbledEcho, false, "Block 3 (address 0018h): CA sent, FF came back"},
        {CardPeerPort::Fault::GarbledEcho, true, "Block 3 (address 0018h): CA sent, FF came back"},
        {CardPeerPort::Fault::StopsMidReply, false, "Block 3 (address 0018h): 4 of 8 data bytes came back"},
    };
    for (const auto& c : cases) {
        attach(false);
        card->fault = c.fault;
        // The fault hits block 3, after blocks 0 to 2 have completed. Block 3 starts at 3 * 8 = 24
        // = 0018h, as the messages show.
        card->removeAfterBlocks = 3;
        std::vector<uint16_t> words(64, 0x55);
        const CardResult r = c.write ? WriteCard(options, words, ui) : ReadCard(options, words, ui);
        EXPECT_EQ(r.Outcome, CardOutcome::CardError) << c.message;
        EXPECT_EQ(r.PortMessage, c.message);
        EXPECT_EQ(r.Blocks, 3) << c.message;
        EXPECT_FALSE(card->dtr());
        if (c.write) {
            // eeprom[23] is the last byte of block 2, so it holds the written 0x55. eeprom[24]
            // opens block 3 and must keep the new peer's 0x00.
            EXPECT_EQ(card->eeprom[23], 0x55);
            EXPECT_EQ(card->eeprom[24], 0x00) << "the failed block is not written";
        }
    }
}

// A card that keeps sending after its answer to reset is drained within
// bounds, with Cancel seen between the bytes.
TEST_F(Reader, AnswerToResetThatDoesNotEndIsBoundedAndSeesCancel)
{
    // 3000 bytes is far more than any answer to reset, so the read must stop by its own bound.
    card->answerToReset.assign(3000, 0x3B);
    std::vector<uint16_t> dest(16, 0xAAAA);
    CardResult r = ReadCard(options, dest, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::CardError);
    // The detail line after "Smartcard transfer failed!" is a sentence.
    EXPECT_EQ(r.PortMessage.rfind("The card does not stop sending its answer to reset", 0), 0u) << r.PortMessage;
    EXPECT_TRUE(card->written().empty());
    // More than 2000 bytes left unread shows the drain gave up long before the card stopped
    // sending.
    EXPECT_GT(card->pendingInput(), 2000u) << "the drain stops long before the card does";

    // A new peer, since the old one still holds unread answer bytes. ui.messages is reset because
    // the first read already counted calls.
    attach(false);
    card->answerToReset.assign(3000, 0x3B);
    ui.cancelAfter = 5;
    ui.messages = 0;
    r = ReadCard(options, dest, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::Cancelled);
    // Exactly 5 ProcessMessages calls show that Cancel is checked between drained bytes and ends
    // the drain at once.
    EXPECT_EQ(ui.messages, 5);
    EXPECT_TRUE(card->written().empty());
    EXPECT_EQ(dest[0], 0xAAAA);
}

TEST_F(Reader, CancelStopsAfterTheCurrentBlock)
{
    fill(3);
    // Two blocks are expected: Cancel turns on at the second block's ProcessMessages call, and
    // that block is still finished. So dest[15], the last word of block 1, is read, and dest[16],
    // the first word of block 2, is not.
    ui.cancelAfter = 2;
    std::vector<uint16_t> dest(64, 0xAAAA);
    const CardResult r = ReadCard(options, dest, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::Cancelled);
    EXPECT_EQ(r.Blocks, 2);
    EXPECT_EQ(dest[15], card->eeprom[15]);
    EXPECT_EQ(dest[16], 0xAAAA);
}

TEST_F(Reader, PortProblemsNameThePortAndStop)
{
    options.SmartPort = 3;   // nothing there
    std::vector<uint16_t> dest(16, 0);
    CardResult r = ReadCard(options, dest, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::PortFailed);
    // Named as the programmer's ports are.
    EXPECT_NE(r.PortMessage.find("Com3 (/dev/ttyS2)"), std::string::npos) << r.PortMessage;

    // A driver that cannot run the card's 16100 baud (a PC's UART): the card
    // clock that needs no such rate, or an adapter that has it.
    options.SmartPort = 1;
    // The peer's driver would set 16457 baud where 16100 is asked, and the open must fail rather
    // than run at the wrong rate.
    card->forceRate(16457);
    r = ReadCard(options, dest, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::PortFailed);
    EXPECT_EQ(r.PortMessage, "Cannot open port Com1 (/dev/ttyS0): the driver does not support 16100 baud (it would "
                             "set 16457 baud). Choose the card clock 3.58 MHz in Settings > Options > Smartcard (the "
                             "link then runs at 9600 baud, which every serial port sets), or use a USB serial adapter "
                             "that can set 16100 baud");
    EXPECT_TRUE(card->written().empty());

    // The reader unplugged in the middle.
    struct Unplug final : platform::VirtualSerialPort::Listener {
        // Counts down the peer's recorded events and hangs up on the 20th. The test places that
        // inside the third block's header, so two blocks complete.
        int left = 20;   // in the third block's header
        void changed(platform::VirtualSerialPort& port, const platform::VirtualSerialPort::Record&) override
        {
            if (--left == 0) port.hangUp();
        }
    } unplug;
    attach(false);
    dest.assign(64, 0);
    card->setListener(&unplug);
    r = ReadCard(options, dest, ui);
    // Detached before the peer goes away with the test, since unplug lives only in this scope.
    card->setListener(nullptr);
    EXPECT_EQ(r.Outcome, CardOutcome::PortFailed);
    EXPECT_NE(r.PortMessage.find("Port Com1 (/dev/ttyS0) failed"), std::string::npos) << r.PortMessage;
    EXPECT_EQ(r.Blocks, 2);
}

// --- CRD files ---------------------------------------------------------------

TEST(CrdParser, CommandsWithTheirLineNumbers)
{
    const std::vector<std::string> file = {
        "/ a comment line",
        "C0 A4 00 00 02 / select",
        "",
        "C0",          // two digits: too short, skipped
        "C0 ",         // the same with its blank: one byte
        "c0 b0 00 00 09\r",
        "  ",
        "C0 A4",       // last group without its blank
    };
    const CrdParse p = ParseCrd(file);
    ASSERT_TRUE(p.ok()) << p.ErrorLine << ": " << p.Error;
    ASSERT_EQ(p.Commands.size(), 4u);
    EXPECT_EQ(p.Commands[0].Line, 2);
    EXPECT_EQ(p.Commands[0].Bytes, (std::vector<uint8_t>{0xC0, 0xA4, 0x00, 0x00, 0x02}));
    // The checksum: 0x3F ^ 0xC0 = 0xFF, ^ 0xA4 = 0x5B, ^ 0x02 = 0x59. The two zero bytes change
    // nothing.
    EXPECT_EQ(CrdChecksum(p.Commands[0].Bytes), 0x59);
    EXPECT_EQ(p.Commands[1].Line, 5);
    EXPECT_EQ(p.Commands[1].Bytes, (std::vector<uint8_t>{0xC0}));
    EXPECT_EQ(p.Commands[2].Bytes, (std::vector<uint8_t>{0xC0, 0xB0, 0x00, 0x00, 0x09}));
    EXPECT_EQ(p.Commands[3].Line, 8);
    EXPECT_EQ(p.Commands[3].Bytes, (std::vector<uint8_t>{0xC0, 0xA4}));
}

TEST(CrdParser, BadLinesAreRejectedWithTheirNumber)
{
    // n groups "A5 ", each 3 characters: bytes(255) is 765 characters and exactly
    // kCrdMaxCommandBytes.
    auto bytes = [](int n) {
        std::string line;
        for (int i = 0; i < n; ++i) line += "A5 ";
        return line;
    };
    const struct {
        std::string line;
        bool ok;
    } cases[] = {
        {"C0 G4 00", false}, {"C0 A4 0", false}, {"XX", true},   // too short: never read
        {"C0-A4-00", true},  {"C0 A4 00 x", false},
        {bytes(255), true},  {bytes(256), false},
    };
    for (const auto& c : cases) {
        const CrdParse p = ParseCrd({"C0 A4 00", "/ ok", c.line, "C0 A4 00"});
        EXPECT_EQ(p.ok(), c.ok) << c.line.substr(0, 20);
        if (!c.ok) {
            EXPECT_EQ(p.ErrorLine, 3) << c.line.substr(0, 20);
            EXPECT_FALSE(p.Error.empty());
        }
    }
}

TEST_F(Reader, CrdUploadSendsEachCommandWithItsChecksum)
{
    card->crdMode = true;
    const CrdParse p = ParseCrd({"C0 A4 00 00 02 / select", "C0 B0 00 00 09"});
    ASSERT_TRUE(p.ok());
    for (const int freq : {0, 1}) {
        attach(false);
        card->crdMode = true;
        options.Freq = freq;
        const CardResult r = UploadCrd(options, p.Commands, ui);
        ASSERT_EQ(r.Outcome, CardOutcome::Complete) << r.PortMessage;
        EXPECT_EQ(r.Blocks, 2);
        ASSERT_EQ(card->crdFrames().size(), 2u);
        // Each frame on the wire is the command followed by its checksum, 0x59 as worked out
        // above.
        EXPECT_EQ(card->crdFrames()[0], (std::vector<uint8_t>{0xC0, 0xA4, 0x00, 0x00, 0x02, 0x59}));
        EXPECT_EQ(card->params().baud, freq == 0 ? 9600 : 5720);
        // The CRD link uses 2 stop bits, and with the 3.58 MHz clock it runs at 5720 baud.
        EXPECT_EQ(card->params().stopBits, 2);
        EXPECT_EQ(card->timeouts().perByteMs, kCrdReadTimeoutMs);
        EXPECT_FALSE(card->dtr());
    }
}

TEST_F(Reader, CrdUploadStopsAtNoReplyAndAtCancel)
{
    const CrdParse p = ParseCrd({"C0 A4 00", "C0 A4 01", "C0 A4 02", "C0 A4 03"});
    ASSERT_TRUE(p.ok());

    card->crdMode = true;
    // Seven answer bytes are under kCrdMinAnswerToReset (8), so the reset fails before any frame
    // is sent.
    card->answerToReset.resize(7);   // fewer than 8 answer bytes
    EXPECT_EQ(UploadCrd(options, p.Commands, ui).Outcome, CardOutcome::ResetFailed);
    EXPECT_TRUE(card->crdFrames().empty());

    attach(false);
    card->crdMode = true;
    card->crdReply.resize(8);        // one byte short: the card answered, but not in full
    CardResult r = UploadCrd(options, p.Commands, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::CardError);
    // The frame was sent and 8 of its 9 reply bytes came back. That is a CardError, not NoReply,
    // and the upload stops after this first command.
    EXPECT_EQ(r.PortMessage, "Command on line 1: 8 of 9 reply bytes came back");
    EXPECT_EQ(card->crdFrames().size(), 1u);

    attach(false);
    card->crdMode = true;
    card->crdReply.clear();          // no reply at all
    r = UploadCrd(options, p.Commands, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::NoReply);
    EXPECT_EQ(card->crdFrames().size(), 1u);

    // A bad line anywhere: nothing starts, the port stays closed.
    attach(false);
    card->crdMode = true;
    r = UploadCrdFile(options, {"C0 A4 00", "C0 A4 0Z"}, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::BadFile);
    // Columns count from 1 and point at the offending character. In "C0 A4 0Z" the 'Z' is column
    // 8, while its group starts at 7.
    EXPECT_EQ(r.PortMessage, "Line 2: not a hexadecimal byte at column 8");
    // The file is checked whole before the port is touched, so the peer records nothing at all.
    EXPECT_TRUE(card->records().empty());

    attach(false);
    card->crdMode = true;
    ui.cancelAfter = 2;
    r = UploadCrd(options, p.Commands, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::Cancelled);
    // As with the EEPROM read, the command during which Cancel turns on is still completed, so 2
    // commands go out.
    EXPECT_EQ(r.Blocks, 2);
    EXPECT_EQ(card->crdFrames().size(), 2u);

    // ui.messages keeps counting, so cancelAfter must be cleared or the next upload would be
    // cancelled at once.
    ui.cancelAfter = -1;
    // The card stops halfway through its third reply.
    attach(false);
    card->crdMode = true;
    card->fault = CardPeerPort::Fault::StopsMidReply;
    card->removeAfterBlocks = 2;
    r = UploadCrd(options, p.Commands, ui);
    EXPECT_EQ(r.Outcome, CardOutcome::CardError);
    // removeAfterBlocks 2 lets two replies through. The third frame is sent, and its reply stops
    // after 4 of 9 bytes.
    EXPECT_EQ(r.PortMessage, "Command on line 3: 4 of 9 reply bytes came back");
    EXPECT_EQ(r.Blocks, 2);
    EXPECT_EQ(card->crdFrames().size(), 3u);
}

}  // namespace
}  // namespace brennik
