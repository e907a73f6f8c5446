// The device commands on PICs, end to end on the virtual bench: read,
// program, verify, blank check, erase and configuration, the programmer
// check, Cancel, failures, the code-protection and calibration questions and
// the command-line quit.
#include "programmer/hardware/commands/command_test_support.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"
#include "programmer/lang/lang.h"

#include <algorithm>
#include <cerrno>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::PicSerialModel;
using bench::VirtualBench;
using platform::MessageAnswer;
using platform::MessageKind;
using testing::Desk;
using testing::RandomWords;
using testing::Violations;

// A PIC in the socket of a bench, and the desk that drives it.
struct PicStation {
    PicStation(const char* device, const char* chipName, int type = 1)
        : bench(BenchSetup{type}), chip(bench::picChip(chipName)), desk(device, type, bench.portName())
    {
        bench.board().tracing = false;
        bench.insert(chip);
    }
    PicStation(const char* device, const bench::PicChip& spec, int type = 1)
        : bench(BenchSetup{type}), chip(spec), desk(device, type, bench.portName())
    {
        bench.board().tracing = false;
        bench.insert(chip);
    }
    ~PicStation() { EXPECT_EQ(Violations(chip), ""); }

    void loadImage(const std::vector<uint16_t>& code, const std::vector<uint16_t>& data = {})
    {
        std::copy(code.begin(), code.end(), desk.code().begin());
        std::copy(data.begin(), data.end(), desk.data().begin());
    }

    VirtualBench bench;
    PicSerialModel chip;
    Desk desk;
};

const std::string kVerified = "Device successfully verified!";

// --- Read All lands where the device keeps it -------------------------------

TEST(ReadAll, SerialPicFillsCodeDataAndConfigurationOfTheActiveSetOnly)
{
    PicStation s("PIC 16F84", "16F84", 0);
    const auto image = RandomWords(1024, 0x3FFF, 1);
    std::copy(image.begin(), image.end(), s.chip.code().begin());
    for (int i = 0; i < 64; ++i) s.chip.data()[size_t(i)] = uint8_t(i * 3);
    s.chip.config() = {1, 2, 3, 4, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FF1};
    s.desk.buffers.ActiveBuffer = 2;

    EXPECT_TRUE(s.desk.commands.ReadAll());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.desk.code().begin()));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(s.desk.data()[size_t(i)], i * 3);
    EXPECT_EQ(s.desk.config()[0], 1);
    EXPECT_EQ(s.desk.cfg(), 0x3FF1);   // configuration word at index 7
    EXPECT_EQ(s.desk.host.shownConfig.back(), 0x3FF1);
    EXPECT_EQ(s.desk.buffers.CodeBuffer(0)[0], 0x3FFF);   // other sets untouched
    EXPECT_EQ(s.desk.buffers.ConfigBuffer(1)[7], 0x3FFF);
    EXPECT_EQ(s.desk.progress.labels,
              (std::vector<std::string>{"Reading Code (1024) bytes", "Reading Code (1024) bytes",
                                        "Reading Data (64) bytes", "Reading Configuration"}));
    EXPECT_EQ(s.desk.host.status, (std::vector<std::string>{"Reading...", ""}));
    EXPECT_TRUE(s.desk.host.enabled);
    EXPECT_FALSE(s.desk.progress.visible);
    EXPECT_EQ(s.desk.host.dataViews, 1);
    EXPECT_TRUE(s.desk.messages.boxes.empty());
    EXPECT_FALSE(s.bench.portOpen());
}

TEST(ReadAll, TwelveBitPartReadsItsIdWordsAndItsConfigurationWord)
{
    PicStation s("PIC 12C508", "12C508", 1);
    s.chip.code()[5] = 0x0A5;
    s.chip.code()[0x1FF] = 0x0C30;
    s.chip.configWord() = 0x0FEA;

    s.desk.commands.ReadAll();
    EXPECT_EQ(s.desk.device.CodeSize, 0x204);
    EXPECT_EQ(s.desk.progress.labels[1], "Reading Code (512) bytes");
    EXPECT_EQ(s.desk.code()[5], 0x0A5);
    EXPECT_EQ(s.desk.code()[0x1FF], 0x0C30);
    EXPECT_EQ(s.desk.cfg(), 0x0FEA);
    EXPECT_EQ(s.chip.commandCount(0x04), 0x204 + 1);   // 0x204 code words and the configuration word
}

