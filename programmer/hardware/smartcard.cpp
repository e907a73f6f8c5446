#include "programmer/hardware/smartcard.h"

#include "platform/clock.h"
#include "programmer/hardware/line_stop.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/card_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace brennik {

namespace {

constexpr uint8_t kCla = 0xCA;
constexpr uint8_t kInsWrite = 0x20;
constexpr uint8_t kInsRead = 0x21;
constexpr int kBlockBytes = 8;
// Answer-to-reset bytes beyond the eleventh follow back to back; a gap this
// long means the card has finished.  A card that goes on past these bounds
// will not stop talking.
constexpr int kDrainGapMs = 50;
constexpr int kDrainMaxBytes = 256;
constexpr int64_t kDrainMaxNs = 2'000'000'000;
// The status our card loader gives a block it has moved.
constexpr uint8_t kStatusGood[2] = {0x90, 0x00};

std::string hexByte(uint8_t b)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

uint8_t converted(uint8_t b)
{
    CorrectData(b);
    return b;
}

// The open link of one card operation; closing it puts DTR off.
class CardLink {
public:
    explicit CardLink(const SmartcardOptions& options)
        : name_(options.SmartPort >= 1 ? "Com" + std::to_string(options.SmartPort) : "")
    {
    }
    ~CardLink()
    {
        if (CommHandle) CommHandle->setDtr(false);
        ClosePort();
    }

    // Opens the port with params and time-outs, powers and resets the card.
    bool open(const platform::SerialParams& params, int perByteMs, bool smartMouse, CardResult& result)
    {
        if (name_.empty()) {
            // SmartPort 0: the options were never confirmed.
            result.Outcome = CardOutcome::PortFailed;
            result.PortMessage = Say(kCardNoPort, {WhereToChoose(SmartcardOptionsPath(), "SmartPort=1")});
            return false;
        }
        if (const PortError e = OpenSerialHandle(name_); e.failed()) return failed(e, result);
        if (!CommHandle->setParams(params)) {
            const PortError e{name_, CommHandle->fault()};
            failed(e, result);
            // A PC's UART cannot make the 6 MHz card clock's rate.
            if (e.system.kind == platform::PortErrorKind::RateRefused && params.baud == kCardRate6MHz)
                result.PortMessage += ". " + Say(kCardRateAdvice, {std::to_string(kCardRate6MHz),
                                                                   WhereToChoose(SmartcardOptionsPath(), "Freq=1")});
            return false;
        }
        CommHandle->setTimeouts({0, perByteMs, 0});
        CommHandle->setDtr(true);
        SleepMs(150);
        CommHandle->purge(true, false);
        for (bool level : {smartMouse, !smartMouse, smartMouse}) CommHandle->setRts(level);
        return !portFailed(result);
    }

    // False with the result filled when the port failed during the operation.
    bool portFailed(CardResult& result) const
    {
        if (!PortFailed()) return false;
        result.Outcome = CardOutcome::PortFailed;
        result.PortMessage = PortFault().message();
        return true;
    }

