/*
 * Assembles PIC16 source text in four passes over a shared line table, then writes the listing and
 * Intel HEX texts from that table. Pass 1 splits each line into label, mnemonic and operands and
 * enters labels as symbols. EQU values are then resolved, pass 2 gives each line its word address,
 * and code labels take their line's address. Pass 3 turns operands into numbers, and pass 4 checks
 * ranges and encodes opcodes. Each step reads fields that earlier steps filled, so the order in
 * Run::run must stay; an error only makes later passes skip its own line.
 */
#include "simulator/tools/assembler.h"

#include "simulator/engine/texthelpers.h"
#include "simulator/tools/parsenumber.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>

namespace lurvex {

namespace {

// Lines are cut to textWidth before pass 1. Labels and operand fields are limited to nameWidth,
// and mnemonics to mnemonicWidth. Listing error messages are cut or padded to exactly errorWidth.
constexpr size_t textWidth = 100;
constexpr size_t nameWidth = 32;
constexpr size_t mnemonicWidth = 10;
constexpr size_t errorWidth = 60;

constexpr std::string_view msgInstruction = "Invalid argument of the instruction.";
constexpr std::string_view msgTwoArguments = "Two arguments expected.";
constexpr std::string_view msgOrg = "Invalid argument of the ORG directive.";
constexpr std::string_view msgEqu = "Invalid argument of the EQU directive.";
constexpr std::string_view msgUnrecognized = "Unrecognized instruction.";
constexpr std::string_view msgLabelLength = "Labels can't be longer than 32 characters.";
constexpr std::string_view msgDuplicate = "Duplicate label.";
constexpr std::string_view msgCodeAddress = "Program memory address out of range.";
constexpr std::string_view ruler = "---------------------------------------------";
constexpr std::string_view crlf = "\r\n";

// Operand forms of the instruction set; each has its own tests and encoding.
enum class Form { FileDest, File, FileBit, Literal, CodeAddress, None, DataWord, End };

// base is the opcode with every operand bit zero; pass 4 adds the operand fields that form
// selects.
struct Instruction {
    std::string_view mnemonic;
    Form form;
    int32_t base;
};

// The 35 mnemonics in the order pass 2 tests them, then DW and END.
constexpr std::array<Instruction, 37> instructions{{
    {"ADDWF", Form::FileDest, 0x0700},  {"ANDWF", Form::FileDest, 0x0500},
    {"CLRF", Form::File, 0x0180},       {"CLRW", Form::None, 0x0100},
    {"COMF", Form::FileDest, 0x0900},   {"DECF", Form::FileDest, 0x0300},
    {"DECFSZ", Form::FileDest, 0x0B00}, {"INCF", Form::FileDest, 0x0A00},
    {"INCFSZ", Form::FileDest, 0x0F00}, {"IORWF", Form::FileDest, 0x0400},
    {"MOVF", Form::FileDest, 0x0800},   {"MOVWF", Form::File, 0x0080},
    {"NOP", Form::None, 0x0000},        {"RLF", Form::FileDest, 0x0D00},
    {"RRF", Form::FileDest, 0x0C00},    {"SUBWF", Form::FileDest, 0x0200},
    {"SWAPF", Form::FileDest, 0x0E00},  {"XORWF", Form::FileDest, 0x0600},
    {"BCF", Form::FileBit, 0x1000},     {"BSF", Form::FileBit, 0x1400},
    {"BTFSC", Form::FileBit, 0x1800},   {"BTFSS", Form::FileBit, 0x1C00},
    {"ADDLW", Form::Literal, 0x3E00},   {"ANDLW", Form::Literal, 0x3900},
    {"CALL", Form::CodeAddress, 0x2000}, {"CLRWDT", Form::None, 0x0064},
    {"GOTO", Form::CodeAddress, 0x2800}, {"IORLW", Form::Literal, 0x3800},
    {"MOVLW", Form::Literal, 0x3000},   {"RETFIE", Form::None, 0x0009},
    {"RETLW", Form::Literal, 0x3400},   {"RETURN", Form::None, 0x0008},
    {"SLEEP", Form::None, 0x0063},      {"SUBLW", Form::Literal, 0x3C00},
    {"XORLW", Form::Literal, 0x3A00},   {"DW", Form::DataWord, 0},
    {"END", Form::End, 0},
}};

// Linear search for the exact, already upper-cased mnemonic. ORG and EQU are not in the table, so
// callers handle them before asking; nullptr means an unrecognized word.
const Instruction* findinstruction(std::string_view mnemonic)
{
    auto it = std::find_if(instructions.begin(), instructions.end(),
                           [&](const Instruction& i) { return i.mnemonic == mnemonic; });
    return it == instructions.end() ? nullptr : &*it;
}

// Trims spaces only, so tabs must already be blanks, as normalized makes them. An empty or
// all-blank input gives an empty view, so callers need only test empty().
std::string_view trimmed(std::string_view s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string_view righttrimmed(std::string_view s)
{
    size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string_view{} : s.substr(0, e + 1);
}

// A fixed-width field: cut to the width, trailing blanks dropped.
std::string field(std::string_view s, size_t width) { return std::string(righttrimmed(s.substr(0, width))); }

// Converts ASCII letters only; every other byte, including those above 127, passes unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Called on upper-cased text, so only A–Z and underscore can start a label or symbol; a digit
// never does.
bool startsname(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }

// Upper case, tabs as blanks.
std::string normalized(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = c == '\t' ? ' ' : upper(c);
    return out;
}

std::string lineNumber4(size_t n)
{
    std::string s = std::to_string(n % 10000);
    return std::string(4 - s.size(), '0') + s;
}

class Run {
public:
    // chipwords_ is initialized from programend_, so it must stay declared after it. With progsize
    // 1024, programend_ is 1024 and chipwords_ is true. With the default progsize of 0x8000,
    // programend_ is 0x8000 and chipwords_ is false, so code may stand at any address below
    // 0x8000.
    Run(const std::vector<AsmSymbol>& predefined, const AsmProgress& progress, int32_t progsize, int32_t eesize)
        : progress_(progress), programend_(std::min(progsize, lastcodeaddress + 1)),
          eesize_(eesize), chipwords_(programend_ <= idaddress)
    {
        // Predefined symbols have no defining line, whatever the caller says.
        symbols_.reserve(predefined.size());
        index_.reserve(predefined.size());
        // Duplicate predefined names are all stored, but index_ keeps only the first, so lookups
        // find the earliest definition.
        for (const AsmSymbol& s : predefined) addsymbol({s.name, 0, s.value});
    }

    AsmResult run(std::string_view source, int32_t configword)
    {
        step("Loading source file.");
        std::vector<std::string> texts = splitsourcelines(source);
        lines_.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            // The cut comes before pass 1, so anything past column 100 is ignored, whether comment
            // or operand, and the listing also shows the cut text.
            if (texts[i].size() > textWidth) texts[i].resize(textWidth);
            lines_[i].text = std::move(texts[i]);
        }
        forEachLine(1, [this](size_t n, AsmLine& l) { pass1(n, l); });
        // EQU values are fixed before pass 2 so that an ORG can move to an EQU symbol. Code labels
        // have no value until pass 2 has placed their lines.
        resolveequ();
        // Holds the next free word address; pass 2 reads and advances it line by line.
        int32_t counter = 0;
        forEachLine(2, [&](size_t, AsmLine& l) { pass2(l, counter); });
        // A label on an ORG line gets the ORG target, and a label alone on a line gets the address
        // of the next word. This must run before pass 3, which reads symbol values.
        for (AsmSymbol& s : symbols_)
            if (s.line != 0 && !isequ(s)) s.value = lineof(s).address;
        forEachLine(3, [this](size_t, AsmLine& l) { pass3(l); });
        forEachLine(4, [this](size_t, AsmLine& l) { pass4(l); });

        AsmResult result;
        step("Writing LST file.");
        result.listing = writelst();
        step("Writing HEX file.");
        result.hex = writehex(configword);
        // lines_ and symbols_ are moved out, so a Run serves a single call of run.
        result.lines = std::move(lines_);
        result.symbols = std::move(symbols_);
        result.errors = errors_;
        return result;
    }

private:
    const AsmProgress& progress_;
    int32_t programend_;  // program memory is word 0 up to, not including, this
    int32_t eesize_;
    bool chipwords_;  // the ID, configuration and EEPROM words lie past program memory

    // Whether code may stand at a word address.
    bool placeable(int32_t address) const
    {
        // Example with progsize 1024 and eesize 64: words 0 to 0x3FF, 0x2000 to 0x2003, 0x2007 and
        // 0x2100 to 0x213F are placeable; everything else is refused.
        if (address >= 0 && address < programend_) return true;
        if (!chipwords_) return false;
        return (address >= idaddress && address < idaddress + idcount) || address == configaddress ||
               (address >= eepromaddress && address < eepromaddress + eesize_);
    }
    std::vector<AsmLine> lines_;
    std::vector<AsmSymbol> symbols_;
    std::unordered_map<std::string, size_t> index_;  // name -> first symbol of that name
    // Counts every fail call rather than failing lines, so one line can add up to four.
    int32_t errors_ = 0;

    void step(std::string_view text) const
    {
        // Steps are reported with an empty line label.
        if (progress_) progress_(text, {});
    }

    template <typename F>
    void forEachLine(int pass, F f)
    {
        // Lines are numbered from 1 both in progress reports and in the n passed to f; pass 1
        // stores that n as a symbol's defining line.
        std::string stepText = "Performing pass " + std::to_string(pass) + ".";
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (progress_) progress_(stepText, "Line  " + std::to_string(i + 1));
            f(i + 1, lines_[i]);
        }
    }

