/*
 * Tests the assembler through assemble and its helpers: line splitting, pass-1 field splitting,
 * every mnemonic's encoding and operand range edges, directives, and address limits with and
 * without a model's sizes. It also checks the exact HEX and listing texts, progress reports and
 * symbol loading from model files. Most tests go through run, which supplies the asmtest
 * predefined symbols and a default configuration word, then inspect the line table, error counts
 * or output text. A seeded random test checks that the tables stay consistent on arbitrary input.
 */
#include "simulator/tools/assembler.h"

#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/tools/asm_testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lurvex {
namespace {

using asmtest::symbols;

// Uses the default progsize, so code may stand anywhere up to 7FFFh, and 0x3FF1 fills the
// configuration record.
AsmResult run(const std::string& source, int32_t configword = 0x3FF1)
{
    return assemble(source, symbols(), configword);
}

// Copies of the assembler's messages, whose own constants sit in an unnamed namespace of the
// assembler's file.
const std::string msgInstruction = "Invalid argument of the instruction.";
const std::string msgTwo = "Two arguments expected.";
const std::string msgOrg = "Invalid argument of the ORG directive.";
const std::string msgEqu = "Invalid argument of the EQU directive.";
const std::string msgUnrecognized = "Unrecognized instruction.";
const std::string msgRange = "Program memory address out of range.";

TEST(Assembler, SplitsLinesAtCrLfLoneCrAndLoneLf)
{
    EXPECT_EQ(splitsourcelines(""), std::vector<std::string>{});
    EXPECT_EQ(splitsourcelines("A\r\nB\rC\nD"), (std::vector<std::string>{"A", "B", "C", "D"}));
    // The second CR LF ends an empty line, while the final line end adds none.
    EXPECT_EQ(splitsourcelines("A\r\n\r\n"), (std::vector<std::string>{"A", ""}));
    EXPECT_EQ(splitsourcelines("A\n\nB\n"), (std::vector<std::string>{"A", "", "B"}));
    // A whole program with LF endings assembles like the CR LF one.
    AsmResult lf = run("\tMOVLW 5\n\tGOTO 0\n");
    AsmResult crlf = run("\tMOVLW 5\r\n\tGOTO 0\r\n");
    EXPECT_EQ(lf.errors, 0);
    // Equal texts show that the source's line ends never leak into the output: the listing writes
    // its own CR LF after each right-trimmed line.
    EXPECT_EQ(lf.hex, crlf.hex);
    EXPECT_EQ(lf.listing, crlf.listing);
}

struct Pass1Case {
    std::string text;
    std::string label, mnemonic, operand1, operand2;
    bool hascomma;
    // Checked after the whole run, so it may come from any pass, not only pass 1.
    std::string error;  // message after the whole run, "" for none
};

TEST(Assembler, Pass1SplitsLines)
{
    const std::string label32(32, 'L');
    // Notable cases follow. "MOVLW 5" at column 1 is a label with the mnemonic "5". "\tEQU 5"
    // contains " EQU ", so its first word becomes the label EQU. "1ABC NOP" can't start a label,
    // so 1ABC is the mnemonic. "STATUS NOP" collides with a predefined symbol. "X EQU STATUS" is
    // refused because EQU takes only numbers. "\tMOVWF 5," sets hascomma with an empty second
    // operand and still assembles.
    const Pass1Case cases[] = {
        {"LOOP: GOTO LOOP", "LOOP", "GOTO", "LOOP", "", false, ""},
        {"loop2 goto Loop2", "LOOP2", "GOTO", "LOOP2", "", false, ""},
        {"MOVLW 5", "MOVLW", "5", "", "", false, msgUnrecognized},
        {"    count equ 0x20", "COUNT", "EQU", "0X20", "", false, ""},
        {"\tEQU 5", "EQU", "5", "", "", false, msgUnrecognized},
        {"\tMOVF  PORTB , W ; comment", "", "MOVF", "PORTB", "W", true, ""},
        {"\tDW 1,2,3", "", "DW", "1", "2,3", true, msgInstruction},
        {"\tMOVLW 5 6", "", "MOVLW", "5 6", "", false, msgInstruction},
        {"; MOVLW 5", "", "", "", "", false, ""},
        {"\t\t", "", "", "", "", false, ""},
        {"A:: NOP", "A:", "NOP", "", "", false, ""},
        {"_x:\tnop", "_X", "NOP", "", "", false, ""},
        {"LBL;NOP", "LBL", "", "", "", false, ""},
        {"1ABC NOP", "", "1ABC", "NOP", "", false, msgUnrecognized},
        {"\tMOVLWXXXXXXXX 5", "", "MOVLWXXXXX", "5", "", false, msgUnrecognized},
        {label32 + ": NOP", label32, "NOP", "", "", false, ""},
        {label32 + "X NOP", "", "", "", "", false, "Labels can't be longer than 32 characters."},
        {"STATUS NOP", "", "", "", "", false, "Duplicate label."},
        {"   X EQU ;", "X", "EQU", "", "", false, msgEqu},
        {"X EQU 5,6", "X", "EQU", "5", "6", true, msgEqu},
        {"X EQU STATUS", "X", "EQU", "STATUS", "", false, msgEqu},
        {"\tMOVWF 5,", "", "MOVWF", "5", "", true, ""},
    };
    for (const Pass1Case& c : cases) {
        AsmResult r = run(c.text);
        ASSERT_EQ(r.lines.size(), 1u) << c.text;
        const AsmLine& l = r.lines[0];
        // Set after the size assertion, whose own message already carries c.text.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(l.label, c.label);
        EXPECT_EQ(l.mnemonic, c.mnemonic);
        EXPECT_EQ(l.operand1, c.operand1);
        EXPECT_EQ(l.operand2, c.operand2);
        EXPECT_EQ(l.hascomma, c.hascomma);
        EXPECT_EQ(l.errortext, c.error);
        EXPECT_EQ(l.iserror, !c.error.empty());
    }
}

TEST(Assembler, LongLinesAreCutAt100Characters)
{
    // Eight instruction characters plus 92 blanks reach exactly column 100, so the comment lies
    // wholly past the cut. On the second line "55" starts past column 100, so MOVLW 2 alone
    // remains and encodes as 3002.
    std::string line = "\tMOVLW 1" + std::string(92, ' ') + "; beyond column 100";
    ASSERT_EQ(line.size(), 119u);
    AsmResult r = run(line + "\r\n\tMOVLW 2" + std::string(93, ' ') + "55");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.lines[0].text.size(), 100u);
    EXPECT_EQ(r.lines[1].opcode, "3002");
}

