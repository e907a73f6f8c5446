// Every family end to end on the bench's device models: the programmer
// check, Program All with its verify, Read All and where its results land,
// and each family's behaviour under Cancel and failure.
#include "programmer/hardware/commands/command_test_support.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/clock_alarm.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "programmer/hardware/virtual/imbus_model.h"
#include "programmer/hardware/virtual/micro_bench.h"
#include "programmer/hardware/virtual/microwire_model.h"
#include "programmer/hardware/virtual/s53_serial_model.h"
#include "programmer/hardware/virtual/spi_eeprom_model.h"

#include <cerrno>
#include <map>
#include <memory>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::VirtualBench;
using platform::MessageAnswer;
using testing::Desk;
using testing::RandomWords;
using testing::Violations;

const std::string kVerified = "Device successfully verified!";
// What an empty AVR socket on the bench's STK200 says.
const std::vector<std::string> kNoChip{"Brennik error: The chip on the STK200 Programmer on port LPT1 (/dev/parport0) "
                                       "does not answer: it never echoes the Programming Enable instruction. Check "
                                       "that the chip sits the right way round in the socket, that the programmer is "
                                       "plugged in, that it is on the port chosen in Settings > Hardware and has its "
                                       "supply, and that \"Invert Data In\" and \"Invert Data Out\" are right for "
                                       "this programmer (change them in Settings > Hardware)"};

// How the JDM on Com1 that does not answer, or answers inverted, begins
// its error.
const std::string kJdmSilent = "Brennik error: The JDM Programmer on port Com1 (/dev/ttyS0) does not answer: its "
                               "data line never follows what is sent to it.";
const std::string kJdmInverted = "Brennik error: The JDM Programmer on port Com1 (/dev/ttyS0) answers inverted";

// --- the programmer check --------------------------------------------------

// Read All for one device of every family on every programmer type, the
// port refused by the system: an accepted type tries the port (and reports
// that it cannot open it), a refused one names the programmer and never
// touches the port.
TEST(ProgrammerCheck, RefusalTableOfFamiliesAndProgrammerTypes)
{
    const char* devices[] = {"PIC 16F84", "PIC 16C54", "90S2313", "93C46", "59C11", "89C2051",
                             "25040",     "89S53",     "MDA 2062", "24C02"};
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99};
    std::string table;
    for (const char* name : devices) {
        table += name;
        table += ":";
        for (int type : types) {
            VirtualBench b(BenchSetup{type});
            b.ports.refuse(b.portName(), EACCES);
            Desk desk(name, type, b.portName());
            std::fill_n(desk.code().begin(), 16, uint16_t(0x42));
            desk.commands.ReadAll();
            ASSERT_EQ(desk.messages.boxes.size(), 1u) << name << " " << type;
            const std::string text = desk.lastText();
            if (text.rfind("This device is not supported by the ", 0) == 0) {
                table += " -";
                EXPECT_EQ(text, RefusalText(type));
                EXPECT_EQ(desk.messages.boxes[0].kind, platform::MessageKind::Information);
                EXPECT_EQ(desk.code()[0], 0x42);
                EXPECT_EQ(desk.progress.labels.size(), 0u);   // no progress window either
            } else {
                table += " +";
                EXPECT_EQ(text.rfind("Brennik error: Cannot open port", 0), 0u) << text;
            }
        }
        table += "\n";
    }
    // Columns: programmer types 0..10 and 99; + accepted, - refused.
    EXPECT_EQ(table,
              "PIC 16F84: + + - + + - + + + + + +\n"
              "PIC 16C54: - - - - - + - - - - - -\n"
              "90S2313: + + - + + - + + + + + +\n"
              "93C46: + + - + + - + + + + + +\n"
              "59C11: + + - + + - + + + + + +\n"
              "89C2051: - - + - - - - - - - - -\n"
              "25040: + + - + + - + + + + + +\n"
              "89S53: + + - + + - + + + + + +\n"
              "MDA 2062: + + - + + - + + + + + +\n"
              "24C02: + + - + + - + + + + + +\n");
    EXPECT_EQ(RefusalText(2), "This device is not supported by the TAFE Programmer");
    EXPECT_EQ(RefusalText(99), "This device is not supported by the Programmer (type 99)");
}

TEST(ProgrammerCheck, FamilyValueOutsideTheListIsAPic)
{
    Desk desk("PIC 16F84", 2, "LPT1");
    desk.device.Family = 42;
    desk.commands.ReadAll();
    desk.commands.Verify();
    desk.commands.EraseAll();
    EXPECT_EQ(desk.texts(), std::vector<std::string>(3, RefusalText(2)));
}

// --- round trips -----------------------------------------------------------

// Program All with its verify, then Read All into a cleared buffer set.
void RoundTrip(Desk& desk, const std::vector<uint16_t>& code, const std::vector<uint16_t>& data = {})
{
    std::copy(code.begin(), code.end(), desk.code().begin());
    std::copy(data.begin(), data.end(), desk.data().begin());
    desk.options.Verify = true;
    desk.commands.ProgramAll();
    EXPECT_EQ(desk.texts(), std::vector<std::string>{kVerified});
    const uint16_t cfg = desk.cfg();
    desk.buffers.FillAll(0x5A5A);
    desk.cfg() = cfg;
    desk.commands.ReadAll();
    EXPECT_TRUE(std::equal(code.begin(), code.end(), desk.code().begin())) << desk.device.Name;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), desk.data().begin())) << desk.device.Name;
    EXPECT_EQ(desk.code()[code.size()], 0x5A5A) << "read past the device";
    EXPECT_EQ(desk.texts(), std::vector<std::string>{kVerified});
}

struct EepromStation {
    explicit EepromStation(const char* device, int type = 1)
        : bench(BenchSetup{type, {}, false, 8}), desk(device, type, bench.portName())
    {
        bench.board().tracing = false;
    }
    VirtualBench bench;
    Desk desk;
};