    void addsymbol(AsmSymbol s)
    {
        // try_emplace leaves an existing entry untouched, so the index points at the first symbol
        // of a name while symbols_ keeps every one in order.
        index_.try_emplace(s.name, symbols_.size());
        symbols_.push_back(std::move(s));
    }

    const AsmSymbol* findlabel(const std::string& name) const
    {
        auto it = index_.find(name);
        return it == index_.end() ? nullptr : &symbols_[it->second];
    }

    AsmLine& lineof(const AsmSymbol& s) { return lines_[static_cast<size_t>(s.line) - 1]; }
    // An EQU symbol is told apart from a code label only by its defining line's mnemonic.
    bool isequ(const AsmSymbol& s) { return lineof(s).mnemonic == "EQU"; }

    void fail(AsmLine& l, std::string_view message)
    {
        // Overwrites any earlier message, so the line keeps its last one, while every call still
        // adds to the total.
        l.errortext = message;
        l.iserror = true;
        ++errors_;
    }

    // Splits a line into label, mnemonic and operands; enters the label.
    void pass1(size_t n, AsmLine& l)
    {
        // The comment is cut before splitting, so a ';' anywhere ends the line, even straight
        // after a label as in LBL;NOP.
        std::string w = normalized(l.text);
        if (size_t semi = w.find(';'); semi != std::string::npos) w.resize(semi);
        std::string_view rest = w;
        if (trimmed(rest).empty()) return;
        // A leading blank normally means the line has no label, but an indented EQU line still
        // names a symbol. Trimming here makes "    count equ 0x20" define COUNT; without " EQU ",
        // an indented first word is the mnemonic.
        if (rest.find(" EQU ") != std::string_view::npos) rest = trimmed(rest);
        if (startsname(rest.front())) {
            size_t blank = std::min(rest.find(' '), rest.size());
            std::string label(rest.substr(0, blank));
            // Only one trailing colon is removed, so "A::" leaves the label "A:".
            if (label.back() == ':') label.pop_back();
            rest.remove_prefix(blank);
            // A refused label returns before a mnemonic is taken. The line's iserror then makes
            // later passes skip it, and it takes no word.
            if (label.size() > nameWidth) return fail(l, msgLabelLength);
            if (findlabel(label)) return fail(l, msgDuplicate);
            addsymbol({label, static_cast<int32_t>(n), 0});
            l.label = std::move(label);
        }
        rest = trimmed(rest);
        if (rest.empty()) return;
        size_t blank = std::min(rest.find(' '), rest.size());
        // Longer mnemonics are cut, so MOVLWXXXXXXXX becomes MOVLWXXXXX and is unrecognized; the
        // cut-off part is not taken as an operand.
        l.mnemonic = rest.substr(0, std::min(blank, mnemonicWidth));
        std::string_view operands = trimmed(rest.substr(blank));
        if (operands.empty()) return;
        // Only the first comma splits, so "1,2,3" gives operand1 "1" and operand2 "2,3". A
        // trailing comma sets hascomma with an empty operand2. Each operand is cut to 32
        // characters and loses its trailing blanks.
        size_t comma = operands.find(',');
        l.hascomma = comma != std::string_view::npos;
        l.operand1 = field(trimmed(operands.substr(0, comma)), nameWidth);
        if (l.hascomma) l.operand2 = field(trimmed(operands.substr(comma + 1)), nameWidth);
    }

