#include "simulator/engine/simtest_support.h"

using namespace lurvex;
using namespace lurvex::test;

TEST(ModelSetup, SizesConfigWordAndEmptyProgram)
{
    const struct { int model, progsize, eesize, configword, gprs; } table[] = {
        {0, 512, 64, 0x3FF1, 36},   {1, 1024, 64, 0x3FF1, 68},  {2, 4096, 128, 0x3D71, 192},
        {3, 4096, 128, 0x3D71, 192}, {4, 8192, 256, 0x3D71, 368}, {5, 8192, 256, 0x3D71, 368},
        {6, 1024, 128, 0x3F50, 224}, {7, 2048, 128, 0x3F50, 224},
    };
    for (const auto& t : table) {
        auto s = makesim(t.model);
        EXPECT_EQ(s->progsize, t.progsize);
        EXPECT_EQ(s->eesize, t.eesize);
        EXPECT_EQ(s->configword, t.configword);
        EXPECT_EQ(s->proglength, 0);
        EXPECT_EQ(static_cast<int>(s->progmem.size()), t.progsize);
        EXPECT_EQ(s->tables.gprcount(), t.gprs);
        EXPECT_EQ(s->tables.sfrnames.back(), "TMR0 Prescaler");
    }
}

TEST(ModelSetup, StoredModelOutsideRangeUsesModel1)
{
    auto s = std::make_unique<Simulator>();
    s->apppath = std::string(BRK_TEST_DIR) + "/models/";
    s->mcumodel = 9;
    ASSERT_EQ(s->setupmodel().status, CfgStatus::Ok);
    EXPECT_EQ(s->mcumodel, 1);
    EXPECT_EQ(s->progsize, 1024);
}

// The model dialog's arrow keys: one box at a time, held at both ends; a
// model without a box of its own (16F627, 16F628) goes to the first or last.
TEST(ModelSetup, ArrowKeysStepTheDialogsChoice)
{
    const struct { int chosen, step, next; } table[] = {
        {1, 1, 2}, {1, -1, 0}, {0, -1, 0}, {5, 1, 5}, {4, 1, 5}, {6, 1, 0}, {6, -1, 5}, {7, 1, 0}, {-1, -1, 5},
    };
    for (const auto& t : table) EXPECT_EQ(steppedmodel(t.chosen, t.step), t.next) << t.chosen << " " << t.step;
}

TEST(ModelSetup, MissingModelFileIsReported)
{
    Simulator s;
    s.apppath = "/nonexistent/";
    CfgResult r = s.setupmodel();
    EXPECT_EQ(r.status, CfgStatus::Missing);
    EXPECT_EQ(r.message, "File 'pic16f84.cfg' could not be found.\r\nThe program will now end.");
}

TEST(Reset, RegistersFromTheModelFileAndKeptProgram)
{
    for (int m = 0; m < modelcount; ++m) {
        auto s = makesim(m);
        loadwords(*s, {movlw(5), movwf(0x20), call(3), sleepw});
        s->setbreakpoint(0, "0002");
        run(*s, 3);
        s->clean();
        EXPECT_EQ(s->regfile[reg::status], 0x18);
        EXPECT_EQ(s->regfile[reg::option], 0xFF);
        EXPECT_EQ(s->regfile[0x20], 0);
        EXPECT_EQ(s->stackptr, 8);
        EXPECT_TRUE(s->lastinst().empty());
        EXPECT_EQ(s->instcount, 0);
        EXPECT_EQ(s->cyclecount, 0);
        EXPECT_EQ(s->proglength, 4);
        EXPECT_EQ(s->progmem[0], movlw(5));
        EXPECT_EQ(s->breakpoint(0), "0002");
        // Every register of the SFR list holds its reset value, all else 0.
        std::array<int, regcount> want{};
        for (int i = 0; i + 1 < s->tables.sfrcount(); ++i)
            want[static_cast<size_t>(s->tables.sfraddrs[static_cast<size_t>(i)])] = s->tables.sfrreset[static_cast<size_t>(i)];
        EXPECT_EQ(s->regfile, want) << m;
    }
}

TEST(Reset, AnalogPinRolesFromResetRegisters)
{
    auto a = makesim(5);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(a->analogpin[static_cast<size_t>(i)]);
    EXPECT_FALSE(a->analogpin[8]);
    EXPECT_FALSE(a->analogpin[9]);
    auto c = makesim(7);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(c->analogpin[static_cast<size_t>(i)]);
    auto f = makesim(1);
    for (bool b : f->analogpin) EXPECT_FALSE(b);
}

TEST(Registers, BankedAndIndirectAccess)
{
    auto s = makesim(5);
    s->regfile[reg::status] |= 0x20;  // RP0
    EXPECT_EQ(s->readregister(0x01), 0xFF);  // OPTION_REG through 081h
    s->writeregister(0x20, 0x5A);
    EXPECT_EQ(s->regfile[0xA0], 0x5A);
    s->regfile[reg::status] = 0x18 | 0x80;  // IRP, bank 0
    s->regfile[reg::fsr] = 0x20;
    EXPECT_EQ(s->bankedindex(0), 0x120);
    s->writeregister(0, 0x33);
    EXPECT_EQ(s->regfile[0x120], 0x33);
    s->regfile[reg::status] = 0x18 | 0x60;  // bank 3: 1F0h reaches the shared 070h
    s->writeregister(0x70, 0x44);
    EXPECT_EQ(s->regfile[0x70], 0x44);
    // A write through a mask of 1Fh keeps only those bits (PCLATH).
    s->writeregister(0x0A, 0xFF);
    EXPECT_EQ(s->regfile[reg::pclath], 0x1F);
}

