#include "simulator/tools/basiccompiler.h"

#include "simulator/engine/models.h"
#include "simulator/engine/texthelpers.h"
#include "simulator/tools/assembler.h"
#include "simulator/tools/parsenumber.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace lurvex {

namespace {

constexpr std::string_view crlf = "\r\n";
constexpr int maxtokens = 10;
constexpr int systemregisters = 10;
// CALL and GOTO carry 11 address bits and the compiler never sets PCLATH, so
// every jump and call target must lie in the first page.
constexpr int pagewords = 2048;
constexpr std::array<std::string_view, systemregisters> systemnames = {"R0L", "R0H", "R1L", "R1H", "R2L",
                                                                        "R2H", "R3L", "R3H", "R4L", "R4H"};

// Runtime routines in the order they follow the program.
enum Routine { Multiply, Divide, Compare, SquareRoot, Delay, RoutineCount };

// A compile error: the text after "Error in line N".
struct CompileError {
    std::string text;
};

[[noreturn]] void fail(std::string_view text) { throw CompileError{std::string(text)}; }

std::string hexnozeros(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
    return buf;
}

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool validbasicname(std::string_view name)
{
    if (name.empty() || !(name[0] == '_' || (name[0] >= 'a' && name[0] <= 'z'))) return false;
    for (char c : name)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// A comment line of the output cut to the assembler's line width (or to
// `width`), never inside a UTF-8 sequence.  The assembler would drop the
// rest anyway.
std::string fitted(std::string comment, size_t width = basicoutputwidth)
{
    if (comment.size() <= width) return comment;
    size_t end = width;
    while (end > 0 && (static_cast<unsigned char>(comment[end]) & 0xC0) == 0x80) --end;
    comment.resize(end);
    return comment;
}

// The program words of a piece of output: every line but the comments.
int codelines(std::string_view text)
{
    int n = 0;
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find(crlf, p);
        if (e == std::string_view::npos) e = text.size();
        if (e > p && text[p] != ';') ++n;
        p = e + crlf.size();
    }
    return n;
}

int bitbytes(int n) { return (n + 7) / 8; }
int bitindex(int n) { return (n - 1) % 8; }

// The routine texts: label (may be empty) and instruction.
struct RoutineLine {
    std::string_view label;
    std::string_view text;
};

constexpr RoutineLine multiplyroutine[] = {
    {"M001", "MOVLW 0x10"},    {"", "MOVWF R4L"},     {"", "CLRF R0H"},       {"", "CLRF R0L"},
    {"M002", "RRF R3H,F"},     {"", "RRF R3L,F"},     {"", "BTFSS STATUS,C"}, {"", "GOTO M003"},
    {"", "MOVF R1L,W"},        {"", "ADDWF R0L,F"},   {"", "MOVF R1H,W"},     {"", "BTFSC STATUS,C"},
    {"", "INCFSZ R1H,W"},      {"", "ADDWF R0H,F"},   {"M003", "RRF R0H,F"},  {"", "RRF R0L,F"},
    {"", "RRF R2H,F"},         {"", "RRF R2L,F"},     {"", "DECFSZ R4L,F"},   {"", "GOTO M002"},
    {"", "MOVF R2L,W"},        {"", "RETURN"}};

constexpr RoutineLine divideroutine[] = {
    {"D001", "MOVLW 0x10"},  {"", "MOVWF R3L"},      {"", "CLRF R2H"},       {"", "CLRF R2L"},
    {"D002", "RLF R0H,W"},   {"", "RLF R2L,F"},      {"", "RLF R2H,F"},      {"", "MOVF R1L,W"},
    {"", "SUBWF R2L,F"},     {"", "MOVF R1H,W"},     {"", "BTFSS STATUS,C"}, {"", "INCFSZ R1H,W"},
    {"", "SUBWF R2H,F"},     {"", "BTFSC STATUS,C"}, {"", "GOTO D003"},      {"", "MOVF R1L,W"},
    {"", "ADDWF R2L,F"},     {"", "MOVF R1H,W"},     {"", "BTFSC STATUS,C"}, {"", "INCFSZ R1H,W"},
    {"", "ADDWF R2H,F"},     {"", "BCF STATUS,C"},   {"D003", "RLF R0L,F"},  {"", "RLF R0H,F"},
    {"", "DECFSZ R3L,F"},    {"", "GOTO D002"},      {"", "MOVF R0L,W"},     {"", "RETURN"}};

constexpr RoutineLine compareroutine[] = {
    {"C001", "MOVWF R1L"}, {"", "MOVLW 0x05"}, {"", "GOTO C007"},       {"C002", "MOVWF R1L"},
    {"", "MOVLW 0x02"},    {"", "GOTO C007"},  {"C003", "MOVWF R1L"},   {"", "MOVLW 0x06"},
    {"", "GOTO C007"},     {"C004", "MOVWF R1L"}, {"", "MOVLW 0x03"},   {"", "GOTO C007"},
    {"C005", "MOVWF R1L"}, {"", "MOVLW 0x04"}, {"", "GOTO C007"},       {"C006", "MOVWF R1L"},
    {"", "MOVLW 0x01"},    {"", "GOTO C007"},  {"C007", "MOVWF R4L"},   {"", "MOVF R1H,W"},
    {"", "SUBWF R0H,W"},   {"", "BTFSS STATUS,Z"}, {"", "GOTO C008"},   {"", "MOVF R1L,W"},
    {"", "SUBWF R0L,W"},   {"C008", "MOVLW 0x04"}, {"", "BTFSC STATUS,C"}, {"", "MOVLW 0x01"},
    {"", "BTFSC STATUS,Z"}, {"", "MOVLW 0x02"}, {"", "ANDWF R4L,W"},    {"", "BTFSS STATUS,Z"},
    {"", "MOVLW 0xFF"},    {"", "RETURN"}};

constexpr RoutineLine sqrroutine[] = {
    {"S001", "MOVWF R0L"},  {"", "CLRF R1L"},       {"", "CLRF R1H"},       {"", "CLRF R2L"},
    {"", "CLRF R2H"},       {"", "MOVLW 0x08"},     {"", "MOVWF R3L"},      {"S002", "BSF STATUS,C"},
    {"", "RLF R1L,F"},      {"", "RLF R1H,F"},      {"", "RLF R0L,F"},      {"", "RLF R0H,F"},
    {"", "RLF R2L,F"},      {"", "RLF R2H,F"},      {"", "RLF R0L,F"},      {"", "RLF R0H,F"},
    {"", "RLF R2L,F"},      {"", "RLF R2H,F"},      {"", "MOVF R1L,W"},     {"", "SUBWF R2L,W"},
    {"", "MOVF R1H,W"},     {"", "BTFSS STATUS,C"}, {"", "INCFSZ R1H,W"},   {"", "SUBWF R2H,W"},
    {"", "BTFSS STATUS,C"}, {"", "GOTO S003"},      {"", "MOVWF R2H"},      {"", "MOVF R1L,W"},
    {"", "SUBWF R2L,F"},    {"", "INCF R1L,F"},     {"", "BTFSC STATUS,Z"}, {"", "INCF R1H,F"},
    {"", "GOTO S004"},      {"S003", "MOVLW 0x01"}, {"", "SUBWF R1L,F"},    {"", "BTFSS STATUS,C"},
    {"", "SUBWF R1H,F"},    {"S004", "DECFSZ R3L,F"}, {"", "GOTO S002"},    {"", "RRF R1H,W"},
    {"", "RRF R1L,W"},      {"", "RETURN"}};

constexpr RoutineLine delayroutine[] = {
    {"W001", "MOVF R0L,F"}, {"", "BTFSC STATUS,Z"}, {"", "GOTO W002"},   {"", "CALL W003"},
    {"", "DECF R0L,F"},     {"", "NOP"},            {"", "NOP"},         {"", "NOP"},
    {"", "NOP"},            {"", "NOP"},            {"", "GOTO W001"},   {"W002", "MOVF R0H,F"},
    {"", "BTFSC STATUS,Z"}, {"", "RETURN"},         {"", "CALL W003"},   {"", "DECF R0H,F"},
    {"", "DECF R0L,F"},     {"", "GOTO W001"},      {"W003", "MOVLW 0x0C"}, {"", "MOVWF R2H"},
    {"W004", "DECFSZ R2H,F"}, {"", "GOTO W004"},    {"", "NOP"},         {"", "NOP"},
    {"", "MOVF R1H,W"},     {"", "MOVWF R1L"},      {"W005", "DECFSZ R1L,F"}, {"", "GOTO W006"},
    {"", "CALL W007"},      {"", "CALL W007"},      {"", "NOP"},         {"", "NOP"},
    {"", "RETURN"},         {"W006", "CALL W007"},  {"", "GOTO W005"},   {"W007", "MOVLW 0x0D"},
    {"", "MOVWF R2L"},      {"W008", "DECFSZ R2L,F"}, {"", "GOTO W008"}, {"", "NOP"},
    {"", "RETURN"}};

struct RoutineText {
    std::string_view comment;
    const RoutineLine* begin;
    const RoutineLine* end;
};

// The order of `Routine`.
const std::array<RoutineText, RoutineCount> routines = {{
    {"; Multiplication Routine", std::begin(multiplyroutine), std::end(multiplyroutine)},
    {"; Division Routine", std::begin(divideroutine), std::end(divideroutine)},
    {"; Comparison Routine", std::begin(compareroutine), std::end(compareroutine)},
    {"; Square Root Routine", std::begin(sqrroutine), std::end(sqrroutine)},
    {"; Waitms Routine", std::begin(delayroutine), std::end(delayroutine)},
}};

struct Symbol {
    std::string name;
    int address = 0;
    BasicVarType type = BasicVarType::None;
};

// An operand of a statement: its token (rewritten by the constant checks)
// and what the symbol table says of it.
struct Operand {
    std::string token;
    BasicVarType type = BasicVarType::None;
    int address = 0;
    bool isconst() const { return type == BasicVarType::None; }
    int value() const { return std::stoi(token); }
    int byteaddress() const { return type == BasicVarType::Bit ? address / 100 : address; }
};

// Where Byte and Word variables go: the next free entry of the register list
// and the entries a Word passed over because its high byte would have left
// the run of consecutive registers (later Bytes fill them).
struct RamPlan {
    size_t next = 0;
    std::vector<size_t> holes;
};

// The entry of the register list for the next variable of `type`, or -1
// when the list has no room for it.
long takeentry(RamPlan& plan, BasicVarType type, const std::vector<int>& gpr)
{
    if (type == BasicVarType::Byte) {
        if (!plan.holes.empty()) {
            const size_t e = plan.holes.front();
            plan.holes.erase(plan.holes.begin());
            return static_cast<long>(e);
        }
        return plan.next < gpr.size() ? static_cast<long>(plan.next++) : -1;
    }
    while (plan.next + 1 < gpr.size()) {
        const int low = gpr[plan.next], high = gpr[plan.next + 1];
        if (high == low + 1 && high / 128 == low / 128) {
            plan.next += 2;
            return static_cast<long>(plan.next - 2);
        }
        plan.holes.push_back(plan.next++);
    }
    return -1;
}

class Compiler {
public:
    Compiler(const BasicModel& model, double clockmhz) : model_(model), clockmhz_(clockmhz) {}
    BasicCompileResult run(std::string_view text);

private:
    // Front end.
    void preparelines(std::string_view text);
    void splittokens(const std::string& line);
    int tokencount() const;
    bool isdeclaration() const;
    void pass1();
    bool ramfits(int bits, const std::vector<BasicVarType>& declared) const;
    void pass2();
    std::string commentline(size_t n) const;
    void addcode(std::string_view text);
    void compileline();
    std::string newlabel();
    const Symbol* findsymbol(std::string_view name) const;
    BasicVarType symboltype(std::string_view text) const;
    int symboladdress(std::string_view text) const;
    Operand operand(int token) const;
    void checkconst(Operand& k, int maximum) const;