// The 12-bit part keeps its ID words at 0x200..0x203, apart from the code:
// Program All writes them there without touching code words 0..3, and Read
// All brings them back.
TEST(ProgramAll, TwelveBitPartProgramsItsIdWordsApartFromTheCode)
{
    PicStation s("PIC 12C508", "12C508");
    s.chip.preloadCalibration(0x0C30);
    s.desk.answer(MessageAnswer::No);   // keep the device's calibration word if asked
    auto code = RandomWords(0x1FF, 0xFFF, 31);
    std::copy(code.begin(), code.end(), s.desk.code().begin());
    const std::array<uint16_t, 4> ids = {0x001, 0x002, 0x00A, 0x00B};
    std::copy(ids.begin(), ids.end(), s.desk.code().begin() + 0x200);
    s.desk.options.Verify = true;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.lastText(), kVerified);
    EXPECT_EQ(s.chip.ids(), ids);
    EXPECT_TRUE(std::equal(code.begin(), code.end(), s.chip.code().begin()));

    s.desk.buffers.FillAll(0x5A5);
    s.desk.commands.ReadAll();
    EXPECT_TRUE(std::equal(ids.begin(), ids.end(), s.desk.code().begin() + 0x200));
    EXPECT_EQ(s.desk.code()[0], code[0]);
}

// --- Cancel ----------------------------------------------------------------

// Cancel as word 100 begins: words 0 to 99 as read, 0 from word 100 on
// (nothing of the file that was there), data and configuration not read.
TEST(Cancel, ReadCopiesOnlyTheWordsReadAndStopsBeforeDataAndConfiguration)
{
    PicStation s("PIC 16F84", "16F84");
    for (int i = 0; i < 1024; ++i) s.chip.code()[size_t(i)] = uint16_t(i + 1);
    std::fill_n(s.desk.code().begin(), 1024, uint16_t(0x1234));
    s.desk.data()[0] = 0x55;
    s.desk.config()[7] = 0x2222;
    s.desk.progress.cancelAt = 100;

    s.desk.commands.ReadAll();
    EXPECT_EQ(s.desk.code()[0], 1);
    EXPECT_EQ(s.desk.code()[99], 100);
    EXPECT_EQ(s.desk.code()[100], 0);      // not read
    EXPECT_EQ(s.desk.code()[1023], 0);
    EXPECT_EQ(s.desk.data()[0], 0x55);
    EXPECT_EQ(s.desk.config()[7], 0x2222);
    EXPECT_TRUE(s.desk.messages.boxes.empty());
    EXPECT_FALSE(s.bench.portOpen());
    EXPECT_FALSE(s.chip.inProgrammingMode());
}

TEST(Cancel, VerifyAndBlankCheckGiveNoVerdict)
{
    for (bool verify : {true, false}) {
        PicStation s("PIC 16F84", "16F84");
        s.desk.code()[500] = 0;   // would fail both
        s.desk.progress.cancelAt = 100;
        verify ? s.desk.commands.Verify() : s.desk.commands.BlankCheck();
        EXPECT_EQ(s.desk.progress.cancelPresses, 1);
        EXPECT_TRUE(s.desk.messages.boxes.empty()) << s.desk.lastText();
        EXPECT_EQ(s.desk.host.beeps, 0);
        EXPECT_TRUE(s.desk.host.enabled);
    }
}

// Cancel in each step of a flash PIC's Program All: the configuration word
// is never written after it, and no verify follows.
TEST(Cancel, NoConfigurationIsProgrammedAfterCancelOnTheFlashRoad)
{
    for (const char* step : {"Programming Code", "Programming Data"}) {
        PicStation s("PIC 16F84", "16F84");
        s.loadImage(RandomWords(1024, 0x3FFF, 2), RandomWords(64, 0xFF, 3));
        s.desk.config()[0] = 5;
        s.desk.config()[7] = 0x3FF1;
        s.desk.options.Verify = true;
        s.desk.progress.cancelInLabel = step;
        s.desk.progress.cancelAt = 10;
        s.desk.commands.ProgramAll();
        EXPECT_EQ(s.desk.progress.cancelPresses, 1) << step;
        EXPECT_EQ(s.chip.config()[0], 0x3FFF) << step;
        EXPECT_EQ(s.chip.configWord(), 0x3FFF) << step;
        EXPECT_TRUE(s.desk.messages.boxes.empty()) << step;
    }
}

TEST(Cancel, NoConfigurationIsProgrammedAfterCancelOnTheOtpRoad)
{
    PicStation s("PIC 16C622", "16C622");
    s.loadImage(RandomWords(2048, 0x3FFF, 4));
    s.desk.config()[7] = 0x3F80;   // code protection on: irreversible on this part
    s.desk.progress.cancelAt = 20;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.chip.configWord(), 0x3FFF);
    EXPECT_FALSE(s.chip.isProtected());
    EXPECT_EQ(s.chip.pulsesGiven().count(0x2007), 0u);
}

// --- Program All -----------------------------------------------------------