    void resolveequ()
    {
        for (AsmSymbol& s : symbols_) {
            // Predefined symbols already carry their values, so only source EQU lines are
            // evaluated here.
            if (s.line == 0 || !isequ(s)) continue;
            AsmLine& l = lineof(s);
            // The operand must be a number: a symbol name, even a predefined one, does not parse
            // and is refused, and so is any second operand. A refused EQU still defines its name,
            // with the value 0.
            int32_t v = parsenumber(l.operand1);
            if (!l.operand2.empty() || v == invalidnumber) {
                fail(l, msgEqu);
                s.value = 0;
            } else {
                s.value = v;
            }
        }
    }

    // The value of ORG's operand, or nothing when it is refused.  A code
    // label has no value yet at this point, so it is refused too.
    std::optional<int32_t> orgtarget(const AsmLine& l)
    {
        // The symbol lookup comes first and a second operand is then never examined, so "ORG
        // STATUS,6" moves to STATUS's value.
        if (const AsmSymbol* s = findlabel(l.operand1)) {
            if (s->line != 0 && !isequ(*s)) return std::nullopt;
            return s->value;
        }
        int32_t v = parsenumber(l.operand1);
        // No range check happens here; code placed out of range is refused in pass 4.
        if (!l.operand2.empty() || v == invalidnumber) return std::nullopt;
        return v;
    }

