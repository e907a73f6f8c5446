#include "programmer/hardware/pic_workers.h"

#include "platform/port_io.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/jdm_access.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::PicSerialModel;
using bench::VirtualBench;

std::string violations(const bench::TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += std::to_string(v.timeNs) + " ns: " + v.what + "\n";
    return all;
}

std::vector<uint16_t> randomImage(size_t words, uint16_t mask, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint16_t> image(words);
    for (auto& w : image) w = uint16_t(rng() & mask);
    return image;
}

// A bench with a chip in the socket.  Programmer type 99 has no VPP switch
// of its own: the user sets the lines low and throws the switch.
struct Station {
    Station(const BenchSetup& setup, const char* chipName) : bench(setup), chip(bench::picChip(chipName))
    {
        bench.insert(chip);
        if (setup.type == 99) powerByHand();
    }
    ~Station() { EXPECT_EQ(violations(chip), ""); }

    void powerByHand()
    {
        bench.board().manualVpp = false;
        bench.board().refresh();
        SetLines(0);
        bench.board().manualVpp = true;
        bench.board().refresh();
    }
    // Between two operations (type 99: the switch off and on again).
    void nextOperation()
    {
        if (bench.parallel() && ProgrammerType == 99) powerByHand();
    }
    void expectIdleAndClosed()
    {
        EXPECT_FALSE(bench.portOpen());
        if (ProgrammerType != 99) {
            EXPECT_FALSE(bench.board().pins().vpp);
        }
        EXPECT_FALSE(chip.inProgrammingMode() && ProgrammerType != 99);
    }

    VirtualBench bench;
    PicSerialModel chip;
    NoProgress progress;
    HardwareContext hw;
};

PicReadJob readJob(const Station& s, int count, uint16_t start = 0, uint16_t readCmd = pic::ReadProgram)
{
    PicReadJob job;
    job.StartCmd = start;
    job.ReadCmd = readCmd;
    job.Count = count;
    job.PortName = s.bench.portName();
    return job;
}

PicProgramJob flashJob(const Station& s, const std::vector<uint16_t>& image, bool verify = true)
{
    PicProgramJob job;
    std::copy(image.begin(), image.end(), job.Buffer.begin());
    job.Count = int(image.size());
    job.WordMask = 0x3FFF;
    job.VerifyDuring = verify;
    job.PortName = s.bench.portName();
    return job;
}

// --- every programmer type that carries PIC serial programming ------------

struct TypeCase {
    int type;
    bool api;
};

class EveryPicProgrammer : public ::testing::TestWithParam<TypeCase> {};

TEST_P(EveryPicProgrammer, ProgramsReadsBackAndCompares)
{
    Station s(BenchSetup{GetParam().type, {}, GetParam().api}, "16F84");
    const auto image = randomImage(1024, 0x3FFF, 84);

    PicProgramJob program = flashJob(s, image);
    ProgramPicFlash(program, s.hw, s.progress);
    EXPECT_EQ(program.PortError, "");
    EXPECT_EQ(program.Failed, 0);
    EXPECT_EQ(s.chip.code(), image);
    s.expectIdleAndClosed();

    s.nextOperation();
    PicReadJob read = readJob(s, 1024);
    ReadPicMemory(read, s.hw, s.progress);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), read.Buffer.begin()));
    s.expectIdleAndClosed();

    // The same image again: every word already matches, nothing is loaded.
    s.nextOperation();
    const int loads = s.chip.commandCount(0x02), begins = s.chip.commandCount(0x08);
    PicProgramJob again = flashJob(s, image);
    ProgramPicFlash(again, s.hw, s.progress);
    EXPECT_EQ(again.Failed, 0);
    EXPECT_EQ(s.chip.commandCount(0x02), loads);
    EXPECT_EQ(s.chip.commandCount(0x08), begins);
}

INSTANTIATE_TEST_SUITE_P(Types, EveryPicProgrammer,
                         ::testing::Values(TypeCase{0, false}, TypeCase{0, true}, TypeCase{1, false},
                                           TypeCase{3, false}, TypeCase{4, false}, TypeCase{6, false},
                                           TypeCase{7, false}, TypeCase{8, false}, TypeCase{9, false},
                                           TypeCase{10, false}, TypeCase{99, false}),
                         [](const auto& info) {
                             return "type" + std::to_string(info.param.type) + (info.param.api ? "_api" : "");
                         });

