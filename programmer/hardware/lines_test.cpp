#include "programmer/hardware/lines.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/tait.h"
#include "programmer/hardware/virtual/bench.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::BoardVariant;
using bench::TargetPins;
using bench::VirtualBench;

struct LineCase {
    int type;
    bool api;
    bool inverted;   // board with inverters on every line, flags set to undo them
    std::string name() const
    {
        return "type" + std::to_string(type) + (api ? "_api" : "") + (inverted ? "_inverted" : "");
    }
};

std::vector<LineCase> lineCases()
{
    std::vector<LineCase> cases;
    for (int type : {0, 1, 3, 4, 6, 7, 8, 9, 10, 99})
        for (bool inverted : {false, true}) {
            cases.push_back({type, false, inverted});
            if (type == 0) cases.push_back({type, true, inverted});
        }
    return cases;
}

class LineOperations : public ::testing::TestWithParam<LineCase> {
protected:
    LineOperations()
        : bench_(BenchSetup{GetParam().type, GetParam().inverted ? inverters(GetParam().type) : BoardVariant{},
                            GetParam().api})
    {
        bench_.board().manualVpp = false;
        EXPECT_FALSE(OpenPort(bench_.portName()).failed());
    }
    ~LineOperations() override { ClosePort(); }

    // Inverters in every line that has an inversion flag (WILLEPRO's supply
    // has none).
    static BoardVariant inverters(int type) { return {true, true, true, type != 10, true}; }
    const TargetPins& pins() { return bench_.board().pins(); }
    bool hasVcc() const { return GetParam().type != 0 && GetParam().type != 9 && GetParam().type != 99; }
    bool hasVpp() const { return GetParam().type != 99; }

    VirtualBench bench_;
};

// Whatever the circuit's inverters, flags that undo them give the chip the
// same levels: the operations and the data-in polarity are decoded right.
TEST_P(LineOperations, DriveTheChipsPinsAndReadDataBack)
{
    VccOff();
    if (hasVcc()) {
        EXPECT_FALSE(pins().vdd);
    }
    EXPECT_FALSE(pins().vpp);
    VccOn();
    EXPECT_TRUE(pins().vdd);
    VppOn();
    EXPECT_EQ(pins().vpp, hasVpp());
    for (uint8_t request : {0, 1, 2, 3, 1, 0}) {
        SetLines(request);
        SCOPED_TRACE(int(request));
        EXPECT_EQ(pins().data, (request & 1) != 0);
        EXPECT_EQ(pins().clock, (request & 2) != 0);
        // No chip in the socket: data in shows the host's own data line.
        EXPECT_EQ(DataIn, request & 1);
        EXPECT_EQ(ReadDataIn(), GetParam().type == 9 ? 1 : request & 1);   // AN589 releases the line to read
    }
    // The same levels without the samples: DataIn stays as it was.
    const uint8_t sampled = DataIn;
    for (uint8_t level : {1, 3, 2, 0}) {
        DriveLines(std::array{level}, 0);
        SCOPED_TRACE("driven " + std::to_string(level));
        EXPECT_EQ(pins().data, (level & 1) != 0);
        EXPECT_EQ(pins().clock, (level & 2) != 0);
        EXPECT_EQ(LineState, level);
        EXPECT_EQ(DataIn, sampled);
    }
    SetData(1);
    SetClock(1);
    EXPECT_TRUE(pins().data && pins().clock);
    SetData(0);
    EXPECT_FALSE(pins().data);
    EXPECT_TRUE(pins().clock);
    EXPECT_EQ(LineState, 2);
    VppOff();
    EXPECT_FALSE(pins().vpp);
    VccOff();
    EXPECT_FALSE(pins().vpp);
    if (hasVcc()) {
        EXPECT_FALSE(pins().vdd);
    }
    // The data-register types idle data and clock at 0; AN589 releases its
    // data driver; the others keep the last levels.
    const int t = GetParam().type;
    if (t != 0 && t != 9 && t != 10 && t != 99) {
        EXPECT_FALSE(pins().clock || pins().data);
    }
    if (t == 9) {
        EXPECT_TRUE(pins().data);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, LineOperations, ::testing::ValuesIn(lineCases()),
                         [](const auto& info) { return info.param.name(); });

// The register bytes of one power cycle from an all-zero register, for each
// parallel type without inversion: VccOn, VppOn, SetLines(3), VppOff, VccOff.
struct RegisterCase {
    int type;
    bool control;   // the bytes are the control register's
    uint8_t afterVccOn, afterVppOn, afterLines3, afterVppOff, afterVccOff;
};

class RegisterBytes : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterBytes, FollowTheWiring)
{
    const RegisterCase& c = GetParam();
    VirtualBench b(BenchSetup{c.type});
    auto reg = [&] { return c.control ? b.parallel()->controlRegister() : b.parallel()->dataRegister(); };
    VccOn();
    EXPECT_EQ(reg(), c.afterVccOn);
    VppOn();
    EXPECT_EQ(reg(), c.afterVppOn);
    SetLines(3);
    EXPECT_EQ(reg(), c.afterLines3);
    VppOff();
    EXPECT_EQ(reg(), c.afterVppOff);
    VccOff();
    EXPECT_EQ(reg(), c.afterVccOff);
}