TEST(RoundTrip, I2CEepromBytesLandInTheCodeRegion)
{
    EepromStation s("24C02");
    bench::I2CEepromModel chip(bench::i2cChip("24C02"));
    s.bench.insert(chip);
    const auto image = RandomWords(256, 0xFF, 11);
    RoundTrip(s.desk, image);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.memory().begin()));
    EXPECT_EQ(s.desk.config()[1], 0x5A5A);   // untouched
    EXPECT_EQ(Violations(chip), "");
}

// Every MicroWire and 4-wire part of the catalogue on its data sheet's
// model: the frame widths come from the device selection, not the test.
TEST(RoundTrip, MicroWireAndFourWireMoveSixteenBitWords)
{
    for (const char* name : {"93C06", "93C46", "93C56", "93C57", "93C66", "93C76", "93C86", "59C11", "59C22", "59C13"}) {
        EepromStation s(name);
        bench::MicroWireModel chip(bench::microWireChip(name));
        s.bench.insert(chip);
        const auto image = RandomWords(size_t(s.desk.device.CodeSize), 0xFFFF, 12);
        RoundTrip(s.desk, image);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.memory().begin())) << name;
        EXPECT_EQ(Violations(chip), "") << name;
    }
}

TEST(RoundTrip, SpiEepromStatusRegisterIsTheConfigurationWord)
{
    EepromStation s("25040");
    bench::SpiEepromModel chip(bench::spiChip("25040"));
    s.bench.insert(chip);
    const auto image = RandomWords(512, 0xFF, 13);
    s.desk.cfg() = 0x00;
    RoundTrip(s.desk, image);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.memory().begin()));
    EXPECT_EQ(s.desk.cfg() & 0x0C, 0);
    EXPECT_EQ(s.desk.host.shownConfig.back(), s.desk.cfg());

    // Block protection from the panel goes to the status register after the
    // bytes, and Read All brings it back.
    s.desk.messages.boxes.clear();
    s.desk.cfg() = 0x0C;
    s.desk.options.Verify = false;
    s.desk.commands.ProgramAll();
    s.desk.cfg() = 0;
    s.desk.commands.ReadAll();
    EXPECT_EQ(s.desk.cfg() & 0x0C, 0x0C);
    EXPECT_EQ(Violations(chip), "");
}

TEST(RoundTrip, IMBusFromTheDevicesStartAddress)
{
    EepromStation s("MDA 2062", 6);
    bench::IMBusModel chip(bench::imBusChip("MDA 2062"));
    s.bench.insert(chip);
    const auto image = RandomWords(128, 0xFF, 14);
    RoundTrip(s.desk, image);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.memory().begin()));
    EXPECT_EQ(Violations(chip), "");
}

struct AvrStation {
    explicit AvrStation(const char* name)
        : bench(BenchSetup{8}), chip(bench::avrChip(name)), desk(name, 8, bench.portName())
    {
        bench.board().tracing = false;
        bench.insert(chip);
    }
    ~AvrStation() { EXPECT_EQ(Violations(chip), ""); }
    VirtualBench bench;
    bench::AvrSerialModel chip;
    Desk desk;
};

TEST(RoundTrip, AvrFlashDataAndLockBits)
{
    AvrStation s("90S2313");
    const auto flash = RandomWords(2048, 0xFF, 15);
    const auto eeprom = RandomWords(128, 0xFF, 16);
    RoundTrip(s.desk, flash, eeprom);
    EXPECT_TRUE(std::equal(flash.begin(), flash.end(), s.chip.flash().begin()));
    EXPECT_TRUE(std::equal(eeprom.begin(), eeprom.end(), s.chip.eeprom().begin()));
    // The 90S2313 has no lock-bit read: Read All gives 0xFFFF.
    EXPECT_EQ(s.desk.cfg(), 0xFFFF);
    EXPECT_FALSE(s.chip.lockBit1);
}