TEST(PicFlashWorker, InvertedBoardWithMatchingFlagsProgramsToo)
{
    Station s(BenchSetup{1, {true, true, true, true, true}}, "16F84");
    const auto image = randomImage(64, 0x3FFF, 7);
    PicProgramJob program = flashJob(s, image);
    ProgramPicFlash(program, s.hw, s.progress);
    EXPECT_EQ(program.Failed, 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.chip.code().begin()));
}

TEST(PicFlashWorker, BenchCatchesAHostThatWaitsTooLittle)
{
    Station s(BenchSetup{1}, "16F84");
    ProgramDelay = 5;
    PicProgramJob program = flashJob(s, randomImage(4, 0x3FFF, 1), false);
    ProgramPicFlash(program, s.hw, s.progress);
    EXPECT_NE(violations(s.chip).find("programming cycle"), std::string::npos);
    s.chip.clearViolations();
}

TEST(PicFlashWorker, WordThatWillNotProgramGivesItsAddress)
{
    Station s(BenchSetup{1}, "16F84");
    s.chip.deadAddress = 5;
    const auto image = randomImage(16, 0x3FFF, 5);
    PicProgramJob program = flashJob(s, image);
    ProgramPicFlash(program, s.hw, s.progress);
    EXPECT_EQ(program.Failed, 1);
    EXPECT_EQ(program.FailAddress, 5);
    EXPECT_EQ(s.chip.address(), 5u);   // no increment after the failing word
    EXPECT_EQ(s.chip.code()[6], 0x3FFF);
    s.expectIdleAndClosed();
}

TEST(PicFlashWorker, WithoutVerifyTheLoopGoesOn)
{
    Station s(BenchSetup{1}, "16F84");
    s.chip.deadAddress = 5;
    const auto image = randomImage(16, 0x3FFF, 5);
    PicProgramJob program = flashJob(s, image, false);
    ProgramPicFlash(program, s.hw, s.progress);
    EXPECT_EQ(program.Failed, 0);
    EXPECT_EQ(s.chip.code()[15], image[15]);
}

TEST(PicFlashWorker, ProgramOnlyCommandNeedsAnErasedChip)
{
    Station s(BenchSetup{3}, "16F84A");
    BeginProgramCmd = pic::BeginProgrammingOnly;
    s.chip.code()[2] = 0x0F0F;   // a word that is not erased: the command only clears bits
    const auto image = randomImage(8, 0x3FFF, 3);
    PicProgramJob program = flashJob(s, image);
    ProgramPicFlash(program, s.hw, s.progress);
    EXPECT_EQ(program.Failed, image[2] == (image[2] & 0x0F0F) ? 0 : 1);
    EXPECT_EQ(s.chip.commandCount(0x18), 3);
    EXPECT_EQ(s.chip.commandCount(0x08), 0);
}

TEST(PicFlashWorker, DataEepromAndStuckBitsShowInVerify)
{
    Station s(BenchSetup{6}, "16F84");
    PicProgramJob data = flashJob(s, {0x12, 0x34, 0xAB});
    data.ReadCmd = pic::ReadData;
    data.LoadCmd = pic::LoadData;
    data.WordMask = 0xFF;
    ProgramPicFlash(data, s.hw, s.progress);
    EXPECT_EQ(data.Failed, 0);
    EXPECT_EQ(s.chip.data()[2], 0xAB);

    s.chip.stuckLow = 0x0100;
    PicProgramJob code = flashJob(s, {0x0000, 0x0100});
    ProgramPicFlash(code, s.hw, s.progress);
    EXPECT_EQ(code.Failed, 1);
    EXPECT_EQ(code.FailAddress, 1);
}

TEST(PicFlashWorker, ConfigurationFromTheLoadConfigurationStart)
{
    Station s(BenchSetup{8}, "16F84");
    PicProgramJob cfg = flashJob(s, {1, 2, 3, 4, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FF1});
    cfg.StartCmd = pic::LoadConfig;
    cfg.WordMask = 0xFFFF;
    ProgramPicFlash(cfg, s.hw, s.progress);
    EXPECT_EQ(cfg.Failed, 0);
    EXPECT_EQ(s.chip.config()[0], 1);
    EXPECT_EQ(s.chip.configWord(), 0x3FF1);
    PicReadJob read = readJob(s, 8, pic::LoadConfig);
    ReadPicMemory(read, s.hw, s.progress);
    EXPECT_EQ(read.Buffer[7], 0x3FF1);
    EXPECT_EQ(read.Buffer[3], 4);
}