    int read(uint8_t* data, int n) const { return std::max(0, CommHandle->read(data, n)); }
    void write(const uint8_t* data, int n) const { CommHandle->write(data, n); }

private:
    static bool failed(PortError e, CardResult& result)
    {
        e.smartcardLink = true;
        result.Outcome = CardOutcome::PortFailed;
        result.PortMessage = e.message();
        return false;
    }
    std::string name_;
};

// The answer to reset: one byte at a time, up to 11, until a read brings
// nothing; good with all 11.  A card that answers with more bytes than that
// has them read and dropped here, so they cannot pass for the echo of the
// first header; Cancel is seen between them, and a card that does not stop
// within the drain's bounds is a card error.  Complete when the reset was
// good, else the outcome it ends with.
CardOutcome answerToReset(const CardLink& link, CardUi& ui, CardResult& result)
{
    uint8_t b = 0;
    int count = 0;
    while (count < kAnswerToResetBytes && link.read(&b, 1) == 1) ++count;
    if (count < kAnswerToResetBytes) return CardOutcome::ResetFailed;
    CommHandle->setTimeouts({0, kDrainGapMs, 0});
    const int64_t start = platform::clock().nowNs();
    int drained = 0;
    CardOutcome outcome = CardOutcome::Complete;
    while (link.read(&b, 1) == 1) {
        ui.ProcessMessages();
        if (++drained >= kDrainMaxBytes || platform::clock().nowNs() - start >= kDrainMaxNs) {
            outcome = CardOutcome::CardError;
            result.PortMessage = Say(kCardEndlessReset, kAnswerToResetBytes + drained);
            break;
        }
    }
    CommHandle->setTimeouts({0, kCardReadTimeoutMs, 0});
    return outcome;
}

// The address of block b as the details give it.
std::string blockAddress(int block)
{
    char address[8];
    std::snprintf(address, sizeof address, "%04Xh", block * 8);
    return address;
}

// A detail about block b: phrase with the block and its address, then more.
std::string aboutBlock(const Phrase& phrase, int block, std::string_view more = {}, std::string_view evenMore = {})
{
    return Say(phrase, {std::to_string(block), blockAddress(block), more, evenMore});
}

// Sends one converted byte and takes its echo; false, with the card error
// in result, when the echo is not the byte sent.
bool sendByte(const CardLink& link, uint8_t value, int block, CardResult& result)
{
    const uint8_t wire = converted(value);
    link.write(&wire, 1);
    uint8_t echo = 0;
    const bool echoed = link.read(&echo, 1) == 1;
    if (echoed && echo == wire) return true;
    result.Outcome = CardOutcome::CardError;
    result.PortMessage = echoed ? aboutBlock(kCardBlockEcho, block, hexByte(value), hexByte(converted(echo)))
                                : aboutBlock(kCardBlockNoEcho, block, hexByte(value));
    return false;
}

// Runs a card operation on an open link with Cancel watched at every call
// on the link and every wait, so that Cancel also ends it inside a block or
// a command (line_stop.h); the link itself is closed afterwards.  A card
// left by a stop keeps its power for the settle time first: an EEPROM
// write the stop fell into (a block whose status was not read yet, a CRD
// command in its wait) ends as it would have.
CardResult stoppable(const SmartcardOptions& options, CardUi& ui,
                     const std::function<void(CardLink&, CardResult&)>& operation)
{
    CardResult result;
    CardLink link(options);
    if (RunStoppable([&ui] { return ui.Cancelled(); }, [&] { operation(link, result); })) {
        result.Outcome = CardOutcome::Cancelled;
        SleepMs(kSettleAfterStopMs);
    }
    return result;
}

// The block transfers of ReadCard and WriteCard.  block(b) moves the data of
// block b after the procedure byte; false when the card stopped answering.
// Blocks counts the blocks moved whole.
CardResult transferBlocks(const SmartcardOptions& options, uint8_t ins, size_t words, CardUi& ui,
                          const std::function<bool(const CardLink&, int, CardResult&)>& block)
{
    return stoppable(options, ui, [&](CardLink& link, CardResult& result) {
        if (!link.open(CardLinkParams(options), kCardReadTimeoutMs, options.SmartMouse, result)) return;
        if (const CardOutcome reset = answerToReset(link, ui, result); reset != CardOutcome::Complete) {
            if (!link.portFailed(result)) result.Outcome = reset;
            return;
        }
        ui.CardReset();
        const int blocks = int(words / kBlockBytes);
        for (int b = 0; b < blocks; ++b) {
            const int address = b * kBlockBytes;
            for (uint8_t h : {kCla, ins, uint8_t(address >> 8), uint8_t(address & 0xFF), uint8_t(kBlockBytes)})
                if (!sendByte(link, h, b, result)) {
                    link.portFailed(result);
                    return;
                }
            // No procedure byte at all is a card that does not reply; another
            // one than INS is a card that refuses the instruction.
            uint8_t procedure = 0;
            const bool answered = link.read(&procedure, 1) == 1;
            if (link.portFailed(result)) return;
            if (!answered || converted(procedure) != ins) {
                result.Outcome = answered ? CardOutcome::Refused : CardOutcome::NoReply;
                return;
            }
            if (!block(link, b, result)) {
                link.portFailed(result);
                return;
            }
            // Our loader states the block's outcome: 90 00, or why it failed
            // (65 81: the EEPROM did not acknowledge).
            uint8_t status[2] = {};
            const int got = link.read(status, 2);
            if (link.portFailed(result)) return;
            for (uint8_t& s : status) s = converted(s);
            if (got != 2 || status[0] != kStatusGood[0] || status[1] != kStatusGood[1]) {
                result.Outcome = CardOutcome::CardError;
                result.PortMessage = got == 2 ? aboutBlock(kCardBlockStatus, b,
                                                           hexByte(status[0]) + " " + hexByte(status[1]))
                                              : aboutBlock(kCardBlockNoStatus, b);
                return;
            }
            result.Blocks = b + 1;
            ui.ProcessMessages();
        }
    });
}

bool hexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void CorrectData(uint8_t& value)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (value & (1 << i)) r |= uint8_t(0x80 >> i);
    value = uint8_t(~r);
}

platform::SerialParams CardLinkParams(const SmartcardOptions& options)
{
    platform::SerialParams p;
    p.baud = options.Freq == 0 ? kCardRate6MHz : 9600;
    p.dataBits = 8;
    p.parity = platform::Parity::None;
    p.stopBits = 1;
    p.flowControl = false;
    return p;
}

platform::SerialParams CrdLinkParams(const SmartcardOptions& options)
{
    platform::SerialParams p = CardLinkParams(options);
    p.baud = options.Freq == 0 ? 9600 : 5720;
    p.stopBits = 2;
    return p;
}