    // Emission.
    void instruction(std::string_view text);
    void labelline(const std::string& label, std::string_view text = "NOP");
    void bankselect(int address);
    void bank0() { bankselect(0); }
    std::string reg(const Operand& x);   // bank switch, then the register text
    std::string regh(const Operand& x);  // bank switch, then the high byte's text
    std::string bitof(const Operand& x);  // bank switch, then "0xNN,b"
    void emitroutine(Routine r);

    // Statements.
    void declaration();
    void assignment();
    void squareroot();
    void negation();
    void bitoperation();
    void arithmetic();
    void arithmeticbyte(const Operand& t, Operand& a, Operand& b, std::string_view op);
    void arithmeticword(const Operand& t, Operand& a, Operand& b, std::string_view op);
    bool conditional();
    void condition(const std::string& falselabel, int firstoperand);
    void singlebit(const Operand& a, bool negated, const std::string& falselabel);
    void comparison(Operand a, const std::string& op, Operand b, const std::string& falselabel);
    bool forloop();
    void fornext();
    void gotostatement();
    void eepromread();
    void eepromwrite();
    Operand eepromaddress();
    void eepromenable(std::string_view bit);
    void waitms();

    // Load/add helpers of the arithmetic and comparison forms.
    void loadbyte(Operand& x, int maximum, bool high = false, bool low16 = false);