TEST(PicFlashWorker, NoDeviceReadsItsDataLineAndFailsToProgram)
{
    for (bool level : {true, false}) {
        VirtualBench b(BenchSetup{1});
        b.board().dataStuck = level;
        NoProgress progress;
        PicReadJob read;
        read.Count = 4;
        read.PortName = b.portName();
        ReadPicMemory(read, HardwareContext{}, progress);
        EXPECT_EQ(read.Buffer[3], level ? 0x3FFF : 0x0000);

        PicProgramJob program;
        program.Buffer[0] = level ? 0x3FFF : 0x0000;   // matches what the line shows: skipped
        program.Buffer[1] = 0x1234;
        program.Count = 2;
        program.VerifyDuring = true;
        program.PortName = b.portName();
        ProgramPicFlash(program, HardwareContext{}, progress);
        EXPECT_EQ(program.Failed, 1);
        EXPECT_EQ(program.FailAddress, 1);
    }
}

// On a JDM with nothing on its port every worker stops within its first
// words with the reason, and no verify failure stands in for it; with an
// empty socket the JDM echoes, and the worker reads the blank image or
// fails its verify as before.
TEST(PicWorkersOnJdm, ProgrammerThatDoesNotAnswerStopsEveryWorker)
{
    NoProgress progress;
    const std::vector<uint16_t> image = {0x1234, 0x0ABC, 0x2000, 0x3FFF, 0x0001, 0x0002};
    const struct {
        const char* what;
        std::function<JobStatus(const std::string& port)> run;
    } workers[] = {
        {"read code",
         [&](const std::string& port) {
             PicReadJob job;
             job.Count = 64;
             job.PortName = port;
             ReadPicMemory(job, HardwareContext{}, progress);
             return JobStatus(job);
         }},
        {"read configuration",
         [&](const std::string& port) {
             PicReadJob job;
             job.StartCmd = pic::LoadConfig;
             job.Count = 8;
             job.PortName = port;
             ReadPicMemory(job, HardwareContext{}, progress);
             return JobStatus(job);
         }},
        {"program flash",
         [&](const std::string& port) {
             PicProgramJob job;
             std::copy(image.begin(), image.end(), job.Buffer.begin());
             job.Count = int(image.size());
             job.VerifyDuring = true;
             job.PortName = port;
             ProgramPicFlash(job, HardwareContext{}, progress);
             EXPECT_EQ(job.Failed, job.PortError.empty() ? 1 : 0);
             return JobStatus(job);
         }},
        {"program one-time",
         [&](const std::string& port) {
             PicOverProgJob job;
             std::copy(image.begin(), image.end(), job.Buffer.begin());
             job.Count = int(image.size());
             job.VerifyDuring = true;
             job.PortName = port;
             ProgramPicOtp(job, HardwareContext{}, progress);
             EXPECT_EQ(job.Failed, job.PortError.empty() ? 1 : 0);
             return JobStatus(job);
         }},
    };
    for (const auto& w : workers) {
        for (bool pluggedIn : {false, true}) {
            VirtualBench b(BenchSetup{0});
            b.jdm()->setPluggedIn(pluggedIn);
            const JobStatus done = w.run(b.portName());
            const std::string what = std::string(w.what) + (pluggedIn ? ", empty socket" : ", unplugged");
            if (pluggedIn) {
                EXPECT_EQ(done.PortError, "") << what;
            } else {
                EXPECT_EQ(done.PortError, JdmNoAnswerText("Com1")) << what;
                EXPECT_LE(done.Current, 1) << what;
            }
            EXPECT_FALSE(b.portOpen()) << what;
            EXPECT_FALSE(b.jdm()->breakOn()) << what;
        }
    }
    // The empty socket's echo reads as the blank image.
    VirtualBench b(BenchSetup{0});
    PicReadJob read;
    read.Count = 16;
    read.PortName = b.portName();
    ReadPicMemory(read, HardwareContext{}, progress);
    EXPECT_EQ(read.PortError, "");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read.Buffer[size_t(i)], 0x3FFF) << i;
}

