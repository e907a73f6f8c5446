// Image file formats: Intel HEX with byte addresses (also used for object
// files), its word-wide variant INHX16, Motorola S-records, raw binary images
// and EEPROM images with a 152-byte header.  The routines know nothing of
// devices or buffers: the file commands say which address range goes where.
//
// Text files are parsed one record per line (ParseIntelRecord,
// ParseMotorolaRecord) apart from placing the data (LoadTextImage), which
// fills a 64 K-cell image of the file's address space.  Each data byte's
// full address comes from the record and, in Intel HEX, the last extended
// segment (02) or linear (04) address record; data whose full address lies
// beyond the image is dropped, never wrapped.  A record with bad digit pairs
// is reported once and reading goes on; a failed checksum is reported and
// reading stops, keeping what was read, including the bad record's data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class MessageService;
}

namespace brennik {

// ---------------------------------------------------------------- kinds

inline constexpr int kIntelHexKind = 0;
inline constexpr int kMotorolaKind = 1;
inline constexpr int kBinaryKind = 99;

// What the file is: 0 Intel HEX, 1 Motorola S-records, 99 a binary image.
// A file is text when everything before its first record (a line that,
// after blanks, starts ":" and two hex digits, or "S" or "s", a digit and two
// hex digits) is text: printable characters, blanks, form feeds, line ends
// and the end-of-text mark (Ctrl+Z), in UTF-8, in any 8-bit code page (every
// byte from 80h to FFh is a letter or sign in some code page) or in UTF-16
// (told by its byte order mark, or by the zero high bytes of its ASCII
// characters), judged on the decoded text.  The first record gives the
// kind; what follows it, bad records and bytes no text holds included, does
// not change it.  A file with a byte no text holds before its first record
// (NUL, DEL, a control character but tab, line ends, form feed and Ctrl+Z)
// or erased memory there (eight FFh bytes or more, each at most two bytes
// after the one before: runs of FFh, or the FF 3F of blank PIC words) is a
// binary image whatever it holds later; so is a file without records
// (HexFileForm tells whether it may be text).  Three to seven such FFh bytes
// before the first record may be erased memory or text (яяя, я я я in
// cp1251): the file is read as binary, and HexFileForm says it is doubtful.
int GetHexFileKind(std::string_view file);

// 1 when the file's records count data words (INHX16): the reading with
// word counts makes more of the file's record checksums hold than the one
// with byte counts; where both make as many hold, when the first data
// record's length field is smaller than the number of data bytes its digits
// hold.
int IsIntelHex16(std::string_view file);

// Both answers from one reading of the file (a load needs both): the kind
// of GetHexFileKind, and for Intel HEX records whether IsIntelHex16 (also
// when the file's kind is 99, for a reading that is asked for records).
struct HexFileForm {
    int kind = kBinaryKind;
    bool intelHex16 = false;
    // The lines (counted from 1) of the first Intel HEX record and of the
    // first S-record; 0 where the file has none.  A file with both is no
    // image of one format.
    int intelLine = 0;
    int motorolaLine = 0;
    // A file without records that may be text (a note, a source, a listing
    // of bytes without the record marks, in any encoding): kind is 99, but
    // taking its characters for an image is seldom what was meant.
    bool textWithoutRecords = false;
    // A file with records after bytes that may be erased memory as well as
    // text: kind is 99, but its records may well be what was meant.
    bool doubtful = false;
};
HexFileForm GetHexFileForm(std::string_view file);

// ---------------------------------------------------------------- records

enum class RecordKind { Data, End, Base, Count, Ignored };

// A record that reads cleanly but that its format does not allow.
enum class RecordProblem {
    None,
    UnknownType,    // Intel type 06 and above, S4
    WrongLength,    // an Intel record of a type with a fixed length (01: none, 02 and 04: 2, 03 and 05: 4)
    CountTooSmall,  // an S-record's count below its address and checksum
    TooLong,        // hex digits go on after the checksum: the length does not fit the line
};

struct ImageRecord {
    RecordKind kind = RecordKind::Ignored;
    uint32_t address = 0;  // load address of data[0] (word address in INHX16); Count: the count it gives
    int length = 0;        // data bytes held (INHX16: twice the words)
    int badPairs = 0;      // digit pairs that were not two hex digits
    bool checksumOk = true;
    uint32_t base = 0;     // Base records: added to the addresses of the data records after it
    int type = 0;          // Intel: the type field; S-records: the type character
    int rawLength = 0;     // Intel: the data bytes the length field gives; S-records: the count
    RecordProblem problem = RecordProblem::None;
    int expected = 0;      // WrongLength: the data bytes the type holds; CountTooSmall: the least count
    // The hex digits after the record's start (":", or "S" and the type) up
    // to the first other character, and the digits its length or count
    // gives it (checksum included).
    size_t lineDigits = 0;
    size_t recordDigits = 0;
    // Where the first character that is no hex digit stands (counted from
    // 1), when badPairs > 0; cutShort: the line ended before the record did.
    size_t badColumn = 0;
    bool cutShort = false;
    std::array<uint8_t, 512> data{};
};

// One Intel HEX record from a line that starts with ':' (line end
// excluded).  With wordRecords the length counts words of two bytes, high
// byte first.  Types 00 data and 01 end; 02 (extended segment address,
// base = value * 16) and 04 (extended linear address, base = value * 65536)
// with their two data bytes are Base records, in the unit of the record
// addresses (words in INHX16); 03 and 05 (start addresses) are ignored.  A
// type above 05, a length its type cannot have, or more hex digits after
// the checksum, is the record's problem.
void ParseIntelRecord(std::string_view line, bool wordRecords, ImageRecord& record);

// One S-record from a line that starts with 'S' (or 's') and a type digit.
// S1, S2 and S3 are data with 16-, 24- and 32-bit addresses; S7, S8 and S9
// end the file; S5 and S6 give the number of data records before them; S0
// (header) is read and ignored.  S4, a count too small for the type's
// address and checksum, or more hex digits after the checksum, is the
// record's problem.
void ParseMotorolaRecord(std::string_view line, ImageRecord& record);

// ---------------------------------------------------------------- images

// A file's address space: 65536 cells (bytes, or words for INHX16), each
// marked when the file gave it a value.  Cells are kept in pages of 256 that
// exist only once the file writes into them, so a small file costs little.
class FileImage {
public:
    static constexpr uint32_t kCells = 0x10000;

