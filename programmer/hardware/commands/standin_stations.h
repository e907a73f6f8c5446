// Programmers with a chip in their socket on the virtual bench, their port
// behind a stand-in (line_standin.h) whose calls can be held or slowed: one
// station per device family and programmer kind, for the tests and the
// benchmark that press Cancel inside a word.  Each chip is filled with a
// pattern that has no 0 word, so that a word read cannot pass for one not
// read.
#pragma once

#include "platform/port_system.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/device.h"
#include "programmer/devices/selection.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/commands/line_standin.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/card_peer.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "programmer/hardware/virtual/imbus_model.h"
#include "programmer/hardware/virtual/micro_bench.h"
#include "programmer/hardware/virtual/microwire_model.h"
#include "programmer/hardware/virtual/pic_serial_model.h"
#include "programmer/hardware/virtual/s53_serial_model.h"
#include "programmer/hardware/virtual/spi_eeprom_model.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace brennik::testing {

// The pattern word i of a memory masked with mask: never 0.
inline uint16_t StationPattern(int i, uint16_t mask) { return uint16_t(((i * 7 + 1) & mask) | 1); }

// What each violation says.
inline std::vector<std::string> Whats(const std::vector<bench::Violation>& violations)
{
    std::vector<std::string> whats;
    for (const bench::Violation& v : violations) whats.push_back(v.what);
    return whats;
}

class Station {
public:
    Station(std::string device, int type, std::string port) : device_(std::move(device)), type_(type), port_(port) {}
    virtual ~Station() = default;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // The device to select, the programmer type and its port.
    const std::string& device() const { return device_; }
    int type() const { return type_; }
    const std::string& port() const { return port_; }
    // The smartcard reader instead of the programmer (on Com1).
    virtual bool card() const { return false; }

    // The bench's clock, on which the chip models keep their time.
    virtual platform::VirtualClock& clock() = 0;
    // Runs before every call on the programmer's port (or the card's).
    virtual std::function<void()>& beforeCall() = 0;
    virtual int calls() const = 0;
    // The word Read All puts at code index i.
    virtual uint16_t chipWord(int i) = 0;
    // The programmer's lines as they stand.
    virtual std::string lines() = 0;
    virtual bool portOpen() const = 0;
    // The rules the chip (the card) saw broken: a write or erase cycle cut
    // by the supply going off among them.
    virtual std::vector<std::string> violations() const = 0;
    // What the chip (the card) holds its bus with now, "" when nothing
    // (bench::TargetDevice::heldBus).
    virtual std::string heldBus() = 0;
    // Everything the chip keeps: its memories, its configuration, lock and
    // protection bits.
    virtual std::vector<uint16_t> contents() = 0;
    // The lines at rest: where the window's start and its dialogs put them.
    virtual std::string restLines()
    {
        const std::function<void()> hook = beforeCall();
        beforeCall() = {};
        PutLinesAtRest(port_);
        beforeCall() = hook;
        return lines();
    }

protected:
    uint16_t blankValue() const
    {
        TDevice d;
        if (const TCatalogueEntry* e = FindDeviceByName(device_.c_str())) SelectDevice(e->Number, d);
        return d.BlankValue;
    }

private:
    std::string device_;
    int type_;
    std::string port_;
};

// Everything a chip model keeps, as words.
template <typename Range>
void AppendWords(std::vector<uint16_t>& all, const Range& r)
{
    all.insert(all.end(), std::begin(r), std::end(r));
}
inline std::vector<uint16_t> ChipContents(bench::PicSerialModel& c)
{
    std::vector<uint16_t> all;
    AppendWords(all, c.code());
    AppendWords(all, c.ids());
    AppendWords(all, c.config());
    AppendWords(all, c.data());
    return all;
}
inline std::vector<uint16_t> ChipContents(bench::AvrSerialModel& c)
{
    std::vector<uint16_t> all;
    AppendWords(all, c.flash());
    AppendWords(all, c.eeprom());
    AppendWords(all, std::vector<uint16_t>{c.lockBit1, c.lockBit2, c.fuseProgrammed, c.fuseBits});
    return all;
}
inline std::vector<uint16_t> ChipContents(bench::S53SerialModel& c)
{
    std::vector<uint16_t> all;
    AppendWords(all, c.flash());
    AppendWords(all, c.lockBits);
    return all;
}
inline std::vector<uint16_t> ChipContents(bench::SpiEepromModel& c)
{
    std::vector<uint16_t> all;
    AppendWords(all, c.memory());
    all.push_back(c.protectBits);
    return all;
}
template <typename Chip>
std::vector<uint16_t> ChipContents(Chip& c)
{
    std::vector<uint16_t> all;
    AppendWords(all, c.memory());
    return all;
}
inline std::vector<uint16_t> ChipContents(bench::TafeBench& t)
{
    std::vector<uint16_t> all;
    AppendWords(all, t.chip.flash());
    AppendWords(all, std::vector<uint16_t>{t.chip.lockBit1, t.chip.lockBit2});
    return all;
}
inline std::vector<uint16_t> ChipContents(bench::TaitBench& t)
{
    std::vector<uint16_t> all;
    AppendWords(all, t.chip.code());
    AppendWords(all, t.chip.ids());
    all.push_back(t.chip.config);
    return all;
}

