// Cancel pressed while a line call inside a word (a byte, a block) is held:
// every command on every family, through the real workers and port
// sequences, the programmer's port behind a stand-in whose calls the test
// holds (a serial line, or the registers of a parallel port or UART).  The
// command ends within a few line calls, with the lines where they rest and
// the port closed; nothing of the word cut half way passes for the
// device's (no word read, no verdict, no "no acknowledge", no wrong
// signature, no programmer that does not answer, no failed programming);
// a cancelled read leaves the words it read and 0 for the rest, and says
// how far it got.
#include "programmer/hardware/commands/command_test_support.h"
#include "programmer/hardware/commands/line_standin.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/card_peer.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "programmer/hardware/virtual/imbus_model.h"
#include "programmer/hardware/virtual/micro_bench.h"
#include "programmer/hardware/virtual/microwire_model.h"
#include "programmer/hardware/virtual/s53_serial_model.h"
#include "programmer/hardware/virtual/spi_eeprom_model.h"
#include "programmer/lang/device_texts.h"
#include "programmer/lang/lang.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::VirtualBench;
using testing::Desk;
using testing::LineLatch;
using testing::StandInLine;
using testing::StandInRegisters;

// A programmer with a chip on the bench, the port behind a stand-in.
class Rig {
public:
    virtual ~Rig() = default;
    virtual Desk& desk() = 0;
    virtual std::function<void()>& beforeCall() = 0;
    virtual int calls() const = 0;
    // The word Read All puts at code index i.
    virtual uint16_t chipWord(int i) = 0;
    // The programmer's lines as they stand.
    virtual std::string lines() = 0;
    virtual bool portOpen() const = 0;
    // The lines at rest: where the window's start and its dialogs put them.
    virtual std::string restLines()
    {
        const std::function<void()> hook = beforeCall();
        beforeCall() = {};
        PutLinesAtRest(desk().programmer.Port);
        beforeCall() = hook;
        return lines();
    }
};

// A pattern without zeros, so that a word read cannot pass for one not read.
uint16_t Pattern(int i, uint16_t mask) { return uint16_t(((i * 7 + 1) & mask) | 1); }

// A line board (JDM or parallel) with a chip model: Chip has code words
// through words(chip).
template <typename Chip>
class LineRig final : public Rig {
public:
    LineRig(const char* device, int type, bool api, Chip&& chip,
            std::function<std::vector<uint8_t>*(Chip&)> bytes, std::function<std::vector<uint16_t>*(Chip&)> words,
            int socketPins = 18)
        : bench_(BenchSetup{type, {}, api, socketPins}), chip_(std::move(chip)), bytes_(std::move(bytes)),
          words_(std::move(words))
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
        desk_ = std::make_unique<Desk>(device, type, bench_.portName());
        if (auto* b = bytes_ ? bytes_(chip_) : nullptr)
            for (size_t i = 0; i < b->size(); ++i) (*b)[i] = uint8_t(Pattern(int(i), 0xFF));
        if (auto* w = words_ ? words_(chip_) : nullptr)
            for (size_t i = 0; i < w->size(); ++i) (*w)[i] = Pattern(int(i), desk_->device.BlankValue);
    }
    Desk& desk() override { return *desk_; }
    std::function<void()>& beforeCall() override { return line_ ? line_->beforeCall : registers_->beforeCall; }
    int calls() const override { return line_ ? line_->calls.load() : registers_->calls.load(); }
    uint16_t chipWord(int i) override
    {
        if (bytes_) return (*bytes_(chip_))[size_t(i)];
        return (*words_(chip_))[size_t(i)];
    }
    std::string lines() override
    {
        const bench::TargetPins p = bench_.board().pins();
        return std::string("vdd ") + (p.vdd ? "1" : "0") + " vpp " + (p.vpp ? "1" : "0") + " clock " +
               (p.clock ? "1" : "0") + " data " + (p.data ? "1" : "0");
    }
    bool portOpen() const override { return bench_.portOpen(); }
    Chip& chip() { return chip_; }