// Lock bit 1 through Program All and back through Read All on every AVR of
// the catalogue, each model answering only its own data sheet's
// instructions: the read-back happens only where the part can read its lock
// bits, at that part's bit positions, so Program All ends verified.
TEST(RoundTrip, AvrLockBitsOnEveryPartOfTheCatalogue)
{
    struct Case {
        const char* name;
        uint16_t readAll;   // cfg after Read All: 0x04 LB1, 0x08 LB2, 0x20 S, 0x10 F (1 = unprogrammed)
    };
    const Case cases[] = {
        {"90S1200", 0xFFFF}, {"90S2313", 0xFFFF}, {"90S4414", 0xFFFF}, {"90S8515", 0xFFFF},
        {"90S2323", 0x18},   {"90S2343", 0x18},   {"90S4434", 0x18},   {"90S8535", 0x18},
        {"90S2333", 0x38},   {"90S4433", 0x38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AvrStation s(c.name);
        s.desk.host.boxes = {false, true, false, false};   // lock bit 1
        s.desk.options.Verify = true;
        const auto flash = RandomWords(size_t(s.desk.device.CodeSize), 0xFF, 21);
        std::copy(flash.begin(), flash.end(), s.desk.code().begin());
        s.desk.commands.ProgramAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
        EXPECT_TRUE(s.chip.lockBit1);
        EXPECT_FALSE(s.chip.lockBit2);
        s.desk.cfg() = 0x5A5A;
        s.desk.commands.ReadAll();
        EXPECT_EQ(s.desk.cfg(), c.readAll);
        // Read back after the fuse step, after the lock bits (written once
        // the verify passed) and by Read All.
        EXPECT_EQ(s.chip.executed(0x58), AvrLockReadOf(c.name).readable ? 3 : 0);
        // Program Config on its own: the same read-back, the same verdict.
        s.desk.messages.boxes.clear();
        s.desk.commands.ProgramConfig();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Configuration programmed!"});
    }
}

// Both lock bits ticked (lock mode 3: the chip then reads back neither code
// nor signature): Program All with verify writes code and data, verifies
// them, and only then the lock bits; without verify they go in at once.
TEST(ProgramAll, AvrLockMode3IsWrittenAfterTheVerify)
{
    for (const char* name : {"90S2313", "90S2343", "90S4433"}) {
        SCOPED_TRACE(name);
        AvrStation s(name);
        s.desk.host.boxes = {false, true, true, false};
        s.desk.options.Verify = true;
        const auto flash = RandomWords(size_t(s.desk.device.CodeSize), 0xFF, 31);
        std::copy(flash.begin(), flash.end(), s.desk.code().begin());
        s.desk.commands.ProgramAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
        EXPECT_TRUE(std::equal(flash.begin(), flash.end(), s.chip.flash().begin()));
        EXPECT_TRUE(s.chip.lockBit1);
        EXPECT_TRUE(s.chip.lockBit2);
    }
    AvrStation s("90S2313");
    s.desk.host.boxes = {false, true, true, false};
    s.desk.commands.ProgramAll();
    EXPECT_TRUE(s.desk.texts().empty());
    EXPECT_TRUE(s.chip.lockBit1);
    EXPECT_TRUE(s.chip.lockBit2);
}

TEST(ProgramConfig, AvrLockBitsAndFuseReadBack)
{
    AvrStation s("90S2343");
    s.desk.host.boxes = {false, true, false, true};   // LB1 and FSTRT/RCEN
    s.desk.commands.ProgramConfig();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Configuration programmed!"});
    EXPECT_TRUE(s.chip.lockBit1);
    EXPECT_FALSE(s.chip.lockBit2);
    EXPECT_TRUE(s.chip.fuseProgrammed);
    s.desk.commands.ReadAll();
    EXPECT_EQ(s.desk.cfg(), 0x08);

    // A lock bit once programmed is not cleared by unticking it: the
    // read-back says so instead of "Configuration programmed!".
    s.desk.messages.boxes.clear();
    s.desk.host.boxes = {false, false, false, true};
    s.desk.commands.ProgramConfig();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Verify failed at address 0000h !"});
}

TEST(ProgramConfig, AvrThatDoesNotAnswerIsReported)
{
    VirtualBench b(BenchSetup{8});   // empty socket
    Desk desk("90S2313", 8, b.portName());
    desk.commands.ProgramConfig();
    EXPECT_EQ(desk.texts(), kNoChip);   // and not "Configuration programmed!"
}

TEST(RoundTrip, FlashMicroOnTheTafeProgrammer)
{
    bench::TafeBench t("89C2051");
    Desk desk("89C2051", 2, t.bench.portName());
    desk.host.boxes = {false, true, true, false};   // ticked: the lock bits stay unprogrammed
    const auto image = RandomWords(2048, 0xFF, 17);
    RoundTrip(desk, image);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), t.chip.flash().begin()));
    EXPECT_TRUE(t.chip.violations().empty());
}

struct S53Station {
    S53Station() : bench(BenchSetup{8}), desk("89S53", 8, bench.portName())
    {
        bench.board().tracing = false;
        bench.insert(chip);
    }
    ~S53Station() { EXPECT_EQ(Violations(chip), ""); }
    VirtualBench bench;
    bench::S53SerialModel chip;
    Desk desk;
};

TEST(RoundTrip, SpiMicroOnThisThread)
{
    S53Station s;
    const auto image = RandomWords(12288, 0xFF, 18);
    s.desk.host.boxes = {false, false, false, false};
    RoundTrip(s.desk, image);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.chip.flash().begin()));
    EXPECT_EQ(s.chip.chipErases(), 1);
}

TEST(RoundTrip, ParallelPicOnTheTaitProgrammer)
{
    for (bool alternate : {false, true}) {
        bench::TaitBench t("16C54", alternate);
        Desk desk("PIC 16C54", 5, t.bench.portName());
        std::vector<uint16_t> image = RandomWords(512, 0xFFF, 19);
        const std::array<uint16_t, 4> ids = {0x001, 0x002, 0x00C, 0x00D};
        image.insert(image.end(), ids.begin(), ids.end());   // the ID words at 0x200..0x203
        desk.cfg() = 0xFF9;
        RoundTrip(desk, image);
        EXPECT_EQ(t.chip.ids(), ids);
        EXPECT_EQ(t.chip.config, 0xFF9);
        EXPECT_EQ(desk.cfg(), 0xFF9);   // the configuration word lands in cfg
        EXPECT_EQ(desk.progress.labels[0], "Programming Code (516) bytes");
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + 512, t.chip.code().begin()));
        EXPECT_TRUE(t.chip.violations().empty());
    }
}

// --- a port that goes away while a sequence runs on this thread -------------