TEST(ProgramAll, FlashRoundTripWithVerifyOnEveryProgrammerThatTakesPics)
{
    for (int type : {0, 1, 3, 4, 6, 7, 8, 9, 10}) {
        PicStation s("PIC 16F84", "16F84", type);
        const auto code = RandomWords(1024, 0x3FFF, unsigned(type));
        const auto data = RandomWords(64, 0xFF, 9);
        s.loadImage(code, data);
        s.desk.config()[0] = 7;
        s.desk.config()[7] = 0x3FF2;
        s.desk.options.Verify = true;
        s.desk.options.VerDurProg = true;
        s.desk.commands.ProgramAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified}) << type;
        EXPECT_EQ(s.chip.code(), code) << type;
        EXPECT_EQ(s.chip.configWord(), 0x3FF2) << type;
        EXPECT_EQ(s.chip.config()[0], 7) << type;
        EXPECT_EQ(s.desk.host.createConfigs, 1) << type;
        EXPECT_EQ(ProgramDelay, 10);
    }
}

// The sleeps of a command, in order.
class SleepLog final : public platform::Clock {
public:
    explicit SleepLog(platform::VirtualClock& inner) : inner_(inner) { platform::setClock(this); }
    ~SleepLog() override { platform::setClock(&inner_); }
    int64_t nowNs() override { return inner_.nowNs(); }
    void busyWaitUs(int64_t us) override { inner_.busyWaitUs(us); }
    void sleepMs(int ms) override
    {
        sleeps.push_back(ms);
        inner_.sleepMs(ms);
    }
    int count(int ms) const { return int(std::count(sleeps.begin(), sleeps.end(), ms)); }
    int first(int ms) const { return int(std::find(sleeps.begin(), sleeps.end(), ms) - sleeps.begin()); }
    // Sleeps of ms after the first one of `after`.
    int countAfter(int after, int ms) const
    {
        return int(std::count(sleeps.begin() + std::min(first(after), int(sleeps.size())), sleeps.end(), ms));
    }
    std::vector<int> sleeps;

private:
    platform::VirtualClock& inner_;
};

// The flash road on chips that enforce their own cycle times: a host that
// waits less than a cycle loses words.  Erase first (20 ms cycles), then
// code, data and the configuration word, each in a 10 ms cycle.
TEST(ProgramAll, FlashRoadOrderAndItsCyclesOnChipsThatTimeThemselves)
{
    for (const char* name : {"16F627", "16F628", "16F84"}) {
        PicStation s((std::string("PIC ") + name).c_str(), name);
        const int words = s.desk.device.CodeSize;
        std::vector<uint16_t> code(size_t(words), 0x3FFF);
        for (int i = 0; i < 40; ++i) code[size_t(i)] = uint16_t(i);
        s.loadImage(code, std::vector<uint16_t>(8, 0x11));
        s.desk.config()[7] = 0x3FF1;
        s.desk.config()[6] = s.chip.chip().deviceId ? s.chip.chip().deviceId : 0x3FFF;
        SleepLog log(s.bench.clock);
        s.desk.commands.ProgramAll();
        EXPECT_EQ(ProgramDelay, 10) << name;
        // The erase is a step of its own, before the code's.
        EXPECT_EQ(s.desk.progress.labels,
                  (std::vector<std::string>{"Erasing...", "Programming Code (" + std::to_string(words) + ") bytes",
                                            "Programming Data (" + std::to_string(s.desk.device.DataSize) + ") bytes",
                                            "Programming Configuration"}))
            << name;
        // The erase (20 ms cycles) before the code worker's power-up.
        EXPECT_LT(log.first(EraseDelay), log.first(400)) << name;
        // After the erase (the code worker's 400 ms power-up on): 40 code
        // words, 8 data bytes and one configuration word programmed.
        EXPECT_EQ(log.countAfter(400, ProgramDelay), 40 + 8 + 1) << name;
        EXPECT_EQ(s.chip.code(), code) << name;
        EXPECT_EQ(s.chip.data()[7], 0x11) << name;
        EXPECT_EQ(s.chip.configWord(), s.desk.config()[7]) << name;
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{}) << name;
    }
}