TEST(Assembler, LabelsAndSymbolValues)
{
    // Words: NOP 0, INCF 1, GOTO 2, CALL 3, BSF 4. ALONE stands on a line with no code, so it
    // names word 1, as LOOP does. INCF 0x20,F gives 0x0A00 + 128 + 0x20 = 0AA0 with F = 1, GOTO
    // loop gives 0x2800 + 1, and CALL ALONE gives 0x2000 + 1.
    AsmResult r = run("\tNOP\r\n"
                      "COUNT EQU 0x20\r\n"
                      "ALONE\r\n"
                      "LOOP:\tINCF COUNT,F\r\n"
                      "\tGOTO loop\r\n"
                      "\tCALL ALONE\r\n"
                      "\tBSF STATUS,RP0\r\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.lines[3].opcode, "0AA0");
    EXPECT_EQ(r.lines[4].opcode, "2801");
    EXPECT_EQ(r.lines[5].opcode, "2001");
    EXPECT_EQ(r.lines[6].opcode, "1683");
    // Predefined symbols first in their order, then the labels in line order.
    ASSERT_EQ(r.symbols.size(), symbols().size() + 3);
    EXPECT_EQ(r.symbols[symbols().size()].name, "COUNT");
    EXPECT_EQ(r.symbols[symbols().size()].value, 32);
    EXPECT_EQ(r.symbols[symbols().size() + 1].name, "ALONE");
    EXPECT_EQ(r.symbols[symbols().size() + 1].line, 3);
    // The third label is LOOP, on the INCF line at word 1.
    EXPECT_EQ(r.symbols[symbols().size() + 2].value, 1);
}

TEST(Assembler, RefusedLabelDoesNotAdvanceTheLocation)
{
    // 33 characters exceed the 32-character limit. The refused line takes no word, so MOVLW 1
    // stays at address 0.
    AsmResult r = run(std::string(33, 'A') + " NOP\r\n\tMOVLW 1\r\n");
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.lines[1].address, 0);
}

// The operand forms of the instruction set, with their range edges.  The
// expected codes are offsets from the mnemonic's base code.
enum class Form { FileDest, File, FileBit, Literal, CodeAddress, None };

struct EdgeCase {
    std::string operands;
    int32_t offset;  // code - base, when errors == 0
    // Counts every failed check on the line, not failing lines.
    int errors;
    std::string message;
};

