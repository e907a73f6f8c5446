#include "programmer/hardware/virtual/card_peer.h"

#include "platform/clock.h"
#include "programmer/hardware/smartcard.h"

namespace brennik::bench {

uint8_t CardPeerPort::encode(uint8_t value)
{
    CorrectData(value);
    return value;
}

bool CardPeerPort::answering() const
{
    if (!powered_ || inReset_ || fault == Fault::Silent || stopped_) return false;
    return !(fault == Fault::Removed && blocks_ >= removeAfterBlocks);
}

bool CardPeerPort::stopsNow(int answered)
{
    if (fault != Fault::StopsMidReply || answered < removeAfterBlocks) return false;
    stopped_ = true;
    return true;
}

bool CardPeerPort::setDtr(bool on)
{
    if (!VirtualSerialPort::setDtr(on)) return false;
    if (!on && writing_ && platform::clock().nowNs() < writeEndNs_) ++cutWrites_;
    if (!on) {
        writing_ = false;
        header_.clear();
        writeLeft_ = 0;
    }
    powered_ = on;
    return true;
}

std::string CardPeerPort::heldBus() const
{
    if (!powered_) return {};
    return header_.empty() && writeLeft_ == 0 ? "powered" : "powered, in the middle of a command";
}

void CardPeerPort::startWrite()
{
    writing_ = true;
    writeEndNs_ = platform::clock().nowNs() + int64_t(writeCycleMs) * 1'000'000;
}

int CardPeerPort::read(uint8_t* data, int n)
{
    const int got = VirtualSerialPort::read(data, n);
    // The host has the card's answer, which comes after the write.
    if (pendingInput() == 0) writing_ = false;
    return got;
}

bool CardPeerPort::setRts(bool on)
{
    if (!VirtualSerialPort::setRts(on)) return false;
    const bool asserted = on != smartMouse_;
    if (inReset_ && !asserted && powered_) reset();
    inReset_ = asserted;
    return true;
}

void CardPeerPort::reset()
{
    ++resets_;
    header_.clear();
    writeLeft_ = 0;
    stopped_ = false;
    if (fault == Fault::Silent) return;
    for (uint8_t b : answerToReset) answer(b);
}

int CardPeerPort::write(const uint8_t* data, int n)
{
    const int written = VirtualSerialPort::write(data, n);
    if (written < 0) return written;
    if (fault == Fault::GarbledEcho && blocks_ >= removeAfterBlocks)
        queueInput(std::vector<uint8_t>(size_t(n), 0x00));
    else
        queueInput(std::vector<uint8_t>(data, data + n));   // the I/O line's echo
    if (!answering()) return written;
    if (crdMode) {
        crdFrames_.emplace_back(data, data + n);
        startWrite();
        if (stopsNow(int(crdFrames_.size()) - 1)) {
            queueInput(std::vector<uint8_t>(crdReply.begin(), crdReply.begin() + long(crdReply.size() / 2)));
            return written;
        }
        queueInput(crdReply);
        return written;
    }
    for (int i = 0; i < n; ++i) take(encode(data[i]));
    return written;
}

bool CardPeerPort::eepromFails() const { return fault == Fault::WrongStatus && blocks_ >= removeAfterBlocks; }

void CardPeerPort::status()
{
    const bool fails = eepromFails();
    ++blocks_;
    answer(fails ? 0x65 : 0x90);
    answer(fails ? 0x81 : 0x00);
}

void CardPeerPort::take(uint8_t decoded)
{
    if (writeLeft_ > 0) {
        const size_t at = size_t(writeAddress_++ % int(eeprom.size()));
        if (!eepromFails()) eeprom[at] = decoded;
        if (--writeLeft_ == 0) {
            startWrite();
            status();
        }
        return;
    }
    header_.push_back(decoded);
    if (header_.size() < 5) return;
    ++headers_;
    const uint8_t cla = header_[0], ins = header_[1], p3 = header_[4];
    const int address = ((header_[2] << 8) | header_[3]) % int(eeprom.size());
    header_.clear();
    if (cla != 0xCA || (ins != 0x20 && ins != 0x21) || p3 != 8) {
        answer(0x6D);   // instruction not supported
        answer(0x00);
        return;
    }
    answer(fault == Fault::ForeignProcedure ? uint8_t(ins ^ 0xFF) : ins);
    if (fault == Fault::ForeignProcedure) return;
    if (stopsNow(blocks_)) {
        if (ins == 0x21)
            for (int i = 0; i < 4; ++i) answer(eeprom[size_t((address + i) % int(eeprom.size()))]);
        return;
    }
    if (ins == 0x21) {
        for (int i = 0; i < 8; ++i) answer(eeprom[size_t((address + i) % int(eeprom.size()))]);
        status();
    } else {
        writeAddress_ = address;
        writeLeft_ = 8;
    }
}

}  // namespace brennik::bench