// Program All with verify on a 16F627/628, then Read All into another set:
// code, data, ID words and configuration word come back as written.
TEST(ProgramAll, F62xRoundTripProgramVerifyAndReadBack)
{
    for (const char* name : {"16F627", "16F628"}) {
        PicStation s((std::string("PIC ") + name).c_str(), name);
        const int words = s.desk.device.CodeSize;
        s.chip.code()[5] = 0;   // an old program and old data to erase
        s.chip.data()[5] = 0;
        const auto code = RandomWords(size_t(words), 0x3FFF, 3);
        const auto data = RandomWords(128, 0xFF, 4);
        s.loadImage(code, data);
        const std::vector<uint16_t> config{1, 2, 3, 4, 0x3FFF, 0x3FFF, 0x3FFF, 0x3F50};
        std::copy(config.begin(), config.end(), s.desk.config().begin());
        s.desk.options.Verify = true;
        s.desk.options.VerDurProg = true;
        s.desk.commands.ProgramAll();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified}) << name;
        EXPECT_EQ(s.chip.code(), code) << name;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), s.chip.data().begin())) << name;
        EXPECT_EQ(s.chip.configWord(), 0x3F50) << name;
        EXPECT_EQ(s.chip.config()[3], 4) << name;

        s.desk.buffers.ActiveBuffer = 3;
        EXPECT_TRUE(s.desk.commands.ReadAll());
        EXPECT_TRUE(std::equal(code.begin(), code.end(), s.desk.code().begin())) << name;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), s.desk.data().begin())) << name;
        const std::vector<uint16_t> read(s.desk.config().begin(), s.desk.config().begin() + 8);
        auto expected = config;
        expected[6] = s.chip.chip().deviceId;   // the chip's own, read only
        EXPECT_EQ(read, expected) << name;
    }
}

TEST(ProgramAll, CodeFailureNamesItsAddressAndStopsDataConfigurationAndVerify)
{
    PicStation s("PIC 16F84", "16F84");
    s.chip.deadAddress = 0x123;
    s.loadImage(std::vector<uint16_t>(1024, 0x1555), std::vector<uint16_t>(64, 0x22));
    s.desk.config()[7] = 0x3FF1;
    s.desk.options.VerDurProg = true;
    s.desk.options.Verify = true;
    s.desk.commands.ProgramAll();
    ASSERT_EQ(s.desk.messages.boxes.size(), 1u);
    EXPECT_EQ(s.desk.messages.boxes[0].kind, MessageKind::Error);
    EXPECT_EQ(s.desk.lastText(), "Programming failed at Code address 0123h !");
    EXPECT_EQ(s.chip.code()[0x122], 0x1555);
    EXPECT_EQ(s.chip.data()[0], 0xFF);         // no data
    EXPECT_EQ(s.chip.configWord(), 0x3FFF);    // no configuration
}

TEST(ProgramAll, NoToCodeProtectionMeansNoHardwareAccess)
{
    PicStation s("PIC 16F84", "16F84");
    s.desk.options.Warning = true;
    s.desk.options.Verify = true;
    s.desk.host.codeProtected = true;
    s.bench.ports.refuse(s.bench.portName(), EACCES);   // any attempt to open would show
    const int64_t accesses = s.bench.board().accesses();
    s.desk.answer(MessageAnswer::No);
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Do you really want to enable \"Code Protect\" for this device?"});
    EXPECT_EQ(s.bench.board().accesses(), accesses);
    EXPECT_EQ(s.bench.clock.nowNs(), 0);

    // Yes goes on to the hardware.
    s.bench.ports.refuse(s.bench.portName(), 0);
    s.desk.answer(MessageAnswer::Yes);
    s.desk.commands.ProgramAll();
    EXPECT_GT(s.bench.board().accesses(), accesses);
    EXPECT_EQ(s.desk.lastText(), kVerified);
}

TEST(ProgramAll, DeclinedConfirmationWritesNothingButStillQuits)
{
    PicStation s("PIC 16F84", "16F84");
    s.desk.options.Progging = true;
    s.desk.options.Verify = true;
    s.desk.options.CmdQuit = true;
    s.desk.options.CmdAction = 1;
    s.desk.answer(MessageAnswer::No);
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Do you really want to program the device?"});
    EXPECT_EQ(s.bench.clock.nowNs(), 0);
    EXPECT_EQ(s.desk.host.quits, 1);
}

TEST(ProgramAll, VerifyStillRunsWhenTheCommandLineQuitsAfterProgramming)
{
    PicStation s("PIC 16F84", "16F84");
    s.loadImage(std::vector<uint16_t>(16, 0x0123));
    s.desk.options.Verify = true;
    s.desk.options.CmdQuit = true;
    s.desk.options.CmdAction = 1;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.host.quits, 1);
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
}