TEST(Registers, PclWriteJumpsWithExtraCycle)
{
    auto s = makesim(1);
    s->regfile[reg::pclath] = 0x03;
    s->writeregister(0x02, 0x5A);
    EXPECT_EQ(s->pcreg, 0x035A);
    EXPECT_EQ(s->regfile[reg::pcl], 0x5A);
    EXPECT_EQ(s->cyclecount, 4);
    s->pcreg = 8191;
    s->incrementpc();
    EXPECT_EQ(s->pcreg, 0);
    EXPECT_EQ(s->regfile[reg::pcl], 0);
}

TEST(Registers, StackWrapsAfterEightLevels)
{
    auto s = makesim(1);
    std::vector<int> ptrs;
    for (int i = 1; i <= 9; ++i) {
        s->stackpush();
        s->hwstack[static_cast<size_t>(s->stackptr)] = i;
        ptrs.push_back(s->stackptr);
    }
    EXPECT_EQ(ptrs, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
    EXPECT_EQ(s->hwstack[1], 9);
    s->stackpop();
    EXPECT_EQ(s->stackptr, 8);
}

TEST(Registers, Timer0PrescalerRatios)
{
    const struct { int option; int ticks; int tmr0; } table[] = {
        {0x00, 2, 1},   {0x00, 3, 1},    {0x00, 4, 2},    {0x01, 4, 1},   {0x02, 8, 1},
        {0x07, 255, 0}, {0x07, 256, 1},  {0x08, 1, 1},    {0x0F, 5, 5},   {0x20, 10, 0},
    };
    for (const auto& t : table) {
        auto s = makesim(1);
        s->regfile[reg::option] = t.option;
        for (int i = 0; i < t.ticks; ++i) s->cycletick();
        EXPECT_EQ(s->regfile[reg::tmr0], t.tmr0) << std::hex << t.option << " " << std::dec << t.ticks;
        EXPECT_EQ(s->cyclecount, 4 * t.ticks);
    }
}

TEST(Registers, Timer0OverflowAndPrescalerClearedByWrite)
{
    auto s = makesim(1);
    s->regfile[reg::option] = 0x08;
    s->regfile[reg::tmr0] = 0xFF;
    s->tmr0increment();
    EXPECT_EQ(s->regfile[reg::tmr0], 0);
    EXPECT_TRUE(s->regfile[reg::intcon] & 0x04);

    s->regfile[reg::option] = 0x02;  // PSA 0, ratio 8
    s->prescount = 5;
    s->writeregister(0x01, 0x10);
    EXPECT_EQ(s->prescount, 0);
    // A count above a smaller new ratio advances at the next call.
    s->prescount = 6;
    s->regfile[reg::option] = 0x00;
    s->tmr0increment();
    EXPECT_EQ(s->regfile[reg::tmr0], 0x11);
    EXPECT_EQ(s->prescount, 0);
}

TEST(Registers, FlagHelpers)
{
    const struct { char op; int a, b, flags; } table[] = {
        {'s', 5, 5, 0x03}, {'s', 4, 5, 0x00}, {'a', 8, 8, 0x02}, {'a', 0x3C, 0xC4, 0x03},
        {'a', 0xF0, 0x10, 0x01}, {'s', 0x10, 0x01, 0x01}, {'s', 0x01, 0x10, 0x02},
    };
    for (const auto& t : table)
        EXPECT_EQ(t.op == 's' ? subflags(t.a, t.b) : addflags(t.a, t.b), t.flags) << t.op << t.a << "," << t.b;
    EXPECT_EQ(zeroflag(0), 0x04);
    EXPECT_EQ(zeroflag(1), 0x00);
}

TEST(Listing, DisassemblerWindowFollowsTheOption)
{
    struct Progress : SimObserver {
        std::vector<std::string> labels;
        void listingprogress(const std::string& a, const std::string& b) override { labels.push_back(a + "|" + b); }
    } progress;
    auto s = makesim(1);
    s->setobserver(&progress);
    loadwords(*s, {0x3055, 0x0089, 0x3B00});
    EXPECT_EQ(s->disasmlisting(true).substr(0, 3), "---");
    EXPECT_TRUE(progress.labels.empty());
    s->noopcodes = "ON";
    EXPECT_EQ(s->disasmlisting(false).substr(0, 3), ";--");
    EXPECT_EQ(progress.labels, (std::vector<std::string>{"Performing pass 1.|Line  1", "Performing pass 1.|Line  2",
                                                         "Performing pass 1.|Line  3"}));
    EXPECT_EQ(s->disasmlisting(true).substr(0, 3), "---");
    EXPECT_EQ(s->disasmtext, "UNRECOGNIZED");
}

TEST(Refresh, ResetAndModelSetupRefreshTheOpenViews)
{
    struct Log : SimObserver {
        std::string calls;
        void refreshscreen() override { calls += "E"; }
        void printprogrammemory() override { calls += "M"; }
        void eepromprint() override { calls += "P"; }
        void printstack() override { calls += "S"; }
        void drawlines() override { calls += "B"; }
        void refreshpic(PinView) override { calls += "R"; }
    } log;
    auto s = makesim(1);
    s->setobserver(&log);
    for (int w = 0; w < windowcount; ++w) s->setwindowopen(static_cast<Window>(w), true);
    s->clean();
    EXPECT_EQ(log.calls, "MPSBRRRRE");
    log.calls.clear();
    ASSERT_EQ(s->setupmodel().status, CfgStatus::Ok);
    EXPECT_EQ(log.calls, "MPSBRRRRE" "MPSRRRR");  // the reset's, then the setup's own (no breakpoints)
    log.calls.clear();
    s->executestep();
    EXPECT_EQ(log.calls, "EPSBRRRR");  // no program memory viewer after a step
}