private:
    VirtualBench bench_;
    Chip chip_;
    std::function<std::vector<uint8_t>*(Chip&)> bytes_;
    std::function<std::vector<uint16_t>*(Chip&)> words_;
    std::shared_ptr<StandInLine> line_;
    std::unique_ptr<StandInRegisters> registers_;
    std::unique_ptr<Desk> desk_;
};

// The TAIT parallel programmer with a 16C54, the TAFE programmer with an
// 89C2051: boards of their own, lines seen in their registers.
template <typename Bench>
class ParallelRig final : public Rig {
public:
    // rest: the registers at rest ("" for those PutLinesAtRest leaves).
    ParallelRig(Bench* b, const char* device, int type, std::function<std::vector<uint16_t>(Bench&)> code,
                std::string rest = "")
        : bench_(b), code_(std::move(code)), rest_(std::move(rest))
    {
        bench_->bench.board().tracing = false;
        registers_ = std::make_unique<StandInRegisters>();
        desk_ = std::make_unique<Desk>(device, type, bench_->bench.portName());
    }
    Desk& desk() override { return *desk_; }
    std::function<void()>& beforeCall() override { return registers_->beforeCall; }
    int calls() const override { return registers_->calls.load(); }
    uint16_t chipWord(int i) override { return code_(*bench_)[size_t(i)]; }
    std::string lines() override
    {
        return "data " + std::to_string(registers_->written(VirtualBench::kLptBase)) + " control " +
               std::to_string(registers_->written(VirtualBench::kLptBase + 2));
    }
    bool portOpen() const override { return bench_->bench.portOpen(); }
    std::string restLines() override { return rest_.empty() ? Rig::restLines() : rest_; }

private:
    std::unique_ptr<Bench> bench_;
    std::function<std::vector<uint16_t>(Bench&)> code_;
    std::string rest_;
    std::unique_ptr<StandInRegisters> registers_;
    std::unique_ptr<Desk> desk_;
};

// The smartcard reader on its serial port, a card with our loader in it.
class CardRig final : public Rig {
public:
    CardRig()
    {
        platform::setPortSystem(&ports_);
        platform::setClock(&clock_);
        for (size_t i = 0; i < card_->eeprom.size(); ++i) card_->eeprom[i] = uint8_t(Pattern(int(i), 0xFF));
        line_ = std::make_shared<StandInLine>(card_);
        ports_.attachSerial("COM1", line_);
        desk_ = std::make_unique<Desk>("24C16", 0, "LPT1");
        desk_->options.Smartcard = true;
        desk_->options.Card.SmartPort = 1;
    }
    ~CardRig() override
    {
        desk_.reset();
        ClosePort();
        platform::setPortSystem(nullptr);
        platform::setClock(nullptr);
    }
    Desk& desk() override { return *desk_; }
    std::function<void()>& beforeCall() override { return line_->beforeCall; }
    int calls() const override { return line_->calls.load(); }
    uint16_t chipWord(int i) override { return card_->eeprom[size_t(i)]; }
    // The card is powered by DTR.
    std::string lines() override { return std::string("dtr ") + (card_->dtr() ? "1" : "0"); }
    bool portOpen() const override { return CommHandle != nullptr; }

private:
    platform::VirtualPortSystem ports_;
    platform::VirtualClock clock_;
    std::shared_ptr<bench::CardPeerPort> card_ = std::make_shared<bench::CardPeerPort>();
    std::shared_ptr<StandInLine> line_;
    std::unique_ptr<Desk> desk_;
};

using RigMaker = std::function<std::unique_ptr<Rig>()>;

template <typename Chip>
std::unique_ptr<Rig> PicRig(const char* device, const char* chip, int type, bool api)
{
    return std::make_unique<LineRig<Chip>>(device, type, api, Chip(bench::picChip(chip)), nullptr,
                                           [](Chip& c) { return &c.code(); });
}

