#include "simulator/tools/basic_testsupport.h"

#include <set>

namespace lurvex {
namespace {

using basictest::f84;
using basictest::f628;
using basictest::f877;
using Lines = std::vector<std::string>;

std::string compiled(const std::string& text, int m = f84)
{
    BasicCompileResult r = compile(text, basictest::model(m), 4);
    EXPECT_TRUE(r.ok) << r.message();
    return r.assembler;
}

Lines statement(const std::string& text, int m = f84) { return basictest::statement(text, m, false); }

TEST(BasicCompiler, ProgramFrameGolden)
{
    const std::string expected =
        "; Begin\r\n"
        "        R0L EQU 0xC\r\n        R0H EQU 0xD\r\n        R1L EQU 0xE\r\n        R1H EQU 0xF\r\n"
        "        R2L EQU 0x10\r\n        R2H EQU 0x11\r\n        R3L EQU 0x12\r\n        R3H EQU 0x13\r\n"
        "        R4L EQU 0x14\r\n        R4H EQU 0x15\r\n"
        "; 1: Dim a As Byte\r\n"
        ";       The address of 'a' is 0x16\r\n"
        "; 2: loop: a = 5\r\n"
        "L0001:  NOP\r\n"
        "        MOVLW 0x05\r\n"
        "        MOVWF 0x16\r\n"
        "; 3: Goto loop\r\n"
        "        GOTO L0001\r\n"
        "; End\r\n"
        "L0002:  GOTO L0002\r\n"
        "; End of listing\r\n"
        "        END\r\n";
    EXPECT_EQ(compiled("Dim a As Byte\r\nloop: a = 5\r\nGoto loop"), expected);
}

TEST(BasicCompiler, LinePreparation)
{
    // Tabs and blank runs, a trailing comment, a whole-line comment, a
    // blank line and a label alone on its line.
    const std::string out = compiled("Dim  a\tAs Byte 'the counter\r\n'note\r\n\r\nhere:\r\n");
    EXPECT_NE(out.find("; 1: Dim a As Byte\r\n"), std::string::npos);
    EXPECT_NE(out.find("; 2: \r\n; 3: \r\n; 4: here: \r\nL0001:  NOP\r\n; End"), std::string::npos) << out;
}

TEST(BasicCompiler, AssignmentForms)
{
    const std::string decl = "Dim f As Bit\nDim g As Bit\nDim b As Byte\nDim c As Byte\nDim w As Word\nDim v As Word\n";
    // f 0x16,0  g 0x16,1  b 0x17  c 0x18  w 0x19  v 0x1B
    struct Case {
        const char* line;
        Lines expected;
    };
    const Case cases[] = {
        {"f = g", {"BTFSC 0x16,1", "BSF 0x16,0", "BTFSS 0x16,1", "BCF 0x16,0"}},
        {"f = True", {"BSF 0x16,0"}},
        {"f = 0", {"BCF 0x16,0"}},
        {"b = c", {"MOVF 0x18,W", "MOVWF 0x17"}},
        {"b = w", {"MOVF 0x19,W", "MOVWF 0x17"}},
        {"b = w.HB", {"MOVF 0x1A,W", "MOVWF 0x17"}},
        {"w = b", {"MOVF 0x17,W", "MOVWF 0x19", "CLRF 0x1A"}},
        {"w = v", {"MOVF 0x1B,W", "MOVWF 0x19", "MOVF 0x1C,W", "MOVWF 0x1A"}},
        {"b = 0", {"CLRF 0x17"}},
        {"b = 0x1F", {"MOVLW 0x1F", "MOVWF 0x17"}},
        {"b.7 = f", {"BTFSC 0x16,0", "BSF 0x17,7", "BTFSS 0x16,0", "BCF 0x17,7"}},
        {"w = 0", {"CLRF 0x19", "CLRF 0x1A"}},
        {"w = 255", {"MOVLW 0xFF", "MOVWF 0x19", "CLRF 0x1A"}},
        {"w = 256", {"MOVLW 0x00", "MOVWF 0x19", "MOVLW 0x01", "MOVWF 0x1A"}},
        {"PORTB = b", {"MOVF 0x17,W", "MOVWF 0x06"}},
        {"TRISB = 0", {"BSF STATUS,RP0", "CLRF 0x06", "BCF STATUS,RP0"}},
        {"f = Not g",
         {"CLRW", "BTFSS 0x16,1", "ADDLW 0x01", "BTFSC STATUS,Z", "BCF 0x16,0", "BTFSS STATUS,Z", "BSF 0x16,0"}},
        {"f = g And f",
         {"CLRW", "BTFSS 0x16,1", "ADDLW 0x01", "BTFSS 0x16,0", "ADDLW 0x01", "BTFSC STATUS,Z", "BSF 0x16,0",
          "BTFSS STATUS,Z", "BCF 0x16,0"}},
        {"f = g Nxor f",
         {"CLRW", "BTFSC 0x16,1", "ADDLW 0x01", "BTFSC 0x16,0", "XORLW 0x01", "BTFSC STATUS,Z", "BSF 0x16,0",
          "BTFSS STATUS,Z", "BCF 0x16,0"}},
        {"b = Sqr(3600)", {"MOVLW 0x0E", "MOVWF R0H", "MOVLW 0x10", "CALL S001", "MOVWF 0x17"}},
        {"w = Sqr(v)",
         {"MOVF 0x1C,W", "MOVWF R0H", "MOVF 0x1B,W", "CALL S001", "MOVWF 0x19", "CLRF 0x1A"}},
        {"b = Sqr(c)", {"MOVF 0x18,W", "CLRF R0H", "CALL S001", "MOVWF 0x17"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statement(decl + c.line), c.expected) << c.line;
}

TEST(BasicCompiler, ArithmeticForms)
{
    const std::string decl = "Dim a As Word\nDim b As Word\nDim x As Byte\nDim y As Byte\n";
    // a 0x16  b 0x18  x 0x1A  y 0x1B
    struct Case {
        const char* line;
        Lines expected;
    };
    const Case cases[] = {
        {"b = a * 234",
         {"MOVF 0x16,W", "MOVWF R3L", "MOVF 0x17,W", "MOVWF R3H", "MOVLW 0xEA", "MOVWF R1L", "MOVLW 0x00",
          "MOVWF R1H", "CALL M001", "MOVWF 0x18", "MOVF R2H,W", "MOVWF 0x19"}},
        {"x = 3 + 4", {"MOVLW 0x03", "ADDLW 0x04", "MOVWF 0x1A"}},
        {"x = y - 1", {"MOVLW 0x01", "SUBWF 0x1B,W", "MOVWF 0x1A"}},
        {"x = 10 - y", {"MOVF 0x1B,W", "SUBLW 0x0A", "MOVWF 0x1A"}},
        {"x = y * %10000",
         {"MOVF 0x1B,W", "MOVWF R3L", "CLRF R3H", "MOVLW 0x10", "MOVWF R1L", "CLRF R1H", "CALL M001", "MOVWF 0x1A"}},
        {"x = y Mod 7",
         {"MOVF 0x1B,W", "MOVWF R0L", "CLRF R0H", "MOVLW 0x07", "MOVWF R1L", "CLRF R1H", "CALL D001", "MOVF R2L,W",
          "MOVWF 0x1A"}},
        {"a = a + b",
         {"MOVF 0x16,W", "ADDWF 0x18,W", "MOVWF 0x16", "MOVF 0x17,W", "BTFSC STATUS,C", "ADDLW 0x01", "ADDWF 0x19,W",
          "MOVWF 0x17"}},
        {"a = 1000 - b",
         {"MOVF 0x18,W", "SUBLW 0xE8", "MOVWF 0x16", "MOVF 0x19,W", "BTFSS STATUS,C", "ADDLW 0x01", "SUBLW 0x03",
          "MOVWF 0x17"}},
        {"a = a / b",
         {"MOVF 0x16,W", "MOVWF R0L", "MOVF 0x17,W", "MOVWF R0H", "MOVF 0x18,W", "MOVWF R1L", "MOVF 0x19,W",
          "MOVWF R1H", "CALL D001", "MOVWF 0x16", "MOVF R0H,W", "MOVWF 0x17"}},
        {"a = a Mod 300",
         {"MOVF 0x16,W", "MOVWF R0L", "MOVF 0x17,W", "MOVWF R0H", "MOVLW 0x2C", "MOVWF R1L", "MOVLW 0x01",
          "MOVWF R1H", "CALL D001", "MOVF R2L,W", "MOVWF 0x16", "MOVF R2H,W", "MOVWF 0x17"}},
        {"x = TRISB + y", {"BSF STATUS,RP0", "MOVF 0x06,W", "BCF STATUS,RP0", "ADDWF 0x1B,W", "MOVWF 0x1A"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statement(decl + c.line), c.expected) << c.line;
}

TEST(BasicCompiler, RoutinesAppendedOnceInOrder)
{
    const std::string out = compiled(
        "Dim a As Byte\nDim w As Word\na = Sqr(w)\na = a Mod 3\na = a * 2\na = a * a\nw = Sqr(300)\n");
    EXPECT_EQ(out.find("; Multiplication Routine"), out.rfind("; Multiplication Routine"));
    const size_t m = out.find("; Multiplication Routine"), d = out.find("; Division Routine"),
                 s = out.find("; Square Root Routine"), e = out.find("; End of listing");
    ASSERT_NE(m, std::string::npos);
    EXPECT_TRUE(m < d && d < s && s < e);
    EXPECT_NE(out.find("M001:   MOVLW 0x10\r\n        MOVWF R4L\r\n"), std::string::npos);
    EXPECT_NE(out.find("S004:   DECFSZ R3L,F\r\n"), std::string::npos);
    // No routine: the endless loop is followed by the end of the listing.
    EXPECT_NE(compiled("Dim a As Byte\na = 1 + 2").find("L0001:  GOTO L0001\r\n; End of listing\r\n        END\r\n"),
              std::string::npos);
}

TEST(BasicCompiler, BankSelection)
{
    // On the 16F877 Words and Bytes in banks 1 to 3 through the register names.
    struct Case {
        const char* line;
        Lines expected;
    };
    const Case cases[] = {
        {"EEDATA = TRISB", {"BSF STATUS,RP0", "MOVF 0x06,W", "BSF STATUS,RP1", "BCF STATUS,RP0", "MOVWF 0x0C",
                            "BCF STATUS,RP1"}},
        {"EECON1 = 1", {"BSF STATUS,RP0", "BSF STATUS,RP1", "MOVLW 0x01", "MOVWF 0x0C", "BCF STATUS,RP1",
                        "BCF STATUS,RP0"}},
        {"TRISB = EECON1", {"BSF STATUS,RP0", "BSF STATUS,RP1", "MOVF 0x0C,W", "BCF STATUS,RP1", "MOVWF 0x06",
                            "BCF STATUS,RP0"}},
        {"EECON1 = EEDATA", {"BSF STATUS,RP1", "MOVF 0x0C,W", "BSF STATUS,RP0", "MOVWF 0x0C", "BCF STATUS,RP1",
                             "BCF STATUS,RP0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statement(c.line, f877), c.expected) << c.line;
}

TEST(BasicCompiler, CrossBankBitInstructionsKeepTheirSkips)
{
    // f in bank 0 (0x2A on the 16F877 after 10 system registers), the
    // target TRISB.0 in bank 1: no skip may stand before a bank switch.
    const Lines copy = statement("Dim f As Bit\nTRISB.0 = f", f877);
    EXPECT_EQ(copy, (Lines{"CLRW", "BTFSC 0x2A,0", "ADDLW 0x01", "BSF STATUS,RP0", "BTFSS STATUS,Z", "BSF 0x06,0",
                           "BTFSC STATUS,Z", "BCF 0x06,0", "BCF STATUS,RP0"}));
    const Lines negation = statement("Dim f As Bit\nTRISB.0 = Not f", f877);
    EXPECT_EQ(negation, (Lines{"CLRW", "BTFSS 0x2A,0", "ADDLW 0x01", "BSF STATUS,RP0", "BTFSC STATUS,Z",
                               "BCF 0x06,0", "BTFSS STATUS,Z", "BSF 0x06,0", "BCF STATUS,RP0"}));
    for (const Lines& lines : {copy, negation, statement("Dim f As Bit\nTRISB.1 = f Or TRISB.2", f877)})
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].starts_with("BTFS")) {
                EXPECT_EQ(lines[i + 1].find("STATUS,RP"), std::string::npos) << lines[i];
            }
        }
}

TEST(BasicCompiler, ErrorTable)
{
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const std::string eleven = "a = b c d e f g h i j k";
    const Case cases[] = {
        {"Dim a As Byte\na = 1 2 3 4 5 6 7 8", 2, ": Syntax error."},
        {"Dim a As Byte\na = 1 2 3 4 5 6 7 8 9", 2, ": Line too long."},
        {"Dim a(3) As Byte", 1, ": Arrays are not supported."},
        {"Dim A As Byte", 1, ": Incorrect variable name."},
        {"Dim PORTB As Byte", 1, ": Incorrect variable name."},
        {"Dim 1a As Byte", 1, ": Incorrect variable name."},
        {"Dim a As Byte\nDim a As Word", 2, ": Incorrect variable name."},
        {"Dim a As Long", 1, ": Syntax error."},
        {"Dim a As Byte Word", 1, ": Syntax error."},
        {"Loop: a = 1", 1, ": Incorrect line label name."},
        {"x = 1", 1, ": Incorrect argument."},
        {"Dim a As Byte\na = b", 2, ": Incorrect argument."},
        {"Dim a As Byte\na = 256", 2, ": Incorrect argument."},
        {"Dim f As Bit\nf = 2", 2, ": Incorrect argument."},
        {"Dim w As Word\nw = 65536", 2, ": Incorrect argument."},
        {"Dim f As Bit\nDim a As Byte\nf = a", 3, ": Byte variable can not be assigned to Bit variable."},
        {"Dim f As Bit\nDim w As Word\nf = w", 3, ": Word variable can not be assigned to Bit variable."},
        {"Dim f As Bit\nDim a As Byte\na = f", 3, ": Bit variable can not be assigned to Byte variable."},
        {"Dim f As Bit\nDim w As Word\nw = f", 3, ": Bit variable can not be assigned to Word variable."},
        {"Dim f As Bit\nf = Sqr(4)", 2, ": The result must be Byte or Word variable."},
        {"Dim f As Bit\nDim a As Byte\na = Sqr(f)", 3, ": Invalid argument."},
        {"Dim f As Bit\nDim a As Byte\nf = Not a", 3, ": Arguments must be Bit variables."},
        {"Dim f As Bit\nDim a As Byte\nf = f And a", 3, ": Arguments must be Bit variables."},
        {"Dim f As Bit\nf = f + 1", 2, ": Bit variables can not be used for arithmetic operations."},
        {"y = 1 + 1", 1, ": Incorrect argument."},
        {"Dim a As Byte\nDim w As Word\na = w + 1", 3, ": Arguments must be of the same type."},
        {"Dim w As Word\nw = w.LB + 1", 2, ": Arguments must be of the same type."},
        {"Dim a As Byte\na = a + 256", 2, ": Incorrect argument."},
        {"Dim a As Byte\na = a + q", 2, ": Incorrect argument."},
        {"Goto nowhere", 1, ": Incorrect line label name."},
        {"a b", 1, ": Syntax error."},
        {"Dim a As Byte\nWhile a", 2, ": Argument must be a Bit variable."},
        {"Dim f As Bit\nWhile f\n\n", 4, ": Wend is missing."},
        {"Dim a As Byte\nFor a = 1 To 2\nWhile a > 1", 4, ": Wend is missing."},
        {"Dim a As Byte\nFor a = 1 To 2", 3, ": Next is missing."},
        {"Dim f As Bit\nIf f Then", 3, ": Endif is missing."},
    };
    for (const Case& c : cases) {
        const BasicCompileResult r = compile(c.text, basictest::model(f84), 4);
        if (c.line == 0) {
            EXPECT_TRUE(r.ok) << c.text;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.errorline, c.line) << c.text;
        EXPECT_EQ(r.errortext, c.message) << c.text;
        EXPECT_TRUE(r.assembler.empty());
    }
    const BasicCompileResult r = compile("\n" + eleven, basictest::model(f84), 4);
    EXPECT_EQ(r.message(), "Error in line 2: Line too long.");
}

TEST(BasicCompiler, SymbolAddressing)
{
    // Nine Bits take two registers; a Word's high byte is address + 1; the
    // bits of a Byte and the halves of a Word are operands, other suffixes
    // are no symbols.
    std::string text;
    for (int i = 1; i <= 9; ++i) text += "Dim f" + std::to_string(i) + " As Bit\n";
    text += "Dim w As Word\nDim b As Byte\n";
    const BasicCompileResult r = compile(text, basictest::model(f84), 4);
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.assembler.find("The address of 'f8' is 0x16,7"), std::string::npos);
    EXPECT_NE(r.assembler.find("The address of 'f9' is 0x17,0"), std::string::npos);
    EXPECT_NE(r.assembler.find("The address of 'w' is 0x18"), std::string::npos);
    EXPECT_NE(r.assembler.find("The address of 'b' is 0x1A"), std::string::npos);
    for (const char* bad : {"w.3 = 1", "b.LB = 1", "f1.0 = 1", "w.LB.HB = 1", "b.8 = 1"}) {
        const BasicCompileResult e = compile(text + bad, basictest::model(f84), 4);
        EXPECT_EQ(e.errortext, ": Incorrect argument.") << bad;
    }
}

TEST(BasicCompiler, LabelsTakeAWordEach)
{
    // Every label stands on a NOP, so the label counter's wrap after L9999
    // is never reached by a program that fits: 9999 labels on the 16F877
    // end at the first page, on the line of the 2049th label.
    std::string text;
    for (int i = 0; i < 9999; ++i) text.append("l").append(std::to_string(i)).append(":\n");
    const BasicCompileResult r = compile(text, basictest::model(f877), 4);
    EXPECT_EQ(r.message(), "Error in line 2049: The program does not fit in the first 2K page of program memory.");
}

// Faults mended.

TEST(BasicCompiler, GotoFindsLaterLabels)
{
    const Lines lines = statement("Goto done\nDim a As Byte\ndone: a = 1\nGoto done");
    const std::string out = compiled("Goto done\nDim a As Byte\ndone: a = 1");
    EXPECT_NE(out.find("; 1: Goto done\r\n        GOTO L0001\r\n"), std::string::npos) << out;
    EXPECT_EQ(lines, (Lines{"GOTO L0001"}));
}

TEST(BasicCompiler, DuplicateLineLabelIsRefused)
{
    const BasicCompileResult r = compile("top:\nDim a As Byte\ntop: a = 1", basictest::model(f84), 4);
    EXPECT_EQ(r.message(), "Error in line 3: Incorrect line label name.");
}

TEST(BasicCompiler, LabelledDeclarationsAreCounted)
{
    // 58 Bytes fill the 16F84; labelled declarations count like the others.
    std::string text;
    for (int i = 0; i < 58; ++i) {
        if (i % 2) text.append("l").append(std::to_string(i)).append(": ");
        text.append("Dim v").append(std::to_string(i)).append(" As Byte\n");
    }
    const BasicCompileResult ok = compile(text, basictest::model(f84), 4);
    ASSERT_TRUE(ok.ok) << ok.message();
    std::set<int> addresses;
    for (const BasicVariable& v : ok.variables) addresses.insert(v.address);
    EXPECT_EQ(addresses.size(), 58u);
    EXPECT_EQ(*addresses.rbegin(), 0x4F);
    const BasicCompileResult full = compile("Dim f As Bit\n" + text, basictest::model(f84), 4);
    EXPECT_EQ(full.message(), "Error in line 59: Not enough RAM memory available for this variable.");
    const BasicCompileResult labelled = compile(text + "x: Dim last As Byte", basictest::model(f84), 4);
    EXPECT_EQ(labelled.message(), "Error in line 59: Not enough RAM memory available for this variable.");
    // A labelled Bit takes its register before the Bytes are placed.
    const BasicCompileResult bits = compile("Dim a As Byte\nx: Dim f As Bit", basictest::model(f84), 4);
    ASSERT_TRUE(bits.ok);
    EXPECT_NE(bits.assembler.find("The address of 'a' is 0x17\r\n"), std::string::npos);
    EXPECT_NE(bits.assembler.find("The address of 'f' is 0x16,0\r\n"), std::string::npos);
}

TEST(BasicCompiler, LargestNumberOfVariablesPerModel)
{
    struct Case {
        int model;
        int bytes;
    };
    for (const Case& c : {Case{f84, 58}, Case{f877, 358}, Case{f628, 214}}) {
        std::string text;
        for (int i = 0; i < c.bytes; ++i) text += "Dim v" + std::to_string(i) + " As Byte\n";
        EXPECT_TRUE(compile(text, basictest::model(c.model), 4).ok) << c.model;
        const BasicCompileResult over = compile(text + "Dim one As Byte", basictest::model(c.model), 4);
        EXPECT_EQ(over.errorline, c.bytes + 1);
        EXPECT_EQ(over.errortext, ": Not enough RAM memory available for this variable.");
        // Bits: eight to a register.
        std::string bits;
        for (int i = 0; i < c.bytes * 8; ++i) bits += "Dim b" + std::to_string(i) + " As Bit\n";
        EXPECT_TRUE(compile(bits, basictest::model(c.model), 4).ok) << c.model;
        EXPECT_FALSE(compile(bits + "Dim one As Bit", basictest::model(c.model), 4).ok) << c.model;
    }
}

TEST(BasicCompiler, WordNeverSplitsOverTheEndOfARamBlock)
{
    // 16F877: bank 0 runs 20h..7Fh; with 10 system registers and 85 Bytes
    // the next free register is 7Fh, so a Word goes to A0h and the next
    // Byte fills 7Fh.
    std::string text;
    for (int i = 0; i < 85; ++i) text += "Dim v" + std::to_string(i) + " As Byte\n";
    const BasicCompileResult r = compile(text + "Dim w As Word\nDim b As Byte\nDim c As Byte", basictest::model(f877), 4);
    ASSERT_TRUE(r.ok) << r.message();
    EXPECT_NE(r.assembler.find("The address of 'w' is 0xA0\r\n"), std::string::npos);
    EXPECT_NE(r.assembler.find("The address of 'b' is 0x7F\r\n"), std::string::npos);
    EXPECT_NE(r.assembler.find("The address of 'c' is 0xA2\r\n"), std::string::npos);
    // The RAM check stays at the register count: 16F628, 214 free registers
    // in three blocks; one Byte and 106 Words fit, one more Word does not.
    std::string words = "Dim b As Byte\n";
    for (int i = 0; i < 106; ++i) words += "Dim w" + std::to_string(i) + " As Word\n";
    EXPECT_TRUE(compile(words, basictest::model(f628), 4).ok);
    const BasicCompileResult over = compile(words + "Dim w106 As Word", basictest::model(f628), 4);
    EXPECT_EQ(over.errorline, 108);
    EXPECT_EQ(over.errortext, ": Not enough RAM memory available for this variable.");
}

TEST(BasicCompiler, LongLinesCompileWithTheirCommentsCut)
{
    // The comments that repeat a long line or name a long variable would
    // pass the assembler's 100 characters; they are cut, the code is whole.
    const std::string name(68, 'v');
    const std::string label = "check_the_long_names";
    const std::string ifline = label + ": If " + name + " = b Then";
    const std::string text = "Dim " + name + " As Byte\nDim b As Byte\n" + name + " = 3\nb = 3\n" + ifline +
                             "\nb = 9\nEndif\n" + std::string(92, 'n') + "_t:";
    const BasicRun r = basictest::run(text, f84);
    ASSERT_EQ(r.outcome, BasicRun::Outcome::Finished) << r.message;
    EXPECT_EQ(r.value("b"), 9);
    EXPECT_EQ(r.value(name), 3);
    const std::vector<std::string> out = splitsourcelines(r.compiled.assembler);
    for (const std::string& line : out) EXPECT_LE(line.size(), basicoutputwidth) << line;
    for (const std::string& full : {"; 5: " + ifline, "; 8: " + std::string(92, 'n') + "_t: "}) {
        ASSERT_GT(full.size(), basicoutputwidth);
        EXPECT_NE(std::find(out.begin(), out.end(), full.substr(0, basicoutputwidth)), out.end()) << full;
    }
    // A declaration's comment cuts the name, never the address, and marks
    // the cut: the name shown is no other variable's.
    struct Declared {
        std::string declaration;
        std::string comment;
    };
    const std::string prefix = ";       The address of '";
    const std::string bs(67, 'b');
    const Declared declared[] = {
        {"Dim " + name + " As Byte", prefix + name.substr(0, 64) + "...' is 0x16"},
        {"Dim " + name + "_w As Word", prefix + name.substr(0, 64) + "...' is 0x16"},
        {"Dim " + name + " As Bit", prefix + name.substr(0, 62) + "...' is 0x16,0"},
        {"Dim " + bs + " As Byte", prefix + bs + "' is 0x16"},  // fits: whole, no mark
        {"Dim " + bs.substr(0, 64) + " As Byte\nDim " + bs + "b As Byte", prefix + bs.substr(0, 64) + "...' is 0x17"},
    };
    for (const Declared& d : declared) {
        const BasicCompileResult c = compile(d.declaration, basictest::model(f84), 4);
        ASSERT_TRUE(c.ok) << c.message();
        ASSERT_EQ(d.comment.size(), basicoutputwidth);
        const std::vector<std::string> lines = splitsourcelines(c.assembler);
        EXPECT_NE(std::find(lines.begin(), lines.end(), d.comment), lines.end()) << d.declaration;
    }
    // A line of eleven words is still too long.
    EXPECT_EQ(compile("Dim b As Byte\nb = 1 + 1 + 1 + 1 + 1 + 1", basictest::model(f84), 4).message(),
              "Error in line 2: Line too long.");
}

// Programs of "Dim a As Byte", `pairs` lines "a = 5" (two words each) and
// the lines of `tail`.
std::string filled(int pairs, const std::string& tail)
{
    std::string text = "Dim a As Byte\n";
    for (int i = 0; i < pairs; ++i) text += "a = 5\n";
    return text + tail;
}

TEST(BasicCompiler, ProgramMustFitTheMemoryAndTheFirstPage)
{
    const std::string memory = ": Not enough program memory available.";
    const std::string page = ": The program does not fit in the first 2K page of program memory.";
    struct Case {
        int model;
        int words;  // the words a program may take
        std::string message;
    };
    for (const Case& c : {Case{f84, 1024, memory}, Case{f628, 2048, memory}, Case{f877, 2048, page}}) {
        const BasicModel model = basictest::model(c.model);
        const int pairs = c.words / 2 - 1;
        // Exactly full: the last line's CLRF and the final self-jump take
        // the last two words, and the program runs to its end.
        const BasicRun full = basictest::run(filled(pairs, "a = 0"), c.model);
        ASSERT_EQ(full.outcome, BasicRun::Outcome::Finished) << c.model << " " << full.message;
        EXPECT_EQ(full.endaddress, c.words - 1);
        // The final self-jump is the word too many: named after the last line.
        BasicCompileResult r = compile(filled(pairs, "a = 5"), model, 4);
        EXPECT_EQ(r.errorline, pairs + 3) << c.model;
        EXPECT_EQ(r.errortext, c.message) << c.model;
        // A statement passes the end: its own line is named.
        r = compile(filled(pairs, "a = 0\na = 5\na = 0"), model, 4);
        EXPECT_EQ(r.message(), "Error in line " + std::to_string(pairs + 3) + c.message);
        // A label's NOP is a word.
        r = compile(filled(pairs, "here: a = 0"), model, 4);
        EXPECT_EQ(r.errorline, pairs + 3) << c.model;
        // A runtime routine after the program passes the end.
        const std::string product = "a = a * 3\n";
        const BasicRun base = basictest::run(filled(0, product), c.model);
        ASSERT_EQ(base.outcome, BasicRun::Outcome::Finished) << base.message;
        const int spare = c.words - static_cast<int>(std::count_if(base.assembled.lines.begin(), base.assembled.lines.end(),
                                                               [](const AsmLine& l) { return !l.opcode.empty(); }));
        std::string fill = product;
        for (int i = 0; i < spare; ++i) fill += "a = 0\n";
        EXPECT_TRUE(compile(filled(0, fill), model, 4).ok) << c.model;
        r = compile(filled(0, fill + "a = 0"), model, 4);
        EXPECT_EQ(r.message(), "Error in line " + std::to_string(spare + 4) + c.message);
    }
}

}  // namespace
}  // namespace lurvex