TEST(PicReadWorker, ReadsTheDataEeprom)
{
    Station s(BenchSetup{7}, "16F84");
    for (size_t i = 0; i < s.chip.data().size(); ++i) s.chip.data()[i] = uint8_t(i * 3);
    PicReadJob read = readJob(s, 64, 0, pic::ReadData);
    ReadPicMemory(read, s.hw, s.progress);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(read.Buffer[size_t(i)] & 0xFF, (i * 3) & 0xFF) << i;
}

// --- one-time-programmable parts -------------------------------------------

PicOverProgJob otpJob(const Station& s, const std::vector<uint16_t>& image, int mask, bool verify = true)
{
    PicOverProgJob job;
    std::copy(image.begin(), image.end(), job.Buffer.begin());
    job.Count = int(image.size());
    job.WordMask = mask;
    job.VerifyDuring = verify;
    job.PortName = s.bench.portName();
    return job;
}

TEST(PicOtpWorker, OverProgramsThreeTimesThePulsesNeeded)
{
    Station s(BenchSetup{1}, "16C622");
    s.chip.pulsesAt[1] = 2;
    s.chip.pulsesAt[2] = 5;
    const int reads = s.chip.commandCount(0x04);
    PicOverProgJob job = otpJob(s, {0x1234, 0x0AAA, 0x0000, 0x3FFF}, 0x3FFF);
    ProgramPicOtp(job, s.hw, s.progress);
    EXPECT_EQ(job.Failed, 0);
    EXPECT_EQ(s.chip.pulsesGiven().at(0), 1 + 3);
    EXPECT_EQ(s.chip.pulsesGiven().at(1), 2 + 6);
    EXPECT_EQ(s.chip.pulsesGiven().at(2), 5 + 15);
    EXPECT_EQ(s.chip.pulsesGiven().count(3), 0u);   // blank: never pulsed
    // Word 0: read, pulse, read, verify; word 1: two pulses; word 2: five; word 3: none.
    EXPECT_EQ(s.chip.commandCount(0x04) - reads, 3 + 4 + 7);
    EXPECT_EQ(s.chip.code()[1], 0x0AAA);
    s.expectIdleAndClosed();
}

TEST(PicOtpWorker, ConfigurationWordGetsExactlyOneHundredPulses)
{
    Station s(BenchSetup{7}, "16C622");
    s.chip.pulsesAt[0x2007] = 3;
    PicOverProgJob job = otpJob(s, {0x0001, 0x0002, 0x0003, 0x0004, 0x3FFF, 0x3FFF, 0x3FFF, 0x3F85}, 0x3FFF);
    job.StartCmd = pic::LoadConfig;
    job.OverProgFactor = 3;
    job.MaxPulses = 25;
    job.SpecialLastWord = 1;
    ProgramPicOtp(job, s.hw, s.progress);
    EXPECT_EQ(s.chip.pulsesGiven().at(0x2000), 4);
    EXPECT_EQ(s.chip.pulsesGiven().at(0x2007), 100);
    EXPECT_EQ(s.chip.configWord(), 0x3F85);
    EXPECT_EQ(job.Failed, 0);
}

TEST(PicOtpWorker, WordThatNeverVerifiesGetsMaxPulsesAndFails)
{
    Station s(BenchSetup{4}, "16C622");
    s.chip.pulsesAt[1] = 1000;
    PicOverProgJob job = otpJob(s, {0x1111, 0x2222, 0x3333}, 0x3FFF);
    ProgramPicOtp(job, s.hw, s.progress);
    EXPECT_EQ(s.chip.pulsesGiven().at(1), 25 + 75);
    EXPECT_EQ(job.Failed, 1);
    EXPECT_EQ(job.FailAddress, 1);
}