template <typename Chip, typename Spec>
std::unique_ptr<Rig> EepromRig(const char* device, int type, const Spec& spec)
{
    if constexpr (std::is_same_v<Chip, bench::MicroWireModel>)
        return std::make_unique<LineRig<Chip>>(device, type, false, Chip(spec), nullptr,
                                               [](Chip& c) { return &c.memory(); }, 8);
    else
        return std::make_unique<LineRig<Chip>>(device, type, false, Chip(spec), [](Chip& c) { return &c.memory(); },
                                               nullptr, 8);
}

const std::map<std::string, RigMaker>& Rigs()
{
    static const std::map<std::string, RigMaker> rigs = {
        // 14-bit flash, on a JDM through the serial-port functions and on a
        // parallel programmer.
        {"16F84 JDM", [] { return PicRig<bench::PicSerialModel>("PIC 16F84", "16F84", 0, true); }},
        {"16F84 LPT", [] { return PicRig<bench::PicSerialModel>("PIC 16F84", "16F84", 1, false); }},
        {"16F627 JDM", [] { return PicRig<bench::PicSerialModel>("PIC 16F627", "16F627", 0, true); }},
        {"16C622 JDM", [] { return PicRig<bench::PicSerialModel>("PIC 16C622", "16C622", 0, true); }},
        {"16C715 JDM", [] { return PicRig<bench::PicSerialModel>("PIC 16C715", "16C715", 0, true); }},
        {"12C508 JDM", [] { return PicRig<bench::PicSerialModel>("PIC 12C508", "12C508", 0, true); }},
        {"16C54 TAIT",
         [] {
             return std::make_unique<ParallelRig<bench::TaitBench>>(
                 new bench::TaitBench("16C54", false), "PIC 16C54", 5, [](bench::TaitBench& t) { return t.chip.code(); });
         }},
        {"90S2313",
         [] {
             return std::make_unique<LineRig<bench::AvrSerialModel>>(
                 "90S2313", 8, false, bench::AvrSerialModel(bench::avrChip("90S2313")),
                 [](bench::AvrSerialModel& c) { return &c.flash(); }, nullptr);
         }},
        {"90S2343",
         [] {
             return std::make_unique<LineRig<bench::AvrSerialModel>>(
                 "90S2343", 8, false, bench::AvrSerialModel(bench::avrChip("90S2343")),
                 [](bench::AvrSerialModel& c) { return &c.flash(); }, nullptr);
         }},
        {"89S53",
         [] {
             return std::make_unique<LineRig<bench::S53SerialModel>>(
                 "89S53", 8, false, bench::S53SerialModel(), [](bench::S53SerialModel& c) { return &c.flash(); },
                 nullptr);
         }},
        {"89C2051 TAFE",
         [] {
             auto* t = new bench::TafeBench("89C2051");
             for (size_t i = 0; i < t->chip.flash().size(); ++i) t->chip.flash()[i] = uint8_t(Pattern(int(i), 0xFF));
             // The port's data lines drive nothing high, its control register
             // rests at 0x01, as the workers' own end leaves it.
             return std::make_unique<ParallelRig<bench::TafeBench>>(
                 t, "89C2051", 2,
                 [](bench::TafeBench& b) { return std::vector<uint16_t>(b.chip.flash().begin(), b.chip.flash().end()); },
                 "data 0 control 1");
         }},
        {"24C02", [] { return EepromRig<bench::I2CEepromModel>("24C02", 1, bench::i2cChip("24C02")); }},
        {"93C46", [] { return EepromRig<bench::MicroWireModel>("93C46", 1, bench::microWireChip("93C46")); }},
        {"59C11", [] { return EepromRig<bench::MicroWireModel>("59C11", 1, bench::microWireChip("59C11")); }},
        {"25040", [] { return EepromRig<bench::SpiEepromModel>("25040", 1, bench::spiChip("25040")); }},
        {"MDA 2062", [] { return EepromRig<bench::IMBusModel>("MDA 2062", 6, bench::imBusChip("MDA 2062")); }},
        {"card", [] { return std::make_unique<CardRig>(); }},
    };
    return rigs;
}

enum class Command { Read, Verify, Blank, Program, Erase, Config };