// The calibration word of a one-time-programmable part: the device's value
// wins; a device without one asks whether to keep the file's.
TEST(ProgramAll, OscillatorCalibrationQuestion)
{
    struct Case {
        uint16_t deviceWord;
        MessageAnswer answer;   // Ok: no question expected
        uint16_t programmed;
    };
    for (const Case& c : {Case{0x0C30, MessageAnswer::Ok, 0x0C30}, Case{0x0FFF, MessageAnswer::No, 0x0FFF},
                          Case{0x0FFF, MessageAnswer::Yes, 0x0C99}, Case{0x0000, MessageAnswer::Yes, 0x0C99}}) {
        PicStation s("PIC 12C508", "12C508");
        s.chip.preloadCalibration(c.deviceWord);
        s.desk.code()[5] = 0x123;
        s.desk.code()[0x1FF] = 0x0C99;
        if (c.answer != MessageAnswer::Ok) s.desk.answer(c.answer);
        s.desk.options.Verify = true;
        s.desk.commands.ProgramAll();
        const std::string question = "No \"Oscillator Callibration Value\" found.\rDo you want to use value from "
                                     "file (0C99) instead ?";
        if (c.answer == MessageAnswer::Ok) {
            EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
        } else {
            ASSERT_EQ(s.desk.messages.boxes.size(), 2u);
            EXPECT_EQ(s.desk.messages.boxes[0].kind, MessageKind::Warning);
            EXPECT_EQ(s.desk.messages.boxes[0].text, question);
            EXPECT_EQ(s.desk.lastText(), kVerified);
        }
        EXPECT_EQ(s.desk.code()[0x1FF], c.programmed);
        if (c.deviceWord != 0) {
            EXPECT_EQ(s.chip.code()[0x1FF], c.programmed & c.deviceWord);
        }
        EXPECT_EQ(s.chip.code()[5], 0x123);
    }
}

// The parity part gets plain words from the buffer; the worker encodes them.
TEST(ProgramAll, ParityPartRoundTrip)
{
    PicStation s("PIC 16C715", "16C715");
    std::vector<uint16_t> code(2048, 0x3FFF);
    for (int i = 0; i < 64; ++i) code[size_t(i * 31)] = uint16_t((i * 0x1F3) & 0x3FFF);
    s.loadImage(code);
    s.desk.config()[7] = 0x3FB1;
    s.desk.options.Verify = true;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
    s.desk.buffers.FillAll(0);
    s.desk.commands.ReadAll();
    EXPECT_TRUE(std::equal(code.begin(), code.end(), s.desk.code().begin()));
    EXPECT_EQ(s.desk.cfg(), 0x3FB1);
}

// --- Verify and Blank Check ------------------------------------------------

TEST(Verify, RangesAndMessages)
{
    PicStation s("PIC 16F84", "16F84");
    const auto code = RandomWords(1024, 0x3FFF, 5);
    std::copy(code.begin(), code.end(), s.chip.code().begin());
    std::fill(s.chip.data().begin(), s.chip.data().end(), uint8_t(0xFF));
    s.loadImage(code, std::vector<uint16_t>(64, 0x1FF));   // data: low bytes count
    s.desk.code()[3] |= 0xC000;                           // bits above the word mask
    s.desk.config()[7] = 0x0000;                          // configuration is not compared
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{kVerified});
    EXPECT_EQ(s.desk.host.highlightClears, 1);

    s.desk.code()[0x123] ^= 1;
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.lastText(), "Verify failed at address 0123h !");
    EXPECT_EQ(s.desk.messages.boxes.back().kind, MessageKind::Error);
    EXPECT_EQ(s.desk.host.messagesAtBeep, 1);   // the beep came before the box
    s.desk.code()[0x123] ^= 1;

    s.desk.data()[0x2A] = 0x12;
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.lastText(), "Verify failed at data address 002Ah !");
    EXPECT_EQ(s.desk.host.beeps, 2);
}

TEST(Verify, TwelveBitPartSkipsCalibrationAndIdWords)
{
    PicStation s("PIC 12C508", "12C508");
    s.chip.code()[0x1FF] = 0x0C30;
    s.desk.code()[0x1FF] = 0x0C31;
    for (int i = 0x200; i < 0x204; ++i) s.desk.code()[size_t(i)] = 0x000;
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.lastText(), kVerified);
    s.desk.code()[0x1FE] = 0x000;
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.lastText(), "Verify failed at address 01FEh !");
}

TEST(BlankCheck, RangesAndMessages)
{
    PicStation s("PIC 16F84", "16F84");
    s.desk.commands.BlankCheck();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Device is blank."});
    EXPECT_EQ(s.desk.progress.labels, (std::vector<std::string>{"Reading Code (1024) bytes", "Reading Data (64) bytes"}));
    EXPECT_EQ(s.desk.host.status.front(), "Blank Check...");

    s.chip.data()[0x3F] = 0x00;
    s.desk.commands.BlankCheck();
    EXPECT_EQ(s.desk.lastText(), "Device NOT blank at data address 003Fh !");
    EXPECT_EQ(s.desk.messages.boxes.back().kind, MessageKind::Warning);
    s.chip.code()[0x3FF] = 0x3FFE;
    s.desk.commands.BlankCheck();
    EXPECT_EQ(s.desk.lastText(), "Device NOT blank at address 03FFh !");
    EXPECT_EQ(s.desk.host.beeps, 2);
}