    const BasicModel& model_;
    double clockmhz_;
    std::vector<std::string> lines_, linelabels_, userlabels_;
    std::array<std::string, maxtokens + 2> tokens_;  // 1..10 used, 11 always empty
    int currentline_ = 0;
    std::vector<Symbol> symbols_;
    std::vector<BasicVariable> variables_;
    int bitcount_ = 0;
    RamPlan plan_;
    int labelcounter_ = 0;
    int currentbank_ = 0;
    int codewords_ = 0;  // program words of the output so far
    std::array<bool, RoutineCount> routineused_{};
    std::string asmoutput_, asmblock_;
    struct WhileEntry {
        std::string start, exit;
    };
    struct IfEntry {
        std::string falselabel, endlabel;
        bool haselse = false;
    };
    struct ForEntry {
        std::string loop, exit, var, step;
    };
    std::vector<WhileEntry> whiles_;
    std::vector<IfEntry> ifs_;
    std::vector<ForEntry> fors_;
    std::array<int, 4> eeregs_{};  // EEDATA, EEADR, EECON1, EECON2
};

// ---------------------------------------------------------------- front end

void Compiler::preparelines(std::string_view text)
{
    for (std::string line : splitsourcelines(text)) {
        for (char& c : line)
            if (c == '\t') c = ' ';
        std::string collapsed;
        for (char c : line)
            if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
        const size_t first = collapsed.find_first_not_of(' ');
        collapsed = first == std::string::npos ? "" : collapsed.substr(first, collapsed.find_last_not_of(' ') - first + 1);
        if (collapsed.starts_with('\'')) collapsed.clear();
        if (const size_t c = collapsed.find(" '"); c != std::string::npos) collapsed.resize(c);
        lines_.push_back(collapsed);
    }
    linelabels_.assign(lines_.size(), "");
    userlabels_.assign(lines_.size(), "");
}

void Compiler::splittokens(const std::string& line)
{
    for (std::string& t : tokens_) t.clear();
    std::string_view rest = line;
    for (int k = 1; k <= maxtokens; ++k) {
        const size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) {
            tokens_[static_cast<size_t>(k)] = std::string(rest);
            rest = {};
        } else {
            tokens_[static_cast<size_t>(k)] = std::string(rest.substr(0, blank));
            rest.remove_prefix(blank + 1);
        }
    }
    if (!rest.empty()) fail(": Line too long.");
}

int Compiler::tokencount() const
{
    int n = 0;
    while (n < maxtokens && !tokens_[static_cast<size_t>(n + 1)].empty()) ++n;
    return n;
}

bool Compiler::isdeclaration() const
{
    return tokencount() == 4 && tokens_[1] == "Dim" && tokens_[3] == "As" &&
           (tokens_[4] == "Bit" || tokens_[4] == "Byte" || tokens_[4] == "Word");
}

BasicVarType typeword(std::string_view w)
{
    return w == "Bit" ? BasicVarType::Bit : w == "Byte" ? BasicVarType::Byte : BasicVarType::Word;
}

bool Compiler::ramfits(int bits, const std::vector<BasicVarType>& declared) const
{
    const size_t first = systemregisters + static_cast<size_t>(bitbytes(bits));
    if (first > model_.gpraddrs.size()) return false;
    RamPlan plan{first, {}};
    for (BasicVarType t : declared)
        if (takeentry(plan, t, model_.gpraddrs) < 0) return false;
    return true;
}

void Compiler::pass1()
{
    int bits = 0;
    std::vector<BasicVarType> declared;  // Bytes and Words in declaration order
    for (size_t n = 0; n < lines_.size(); ++n) {
        currentline_ = static_cast<int>(n) + 1;
        std::string& line = lines_[n];
        splittokens(line);
        if (!isdeclaration() && tokens_[1].ends_with(':')) {
            const std::string label = tokens_[1].substr(0, tokens_[1].size() - 1);
            if (!validbasicname(label)) fail(": Incorrect line label name.");
            for (size_t m = 0; m < n; ++m)
                if (userlabels_[m] == label) fail(": Incorrect line label name.");
            linelabels_[n] = newlabel();
            userlabels_[n] = label;
            line = line.size() > label.size() + 2 ? line.substr(label.size() + 2) : "";
            splittokens(line);
        }
        if (isdeclaration()) {
            const std::string& name = tokens_[2];
            if (name.find_first_of("()") != std::string::npos) fail(": Arrays are not supported.");
            if (symboladdress(name) != 0 || !validbasicname(name)) fail(": Incorrect variable name.");
            const BasicVarType t = typeword(tokens_[4]);
            if (t == BasicVarType::Bit) ++bits;
            else declared.push_back(t);
            if (!ramfits(bits, declared)) fail(": Not enough RAM memory available for this variable.");
        }
    }
    plan_ = RamPlan{systemregisters + static_cast<size_t>(bitbytes(bits)), {}};
}

std::string Compiler::newlabel()
{
    ++labelcounter_;
    const std::string digits = "000" + std::to_string(labelcounter_);
    return "L" + digits.substr(digits.size() - 4);
}

const Symbol* Compiler::findsymbol(std::string_view name) const
{
    for (const Symbol& s : symbols_)
        if (s.name == name) return &s;
    return nullptr;
}

BasicVarType Compiler::symboltype(std::string_view text) const
{
    const size_t dot = text.find('.');
    const Symbol* base = findsymbol(text.substr(0, dot));
    if (!base) return BasicVarType::None;
    if (dot == std::string_view::npos) return base->type;
    const std::string_view suffix = text.substr(dot + 1);
    if ((suffix == "LB" || suffix == "HB") && base->type == BasicVarType::Word) return BasicVarType::Byte;
    if (suffix.size() == 1 && suffix[0] >= '0' && suffix[0] <= '7' && base->type == BasicVarType::Byte)
        return BasicVarType::Bit;
    return BasicVarType::None;
}

int Compiler::symboladdress(std::string_view text) const
{
    const size_t dot = text.find('.');
    const Symbol* base = findsymbol(text.substr(0, dot));
    const int a = base ? base->address : 0;
    if (dot == std::string_view::npos) return a;
    const std::string_view suffix = text.substr(dot + 1);
    const BasicVarType t = symboltype(text);
    if (suffix == "LB" && t == BasicVarType::Byte) return a;
    if (suffix == "HB" && t == BasicVarType::Byte) return a + 1;
    if (t == BasicVarType::Bit) return a * 100 + (suffix[0] - '0');
    return 0;
}

Operand Compiler::operand(int token) const
{
    const std::string& t = tokens_[static_cast<size_t>(token)];
    return {t, symboltype(t), symboladdress(t)};
}

// The constant checks: the token becomes the value's decimal digits.
void Compiler::checkconst(Operand& k, int maximum) const
{
    int32_t value = parsenumber(upper(k.token));
    if (maximum == 1) {
        const std::string u = upper(k.token);
        if (u == "TRUE") value = 1;
        if (u == "FALSE") value = 0;
    }
    if (value < 0 || value > maximum) fail(": Incorrect argument.");
    k.token = std::to_string(value);
}

// ---------------------------------------------------------------- emission

void Compiler::instruction(std::string_view text)
{
    // The assembler would cut a longer line and assemble what is left.
    if (8 + text.size() > basicoutputwidth) fail(": Line too long.");
    asmblock_ += "        ";
    asmblock_ += text;
    asmblock_ += crlf;
}

void Compiler::labelline(const std::string& label, std::string_view text)
{
    if (label.size() + 3 + text.size() > basicoutputwidth) fail(": Line too long.");
    asmblock_ += label + ":  " + std::string(text) + std::string(crlf);
}