TEST(PicOtpWorker, TwelveBitPartStartsAtItsConfigurationWord)
{
    Station s(BenchSetup{10}, "12C508");
    s.chip.preloadCalibration(0x0C5A);
    // Configuration: one word, read where the counter starts.
    PicOverProgJob cfg = otpJob(s, {0x0FEA}, 0x0FFF);
    cfg.OverProgFactor = 11;
    cfg.MaxPulses = 8;
    ProgramPicOtp(cfg, s.hw, s.progress);
    EXPECT_EQ(s.chip.configWord(), 0x0FEA);
    EXPECT_EQ(s.chip.pulsesGiven().at(0xFFF), 12);
    // Code: one increment from the configuration word to address 0.
    auto image = randomImage(512, 0x0FFF, 12);
    image.back() = 0x0FFF;   // leave the calibration word alone
    PicOverProgJob code = otpJob(s, image, 0x0FFF);
    code.StartCmd = pic::Increment;
    code.OverProgFactor = 11;
    code.MaxPulses = 8;
    ProgramPicOtp(code, s.hw, s.progress);
    EXPECT_EQ(code.Failed, 0);
    PicReadJob read = readJob(s, 512, pic::Increment);
    ReadPicMemory(read, s.hw, s.progress);
    for (int i = 0; i < 511; ++i) ASSERT_EQ(read.Buffer[size_t(i)] & 0x0FFF, image[size_t(i)]) << i;
    EXPECT_EQ(read.Buffer[511], 0x0C5A);
}

// --- the parity part: one codec on every road ------------------------------

TEST(PicParityPart, ProgramsCodeAndConfigurationAndReadsThemBack)
{
    Station s(BenchSetup{1}, "16C715");
    auto image = randomImage(2048, 0x3FFF, 715);
    PicOverProgJob code = otpJob(s, image, 0xFFFF);   // the starters pass 0xFFFF for parity parts
    code.LoadCmd = pic::LoadProgramParity;
    code.ReadCmd = pic::ReadProgramParity;
    ProgramPicOtp(code, s.hw, s.progress);
    EXPECT_EQ(code.Failed, 0);
    EXPECT_EQ(s.chip.code(), image);

    PicOverProgJob cfg = otpJob(s, {0x0011, 0x0022, 0x0033, 0x0044, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FB4}, 0xFFFF);
    cfg.StartCmd = pic::LoadConfigParity;
    cfg.LoadCmd = pic::LoadProgramParity;
    cfg.ReadCmd = pic::ReadProgramParity;
    cfg.SpecialLastWord = 1;
    ProgramPicOtp(cfg, s.hw, s.progress);
    EXPECT_EQ(cfg.Failed, 0);
    EXPECT_EQ(s.chip.configWord(), 0x3FB4);

    PicReadJob read = readJob(s, 2048, 0, pic::ReadProgramParity);
    ReadPicMemory(read, s.hw, s.progress);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), read.Buffer.begin()));
    EXPECT_EQ(read.ParityErrors, 0);
    PicReadJob readCfg = readJob(s, 8, pic::LoadConfigParity, pic::ReadProgramParity);
    ReadPicMemory(readCfg, s.hw, s.progress);
    EXPECT_EQ(readCfg.Buffer[7], 0x3FB4);
    EXPECT_EQ(readCfg.Buffer[4], 0x3FFF);   // erased, read as the blank word
    EXPECT_EQ(readCfg.ParityErrors, 0);
}

TEST(PicParityPart, FlashRoadEncodesTooAndReadsReportBadParity)
{
    Station s(BenchSetup{3}, "16C715");
    s.chip.setWord(0, 0x0123);
    s.chip.setWord(1, 0x0456);
    s.chip.stuckHigh = 0x0008;   // flips the parity of 0x0456... and not of words with bit 3 set
    PicReadJob read = readJob(s, 2, 0, pic::ReadProgramParity);
    ReadPicMemory(read, s.hw, s.progress);
    EXPECT_EQ(read.ParityErrors, 2);
    EXPECT_EQ(read.FirstParityError, 0);
}

// --- the frame ---------------------------------------------------------------

TEST(WorkerFrame, PortThatCannotBeOpenedStopsWithTheReason)
{
    Station s(BenchSetup{1}, "16F84");
    s.bench.ports.refuse("LPT1", EACCES);
    PicReadJob read = readJob(s, 16);
    read.Buffer.assign(read.Buffer.size(), 0x1234);
    ReadPicMemory(read, s.hw, s.progress);
    EXPECT_NE(read.PortError.find("LPT1"), std::string::npos);
    EXPECT_NE(read.PortError.find("ermission"), std::string::npos) << read.PortError;
    EXPECT_EQ(s.bench.board().accesses(), 0);
    EXPECT_EQ(read.Buffer[0], 0x1234);   // not a blank device

    PicProgramJob program = flashJob(s, {1, 2, 3});
    ProgramPicFlash(program, s.hw, s.progress);
    EXPECT_FALSE(program.PortError.empty());
    EXPECT_EQ(s.chip.commandCount(0x02), 0);
}