// The commands that drive the port here, without a worker, stop like the
// workers do: the port's name and the system's reason, never the sequence's
// own verdict, and no verify after it.
TEST(PortLost, SequencesOnThisThreadReportThePortAndStop)
{
    const std::string lost =
        "Brennik error: Port LPT1 (/dev/parport0) failed: Input/output error (the device hung up: unplugged?)";
    auto lose = [](VirtualBench& bench, int64_t afterNs) {
        return std::make_unique<bench::ClockAlarm>(bench.clock, bench.clock.nowNs() + afterNs,
                                                   [&bench] { bench.ports.failRegisters(EIO); });
    };
    {
        SCOPED_TRACE("89S53 Program Config");   // the serial-peripheral boards sit on LPT1
        S53Station s;
        const auto alarm = lose(s.bench, 5'000'000);
        s.desk.commands.ProgramConfig();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{lost});
    }
    {
        SCOPED_TRACE("89S53 Program All stops its loop, no lock bits, no verify");
        S53Station s;
        s.desk.options.Verify = true;
        s.desk.host.boxes = {false, true, false, false};
        const auto alarm = lose(s.bench, 100'000'000);
        const int64_t start = s.bench.clock.nowNs();
        s.desk.commands.ProgramAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{lost});
        EXPECT_LT(s.bench.clock.nowNs() - start, 1'000'000'000);   // 12288 bytes at 3 ms would be 37 s
        EXPECT_FALSE(s.bench.portOpen());
    }
    {
        SCOPED_TRACE("AVR Erase All");
        AvrStation s("90S2313");
        const auto alarm = lose(s.bench, 1'000'000);
        s.desk.commands.EraseAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{lost});   // not "erased"
    }
    {
        SCOPED_TRACE("16C54 Read All on the parallel programmer");
        bench::TaitBench t("16C54", false);
        Desk desk("PIC 16C54", 5, t.bench.portName());
        desk.cfg() = 0x5A5;
        std::fill(desk.code().begin(), desk.code().end(), 0x123);
        const auto alarm = lose(t.bench, 50'000'000);
        desk.commands.ReadAll();
        EXPECT_EQ(desk.texts(), std::vector<std::string>{lost});
        EXPECT_EQ(desk.cfg(), 0x5A5);   // nothing read lands in the buffers
        EXPECT_EQ(std::count(desk.code().begin(), desk.code().end(), 0x123), long(desk.code().size()));
    }
    {
        SCOPED_TRACE("16C54 Program All on the parallel programmer");
        bench::TaitBench t("16C54", false);
        Desk desk("PIC 16C54", 5, t.bench.portName());
        desk.options.Verify = true;
        desk.cfg() = 0xFF9;
        const auto alarm = lose(t.bench, 50'000'000);
        desk.commands.ProgramAll();
        EXPECT_EQ(desk.texts(), std::vector<std::string>{lost});
        EXPECT_NE(t.chip.config, 0xFF9);   // the configuration word is not written after the loss
    }
}

// --- Cancel and failures per family ----------------------------------------

TEST(Cancel, AvrDataCancelLeavesLockBitsAlone)
{
    AvrStation s("90S2313");
    std::fill_n(s.desk.code().begin(), 2048, uint16_t(0x11));
    s.desk.host.boxes = {false, true, true, false};
    s.desk.options.Verify = true;
    s.desk.progress.cancelInLabel = "Programming Data";
    s.desk.progress.cancelAt = 5;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.progress.cancelPresses, 1);
    EXPECT_FALSE(s.chip.lockBit1);
    EXPECT_FALSE(s.chip.lockBit2);
    EXPECT_TRUE(s.desk.messages.boxes.empty());
    EXPECT_FALSE(s.bench.portOpen());
}

TEST(Cancel, SpiMicroCancelLeavesLockBitsAlone)
{
    S53Station s;
    s.desk.host.boxes = {false, true, true, true};
    s.desk.progress.cancelAt = 30;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.chip.lockBits[0] || s.chip.lockBits[1] || s.chip.lockBits[2], false);

    // Not cancelled, the lock bits are written.
    s.desk.commands.ProgramAll();
    EXPECT_TRUE(s.chip.lockBits[0] && s.chip.lockBits[1] && s.chip.lockBits[2]);
}

// Lock-bit boxes unticked: the 89Cx051's lock bits are programmed after
// the code, but not after a Cancel.
TEST(Cancel, FlashMicroCancelLeavesLockBitsAlone)
{
    bench::TafeBench t("89C2051");
    Desk desk("89C2051", 2, t.bench.portName());
    desk.host.boxes = {false, false, false, false};
    desk.progress.cancelAt = 30;
    desk.commands.ProgramAll();
    EXPECT_EQ(desk.progress.cancelPresses, 1);
    EXPECT_FALSE(t.chip.lockBit1 || t.chip.lockBit2);

    // Not cancelled, the lock bits are written.
    desk.commands.ProgramAll();
    EXPECT_TRUE(t.chip.lockBit1 && t.chip.lockBit2);
}

TEST(Cancel, ParallelPicCancelLeavesTheConfigurationWordAlone)
{
    bench::TaitBench t("16C54", false);
    Desk desk("PIC 16C54", 5, t.bench.portName());
    desk.cfg() = 0xFF0;
    desk.progress.cancelAt = 10;
    desk.commands.ProgramAll();
    EXPECT_EQ(t.chip.config, 0xFFF);
    // The status bar says where the write stopped: words 0 to 9 written.
    EXPECT_EQ(desk.host.status.back(), CancelledWriteText(WritePart::Code, 10, desk.device.CodeSize));
    EXPECT_TRUE(desk.host.enabled);
}

TEST(Cancel, SerialEepromReadCopiesOnlyTheBytesRead)
{
    EepromStation s("24C02");
    bench::I2CEepromModel chip(bench::i2cChip("24C02"));
    s.bench.insert(chip);
    std::fill(chip.memory().begin(), chip.memory().end(), uint8_t(0x33));
    std::fill_n(s.desk.code().begin(), 256, uint16_t(0x1234));
    s.desk.progress.cancelAt = 50;
    s.desk.commands.ReadAll();
    EXPECT_EQ(s.desk.code()[49], 0x33);
    EXPECT_EQ(s.desk.code()[50], 0);
    EXPECT_EQ(s.desk.code()[255], 0);
}

// A Cancel left over from an earlier command does not take the verdict
// of a verify whose reader does not clear the flag itself.
TEST(Cancel, LeftOverCancelDoesNotReachTheNextCommand)
{
    EepromStation s("24C02");
    bench::I2CEepromModel chip(bench::i2cChip("24C02"));
    s.bench.insert(chip);
    s.desk.progress.cancelled = true;
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
    s.desk.progress.cancelled = true;
    s.desk.commands.BlankCheck();
    EXPECT_EQ(s.desk.lastText(), "Device is blank.");
}