// --- Erase and configuration -----------------------------------------------

TEST(EraseAll, AsksWhenTheOptionIsSetAndErasesTheChip)
{
    PicStation s("PIC 16F84", "16F84");
    s.chip.code()[7] = 0;
    s.chip.data()[1] = 0;
    s.desk.options.Erasing = true;
    s.desk.answer(MessageAnswer::No);
    s.desk.commands.EraseAll();
    EXPECT_EQ(s.chip.code()[7], 0);
    EXPECT_EQ(s.bench.clock.nowNs(), 0);

    s.desk.answer(MessageAnswer::Yes);
    s.desk.commands.EraseAll();
    EXPECT_EQ(s.desk.lastText(), "Device is erased.");
    EXPECT_EQ(s.chip.code()[7], 0x3FFF);
    EXPECT_EQ(s.chip.data()[1], 0xFF);
    EXPECT_EQ(s.desk.host.status, (std::vector<std::string>{"Erasing...", ""}));
    EXPECT_FALSE(s.bench.portOpen());
}

// Erase All on a 16F627/628 with and without code and data protection: the
// bulk erases alone do nothing on a protected chip, so the protection erase
// at the configuration word must come first.
TEST(EraseAll, F62xErasesWithAndWithoutProtection)
{
    struct Case {
        const char* name;
        uint16_t config;
    };
    for (const Case& c : {Case{"16F627", 0x3F50}, Case{"16F628", 0x3F50}, Case{"16F627", 0x0250},
                          Case{"16F628", 0x0250}, Case{"16F628", 0x2B50}, Case{"16F628", 0x3E50}}) {
        PicStation s((std::string("PIC ") + c.name).c_str(), c.name);
        std::fill(s.chip.code().begin(), s.chip.code().end(), uint16_t(0x0123));
        std::fill(s.chip.data().begin(), s.chip.data().end(), uint8_t(0x45));
        s.chip.config()[0] = 0x0006;
        s.chip.configWord() = c.config;
        s.desk.commands.EraseAll();
        const std::string at = std::string(c.name) + " " + std::to_string(c.config);
        EXPECT_EQ(s.desk.lastText(), "Device is erased.") << at;
        EXPECT_TRUE(std::all_of(s.chip.code().begin(), s.chip.code().end(), [](uint16_t w) { return w == 0x3FFF; }))
            << at;
        EXPECT_TRUE(std::all_of(s.chip.data().begin(), s.chip.data().end(), [](uint8_t b) { return b == 0xFF; }))
            << at;
        EXPECT_EQ(s.chip.configWord(), 0x3FFF) << at;
        EXPECT_EQ(s.chip.config()[0], 0x3FFF) << at;
    }
}

TEST(ProgramConfig, ReportedOnlyWhenTheWordsReadBackRight)
{
    PicStation s("PIC 16F84", "16F84");
    s.desk.config()[0] = 0;
    s.desk.config()[1] = 1;
    s.desk.config()[7] = 0x3FF9;
    s.desk.commands.ProgramConfig();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Configuration programmed!"});
    EXPECT_EQ(s.chip.configWord(), 0x3FF9);
    EXPECT_EQ(s.chip.config()[1], 1);
    EXPECT_EQ(s.desk.host.createConfigs, 1);

    // A chip whose watchdog bit will not stay set.
    PicStation bad("PIC 16F84", "16F84");
    bad.chip.stuckLow = 0x0004;
    std::fill_n(bad.desk.config().begin(), 7, uint16_t(0));
    bad.desk.config()[7] = 0x3FFF;
    bad.desk.commands.ProgramConfig();
    EXPECT_EQ(bad.desk.texts(), std::vector<std::string>{"Verify failed at address 2007h !"});
    EXPECT_EQ(bad.desk.host.beeps, 1);
}

// The 16F627/628 keep their device ID at 0x2006, read only: a buffer that
// holds something else there (as after loading a file) still programs fine,
// while a configuration word that does not take its value is reported.
TEST(ProgramConfig, F62xDeviceIdWordIsNotComparedButTheConfigurationWordIs)
{
    for (const char* name : {"16F627", "16F628"}) {
        PicStation s((std::string("PIC ") + name).c_str(), name);
        s.desk.config()[0] = 9;
        s.desk.config()[7] = 0x3F50;
        s.desk.commands.ProgramConfig();
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Configuration programmed!"}) << name;
        EXPECT_EQ(s.chip.configWord(), 0x3F50) << name;
        EXPECT_EQ(s.chip.config()[0], 9) << name;

        PicStation bad((std::string("PIC ") + name).c_str(), name);
        bad.chip.stuckLow = 0x0008;   // PWRTE will not stay set
        std::fill_n(bad.desk.config().begin(), 7, uint16_t(0));
        bad.desk.config()[7] = 0x3FFF;
        bad.desk.commands.ProgramConfig();
        EXPECT_EQ(bad.desk.texts(), std::vector<std::string>{"Verify failed at address 2007h !"}) << name;
    }
}