TEST(WorkerFrame, SerialPortThatCannotBeOpenedStopsTheJdmWorker)
{
    Station s(BenchSetup{0, {}, true}, "16F84");
    s.bench.ports.refuse("Com1", EBUSY);
    PicReadJob read = readJob(s, 4);
    ReadPicMemory(read, s.hw, s.progress);
    EXPECT_NE(read.PortError.find("Com1"), std::string::npos);
    EXPECT_TRUE(s.bench.serial().records().empty());
}

// A USB serial adapter pulled out in the middle of a read: the worker stops
// at its next item and reports the port, instead of a device that reads
// blank.
TEST(WorkerFrame, PortThatHangsUpStopsTheWorkerWithTheReason)
{
    struct Unplug final : platform::VirtualSerialPort::Listener {
        int left = 400;
        void changed(platform::VirtualSerialPort& port, const platform::VirtualSerialPort::Record&) override
        {
            if (--left == 0) port.hangUp();
        }
    } unplug;
    Station s(BenchSetup{0, {}, true}, "16F84");
    s.bench.serial().setListener(&unplug);
    PicReadJob read = readJob(s, 1024);
    ReadPicMemory(read, s.hw, s.progress);
    s.bench.serial().setListener(nullptr);
    EXPECT_EQ(read.PortError, "Port Com1 (/dev/ttyS0) failed: Input/output error (the device hung up: unplugged?)");
    EXPECT_LT(read.Current, 20);   // stopped, not run through all 1024 words
    EXPECT_FALSE(s.bench.portOpen());
}

TEST(WorkerFrame, MissingPortEndsTheThreadWithTheReason)
{
    Station s(BenchSetup{0, {}, true}, "16F84");
    PicReadJob job = readJob(s, 4);
    job.PortName = "Com7";
    ProgThread worker(job);
    NoProgress progress;
    worker.Start(progress);
    worker.Wait();
    EXPECT_TRUE(worker.Done());
    EXPECT_NE(worker.job().PortError.find("Com7"), std::string::npos);
    s.expectIdleAndClosed();
}

TEST(WorkerFrame, EmptyAreaPowersUpAndDownWithoutItems)
{
    Station s(BenchSetup{1}, "16F84");
    s.bench.board().clearTrace();
    PicReadJob read = readJob(s, 0);
    ReadPicMemory(read, s.hw, s.progress);
    EXPECT_EQ(s.chip.commandCount(0x04), 0);
    bool poweredUp = false;
    for (const auto& e : s.bench.board().trace()) poweredUp |= e.pins.vpp && e.pins.vdd;
    EXPECT_TRUE(poweredUp);
    s.expectIdleAndClosed();
}

// Records the progress calls and the thread they ran on.
class RecordingProgress final : public ProgressSink {
public:
    void InitProgress(int count) override { log("init " + std::to_string(count)); }
    void ResetProgress() override { log("reset"); }
    void ShowProgress(int current) override
    {
        log("show " + std::to_string(current));
        if (current == cancelAt && control) control->Terminate();
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    int cancelAt = -1;
    WorkerControl* control = nullptr;

private:
    void log(std::string s)
    {
        calls.push_back(std::move(s));
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(WorkerFrame, ProgressRunsOnTheWaitingThread)
{
    Station s(BenchSetup{1}, "16F84");
    RecordingProgress gui;
    CallQueue calls;
    SyncedProgress progress(gui, calls);
    ProgThread worker(readJob(s, 3));
    worker.Start(progress);
    while (!worker.Done()) calls.Pump(5);
    calls.Pump();
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"init 3", "show 0", "show 1", "show 2", "reset"}));
    for (auto id : gui.threads) EXPECT_EQ(id, std::this_thread::get_id());
    s.expectIdleAndClosed();
}

