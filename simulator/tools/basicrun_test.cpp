// The compiler's output run in the engine: routines over their input ranges
// and end-to-end programs on three models.
#include "simulator/tools/basic_testsupport.h"

#include <cmath>
#include <map>
#include <random>

namespace lurvex {
namespace {

using basictest::f84;
using basictest::f628;
using basictest::f877;

TEST(BasicRun, MultiplyExampleEndsAtItsSelfJump)
{
    BasicRun r = basictest::run("Dim a As Word\nDim b As Word\nDim c As Word\na = 123\nb = 234\nc = a * b\n", f84);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
    EXPECT_EQ(r.endaddress, 0x12);
    EXPECT_EQ(r.value("c"), 0x706E);
    EXPECT_EQ(r.value("a"), 123);
    // The addresses the harness read are those of the comments.
    ASSERT_EQ(r.values.size(), 3u);
    EXPECT_EQ(r.values[2].variable.address, 0x1A);
}

TEST(BasicRun, SquareRootOfEverySixteenBitValue)
{
    BasicRun r = basictest::run("Dim w As Word\nDim r As Byte\nr = Sqr(w)\n", f84);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
    for (int v = 0; v <= 0xFFFF; ++v) {
        r.setvalue("w", v);
        restartbasic(r, 10'000);
        ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished);
        const int root = static_cast<int>(std::sqrt(static_cast<double>(v)));
        ASSERT_EQ(r.value("r"), root) << v;
    }
}

// Runs product, quotient and remainder for every pair on one program.
void checkarithmetic(const char* type, int top, const std::vector<std::pair<int, int>>& pairs)
{
    const std::string t = type;
    BasicRun r = basictest::run("Dim a As " + t + "\nDim b As " + t + "\nDim p As " + t + "\nDim q As " + t +
                                    "\nDim m As " + t + "\nDim s As " + t + "\nDim d As " + t +
                                    "\np = a * b\nq = a / b\nm = a Mod b\ns = a + b\nd = a - b\n",
                                f84);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
    const int mod = top + 1;
    for (const auto& [a, b] : pairs) {
        r.setvalue("a", a);
        r.setvalue("b", b);
        restartbasic(r, 100'000);
        ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished);
        const int64_t product = static_cast<int64_t>(a) * b;
        EXPECT_EQ(r.value("p"), product % mod) << t << " " << a << " * " << b;
        EXPECT_EQ(r.value("q"), b == 0 ? top : a / b) << t << " " << a << " / " << b;
        EXPECT_EQ(r.value("m"), b == 0 ? a : a % b) << t << " " << a << " Mod " << b;
        EXPECT_EQ(r.value("s"), (a + b) % mod) << t << " " << a << " + " << b;
        EXPECT_EQ(r.value("d"), (a - b + mod) % mod) << t << " " << a << " - " << b;
    }
}

std::vector<std::pair<int, int>> edgesandrandom(int top, unsigned seed)
{
    const int edges[] = {0, 1, 2, 7, 127, 128, 254, 255, 256, 257, 1000, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    std::vector<std::pair<int, int>> pairs;
    for (int a : edges)
        for (int b : edges)
            if (a <= top && b <= top) pairs.emplace_back(a, b);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> any(0, top);
    for (int i = 0; i < 2000; ++i) pairs.emplace_back(any(rng), any(rng));
    return pairs;
}

TEST(BasicRun, ByteArithmeticAtEdgesAndRandomPairs) { checkarithmetic("Byte", 0xFF, edgesandrandom(0xFF, 1)); }

TEST(BasicRun, WordArithmeticAtEdgesAndRandomPairs) { checkarithmetic("Word", 0xFFFF, edgesandrandom(0xFFFF, 2)); }

// The declarations of one program: a Byte a<k> and a Word w<k> placed in
// bank k where the model has RAM there (else in its last RAM bank), with
// Byte fillers in between; the Bits f, g, h in bank 0.
std::string banked(int model, std::vector<int>& banks)
{
    const BasicModel m = basictest::model(model);
    std::string text = "Dim f As Bit\nDim g As Bit\nDim h As Bit\n";
    size_t entry = 11;  // after the system registers and one register of bits
    int fillers = 0;
    for (int k = 0; k < 4; ++k) {
        const int lastbank = m.gpraddrs.back() / 128;
        const int want = std::min(k, lastbank);
        while (m.gpraddrs[entry] / 128 < want || m.gpraddrs[entry + 2] != m.gpraddrs[entry] + 2) {
            text += "Dim x" + std::to_string(fillers++) + " As Byte\n";
            ++entry;
        }
        text += "Dim a" + std::to_string(k) + " As Byte\nDim w" + std::to_string(k) + " As Word\n";
        banks.push_back(m.gpraddrs[entry] / 128);
        entry += 3;
    }
    return text;
}

TEST(BasicRun, DeclarationsAssignmentsAndArithmeticOnThreeModels)
{
    const std::string program =
        "a0 = 200\n"
        "a1 = a0\n"
        "a2 = a1 + 7\n"
        "a3 = a2 - a0\n"
        "w0 = 1000\n"
        "w1 = w0 * 3\n"
        "w2 = w1 / 7\n"
        "w3 = w1 Mod 7\n"
        "w0 = w2 + w1\n"
        "w1 = w0 - 4000\n"
        "a1 = w1\n"
        "w3 = a3\n"
        "a2 = w1.HB\n"
        "w2 = w3\n"
        "a0 = Sqr(w1)\n"
        "w2 = Sqr(a2)\n"
        "a3 = a2 * a3\n"
        "a1 = a1 / 10\n"
        "a0 = a0 Mod 10\n"
        "f = True\n"
        "TRISB.0 = f\n"
        "g = TRISB.0\n"
        "a3.5 = Not g\n"
        "h = a3.5 Nor f\n"
        "a2.0 = g Xor h\n"
        "a2.1 = f And g\n"
        "a2.7 = False\n"
        "a3.0 = a2.1\n"
        "w0.HB = a3\n"
        "PORTB = a2\n"
        "w1 = 0x1234\n"
        "w3 = w1 + 0x00FF\n"
        "done: Goto finish\n"
        "w3 = 0\n"
        "finish:\n"
        "Dim z As Word\nDim y As Byte\nDim u As Word\nDim p As Bit\nDim q As Bit\nDim o As Bit\n"
        "z = 65535\nz = 0\ny = 9\ny = 0\nu = 0xFFFF\nu = 200\n"
        "p = f Or h\nq = f Nand g\no = g Nxor h\n";
    const std::map<std::string, int> expected = {
        {"a0", 4},   {"a1", 19},  {"a2", 127}, {"a3", 203}, {"w0", 203 * 256 + (3428 % 256)},
        {"w1", 0x1234}, {"w2", 15}, {"w3", 0x1333}, {"f", 1},  {"g", 1},   {"h", 0},
        {"z", 0},    {"y", 0},    {"u", 200},  {"p", 1},    {"q", 0},   {"o", 0}};
    for (int model : {f84, f877, f628}) {
        std::vector<int> banks;
        const std::string text = banked(model, banks) + program;
        const BasicRun r = basictest::run(text, model);
        ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << model << " " << r.message;
        for (const auto& [name, value] : expected) EXPECT_EQ(r.value(name), value) << model << " " << name;
        if (model == f877) {
            EXPECT_EQ(banks, (std::vector<int>{0, 1, 2, 3}));
        }
        if (model == f628) {
            EXPECT_EQ(banks, (std::vector<int>{0, 1, 2, 2}));
        }
        EXPECT_EQ(r.sim->regfile[static_cast<size_t>(r.sim->tables.regmap[0x86])] & 1, 1) << model;  // TRISB.0
    }
}

TEST(BasicRun, CrossBankBitCopiesOnEveryCombination)
{
    // Source and target in banks 0 and 1 in all four combinations, both
    // values: a skip that passed over a bank switch would write the wrong
    // bit or the wrong bank.
    for (int model : {f84, f877, f628}) {
        for (int value : {0, 1}) {
            const std::string text = "Dim f As Bit\nDim g As Bit\nDim n As Bit\nf = " + std::to_string(value) +
                                     "\nTRISB = 0x55\nTRISB.1 = f\ng = TRISB.1\nTRISB.2 = TRISB.1\nn = Not TRISB.2\n"
                                     "TRISB.7 = Not n\nTRISB.3 = n Or g\n";
            const BasicRun r = basictest::run(text, model);
            ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
            const int trisb = r.sim->regfile[static_cast<size_t>(r.sim->tables.regmap[0x86])];
            const int expect = (0x55 & ~0x8E) | (value << 1) | (value << 2) | (value << 7) | (1 << 3);
            EXPECT_EQ(trisb, expect) << model << " " << value;
            EXPECT_EQ(r.value("g"), value);
            EXPECT_EQ(r.value("n"), 1 - value);
            EXPECT_EQ(r.value("f"), value);
        }
    }
}

TEST(BasicRun, WordAcrossTheEndOfBankZeroOn16F877)
{
    std::string text;
    for (int i = 0; i < 85; ++i) text += "Dim v" + std::to_string(i) + " As Byte\n";
    text += "Dim w As Word\nDim b As Byte\nw = 0x1234\nb = 0x56\nv84 = 0x78\n";
    const BasicRun r = basictest::run(text, f877);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
    EXPECT_EQ(r.value("w"), 0x1234);
    EXPECT_EQ(r.value("b"), 0x56);
    EXPECT_EQ(r.value("v84"), 0x78);
}

TEST(BasicRun, EndlessProgramDoesNotFinish)
{
    const BasicRun r = basictest::run("top:\nGoto top\n", f84, 4, 1000);
    EXPECT_EQ(r.outcome, BasicRun::Outcome::NotFinished);
    const BasicRun e = basictest::run("x = 1\n", f84);
    EXPECT_EQ(e.outcome, BasicRun::Outcome::CompileError);
    EXPECT_EQ(e.message, "Error in line 1: Incorrect argument.");
}

}  // namespace
}  // namespace lurvex