// A line board (JDM or parallel) with a chip model whose memory is bytes or
// 16-bit words.
template <typename Chip>
class LineStation final : public Station {
public:
    using Bytes = std::function<std::vector<uint8_t>*(Chip&)>;
    using Words = std::function<std::vector<uint16_t>*(Chip&)>;
    LineStation(const char* device, int type, bool api, Chip&& chip, Bytes bytes, Words words, int socketPins = 18)
        : Station(device, type, type == 0 ? "Com1" : "LPT1"), bench_(bench::BenchSetup{type, {}, api, socketPins}),
          chip_(std::move(chip)), bytes_(std::move(bytes)), words_(std::move(words))
    {
        bench_.board().tracing = false;
        bench_.insert(chip_);
        if (api) {
            std::shared_ptr<platform::VirtualSerialPort> port(&bench_.serial(), [](platform::VirtualSerialPort*) {});
            line_ = std::make_shared<StandInLine>(port);
            bench_.ports.attachSerial(bench_.portName(), line_);
        } else {
            registers_ = std::make_unique<StandInRegisters>();
        }
        if (auto* b = bytes_ ? bytes_(chip_) : nullptr)
            for (size_t i = 0; i < b->size(); ++i) (*b)[i] = uint8_t(StationPattern(int(i), 0xFF));
        if (auto* w = words_ ? words_(chip_) : nullptr)
            for (size_t i = 0; i < w->size(); ++i) (*w)[i] = StationPattern(int(i), blankValue());
    }
    platform::VirtualClock& clock() override { return bench_.clock; }
    std::function<void()>& beforeCall() override { return line_ ? line_->beforeCall : registers_->beforeCall; }
    int calls() const override { return line_ ? line_->calls.load() : registers_->calls.load(); }
    uint16_t chipWord(int i) override
    {
        if (bytes_) return bytes_(chip_)->at(size_t(i));
        const std::vector<uint16_t>& words = *words_(chip_);
        if constexpr (std::is_same_v<Chip, bench::PicSerialModel>) {
            // A 12-bit part's code region as Read All reads it: the program,
            // then the ID words.
            if (size_t(i) >= words.size()) return chip_.ids().at(size_t(i) - words.size());
        }
        return words.at(size_t(i));
    }
    std::string lines() override
    {
        const bench::TargetPins p = bench_.board().pins();
        return std::string("vdd ") + (p.vdd ? "1" : "0") + " vpp " + (p.vpp ? "1" : "0") + " clock " +
               (p.clock ? "1" : "0") + " data " + (p.data ? "1" : "0");
    }
    bool portOpen() const override { return bench_.portOpen(); }
    std::vector<std::string> violations() const override { return Whats(chip_.violations()); }
    std::string heldBus() override { return chip_.heldBus(bench_.clock.nowNs()); }
    std::vector<uint16_t> contents() override { return ChipContents(chip_); }

private:
    bench::VirtualBench bench_;
    Chip chip_;
    Bytes bytes_;
    Words words_;
    std::shared_ptr<StandInLine> line_;
    std::unique_ptr<StandInRegisters> registers_;
};

// The TAIT parallel programmer with a 16C54, the TAFE programmer with an
// 89C2051: boards of their own, the lines seen in their registers.
template <typename Bench>
class ParallelStation final : public Station {
public:
    ParallelStation(Bench* b, const char* device, int type, std::function<std::vector<uint16_t>(Bench&)> code)
        : Station(device, type, "LPT1"), bench_(b), code_(std::move(code))
    {
        bench_->bench.board().tracing = false;
        registers_ = std::make_unique<StandInRegisters>();
    }
    platform::VirtualClock& clock() override { return bench_->bench.clock; }
    std::function<void()>& beforeCall() override { return registers_->beforeCall; }
    int calls() const override { return registers_->calls.load(); }
    uint16_t chipWord(int i) override { return code_(*bench_).at(size_t(i)); }
    std::string lines() override
    {
        return "data " + std::to_string(registers_->written(bench::VirtualBench::kLptBase)) + " control " +
               std::to_string(registers_->written(bench::VirtualBench::kLptBase + 2));
    }
    bool portOpen() const override { return bench_->bench.portOpen(); }
    std::vector<std::string> violations() const override { return Whats(bench_->chip.violations()); }
    std::string heldBus() override { return bench_->chip.heldBus(); }
    std::vector<uint16_t> contents() override { return ChipContents(*bench_); }
    Bench& bench() { return *bench_; }

private:
    std::unique_ptr<Bench> bench_;
    std::function<std::vector<uint16_t>(Bench&)> code_;
    std::unique_ptr<StandInRegisters> registers_;
};