// Covers only instruction forms; DW and END lines are tested in DirectivesAddressesAndErrors.
std::vector<EdgeCase> edges(Form form)
{
    switch (form) {
    // Worked offsets: "0x20,1" gives 128 + 0x20 = 0xA0, and "511,1" gives 128 + 511 % 128 = 0xFF.
    // "0xA0,1" drops the bank bit to 0x20 and adds 128. ",1" has an empty register, giving 0x80.
    // "600" fails both the comma check and the register range. "STATUS,W" gives offset 3, so W is
    // 0 among the test symbols.
    case Form::FileDest:
        return {{"0,0", 0, 0, ""},          {"0x20,1", 0xA0, 0, ""},         {"511,1", 0xFF, 0, ""},
                {"0xA0,1", 0xA0, 0, ""},    {",1", 0x80, 0, ""},             {"512,1", 0, 1, msgInstruction},
                {"0,2", 0, 1, msgInstruction}, {"512,2", 0, 2, msgInstruction}, {"0x20", 0, 1, msgTwo},
                {"", 0, 1, msgTwo},         {"600", 0, 2, msgInstruction},  {"0,UNDEF", 0, 1, msgInstruction},
                {"STATUS,W", 3, 0, ""}};
    case Form::File:
        // Only the low seven bits are kept: 511 gives 0x7F and 0x85 gives 5. An empty operand
        // encodes register 0.
        return {{"0", 0, 0, ""},   {"511", 0x7F, 0, ""},           {"0x85", 5, 0, ""},
                {"", 0, 0, ""},    {"512", 0, 1, msgInstruction},  {"5,1", 0, 1, msgInstruction},
                {"512,1", 0, 2, msgInstruction}};
    case Form::FileBit:
        // Bit 7 of register 511 gives 7 × 128 + 127 = 0x3FF, and STATUS,5 gives 5 × 128 + 3 =
        // 0x283.
        return {{"0,0", 0, 0, ""},          {"511,7", 0x3FF, 0, ""},         {"STATUS,5", 0x283, 0, ""},
                {"0,8", 0, 1, msgInstruction}, {"512,0", 0, 1, msgInstruction}, {"600,9", 0, 2, msgInstruction},
                {"5", 0, 1, msgTwo},        {"600", 0, 2, msgInstruction}};
    case Form::Literal:
        // An empty literal encodes 0. A second operand and an out-of-range value each add an
        // error.
        return {{"0", 0, 0, ""},   {"255", 0xFF, 0, ""},          {"0XFF", 0xFF, 0, ""},
                {"", 0, 0, ""},    {"256", 0, 1, msgInstruction}, {"5,1", 0, 1, msgInstruction},
                {"256,1", 0, 2, msgInstruction}, {"-1", 0, 1, msgInstruction}};
    case Form::CodeAddress:
        // Values up to 8191 pass, but only the low 11 bits are encoded: 8191 and 2047 both give
        // 0x7FF, and 0x1005 gives 5.
        return {{"0", 0, 0, ""},         {"2047", 0x7FF, 0, ""},         {"0x1005", 5, 0, ""},
                {"8191", 0x7FF, 0, ""},  {"8192", 0, 1, msgInstruction}, {"1,2", 0, 1, msgInstruction},
                {"8192,2", 0, 2, msgInstruction}};
    case Form::None:
        // Each present operand adds an error. A lone comma leaves both operands empty and passes.
        return {{"", 0, 0, ""}, {"1", 0, 1, msgInstruction}, {"STATUS", 0, 1, msgInstruction},
                {"1,2", 0, 2, msgInstruction}, {",", 0, 0, ""}};
    }
    return {};
}