TEST(ProgramConfig, OtpConfigurationWordGetsItsHundredPulses)
{
    PicStation s("PIC 16C622", "16C622");
    s.desk.config()[7] = 0x3FB1;
    s.desk.options.Progging = true;
    s.desk.answer(MessageAnswer::Yes);
    s.desk.commands.ProgramConfig();
    EXPECT_EQ(s.desk.texts(), (std::vector<std::string>{"Do you really want to program the configuration?",
                                                        "Configuration programmed!"}));
    EXPECT_EQ(s.chip.pulsesGiven().at(0x2007), 100);
}

// --- one command at a time --------------------------------------------------

TEST(Frame, NoSecondCommandWhileOneRuns)
{
    PicStation s("PIC 16F84", "16F84");
    s.desk.options.Verify = true;
    std::vector<bool> started;
    s.desk.host.duringWait = [&] {
        if (started.size() < 7) {
            DeviceCommands& c = s.desk.commands;
            for (bool ok : {c.ReadAll(), c.ProgramAll(), c.Verify(), c.BlankCheck(), c.EraseAll(), c.ProgramConfig(),
                            c.EraseDevice()})
                started.push_back(ok);
        }
    };
    s.desk.commands.ProgramConfig();   // its worker cannot be cancelled
    EXPECT_EQ(started, std::vector<bool>(7, false));
    EXPECT_FALSE(s.desk.commands.Running());
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Configuration programmed!"});

    // Program All's own verify still runs after it.
    started.clear();
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.lastText(), kVerified);
}

TEST(Frame, PortThatCannotBeOpenedIsReportedAndNothingElseHappens)
{
    PicStation s("PIC 16F84", "16F84");
    s.bench.ports.refuse(s.bench.portName(), EACCES);
    s.desk.options.Verify = true;
    s.desk.commands.ProgramAll();
    ASSERT_EQ(s.desk.messages.boxes.size(), 1u);   // no verify after it
    EXPECT_EQ(s.desk.lastText().rfind("Brennik error: Cannot open port LPT1", 0), 0u) << s.desk.lastText();
    s.desk.commands.ReadAll();
    EXPECT_EQ(s.desk.code()[0], 0x3FFF);
}

// A JDM with nothing on its port: every PIC command stops with one error that
// names the port and what to check, and leaves the buffers as they were; no
// success, verdict or verify follows.  The same JDM with its socket empty
// answers, and reads the blank image.
TEST(Frame, JdmThatDoesNotAnswerIsReportedByEveryPicCommand)
{
    const std::string silent = std::string("Brennik error: ") + JdmNoAnswerText("Com1");
    const struct {
        const char* what;
        bool (DeviceCommands::*command)();
    } commands[] = {
        {"read", &DeviceCommands::ReadAll},         {"program", &DeviceCommands::ProgramAll},
        {"verify", &DeviceCommands::Verify},        {"blank check", &DeviceCommands::BlankCheck},
        {"erase", &DeviceCommands::EraseAll},       {"configuration", &DeviceCommands::ProgramConfig},
    };
    for (const char* device : {"PIC 16F84", "PIC 16C84", "PIC 16C622", "PIC 16C715", "PIC 12C508"}) {
        for (const auto& c : commands) {
            const std::string what = std::string(device) + ": " + c.what;
            PicStation s(device, "16F84", 0);
            s.bench.jdm()->setPluggedIn(false);
            s.desk.options.Verify = true;
            s.desk.options.VerDurProg = true;
            for (size_t i = 0; i < 64; ++i) s.desk.code()[i] = uint16_t(0x100 + i);
            s.desk.cfg() = 0x3FF1;
            (s.desk.commands.*c.command)();
            EXPECT_EQ(s.desk.texts(), std::vector<std::string>{silent}) << what;
            EXPECT_EQ(s.desk.code()[0], 0x100) << what;
            EXPECT_EQ(s.desk.code()[63], 0x13F) << what;
            EXPECT_EQ(s.desk.cfg(), 0x3FF1) << what;
            EXPECT_FALSE(s.bench.portOpen()) << what;
        }
    }
    PicStation s("PIC 16F84", "16F84", 0);
    s.bench.board().insert(nullptr);
    s.desk.commands.ReadAll();
    EXPECT_TRUE(s.desk.texts().empty()) << s.desk.lastText();
    EXPECT_EQ(s.desk.code()[0], 0x3FFF);
    EXPECT_EQ(s.desk.code()[1023], 0x3FFF);
}

