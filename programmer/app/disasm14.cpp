#include "programmer/app/disasm14.h"

#include "programmer/app/image_formats.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace brennik {

namespace {

// Operand kinds of the instruction table.
enum Kind : uint8_t {
    kNone = 0,      // no operand
    kFile = 1,      // a file register (bits 0-6)
    kFileDest = 2,  // a file register and ", f" (bit 7 set) or ", W"
    kFileBit = 3,   // a file register and a bit (bits 7-9)
    kLiteral = 4,   // an 8-bit literal
    kJump = 5,      // a jump target (bits 0-10) written as a label
};

struct Row {
    uint16_t pattern, mask;
    Kind kind;
    const char* mnemonic;
};

// Rows are tried in order, the first match wins; TRIS only when none matches.
constexpr Row kTris{0x0060, 0xFFF8, kNone, "TRIS "};
constexpr std::array<Row, 36> kRows{{
    {0x0700, 0xFF00, kFileDest, "ADDWF"},  {0x0500, 0xFF00, kFileDest, "ANDWF"}, {0x0180, 0xFF80, kFile, "CLRF"},
    {0x0100, 0xFF80, kNone, "CLRW"},       {0x0900, 0xFF00, kFileDest, "COMF"},  {0x0300, 0xFF00, kFileDest, "DECF"},
    {0x0B00, 0xFF00, kFileDest, "DECFSZ"}, {0x0A00, 0xFF00, kFileDest, "INCF"},  {0x0F00, 0xFF00, kFileDest, "INCFSZ"},
    {0x0400, 0xFF00, kFileDest, "IORWF"},  {0x0800, 0xFF00, kFileDest, "MOVF"},  {0x0080, 0xFF80, kFile, "MOVWF"},
    {0x0000, 0xFF9F, kNone, "NOP"},        {0x0D00, 0xFF00, kFileDest, "RLF"},   {0x0C00, 0xFF00, kFileDest, "RRF"},
    {0x0200, 0xFF00, kFileDest, "SUBWF"},  {0x0E00, 0xFF00, kFileDest, "SWAPF"}, {0x0600, 0xFF00, kFileDest, "XORWF"},
    {0x1000, 0xFC00, kFileBit, "BCF"},     {0x1400, 0xFC00, kFileBit, "BSF"},    {0x1800, 0xFC00, kFileBit, "BTFSC"},
    {0x1C00, 0xFC00, kFileBit, "BTFSS"},   {0x3E00, 0xFE00, kLiteral, "ADDLW"},  {0x3900, 0xFF00, kLiteral, "ANDLW"},
    {0x2000, 0xF800, kJump, "CALL"},       {0x0064, 0xFFFF, kNone, "CLRWDT"},    {0x2800, 0xF800, kJump, "GOTO"},
    {0x3800, 0xFF00, kLiteral, "IORLW"},   {0x3000, 0xFC00, kLiteral, "MOVLW"},  {0x0009, 0xFFFF, kNone, "RETFIE"},
    {0x3400, 0xFC00, kLiteral, "RETLW"},   {0x0008, 0xFFFF, kNone, "RETURN"},    {0x0063, 0xFFFF, kNone, "SLEEP"},
    {0x3C00, 0xFE00, kLiteral, "SUBLW"},   {0x3A00, 0xFF00, kLiteral, "XORLW"},  {0x0062, 0xFFFF, kNone, "OPTION"},
}};

struct RegisterName {
    uint8_t address;
    const char* name;
};
constexpr std::array<RegisterName, 21> kRegisters{{
    {0x00, "INDF"},   {0x01, "TMR0"},       {0x02, "PCL"},    {0x03, "STATUS"}, {0x04, "FSR"},    {0x05, "PORTA"},
    {0x06, "PORTB"},  {0x08, "EEDATA"},     {0x09, "EEADR"},  {0x0A, "PCLATH"}, {0x0B, "INTCON"}, {0x81, "OPTION_REG"},
    {0x82, "PCL"},    {0x83, "STATUS"},     {0x84, "FSR"},    {0x85, "TRISA"},  {0x86, "TRISB"},  {0x88, "EECON1"},
    {0x89, "EECON2"}, {0x8A, "PCLATH"},     {0x8B, "INTCON"},
}};

struct BitNames {
    const char* reg;
    std::array<const char*, 8> bits;
};
constexpr std::array<BitNames, 3> kBitNames{{
    {"STATUS", {"C", "DC", "Z", "NOT_PD", "NOT_TO", "RP0", "RP1", "IRP"}},
    {"OPTION_REG", {"PS0", "PS1", "PS2", "PSA", "T0SE", "T0CS", "INTEDG", "NOT_RBPU"}},
    {"INTCON", {"RBIF", "INTF", "T0IF", "RBIE", "INTE", "T0IE", "0x06", "GIE"}},
}};

std::string Hex(unsigned value, int digits, bool prefix)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, prefix ? "0x%0*X" : "%0*X", digits, value);
    return buf;
}

