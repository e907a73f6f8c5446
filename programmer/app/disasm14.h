// The 14-bit PIC disassembler of the assembler view: loads an image of a
// PIC16F84 (program memory 0..1023, ID and configuration words, data EEPROM)
// from Intel HEX text lines and writes an assembler source listing with a
// header, ORG and DATA lines, labels of jump targets, register and bit names.
// One instruction table drives both decoding and the mnemonic text.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace brennik {

class PicDisasm14 {
public:
    static constexpr int kProgramWords = 1024;
    // The table's usual size; it grows where a listing needs more lines.
    static constexpr int kEntries = 1125;

    // One listing position: label, mnemonic, operand, bit name and suffix.
    struct Entry {
        std::string label, mnemonic, operand, bit, suffix;
        bool Empty() const { return label.empty() && mnemonic.empty(); }
    };

    PicDisasm14() { Reset(); }

    // One word as the instruction table decodes it (no names, no labels).
    struct Decoded {
        const char* mnemonic = nullptr;  // none: no instruction
        int kind = 0;                    // 0 none, 1 file, 2 file + destination, 3 file + bit, 4 literal, 5 jump
        int file = 0, dest = 0, bit = 0, literal = 0, target = 0;
    };
    static Decoded Decode(uint16_t word);

    // Fills the image from Intel HEX lines (byte addresses; a word is two
    // bytes, low first).  Lines that are no record or whose checksum fails
    // are skipped.
    void LoadHexLines(const std::vector<std::string>& lines);
    // The listing of the loaded image.
    std::vector<std::string> Disassemble();
    // Decodes one program word into the entry of its address (labels of
    // jump targets and the bank flag included).
    void DisassembleWord(uint16_t word, int address);
    const Entry& EntryAt(int index) const { return entries_.at(size_t(index)); }
    // One listing line: label in 12 columns, mnemonic in 8, operand in 10,
    // ", " and the bit name, the suffix; trailing blanks removed.
    static std::string FormatLine(const Entry& e);

private:
    void Reset();
    // The program word at the address is neither blank nor undecodable.
    bool Instruction(int address) const;
    std::string RegisterName(uint16_t word) const;
    std::string LabelOf(int target);
    void Put(int& next, Entry e);
    void Org(int& next, int address, bool replaceBlank);
    std::vector<std::string> BuildListing() const;

    std::array<uint16_t, kProgramWords> program_{};
    std::array<uint16_t, 8> config_{};
    std::array<uint16_t, 64> eeprom_{};
    std::vector<Entry> entries_;
    // Entries followed by an ORG line of their own, with its address.
    std::map<int, std::string> orgAfter_;
    int labelCounter_ = 1;
    bool bank1_ = false;
};

// Intel HEX data records of the bytes (16 a record) from a byte address, each
// record on its own line.
void HexRecordsToText(std::string& text, std::span<const uint8_t> bytes, uint16_t address);

// The listing of a 14-bit buffer set: code words from 0, configuration words
// from word 0x2000 and data words from word 0x2100, passed as Intel HEX as
// the view builds it.
std::vector<std::string> DisassembleBuffer14(std::span<const uint16_t> code, std::span<const uint16_t> config,
                                             std::span<const uint16_t> data);

}  // namespace brennik