// The hardware dialog found no port (OK then stores an empty one): the
// command says what to do, in the user's language with the menus' own names,
// and why the ports that are there cannot be used.
TEST(Frame, ProgrammerWithoutAPortIsNamedWithWhatToDo)
{
    platform::VirtualPortSystem ports;
    platform::setPortSystem(&ports);
    for (int n = 1; n <= 4; ++n) ports.refuse("LPT" + std::to_string(n), ENOENT);
    {
        Desk desk("PIC 16F84", 1, "");   // Conquest, and no parallel port was found
        desk.commands.ReadAll();
        ASSERT_EQ(desk.messages.boxes.size(), 1u);
        EXPECT_EQ(desk.lastText(), "Brennik error: Conquest Programmer has no usable port: no parallel port opened when "
                                   "the hardware was chosen. Connect the programmer to a parallel port (with the ppdev "
                                   "module loaded: sudo modprobe ppdev or su - -c \"modprobe ppdev\"), then choose the port in "
                                   "Settings > Hardware.");
        EXPECT_EQ(desk.code()[0], 0x3FFF);
    }
    // Every language: its own label, its own words, its own menu names.
    for (int language = 0; language < kLanguageCount; ++language) {
        SelectLanguage(language);
        Desk desk("PIC 16F84", 1, "");
        desk.commands.ReadAll();
        const std::string text = desk.lastText();
        const TMultiLang& table = LanguageTable(language);
        auto plain = [](std::string_view caption) {
            std::string out(caption);
            std::erase(out, '&');
            return out;
        };
        EXPECT_EQ(text.rfind(std::string(table[86]), 0), 0u) << language << ": " << text;
        EXPECT_NE(text.find(plain(table[16]) + " > " + plain(table[19])), std::string::npos) << language << ": " << text;
        if (language != LangEnglish) {
            EXPECT_EQ(text.find("has no usable port"), std::string::npos) << language << ": " << text;
        }
    }
    SelectLanguage(LangEnglish);

    // The ports are there, but the user may not open them: the group to join.
    for (int n = 1; n <= 4; ++n)
        ports.refuse("Com" + std::to_string(n),
                     platform::portError(platform::PortErrorKind::NoPermission, EACCES, "/nonexistent/ttyS" + std::to_string(n)));
    Desk jdm("PIC 16F84", 0, "");
    jdm.commands.ReadAll();
    EXPECT_EQ(jdm.lastText(), "Brennik error: JDM Programmer has no usable port: Com1 (/dev/ttyS0) cannot be used: "
                              "permission denied: only members of the group dialout may use this port. Join it (sudo "
                              "adduser $USER dialout or su - -c \"adduser $USER dialout\"), then log out and in again. "
                              "Then choose the port in Settings > "
                              "Hardware.");
    // A run has no dialog: its stored port is empty, and it names no port as
    // if it had been stored.
    SetAdviceForRun(true);
    Desk run("PIC 16F84", 0, "");
    run.commands.ReadAll();
    EXPECT_EQ(run.lastText(), "Brennik error: JDM Programmer has no port: Port= in Brennik.ini is empty. Choose one "
                              "with -o on the command line or Port= in Brennik.ini.");
    SetAdviceForRun(false);
    platform::setPortSystem(nullptr);
}

// --- the command-line quit ---------------------------------------------------

TEST(Frame, CommandLineQuitFollowsItsOwnAction)
{
    // A refusing programmer keeps the hardware out of it.
    using Command = bool (DeviceCommands::*)();
    struct Case {
        const char* name;
        Command command;
        int quitsForAction[4];   // CmdAction 0..3
    };
    const Case cases[] = {
        {"ReadAll", &DeviceCommands::ReadAll, {0, 0, 0, 1}},
        {"ProgramAll", &DeviceCommands::ProgramAll, {0, 1, 0, 0}},
        {"Verify", &DeviceCommands::Verify, {0, 0, 1, 0}},
        {"BlankCheck", &DeviceCommands::BlankCheck, {0, 0, 0, 0}},
        {"EraseAll", &DeviceCommands::EraseAll, {0, 0, 0, 0}},
        {"ProgramConfig", &DeviceCommands::ProgramConfig, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int action = 0; action < 4; ++action) {
            for (bool quit : {false, true}) {
                Desk desk("PIC 16F84", 5, "LPT1");
                desk.options.CmdQuit = quit;
                desk.options.CmdAction = action;
                (desk.commands.*c.command)();
                EXPECT_EQ(desk.host.quits, quit ? c.quitsForAction[action] : 0) << c.name << " " << action;
                EXPECT_EQ(desk.lastText(), "This device is not supported by the TAIT Parallel Programmer") << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace brennik
