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

// The encodings a text image is read in.  EightBit is the bytes as they
// stand: UTF-8 (a byte order mark dropped) or any 8-bit code page, whose
// records are ASCII and whose comments keep their own bytes.  UTF-16 and
// UTF-32 are read with or without their byte order mark.
enum class TextReading { EightBit, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// What the file is: 0 Intel HEX, 1 Motorola S-records, 99 a binary image.
//
// The file is tried in every reading that may hold it: the one its byte
// order mark announces (UTF-32 LE FF FE 00 00, UTF-32 BE 00 00 FE FF, UTF-16
// LE FF FE, UTF-16 BE FE FF, UTF-8 EF BB BF), then 8-bit, then UTF-16 LE and
// BE and UTF-32 LE and BE without a mark.  Where the decoded text of one of
// them is a whole text image, the file is text, read in that reading: every
// line (ended by LF, CR LF or a CR alone) is a record of one format with its
// checksum right and nothing in it the format refuses, a blank line or a
// comment; the end record stands after the last data record (S-records: an
// S7, S8 or S9, or an S5 or S6 counting them), and after it come only blank
// lines, comments and end records.  A comment is any other line and holds any
// byte but a line end, in any code page, control characters, NUL, FFh and an
// end-of-text mark (Ctrl+Z) among them; only a line of hex digits alone (a
// record that lost its start mark) and a whole record after other text on a
// line that does not begin with ; or # are no comments.  Such a file is never
// taken for its bytes, whatever its comments hold.
//
// A file that is no whole text image in any reading is judged in its plain
// reading: the first of those readings in which a line begins like a record
// (":" and two hex digits, or "S" or "s", a digit and two hex digits, after
// blanks).  Before its first record, a line that is no ; or # comment and
// holds what no text holds (NUL, DEL, a control character other than tab,
// form feed, the line ends and Ctrl+Z, a unit no UTF-16 or UTF-32 text
// holds, or erased memory: eight FFh bytes or more, each at most two bytes
// after the one before) makes it a binary image that holds a record line.
// Otherwise, when everything up to its first end record (or its end) is
// text (none of those, nor three FFh so close together; NUL, FFh and
// Ctrl+Z padding at its end aside), it is a damaged text image: read as
// text, the reading names the damage with its line.  Anything else may be
// either, and HexFileForm says it is doubtful: the automatic reading
// refuses it and names both ways to read it.  A file without records is a
// binary image; HexFileForm tells whether it may be a text (a note: text by
// the same test, in the reading its mark gives or, without a mark, UTF-32
// told by its units, every one at most 10FFFFh and many ASCII, or UTF-16
// told by its zero bytes, else 8-bit; C1 characters of UTF-16 and UTF-32
// count as text).
int GetHexFileKind(std::string_view file);

// 1 when the file's records count data words (INHX16): a file that is a
// whole text image with word counts and not with byte counts, or the other
// way round, is of that width; otherwise the reading with word counts makes
// more of the file's record checksums hold than the one with byte counts;
// where both make as many hold, when the first data record's length field
// is smaller than the number of data bytes its digits hold.
int IsIntelHex16(std::string_view file);

// Both answers from one reading of the file (a load needs both): the kind
// of GetHexFileKind, and for Intel HEX records whether IsIntelHex16 (also
// when the file's kind is 99, for a reading that is asked for records).
struct HexFileForm {
    int kind = kBinaryKind;
    bool intelHex16 = false;
    // The lines (counted from 1) of the first Intel HEX record and of the
    // first S-record, in the reading below; 0 where the file has none.  A
    // file with both is no image of one format.
    int intelLine = 0;
    int motorolaLine = 0;
    // The reading its records are read in (its plain reading when it is no
    // whole text image, the reading of its note when it has no records).
    TextReading reading = TextReading::EightBit;
    // A whole text image in that reading.
    bool whole = false;
    // A file without records that may be text (a note, a source, a listing
    // of bytes without the record marks, in any encoding): kind is 99, but
    // taking its characters for an image is seldom what was meant.
    bool textWithoutRecords = false;
    // A file with records that is no whole text image and may be a damaged
    // text image as well as a binary image: kind is 99, but its records may
    // well be what was meant.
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
// more hex digits alone (a record that lost its start mark), a whole
// record after other text on a line that is no ; or # comment, and a record
// after an end-of-text mark (Ctrl+Z) are reported as "Error in file!" and end the reading; nothing of
// such a line is stored.  After the end record only comments, blank lines
// and end records may follow: a record of another kind there ends the
// reading, what came before the end record kept ("Error in file!" where the
// texts name the file, a warning that says what was read where they do
// not).  Records that end without the end record are read and a warning
// says that the file may be cut.  With a file name, the texts name it and
// the record's line (counted from 1), and for a refused record why it is
// refused.  The
// file is read in its reading (HexFileForm::reading), or in the one given.
// Lines that are no records are comments and hold any byte but a line end;
// an end-of-text mark ends the text where it begins a line (after blanks)
// or stands on a record's line, and is a character of a comment elsewhere.
FileImage LoadTextImage(std::string_view file, TextFormat format, platform::MessageService& messages,
                        const std::string& nameInErrors = {});
FileImage LoadTextImage(std::string_view file, TextFormat format, TextReading reading,
                        platform::MessageService& messages, const std::string& nameInErrors = {});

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