    explicit FileImage(uint16_t fill = 0xFF) : fill_(fill) {}

    void Set(uint32_t address, uint16_t v)
    {
        std::unique_ptr<Page>& page = pages_[address >> 8];
        if (!page) {
            page = std::make_unique<Page>();
            page->value.fill(fill_);
        }
        page->value[address & 0xFF] = v;
        page->present[address & 0xFF] = 1;
    }
    uint16_t At(uint32_t address) const
    {
        const Page* page = pages_[address >> 8].get();
        return page ? page->value[address & 0xFF] : fill_;
    }
    bool Has(uint32_t address) const
    {
        const Page* page = pages_[address >> 8].get();
        return page && page->present[address & 0xFF] != 0;
    }
    // Cells of [start, start + count) that the file gave a value (cells
    // beyond the image count as empty).
    int CountIn(uint32_t start, uint32_t count) const;

    // Cells that a later record gave another value than an earlier one (the
    // later value is kept), and the first of them.
    struct Contradictions {
        int cells = 0;
        uint32_t firstAddress = 0;
        int firstLine = 0;   // the line of the later record
    };
    Contradictions contradictions;
    // Cells the file gave past the image's end (an extended address at or
    // above 10000h); they are dropped.
    uint64_t beyond = 0;
    // The line (counted from 1) where the reading stopped before the end of
    // the file (an error, a record after the end record or after an
    // end-of-text mark): what the file holds from there on is not in the
    // image.  0 when the file was read to its end.
    int stoppedAt = 0;

private:
    struct Page {
        std::array<uint16_t, 256> value;
        std::array<uint8_t, 256> present{};
    };
    uint16_t fill_;
    std::array<std::unique_ptr<Page>, kCells / 256> pages_{};
};

enum class TextFormat { IntelHex8, IntelHex16, Motorola };

// Reads every record of a text image file into an image (byte cells filled
// with 0xFF, INHX16 word cells with 0xFFFF).  Data whose full address is
// 64 K or more is dropped, also the part of a record beyond 0xFFFF.  A
// record the format does not allow (see RecordProblem; also an S5 or S6
// record whose count is not the number of data records before it), a line
// that holds a second record after a record's checksum, a line of nine or
// more hex digits alone (a record that lost its start mark), a line among
// the records that is no text, and a record after an end-of-text mark
// (Ctrl+Z) are reported as "Error in file!" and end the reading; nothing of
// such a line is stored.  After the end record only comments, blank lines
// and end records may follow: a record of another kind there ends the
// reading, what came before the end record kept ("Error in file!" where the
// texts name the file, a warning that says what was read where they do
// not).  Records that end without the end record are read and a warning
// says that the file may be cut.  With a file name, the texts name it and the record's
// line (counted from 1), and for a refused record why it is refused.  A
// UTF-16 file is read as its text.
FileImage LoadTextImage(std::string_view file, TextFormat format, platform::MessageService& messages,
                        const std::string& nameInErrors = {});

// Bytes of [start, start + dest.size()) into dest (0xFF where the file has
// none); returns the bytes the file gave.
int ExtractBytes(const FileImage& image, uint32_t start, std::span<uint8_t> dest);
// Words from a byte image: dest[i] = byte(start + 2i) + 256 * byte(start + 2i + 1);
// returns the bytes the file gave.
int ExtractWordsFromBytes(const FileImage& image, uint32_t start, std::span<uint16_t> dest);
// Words from a word image (INHX16); returns the words the file gave.
int ExtractWords(const FileImage& image, uint32_t start, std::span<uint16_t> dest);

// The readers by range: [start, start + count) with count = dest.size()
// (ReadIntelHexWords, ReadMotorolaWords: byte addresses, 2 bytes per word).
// Each returns the kept count; 0 means the file had no data in the range.
int ReadIntelHex8(std::string_view file, std::span<uint8_t> dest, uint32_t start, platform::MessageService& messages);
int ReadIntelHexWords(std::string_view file, std::span<uint16_t> dest, uint32_t start, platform::MessageService& messages);
int ReadIntelHex16(std::string_view file, std::span<uint16_t> dest, uint32_t start, platform::MessageService& messages);
int ReadMotorolaBytes(std::string_view file, std::span<uint8_t> dest, uint32_t start, platform::MessageService& messages);
int ReadMotorolaWords(std::string_view file, std::span<uint16_t> dest, uint32_t start, platform::MessageService& messages);

// ---------------------------------------------------------------- binary

// Bytes from offset on, one per location, into dest; locations beyond the
// end of the file are not touched.  Returns the bytes read.
size_t ReadBinaryBytes(std::string_view file, size_t offset, std::span<uint16_t> dest);
// Words of two bytes from offset on, low byte first (high first with
// swapBytes).  A word wholly beyond the end of the file keeps its value; of a
// word cut short by the end only the byte present is replaced.  Returns the
// words touched.
size_t ReadBinaryWords(std::string_view file, size_t offset, std::span<uint16_t> dest, bool swapBytes);

// ---------------------------------------------------------------- writer

// Data records of up to 16 bytes from load address `address` (16-bit,
// wrapping), upper-case digits, CR LF line ends.
void WriteIntelHexRecords(std::string& out, std::span<const uint8_t> source, uint16_t address);
// The end record ":00000001FF" and a line end.
void WriteIntelHexEnd(std::string& out);

// ---------------------------------------------------------------- files

// The whole file (a regular file within platform::kMaxUserFileBytes, see
// platform/user_file.h); throws std::runtime_error naming the file and the
// system's reason.
std::string ReadFileBytes(const std::string& path);
// Creates the file or replaces it whole (platform::WriteUserFile: a failed
// write leaves the old file as it was); throws std::runtime_error naming the
// file and the system's reason.
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace brennik