// The smartcard reader on Com1, a card with our loader in it; the device
// is the card's 24C16, the programmer (never used) a parallel one.
class CardStation final : public Station {
public:
    CardStation() : Station("24C16", 0, "LPT1")
    {
        platform::setPortSystem(&ports_);
        platform::setClock(&clock_);
        for (size_t i = 0; i < card_->eeprom.size(); ++i) card_->eeprom[i] = uint8_t(StationPattern(int(i), 0xFF));
        // A 24C16's page write.
        card_->writeCycleMs = 10;
        line_ = std::make_shared<StandInLine>(card_);
        ports_.attachSerial("COM1", line_);
    }
    ~CardStation() override
    {
        ClosePort();
        platform::setPortSystem(nullptr);
        platform::setClock(nullptr);
    }
    bool card() const override { return true; }
    platform::VirtualClock& clock() override { return clock_; }
    std::function<void()>& beforeCall() override { return line_->beforeCall; }
    int calls() const override { return line_->calls.load(); }
    uint16_t chipWord(int i) override { return card_->eeprom.at(size_t(i)); }
    // The card is powered by DTR.
    std::string lines() override { return std::string("dtr ") + (card_->dtr() ? "1" : "0"); }
    bool portOpen() const override { return CommHandle != nullptr; }
    std::vector<std::string> violations() const override
    {
        return std::vector<std::string>(size_t(card_->cutWrites()), "a write cut by the power going off");
    }
    std::string restLines() override { return "dtr 0"; }
    std::string heldBus() override { return card_->heldBus(); }
    std::vector<uint16_t> contents() override
    {
        std::vector<uint16_t> all;
        AppendWords(all, card_->eeprom);
        return all;
    }
    bench::CardPeerPort& peer() { return *card_; }

private:
    platform::VirtualPortSystem ports_;
    platform::VirtualClock clock_;
    std::shared_ptr<bench::CardPeerPort> card_ = std::make_shared<bench::CardPeerPort>();
    std::shared_ptr<StandInLine> line_;
};

template <typename Chip>
std::unique_ptr<Station> PicStation(const char* device, const char* chip, int type, bool api)
{
    return std::make_unique<LineStation<Chip>>(device, type, api, Chip(bench::picChip(chip)), nullptr,
                                               [](Chip& c) { return &c.code(); });
}

// A serial memory, on a JDM (type 0) through the serial-port functions.
template <typename Chip, typename Spec>
std::unique_ptr<Station> EepromStation(const char* device, int type, const Spec& spec)
{
    const bool api = type == 0;
    auto memory = [](Chip& c) { return &c.memory(); };
    if constexpr (std::is_same_v<decltype(&std::declval<Chip&>().memory()), std::vector<uint16_t>*>)
        return std::make_unique<LineStation<Chip>>(device, type, api, Chip(spec), nullptr, memory, 8);
    else
        return std::make_unique<LineStation<Chip>>(device, type, api, Chip(spec), memory, nullptr, 8);
}

// A microcontroller on the STK200 (type 8), or on a JDM through the
// serial-port functions.
template <typename Chip>
std::unique_ptr<Station> MicroStation(const char* device, Chip&& chip, int type = 8)
{
    return std::make_unique<LineStation<Chip>>(device, type, type == 0, std::move(chip),
                                               [](Chip& c) { return &c.flash(); }, nullptr);
}