// Presses Cancel once kWaitBoundNs of virtual time have passed: a command
// whose wait lost its own limit then ends in seconds, and rang() says why.
struct BoundedCommand {
    BoundedCommand(VirtualBench& bench, Desk& desk)
        : alarm(bench.clock, bench.clock.nowNs() + bench::kWaitBoundNs, [&desk] { desk.progress.PressCancel(); })
    {
    }
    bench::ClockAlarm alarm;
};

// The busy poll of the SPI EEPROM write has a time limit, names the byte and
// keeps the verify from running; Cancel ends the poll without a failure.
TEST(Failure, SpiEepromThatStaysBusy)
{
    {
        EepromStation s("25040");
        bench::SpiEepromModel chip(bench::spiChip("25040"));
        chip.stuckBusyAt = 0x123;
        s.bench.insert(chip);
        s.desk.options.Verify = true;
        BoundedCommand bound(s.bench, s.desk);
        s.desk.commands.ProgramAll();
        EXPECT_FALSE(bound.alarm.rang()) << "the busy poll has no limit";
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Programming failed at Code address 0123h !"});
        EXPECT_FALSE(s.bench.portOpen());
    }
    {
        EepromStation s("25040");
        bench::SpiEepromModel chip(bench::spiChip("25040"));
        chip.stuckBusy = true;
        s.bench.insert(chip);
        s.desk.options.Verify = true;
        // Cancel half way through the poll's time limit, in the worker's
        // own time (the progress window is not called during the poll).
        bench::ClockAlarm cancelAt(s.bench.clock, 500'000'000, [&] { s.desk.progress.PressCancel(); });
        s.desk.commands.ProgramAll();
        EXPECT_EQ(s.desk.progress.cancelPresses, 1);
        EXPECT_TRUE(s.desk.messages.boxes.empty()) << s.desk.lastText();
    }
}

// The 89Cx051's ready wait has a time limit and names the byte; no lock
// bits and no verify follow.
TEST(Failure, FlashMicroThatNeverGetsReady)
{
    bench::TafeBench t("89C2051");
    t.chip.neverReadyAt = 0x31;
    Desk desk("89C2051", 2, t.bench.portName());
    desk.options.Verify = true;
    BoundedCommand bound(t.bench, desk);
    desk.commands.ProgramAll();
    EXPECT_FALSE(bound.alarm.rang()) << "the ready wait has no limit";
    EXPECT_EQ(desk.texts(), std::vector<std::string>{"Programming failed at Code address 0031h !"});
    EXPECT_FALSE(t.chip.lockBit1 || t.chip.lockBit2);
}

TEST(Failure, I2CEepromWithoutAcknowledgeIsNotVerified)
{
    EepromStation s("24C02");   // empty socket
    s.desk.options.Verify = true;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"No Acknowledge received!"});
    s.desk.messages.boxes.clear();
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"No Acknowledge received!"});   // and no verdict
}

// An I2C EEPROM that never acknowledges, or refuses only the read: Read All
// shows the message once and leaves the buffer as it was; Verify and Blank
// Check show the message and no verdict.
TEST(Failure, I2CEepromReadWithoutAcknowledgeLeavesTheBufferAlone)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "refuses the read" : "never acknowledges");
        EepromStation s("24C02");
        bench::I2CEepromModel chip(bench::i2cChip("24C02"));
        (readOnly ? chip.refuseReadAck : chip.neverAcknowledge) = true;
        s.bench.insert(chip);
        std::fill_n(s.desk.code().begin(), 256, uint16_t(0x42));
        s.desk.commands.ReadAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"No Acknowledge received!"});
        EXPECT_TRUE(std::all_of(s.desk.code().begin(), s.desk.code().begin() + 256,
                                [](uint16_t w) { return w == 0x42; }));
        for (auto check : {&DeviceCommands::Verify, &DeviceCommands::BlankCheck}) {
            s.desk.messages.boxes.clear();
            (s.desk.commands.*check)();
            EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"No Acknowledge received!"});
            EXPECT_EQ(s.desk.host.beeps, 0);
        }
    }
}