// Cancel before any item of any of the three workers: that item is not
// begun, those before it are done, and the lines end idle with the port
// closed, no command bracket left open.
class CancelAnywhere : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(CancelAnywhere, LeavesIdleLinesAndAClosedPort)
{
    const auto [kind, at] = GetParam();
    Station s(BenchSetup{kind == 2 ? 1 : 0}, kind == 2 ? "16C622" : "16F84");
    RecordingProgress gui;
    CallQueue calls;
    SyncedProgress progress(gui, calls);
    const auto image = randomImage(8, 0x3FFF, 99);
    auto run = [&](auto& worker) {
        gui.cancelAt = at;
        gui.control = &worker;
        worker.Start(progress);
        while (!worker.Done()) calls.Pump(5);
        EXPECT_EQ(worker.job().Current, at);
        EXPECT_EQ(worker.job().Completed, at);
        EXPECT_TRUE(worker.job().Stopped);
    };
    if (kind == 0) {
        ProgThread w(readJob(s, 8));
        run(w);
        EXPECT_EQ(w.job().Buffer[size_t(at)], 0);   // not read
    } else {
        auto programmed = [&] {
            if (at > 0) {
                EXPECT_EQ(s.chip.code()[size_t(at - 1)], image[size_t(at - 1)]);
            }
            EXPECT_EQ(s.chip.code()[size_t(at)], 0x3FFF);
        };
        if (kind == 1) {
            ProgramThread w(flashJob(s, image));
            run(w);
            programmed();
        } else {
            OverProgThread w(otpJob(s, image, 0x3FFF));
            run(w);
            programmed();
        }
    }
    EXPECT_EQ(gui.calls.back(), "reset");
    s.expectIdleAndClosed();
    EXPECT_EQ(ReadPhase, false);
    EXPECT_EQ(CriticalDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, CancelAnywhere,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 3, 6)));

// The port accesses that reach the bench, counted, and a stop asked for
// right after access number stopAfter has been made.
class StopAfterAccess final : public platform::PortIo {
public:
    StopAfterAccess() : inner_(platform::portIo()) { platform::setPortIo(this); }
    ~StopAfterAccess() override { platform::setPortIo(&inner_); }
    StopAfterAccess(const StopAfterAccess&) = delete;
    StopAfterAccess& operator=(const StopAfterAccess&) = delete;

    uint8_t in(uint16_t address) override
    {
        const uint8_t v = inner_.in(address);
        counted();
        return v;
    }
    void out(uint16_t address, uint8_t value) override
    {
        inner_.out(address, value);
        counted();
    }
    int accesses = 0;
    int stopAfter = -1;
    std::atomic<bool> stop{false};

private:
    void counted()
    {
        if (++accesses == stopAfter) stop = true;
    }
    platform::PortIo& inner_;
};

// The port accesses made before each item began.
class ItemStarts final : public ProgressSink {
public:
    explicit ItemStarts(const StopAfterAccess& port) : port_(port) {}
    void InitProgress(int) override {}
    void ResetProgress() override {}
    void ShowProgress(int) override { starts.push_back(port_.accesses); }
    std::vector<int> starts;

private:
    const StopAfterAccess& port_;
};

// A stop asked for once a word's last port access has been made, before
// the next word begins, on each of the three workers: the run ends there
// as stopped, with the words before done, and is no run that ended by
// itself with the rest missing (a verify of such a read would fail at the
// first word it missed).
TEST(WorkerFrame, AStopBetweenTwoWordsIsAStop)
{
    const auto image = randomImage(8, 0x3FFF, 5);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE("worker " + std::to_string(kind));
        auto run = [&](int stopAfter, std::vector<int>* starts) {
            Station s(BenchSetup{1}, kind == 2 ? "16C622" : "16F84");
            StopAfterAccess port;
            port.stopAfter = stopAfter;
            ItemStarts bar(port);
            const HardwareContext hw(&port.stop);
            JobStatus status;
            if (kind == 0) {
                PicReadJob job = readJob(s, 8);
                ReadPicMemory(job, hw, bar);
                status = job;
            } else if (kind == 1) {
                PicProgramJob job = flashJob(s, image);
                ProgramPicFlash(job, hw, bar);
                status = job;
            } else {
                PicOverProgJob job = otpJob(s, image, 0x3FFF);
                ProgramPicOtp(job, hw, bar);
                status = job;
            }
            if (starts) *starts = bar.starts;
            s.expectIdleAndClosed();
            return status;
        };
        std::vector<int> starts;
        const JobStatus whole = run(-1, &starts);
        ASSERT_EQ(starts.size(), 8u);
        EXPECT_FALSE(whole.Stopped);
        for (int word : {3, 7}) {
            const JobStatus cut = run(starts[size_t(word)], nullptr);
            EXPECT_TRUE(cut.Stopped) << "stopped before word " << word;
            EXPECT_EQ(cut.Completed, word);
        }
    }
}

}  // namespace
}  // namespace brennik
