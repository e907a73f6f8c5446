// While/If, For/Next, EEPROM access and WaitMs: the emitted lines and runs
// in the engine.
#include "simulator/tools/basic_testsupport.h"

#include <cmath>

namespace lurvex {
namespace {

using basictest::f84;
using basictest::f628;
using basictest::f877;
using Lines = std::vector<std::string>;

Lines statement(const std::string& text, int m = f84) { return basictest::statement(text, m, true); }

// 16F84: f bit 3 ... the Bits take 0x16; a 0x17, b 0x18, w 0x19.
const std::string decl = "Dim f0 As Bit\nDim f1 As Bit\nDim f2 As Bit\nDim f As Bit\nDim g As Bit\n"
                         "Dim a As Byte\nDim b As Byte\nDim w As Word\nDim v As Word\n";

TEST(BasicFlow, ConditionLines)
{
    struct Case {
        const char* line;
        Lines expected;
    };
    const Case cases[] = {
        {"While f", {"A:  NOP", "BTFSS 0x16,3", "GOTO B"}},
        {"While Not f", {"A:  NOP", "BTFSC 0x16,3", "GOTO B"}},
        {"If Not f Then", {"BTFSC 0x16,3", "GOTO A"}},
        {"If a < 10 Then", {"MOVLW 0x0A", "SUBWF 0x17,W", "BTFSC STATUS,C", "GOTO A"}},
        {"If 10 < a Then", {"MOVF 0x17,W", "SUBLW 0x0A", "BTFSC STATUS,C", "GOTO A"}},
        {"If a = %11111 Then", {"MOVF 0x17,W", "SUBLW 0x1F", "BTFSS STATUS,Z", "GOTO A"}},
        {"While a >= b", {"A:  NOP", "MOVF 0x18,W", "SUBWF 0x17,W", "BTFSS STATUS,C", "GOTO B"}},
        {"If a <= b Then", {"MOVF 0x17,W", "SUBWF 0x18,W", "BTFSS STATUS,C", "GOTO A"}},
        {"If a > b Then", {"MOVF 0x17,W", "SUBWF 0x18,W", "BTFSC STATUS,C", "GOTO A"}},
        {"If a <> b Then", {"MOVF 0x17,W", "SUBWF 0x18,W", "BTFSC STATUS,Z", "GOTO A"}},
        {"If w = 256 Then",
         {"MOVF 0x19,W", "MOVWF R0L", "MOVF 0x1A,W", "MOVWF R0H", "MOVLW 0x01", "MOVWF R1H", "MOVLW 0x00", "CALL C001",
          "BTFSS STATUS,Z", "GOTO A"}},
        {"While w <= v",
         {"A:  NOP", "MOVF 0x19,W", "MOVWF R0L", "MOVF 0x1A,W", "MOVWF R0H", "MOVF 0x1C,W", "MOVWF R1H",
          "MOVF 0x1B,W", "CALL C006", "BTFSS STATUS,Z", "GOTO B"}},
        {"If f <> g Then",
         {"CLRW", "BTFSC 0x16,3", "ADDLW 0x01", "BTFSC 0x16,4", "SUBLW 0x01", "BTFSC STATUS,Z", "GOTO A"}},
        // Outside bank 0 the jump leaves with bank 0 selected.
        {"If TRISB.2 Then", {"CLRW", "BSF STATUS,RP0", "BTFSC 0x06,2", "ADDLW 0x01", "BCF STATUS,RP0",
                             "BTFSC STATUS,Z", "GOTO A"}},
        {"If TRISB > a Then", {"BSF STATUS,RP0", "MOVF 0x06,W", "BCF STATUS,RP0", "SUBWF 0x17,W", "BTFSC STATUS,C",
                               "GOTO A"}},
        {"If a > TRISB Then", {"MOVF 0x17,W", "BSF STATUS,RP0", "SUBWF 0x06,W", "BCF STATUS,RP0", "BTFSC STATUS,C",
                               "GOTO A"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statement(decl + c.line), c.expected) << c.line;
    // Else and Endif.
    EXPECT_EQ(statement(decl + "If f Then\nElse"), (Lines{"GOTO A", "B:  NOP"}));  // A the end, B the false label
    EXPECT_EQ(statement(decl + "If f Then\nElse\nEndif"), (Lines{"A:  NOP"}));
    EXPECT_EQ(statement(decl + "If f Then\nEndif"), (Lines{"A:  NOP"}));
    EXPECT_EQ(statement(decl + "While f\nWend"), (Lines{"GOTO A", "B:  NOP"}));
}

TEST(BasicFlow, ForNextLines)
{
    const std::string d = "Dim i As Byte\nDim w As Word\nDim s As Byte\n";  // i 0x16, w 0x17, s 0x19
    struct Case {
        const char* text;
        Lines expected;
    };
    const Case cases[] = {
        {"For i = 1 To 10", {"MOVLW 0x01", "MOVWF 0x16", "A:  NOP", "MOVF 0x16,W", "SUBLW 0x0A", "BTFSS STATUS,C",
                             "GOTO B"}},
        {"For i = 1 To 10\nNext i", {"MOVLW 0x01", "ADDWF 0x16,F", "BTFSS STATUS,C", "GOTO A", "B:  NOP"}},
        {"For i = 10 To 0 Step -2", {"MOVLW 0x0A", "MOVWF 0x16", "A:  NOP", "MOVLW 0x00", "SUBWF 0x16,W",
                                     "BTFSS STATUS,C", "GOTO B"}},
        {"For i = 10 To 0 Step -%10\nNext i", {"MOVLW 0x02", "SUBWF 0x16,F", "BTFSC STATUS,C", "GOTO A", "B:  NOP"}},
        {"For w = 0 To 1000",
         {"MOVLW 0x00", "MOVWF 0x17", "MOVLW 0x00", "MOVWF 0x18", "A:  NOP", "MOVF 0x17,W", "MOVWF R0L", "MOVF 0x18,W",
          "MOVWF R0H", "MOVLW 0x03", "MOVWF R1H", "MOVLW 0xE8", "CALL C006", "BTFSS STATUS,Z", "GOTO B"}},
        {"For w = 0 To 1000\nNext w",
         {"MOVLW 0x01", "ADDWF 0x17,F", "MOVLW 0x00", "BTFSC STATUS,C", "ADDLW 0x01", "BTFSC STATUS,C", "GOTO A",
          "ADDWF 0x18,F", "BTFSS STATUS,C", "GOTO B", "A:  NOP"}},  // A the exit, B the loop
        {"For w = 10 To 0 Step -1\nNext w",
         {"MOVLW 0x01", "SUBWF 0x17,F", "MOVLW 0x00", "BTFSC STATUS,C", "GOTO A", "ADDLW 0x01", "BTFSC STATUS,C",
          "GOTO B", "A:  SUBWF 0x18,F", "BTFSC STATUS,C", "GOTO C", "B:  NOP"}},  // A the high-byte step, B the exit
        {"For i = s To 5 Step s\nNext i", {"MOVF 0x19,W", "ADDWF 0x16,F", "BTFSS STATUS,C", "GOTO A", "B:  NOP"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statement(d + c.text), c.expected) << c.text;
}

TEST(BasicFlow, EepromAndDelayLines)
{
    EXPECT_EQ(statement("Dim x As Byte\nWrite 0, x"),
              (Lines{"MOVLW 0x00", "MOVWF EEADR", "MOVF 0x16,W", "MOVWF EEDATA", "BSF STATUS,RP0", "BSF EECON1,WREN",
                     "MOVLW 0x55", "MOVWF EECON2", "MOVLW 0xAA", "MOVWF EECON2", "BSF EECON1,WR",
                     "A:  BTFSC EECON1,WR", "GOTO A", "BCF EECON1,WREN", "BCF STATUS,RP0"}));
    EXPECT_EQ(statement("Dim a As Byte\nDim b As Byte\nRead a, b"),
              (Lines{"MOVF 0x16,W", "MOVWF EEADR", "BSF STATUS,RP0", "BSF EECON1,RD", "BCF STATUS,RP0", "MOVF EEDATA,W",
                     "MOVWF 0x17"}));
    // 16F877: EEPGD is cleared before RD and WREN, outside the unlock run.
    EXPECT_EQ(statement("Dim x As Byte\nWrite 0, x", f877),
              (Lines{"MOVLW 0x00", "BSF STATUS,RP1", "MOVWF EEADR", "BCF STATUS,RP1", "MOVF 0x2A,W", "BSF STATUS,RP1",
                     "MOVWF EEDATA", "BSF STATUS,RP0", "BCF EECON1,EEPGD", "BSF EECON1,WREN", "MOVLW 0x55",
                     "MOVWF EECON2", "MOVLW 0xAA", "MOVWF EECON2", "BSF EECON1,WR", "A:  BTFSC EECON1,WR", "GOTO A",
                     "BCF EECON1,WREN", "BCF STATUS,RP1", "BCF STATUS,RP0"}));
    EXPECT_EQ(statement("Dim x As Byte\nRead 7, x", f628),
              (Lines{"MOVLW 0x07", "BSF STATUS,RP0", "MOVWF EEADR", "BSF EECON1,RD", "MOVF EEDATA,W", "BCF STATUS,RP0",
                     "MOVWF 0x2A"}));
    EXPECT_EQ(statement("WaitMs 100"),
              (Lines{"MOVLW 0x64", "MOVWF R0L", "MOVLW 0x00", "MOVWF R0H", "MOVLW 0x12", "MOVWF R1H", "CALL W001"}));
    EXPECT_EQ(statement("Dim w As Word\nWaitMs w"),
              (Lines{"MOVF 0x16,W", "MOVWF R0L", "MOVF 0x17,W", "MOVWF R0H", "MOVLW 0x12", "MOVWF R1H", "CALL W001"}));
    EXPECT_EQ(statement("Dim b As Byte\nWaitMs b"),
              (Lines{"MOVF 0x16,W", "MOVWF R0L", "CLRF R0H", "MOVLW 0x12", "MOVWF R1H", "CALL W001"}));
}

TEST(BasicFlow, ErrorTable)
{
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"Dim a As Byte\nIf a Then", 2, ": Argument must be a Bit variable."},
        {"If nosuch Then", 1, ": Argument must be a Bit variable."},
        {"Dim a As Byte\nIf a < nosuch Then", 2, ": Incorrect argument."},
        {"If 1 < 2 Then", 1, ": Incorrect argument."},
        {"Dim a As Byte\nDim w As Word\nIf a < w Then", 3, ": Arguments must be of the same type."},
        {"Dim a As Byte\nIf a < 256 Then", 2, ": Incorrect argument."},
        {"Dim f As Bit\nIf f = 1 Then", 2, ": For Bit data type comparison both arguments must be variables."},
        {"Dim f As Bit\nDim g As Bit\nIf f > g Then", 3, ": Operand not allowed for Bit variables."},
        {"Wend", 1, ": Wend without While."},
        {"Else", 1, ": Else without If."},
        {"Dim f As Bit\nIf f Then\nElse\nElse", 4, ": Duplicate Else."},
        {"Endif", 1, ": Endif without If."},
        {"Dim f As Bit\nFor f = 1 To 2", 2, ": The running variable in For statement must be Byte or Word data type."},
        {"Dim i As Byte\nDim w As Word\nFor i = w To 2", 3,
         ": Variables in For statement must be the same data type as running variable."},
        {"Dim i As Byte\nFor i = 1 To 300", 2, ": Incorrect argument."},
        {"Dim i As Byte\nFor i = 1 To 3 Step", 2, ": Syntax error."},
        {"Next i", 1, ": Next without For."},
        {"Dim i As Byte\nDim j As Byte\nFor i = 1 To 2\nNext j", 4, ": Incorrect argument."},
        {"Dim w As Word\nRead w, w", 2, ": Eeprom address argument must be Byte variable or constant."},
        {"Dim w As Word\nRead 1, w", 2, ": Eeprom data argument must be Byte variable."},
        {"Read 1, 2", 1, ": Eeprom data argument must be Byte variable."},
        {"Dim w As Word\nWrite 1, w", 2, ": Eeprom data argument must be Byte variable or constant."},
        {"Write 256, 1", 1, ": Incorrect argument."},
        {"Write 1, nosuch", 1, ": Incorrect argument."},
        {"Write 1 2", 1, ": Syntax error."},
        {"Dim f As Bit\nWaitMs f", 2, ": Incorrect argument."},
        {"WaitMs 65536", 1, ": Incorrect argument."},
    };
    for (const Case& c : cases) {
        const BasicCompileResult r = compile(c.text, basictest::model(f84), 4);
        EXPECT_EQ(r.errorline, c.line) << c.text;
        EXPECT_EQ(r.errortext, c.message) << c.text;
    }
    EXPECT_TRUE(compile("WaitMs 65535", basictest::model(f84), 4).ok);
}

TEST(BasicFlow, WaitMsRefusesClocksOutsideItsLoopRange)
{
    const std::string range = ": WaitMs needs a clock frequency above 0.5 MHz and below 51.5 MHz.";
    for (double clock : {0.4, 0.5, 51.5, 60.0}) {
        const BasicCompileResult r = compile("\nWaitMs 1", basictest::model(f84), clock);
        EXPECT_EQ(r.errorline, 2) << clock;
        EXPECT_EQ(r.errortext, range) << clock;
    }
    for (double clock : {0.51, 1.0, 51.4}) EXPECT_TRUE(compile("WaitMs 1", basictest::model(f84), clock).ok) << clock;
    // Programs without WaitMs compile at any clock.
    EXPECT_TRUE(compile("Dim a As Byte", basictest::model(f84), 0.1).ok);
}

// A program that records the six relations of a and b in the Bits r1..r6,
// one If per relation (one with Else).
std::string relations(const char* type)
{
    std::string t = "Dim a As " + std::string(type) + "\nDim b As " + type + "\n";
    const char* ops[] = {"=", "<>", ">", "<", ">=", "<="};
    for (int i = 0; i < 6; ++i) t += "Dim r" + std::to_string(i) + " As Bit\n";
    for (int i = 0; i < 6; ++i) {
        const std::string r = "r" + std::to_string(i);
        if (i == 2) t += "If a " + std::string(ops[i]) + " b Then\n" + r + " = 1\nElse\n" + r + " = 0\nEndif\n";
        else t += r + " = 0\nIf a " + ops[i] + " b Then\n" + r + " = 1\nEndif\n";
    }
    return t;
}

TEST(BasicFlow, ComparisonEdgeTable)
{
    struct Kind {
        const char* type;
        int top;
    };
    for (const Kind& k : {Kind{"Byte", 255}, Kind{"Word", 65535}}) {
        BasicRun r = basictest::run(relations(k.type), f84);
        ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
        std::vector<std::pair<int, int>> pairs = {{0, k.top}, {k.top, 0}, {0, 0}, {k.top, k.top}};
        for (int x : {1, 127, 128, 200, 254, 255, 256, 0x1200, 0x7FFF, 0x8000, 0xFFFE}) {
            if (x > k.top) continue;
            for (int y : {x - 1, x, x + 1})
                if (y >= 0 && y <= k.top) pairs.emplace_back(x, y), pairs.emplace_back(y, x);
        }
        pairs.emplace_back(0x00FF, 0x0100);
        pairs.emplace_back(0x1100, 0x10FF);
        for (const auto& [a, b] : pairs) {
            if (a > k.top || b > k.top) continue;
            r.setvalue("a", a);
            r.setvalue("b", b);
            restartbasic(r, 10'000);
            ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished);
            const bool expected[] = {a == b, a != b, a > b, a < b, a >= b, a <= b};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(r.value(std::string("r").append(std::to_string(i))), expected[i] ? 1 : 0) << k.type << " " << a << " op" << i << " " << b;
        }
    }
    // Bits: = and <> over the four combinations.
    BasicRun bits = basictest::run("Dim f As Bit\nDim g As Bit\nDim e As Bit\nDim n As Bit\ne = 0\nn = 0\n"
                                   "If f = g Then\ne = 1\nEndif\nIf f <> g Then\nn = 1\nEndif\n",
                                   f84);
    for (int f : {0, 1}) {
        for (int g : {0, 1}) {
            bits.setvalue("f", f);
            bits.setvalue("g", g);
            restartbasic(bits, 10'000);
            EXPECT_EQ(bits.value("e"), f == g ? 1 : 0);
            EXPECT_EQ(bits.value("n"), f != g ? 1 : 0);
        }
    }
}

struct LoopCase {
    const char* type;
    const char* head;  // the For line
    int passes;
    int after;  // the running variable after the loop
};

TEST(BasicFlow, LoopsRunAsCounted)
{
    const LoopCase cases[] = {
        {"Byte", "For i = 1 To 10", 10, 11},
        {"Byte", "For i = 0 To 255", 256, 0},
        {"Byte", "For i = 250 To 255 Step 2", 3, 0},
        {"Byte", "For i = 10 To 0 Step -1", 11, 255},
        {"Byte", "For i = 10 To 0 Step -2", 6, 254},
        {"Byte", "For i = 5 To 1", 0, 5},
        {"Byte", "For i = 1 To 5 Step 0x02", 3, 7},
        {"Word", "For i = 250 To 300", 51, 301},
        {"Word", "For i = 65530 To 65535", 6, 0},
        {"Word", "For i = 0 To 65535 Step 0x4000", 4, 0},
        {"Word", "For i = 65535 To 65535", 1, 0},
        {"Word", "For i = 300 To 250 Step -1", 51, 249},
        {"Word", "For i = 5 To 0 Step -1", 6, 65535},
        {"Word", "For i = 1000 To 0 Step -300", 4, 65336},
        {"Word", "For i = 5 To 10 Step -1", 0, 5},
    };
    for (const LoopCase& c : cases) {
        const std::string text = "Dim i As " + std::string(c.type) + "\nDim n As Word\nn = 0\n" + c.head +
                                 "\nn = n + 1\nNext i\n";
        const BasicRun r = basictest::run(text, f84, 4, 5'000'000);
        ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << c.head;
        EXPECT_EQ(r.value("n"), c.passes) << c.head;
        EXPECT_EQ(r.value("i"), c.after) << c.head;
    }
}

TEST(BasicFlow, NestedBlocksInEveryBank)
{
    // Loop variables, bounds and steps in banks 1..3 of the 16F877 (banks
    // 1..2 of the 16F628), the counter c in bank 0 counted after every block
    // end: a label reached with another bank than its code was compiled for
    // sends the count to another register.
    const std::string body =
        "n = 0\nk = 0\nc = 0\n"
        "For i = 0 To e Step s\n"
        "  For w = 1000 To 0 Step -250\n"
        "    If i < 4 Then\n"
        "      n = n + 1\n"
        "    Else\n"
        "      k = k + 1\n"
        "    Endif\n"
        "    c = c + 1\n"
        "  Next w\n"
        "  c = c + 1\n"
        "Next i\n"
        "c = c + 1\n"
        "t = 3\n"
        "While t > 0\n"
        "  t = t - 1\n"
        "  f = Not f\n"
        "  If f Then\n"
        "    k = k + 100\n"
        "  Endif\n"
        "  c = c + 1\n"
        "  While Not TRISB.7\n"
        "    TRISB.7 = True\n"
        "  Wend\n"
        "  c = c + 1\n"
        "  If TRISB.7 Then\n"
        "    c = c + 1\n"
        "  Endif\n"
        "  c = c + 1\n"
        "Wend\n"
        "c = c + 1\n"
        "For v = 2 To 0 Step -1\n"
        "Next v\n"
        "c = c + 1\n"
        "For i = e To 1 Step -s\n"
        "Next i\n"
        "c = c + 1\n";
    struct Var {
        const char* decl;
        int bank;
        int size;
    };
    const Var vars[] = {{"Dim c As Byte", 0, 1}, {"Dim n As Byte", 0, 1}, {"Dim i As Byte", 1, 1},
                        {"Dim e As Byte", 1, 1}, {"Dim w As Word", 2, 2}, {"Dim s As Byte", 2, 1},
                        {"Dim k As Word", 3, 2}, {"Dim t As Byte", 3, 1}, {"Dim v As Word", 3, 2}};
    for (int model : {f84, f877, f628}) {
        const BasicModel m = basictest::model(model);
        std::string text = "Dim f As Bit\nTRISB = 0\n";
        size_t entry = 11;
        int fillers = 0;
        for (const Var& var : vars) {
            const int want = std::min(var.bank, m.gpraddrs.back() / 128);
            while (m.gpraddrs[entry] / 128 < want || m.gpraddrs[entry + 1] != m.gpraddrs[entry] + 1) {
                text += "Dim x" + std::to_string(fillers++) + " As Byte\n";
                ++entry;
            }
            text = text + var.decl + "\n";
            entry += static_cast<size_t>(var.size);
        }
        text += "e = 5\ns = 1\n" + body;
        const BasicRun r = basictest::run(text, model);
        ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << model << r.message;
        EXPECT_EQ(r.value("n"), 4 * 5) << model;            // i = 0..3, w = 1000, 750, 500, 250, 0
        EXPECT_EQ(r.value("k"), 2 * 5 + 2 * 100) << model;  // i = 4, 5; f set on two of three passes
        EXPECT_EQ(r.value("c"), 30 + 6 + 1 + 3 * 4 + 1 + 1 + 1) << model;
        EXPECT_EQ(r.value("i"), 0) << model;
        EXPECT_EQ(r.value("t"), 0) << model;
        EXPECT_EQ(r.value("v"), 65535) << model;
        for (const BasicValue& x : r.values) {
            if (x.variable.name.starts_with("x")) {
                EXPECT_EQ(x.value, 0) << model << " " << x.variable.name;
            }
        }
    }
}

TEST(BasicFlow, EepromWriteAndReadOnThreeModels)
{
    const std::string text = "Dim a As Byte\nDim d As Byte\nDim x As Byte\nDim y As Byte\n"
                             "Write 5, 0xA5\nRead 5, x\na = 60\nd = 0x3C\nWrite a, d\nRead a, y\n"
                             "Write 0, PORTB\n";
    for (int model : {f84, f877, f628}) {
        for (int writetime : {1000, 10}) {
            BasicRunSetup setup;
            setup.mcumodel = model;
            setup.modelsfolder = basictest::modelsfolder();
            setup.eewritetime = writetime;
            const BasicRun r = runbasic(text, setup);
            ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
            EXPECT_EQ(r.value("x"), 0xA5) << model;
            EXPECT_EQ(r.value("y"), 0x3C) << model;
            EXPECT_EQ(r.sim->eemem[5], 0xA5) << model;
            EXPECT_EQ(r.sim->eemem[60], 0x3C) << model;
        }
    }
    // With EEPGD set beforehand the data EEPROM is still the one accessed.
    const BasicRun p = basictest::run("Dim x As Byte\nEECON1.7 = 1\nWrite 3, 0x5A\nEECON1.7 = 1\nRead 3, x\n", f877);
    ASSERT_EQ(p.outcome, BasicRun::Outcome::Finished) << p.message;
    EXPECT_EQ(p.sim->eemem[3], 0x5A);
    EXPECT_EQ(p.value("x"), 0x5A);
}

TEST(BasicFlow, WaitMsCycleIdentity)
{
    // A constant WaitMs n takes n * (50k + 100) + 16 instruction cycles,
    // k = round(5 * clock - 2); 50k + 100 is the clock's cycles per
    // millisecond up to k's rounding.
    for (double clock : {1.0, 4.0, 10.0, 20.0, 3.579545}) {
        for (int n : {0, 1, 10}) {
            const BasicRun r = basictest::run("WaitMs " + std::to_string(n), f84, clock, 50'000'000);
            ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
            const int k = static_cast<int>(std::nearbyint(static_cast<float>(clock) * 250.0 / 50 - 2));
            const int64_t cycles = r.sim->cyclecount / 4;
            EXPECT_EQ(cycles, int64_t{n} * (50 * k + 100) + 16) << clock << " " << n;
            const double ms = static_cast<double>(cycles - 16) * 4 / clock / 1000;
            EXPECT_NEAR(ms, n, n * 0.006) << clock;
        }
    }
}

}  // namespace
}  // namespace lurvex