// Serial memories on the JDM: its data line loops back while the memory
// leaves it alone, so with the chip in the socket Read All reads it as
// before; with nothing on the port every command stops with one error that
// names the port and what to check, and the buffer stays as it was.
TEST(Failure, SerialMemoriesOnAJdmThatDoesNotAnswer)
{
    const std::string silent = std::string("Brennik error: ") + JdmNoAnswerText("Com1");
    for (const char* name : {"24C02", "93C46", "59C11", "25040", "MDA 2062"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<bench::TargetDevice> chip;
        std::vector<uint16_t> image;
        auto fillWith = [&](auto& memory, uint16_t mask) {
            image = RandomWords(memory.size(), mask, 15);
            std::copy(image.begin(), image.end(), memory.begin());
        };
        const std::string n = name;
        if (n == "24C02") {
            auto m = std::make_unique<bench::I2CEepromModel>(bench::i2cChip(name));
            fillWith(m->memory(), 0xFF);
            chip = std::move(m);
        } else if (n == "25040") {
            auto m = std::make_unique<bench::SpiEepromModel>(bench::spiChip(name));
            fillWith(m->memory(), 0xFF);
            chip = std::move(m);
        } else if (n == "MDA 2062") {
            auto m = std::make_unique<bench::IMBusModel>(bench::imBusChip(name));
            fillWith(m->memory(), 0xFF);
            chip = std::move(m);
        } else {
            auto m = std::make_unique<bench::MicroWireModel>(bench::microWireChip(name));
            fillWith(m->memory(), 0xFFFF);
            chip = std::move(m);
        }
        {
            EepromStation s(name, 0);
            s.bench.insert(*chip);
            s.desk.commands.ReadAll();
            EXPECT_EQ(s.desk.texts(), std::vector<std::string>{});
            EXPECT_TRUE(std::equal(image.begin(), image.end(), s.desk.code().begin()));
            EXPECT_EQ(Violations(*chip), "");
        }
        for (auto command : {&DeviceCommands::ReadAll, &DeviceCommands::ProgramAll, &DeviceCommands::Verify,
                             &DeviceCommands::BlankCheck}) {
            EepromStation s(name, 0);
            s.bench.jdm()->setPluggedIn(false);
            s.desk.options.Verify = true;
            std::fill_n(s.desk.code().begin(), 64, uint16_t(0x42));
            (s.desk.commands.*command)();
            EXPECT_EQ(s.desk.texts(), std::vector<std::string>{silent});
            EXPECT_TRUE(std::all_of(s.desk.code().begin(), s.desk.code().begin() + 64,
                                    [](uint16_t w) { return w == 0x42; }));
            EXPECT_FALSE(s.bench.portOpen());
        }
    }
}

// An I2C EEPROM on a parallel programmer and on the JDM, every I2C command,
// with the lines right and with each fault a user meets.  A data line that
// reads low while released, after the bus clear that frees any chip, is
// held by no chip (stuck low, or read the other way round through Invert
// Data In or Invert Data Out): every command stops before the chip is
// addressed, with one error that names the programmer, the port and both
// settings; it would otherwise take the line's level for the chip's
// acknowledges and 0 bits (a read of all 00h, a "programmed" chip).  On the
// JDM its line check comes first and keeps its own messages.  A line that
// stays high, or nothing in the socket, is the chip's missing acknowledge.
// Nothing reaches the buffer or the chip, and the port is closed.
TEST(Failure, I2CEepromWhoseDataLineNoChipDrives)
{
    enum class Fault { None, EmptySocket, Unplugged, StuckLow, StuckHigh, InvertedIn, InvertedOut };
    const std::string heldLow =
        "Brennik error: The data line of the Conquest Programmer on port LPT1 (/dev/parport0) stays low: it reads "
        "low while released, also after the clock pulses and the stop that make any I2C chip let it go, so no chip "
        "holds it and nothing read there would be the chip's. Check that the programmer is plugged in, that it is on "
        "the port chosen in Settings > Hardware and has its supply, that nothing ties the data line to ground, and "
        "that \"Invert Data In\" and \"Invert Data Out\" are right for this programmer (change them in Settings > "
        "Hardware)";
    const std::string noAck = "No Acknowledge received!";
    const struct {
        int type;
        Fault fault;
        std::string says;   // the start of the one message; empty: the chip answers
    } cases[] = {
        {1, Fault::None, ""},
        {1, Fault::StuckLow, heldLow},
        {1, Fault::InvertedIn, heldLow},
        {1, Fault::InvertedOut, heldLow},
        {1, Fault::StuckHigh, noAck},
        {1, Fault::EmptySocket, noAck},
        {0, Fault::None, ""},
        {0, Fault::StuckLow, kJdmSilent},
        {0, Fault::Unplugged, kJdmSilent},
        {0, Fault::InvertedIn, kJdmInverted},
        {0, Fault::InvertedOut, kJdmInverted},
        {0, Fault::StuckHigh, kJdmSilent},
        {0, Fault::EmptySocket, noAck},
    };
    using Command = bool (DeviceCommands::*)();
    const std::pair<const char*, Command> commands[] = {
        {"Read All", &DeviceCommands::ReadAll},
        {"Program All", &DeviceCommands::ProgramAll},
        {"Verify", &DeviceCommands::Verify},
        {"Blank Check", &DeviceCommands::BlankCheck},
    };
    for (const auto& c : cases) {
        for (const auto& [what, command] : commands) {
            SCOPED_TRACE(std::string(what) + " on type " + std::to_string(c.type) + ", fault " +
                         std::to_string(int(c.fault)));
            EepromStation s("24C02", c.type);
            bench::I2CEepromModel chip(bench::i2cChip("24C02"));
            const auto image = RandomWords(chip.memory().size(), 0xFF, 23);
            std::copy(image.begin(), image.end(), chip.memory().begin());
            if (c.fault != Fault::EmptySocket && c.fault != Fault::Unplugged) s.bench.insert(chip);
            if (c.fault == Fault::Unplugged) s.bench.jdm()->setPluggedIn(false);
            if (c.fault == Fault::StuckLow || c.fault == Fault::StuckHigh)
                s.bench.board().dataStuck = c.fault == Fault::StuckHigh;
            InvertDataIn = c.fault == Fault::InvertedIn;
            InvertDataOut = c.fault == Fault::InvertedOut;
            s.desk.options.Verify = true;
            // Program All and Verify are given the chip's image: a write that
            // reached the chip leaves it as it was, and only the messages tell.
            const bool withImage = command == &DeviceCommands::ProgramAll || command == &DeviceCommands::Verify;
            if (withImage) std::copy(image.begin(), image.end(), s.desk.code().begin());
            else std::fill_n(s.desk.code().begin(), image.size(), uint16_t(0x42));
            const std::vector<uint16_t> before(s.desk.code().begin(), s.desk.code().begin() + long(image.size()));
            (s.desk.commands.*command)();
            InvertDataIn = InvertDataOut = false;
            EXPECT_FALSE(s.bench.portOpen());
            EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.memory().begin()));
            EXPECT_EQ(chip.writeCycles(), c.says.empty() && command == &DeviceCommands::ProgramAll ? 32 : 0);
            EXPECT_EQ(Violations(chip), "");
            if (c.says.empty()) {
                // The chip as it is: read, programmed and verified, not blank.
                if (command == &DeviceCommands::ReadAll) {
                    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{});
                    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.desk.code().begin()));
                } else if (withImage) {
                    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
                } else {
                    EXPECT_EQ(s.desk.lastText().rfind("Device NOT blank at address ", 0), 0u) << s.desk.lastText();
                }
                continue;
            }
            ASSERT_EQ(s.desk.messages.boxes.size(), 1u) << s.desk.lastText();
            EXPECT_EQ(s.desk.lastText().rfind(c.says, 0), 0u) << s.desk.lastText();
            if (c.says == heldLow) {
                EXPECT_EQ(s.desk.lastText(), heldLow);
            }
            EXPECT_EQ(s.desk.messages.boxes[0].kind, platform::MessageKind::Error);
            EXPECT_TRUE(std::equal(before.begin(), before.end(), s.desk.code().begin()));
            EXPECT_EQ(s.desk.host.beeps, 0);
        }
    }
}