const char* Name(Command c)
{
    switch (c) {
    case Command::Read: return "Read All";
    case Command::Verify: return "Verify";
    case Command::Blank: return "Blank Check";
    case Command::Program: return "Program All";
    case Command::Erase: return "Erase All";
    case Command::Config: return "Program Config";
    }
    return "";
}

// Where the call is held: in the step whose label begins with `step` (any
// step when empty), once the bar shows item 3 there, or, for a step whose
// bar only shows that it is busy, once it does; then `after` line calls on.
struct Row {
    const char* rig;
    Command command;
    std::string step;
    bool busy = false;
    int after = 5;
};

// What every cancel leaves, and what each command must not have said.
void CancelInside(const Row& row)
{
    SCOPED_TRACE(std::string(row.rig) + ", " + Name(row.command) + (row.step.empty() ? "" : ", step " + row.step) +
                 (row.busy ? " (busy)" : ""));
    const std::unique_ptr<Rig> rig = Rigs().at(row.rig)();
    Desk& desk = rig->desk();
    const int count = desk.device.CodeSize;
    // The buffer set as a loaded file leaves it.
    const std::string file = "/tmp/loaded.hex";
    desk.buffers.BufferFileName[size_t(desk.buffers.ActiveBuffer)] = file;
    for (int i = 0; i < count; ++i) desk.code()[size_t(i)] = uint16_t(0x1111 & desk.device.BlankValue);
    std::fill_n(desk.data().begin(), 256, uint16_t(0x22));
    std::fill_n(desk.config().begin(), 8, uint16_t(0x3333));
    if (row.command == Command::Program && row.step == LangText(113)) {
        // Verify after programming: an image the chip already holds, so that
        // programming ends verified and the verify is reached.
        for (int i = 0; i < count; ++i) desk.code()[size_t(i)] = rig->chipWord(i);
        desk.options.Verify = true;
    }
    const std::string rest = rig->restLines();

    LineLatch latch;
    std::atomic<int> countdown{-1};
    bool armed = false;
    desk.progress.onChange = [&] {
        if (armed || desk.progress.label.rfind(row.step, 0) != 0) return;
        if (row.busy ? !desk.progress.busy : desk.progress.position < 3) return;
        armed = true;
        countdown = row.after;
    };
    rig->beforeCall() = [&] {
        const int left = countdown.load();
        if (left < 0) return;
        if (left > 0) {
            countdown = left - 1;
            return;
        }
        countdown = -1;
        latch.Arm();
        latch();
    };
    int callsAtCancel = -1;
    desk.host.duringWait = [&] {
        if (callsAtCancel >= 0 || !latch.Held()) return;
        desk.progress.PressCancel();
        callsAtCancel = rig->calls();
        latch.Release();
    };

    switch (row.command) {
    case Command::Read: desk.commands.ReadAll(); break;
    case Command::Verify: desk.commands.Verify(); break;
    case Command::Blank: desk.commands.BlankCheck(); break;
    case Command::Program: desk.commands.ProgramAll(); break;
    case Command::Erase: desk.commands.EraseAll(); break;
    case Command::Config: desk.commands.ProgramConfig(); break;
    }
    rig->beforeCall() = {};

    ASSERT_GE(callsAtCancel, 0) << "no call was held";
    EXPECT_FALSE(latch.TimedOut());
    EXPECT_LE(rig->calls() - callsAtCancel, 30) << "line calls after the cancel";
    EXPECT_EQ(rig->lines(), rest);
    EXPECT_FALSE(rig->portOpen());
    EXPECT_FALSE(desk.progress.visible);
    EXPECT_TRUE(desk.host.enabled);
    EXPECT_EQ(desk.host.beeps, 0);

    const bool config = row.command == Command::Config || row.step == LangText(91);
    if (config) {
        EXPECT_EQ(desk.texts(), std::vector<std::string>{Say(kConfigCancelled)});
    } else {
        EXPECT_TRUE(desk.messages.boxes.empty()) << desk.lastText();
    }

    if (row.command == Command::Read) {
        // The words read, then 0 from the word cut half way on.
        int read = 0;
        while (read < count && desk.code()[size_t(read)] == rig->chipWord(read)) ++read;
        EXPECT_GT(read, 0);
        EXPECT_LT(read, count);
        for (int i = read; i < count; ++i) ASSERT_EQ(desk.code()[size_t(i)], 0) << "word " << i;
        EXPECT_EQ(desk.data()[0], 0x22);
        // The status register of an SPI EEPROM is read before its bytes.
        if (desk.device.Family != dfSpiEeprom) {
            EXPECT_EQ(desk.config()[0], 0x3333);
            EXPECT_EQ(desk.config()[size_t(desk.device.ConfigIndex)], 0x3333);
        }
        // The buffer no longer names the file, and the status bar says how
        // far the read got.
        EXPECT_EQ(desk.buffers.BufferFileName[size_t(desk.buffers.ActiveBuffer)], "");
        EXPECT_GE(desk.host.captions, 1);
        ASSERT_FALSE(desk.host.status.empty());
        EXPECT_EQ(desk.host.status.back(), CancelledReadText(false, read, count));
    } else {
        EXPECT_EQ(desk.buffers.BufferFileName[size_t(desk.buffers.ActiveBuffer)], file);
    }
}