void Compiler::bankselect(int address)
{
    static const std::array<std::array<std::vector<std::string_view>, 4>, 4> table = {{
        {{{}, {"BSF STATUS,RP0"}, {"BSF STATUS,RP1"}, {"BSF STATUS,RP0", "BSF STATUS,RP1"}}},
        {{{"BCF STATUS,RP0"}, {}, {"BSF STATUS,RP1", "BCF STATUS,RP0"}, {"BSF STATUS,RP1"}}},
        {{{"BCF STATUS,RP1"}, {"BCF STATUS,RP1", "BSF STATUS,RP0"}, {}, {"BSF STATUS,RP0"}}},
        {{{"BCF STATUS,RP1", "BCF STATUS,RP0"}, {"BCF STATUS,RP1"}, {"BCF STATUS,RP0"}, {}}},
    }};
    const int bank = address / 128;
    if (bank != currentbank_ && bank >= 0 && bank <= 3 && currentbank_ >= 0 && currentbank_ <= 3)
        for (std::string_view line : table[static_cast<size_t>(currentbank_)][static_cast<size_t>(bank)]) instruction(line);
    currentbank_ = bank;
}

std::string Compiler::reg(const Operand& x)
{
    bankselect(x.address);
    return "0x" + hex2(x.address % 128);
}

std::string Compiler::regh(const Operand& x)
{
    bankselect(x.address);
    return "0x" + hex2(x.address % 128 + 1);
}

std::string Compiler::bitof(const Operand& x)
{
    bankselect(x.byteaddress());
    return "0x" + hex2(x.byteaddress() % 128) + "," + std::to_string(x.address % 100);
}

void Compiler::emitroutine(Routine r)
{
    const RoutineText& text = routines[static_cast<size_t>(r)];
    asmblock_ = std::string(text.comment) + std::string(crlf);
    for (const RoutineLine* line = text.begin; line != text.end; ++line) {
        asmblock_ += line->label.empty() ? std::string("        ") : std::string(line->label) + ":   ";
        asmblock_ += line->text;
        asmblock_ += crlf;
    }
    addcode(asmblock_);
}

// ---------------------------------------------------------------- pass 2

// The output's comment that repeats source line n (0-based).
std::string Compiler::commentline(size_t n) const
{
    return fitted("; " + std::to_string(n + 1) + ": " + (userlabels_[n].empty() ? "" : userlabels_[n] + ": ") +
                  lines_[n]);
}

// Appends output text and refuses the current line when the program's code
// no longer fits the model's memory or the first page.
void Compiler::addcode(std::string_view text)
{
    asmoutput_ += text;
    codewords_ += codelines(text);
    const int memory = mcumodels[static_cast<size_t>(validmodel(model_.mcumodel))].progsize;
    if (codewords_ <= std::min(memory, pagewords)) return;
    fail(memory <= pagewords ? ": Not enough program memory available."
                             : ": The program does not fit in the first 2K page of program memory.");
}

void Compiler::pass2()
{
    for (size_t n = 0; n < lines_.size(); ++n) {
        currentline_ = static_cast<int>(n) + 1;
        asmoutput_ += commentline(n) + std::string(crlf);
        if (!linelabels_[n].empty()) addcode(linelabels_[n] + ":  NOP" + std::string(crlf));
        asmblock_.clear();
        splittokens(lines_[n]);
        compileline();
        bank0();
        addcode(asmblock_);
    }
    currentline_ = static_cast<int>(lines_.size()) + 1;
    if (!whiles_.empty()) fail(": Wend is missing.");
    if (!fors_.empty()) fail(": Next is missing.");
    if (!ifs_.empty()) fail(": Endif is missing.");

    std::string header = "; Begin" + std::string(crlf);
    for (int i = 0; i < systemregisters; ++i)
        header += "        " + std::string(systemnames[static_cast<size_t>(i)]) + " EQU 0x" +
                  hexnozeros(model_.gpraddrs[static_cast<size_t>(i)]) + std::string(crlf);
    asmoutput_ = header + asmoutput_;
    const std::string end = newlabel();
    addcode("; End" + std::string(crlf) + end + ":  GOTO " + end + std::string(crlf));
    for (int r = 0; r < RoutineCount; ++r)
        if (routineused_[static_cast<size_t>(r)]) emitroutine(static_cast<Routine>(r));
    asmoutput_ += "; End of listing" + std::string(crlf) + "        END";
}

void Compiler::compileline()
{
    const int count = tokencount();
    const std::string& t1 = tokens_[1];
    const std::string& t2 = tokens_[2];
    const std::string& t3 = tokens_[3];
    const std::string& t4 = tokens_[4];
    if (isdeclaration()) return declaration();
    if (count == 3 && t2 == "=" && t3.starts_with("Sqr(") && t3.ends_with(")")) return squareroot();
    if (count == 3 && t2 == "=") return assignment();
    if (count == 5 && t2 == "=" && (t4 == "+" || t4 == "-" || t4 == "*" || t4 == "/" || t4 == "Mod"))
        return arithmetic();
    if (count == 4 && t2 == "=" && t3 == "Not") return negation();
    if (count == 5 && t2 == "=" &&
        (t4 == "And" || t4 == "Or" || t4 == "Xor" || t4 == "Nor" || t4 == "Nand" || t4 == "Nxor"))
        return bitoperation();
    if (conditional()) return;
    if (forloop()) return;
    if (count == 2 && t1 == "Goto") return gotostatement();
    if (count == 3 && t1 == "Read" && t2.ends_with(",")) return eepromread();
    if (count == 3 && t1 == "Write" && t2.ends_with(",")) return eepromwrite();
    if (count == 2 && t1 == "WaitMs") return waitms();
    if (t1.empty()) return;
    fail(": Syntax error.");
}

void Compiler::declaration()
{
    const std::string& name = tokens_[2];
    if (name.find_first_of("()") != std::string::npos) fail(": Arrays are not supported.");
    if (symboladdress(name) != 0 || findsymbol(name) || !validbasicname(name)) fail(": Incorrect variable name.");
    const BasicVarType type = typeword(tokens_[4]);
    BasicVariable v{name, type, 0, 0};
    if (type == BasicVarType::Bit) {
        ++bitcount_;
        v.address = model_.gpraddrs[static_cast<size_t>(systemregisters - 1 + bitbytes(bitcount_))];
        v.bit = bitindex(bitcount_);
    } else {
        const long entry = takeentry(plan_, type, model_.gpraddrs);
        if (entry < 0) fail(": Not enough RAM memory available for this variable.");
        v.address = model_.gpraddrs[static_cast<size_t>(entry)];
    }
    symbols_.push_back({name, type == BasicVarType::Bit ? v.address * 100 + v.bit : v.address, type});
    variables_.push_back(v);
    // A long name is cut so that the address stays whole, and ends in "..."
    // so that the cut name is not taken for another variable.
    const std::string prefix = ";       The address of '";
    const std::string place =
        "' is 0x" + hexnozeros(v.address) + (type == BasicVarType::Bit ? "," + std::to_string(v.bit) : "");
    const size_t room = basicoutputwidth - prefix.size() - place.size();
    const std::string shown = name.size() <= room ? name : fitted(name, room - 3) + "...";
    asmblock_ = prefix + shown + place + std::string(crlf);
}