// A 90S8515 in the socket of a selected 90S2313: the question, answered No
// (the default), refuses the entry.
TEST(Failure, AvrChipThatRefusesProgrammingIsCountedAsCancelled)
{
    VirtualBench b(BenchSetup{8});
    bench::AvrSerialModel chip(bench::avrChip("90S8515"));
    b.insert(chip);
    Desk desk("90S2313", 8, b.portName());
    desk.options.Verify = true;
    std::fill_n(desk.code().begin(), 2048, uint16_t(0x77));
    const std::vector<std::string> wrongSignature{"Wrong Signature found! (1E-93-01)\nDo you want to continue?"};
    desk.commands.ReadAll();
    EXPECT_EQ(desk.texts(), wrongSignature);
    EXPECT_EQ(desk.code()[0], 0x77);   // nothing read, nothing copied
    desk.messages.boxes.clear();
    desk.commands.ProgramAll();
    EXPECT_EQ(desk.texts(), wrongSignature);   // no verify after it
    EXPECT_EQ(chip.chipErases(), 0);
}

// The AVR and the 89S53 when nothing answers as a chip does: nothing on the
// port, an empty socket, data in stuck low or high, data in inverted by a
// wrong setting.  Every command stops with one error that names the port and
// the settings to check (no question about a signature, no "erased", no
// verdict, no verify after a program), nothing reaches the buffers or the
// chip, and the port is closed.  With the same lines right the chip reads
// as it is.  On the JDM its data line is looked at before the chip is
// addressed; elsewhere the AVR's echo of Programming Enable tells.  The
// 89S53 echoes nothing: on other programmers, and in the JDM's empty
// socket, nothing tells it from a blank chip.
TEST(Failure, AvrAndSpiMicroThatDoNotAnswer)
{
    enum class Fault { None, Unplugged, EmptySocket, StuckLow, StuckHigh, InvertedIn };
    const std::string jdmNoChip = "Brennik error: The chip on the JDM Programmer on port Com1 (/dev/ttyS0) does not "
                                  "answer: it never echoes the Programming Enable instruction.";
    const std::string stkNoChip = kNoChip[0];
    const std::string stkInverted = "Brennik error: The chip on the STK200 Programmer on port LPT1 (/dev/parport0) "
                                    "answers inverted: it echoes the Programming Enable instruction's 53h as ACh, each "
                                    "bit the other way round. \"Invert Data In\" is set the wrong way for this "
                                    "programmer: change it in Settings > Hardware";
    const struct {
        const char* device;
        int type;
        Fault fault;
        std::string says;   // the start of the one error; empty: the chip is read
    } cases[] = {
        {"90S2313", 0, Fault::None, ""},
        {"90S2313", 0, Fault::Unplugged, kJdmSilent},
        {"90S2313", 0, Fault::EmptySocket, jdmNoChip},
        {"90S2313", 0, Fault::StuckLow, kJdmSilent},
        {"90S2313", 0, Fault::StuckHigh, kJdmSilent},
        {"90S2313", 0, Fault::InvertedIn, kJdmInverted},
        {"90S2313", 8, Fault::None, ""},
        {"90S2313", 8, Fault::EmptySocket, stkNoChip},
        {"90S2313", 8, Fault::StuckLow, stkNoChip},
        {"90S2313", 8, Fault::StuckHigh, stkNoChip},
        {"90S2313", 8, Fault::InvertedIn, stkInverted},
        {"89S53", 0, Fault::None, ""},
        {"89S53", 0, Fault::Unplugged, kJdmSilent},
        {"89S53", 0, Fault::StuckLow, kJdmSilent},
        {"89S53", 0, Fault::StuckHigh, kJdmSilent},
        {"89S53", 0, Fault::InvertedIn, kJdmInverted},
    };
    using Command = bool (DeviceCommands::*)();
    const std::pair<const char*, Command> commands[] = {
        {"Read All", &DeviceCommands::ReadAll},         {"Program All", &DeviceCommands::ProgramAll},
        {"Verify", &DeviceCommands::Verify},            {"Blank Check", &DeviceCommands::BlankCheck},
        {"Erase All", &DeviceCommands::EraseAll},       {"Program Config", &DeviceCommands::ProgramConfig},
    };
    for (const auto& c : cases) {
        for (const auto& [what, command] : commands) {
            if (c.fault == Fault::None && command != &DeviceCommands::ReadAll) continue;
            SCOPED_TRACE(std::string(c.device) + " on type " + std::to_string(c.type) + ", fault " +
                         std::to_string(int(c.fault)) + ": " + what);
            VirtualBench b(BenchSetup{c.type});
            b.board().tracing = false;
            const bool avr = std::string(c.device) == "90S2313";
            std::unique_ptr<bench::TargetDevice> chip;
            std::vector<uint8_t>* flash = nullptr;
            if (avr) {
                auto m = std::make_unique<bench::AvrSerialModel>(bench::avrChip("90S2313"));
                flash = &m->flash();
                chip = std::move(m);
            } else {
                auto m = std::make_unique<bench::S53SerialModel>();
                flash = &m->flash();
                chip = std::move(m);
            }
            const auto image = RandomWords(flash->size(), 0xFF, 41);
            std::copy(image.begin(), image.end(), flash->begin());
            if (c.fault != Fault::EmptySocket) b.insert(*chip);
            if (c.fault == Fault::Unplugged) b.jdm()->setPluggedIn(false);
            if (c.fault == Fault::StuckLow || c.fault == Fault::StuckHigh) b.board().dataStuck = c.fault == Fault::StuckHigh;
            InvertDataIn = c.fault == Fault::InvertedIn;
            Desk desk(c.device, c.type, b.portName());
            desk.options.Verify = true;
            desk.options.Progging = false;
            desk.options.Erasing = false;
            std::fill_n(desk.code().begin(), image.size(), uint16_t(0x42));
            (desk.commands.*command)();
            InvertDataIn = false;
            if (c.says.empty()) {
                EXPECT_EQ(desk.texts(), std::vector<std::string>{});
                EXPECT_TRUE(std::equal(image.begin(), image.end(), desk.code().begin()));
            } else {
                ASSERT_EQ(desk.messages.boxes.size(), 1u) << desk.lastText();
                EXPECT_EQ(desk.lastText().rfind(c.says, 0), 0u) << desk.lastText();
                EXPECT_EQ(desk.messages.boxes[0].kind, platform::MessageKind::Error);
                EXPECT_EQ(std::count(desk.code().begin(), desk.code().begin() + long(image.size()), 0x42),
                          long(image.size()));
                EXPECT_EQ(desk.host.beeps, 0);
            }
            EXPECT_TRUE(std::equal(image.begin(), image.end(), flash->begin()));
            EXPECT_FALSE(b.portOpen());
            // A chip whose echo goes unheard takes the tries, shifted, as
            // instructions it does not know; none of them is a write.
            if (c.fault == Fault::StuckLow || c.fault == Fault::StuckHigh) chip->clearViolations();
            EXPECT_EQ(Violations(*chip), "");
        }
    }
}