    void pass2(AsmLine& l, int32_t& counter)
    {
        // Every line records the counter before acting, so directive, empty and error lines show
        // where the next word goes.
        l.address = counter;
        // These lines take no word. Lines after END are still assembled.
        if (l.iserror || l.mnemonic.empty() || l.mnemonic == "EQU" || l.mnemonic == "END") return;
        if (l.mnemonic == "ORG") {
            if (std::optional<int32_t> target = orgtarget(l)) {
                counter = *target;
                // The ORG line takes the new address itself, and a label on that line receives it.
                l.address = counter;
            } else {
                fail(l, msgOrg);
            }
            return;
        }
        // An unrecognized line takes no word, so the lines after it move up. A line that fails
        // later, in pass 3 or 4, keeps its word.
        if (!findinstruction(l.mnemonic)) return fail(l, msgUnrecognized);
        // The counter never wraps: after ORG 0xFFFF the second line lies at 0x10000, where
        // placeable refuses it.
        ++counter;
    }

    bool operandvalue(AsmLine& l, const std::string& operand, int32_t& value)
    {
        // An absent operand leaves the value at its default of 0, so a bare DW encodes 0 and ",1"
        // names register 0.
        if (operand.empty()) return true;
        // A symbol is tried before a number, so a defined name is never parsed as a number.
        if (const AsmSymbol* s = findlabel(operand)) {
            value = s->value;
            return true;
        }
        value = parsenumber(operand);
        if (value != invalidnumber) return true;
        // The line is now in error, so pass 4 skips it and never reads the invalid value.
        fail(l, msgInstruction);
        return false;
    }

    void pass3(AsmLine& l)
    {
        if (l.iserror) return;
        // operand2 is evaluated only when operand1 succeeded, so pass 3 adds at most one error per
        // line.
        if (operandvalue(l, l.operand1, l.value1)) operandvalue(l, l.operand2, l.value2);
    }

    // Each failed check counts separately. "MOVLW 256,1" adds two errors, or three when its
    // address is also out of range.
    void check(AsmLine& l, bool passes, std::string_view message = msgInstruction)
    {
        if (!passes) fail(l, message);
    }