void Compiler::assignment()
{
    Operand t = operand(1), s = operand(3);
    if (t.type == BasicVarType::None) fail(": Incorrect argument.");
    if (s.isconst()) {
        if (t.type == BasicVarType::Bit) {
            checkconst(s, 1);
            instruction((s.value() ? "BSF " : "BCF ") + bitof(t));
        } else if (t.type == BasicVarType::Byte) {
            checkconst(s, 255);
            const std::string r = reg(t);
            if (s.value() == 0) {
                instruction("CLRF " + r);
            } else {
                instruction("MOVLW 0x" + hex2(s.value()));
                instruction("MOVWF " + r);
            }
        } else {
            checkconst(s, 65535);
            const int k = s.value();
            const std::string r = reg(t), rh = regh(t);
            if (k == 0) {
                instruction("CLRF " + r);
                instruction("CLRF " + rh);
            } else {
                instruction("MOVLW 0x" + hex2(k % 256));
                instruction("MOVWF " + r);
                if (k <= 255) {
                    instruction("CLRF " + rh);
                } else {
                    instruction("MOVLW 0x" + hex2(k / 256));
                    instruction("MOVWF " + rh);
                }
            }
        }
        return;
    }
    static const char* const names[] = {"", "Bit", "Byte", "Word"};
    if (t.type == BasicVarType::Bit && s.type != BasicVarType::Bit)
        fail(std::string(": ") + names[static_cast<int>(s.type)] + " variable can not be assigned to Bit variable.");
    if (t.type != BasicVarType::Bit && s.type == BasicVarType::Bit)
        fail(std::string(": Bit variable can not be assigned to ") + names[static_cast<int>(t.type)] + " variable.");
    if (t.type == BasicVarType::Bit) {
        if (s.byteaddress() / 128 == t.byteaddress() / 128) {
            instruction("BTFSC " + bitof(s));
            instruction("BSF " + bitof(t));
            instruction("BTFSS " + bitof(s));
            instruction("BCF " + bitof(t));
        } else {
            // The registers lie in different banks: the bit travels through Z,
            // so no bank switch stands between a skip and its instruction.
            instruction("CLRW");
            instruction("BTFSC " + bitof(s));
            instruction("ADDLW 0x01");
            const std::string target = bitof(t);
            instruction("BTFSS STATUS,Z");
            instruction("BSF " + target);
            instruction("BTFSC STATUS,Z");
            instruction("BCF " + target);
        }
        return;
    }
    instruction("MOVF " + reg(s) + ",W");
    instruction("MOVWF " + reg(t));
    if (t.type == BasicVarType::Word && s.type == BasicVarType::Byte) instruction("CLRF " + regh(t));
    if (t.type == BasicVarType::Word && s.type == BasicVarType::Word) {
        instruction("MOVF " + regh(s) + ",W");
        instruction("MOVWF " + regh(t));
    }
}

void Compiler::squareroot()
{
    routineused_[SquareRoot] = true;
    Operand t = operand(1);
    if (t.type != BasicVarType::Byte && t.type != BasicVarType::Word) fail(": The result must be Byte or Word variable.");
    const std::string& arg = tokens_[3];
    const std::string inner = arg.substr(4, arg.size() - 5);
    Operand a{inner, symboltype(inner), symboladdress(inner)};
    if (a.type == BasicVarType::Bit) fail(": Invalid argument.");
    if (a.type == BasicVarType::Byte) {
        instruction("MOVF " + reg(a) + ",W");
        bank0();
        instruction("CLRF R0H");
    } else if (a.type == BasicVarType::Word) {
        instruction("MOVF " + regh(a) + ",W");
        bank0();
        instruction("MOVWF R0H");
        instruction("MOVF " + reg(a) + ",W");
        bank0();
    } else {
        checkconst(a, 65535);
        instruction("MOVLW 0x" + hex2(a.value() / 256));
        instruction("MOVWF R0H");
        instruction("MOVLW 0x" + hex2(a.value() % 256));
    }
    instruction("CALL S001");
    instruction("MOVWF " + reg(t));
    if (t.type == BasicVarType::Word) instruction("CLRF " + regh(t));
}

void Compiler::negation()
{
    Operand t = operand(1), a = operand(4);
    if (t.type != BasicVarType::Bit || a.type != BasicVarType::Bit) fail(": Arguments must be Bit variables.");
    instruction("CLRW");
    instruction("BTFSS " + bitof(a));
    instruction("ADDLW 0x01");
    // The target's bank is selected before the skips, so each skip guards
    // its bit instruction.
    const std::string target = bitof(t);
    instruction("BTFSC STATUS,Z");
    instruction("BCF " + target);
    instruction("BTFSS STATUS,Z");
    instruction("BSF " + target);
}

void Compiler::bitoperation()
{
    struct Form {
        std::string_view op, test, op2, write1, write2;
    };
    static const Form forms[] = {
        {"And", "BTFSS ", "ADDLW 0x01", "BSF ", "BCF "}, {"Nand", "BTFSS ", "ADDLW 0x01", "BCF ", "BSF "},
        {"Or", "BTFSC ", "IORLW 0x01", "BCF ", "BSF "},  {"Nor", "BTFSC ", "IORLW 0x01", "BSF ", "BCF "},
        {"Xor", "BTFSC ", "XORLW 0x01", "BCF ", "BSF "}, {"Nxor", "BTFSC ", "XORLW 0x01", "BSF ", "BCF "},
    };
    Operand t = operand(1), a = operand(3), b = operand(5);
    if (t.type != BasicVarType::Bit || a.type != BasicVarType::Bit || b.type != BasicVarType::Bit)
        fail(": Arguments must be Bit variables.");
    const Form* f = std::find_if(std::begin(forms), std::end(forms), [&](const Form& x) { return x.op == tokens_[4]; });
    instruction("CLRW");
    instruction(std::string(f->test) + bitof(a));
    instruction("ADDLW 0x01");
    instruction(std::string(f->test) + bitof(b));
    instruction(f->op2);
    const std::string target = bitof(t);
    instruction("BTFSC STATUS,Z");
    instruction(std::string(f->write1) + target);
    instruction("BTFSS STATUS,Z");
    instruction(std::string(f->write2) + target);
}

void Compiler::gotostatement()
{
    for (size_t k = 0; k < lines_.size(); ++k)
        if (userlabels_[k] == tokens_[2]) return instruction("GOTO " + linelabels_[k]);
    fail(": Incorrect line label name.");
}

// ---------------------------------------------------------------- arithmetic

