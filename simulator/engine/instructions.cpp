#include "simulator/engine/instructions.h"

#include "simulator/engine/texthelpers.h"

#include <array>
#include <memory>

namespace lurvex {

namespace {

enum class Form { None, F, FD, FB, K8, K11 };

// The decoding table: words first..last decode to op with operands of form.
struct Range {
    int first, last;
    Op op;
    const char* mnemonic;
    Form form;
};

constexpr Range ranges[] = {
    {0x0000, 0x0000, Op::Nop, "NOP", Form::None},
    {0x0020, 0x0020, Op::Nop, "NOP", Form::None},
    {0x0040, 0x0040, Op::Nop, "NOP", Form::None},
    {0x0060, 0x0060, Op::Nop, "NOP", Form::None},
    {0x0008, 0x0008, Op::Return, "RETURN", Form::None},
    {0x0009, 0x0009, Op::Retfie, "RETFIE", Form::None},
    {0x0063, 0x0063, Op::Sleep, "SLEEP", Form::None},
    {0x0064, 0x0064, Op::Clrwdt, "CLRWDT", Form::None},
    {0x0080, 0x00FF, Op::Movwf, "MOVWF", Form::F},
    {0x0100, 0x017F, Op::Clrw, "CLRW", Form::None},
    {0x0180, 0x01FF, Op::Clrf, "CLRF", Form::F},
    {0x0200, 0x02FF, Op::Subwf, "SUBWF", Form::FD},
    {0x0300, 0x03FF, Op::Decf, "DECF", Form::FD},
    {0x0400, 0x04FF, Op::Iorwf, "IORWF", Form::FD},
    {0x0500, 0x05FF, Op::Andwf, "ANDWF", Form::FD},
    {0x0600, 0x06FF, Op::Xorwf, "XORWF", Form::FD},
    {0x0700, 0x07FF, Op::Addwf, "ADDWF", Form::FD},
    {0x0800, 0x08FF, Op::Movf, "MOVF", Form::FD},
    {0x0900, 0x09FF, Op::Comf, "COMF", Form::FD},
    {0x0A00, 0x0AFF, Op::Incf, "INCF", Form::FD},
    {0x0B00, 0x0BFF, Op::Decfsz, "DECFSZ", Form::FD},
    {0x0C00, 0x0CFF, Op::Rrf, "RRF", Form::FD},
    {0x0D00, 0x0DFF, Op::Rlf, "RLF", Form::FD},
    {0x0E00, 0x0EFF, Op::Swapf, "SWAPF", Form::FD},
    {0x0F00, 0x0FFF, Op::Incfsz, "INCFSZ", Form::FD},
    {0x1000, 0x13FF, Op::Bcf, "BCF", Form::FB},
    {0x1400, 0x17FF, Op::Bsf, "BSF", Form::FB},
    {0x1800, 0x1BFF, Op::Btfsc, "BTFSC", Form::FB},
    {0x1C00, 0x1FFF, Op::Btfss, "BTFSS", Form::FB},
    {0x2000, 0x27FF, Op::Call, "CALL", Form::K11},
    {0x2800, 0x2FFF, Op::Goto, "GOTO", Form::K11},
    {0x3000, 0x33FF, Op::Movlw, "MOVLW", Form::K8},
    {0x3400, 0x37FF, Op::Retlw, "RETLW", Form::K8},
    {0x3800, 0x38FF, Op::Iorlw, "IORLW", Form::K8},
    {0x3900, 0x39FF, Op::Andlw, "ANDLW", Form::K8},
    {0x3A00, 0x3AFF, Op::Xorlw, "XORLW", Form::K8},
    {0x3C00, 0x3DFF, Op::Sublw, "SUBLW", Form::K8},
    {0x3E00, 0x3FFF, Op::Addlw, "ADDLW", Form::K8},
};

struct Table {
    std::array<Decoded, wordcount> decoded;
    std::array<std::string, wordcount> text;
    std::array<std::string_view, wordcount> views;