CardResult ReadCard(const SmartcardOptions& options, std::span<uint16_t> dest, CardUi& ui)
{
    return transferBlocks(options, kInsRead, dest.size(), ui, [&](const CardLink& link, int b, CardResult& result) {
        // The card has answered this block with its procedure byte: data cut
        // short is a failure of a card that replied.
        uint8_t data[kBlockBytes];
        if (const int got = link.read(data, kBlockBytes); got != kBlockBytes) {
            result.Outcome = CardOutcome::CardError;
            result.PortMessage = Say(kCardBlockShort, kBlockBytes, {std::to_string(b), blockAddress(b), std::to_string(got)});
            return false;
        }
        for (int i = 0; i < kBlockBytes; ++i) {
            dest[size_t(b * kBlockBytes + i)] = converted(data[i]);
            ui.SetPosition(b * kBlockBytes + i);
        }
        return true;
    });
}

CardResult WriteCard(const SmartcardOptions& options, std::span<const uint16_t> src, CardUi& ui)
{
    return transferBlocks(options, kInsWrite, src.size(), ui, [&](const CardLink& link, int b, CardResult& result) {
        for (int i = 0; i < kBlockBytes; ++i) {
            if (!sendByte(link, uint8_t(src[size_t(b * kBlockBytes + i)] & 0xFF), b, result)) return false;
            ui.SetPosition(b * kBlockBytes + i);
        }
        return true;
    });
}

CrdParse ParseCrd(const std::vector<std::string>& lines)
{
    CrdParse parse;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string text = lines[n].substr(0, lines[n].find('/'));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() < 3) continue;
        CrdCommand command;
        command.Line = int(n + 1);
        // Groups of three; a last group may lack its separator.  Characters
        // left over after the last group must be blanks.
        const size_t groups = (text.size() + text.size() % 3) / 3;
        size_t bad = std::string::npos;
        for (size_t g = 0; g < groups && bad == std::string::npos; ++g) {
            const size_t i = 3 * g;
            if (!hexDigit(text[i]) || !hexDigit(text[i + 1]))
                bad = hexDigit(text[i]) ? i + 1 : i;
            else
                command.Bytes.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        }
        for (size_t i = 3 * groups; i < text.size() && bad == std::string::npos; ++i)
            if (!std::isspace(static_cast<unsigned char>(text[i]))) bad = i;
        if (bad != std::string::npos) {
            parse.ErrorLine = command.Line;
            parse.Error = Say(kCrdBadByte, {std::to_string(command.Line), std::to_string(bad + 1)});
            return parse;
        }
        if (int(command.Bytes.size()) > kCrdMaxCommandBytes) {
            parse.ErrorLine = command.Line;
            parse.Error = Say(kCrdTooLong, command.Bytes.size(),
                              {std::to_string(command.Line), std::to_string(kCrdMaxCommandBytes)});
            return parse;
        }
        parse.Commands.push_back(std::move(command));
    }
    return parse;
}

uint8_t CrdChecksum(const std::vector<uint8_t>& bytes)
{
    uint8_t c = 0x3F;
    for (uint8_t b : bytes) c ^= b;
    return c;
}

CardResult UploadCrd(const SmartcardOptions& options, const std::vector<CrdCommand>& commands, CardUi& ui)
{
    return stoppable(options, ui, [&](CardLink& link, CardResult& result) {
        if (!link.open(CrdLinkParams(options), kCrdReadTimeoutMs, options.SmartMouse, result)) return;
        uint8_t answer[kCrdMaxAnswerToReset];
        if (link.read(answer, kCrdMaxAnswerToReset) < kCrdMinAnswerToReset) {
            if (!link.portFailed(result)) result.Outcome = CardOutcome::ResetFailed;
            return;
        }
        ui.CardReset();
        for (const CrdCommand& command : commands) {
            std::vector<uint8_t> frame = command.Bytes;
            frame.push_back(CrdChecksum(command.Bytes));
            link.write(frame.data(), int(frame.size()));
            std::vector<uint8_t> echo(frame.size());
            link.read(echo.data(), int(echo.size()));
            SleepMs(100);
            uint8_t reply[kCrdReplyBytes];
            const int got = link.read(reply, kCrdReplyBytes);
            if (link.portFailed(result)) return;
            if (got == 0) {
                result.Outcome = CardOutcome::NoReply;
                return;
            }
            if (got != kCrdReplyBytes) {
                result.Outcome = CardOutcome::CardError;
                result.PortMessage =
                    Say(kCrdShortReply, kCrdReplyBytes, {std::to_string(command.Line), std::to_string(got)});
                return;
            }
            ui.SetPosition(++result.Blocks);
            ui.ProcessMessages();
        }
    });
}

CardResult UploadCrdFile(const SmartcardOptions& options, const std::vector<std::string>& lines, CardUi& ui)
{
    const CrdParse parse = ParseCrd(lines);
    if (!parse.ok()) {
        CardResult result;
        result.Outcome = CardOutcome::BadFile;
        result.PortMessage = parse.Error;
        return result;
    }
    return UploadCrd(options, parse.Commands, ui);
}

}  // namespace brennik