// Loads x into W: a variable's register (its high byte when `high`), or a
// constant checked against `maximum` (its high or low byte when `low16` or
// `high` in a Word statement).
void Compiler::loadbyte(Operand& x, int maximum, bool high, bool low16)
{
    if (x.isconst()) {
        checkconst(x, maximum);
        const int v = x.value();
        instruction("MOVLW 0x" + hex2(high ? v / 256 : low16 ? v % 256 : v));
    } else {
        instruction("MOVF " + (high ? regh(x) : reg(x)) + ",W");
    }
}

void Compiler::arithmetic()
{
    Operand t = operand(1), a = operand(3), b = operand(5);
    if (t.type == BasicVarType::None) fail(": Incorrect argument.");
    if (t.type == BasicVarType::Bit) fail(": Bit variables can not be used for arithmetic operations.");
    if (!a.isconst() && a.type != t.type) fail(": Arguments must be of the same type.");
    if (!b.isconst() && b.type != t.type) fail(": Arguments must be of the same type.");
    const std::string& op = tokens_[4];
    if (op == "*") routineused_[Multiply] = true;
    if (op == "/" || op == "Mod") routineused_[Divide] = true;
    if (t.type == BasicVarType::Byte) arithmeticbyte(t, a, b, op);
    else arithmeticword(t, a, b, op);
}

void Compiler::arithmeticbyte(const Operand& t, Operand& a, Operand& b, std::string_view op)
{
    if (op == "+") {
        loadbyte(a, 255);
        if (b.isconst()) {
            checkconst(b, 255);
            instruction("ADDLW 0x" + hex2(b.value()));
        } else {
            instruction("ADDWF " + reg(b) + ",W");
        }
    } else if (op == "-") {
        loadbyte(b, 255);
        if (a.isconst()) {
            checkconst(a, 255);
            instruction("SUBLW 0x" + hex2(a.value()));
        } else {
            instruction("SUBWF " + reg(a) + ",W");
        }
    } else {
        const bool multiply = op == "*";
        loadbyte(a, 255);
        bank0();
        instruction(multiply ? "MOVWF R3L" : "MOVWF R0L");
        instruction(multiply ? "CLRF R3H" : "CLRF R0H");
        loadbyte(b, 255);
        bank0();
        instruction("MOVWF R1L");
        instruction("CLRF R1H");
        instruction(multiply ? "CALL M001" : "CALL D001");
        if (op == "Mod") instruction("MOVF R2L,W");
    }
    instruction("MOVWF " + reg(t));
}

void Compiler::arithmeticword(const Operand& t, Operand& a, Operand& b, std::string_view op)
{
    // add or subtract-from x, low or high byte
    auto combine = [&](Operand& x, bool high, bool add) {
        if (x.isconst()) {
            checkconst(x, 65535);
            instruction((add ? "ADDLW 0x" : "SUBLW 0x") + hex2(high ? x.value() / 256 : x.value() % 256));
        } else {
            instruction((add ? "ADDWF " : "SUBWF ") + (high ? regh(x) : reg(x)) + ",W");
        }
    };
    if (op == "+" || op == "-") {
        const bool add = op == "+";
        Operand& first = add ? a : b;
        Operand& second = add ? b : a;
        loadbyte(first, 65535, false, true);
        combine(second, false, add);
        instruction("MOVWF " + reg(t));
        loadbyte(first, 65535, true);
        instruction(add ? "BTFSC STATUS,C" : "BTFSS STATUS,C");
        instruction("ADDLW 0x01");
        combine(second, true, add);
        instruction("MOVWF " + regh(t));
        return;
    }
    const bool multiply = op == "*";
    const char* const into[] = {multiply ? "MOVWF R3L" : "MOVWF R0L", multiply ? "MOVWF R3H" : "MOVWF R0H",
                                "MOVWF R1L", "MOVWF R1H"};
    Operand* sources[] = {&a, &a, &b, &b};
    for (int i = 0; i < 4; ++i) {
        loadbyte(*sources[i], 65535, i % 2 == 1, i % 2 == 0);
        bank0();
        instruction(into[i]);
    }
    instruction(multiply ? "CALL M001" : "CALL D001");
    if (op == "Mod") instruction("MOVF R2L,W");
    instruction("MOVWF " + reg(t));
    bank0();
    instruction(multiply ? "MOVF R2H,W" : op == "/" ? "MOVF R0H,W" : "MOVF R2H,W");
    instruction("MOVWF " + regh(t));
}

// ---------------------------------------------------------------- While and If

bool Compiler::conditional()
{
    static const std::array<std::string_view, 6> relations = {"=", "<>", ">", "<", ">=", "<="};
    auto isrelation = [&](const std::string& t) {
        return std::find(relations.begin(), relations.end(), t) != relations.end();
    };
    const auto& t = tokens_;
    // The forms in the order they are tried; a single Bit operand is token
    // 2, or token 3 after "Not".
    const bool whilebit = t[1] == "While" && !t[2].empty() && t[3].empty();
    const bool whilenot = t[1] == "While" && t[2] == "Not" && !t[3].empty() && t[4].empty();
    const bool whilecompare = t[1] == "While" && isrelation(t[3]) && !t[4].empty() && t[5].empty();
    if (whilebit || whilenot) {
        Operand a = operand(whilenot ? 3 : 2);
        if (a.type != BasicVarType::Bit) fail(": Argument must be a Bit variable.");
        WhileEntry e;
        e.start = newlabel();
        e.exit = newlabel();
        whiles_.push_back(e);
        labelline(e.start);
        singlebit(a, whilenot, e.exit);
        return true;
    }
    if (whilecompare) {
        comparison(operand(2), t[3], operand(4), "");
        return true;
    }
    if (t[1] == "Wend" && t[2].empty()) {
        if (whiles_.empty()) fail(": Wend without While.");
        instruction("GOTO " + whiles_.back().start);
        labelline(whiles_.back().exit);
        whiles_.pop_back();
        return true;
    }
    const bool ifbit = t[1] == "If" && t[3] == "Then" && t[4].empty();
    const bool ifnot = t[1] == "If" && t[2] == "Not" && t[4] == "Then" && t[5].empty();
    const bool ifcompare = t[1] == "If" && isrelation(t[3]) && t[5] == "Then" && t[6].empty();
    if (ifbit || ifnot) {
        Operand a = operand(ifnot ? 3 : 2);
        if (a.type != BasicVarType::Bit) fail(": Argument must be a Bit variable.");
        ifs_.push_back({newlabel(), "", false});
        singlebit(a, ifnot, ifs_.back().falselabel);
        return true;
    }
    if (ifcompare) {
        comparison(operand(2), t[3], operand(4), "If");
        return true;
    }
    if (t[1] == "Else" && t[2].empty()) {
        if (ifs_.empty()) fail(": Else without If.");
        IfEntry& e = ifs_.back();
        if (e.haselse) fail(": Duplicate Else.");
        e.endlabel = newlabel();
        e.haselse = true;
        instruction("GOTO " + e.endlabel);
        labelline(e.falselabel);
        return true;
    }
    if (t[1] == "Endif" && t[2].empty()) {
        if (ifs_.empty()) fail(": Endif without If.");
        labelline(ifs_.back().haselse ? ifs_.back().endlabel : ifs_.back().falselabel);
        ifs_.pop_back();
        return true;
    }
    return false;
}

