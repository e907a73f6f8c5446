#include "simulator/engine/simtest_support.h"

using namespace lurvex;
using namespace lurvex::test;

namespace {

// The unlocked write of a model group: registers in bank `bank`, EECON2 at f.
std::vector<int> unlockedwrite(int eecon2, int eecon1)
{
    return {movlw(0x55), movwf(eecon2), movlw(0xAA), movwf(eecon2), bsf(eecon1, 1)};
}

struct Unit {
    int model, eedata, eeadr, eecon1, status, eecon2f, eecon1f, eeifreg, eeifbit;
};
const Unit units[] = {
    {1, 0x08, 0x09, 0x88, 0x38, 0x09, 0x08, 0x88, 0x10},
    {5, 0x10C, 0x10D, 0x18C, 0x78, 0x0D, 0x0C, reg::pir2, 0x10},
    {7, 0x9A, 0x9B, 0x9C, 0x38, 0x1D, 0x1C, reg::pir1, 0x80},
};

std::unique_ptr<Simulator> prepared(const Unit& u, std::vector<int> prog, int addr = 3, int data = 0x42)
{
    auto s = makesim(u.model);
    s->regfile[static_cast<size_t>(u.eeadr)] = addr;
    s->regfile[static_cast<size_t>(u.eedata)] = data;
    s->regfile[static_cast<size_t>(u.eecon1)] = 0x04;  // WREN
    s->regfile[reg::status] = u.status;                // the bank of EECON1/EECON2
    for (size_t i = 0; i < prog.size(); ++i) s->progmem[i] = static_cast<uint16_t>(prog[i]);
    s->proglength = static_cast<int>(prog.size());
    return s;
}

}  // namespace

TEST(Eeprom, WriteCompletesAtItsStep)
{
    for (const Unit& u : units) {
        auto prog = unlockedwrite(u.eecon2f, u.eecon1f);
        for (int i = 0; i < 300; ++i) prog.push_back(nop);
        auto s = prepared(u, prog);
        run(*s, 5);
        EXPECT_TRUE(s->eewriting) << u.model;
        EXPECT_TRUE(s->regfile[static_cast<size_t>(u.eecon1)] & 0x02);
        // Changing EEADR/EEDATA during the write changes nothing.
        s->regfile[static_cast<size_t>(u.eeadr)] = 9;
        s->regfile[static_cast<size_t>(u.eedata)] = 0x99;
        run(*s, 248);  // the 249th step of the write
        EXPECT_EQ(s->eemem[3], 0) << u.model;
        run(*s, 1);    // the 250th
        EXPECT_EQ(s->eemem[3], 0x42) << u.model;
        EXPECT_EQ(s->eemem[9], 0);
        EXPECT_TRUE(s->regfile[static_cast<size_t>(u.eeifreg)] & u.eeifbit) << u.model;
        EXPECT_FALSE(s->regfile[static_cast<size_t>(u.eecon1)] & 0x02);
        EXPECT_FALSE(s->eewriting);
    }
}

TEST(Eeprom, ShortWriteTimeCompletesInTheStartingStep)
{
    for (int t : {0, 4}) {
        auto s = prepared(units[0], unlockedwrite(0x09, 0x08));
        s->eewritetime = t;
        run(*s, 5);
        EXPECT_EQ(s->eemem[3], 0x42) << t;
    }
}

TEST(Eeprom, BrokenSequencesDoNotWrite)
{
    const Unit& u = units[0];
    auto interleaved = unlockedwrite(0x09, 0x08);
    interleaved.insert(interleaved.begin() + 2, nop);
    auto nowren = prepared(u, unlockedwrite(0x09, 0x08));
    nowren->regfile[0x88] = 0;
    run(*nowren, 5);
    EXPECT_FALSE(nowren->eewriting);
    EXPECT_FALSE(nowren->regfile[0x88] & 0x02);  // WR cleared by the failed state 4

    auto s = prepared(u, interleaved);
    run(*s, 6);
    EXPECT_FALSE(s->eewriting);

    // An interrupt entry inside the sequence cancels it.
    auto i = prepared(u, unlockedwrite(0x09, 0x08));
    run(*i, 2);
    i->regfile[reg::intcon] = 0x92;  // GIE, INTE, INTF
    run(*i, 1);
    EXPECT_EQ(i->lastinst(), "INTERRUPT!");
    EXPECT_EQ(i->eeunlockstate, 0);

    // WR set without the sequence stays set until a read request clears it.
    auto w = prepared(u, {bsf(0x08, 1), nop, bsf(0x08, 0), nop});
    run(*w, 2);
    EXPECT_FALSE(w->eewriting);
    EXPECT_TRUE(w->regfile[0x88] & 0x02);
    run(*w, 1);
    EXPECT_FALSE(w->regfile[0x88] & 0x03);
}

TEST(Eeprom, ReadRequests)
{
    const Unit& u = units[0];
    auto s = prepared(u, {bsf(0x08, 0), bsf(0x08, 0)}, 5, 0x11);
    s->eemem[5] = 0x77;
    run(*s, 1);
    EXPECT_EQ(s->regfile[0x08], 0x77);
    EXPECT_FALSE(s->regfile[0x88] & 0x01);
    s->regfile[0x09] = 64;  // beyond the 64 bytes: EEDATA unchanged
    run(*s, 1);
    EXPECT_EQ(s->regfile[0x08], 0x77);
}

TEST(Eeprom, ProgramMemorySelectedOn87x)
{
    const Unit& u = units[1];
    auto r = prepared(u, {bsf(0x0C, 0)}, 2);
    r->eemem[2] = 0x66;
    r->regfile[0x18C] = 0x80;  // EEPGD
    run(*r, 1);
    EXPECT_EQ(r->regfile[0x10C], 0x42);
    EXPECT_FALSE(r->regfile[0x18C] & 0x01);

    auto w = prepared(u, unlockedwrite(0x0D, 0x0C));
    w->regfile[0x18C] = 0x84;
    run(*w, 5);
    EXPECT_FALSE(w->eewriting);
}

TEST(Eeprom, WriteBeyondTheEepromIsDropped)
{
    auto prog = unlockedwrite(0x09, 0x08);
    auto s = prepared(units[0], prog, 0xC3, 0x5A);
    s->eewritetime = 4;
    // Storage behind the 64 bytes of the model, so that a write past the
    // bound lands in a cell the test can read instead of in foreign memory.
    s->eemem.resize(256, 0);
    const std::vector<uint8_t> before = s->eemem;
    run(*s, 5);
    EXPECT_EQ(s->eemem[0xC3], 0);
    EXPECT_EQ(s->eemem, before);
    EXPECT_TRUE(s->regfile[0x88] & 0x10);  // completion flagged as for any write
}

TEST(Eeprom, CompletionInterruptsOn62x)
{
    auto prog = unlockedwrite(0x1D, 0x1C);
    prog.push_back(nop);
    auto s = prepared(units[2], prog);
    s->eewritetime = 4;
    s->regfile[reg::pie1] = 0x80;
    s->regfile[reg::intcon] = 0xC0;
    run(*s, 6);
    EXPECT_EQ(s->lastinst(), "INTERRUPT!");
}