std::string Num16(unsigned v) { return Hex(v & 0xFFFF, 4, true); }
std::string Num8(unsigned v) { return Hex(v & 0xFF, 2, true); }

std::string Pad(const std::string& s, size_t width)
{
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

bool EmptyByte(uint16_t w)
{
    const int low = w & 0xFF;
    return low == 0xFF || low == 0x7F;
}

int HexByte(const std::string& s, size_t at)
{
    if (at + 2 > s.size())
        return -1;
    int v = 0;
    for (size_t i = at; i < at + 2; ++i) {
        const char c = s[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= c - '0';
        else if (c >= 'A' && c <= 'F')
            v |= c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v |= c - 'a' + 10;
        else
            return -1;
    }
    return v;
}

}  // namespace

void PicDisasm14::Reset()
{
    labelCounter_ = 1;
    bank1_ = false;
    entries_.assign(kEntries, Entry{});
    orgAfter_.clear();
    program_.fill(0x3FFF);
    config_.fill(0xFF);
    config_[7] = 0x0011;
    eeprom_.fill(0xFF);
}

void PicDisasm14::LoadHexLines(const std::vector<std::string>& lines)
{
    Reset();
    for (const std::string& line : lines) {
        if (line.empty() || line[0] != ':')
            continue;
        std::vector<int> bytes;
        bool ok = true;
        size_t i = 1;
        for (; i + 2 <= line.size(); i += 2) {
            const int b = HexByte(line, i);
            if (b < 0) {
                ok = false;
                break;
            }
            bytes.push_back(b);
        }
        int sum = 0;
        for (int b : bytes)
            sum += b;
        if (!ok || bytes.size() < 4 || (sum & 0xFF) != 0)
            continue;
        const int count = bytes[0];
        int w = ((bytes[1] << 8) | bytes[2]) / 2;
        for (int k = 0; k + 1 < count && 4 + size_t(k) + 1 < bytes.size(); k += 2, ++w) {
            const uint16_t word = uint16_t(bytes[4 + size_t(k)] | (bytes[5 + size_t(k)] << 8));
            if (w < kProgramWords)
                program_[size_t(w)] = word;
            else if (w >= 0x2000 && w <= 0x2006)
                config_[size_t(w - 0x2000)] = word;
            else if (w == 0x2007)
                config_[7] = word & 0x1F;
            else if (w >= 0x2100 && w <= 0x213F)
                eeprom_[size_t(w - 0x2100)] = word;
        }
    }
}

bool PicDisasm14::Instruction(int address) const
{
    const uint16_t word = program_[size_t(address)];
    return word != 0x3FFF && Decode(word).mnemonic;
}

std::string PicDisasm14::RegisterName(uint16_t word) const
{
    const int f = (word & 0x7F) | (bank1_ ? 0x80 : 0);
    for (const auto& r : kRegisters)
        if (r.address == f)
            return r.name;
    return Num8(f & 0x7F);
}

std::string PicDisasm14::LabelOf(int target)
{
    // Targets outside program memory have no listing line to carry a label:
    // they are written as numbers, and no table is read past its end.
    if (target < 0 || target >= kProgramWords)
        return Num16(unsigned(target));
    Entry& e = entries_[size_t(target)];
    if (e.label.empty())
        e.label = "Label_" + Hex(unsigned(labelCounter_++), 4, false);
    return e.label;
}

PicDisasm14::Decoded PicDisasm14::Decode(uint16_t word)
{
    Decoded d;
    const Row* row = nullptr;
    for (const Row& r : kRows)
        if ((word & r.mask) == r.pattern) {
            row = &r;
            break;
        }
    if (!row && (word & kTris.mask) == kTris.pattern)
        row = &kTris;
    if (!row)
        return d;
    d.mnemonic = row->mnemonic;
    d.kind = row->kind;
    d.file = row == &kTris ? word & 0x07 : word & 0x7F;
    d.dest = (word >> 7) & 1;
    d.bit = (word >> 7) & 7;
    d.literal = word & 0xFF;
    d.target = word & 0x7FF;
    if (row == &kTris)
        d.kind = kFile;  // TRIS names the register of bits 0-2
    return d;
}

void PicDisasm14::DisassembleWord(uint16_t word, int address)
{
    if (address < 0 || address >= kEntries)
        return;
    const Decoded d = Decode(word);
    Entry& e = entries_[size_t(address)];
    if (!d.mnemonic) {
        // A label already given to this address stays: the listing defines
        // it by an EQU, as it does for a jump to a blank word.
        e = Entry{std::move(e.label), "; ????", "", "", ""};
        return;
    }
    e.mnemonic = d.mnemonic;
    switch (Kind(d.kind)) {
    case kNone:
        break;
    case kFile:
        e.operand = RegisterName(uint16_t(d.file));
        break;
    case kFileDest:
        e.operand = RegisterName(uint16_t(d.file));
        e.suffix = d.dest ? ", f" : ", W";
        break;
    case kLiteral:
        e.operand = Num8(unsigned(d.literal));
        break;
    case kJump: {
        const std::string label = LabelOf(d.target);
        entries_[size_t(address)].operand = label;  // LabelOf may have touched the table
        break;
    }
    case kFileBit: {
        const std::string reg = RegisterName(uint16_t(d.file));
        e.operand = reg;
        e.bit = Hex(unsigned(d.bit), 2, false);
        for (const auto& b : kBitNames)
            if (reg == b.reg)
                e.bit = b.bits[size_t(d.bit)];
        // The bank flag follows the address order, not the program's flow.
        if (reg == "STATUS" && d.bit == 5 && word >> 10 == 0x05)
            bank1_ = true;
        else if (reg == "STATUS" && d.bit == 5 && word >> 10 == 0x04)
            bank1_ = false;
        break;
    }
    }
}

void PicDisasm14::Put(int& next, Entry e)
{
    // Code with many jumps to blank words takes many EQU lines: the table
    // then grows past its usual size, so that no line is dropped.
    if (size_t(next) >= entries_.size())
        entries_.resize(size_t(next) + 1);
    entries_[size_t(next)] = std::move(e);
    ++next;
}

void PicDisasm14::Org(int& next, int address, bool replaceBlank)
{
    if (replaceBlank && next > 0)
        --next;  // the ORG line takes the place of the second blank line
    Put(next, {"", "ORG", Num16(unsigned(address)), "", ""});
}

std::vector<std::string> PicDisasm14::Disassemble()
{
    const Entry blank{" ", "", "", "", ""};
    int next = 0;
    int last = -1;
    for (int a = 0; a < kProgramWords; ++a)
        if (program_[size_t(a)] != 0x3FFF)
            last = a;
    const bool code = last >= 0;
    if (code) {
        bool gap = false;
        for (int a = 0; a <= last; ++a) {
            if (program_[size_t(a)] == 0x3FFF) {
                gap = true;
                continue;
            }
            if (gap && a > 0) {
                Entry& org = entries_[size_t(a - 1)];
                org.mnemonic = "ORG";
                org.operand = Num16(unsigned(a));
            }
            gap = false;
            DisassembleWord(program_[size_t(a)], a);
            // A word that is no instruction assembles to nothing: the next
            // instruction gets an ORG line of its own to keep its address.
            if (a > 0 && program_[size_t(a - 1)] != 0x3FFF && !Instruction(a - 1) && Instruction(a))
                orgAfter_[a - 1] = Num16(unsigned(a));
        }
        // A jump to a blank word (inside a gap or past the last word) or to a
        // word that is no instruction has no line of its own to carry its
        // label: the label is defined by an EQU after the code instead (the
        // lines that follow would take its place or give it another address).
        std::vector<Entry> equates;
        for (int t = 0; t < kProgramWords; ++t) {
            Entry& e = entries_[size_t(t)];
            if (e.label.empty() || Instruction(t)) continue;
            equates.push_back({e.label, "EQU", Num16(unsigned(t)), "", ""});
            e.label.clear();
        }
        next = last + 1;
        for (Entry& e : equates) Put(next, std::move(e));
        Put(next, blank);
        Put(next, blank);
    }
    bool id = false;
    for (int i = 0; i < 4; ++i)
        id = id || !EmptyByte(config_[size_t(i)]);
    if (id) {
        Org(next, 0x2000, code);
        for (int i = 0; i < 4; ++i)
            Put(next, {"", "DATA", Num8(config_[size_t(i)]), "", ""});
        Put(next, blank);
        Put(next, blank);
    }
    if (code && id) {
        Org(next, 0x2007, true);
        Put(next, {"", "DATA", Num8(config_[7]), "", ""});
        Put(next, blank);
    }
    // The EEPROM block: one ORG at its start and a DATA line for every word
    // up to the last one that is not blank (0xFF), blank words too.  The
    // assembler counts this area in bytes, two to a DATA line, so an ORG
    // inside it would put the words after it at other places.
    int lastData = -1;
    for (int i = 0; i < 64; ++i)
        if (eeprom_[size_t(i)] != 0xFF)
            lastData = i;
    if (lastData >= 0)
        Org(next, 0x2100, false);
    for (int i = 0; i <= lastData; ++i)
        Put(next, {"", "DATA", Num8(eeprom_[size_t(i)]), "", ""});
    return BuildListing();
}

std::string PicDisasm14::FormatLine(const Entry& e)
{
    std::string line = Pad(e.label, 12) + Pad(e.mnemonic, 8) + Pad(e.operand, 10);
    if (!e.bit.empty())
        line += ", " + Pad(e.bit, 10);
    if (!e.suffix.empty())
        line += Pad(e.suffix, 10);
    const size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 1 : end + 1);
    return line;
}