// The stations by name, in the order of the table they make.
inline const std::vector<std::pair<std::string, std::function<std::unique_ptr<Station>()>>>& Stations()
{
    using Make = std::function<std::unique_ptr<Station>()>;
    static const std::vector<std::pair<std::string, Make>> stations = {
        // 14-bit flash on a JDM through the serial-port functions and on a
        // parallel programmer; one-time-programmable, parity, 12-bit.
        {"16F84 JDM", [] { return PicStation<bench::PicSerialModel>("PIC 16F84", "16F84", 0, true); }},
        {"16F84 LPT", [] { return PicStation<bench::PicSerialModel>("PIC 16F84", "16F84", 1, false); }},
        {"16F627 JDM", [] { return PicStation<bench::PicSerialModel>("PIC 16F627", "16F627", 0, true); }},
        {"16C622 JDM", [] { return PicStation<bench::PicSerialModel>("PIC 16C622", "16C622", 0, true); }},
        {"16C715 JDM", [] { return PicStation<bench::PicSerialModel>("PIC 16C715", "16C715", 0, true); }},
        {"12C508 JDM", [] { return PicStation<bench::PicSerialModel>("PIC 12C508", "12C508", 0, true); }},
        {"16C54 TAIT",
         [] {
             auto* tait = new bench::TaitBench("16C54", false);
             for (size_t i = 0; i < tait->chip.code().size(); ++i)
                 tait->chip.code()[i] = StationPattern(int(i), 0xFFF);
             return std::make_unique<ParallelStation<bench::TaitBench>>(
                 tait, "PIC 16C54", 5, [](bench::TaitBench& t) {
                     // The code region as the programmer reads it: the program, then the ID words.
                     std::vector<uint16_t> words = t.chip.code();
                     words.insert(words.end(), t.chip.ids().begin(), t.chip.ids().end());
                     return words;
                 });
         }},
        {"90S2313", [] { return MicroStation("90S2313", bench::AvrSerialModel(bench::avrChip("90S2313"))); }},
        {"90S2343", [] { return MicroStation("90S2343", bench::AvrSerialModel(bench::avrChip("90S2343"))); }},
        {"89S53", [] { return MicroStation("89S53", bench::S53SerialModel()); }},
        {"89C2051 TAFE",
         [] {
             auto* t = new bench::TafeBench("89C2051");
             for (size_t i = 0; i < t->chip.flash().size(); ++i)
                 t->chip.flash()[i] = uint8_t(StationPattern(int(i), 0xFF));
             return std::make_unique<ParallelStation<bench::TafeBench>>(
                 t, "89C2051", 2,
                 [](bench::TafeBench& b) { return std::vector<uint16_t>(b.chip.flash().begin(), b.chip.flash().end()); });
         }},
        {"24C02", [] { return EepromStation<bench::I2CEepromModel>("24C02", 1, bench::i2cChip("24C02")); }},
        {"93C46", [] { return EepromStation<bench::MicroWireModel>("93C46", 1, bench::microWireChip("93C46")); }},
        {"59C11", [] { return EepromStation<bench::MicroWireModel>("59C11", 1, bench::microWireChip("59C11")); }},
        {"25040", [] { return EepromStation<bench::SpiEepromModel>("25040", 1, bench::spiChip("25040")); }},
        {"MDA 2062", [] { return EepromStation<bench::IMBusModel>("MDA 2062", 6, bench::imBusChip("MDA 2062")); }},
        // The same families on a JDM, whose chip keeps its supply when the
        // lines rest (Vcc control off, the default): what a transfer cut
        // short leaves on its bus stays there.
        {"24C02 JDM", [] { return EepromStation<bench::I2CEepromModel>("24C02", 0, bench::i2cChip("24C02")); }},
        {"93C46 JDM", [] { return EepromStation<bench::MicroWireModel>("93C46", 0, bench::microWireChip("93C46")); }},
        {"59C11 JDM", [] { return EepromStation<bench::MicroWireModel>("59C11", 0, bench::microWireChip("59C11")); }},
        {"25040 JDM", [] { return EepromStation<bench::SpiEepromModel>("25040", 0, bench::spiChip("25040")); }},
        {"MDA 2062 JDM",
         [] { return EepromStation<bench::IMBusModel>("MDA 2062", 0, bench::imBusChip("MDA 2062")); }},
        {"90S2313 JDM", [] { return MicroStation("90S2313", bench::AvrSerialModel(bench::avrChip("90S2313")), 0); }},
        {"89S53 JDM", [] { return MicroStation("89S53", bench::S53SerialModel(), 0); }},
        {"card", [] { return std::make_unique<CardStation>(); }},
    };
    return stations;
}

inline std::unique_ptr<Station> MakeStation(const std::string& name)
{
    for (const auto& [n, make] : Stations())
        if (n == name) return make();
    return nullptr;
}

// The device commands as the tables of the tests and the benchmark name
// them.
enum class StationCommand { Read, Verify, Blank, Program, Erase, Config };

inline const char* CommandName(StationCommand c)
{
    switch (c) {
    case StationCommand::Read: return "Read All";
    case StationCommand::Verify: return "Verify";
    case StationCommand::Blank: return "Blank Check";
    case StationCommand::Program: return "Program All";
    case StationCommand::Erase: return "Erase All";
    case StationCommand::Config: return "Program Config";
    }
    return "";
}

inline void RunCommand(DeviceCommands& commands, StationCommand c)
{
    switch (c) {
    case StationCommand::Read: commands.ReadAll(); break;
    case StationCommand::Verify: commands.Verify(); break;
    case StationCommand::Blank: commands.BlankCheck(); break;
    case StationCommand::Program: commands.ProgramAll(); break;
    case StationCommand::Erase: commands.EraseAll(); break;
    case StationCommand::Config: commands.ProgramConfig(); break;
    }
}

}  // namespace brennik::testing