    void pass4(AsmLine& l)
    {
        // Cleared first, so a line that fails any check ends with no code.
        l.opcode.clear();
        // findinstruction cannot return nullptr past this point, because pass 2 marked every
        // unknown mnemonic as an error and such lines are skipped.
        if (l.iserror || l.mnemonic.empty() || l.mnemonic == "ORG" || l.mnemonic == "EQU") return;
        const Instruction& ins = *findinstruction(l.mnemonic);
        const int32_t v1 = l.value1, v2 = l.value2;
        auto range = [](int32_t v, int32_t hi) { return v >= 0 && v <= hi; };
        // END takes no word, so its address is not checked. Every other table entry, DW included,
        // must stand where placeable allows.
        if (ins.form != Form::End) check(l, placeable(l.address), msgCodeAddress);
        int32_t code = ins.base;
        switch (ins.form) {
        case Form::FileDest:
        case Form::FileBit:
            // Without a comma, value2 stays 0, so only the comma check fails. An operand of "600"
            // alone gives two errors: the comma check and the register range.
            check(l, l.hascomma, msgTwoArguments);
            check(l, range(v1, 511));
            check(l, range(v2, ins.form == Form::FileDest ? 1 : 7));
            // The register is taken modulo 128, which drops bank bits, and the second operand
            // lands from bit 7 up. Example: INCF 0x20,1 gives 0x0A00 + 128 + 0x20 = 0x0AA0, and
            // BSF 3,5 gives 0x1400 + 640 + 3 = 0x1683.
            code += 128 * v2 + v1 % 128;
            break;
        case Form::File:
            check(l, range(v1, 511));
            check(l, l.operand2.empty());
            code += v1 % 128;
            break;
        case Form::Literal:
            check(l, range(v1, 255));
            check(l, l.operand2.empty());
            code += v1;
            break;
        case Form::CodeAddress:
            check(l, range(v1, 8191));
            check(l, l.operand2.empty());
            // Values up to 8191 pass, but only the low 11 bits are encoded, so 0x1005 encodes as
            // 5.
            code += v1 % 2048;
            break;
        case Form::DataWord:
            check(l, range(v1, 16383));
            check(l, l.operand2.empty());
            // A data word replaces the base entirely, with up to 14 bits.
            code = v1;
            break;
        case Form::None:
        case Form::End:
            // A lone comma leaves both operands empty, so "NOP ," passes.
            check(l, l.operand1.empty());
            check(l, l.operand2.empty());
            break;
        }
        // A line with any error gets no opcode, so it never reaches the HEX text.
        if (!l.iserror && ins.form != Form::End) l.opcode = hex4(code);
    }

    std::string writelst() const
    {
        std::string out;
        out.reserve(lines_.size() * 64 + 256);
        auto put = [&out](std::string_view s) {
            out += s;
            out += crlf;
        };
        put(ruler);
        put("PIC ASSEMBLER LISTING");
        put("Line    Address Opcode  Instruction");
        put(ruler);
        for (size_t i = 0; i < lines_.size(); ++i) {
            const AsmLine& l = lines_[i];
            std::string number = lineNumber4(i + 1);
            // Shows the raw text with its tabs and case unchanged, only right-trimmed.
            std::string_view text = righttrimmed(l.text);
            out += number;
            out += "    ";
            out += hex4(l.address);
            out += "    ";
            // Columns are separated by four blanks: line number, address, opcode or four blanks,
            // then the text.
            out += l.opcode.empty() ? "    " : l.opcode;
            out += "    ";
            put(text);
            if (l.iserror) {
                // The message is cut or padded to exactly 60 characters, so error lines have a
                // fixed width.
                std::string message = l.errortext.substr(0, errorWidth);
                message.resize(errorWidth, ' ');
                put(number + " Error: " + message);
            }
        }
        put(ruler);
        put("Number of errors = " + std::to_string(errors_));
        return out;
    }