// Read All, Verify and Blank Check on every family.
TEST(CancelInsideAnItem, ReadVerifyAndBlankCheckOnEveryFamily)
{
    for (const auto& [rig, make] : Rigs()) {
        (void)make;
        // The TAFE programmer reads a byte in five port calls.
        const int after = rig == "89C2051 TAFE" ? 2 : 5;
        for (Command c : {Command::Read, Command::Verify, Command::Blank}) CancelInside({rig.c_str(), c, "", false, after});
    }
}

// Program All in each of its steps, Erase All and Program Config.
TEST(CancelInsideAnItem, ProgramEraseAndConfigurationSteps)
{
    const std::string code = LangText(89), data = LangText(90), config = LangText(91), verify = LangText(113);
    const Row rows[] = {
        // Flash PIC: the erase (under the code's label, its bar busy), code,
        // data, configuration and the verify that follows.
        {"16F84 JDM", Command::Program, code, true, 400},
        {"16F84 JDM", Command::Program, code},
        {"16F84 JDM", Command::Program, data},
        {"16F84 JDM", Command::Program, config, true, 200},
        {"16F84 JDM", Command::Program, verify},
        {"16F84 LPT", Command::Program, code},
        {"16F627 JDM", Command::Program, code},
        {"16F84 JDM", Command::Erase, "", true, 400},
        {"16F84 JDM", Command::Config, "", true, 200},
        {"16F84 LPT", Command::Config, "", true, 200},
        // One-time-programmable, parity and 12-bit parts.
        {"16C622 JDM", Command::Program, code},
        {"16C622 JDM", Command::Config, "", true, 200},
        {"16C715 JDM", Command::Program, code},
        {"12C508 JDM", Command::Program, LangText(67)},   // the calibration word's read
        {"12C508 JDM", Command::Config, "", true, 200},
        // The TAIT parallel programmer.
        {"16C54 TAIT", Command::Program, code},
        {"16C54 TAIT", Command::Config, "", true, 20},
        // AVR: code, data, lock bits; erase.
        {"90S2313", Command::Program, code},
        {"90S2313", Command::Program, data},
        {"90S2343", Command::Config, "", true, 100},
        {"90S2313", Command::Erase, "", true, 100},
        // 89S53 and 89C2051.
        {"89S53", Command::Program, code},
        {"89S53", Command::Config, "", true, 30},
        {"89S53", Command::Erase, "", true, 30},
        {"89C2051 TAFE", Command::Program, code, false, 2},
        {"89C2051 TAFE", Command::Config, "", true, 5},
        // Serial EEPROMs and the card.
        {"24C02", Command::Program, code},
        {"93C46", Command::Program, code},
        {"59C11", Command::Program, code},
        {"25040", Command::Program, code},
        {"MDA 2062", Command::Program, code},
        {"card", Command::Program, code},
    };
    for (const Row& row : rows) CancelInside(row);
}

}  // namespace
}  // namespace brennik
