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
#include "programmer/hardware/commands/crd_upload.h"
#include "programmer/hardware/commands/standin_stations.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"

#include "programmer/lang/card_texts.h"
#include "programmer/lang/device_texts.h"
#include "programmer/lang/lang.h"

#include <functional>
#include <memory>
#include <string>

namespace brennik {
namespace {

using testing::Desk;
using testing::LineLatch;

// A station and the desk that drives it.
struct Rig {
    explicit Rig(const std::string& name)
        : station(testing::MakeStation(name)), desk(station->device().c_str(), station->type(), station->port())
    {
        if (station->card()) {
            desk.options.Smartcard = true;
            desk.options.Card.SmartPort = 1;
        }
    }
    std::unique_ptr<testing::Station> station;
    Desk desk;
};

using Command = testing::StationCommand;

// Where the call is held: in the step whose label begins with `step` (any
// step when empty), once the bar shows item 3 there, or, for a step whose
// bar only shows that it is busy, once it does; then `after` line calls on.
// A step without a label of its own (the AVR's lock bits in Read All) is
// found as the command's worker number `worker` instead.  A read is
// cancelled in `part`.
struct Row {
    const char* rig;
    Command command;
    std::string step;
    bool busy = false;
    int after = 5;
    ReadPart part = ReadPart::Code;
    int worker = 0;
    bool verifyDuring = false;   // the option "Verify during programming"
    // The bar's position that arms the hold (the last code word: -1).
    int at = 3;
    // The stage below is one of the device commands (not a CRD upload).
    bool deviceCommand = true;
    // Instead of the command: one of the smartcard wizard's stages, or a
    // CRD upload.
    std::function<void(Desk&, testing::Station&)> stage = nullptr;
};

// What every cancel leaves, and what each command must not have said.
void CancelInside(const Row& row)
{
    SCOPED_TRACE(std::string(row.rig) + ", " + testing::CommandName(row.command) +
                 (row.step.empty() ? "" : ", step " + row.step) + (row.busy ? " (busy)" : "") + ", " +
                 std::to_string(row.after) + " calls on" + (row.worker ? " in worker " + std::to_string(row.worker) : ""));
    Rig r(row.rig);
    testing::Station* rig = r.station.get();
    Desk& desk = r.desk;
    const int count = desk.device.CodeSize;
    // The buffer set as a loaded file leaves it.
    const std::string file = "/tmp/loaded.hex";
    desk.buffers.BufferFileName[size_t(desk.buffers.ActiveBuffer)] = file;
    for (int i = 0; i < count; ++i) desk.code()[size_t(i)] = uint16_t(0x1111 & desk.device.BlankValue);
    std::fill_n(desk.data().begin(), 256, uint16_t(0x22));
    std::fill_n(desk.config().begin(), 8, uint16_t(0x3333));
    desk.options.VerDurProg = row.verifyDuring;
    if (row.command == Command::Program && (row.step == LangText(113) || row.verifyDuring)) {
        // An image the chip already holds (or, erased first, takes), so that
        // the programming verifies and a verify after it is reached.
        for (int i = 0; i < count; ++i) desk.code()[size_t(i)] = rig->chipWord(i);
        desk.options.Verify = true;
    }
    const std::string rest = rig->restLines();

    LineLatch latch;
    std::atomic<int> countdown{-1};
    bool armed = false;
    desk.progress.onChange = [&] {
        if (armed || desk.progress.label.rfind(row.step, 0) != 0) return;
        if (row.worker > 0 ? desk.progress.workers < row.worker
                           : row.busy ? !desk.progress.busy
                                      : desk.progress.position < (row.at < 0 ? count + row.at : row.at))
            return;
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
    std::string stepAtCancel;
    desk.host.duringWait = [&] {
        if (callsAtCancel >= 0 || !latch.Held()) return;
        desk.progress.PressCancel();
        callsAtCancel = rig->calls();
        stepAtCancel = desk.progress.label;
        latch.Release();
    };

    if (row.stage)
        row.stage(desk, *rig);
    else
        testing::RunCommand(desk.commands, row.command);
    rig->beforeCall() = {};

    ASSERT_GE(callsAtCancel, 0) << "no call was held";
    EXPECT_FALSE(latch.TimedOut());
    // An I2C EEPROM's rest begins with the bus clear: on these stations at
    // most 35 port calls (two looks at SDA, nine clock pulses, the stop).
    const bool i2c = desk.device.Family == dfI2C && !rig->card();
    EXPECT_LE(rig->calls() - callsAtCancel, i2c ? 30 + 35 : 30) << "line calls after the cancel";
    EXPECT_EQ(rig->lines(), rest);
    EXPECT_FALSE(rig->portOpen());
    EXPECT_FALSE(desk.progress.visible);
    EXPECT_TRUE(desk.host.enabled);
    EXPECT_EQ(desk.host.beeps, 0);
    if (row.deviceCommand) {
        EXPECT_TRUE(desk.commands.LastCommandCancelled());
    }
    // A write or erase cycle the cancel fell into ran to its end before the
    // supply went off.
    EXPECT_EQ(rig->violations(), std::vector<std::string>{});

    const bool config = (row.command == Command::Config && !row.stage) || row.step == LangText(91);
    if (config) {
        EXPECT_EQ(desk.texts(), std::vector<std::string>{Say(kConfigCancelled)});
    } else {
        EXPECT_TRUE(desk.messages.boxes.empty()) << desk.lastText();
    }
    // The box stands over the window as the command left it.
    EXPECT_EQ(desk.boxesOverCommand(), 0);

    // The status bar says the command was cancelled, and in a write how far
    // it got: a count the chip bears out.
    if (row.deviceCommand && row.command != Command::Read) {
        ASSERT_FALSE(desk.host.status.empty());
        const std::string sign = desk.host.status.back();
        auto startsWith = [&](int text) { return stepAtCancel.rfind(LangText(text), 0) == 0; };
        auto written = [&](WritePart part, int of) {
            for (int n = 0; n < of; ++n)
                if (sign == CancelledWriteText(part, n, of)) return n;
            return -1;
        };
        if (row.command == Command::Verify || (row.command == Command::Program && startsWith(113))) {
            EXPECT_EQ(sign, Say(kVerifyCancelled));
        } else if (row.command == Command::Blank) {
            EXPECT_EQ(sign, Say(kBlankCheckCancelled));
        } else if (row.command == Command::Erase || startsWith(101)) {
            EXPECT_EQ(sign, Say(kEraseCancelled));
        } else if (row.command == Command::Config || startsWith(91)) {
            EXPECT_EQ(sign, Say(kProgramCancelledInConfiguration));
        } else if (startsWith(90)) {
            EXPECT_GE(written(WritePart::Data, desk.device.DataSize), 0) << sign;
        } else {
            // The code, or the calibration word's read or a card's reset
            // before it.  (A one-time-programmable chip keeps the bits its
            // pattern has cleared, whatever is written.)
            const int n = written(WritePart::Code, count);
            EXPECT_GE(n, 0) << sign << " in " << stepAtCancel;
            for (int i = 0; i < n && !row.stage && !desk.device.OneTimeProgrammable; ++i)
                ASSERT_EQ(rig->chipWord(i), uint16_t(desk.code()[size_t(i)] & desk.device.BlankValue)) << i;
        }
    }

    if (row.command == Command::Read) {
        // The words read, then 0 from the word cut half way on; nothing
        // after the part that was cut.  The chip's data memory is erased
        // (0xFF).
        int read = 0;
        while (read < count && desk.code()[size_t(read)] == rig->chipWord(read)) ++read;
        const int dataCount = desk.device.DataSize;
        int dataRead = 0;
        while (dataRead < dataCount && desk.data()[size_t(dataRead)] == 0xFF) ++dataRead;
        int zeros = 0;
        std::string status;
        switch (row.part) {
        case ReadPart::Code:
            // Held in the first word, a read may end with none.
            if (row.worker == 0) {
                EXPECT_GT(read, 0);
            }
            EXPECT_LT(read, count);
            for (int i = read; i < count; ++i) zeros += desk.code()[size_t(i)] == 0;
            EXPECT_EQ(zeros, count - read);
            EXPECT_EQ(desk.data()[0], 0x22);
            status = CancelledReadText(ReadPart::Code, read, count);
            break;
        case ReadPart::Data:
            EXPECT_EQ(read, count);
            EXPECT_GT(dataRead, 0);
            EXPECT_LT(dataRead, dataCount);
            for (int i = dataRead; i < dataCount; ++i) zeros += desk.data()[size_t(i)] == 0;
            EXPECT_EQ(zeros, dataCount - dataRead);
            status = CancelledReadText(ReadPart::Data, dataRead, dataCount);
            break;
        case ReadPart::Configuration:
            EXPECT_EQ(read, count);
            EXPECT_EQ(dataRead, dataCount);
            status = CancelledReadText(ReadPart::Configuration, 0, 0);
            break;
        }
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
        EXPECT_EQ(desk.host.status.back(), status);
    } else {
        EXPECT_EQ(desk.buffers.BufferFileName[size_t(desk.buffers.ActiveBuffer)], file);
    }
}

// Read All, Verify and Blank Check on every family.
TEST(CancelInsideAnItem, ReadVerifyAndBlankCheckOnEveryFamily)
{
    for (const auto& [rig, make] : testing::Stations()) {
        (void)make;
        // The TAFE programmer reads a byte in five port calls.
        const int after = rig == "89C2051 TAFE" ? 2 : 5;
        for (Command c : {Command::Read, Command::Verify, Command::Blank}) CancelInside({rig.c_str(), c, "", false, after});
    }
}

// Read All cut in its data and in its configuration (the AVR's lock bits,
// its third worker): what was read before stays whole, the configuration
// words come whole or not at all.
TEST(CancelInsideAnItem, ReadAllInItsDataAndConfiguration)
{
    const std::string data = LangText(74), config = LangText(75);
    const Row rows[] = {
        {"16F84 JDM", Command::Read, data, false, 5, ReadPart::Data},
        {"16F84 JDM", Command::Read, config, false, 5, ReadPart::Configuration},
        {"90S2313", Command::Read, data, false, 5, ReadPart::Data},
        {"90S2343", Command::Read, config, true, 40, ReadPart::Configuration, 3},
    };
    for (const Row& row : rows) CancelInside(row);
}

// The TAIT programmer's Read All cut after its last code word, in the
// configuration word's read: the code whole, the configuration word not
// taken, as on every other family.
TEST(CancelInsideAnItem, ParallelPicReadAllInItsConfigurationWord)
{
    for (int after : {30, 40}) {
        Row row{"16C54 TAIT", Command::Read, "", false, after, ReadPart::Configuration};
        row.at = -1;
        CancelInside(row);
    }
}

// Where a device's answer is judged inside a word: the JDM's echo watch at
// the first commands after the power-up, the read-back of "Verify during
// programming" (held at several points of a word), and the AVR's entry.
// A stop there is no programmer that does not answer, no failed word, no
// wrong signature.
TEST(CancelInsideAnItem, NoDeviceVerdictFromAWordCutHalfWay)
{
    const std::string code = LangText(89);
    std::vector<Row> rows;
    for (int after : {4, 8, 16, 40})
        for (Command c : {Command::Read, Command::Program}) rows.push_back({"16F84 JDM", c, "", false, after, {}, 1});
    for (int after : {5, 150, 300, 450, 600, 900})
        for (const char* rig : {"16F84 JDM", "16C622 JDM"})
            rows.push_back({rig, Command::Program, code, false, after, {}, 0, true});
    for (int after : {50, 500, 2000}) rows.push_back({"90S2313", Command::Read, "", false, after, {}, 1});
    for (const Row& row : rows) CancelInside(row);
}

// Devices that do not answer (an empty AVR socket, an I2C EEPROM that never
// acknowledges) make Read All report that the chip does not answer or a
// missing acknowledge; Cancel while the programmer waits for their answer
// (a call in the AVR's entry or in an acknowledge wait held) ends the read
// without either.
TEST(CancelInsideAnItem, NoQuestionOrMissingAcknowledgeAfterCancel)
{
    struct Case {
        const char* device;
        int type;
        bool i2c;
        std::string silentText;
    };
    const Case cases[] = {
        {"90S2313", 8, false,
         "Brennik error: The chip on the STK200 Programmer on port LPT1 (/dev/parport0) does not answer: it never "
         "echoes the Programming Enable instruction. Check that the chip sits the right way round in the socket, that "
         "the programmer is plugged in, that it is on the port chosen in Settings > Hardware and has its supply, and "
         "that \"Invert Data In\" and \"Invert Data Out\" are right for this programmer (change them in Settings > "
         "Hardware)"},
        {"24C02", 1, true, LangText(134)},
    };
    for (const Case& c : cases) {
        for (int heldCall : {-1, 200, 2000, 20000}) {
            SCOPED_TRACE(std::string(c.device) + ", call " + std::to_string(heldCall));
            bench::VirtualBench b(bench::BenchSetup{c.type, {}, false, c.i2c ? 8 : 18});
            b.board().tracing = false;
            bench::I2CEepromModel chip(bench::i2cChip("24C02"));
            chip.neverAcknowledge = true;
            if (c.i2c) b.insert(chip);
            testing::StandInRegisters registers;
            Desk desk(c.device, c.type, b.portName());
            LineLatch latch;
            registers.beforeCall = [&] {
                if (registers.calls == heldCall) latch.Arm();
                latch();
            };
            int callsAtCancel = -1;
            desk.host.duringWait = [&] {
                if (callsAtCancel >= 0 || !latch.Held()) return;
                desk.progress.PressCancel();
                callsAtCancel = registers.calls;
                latch.Release();
            };
            desk.commands.ReadAll();
            registers.beforeCall = {};
            if (heldCall < 0) {
                // Left alone, the device's silence is reported.
                EXPECT_EQ(desk.texts(), std::vector<std::string>{c.silentText});
                continue;
            }
            ASSERT_GE(callsAtCancel, 0) << "no call was held";
            EXPECT_LE(registers.calls - callsAtCancel, 30);
            EXPECT_TRUE(desk.messages.boxes.empty()) << desk.lastText();
            EXPECT_FALSE(b.portOpen());
        }
    }
}

// Program All in each of its steps, Erase All and Program Config.
TEST(CancelInsideAnItem, ProgramEraseAndConfigurationSteps)
{
    const std::string code = LangText(89), data = LangText(90), config = LangText(91), verify = LangText(113);
    const Row rows[] = {
        // Flash PIC: the erase (its bar busy), code, data, configuration and
        // the verify that follows.
        {"16F84 JDM", Command::Program, LangText(101), true, 400},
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
        {"90S2343", Command::Program, config, true, 100},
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

// Held just before the wait of a write or erase cycle (the cycle runs as
// the cancel lands): a flash PIC's ProgramDelay, the AVR's chip erase, a
// MicroWire and an SPI EEPROM's write cycle, a card block's EEPROM write
// before its status.  The chip keeps its supply until the cycle has ended.
TEST(CancelInsideAnItem, AWriteOrEraseCycleEndsBeforeTheSupplyGoesOff)
{
    const std::string code = LangText(89);
    const Row rows[] = {
        {"16F84 JDM", Command::Program, code, false, 596},
        {"90S2313", Command::Erase, "", true, 2935},
        {"93C46", Command::Program, code, false, 400},
        {"25040", Command::Program, code, false, 487},
        // Held before the last clock fall of a PIC's begin-programming
        // command, before the deselect that starts a MicroWire or SPI
        // EEPROM's write: the rest does not finish the command, or lets the
        // write it starts end.
        {"16F84 JDM", Command::Program, code, false, 590},
        {"93C46", Command::Program, code, false, 370},
        {"25040", Command::Program, code, false, 480},
        {"card", Command::Program, code, false, 7},
    };
    for (const Row& row : rows) CancelInside(row);
}

// Cancel pressed on the window (its flag set) while the worker is not yet
// told to stop, and never told: nothing was stopped, so nothing counts as
// cancelled.  The read goes on whole; a part after it whose worker starts
// with the flag set is stopped at once.  An AVR's lock bits read while the
// flag is set, the entry refused, keep what the buffer held.
TEST(CancelInsideAnItem, AFlagThatStopsNothingCutsNothing)
{
    struct Case {
        const char* rig;
        bool inLockBits;        // the flag set in the lock-bit read, else in the code at 3
        bool dataCut;           // the data part, begun after the flag, is stopped
    };
    const Case cases[] = {{"89S53", false, false}, {"90S2313", false, true}, {"90S2343", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        Rig r(c.rig);
        Desk& desk = r.desk;
        const int count = desk.device.CodeSize;
        std::fill_n(desk.config().begin(), 8, uint16_t(0x3333));
        if (c.inLockBits) {
            r.station->beforeCall() = [&desk] {
                if (desk.progress.workers == 3) desk.progress.cancelled = true;
            };
        } else {
            desk.progress.onChange = [&desk] {
                if (desk.progress.position >= 3) desk.progress.cancelled = true;
            };
        }
        desk.commands.ReadAll();
        r.station->beforeCall() = {};
        ASSERT_TRUE(desk.progress.cancelled.load());
        int read = 0;
        while (read < count && desk.code()[size_t(read)] == r.station->chipWord(read)) ++read;
        EXPECT_EQ(read, count);
        EXPECT_TRUE(desk.messages.boxes.empty()) << desk.lastText();
        EXPECT_EQ(desk.config()[size_t(desk.device.ConfigIndex)], 0x3333);
        EXPECT_EQ(desk.commands.LastCommandCancelled(), c.dataCut);
        if (c.dataCut) {
            ASSERT_FALSE(desk.host.status.empty());
            EXPECT_EQ(desk.host.status.back(), CancelledReadText(ReadPart::Data, 0, desk.device.DataSize));
        } else {
            for (const std::string& status : desk.host.status) EXPECT_EQ(status.find("Cancel"), std::string::npos) << status;
        }
    }
}

// A 16C54's configuration word that does not take (the chip's is
// programmed to 0), Cancel held in the reset that closes the sequence
// after the word was compared, in Program All and in Program Config: the
// mismatch is reported, not a configuration that may be partly written.
TEST(CancelInsideAnItem, AConfigurationMismatchKnownBeforeTheStopIsReported)
{
    for (Command command : {Command::Program, Command::Config}) {
        // Left alone first, to count the calls; then held at each of the last
        // three, those of the closing reset.
        int total = 0;
        for (int back = -1; back < 3; ++back) {
            SCOPED_TRACE(std::string(testing::CommandName(command)) + ", held " + std::to_string(back) +
                         " calls before the end");
            Rig r("16C54 TAIT");
            Desk& desk = r.desk;
            static_cast<testing::ParallelStation<bench::TaitBench>&>(*r.station).bench().chip.config = 0;
            for (int i = 0; i < desk.device.CodeSize; ++i) desk.code()[size_t(i)] = r.station->chipWord(i);
            desk.config()[size_t(desk.device.ConfigIndex)] = 0xFFF;
            LineLatch latch;
            const int held = back < 0 ? -1 : total - back;
            r.station->beforeCall() = [&] {
                if (r.station->calls() == held) latch.Arm();
                latch();
            };
            bool pressed = false;
            desk.host.duringWait = [&] {
                if (pressed || !latch.Held()) return;
                pressed = true;
                desk.progress.PressCancel();
                latch.Release();
            };
            testing::RunCommand(desk.commands, command);
            r.station->beforeCall() = {};
            if (back < 0) total = r.station->calls();
            EXPECT_EQ(pressed, back >= 0);
            EXPECT_EQ(desk.commands.LastCommandCancelled(), back >= 0);
            EXPECT_EQ(desk.texts(), std::vector<std::string>{LangText(116) + AddressText(desk.device.ConfigAddress)});
        }
    }
}

// The smartcard wizard's stages: the card PIC's code and configuration
// (which, cut, may be partly written), the card's EEPROM.
TEST(CancelInsideAnItem, SmartcardWizardStages)
{
    using Memory = DeviceCommands::PicMemory;
    const std::vector<uint16_t> words(1024, 0x2A5A);
    auto stage = [&words](Memory memory, size_t count) {
        return [&words, memory, count](Desk& d, testing::Station&) {
            d.commands.ProgramPicMemory(memory, std::span(words).first(count));
        };
    };
    Row code{"16F84 JDM", Command::Program, LangText(89)};
    code.stage = stage(Memory::Code, 1024);
    Row config{"16F84 JDM", Command::Program, LangText(91)};
    config.stage = stage(Memory::Config, 8);
    Row upload{"card", Command::Program, LangText(89)};
    upload.stage = [](Desk& d, testing::Station&) { d.commands.UploadCardEeprom(); };
    for (const Row& row : {code, config, upload}) CancelInside(row);
}

// A CRD upload cut inside a command: held at the command's echo (before
// its wait) and at its reply.  The card carries out the command it has
// taken before its power goes off.
TEST(CancelInsideAnItem, CrdUploadInsideACommand)
{
    for (int after : {1, 2}) {
        Row crd{"card", Command::Program, Say(kCrdProgramming), false, after};
        crd.deviceCommand = false;
        crd.stage = [](Desk& d, testing::Station& card) {
            static_cast<testing::CardStation&>(card).peer().crdMode = true;
            const std::vector<std::string> lines(8, "01 02 03");
            const CardResult result = RunCrdUpload(d.options.Card, lines, d.progress, [&d] { d.host.WaitMessages(); });
            EXPECT_EQ(result.Outcome, CardOutcome::Cancelled);
            EXPECT_GE(result.Blocks, 3);
            EXPECT_LT(result.Blocks, 8);
        };
        CancelInside(crd);
    }
}

}  // namespace
}  // namespace brennik