TEST(Assembler, All35MnemonicsWithRangeEdges)
{
    const struct {
        std::string mnemonic;
        Form form;
        int32_t base;
    } table[] = {
        {"ADDWF", Form::FileDest, 0x0700}, {"ANDWF", Form::FileDest, 0x0500}, {"COMF", Form::FileDest, 0x0900},
        {"DECF", Form::FileDest, 0x0300},  {"DECFSZ", Form::FileDest, 0x0B00}, {"INCF", Form::FileDest, 0x0A00},
        {"INCFSZ", Form::FileDest, 0x0F00}, {"IORWF", Form::FileDest, 0x0400}, {"MOVF", Form::FileDest, 0x0800},
        {"RLF", Form::FileDest, 0x0D00},   {"RRF", Form::FileDest, 0x0C00},   {"SUBWF", Form::FileDest, 0x0200},
        {"SWAPF", Form::FileDest, 0x0E00}, {"XORWF", Form::FileDest, 0x0600}, {"CLRF", Form::File, 0x0180},
        {"MOVWF", Form::File, 0x0080},     {"BCF", Form::FileBit, 0x1000},    {"BSF", Form::FileBit, 0x1400},
        {"BTFSC", Form::FileBit, 0x1800},  {"BTFSS", Form::FileBit, 0x1C00},  {"ADDLW", Form::Literal, 0x3E00},
        {"ANDLW", Form::Literal, 0x3900},  {"IORLW", Form::Literal, 0x3800},  {"MOVLW", Form::Literal, 0x3000},
        {"RETLW", Form::Literal, 0x3400},  {"SUBLW", Form::Literal, 0x3C00},  {"XORLW", Form::Literal, 0x3A00},
        {"CALL", Form::CodeAddress, 0x2000}, {"GOTO", Form::CodeAddress, 0x2800}, {"CLRW", Form::None, 0x0100},
        {"NOP", Form::None, 0x0000},       {"CLRWDT", Form::None, 0x0064},    {"RETFIE", Form::None, 0x0009},
        {"RETURN", Form::None, 0x0008},    {"SLEEP", Form::None, 0x0063},
    };
    // With DW and END, these 35 make up the assembler's 37 table entries.
    ASSERT_EQ(std::size(table), 35u);
    for (const auto& ins : table) {
        for (const EdgeCase& e : edges(ins.form)) {
            std::string line = "\t" + ins.mnemonic + " " + e.operands;
            SCOPED_TRACE(line);
            AsmResult r = run(line);
            ASSERT_EQ(r.lines.size(), 1u);
            EXPECT_EQ(r.errors, e.errors);
            EXPECT_EQ(r.lines[0].errortext, e.message);
            // A line with any error carries no opcode; otherwise the opcode is base plus offset as
            // four hex digits.
            EXPECT_EQ(r.lines[0].opcode, e.errors ? "" : hex4(ins.base + e.offset));
            // loadsback is expected to report nothing for every case, whether or not the line
            // failed.
            EXPECT_EQ(asmtest::loadsback(r), "");
        }
    }
}

struct ProgramCase {
    std::string name;
    std::string source;
    int errors;
    std::vector<std::pair<int32_t, std::string>> codes;  // (address, opcode) of the lines with code
};