std::vector<std::string> PicDisasm14::BuildListing() const
{
    const std::string indent(12, ' ');
    std::vector<std::string> out{"; Generated by Morvane, the disassembler of Brennik",
                                 "",
                                 indent + "LIST      P=16F84, F=INHX8M",
                                 indent + "include \"P16FXX.inc\"",
                                 indent + "ORG     0x0000",
                                 ""};
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].Empty())
            out.push_back(FormatLine(entries_[i]));
        if (const auto org = orgAfter_.find(int(i)); org != orgAfter_.end())
            out.push_back(FormatLine({"", "ORG", org->second, "", ""}));
    }
    out.push_back("");
    out.push_back(indent + "END");
    return out;
}

void HexRecordsToText(std::string& text, std::span<const uint8_t> bytes, uint16_t address)
{
    WriteIntelHexRecords(text, bytes, address);
}

std::vector<std::string> DisassembleBuffer14(std::span<const uint16_t> code, std::span<const uint16_t> config,
                                             std::span<const uint16_t> data)
{
    std::string text;
    auto add = [&](std::span<const uint16_t> words, uint16_t address) {
        std::vector<uint8_t> bytes;
        bytes.reserve(words.size() * 2);
        for (uint16_t w : words) {
            bytes.push_back(uint8_t(w & 0xFF));
            bytes.push_back(uint8_t(w >> 8));
        }
        HexRecordsToText(text, bytes, address);
    };
    add(code, 0);
    add(config, 0x4000);
    add(data, 0x4200);
    WriteIntelHexEnd(text);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    PicDisasm14 d;
    d.LoadHexLines(lines);
    return d.Disassemble();
}

}  // namespace brennik