INSTANTIATE_TEST_SUITE_P(
    ParallelTypes, RegisterBytes,
    ::testing::Values(RegisterCase{1, false, 0x18, 0x1C, 0x1F, 0x1B, 0x00},
                      RegisterCase{3, false, 0x14, 0x1C, 0x1F, 0x17, 0x10},
                      // Fun-Card: VPP is active low on D4, so idle keeps D4 set.
                      RegisterCase{4, false, 0x07, 0x07, 0x67, 0x77, 0x10},
                      RegisterCase{6, false, 0x04, 0x0C, 0x0F, 0x07, 0x00},
                      RegisterCase{7, false, 0x18, 0x1C, 0x1F, 0x1B, 0x00},
                      RegisterCase{8, false, 0x0C, 0x8C, 0xBC, 0x3C, 0x00},
                      RegisterCase{9, false, 0x00, 0x08, 0x0B, 0x13, 0x37},
                      RegisterCase{10, true, 0x06, 0x06, 0x06, 0x0F, 0x09},
                      RegisterCase{99, false, 0x00, 0x00, 0x00, 0x00, 0x00}),
    [](const auto& info) { return "type" + std::to_string(info.param.type); });

TEST(Lines, IODelayTenTakesElevenSamplesAndKeepsTheLast)
{
    for (int type : {0, 1, 6}) {
        VirtualBench b(BenchSetup{type});
        IODelay = 10;
        const int64_t before = b.board().accesses();
        SetLines(1);
        // JDM: one modem-control write; parallel: read-modify-write.
        EXPECT_EQ(b.board().accesses() - before, (type == 0 ? 1 : 2) + 11) << type;
        EXPECT_EQ(DataIn, 1);
    }
}

// A run of levels without samples costs one port call per change: a
// parallel port's data register is read once for the run, a JDM through
// the serial-port functions is told only of the line that changes.
TEST(Lines, DrivenLevelsCostOneCallEach)
{
    const uint8_t levels[] = {1, 3, 1, 0, 2, 1};   // the last changes both lines
    for (const auto& [type, api, calls] : {std::tuple{0, true, 7}, std::tuple{0, false, 6}, std::tuple{1, false, 7}}) {
        SCOPED_TRACE(std::to_string(type) + (api ? " api" : ""));
        VirtualBench b(BenchSetup{type, {}, api});
        ASSERT_FALSE(OpenPort(b.portName()).failed());
        SetLines(0);
        LineState = 0;
        const int64_t accesses = b.board().accesses();
        const size_t records = b.serial().records().size();
        DriveLines(levels, 0);
        EXPECT_EQ(api ? int(b.serial().records().size() - records) : int(b.board().accesses() - accesses), calls);
        EXPECT_TRUE(b.board().pins().data && !b.board().pins().clock) << "the last level: data 1, clock 0";
        ClosePort();
    }
}