// The lock bits of Read All: a chip that stops answering after its memories
// were read (its data line stuck from then on) fails the read with the
// reason; its lock bits stay as they were.
TEST(Failure, AvrLockBitsThatGetNoAnswerFailTheRead)
{
    AvrStation s("90S2323");
    s.desk.cfg() = 0x5A5A;
    // The code, the data, then the lock bits' sequence.
    s.desk.progress.onChange = [&] {
        if (s.desk.progress.workers == 3) s.bench.board().dataStuck = true;
    };
    s.desk.commands.ReadAll();
    EXPECT_EQ(s.desk.texts(), kNoChip);
    EXPECT_EQ(s.desk.cfg(), 0x5A5A);
    s.chip.clearViolations();   // the tries it took, shifted, as unknown instructions
}

TEST(EraseAll, AvrAndSpiMicro)
{
    {
        AvrStation s("90S2313");
        s.chip.flash()[3] = 0;
        s.chip.lockBit1 = true;
        s.desk.commands.EraseAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Device is erased."});
        EXPECT_EQ(s.chip.flash()[3], 0xFF);
        EXPECT_FALSE(s.chip.lockBit1);
    }
    {
        S53Station s;
        s.chip.flash()[3] = 0;
        s.desk.commands.EraseAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Device is erased."});
        EXPECT_EQ(s.chip.flash()[3], 0xFF);
    }
    {
        VirtualBench b(BenchSetup{8});   // no AVR answers
        Desk desk("90S2313", 8, b.portName());
        desk.commands.EraseAll();
        EXPECT_EQ(desk.texts(), kNoChip);   // and no "Device is erased."
    }
}

}  // namespace
}  // namespace brennik

namespace brennik {
namespace {

TEST(ProgramConfig, MicroFamiliesAndTheParallelPic)
{
    {
        bench::TaitBench t("16C54", true);
        Desk desk("PIC 16C54", 5, t.bench.portName());
        desk.cfg() = 0xFF9;
        desk.commands.ProgramConfig();
        EXPECT_EQ(desk.texts(), std::vector<std::string>{"Configuration programmed!"});
        EXPECT_EQ(t.chip.config, 0xFF9);
    }
    {
        // Both lock-bit boxes ticked: only the control write between the
        // two skipped lock-bit sequences reaches the port.
        bench::TafeBench t("89C2051");
        Desk desk("89C2051", 2, t.bench.portName());
        desk.host.boxes = {false, true, true, false};
        bench::PortRecorder recorder;
        desk.commands.ProgramConfig();
        ASSERT_EQ(recorder.writes.size(), 1u);
        EXPECT_EQ(recorder.writes[0].address, VirtualBench::kLptBase + 2);
        EXPECT_EQ(recorder.writes[0].value, 0x01);
        EXPECT_EQ(desk.texts(), std::vector<std::string>{"Configuration programmed!"});
    }
    {
        // Both boxes unticked: both lock bits programmed, and RST low again
        // at the end, nothing left at 12 V.
        bench::TafeBench t("89C2051");
        Desk desk("89C2051", 2, t.bench.portName());
        desk.commands.ProgramConfig();
        EXPECT_TRUE(t.chip.lockBit1 && t.chip.lockBit2);
        EXPECT_EQ(t.board.controlRegister(), 0x01);
        EXPECT_EQ(t.chip.heldBus(), "");
        EXPECT_EQ(desk.texts(), std::vector<std::string>{"Configuration programmed!"});
    }
    {
        S53Station s;
        s.desk.host.boxes = {false, true, false, true};
        s.desk.commands.ProgramConfig();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Configuration programmed!"});
        EXPECT_TRUE(s.chip.lockBits[0]);
        EXPECT_FALSE(s.chip.lockBits[1]);
        EXPECT_TRUE(s.chip.lockBits[2]);
    }
    {
        // Serial EEPROMs have no configuration to program.
        EepromStation s("24C02");
        s.desk.commands.ProgramConfig();
        EXPECT_TRUE(s.desk.messages.boxes.empty());
        EXPECT_EQ(s.bench.clock.nowNs(), 0);
    }
}

}  // namespace
}  // namespace brennik