    Table()
    {
        text.fill(std::string(unrecognizedtext));
        for (const Range& r : ranges)
            for (int w = r.first; w <= r.last; ++w) fill(w, r);
        for (size_t w = 0; w < decoded.size(); ++w) views[w] = text[w];
    }

    void fill(int w, const Range& r)
    {
        Decoded& dec = decoded[static_cast<size_t>(w)];
        dec.op = r.op;
        dec.f = static_cast<uint8_t>(w & 0x7F);
        std::string t = r.mnemonic;
        switch (r.form) {
        case Form::None:
            break;
        case Form::F:
            t.append(" ").append(regname(dec.f));
            break;
        case Form::FD:
            dec.d = static_cast<uint8_t>((w >> 7) & 1);
            t.append(" ").append(regname(dec.f)).append(",").append(destname(dec.d));
            break;
        case Form::FB:
            dec.d = static_cast<uint8_t>((w >> 7) & 7);
            t.append(" ").append(regname(dec.f)).append(",").append(bitname(dec.d, dec.f));
            break;
        case Form::K8:
            dec.k = static_cast<uint16_t>(w & 0xFF);
            t.append(" ").append(hex2prefixed(dec.k));
            break;
        case Form::K11:
            dec.k = static_cast<uint16_t>(w & 0x7FF);
            t.append(" ").append(hex3prefixed(dec.k));
            break;
        }
        text[static_cast<size_t>(w)] = std::move(t);
    }
};

const Table& table()
{
    static const std::unique_ptr<Table> t = std::make_unique<Table>();
    return *t;
}

const Decoded unrecognized{};

}  // namespace

const Decoded* decodetable() { return table().decoded.data(); }
const std::string_view* texttable() { return table().views.data(); }

const Decoded& decode(int word)
{
    if (word < 0 || word >= wordcount) return unrecognized;
    return table().decoded[static_cast<size_t>(word)];
}

std::string_view instructiontext(int word)
{
    if (word < 0 || word >= wordcount) return unrecognizedtext;
    return table().text[static_cast<size_t>(word)];
}

std::string regname(int f)
{
    switch (f) {
    case 0x00: return "INDF";
    case 0x02: return "PCL";
    case 0x03: return "STATUS";
    case 0x04: return "FSR";
    case 0x0A: return "PCLATH";
    case 0x0B: return "INTCON";
    default: return hex2prefixed(f);
    }
}

std::string destname(int d) { return d ? "F" : "W"; }

std::string bitname(int b, int f)
{
    static constexpr const char* statusbits[] = {"C", "DC", "Z", "NOT_PD", "NOT_TO", "RP0", "RP1", "IRP"};
    static constexpr const char* intconbits[] = {"RBIF", "INTF", "T0IF", "RBIE", "INTE", "T0IE", "PEIE", "GIE"};
    if (f == 0x03) return statusbits[b & 7];
    if (f == 0x0B) return intconbits[b & 7];
    return std::string(1, static_cast<char>('0' + (b & 7)));
}

std::string disasmlayout(const std::vector<uint16_t>& progmem, int proglength, bool withopcodes,
                         const std::function<void(int)>& progress)
{
    const std::string rule(35, '-');
    const char* eol = "\r\n";
    std::string out;
    if (withopcodes)
        out = rule + eol + "PIC DISASSEMBLER LISTING" + eol + "Address Opcode  Instruction" + eol + rule + eol;
    else
        out = ";" + rule + eol + ";PIC DISASSEMBLER LISTING" + eol + ";Instruction" + eol + ";" + rule + eol;
    for (int a = 0; a < proglength; ++a) {
        if (progress) progress(a + 1);
        const int w = progmem[static_cast<size_t>(a)];
        if (withopcodes) out += hex4(a) + "    " + hex4(w) + "    ";
        out += instructiontext(w);
        out += eol;
    }
    return out;
}

}  // namespace lurvex