TEST(Lines, InvertedJdmLinesDriveBothHighForZero)
{
    VirtualBench b(BenchSetup{0});
    InvertDataOut = InvertSCK = true;
    SetLines(0);
    EXPECT_EQ(b.uart()->mcr(), 0x03);
    SetLines(3);
    EXPECT_EQ(b.uart()->mcr(), 0x00);
}

TEST(Lines, JdmChargeWaitsOnlyWhenBreakWasOff)
{
    VirtualBench b(BenchSetup{0});
    VppOff();
    int64_t t0 = b.clock.nowNs();
    VppOn();
    const int64_t cold = b.clock.nowNs() - t0;
    EXPECT_GE(cold, 350'000'000);
    EXPECT_EQ(b.uart()->bytesSent(), 3);
    EXPECT_EQ(b.uart()->lcr(), 0x47);
    // Break already on: no 350 ms wait, the three bytes still go out.
    t0 = b.clock.nowNs();
    VppOn();
    const int64_t warm = b.clock.nowNs() - t0;
    EXPECT_LT(warm, 10'000'000);
    EXPECT_GE(cold - warm, 350'000'000);
    EXPECT_LT(cold - warm, 350'010'000);
    EXPECT_EQ(b.uart()->bytesSent(), 6);
}

TEST(Lines, JdmChargeThroughSerialFunctionsAlwaysWaitsAndSetsSpeed)
{
    VirtualBench b(BenchSetup{0, {}, true});
    ASSERT_FALSE(OpenPort("Com1").failed());
    for (int i = 0; i < 2; ++i) {
        const int64_t t0 = b.clock.nowNs();
        VppOn();
        EXPECT_GE(b.clock.nowNs() - t0, 350'000'000);
    }
    EXPECT_EQ(b.serial().params().baud, 115200);
    EXPECT_EQ(b.serial().params().stopBits, 2);
    EXPECT_EQ(b.serial().written(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(b.serial().breakOn());
    ClosePort();
}

TEST(Lines, JdmChargeGivesUpOnATransmitterThatNeverEmpties)
{
    VirtualBench b(BenchSetup{0});
    b.uart()->transmitterStuck = true;
    const int64_t t0 = b.clock.nowNs();
    VppOn();
    const int64_t spent = b.clock.nowNs() - t0;
    EXPECT_EQ(b.uart()->lcr(), 0x47);   // the sequence still ends with break on
    EXPECT_LT(spent, 350'000'000 + 3 * 101'000'000LL);
}

TEST(Lines, JdmPowerControlSequences)
{
    VirtualBench b(BenchSetup{0});
    PowerControl = true;
    VccDelay = 3500;
    SetLines(3);
    const int64_t t0 = b.clock.nowNs();
    VccOn();
    // VppOff (break off), both lines 0, VccDelay, break on, 150 ms.
    EXPECT_EQ(b.uart()->mcr(), 0x00);
    EXPECT_EQ(b.uart()->lcr(), 0x47);
    EXPECT_GE(b.clock.nowNs() - t0, 150'000'000 + 3'500'000);
    EXPECT_LT(b.clock.nowNs() - t0, 154'000'000);
    VccOff();
    EXPECT_EQ(b.uart()->mcr(), 0x03);
    EXPECT_EQ(b.uart()->lcr(), 0x47);
    PowerControl = false;
    const int64_t t1 = b.clock.nowNs();
    VccOn();
    EXPECT_EQ(b.clock.nowNs(), t1);   // nothing without power control
}

TEST(Lines, InvertMclrOnJdmSwapsChargeAndRelease)
{
    VirtualBench b(BenchSetup{0});
    InvertMCLR = true;
    VppOn();
    EXPECT_EQ(b.uart()->lcr(), 0x07);
    EXPECT_EQ(b.uart()->bytesSent(), 0);
    VppOff();
    EXPECT_EQ(b.uart()->bytesSent(), 3);
    EXPECT_EQ(b.uart()->lcr(), 0x47);
}

TEST(Lines, ProPicTakesVppFromThePinCount)
{
    struct Case { int pins; uint8_t bit; };
    for (Case c : {Case{18, 0x08}, Case{8, 0x08}, Case{40, 0x10}, Case{28, 0x10}, Case{24, 0x00}}) {
        VirtualBench b(BenchSetup{6, {}, false, c.pins});
        RawMclrHigh();
        EXPECT_EQ(b.parallel()->dataRegister(), c.bit) << c.pins;
        const int64_t t0 = b.clock.nowNs();
        RawMclrLow();
        EXPECT_EQ(b.parallel()->dataRegister(), 0) << c.pins;
        EXPECT_GE(b.clock.nowNs() - t0, 100'000) << c.pins;
    }
}

TEST(Lines, An589WaitsAroundVpp)
{
    VirtualBench b(BenchSetup{9});
    int64_t t0 = b.clock.nowNs();
    RawMclrHigh();
    EXPECT_GE(b.clock.nowNs() - t0, 20'000'000);
    EXPECT_TRUE(b.board().pins().vpp);
    t0 = b.clock.nowNs();
    RawMclrLow();
    EXPECT_GE(b.clock.nowNs() - t0, 1'000'000);
    EXPECT_LT(b.clock.nowNs() - t0, 2'000'000);
    EXPECT_FALSE(b.board().pins().vpp);
}

TEST(Lines, OutHighOnlyOnTheTypesThatHonourIt)
{
    for (int type : {1, 3, 7, 4, 6, 8}) {
        VirtualBench b(BenchSetup{type});
        OutHigh = true;
        VccOn();
        VccOff();
        const bool honours = type == 1 || type == 3 || type == 7;
        EXPECT_EQ(b.parallel()->dataRegister() == 0xFF, honours) << type;
    }
}

TEST(Lines, An589SetsD2DuringTheReadPhaseOnly)
{
    VirtualBench b(BenchSetup{9});
    ReadPhase = true;
    SetLines(3);
    EXPECT_EQ(b.parallel()->dataRegister() & 0x07, 0x07);
    ReadPhase = false;
    SetLines(3);
    EXPECT_EQ(b.parallel()->dataRegister() & 0x07, 0x03);
}

TEST(Lines, InvertVppChangesNoLevel)
{
    for (bool flag : {false, true}) {
        VirtualBench b(BenchSetup{1});
        InvertVPP = flag;
        VccOn();
        VppOn();
        EXPECT_EQ(b.parallel()->dataRegister(), 0x1C) << flag;
        VccOff();
        EXPECT_EQ(b.parallel()->dataRegister(), 0x00) << flag;
    }
}

TEST(Lines, TypesWithoutLinesWriteAndSampleNothing)
{
    for (int type : {2, 5}) {
        VirtualBench b(BenchSetup{type});
        DataIn = 1;
        SetLines(3);
        VccOn();
        VppOn();
        EXPECT_EQ(b.board().accesses(), 0) << type;
        EXPECT_EQ(DataIn, 1);
    }
}

TEST(Lines, TypeListMatchesTheDialog)
{
    const auto& types = ProgrammerTypes();
    ASSERT_EQ(types.size(), 11u);
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(types[i].type, int(i));
    EXPECT_STREQ(types[0].caption, "JDM Programmer");
    EXPECT_STREQ(types[6].caption, "ProPic 2 Programmer");
    EXPECT_TRUE(types[0].serial);
    ASSERT_NE(FindProgrammerType(99), nullptr);
    EXPECT_EQ(FindProgrammerType(11), nullptr);
}

// The value a parallel port's control register gets right after it is
// claimed is the one the lines' idle leaves there.
TEST(Lines, ParallelIdleControlIsWhereVccOffLeavesTheControlRegister)
{
    for (const bool invert : {false, true}) {
        VirtualBench b(BenchSetup{10});
        InvertMCLR = invert;
        VccOn();
        VppOn();
        VccOff();
        EXPECT_EQ(b.parallel()->controlRegister() & 0x0F, ParallelIdleControl()) << invert;
        InvertMCLR = false;
    }
}

// What a termination signal leaves a parallel port at (ParallelLinesAtRest)
// is what a normal end leaves it at: for every parallel type with lines
// here, every flag setting and registers found with all bits high, none or
// a pattern, the lines named are at their rest levels after an operation's
// line calls and VccOff, and no line call touches a bit outside them (such a
// bit would be given back as found, still driving the programmer).
TEST(Lines, ParallelRestIsWhereANormalEndLeavesTheLines)
{
    struct Flags {
        const char* name;
        bool invert, outHigh;
    };
    const Flags settings[] = {{"plain", false, false}, {"inverted", true, false}, {"OutHigh", false, true}};
    for (const int type : {1, 3, 4, 5, 6, 7, 8, 9, 10, 99})
        for (const Flags& flags : settings)
            for (const int found : {0x00, 0xFF, 0x5A, 0xA5}) {
                SCOPED_TRACE("type " + std::to_string(type) + ", " + flags.name + ", found " + std::to_string(found));
                VirtualBench b(BenchSetup{type});
                InvertDataOut = InvertSCK = InvertMCLR = InvertVCC = flags.invert;
                OutHigh = flags.outHigh;
                b.parallel()->write(0, uint8_t(found));
                b.parallel()->write(2, uint8_t(found));
                const platform::ParallelRest rest = ParallelLinesAtRest();
                auto untouched = [&](const char* step) {
                    EXPECT_EQ(b.parallel()->dataRegister() & ~rest.dataLines, found & ~rest.dataLines) << step;
                    EXPECT_EQ(b.parallel()->controlRegister() & 0x0F & ~rest.controlLines,
                              found & 0x0F & ~rest.controlLines)
                        << step;
                };
                if (type == 5) {
                    TaitStart();
                    untouched("start");
                    TaitReadWord();
                } else {
                    VccOn();
                    untouched("VccOn");
                    VppOn();
                    untouched("VppOn");
                    for (uint8_t request : {3, 1, 2}) SetLines(request);
                    ReadPhase = true;
                    SetLines(3);
                    ReadPhase = false;
                    ReadDataIn();
                    untouched("lines");
                    SetLines(0);
                }
                VppOff();
                VccOff();
                untouched("VccOff");
                EXPECT_EQ(b.parallel()->dataRegister() & rest.dataLines, rest.data & rest.dataLines);
                EXPECT_EQ(b.parallel()->controlRegister() & rest.controlLines, rest.control & rest.controlLines);
                // Supply and VPP are among the lines named.
                EXPECT_FALSE(rest == platform::ParallelRest{});
            }
    OutHigh = false;
}

// The window's start and its dialogs leave a parallel programmer's port
// where a normal end and a stop leave it, the TAFE programmer's registers
// (driven as a byte port) included, whatever its registers held before.
TEST(Lines, PutLinesAtRestLeavesAParallelPortWhereANormalEndDoes)
{
    for (const int type : {1, 2, 4, 9, 10})
        for (const int found : {0xFF, 0x5A}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", found " + std::to_string(found));
            VirtualBench b(BenchSetup{type});
            b.parallel()->write(0, uint8_t(found));
            b.parallel()->write(2, uint8_t(found));
            const std::string port = b.portName();
            ClosePort();
            ASSERT_TRUE(PutLinesAtRest(port));
            const platform::ParallelRest rest = ParallelLinesAtRest();
            EXPECT_EQ(b.parallel()->dataRegister() & rest.dataLines, rest.data & rest.dataLines);
            EXPECT_EQ(b.parallel()->controlRegister() & rest.controlLines, rest.control & rest.controlLines);
        }
}

// A serial programmer leaves no parallel register to put to rest.
TEST(Lines, TheJdmHasNoParallelLinesAtRest)
{
    VirtualBench b(BenchSetup{0});
    EXPECT_EQ(ParallelLinesAtRest(), platform::ParallelRest{});
}

}  // namespace
}  // namespace brennik