// Jumps to `falselabel` unless the Bit a is set (clear when `negated`); the
// jump is always taken with bank 0 selected.
void Compiler::singlebit(const Operand& a, bool negated, const std::string& falselabel)
{
    if (a.byteaddress() / 128 == 0) {
        instruction((negated ? "BTFSC " : "BTFSS ") + bitof(a));
    } else {
        // Outside bank 0 the bit goes into Z first, so the skip never
        // passes over a bank switch.
        instruction("CLRW");
        instruction("BTFSC " + bitof(a));
        instruction("ADDLW 0x01");
        bank0();
        instruction(negated ? "BTFSS STATUS,Z" : "BTFSC STATUS,Z");
    }
    instruction("GOTO " + falselabel);
}

// A comparison for "While" (`kind` empty) or "If": pushes its block, emits
// the test and the jump taken when the relation does not hold.
void Compiler::comparison(Operand a, const std::string& op, Operand b, const std::string& kind)
{
    if (a.isconst() && b.isconst()) fail(": Incorrect argument.");
    if (!a.isconst() && !b.isconst() && a.type != b.type) fail(": Arguments must be of the same type.");
    const BasicVarType type = a.isconst() ? b.type : a.type;
    std::string falselabel;
    if (kind.empty()) {
        WhileEntry e;
        e.start = newlabel();
        e.exit = newlabel();
        whiles_.push_back(e);
        labelline(e.start);
        falselabel = e.exit;
    } else {
        ifs_.push_back({newlabel(), "", false});
        falselabel = ifs_.back().falselabel;
    }
    if (type == BasicVarType::Bit) {
        if (a.isconst() || b.isconst()) fail(": For Bit data type comparison both arguments must be variables.");
        if (op != "=" && op != "<>") fail(": Operand not allowed for Bit variables.");
        instruction("CLRW");
        instruction("BTFSC " + bitof(a));
        instruction("ADDLW 0x01");
        instruction("BTFSC " + bitof(b));
        instruction("SUBLW 0x01");
        bank0();
        instruction(op == "=" ? "BTFSS STATUS,Z" : "BTFSC STATUS,Z");
    } else if (type == BasicVarType::Byte) {
        const bool swapped = op == "<" || op == ">=";
        Operand& load = swapped ? b : a;
        Operand& sub = swapped ? a : b;
        loadbyte(load, 255);
        if (sub.isconst()) {
            checkconst(sub, 255);
            instruction("SUBLW 0x" + hex2(sub.value()));
        } else {
            instruction("SUBWF " + reg(sub) + ",W");
        }
        bank0();
        instruction(op == "=" ? "BTFSS STATUS,Z"
                    : op == "<>" ? "BTFSC STATUS,Z"
                    : (op == ">" || op == "<") ? "BTFSC STATUS,C"
                                               : "BTFSS STATUS,C");
    } else {
        routineused_[Compare] = true;
        loadbyte(a, 65535, false, true);
        bank0();
        instruction("MOVWF R0L");
        loadbyte(a, 65535, true);
        bank0();
        instruction("MOVWF R0H");
        loadbyte(b, 65535, true);
        bank0();
        instruction("MOVWF R1H");
        loadbyte(b, 65535, false, true);
        bank0();
        static const std::array<std::pair<std::string_view, std::string_view>, 6> calls = {{
            {"=", "CALL C001"}, {"<>", "CALL C002"}, {">", "CALL C003"},
            {"<", "CALL C004"}, {">=", "CALL C005"}, {"<=", "CALL C006"}}};
        for (const auto& [o, call] : calls)
            if (o == op) instruction(call);
        instruction("BTFSS STATUS,Z");
    }
    instruction("GOTO " + falselabel);
}

// ---------------------------------------------------------------- For and Next

bool Compiler::forloop()
{
    const auto& t = tokens_;
    const bool plain = t[1] == "For" && t[3] == "=" && t[5] == "To" && !t[6].empty() && t[7].empty();
    const bool stepped = t[1] == "For" && t[3] == "=" && t[5] == "To" && t[7] == "Step" && !t[8].empty() && t[9].empty();
    if (plain || stepped) {
        const std::string steptoken = plain ? "1" : t[8];
        Operand v = operand(2);
        if (v.type != BasicVarType::Byte && v.type != BasicVarType::Word)
            fail(": The running variable in For statement must be Byte or Word data type.");
        const bool word = v.type == BasicVarType::Word;
        if (word) routineused_[Compare] = true;
        const int maximum = word ? 65535 : 255;
        Operand start = operand(4), end = operand(6);
        const bool down = steptoken.starts_with('-');
        const std::string stepname = down ? steptoken.substr(1) : steptoken;
        Operand step{stepname, symboltype(stepname), symboladdress(stepname)};
        for (Operand* x : {&start, &end, &step}) {
            if (!x->isconst() && x->type != v.type)
                fail(": Variables in For statement must be the same data type as running variable.");
            if (x->isconst()) checkconst(*x, maximum);
        }
        ForEntry e{newlabel(), "", t[2], steptoken};
        e.exit = newlabel();
        fors_.push_back(e);
        // Initialisation.
        if (!word) {
            loadbyte(start, maximum);
            instruction("MOVWF " + reg(v));
        } else if (start.isconst()) {
            bankselect(v.address);
            instruction("MOVLW 0x" + hex2(start.value() % 256));
            instruction("MOVWF " + reg(v));
            instruction("MOVLW 0x" + hex2(start.value() / 256));
            instruction("MOVWF " + regh(v));
        } else {
            instruction("MOVF " + reg(start) + ",W");
            instruction("MOVWF " + reg(v));
            instruction("MOVF " + regh(start) + ",W");
            instruction("MOVWF " + regh(v));
        }
        // The loop label is reached from "Next" with bank 0 selected.
        bank0();
        labelline(e.loop);
        if (!word) {
            if (!down) {
                instruction("MOVF " + reg(v) + ",W");
                if (end.isconst()) instruction("SUBLW 0x" + hex2(end.value()));
                else instruction("SUBWF " + reg(end) + ",W");
            } else {
                loadbyte(end, maximum);
                instruction("SUBWF " + reg(v) + ",W");
            }
            bank0();
            instruction("BTFSS STATUS,C");
        } else {
            instruction("MOVF " + reg(v) + ",W");
            bank0();
            instruction("MOVWF R0L");
            instruction("MOVF " + regh(v) + ",W");
            bank0();
            instruction("MOVWF R0H");
            loadbyte(end, maximum, true);
            bank0();
            instruction("MOVWF R1H");
            loadbyte(end, maximum, false, true);
            bank0();
            instruction(down ? "CALL C005" : "CALL C006");
            instruction("BTFSS STATUS,Z");
        }
        instruction("GOTO " + e.exit);
        return true;
    }
    if (t[1] == "Next" && !t[2].empty() && t[3].empty()) {
        fornext();
        return true;
    }
    return false;
}