    std::string writehex(int32_t configword) const
    {
        // Only a line placed where code may stand has a code (pass 4), so
        // every word here is in program memory or one of the chip's words
        // past it; later lines win at the same address.
        std::map<int32_t, int32_t> placed;
        for (const AsmLine& l : lines_)
            if (!l.opcode.empty()) placed[l.address] = hexwordvalue(l.opcode);
        // Only with a model's sizes (chipwords_) does a word placed at configaddress replace the
        // caller's configuration word. It then leaves the map, so it is written once, in the
        // closing configuration record.
        if (auto config = placed.find(configaddress); config != placed.end() && chipwords_) {
            configword = config->second;
            placed.erase(config);
        }

        // Program memory reaches only as far as its last word not 0, so a
        // small program costs little; the words past it follow at their own
        // addresses: the gap before them is never filled.
        const auto beyond = placed.lower_bound(programend_);
        // Example: words 0x3005, 0x2800 and 0x0000 at addresses 0 to 2 give last = 1. With no
        // non-zero word below programend_, last stays -1 and no program words are written.
        int32_t last = -1;
        for (auto it = placed.begin(); it != beyond; ++it)
            if (it->second != 0) last = it->first;
        std::vector<std::pair<int32_t, int32_t>> words;  // word address, word; ascending
        words.reserve(static_cast<size_t>(last + 1) + static_cast<size_t>(std::distance(beyond, placed.end())));
        auto next = placed.begin();
        // Gaps inside program memory are filled with 0. next cannot run past the map's end here,
        // because an entry exists at last and next only advances on a match.
        for (int32_t w = 0; w <= last; ++w) words.emplace_back(w, next->first == w ? (next++)->second : 0);
        // Words at or past programend_ keep their own addresses, in the ascending order the map
        // gives.
        words.insert(words.end(), beyond, placed.end());

        std::string out;
        out.reserve((words.size() / 8 + 3) * 45);  // full records of 8 words are 43 characters
        auto record = [&out](int32_t byteAddress, std::string_view type, std::string_view data) {
            // The byte count is the number of data hex digits halved; addresses are byte
            // addresses, twice the word address. The checksum is computed over count, address,
            // type and data.
            std::string body = hex2(static_cast<int32_t>(data.size() / 2)) + hex4(byteAddress);
            body += type;
            body += data;
            out += ':';
            out += body;
            out += hexchecksum(body);
            out += crlf;
        };
        // Consecutive words share a record up to the end of their block of 8
        // words (16 bytes); a gap starts a new record.
        for (size_t i = 0; i < words.size();) {
            std::string data;
            size_t j = i;
            do {
                // Each word is written low byte first, so 0x3005 becomes "0530".
                data += hex2(words[j].second);
                data += hex2(words[j].second >> 8);
                ++j;
            } while (j < words.size() && words[j].first == words[j - 1].first + 1 && words[j].first % 8 != 0);
            record(2 * words[i].first, "00", data);
            i = j;
        }
        // The configuration record always follows all data, at byte address 0x400E, and the
        // end-of-file record closes the text.
        record(2 * configaddress, "00", hex2(configword) + hex2(configword >> 8));
        record(0, "01", "");
        return out;
    }
};

}  // namespace

std::vector<std::string> splitsourcelines(std::string_view source)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(source.substr(start));
            break;
        }
        lines.emplace_back(source.substr(start, end - start));
        // compare tests for a CR LF pair at end and steps over both characters; a lone CR or LF
        // steps over one.
        start = end + (source.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

AsmSymbolLoad loadasmsymbols(const std::vector<std::string>& section2, std::string_view modelName)
{
    AsmSymbolLoad load;
    for (const std::string& raw : section2) {
        std::string collapsed;
        // Runs of blanks collapse to one, so " EQU " is found however a model line spaces or tabs
        // its fields.
        for (char c : normalized(raw)) {
            if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
            collapsed += c;
        }
        std::string_view line = collapsed;
        line = trimmed(line.substr(0, line.find(';')));
        size_t equ = line.find(" EQU ");
        // Comments, blank lines and any line without " EQU " are skipped with no message.
        if (equ == std::string_view::npos) continue;
        std::string_view name = line.substr(0, equ);
        int32_t value = parsenumber(line.substr(equ + 5));
        // A name that doesn't start with A–Z or underscore, or a value that doesn't parse, gives
        // one message naming the model file and no symbol.
        if (name.empty() || !startsname(name.front()) || value == invalidnumber) {
            load.messages.push_back("Invalid argument of the EQU directive.\r\nFile '" + std::string(modelName) +
                                    ".cfg' is corrupted.");
            continue;
        }
        // Names are cut to 32 characters without a message. Duplicates are all kept, and the
        // assembler's index uses the first.
        load.symbols.push_back({std::string(name.substr(0, nameWidth)), 0, value});
    }
    return load;
}

AsmResult assemble(std::string_view source, const std::vector<AsmSymbol>& predefined, int32_t configword,
                   const AsmProgress& progress, int32_t progsize, int32_t eesize)
{
    // Each call builds a fresh Run, so no tables carry over between assemblies.
    return Run(predefined, progress, progsize, eesize).run(source, configword);
}

}  // namespace lurvex