TEST(Assembler, DirectivesAddressesAndErrors)
{
    // DW edges: the out-of-range DW and the two-operand DW fail at words 2 and 3, and a bare DW
    // encodes 0. ORG with a symbol takes STATUS's value 3 despite the second operand. An undefined
    // operand still takes a word, while an unknown mnemonic does not. X EQU L1 is refused and left
    // at 0, so MOVLW X gives 3000.
    const ProgramCase cases[] = {
        {"DW edges", "\tDW 0x3FFF\r\n\tDW\r\n\tDW 0x4000\r\n\tDW 1,2\r\n", 2, {{0, "3FFF"}, {1, "0000"}}},
        {"ORG number", "\tORG 0x10\r\n\tMOVLW 1\r\n", 0, {{0x10, "3001"}}},
        {"ORG EQU symbol", "BASE EQU 0x20\r\n\tORG BASE\r\nHERE\tGOTO HERE\r\n", 0, {{0x20, "2820"}}},
        {"label on ORG line", "START\tORG 4\r\n\tGOTO START\r\n", 0, {{4, "2804"}}},
        {"ORG without operand", "\tORG\r\n\tNOP\r\n\tMOVLW 1\r\n", 1, {{0, "0000"}, {1, "3001"}}},
        {"ORG number with second operand", "\tORG 5,6\r\n\tMOVLW 1\r\n", 1, {{0, "3001"}}},
        {"ORG symbol ignores second operand", "\tORG STATUS,6\r\n\tMOVLW 1\r\n", 0, {{3, "3001"}}},
        {"END refuses operands, lines after END assemble", "\tEND 5\r\n\tEND\r\n\tMOVLW 7\r\n", 1, {{0, "3007"}}},
        {"undefined name after END", "\tEND\r\n\tGOTO NOWHERE\r\n", 1, {}},
        {"unknown words", "\tLIST P=16F84\r\n\t__CONFIG 0x3FF1\r\n\tINCLUDE X\r\n\tNOP\r\n", 3, {{0, "0000"}}},
        {"pass-3 error keeps the word", "\tMOVLW UNDEF\r\n\tMOVLW 2\r\n", 1, {{1, "3002"}}},
        {"pass-2 error moves lines up", "\tFOO\r\n\tMOVLW 2\r\n", 1, {{0, "3002"}}},
        {"label alone names the next word", "\tNOP\r\nL1\r\n; c\r\n\tGOTO L1\r\n", 0, {{0, "0000"}, {1, "2801"}}},
        {"EQU of a code label is refused", "L1 NOP\r\nX EQU L1\r\n\tMOVLW X\r\n", 1, {{0, "0000"}, {1, "3000"}}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        AsmResult r = run(c.source);
        EXPECT_EQ(r.errors, c.errors);
        std::vector<std::pair<int32_t, std::string>> codes;
        for (const AsmLine& l : r.lines)
            if (!l.opcode.empty()) codes.emplace_back(l.address, l.opcode);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(Assembler, OrgWithCodeLabelIsRefused)
{
    // Before or after its definition: the label's address is not known when
    // ORG is placed, so the directive is an error instead of moving to 0.
    for (const std::string source : {"\tNOP\r\nL1\tNOP\r\n\tORG L1\r\n\tMOVLW 3\r\n",
                                     "\tNOP\r\n\tNOP\r\n\tORG L1\r\n\tMOVLW 3\r\nL1\tNOP\r\n"}) {
        // In both sources two NOPs take words 0 and 1; the refused ORG leaves the counter at 2,
        // where MOVLW 3 lands.
        AsmResult r = run(source);
        EXPECT_EQ(r.errors, 1);
        EXPECT_EQ(r.lines[2].errortext, msgOrg);
        EXPECT_EQ(r.lines[3].address, 2);
        EXPECT_EQ(r.lines[3].opcode, "3003");
    }
}

TEST(Assembler, CodeAbove7FFFIsALineError)
{
    // MOVLW 1 at 7FFEh and MOVLW 2 at 7FFFh assemble, while DW 3 at 8000h and MOVLW 4 at 8001h
    // fail. END takes no word and is not checked. After ORG 0xFFFF, NOP at FFFFh and RETURN at
    // 10000h fail, making four errors.
    AsmResult r = run("\tORG 0x7FFE\r\n\tMOVLW 1\r\n\tMOVLW 2\r\n\tDW 3\r\n\tMOVLW 4\r\n\tEND\r\n"
                      "\tORG 0xFFFF\r\n\tNOP\r\n\tRETURN\r\n");
    EXPECT_EQ(r.errors, 4);
    EXPECT_EQ(r.lines[1].opcode, "3001");
    EXPECT_EQ(r.lines[2].opcode, "3002");
    for (size_t i : {3u, 4u, 7u, 8u}) {
        EXPECT_EQ(r.lines[i].errortext, msgRange) << i;
        EXPECT_EQ(r.lines[i].opcode, "") << i;
    }
    EXPECT_EQ(r.lines[8].address, 0x10000);
    // The image ends at 7FFFh: no record address wraps to 0.
    auto words = asmtest::hexwords(r.hex);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->at(0x7FFE), 0x3001);
    EXPECT_EQ(words->at(0x7FFF), 0x3002);
    EXPECT_EQ(words->begin()->first, 0);
    EXPECT_EQ(words->rbegin()->first, 0x7FFF);
    EXPECT_EQ(words->count(0x8000), 0u);
    EXPECT_EQ(asmtest::loadsback(r), "");
    // The last data record holds words 7FF8h..7FFFh at byte address FFF0h.
    EXPECT_NE(r.hex.find("\r\n:10FFF000000000000000000000000000013002309E\r\n:02400E00"), std::string::npos);
    // A range error adds to the operand errors of the same line.
    EXPECT_EQ(run("\tORG 0x8000\r\n\tMOVLW 256,1\r\n").errors, 3);
}

TEST(Assembler, CodeBeyondTheModelsMemoryIsALineError)
{
    // 16F84: 1024 words.  The last word takes code; the words after it do
    // not, neither does a DW there; an ORG or EQU beyond is no code.
    const std::string source = "\tORG 0x3FF\r\n\tMOVLW 1\r\n\tMOVLW 2\r\n\tDW 3\r\nX\tEQU 5\r\n"
                               "\tORG 0x400\r\n\tEND\r\n";
    // With progsize 1024, MOVLW 1 at 3FFh fits, while MOVLW 2 at 400h and DW 3 at 401h are
    // refused. The EQU, ORG 0x400 and END take no word and are not checked.
    const AsmResult r = assemble(source, symbols(), 0x3FF1, {}, 1024);
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(r.lines[1].opcode, "3001");
    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(r.lines[i].errortext, msgRange) << i;
        EXPECT_EQ(r.lines[i].opcode, "") << i;
    }
    EXPECT_EQ(asmtest::hexwords(r.hex)->count(0x400), 0u);
    // Without a model size only the image's end limits the code.
    EXPECT_EQ(run(source).errors, 0);
    // Every model's size, at its last word and one past it (on the models
    // of 8192 words the word after the last one is the first ID word).
    for (const McuModel& m : mcumodels) {
        // A model below 2000h words refuses the word after its last one. A model of exactly 2000h
        // words accepts it as the first ID word.
        const std::string at = "\tORG " + std::to_string(m.progsize - 1) + "\r\n\tNOP\r\n";
        EXPECT_EQ(assemble(at, symbols(), 0x3FF1, {}, m.progsize).errors, 0) << m.name;
        EXPECT_EQ(assemble(at + "\tNOP\r\n", symbols(), 0x3FF1, {}, m.progsize).errors,
                  m.progsize < 0x2000 ? 1 : 0)
            << m.name;
    }
}

// Past program memory a model takes the four ID words, the configuration
// word and one word per EEPROM byte; every other address stays refused.
TEST(Assembler, IdConfigurationAndEepromWordsPastProgramMemory)
{
    // Assembles a single DW at the given address with the model's sizes and returns the error
    // count.
    auto errorsAt = [](int32_t address, const McuModel& m) {
        const std::string source = "\tORG " + std::to_string(address) + "\r\n\tDW 1\r\n";
        return assemble(source, symbols(), 0x3FF1, {}, m.progsize, m.eesize).errors;
    };
    for (const McuModel& m : mcumodels) {
        SCOPED_TRACE(m.name);
        // Accepted: both ends of program memory, ID words 2000h and 2003h, the configuration word,
        // and the first and last EEPROM words.
        for (int32_t a : {0, m.progsize - 1, 0x2000, 0x2003, 0x2007, 0x2100, 0x2100 + m.eesize - 1})
            EXPECT_EQ(errorsAt(a, m), 0) << hex4(a);
        // Refused: between the IDs and the configuration word, just after it, just below and just
        // past the EEPROM words, beyond them, and at the image's end.
        for (int32_t a : {0x2004, 0x2006, 0x2008, 0x20FF, 0x2100 + m.eesize, 0x2200, 0x7FFF})
            EXPECT_EQ(errorsAt(a, m), 1) << hex4(a);
        if (m.progsize < 0x2000) {
            EXPECT_EQ(errorsAt(m.progsize, m), 1);
            // Between a small model's last program word and 2000h nothing is placeable.
            EXPECT_EQ(errorsAt(0x1FFF, m), 1);
        }
    }
    // Instructions count like data words there.
    EXPECT_EQ(assemble("\tORG 0x2100\r\n\tRETLW 5\r\n", symbols(), 0x3FF1, {}, 1024, 64).errors, 0);
}

// Program memory from word 0 to its last word, then the words past it, each
// at its own address (a record ends at a gap or a 16-byte boundary), then
// the configuration record, whose value a DW at 2007h gives.  The gap
// between program memory and 2000h is not filled.
TEST(Assembler, HexWritesTheWordsPastProgramMemoryAtTheirAddresses)
{
    // Gives 3005h and 2800h, written low byte first as "05302800" at byte address 0.
    const std::string program = "\tMOVLW 5\r\n\tGOTO 0\r\n";
    const std::string ids = "\tORG 0x2000\r\n\tDW 1\r\n\tDW 2\r\n\tDW 3\r\n\tDW 4\r\n";
    // Nine words from 2100h break into a record of eight and a record of one at 2108h, byte
    // address 4210h. ORG 0x213F then puts AAh alone at byte 427Eh. The zero word stays, since only
    // trailing zeros of program memory are dropped.
    const std::string eeprom = "\tORG 0x2100\r\n\tDW 0x12\r\n\tDW 0x34\r\n\tDW 0\r\n\tDW 0xFF\r\n"
                               "\tDW 1\r\n\tDW 2\r\n\tDW 3\r\n\tDW 4\r\n\tDW 5\r\n"
                               "\tORG 0x213F\r\n\tDW 0xAA\r\n";
    const std::string config = "\tORG 0x2007\r\n\tDW 0x3FF2\r\n";
    // Expected record order: program words, ID words at byte 4000h, EEPROM words, the
    // configuration record at 400Eh carrying the DW's 3FF2h as "F23F", then end of file.
    struct Case {
        std::string source;
        std::string hex;
    } cases[] = {
        {program + ids + config + eeprom,
         ":04000000053000289F\r\n"
         ":084000000100020003000400AE\r\n"
         ":10420000120034000000FF0001000200030004005F\r\n"
         ":024210000500A7\r\n"
         ":02427E00AA0094\r\n"
         ":02400E00F23F7F\r\n"
         ":00000001FF\r\n"},
        // Without a DW at 2007h the configuration record carries the
        // chosen word; without a program no program record is written.
        {ids, ":084000000100020003000400AE\r\n:02400E00F13F80\r\n:00000001FF\r\n"},
        // A word written twice keeps the later value.
        {config + "\tORG 0x2007\r\n\tDW 0x1234\r\n", ":02400E0034126A\r\n:00000001FF\r\n"},
    };
    for (const Case& c : cases) {
        // 1024 program words and 64 EEPROM bytes make the ID, configuration and EEPROM words
        // placeable.
        const AsmResult r = assemble(c.source, symbols(), 0x3FF1, {}, 1024, 64);
        EXPECT_EQ(r.errors, 0);
        EXPECT_EQ(r.hex, c.hex) << c.source;
        // The simulator's reader takes the program words and skips the rest.
        std::vector<uint16_t> progmem(1024, 0);
        HexLoadResult loaded = readhexrecords(r.hex, progmem, 1024);
        EXPECT_TRUE(loaded.ok()) << loaded.message;
    }
}

TEST(Assembler, LaterLineAtTheSameAddressWins)
{
    // Both MOVLW lines sit at word 0; the HEX text keeps the later one.
    AsmResult r = run("\tMOVLW 1\r\n\tORG 0\r\n\tMOVLW 2\r\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(asmtest::hexwords(r.hex)->at(0), 0x3002);
}

TEST(Assembler, ListingLineNumbersKeepFourDigits)
{
    std::string source;
    for (int i = 0; i < 10001; ++i) source += "\tMOVLW 1\r\n";
    AsmResult r = run(source);
    EXPECT_NE(r.listing.find("\r\n9999    270E    3001    \tMOVLW 1\r\n0000    270F    3001    \tMOVLW 1\r\n"
                             "0001    2710    3001    \tMOVLW 1\r\n---"),
              std::string::npos);
}

TEST(Assembler, ProgressReportsStepsAndLines)
{
    std::vector<std::string> seen;
    // Only changes are kept, because each pass reports every line; an empty line label adds no "|"
    // part.
    assemble("\tNOP\r\n\tNOP\r\n", symbols(), 0x3FF1, [&](std::string_view step, std::string_view line) {
        std::string entry(step);
        if (!line.empty()) entry.append("|").append(line);
        if (seen.empty() || seen.back() != entry) seen.push_back(entry);
    });
    const std::vector<std::string> expected = {
        "Loading source file.",
        "Performing pass 1.|Line  1", "Performing pass 1.|Line  2",
        "Performing pass 2.|Line  1", "Performing pass 2.|Line  2",
        "Performing pass 3.|Line  1", "Performing pass 3.|Line  2",
        "Performing pass 4.|Line  1", "Performing pass 4.|Line  2",
        "Writing LST file.", "Writing HEX file.",
    };
    EXPECT_EQ(seen, expected);
}

TEST(Assembler, PredefinedSymbolsFromModelLines)
{
    // "1BAD EQU 5" and "GOOD EQU 65536" give the two messages, while comment, blank and "NOEQU 5"
    // lines are skipped silently. The five symbols are STATUS, W, _UNDER with %101 = 5, forty Ns
    // cut to 32, and W again.
    AsmSymbolLoad load = loadasmsymbols({"; comment", "status\tequ   0x03 ; the status register", "", "W EQU 0",
                                         "1BAD EQU 5", "GOOD EQU 65536", "NOEQU 5", "  _Under  EQU  %101",
                                         std::string(40, 'N') + " EQU 7", "W EQU 9"},
                                        "pic16f84");
    ASSERT_EQ(load.symbols.size(), 5u);
    EXPECT_EQ(load.symbols[0].name, "STATUS");
    EXPECT_EQ(load.symbols[0].value, 3);
    EXPECT_EQ(load.symbols[2].name, "_UNDER");
    EXPECT_EQ(load.symbols[2].value, 5);
    EXPECT_EQ(load.symbols[3].name, std::string(32, 'N'));
    EXPECT_EQ(load.symbols[3].line, 0);
    ASSERT_EQ(load.messages.size(), 2u);
    EXPECT_EQ(load.messages[0], "Invalid argument of the EQU directive.\r\nFile 'pic16f84.cfg' is corrupted.");
    // A repeated name: the first definition is the one found.
    AsmResult r = assemble("\tMOVLW W\r\n", load.symbols, 0);
    // Both W definitions reach the assembler and the first, 0, is used, so MOVLW W gives 3000.
    EXPECT_EQ(r.lines[0].opcode, "3000");
}

// Random lines from a mix of the language's tokens and stray characters: the
// run must hold together whatever the text.
TEST(Assembler, ArbitraryLinesKeepTheTablesConsistent)
{
    // The tokens include names, numbers at and past range edges, malformed numbers, a byte above
    // 127 and a quote, so every pass meets failures.
    const std::vector<std::string> labels = {"", "", "", "L1", "L2:", "X", "_", "STATUS", "NOP", "1A", "Y EQU"};
    const std::vector<std::string> mnemonics = {"MOVLW", "goto", "BSF", "DW", "ORG", "EQU", "END", "NOP", "CLRF",
                                                "ADDWF", "RETURN", "CALL", "FOO", "", "L1"};
    const std::vector<std::string> operands = {"", "L1", "X", "STATUS", "W", "F", "0x7FFF", "0X", "%101", "65535",
                                               "2.5", "-1", "0xFFFF", "8192", "255", "1E3", "\x80", "7", "0x7FF0",
                                               "\"", "5 6", "Y"};
    const std::vector<std::string> separators = {" ", "\t", "  ", "", ":", ";", ","};
    // A fixed seed makes the sources, and so the outcomes, the same on every run.
    std::mt19937 rng(7);
    int coded = 0, failed = 0;
    auto pick = [&](const std::vector<std::string>& v) {
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
    };
    for (int round = 0; round < 20; ++round) {
        std::string source;
        for (int line = 0; line < 200; ++line) {
            source += pick(labels) + pick(separators) + pick(mnemonics) + pick(separators) + pick(operands);
            // Each extra draw from separators sets a chance of one in seven: here, of adding a
            // second operand; below, of ending the line with LF rather than CR LF.
            if (pick(separators) == ",") source.append(",").append(pick(operands));
            source += pick(separators) == " " ? "\n" : "\r\n";
        }
        AsmResult r = run(source);
        int errorLines = 0;
        for (const AsmLine& l : r.lines) {
            errorLines += l.iserror;
            coded += !l.opcode.empty();
            EXPECT_EQ(l.iserror, !l.errortext.empty());
            // A line with code never has an error and lies between word 0 and 7FFFh.
            EXPECT_TRUE(l.opcode.empty() || (!l.iserror && l.address >= 0 && l.address <= 0x7FFF));
        }
        // A failing line fails in exactly one pass, because each pass skips lines already in
        // error, and that pass adds at most four errors.
        EXPECT_GE(r.errors, errorLines);
        EXPECT_LE(r.errors, 4 * errorLines);  // pass 4: range, two operands, both operand tests
        EXPECT_TRUE(r.listing.ends_with("Number of errors = " + std::to_string(r.errors) + "\r\n"));
        EXPECT_EQ(asmtest::loadsback(r), "");
        failed += errorLines;
    }
    EXPECT_GT(coded, 50);  // both paths are exercised: lines with code and lines with errors
    EXPECT_GT(failed, 100);
}

TEST(Assembler, EveryModelFileGivesTheNamesSourcesUse)
{
    for (const McuModel& model : mcumodels) {
        const std::string name = modelfilename(model.name);
        SCOPED_TRACE(name);
        RegisterTables tables;
        // Each model's configuration file must load, and its section 2 supplies the predefined
        // symbols.
        ASSERT_EQ(loadcfgfile(std::string(BRK_TEST_DIR) + "/../engine/models/", name, tables).status, CfgStatus::Ok);
        AsmSymbolLoad load = loadasmsymbols(tables.cfgsection2, name);
        EXPECT_TRUE(load.messages.empty());
        // These lines use STATUS, RP0, INDF, W, Z, FSR and F, so every model file must define
        // those names.
        AsmResult r = assemble("\tBSF STATUS,RP0\r\n\tMOVF INDF,W\r\n\tBTFSC STATUS,Z\r\n\tINCF FSR,F\r\n", load.symbols, 0);
        EXPECT_EQ(r.errors, 0) << r.listing;
        // Four program words plus the configuration record's word.
        EXPECT_EQ(asmtest::hexwords(r.hex)->size(), 5u);
        // INCF FSR,F encodes as 0x0A00 + 128 × F + FSR, so 0A84 holds only with FSR = 4 and F = 1.
        EXPECT_EQ(r.lines[3].opcode, "0A84");
    }
}

}  // namespace
}  // namespace lurvex