void Compiler::fornext()
{
    if (fors_.empty()) fail(": Next without For.");
    const ForEntry e = fors_.back();
    if (tokens_[2] != e.var) fail(": Incorrect argument.");
    Operand v = operand(2);
    const bool down = e.step.starts_with('-');
    const std::string stepname = down ? e.step.substr(1) : e.step;
    Operand s{stepname, symboltype(stepname), symboladdress(stepname)};
    if (v.type == BasicVarType::Byte) {
        loadbyte(s, 255);
        instruction((down ? "SUBWF " : "ADDWF ") + reg(v) + ",F");
        bank0();
        instruction(down ? "BTFSC STATUS,C" : "BTFSS STATUS,C");
    } else if (!down) {
        loadbyte(s, 65535, false, true);
        instruction("ADDWF " + reg(v) + ",F");
        loadbyte(s, 65535, true);
        instruction("BTFSC STATUS,C");
        instruction("ADDLW 0x01");
        bank0();
        instruction("BTFSC STATUS,C");
        instruction("GOTO " + e.exit);
        instruction("ADDWF " + regh(v) + ",F");
        bank0();
        instruction("BTFSS STATUS,C");
    } else {
        const std::string b = newlabel();
        loadbyte(s, 65535, false, true);
        instruction("SUBWF " + reg(v) + ",F");
        loadbyte(s, 65535, true);
        // The label B is reached with v's bank from both sides.
        bankselect(v.address);
        instruction("BTFSC STATUS,C");
        instruction("GOTO " + b);
        instruction("ADDLW 0x01");
        bank0();
        instruction("BTFSC STATUS,C");
        instruction("GOTO " + e.exit);
        bankselect(v.address);
        labelline(b, "SUBWF " + std::string("0x") + hex2(v.address % 128 + 1) + ",F");
        bank0();
        instruction("BTFSC STATUS,C");
    }
    instruction("GOTO " + e.loop);
    labelline(e.exit);
    fors_.pop_back();
}

// ---------------------------------------------------------------- EEPROM and delays

Operand Compiler::eepromaddress()
{
    tokens_[2].pop_back();
    Operand a = operand(2);
    if (a.type != BasicVarType::None && a.type != BasicVarType::Byte)
        fail(": Eeprom address argument must be Byte variable or constant.");
    if (a.isconst()) checkconst(a, 255);
    return a;
}

// Sets RD or WREN; on the models with program-memory access EEPGD is
// cleared first, so the access goes to the data EEPROM.
void Compiler::eepromenable(std::string_view bit)
{
    bankselect(eeregs_[2]);
    if (model_.mcumodel >= 2 && model_.mcumodel <= 5) instruction("BCF EECON1,EEPGD");
    instruction("BSF EECON1," + std::string(bit));
}

void Compiler::eepromread()
{
    Operand a = eepromaddress();
    Operand v = operand(3);
    if (v.type != BasicVarType::Byte) fail(": Eeprom data argument must be Byte variable.");
    loadbyte(a, 255);
    bankselect(eeregs_[1]);
    instruction("MOVWF EEADR");
    eepromenable("RD");
    bankselect(eeregs_[0]);
    instruction("MOVF EEDATA,W");
    instruction("MOVWF " + reg(v));
}

void Compiler::eepromwrite()
{
    Operand a = eepromaddress();
    Operand d = operand(3);
    if (d.type != BasicVarType::None && d.type != BasicVarType::Byte)
        fail(": Eeprom data argument must be Byte variable or constant.");
    if (d.isconst()) checkconst(d, 255);
    loadbyte(a, 255);
    bankselect(eeregs_[1]);
    instruction("MOVWF EEADR");
    loadbyte(d, 255);
    bankselect(eeregs_[0]);
    instruction("MOVWF EEDATA");
    eepromenable("WREN");
    bankselect(eeregs_[3]);
    instruction("MOVLW 0x55");
    instruction("MOVWF EECON2");
    instruction("MOVLW 0xAA");
    instruction("MOVWF EECON2");
    bankselect(eeregs_[2]);
    instruction("BSF EECON1,WR");
    const std::string l = newlabel();
    labelline(l, "BTFSC EECON1,WR");
    instruction("GOTO " + l);
    instruction("BCF EECON1,WREN");
}

void Compiler::waitms()
{
    routineused_[Delay] = true;
    Operand n = operand(2);
    if (n.type == BasicVarType::Bit) fail(": Incorrect argument.");
    // The loop constant: 50 k + 100 cycles make one millisecond.
    const double exact = static_cast<double>(static_cast<float>(clockmhz_)) * 250 / 50 - 2;
    const double k = std::nearbyint(exact);  // ties to even in the default rounding mode
    if (k < 1 || k > 255) fail(": WaitMs needs a clock frequency above 0.5 MHz and below 51.5 MHz.");
    if (n.isconst()) {
        checkconst(n, 65535);
        instruction("MOVLW 0x" + hex2(n.value() % 256));
        instruction("MOVWF R0L");
        instruction("MOVLW 0x" + hex2(n.value() / 256));
        instruction("MOVWF R0H");
    } else {
        instruction("MOVF " + reg(n) + ",W");
        bank0();
        instruction("MOVWF R0L");
        if (n.type == BasicVarType::Byte) {
            instruction("CLRF R0H");
        } else {
            instruction("MOVF " + regh(n) + ",W");
            bank0();
            instruction("MOVWF R0H");
        }
    }
    instruction("MOVLW 0x" + hex2(static_cast<int>(k)));
    instruction("MOVWF R1H");
    instruction("CALL W001");
}

// ---------------------------------------------------------------- driver

BasicCompileResult Compiler::run(std::string_view text)
{
    BasicCompileResult result;
    static const std::array<std::array<int, 4>, 3> eeregs = {{{0x08, 0x09, 0x88, 0x89},
                                                              {0x10C, 0x10D, 0x18C, 0x18D},
                                                              {0x9A, 0x9B, 0x9C, 0x9D}}};
    eeregs_ = eeregs[static_cast<size_t>(model_.mcumodel <= 1 ? 0 : model_.mcumodel <= 5 ? 1 : 2)];
    try {
        if (model_.gpraddrs.size() < systemregisters) fail(": Not enough RAM memory available for this variable.");
        preparelines(text);
        for (const BasicSymbol& s : model_.symbols) symbols_.push_back({s.name, s.value, BasicVarType::Byte});
        pass1();
        pass2();
    } catch (const CompileError& e) {
        result.errorline = currentline_;
        result.errortext = e.text;
        return result;
    }
    result.ok = true;
    result.assembler = asmoutput_ + std::string(crlf);
    result.variables = variables_;
    return result;
}

}  // namespace

BasicCompileResult compile(std::string_view text, const BasicModel& model, double clockmhz)
{
    return Compiler(model, clockmhz).run(text);
}

}  // namespace lurvex
