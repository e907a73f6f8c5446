#include "programmer/app/image_formats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/user_file.h"
#include "platform/utf8.h"
#include "programmer/app/file_messages.h"
#include "programmer/lang/file_texts.h"
#include "programmer/lang/image_texts.h"

namespace brennik {

namespace {

constexpr int8_t kNotHex = -1;

constexpr std::array<int8_t, 256> MakeDigitTable()
{
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = kNotHex;
    for (int c = 0; c < 10; ++c)
        t['0' + c] = int8_t(c);
    for (int c = 0; c < 6; ++c) {
        t['A' + c] = int8_t(10 + c);
        t['a' + c] = int8_t(10 + c);
    }
    return t;
}
constexpr std::array<int8_t, 256> kDigit = MakeDigitTable();

int DigitValue(char c) { return kDigit[static_cast<unsigned char>(c)]; }

// Reads hex digit pairs from one record's line and keeps the running
// record checksum.  A pair that is not two hex digits counts as bad; its
// byte is the value of the valid digits before the first bad character.
class PairReader {
public:
    PairReader(std::string_view line, size_t pos) : line_(line), pos_(pos) {}

    uint8_t Next()
    {
        int hi = pos_ < line_.size() ? DigitValue(line_[pos_]) : kNotHex;
        int lo = pos_ + 1 < line_.size() ? DigitValue(line_[pos_ + 1]) : kNotHex;
        uint8_t value;
        if (hi >= 0 && lo >= 0) {
            value = uint8_t(hi << 4 | lo);
        } else {
            if (bad_++ == 0)
                firstBad_ = hi >= 0 ? pos_ + 1 : pos_;
            value = uint8_t(hi >= 0 ? hi : 0);
        }
        pos_ = std::min(pos_ + 2, line_.size());
        sum_ = uint8_t(sum_ + value);
        return value;
    }

    int bad() const { return bad_; }
    uint8_t sum() const { return sum_; }
    // Where the first character that is no hex digit stands (the line's
    // size when the line ended first).
    size_t firstBad() const { return firstBad_; }

private:
    std::string_view line_;
    size_t pos_;
    int bad_ = 0;
    size_t firstBad_ = 0;
    uint8_t sum_ = 0;
};

// Calls f(line) for every line of the file until f returns false.  A line
// ends with LF, CR LF or a CR alone (the line end is not part of it).
template <typename F>
void ForEachLine(std::string_view file, F&& f)
{
    size_t pos = 0;
    // The next LF at or after pos, looked for again only once pos has passed
    // it: a file of CR-only lines is searched to its end once, not per line.
    size_t lf = file.find('\n');
    while (pos < file.size()) {
        if (lf < pos)
            lf = file.find('\n', pos);
        size_t end = lf == std::string_view::npos ? file.size() : lf;
        size_t next = end + 1;
        // A CR before the LF ends the line as well; one earlier ends it there.
        if (const void* cr = std::memchr(file.data() + pos, '\r', end - pos)) {
            const size_t at = size_t(static_cast<const char*>(cr) - file.data());
            if (at + 1 != end)
                next = at + 1;
            end = at;
        }
        if (!f(file.substr(pos, end - pos)))
            return;
        pos = next;
    }
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The file without the byte order mark a text editor may have put in front.
std::string_view WithoutBom(std::string_view file)
{
    return file.substr(0, kUtf8Bom.size()) == kUtf8Bom ? file.substr(kUtf8Bom.size()) : file;
}

// The reading a byte order mark at the file's start announces (UTF-32's
// before UTF-16's, whose mark begins it in little endian).
std::optional<TextReading> MarkedReading(std::string_view file)
{
    using namespace std::string_view_literals;
    const auto starts = [&](std::string_view mark) { return file.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE\0\0"sv))
        return TextReading::Utf32Le;
    if (starts("\0\0\xFE\xFF"sv))
        return TextReading::Utf32Be;
    if (starts("\xFF\xFE"sv))
        return TextReading::Utf16Le;
    if (starts("\xFE\xFF"sv))
        return TextReading::Utf16Be;
    if (starts(kUtf8Bom))
        return TextReading::EightBit;
    return std::nullopt;
}

// The unit of `bytes` bytes (2 or 4) at file[at], little or big endian.
char32_t UnitAt(std::string_view file, size_t at, size_t bytes, bool little)
{
    char32_t unit = 0;
    for (size_t k = 0; k < bytes; ++k)
        unit = unit << 8 | uint8_t(file[at + (little ? bytes - 1 - k : k)]);
    return unit;
}

// Without a byte order mark, a note in UTF-16 is told by its zero bytes:
// the characters of line ends and blanks, of most words and of sources are
// ASCII, whose units have a zero high byte, and text has almost no unit with
// a zero low byte.  The file is UTF-16 when among its first 256 units at
// least two and one in eight have a zero high byte, and fewer than a quarter
// as many a zero low byte (NUL units not counted).  8-bit text has no zero
// bytes, and a binary image has its zero bytes at both places (small values
// of both bytes).  (A file with records needs no such guess: it is read in
// the reading in which its records stand.)
constexpr size_t kSampleUnits = 256;

bool LooksLikeUtf16WithoutMark(std::string_view file, bool little)
{
    const size_t units = std::min(file.size() / 2, kSampleUnits);
    size_t zeroHigh = 0, zeroLow = 0;
    for (size_t i = 0; i < units; ++i) {
        const bool low = file[2 * i + (little ? 0 : 1)] == 0, high = file[2 * i + (little ? 1 : 0)] == 0;
        if (low && high)
            continue;   // a NUL unit (padding) tells neither; decoded, it is no text
        zeroLow += low;
        zeroHigh += high;
    }
    return zeroHigh >= 2 && 8 * zeroHigh >= units && 4 * zeroLow < zeroHigh;
}

// Without a byte order mark, a note in UTF-32 is told by its units: each
// is a code point, at most 10FFFFh (its top byte zero, the next at most
// 10h), and the characters of line ends, blanks and most words are ASCII.
// The file is UTF-32 when every unit among its first 256 is at most 10FFFFh
// and at least two and one in eight are ASCII but NUL.  It is asked before
// UTF-16, whose test the zero bytes of UTF-32 ASCII would pass as well;
// UTF-16 text is no UTF-32 (two of its units make a number beyond 10FFFFh
// unless every other one is a control character).
bool LooksLikeUtf32WithoutMark(std::string_view file, bool little)
{
    const size_t units = std::min(file.size() / 4, kSampleUnits);
    size_t ascii = 0;
    for (size_t i = 0; i < units; ++i) {
        const char32_t unit = UnitAt(file, 4 * i, 4, little);
        if (unit > 0x10FFFF)
            return false;
        ascii += unit != 0 && unit < 0x80;
    }
    return ascii >= 2 && 8 * ascii >= units;
}

// The reading a file without records is judged in as a note: the one its
// byte order mark announces, UTF-32 or UTF-16 told by their units, else
// 8-bit.
TextReading NoteReading(std::string_view file)
{
    if (const std::optional<TextReading> marked = MarkedReading(file))
        return *marked;
    if (LooksLikeUtf32WithoutMark(file, true))
        return TextReading::Utf32Le;
    if (LooksLikeUtf32WithoutMark(file, false))
        return TextReading::Utf32Be;
    if (LooksLikeUtf16WithoutMark(file, true))
        return TextReading::Utf16Le;
    if (LooksLikeUtf16WithoutMark(file, false))
        return TextReading::Utf16Be;
    return TextReading::EightBit;
}

// Whether a code point read from UTF-16 or UTF-32 stands for no character
// a text holds: a noncharacter (U+FDD0..U+FDEF, and the last two of every
// plane, such as U+FFFF, which erased memory reads as), a surrogate or a
// number beyond U+10FFFF.  C1 controls (U+0080..U+009F) are characters
// here: cp1252 text converted as if it were Latin-1 holds them (€ as U+0080,
// quotes as U+0093 and U+0094).
bool IsNoCharacter(char32_t cp)
{
    return (cp >= 0xFDD0 && cp < 0xFDF0) || (cp & 0xFFFE) == 0xFFFE || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF;
}

// The text of a file in a reading, its byte order mark dropped: 8-bit, the
// bytes as they stand; UTF-16 and UTF-32 decoded into storage as UTF-8.  A
// unit that is no part of such text (a lone surrogate, a number beyond
// U+10FFFF, bytes left over at the end) and a code point no text holds
// (IsNoCharacter) are put in as NUL, which no text holds either: a record
// with one in it is a bad record, and a note with one is no text.
std::string_view TextIn(std::string_view file, TextReading reading, std::string& storage)
{
    if (reading == TextReading::EightBit)
        return WithoutBom(file);
    const bool wide = reading == TextReading::Utf32Le || reading == TextReading::Utf32Be;
    const bool little = reading == TextReading::Utf16Le || reading == TextReading::Utf32Le;
    const size_t unitBytes = wide ? 4 : 2;
    size_t i = MarkedReading(file) == reading ? unitBytes : 0;
    storage.clear();
    storage.reserve(file.size() / unitBytes + 16);
    const auto put = [&](char32_t cp) {
        if (IsNoCharacter(cp))
            storage += '\0';
        else
            platform::AppendUtf8(storage, cp);
    };
    char32_t high = 0;   // a high surrogate waiting for its low one
    for (; i + unitBytes <= file.size(); i += unitBytes) {
        const char32_t unit = UnitAt(file, i, unitBytes, little);
        if (wide) {
            put(unit);
            continue;
        }
        if (high != 0 && unit >= 0xDC00 && unit < 0xE000) {
            put(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
            continue;
        }
        if (high != 0)
            storage += '\0';
        high = unit >= 0xD800 && unit < 0xDC00 ? unit : 0;
        if (high == 0)
            put(unit);
    }
    if (high != 0 || i < file.size())
        storage += '\0';
    return storage;
}

// A line without the blanks it is indented with.
std::string_view Unindented(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return line.substr(i);
}

bool IsHexDigit(char c) { return DigitValue(c) >= 0; }

bool IsIntelRecordStart(std::string_view line)
{
    return line.size() >= 3 && line[0] == ':' && IsHexDigit(line[1]) && IsHexDigit(line[2]);
}

// "S" (or "s") and the type digit, then the count.
bool IsMotorolaRecordStart(std::string_view line)
{
    return line.size() >= 4 && (line[0] == 'S' || line[0] == 's') && line[1] >= '0' && line[1] <= '9'
           && IsHexDigit(line[2]) && IsHexDigit(line[3]);
}

int MotorolaAddressBytes(char type)
{
    switch (type) {
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    default: return 2;
    }
}

bool IsRecordStart(std::string_view line, TextFormat format)
{
    if (format == TextFormat::Motorola)
        return line.size() >= 2 && (line[0] == 'S' || line[0] == 's') && line[1] >= '0' && line[1] <= '9';
    return !line.empty() && line[0] == ':';
}

// Data goes to its full address; whatever lies beyond the image is dropped.
// A cell an earlier record gave another value takes the later one, and is
// counted.
void PlaceRecord(const ImageRecord& record, TextFormat format, uint32_t base, int line, FileImage& image)
{
    const uint64_t first = uint64_t(base) + record.address;
    const bool words = format == TextFormat::IntelHex16;
    const int cells = words ? record.length / 2 : record.length;
    if (first + uint64_t(cells) > FileImage::kCells)
        image.beyond += first + uint64_t(cells) - std::max<uint64_t>(first, FileImage::kCells);
    for (int i = 0; i < cells && first + i < FileImage::kCells; ++i) {
        const auto address = uint32_t(first + i);
        const uint16_t value = words ? uint16_t(record.data[2 * i] << 8 | record.data[2 * i + 1]) : record.data[i];
        if (image.Has(address) && image.At(address) != value) {
            FileImage::Contradictions& c = image.contradictions;
            if (c.cells++ == 0) {
                c.firstAddress = address;
                c.firstLine = line;
            }
        }
        image.Set(address, value);
    }
}

}  // namespace

namespace {

// Whether the record checksum over the first `bytes` pairs after the ':'
// (length, address, type, data and checksum) comes out right.
bool ChecksumFits(std::string_view record, int bytes)
{
    PairReader reader(record, 1);
    for (int i = 0; i < bytes; ++i)
        reader.Next();
    return reader.bad() == 0 && reader.sum() == 0;
}

// The hex digits after the record's ':' up to the first other character.
size_t RecordDigits(std::string_view record)
{
    size_t digits = 0;
    for (size_t i = 1; i < record.size() && IsHexDigit(record[i]); ++i)
        ++digits;
    return digits;
}

// Whether an Intel HEX record's checksum holds when its length counts bytes
// (words: twice as many bytes) and its line has the digits for that.
bool IntelRecordFits(std::string_view record, bool words)
{
    const int length = PairReader(record, 1).Next();
    const int pairs = 5 + (words ? 2 : 1) * length;   // length, address (2), type, data, checksum
    return RecordDigits(record) >= 2 * size_t(pairs) && ChecksumFits(record, pairs);
}

// Whether a record's digits are those of a record that counts words: twice
// the data bytes its length field gives, with length (2), address (4), type
// (2) and checksum (2) around them.  A line with other digits (a record
// cut short, or one that goes on after its checksum) is no word record:
// read with byte counts, it is reported as the broken record it is.
bool DigitsHoldWords(std::string_view record)
{
    const int length = PairReader(record, 1).Next();
    return length > 0 && RecordDigits(record) == 10 + 4 * size_t(length);
}

// An Intel HEX data record (type 00) with data.
bool IsDataRecord(std::string_view record)
{
    PairReader reader(record, 1);
    const int length = reader.Next();
    reader.Next();
    reader.Next();
    return reader.Next() == 0 && length > 0;
}

// What a stretch of a file that is no whole text image reads as, where
// its verdict decides between text and binary (comments of a whole text
// image are never judged).  Text in UTF-8 or in any 8-bit code page holds
// printable characters, every byte from 80h to FFh (each is a letter or a
// sign in some code page: FFh is я in cp1251, Ъ in KOI8-R, ÿ in Latin-1 and
// cp1252, a no-break space in cp866), tabs, line ends, form feeds and the
// end-of-text mark (Ctrl+Z); so does UTF-16 and UTF-32 text once decoded
// (TextIn).  No text holds NUL, DEL or the other control characters (ESC
// among them: binary images hold it as any other byte).  Erased memory
// holds FFh in runs, and the blank words of a PIC at every other byte
// (FF 3F): a chain of FFh bytes each at most two bytes after the one before
// is erased memory once it is kErasedChain long; from kDoubtfulChain on
// (яяя, я я я) it may be either, and a text holds one or two at a time.
// With passComments, the lines that begin (after blanks) with ; or # are
// not looked at.
enum class TextVerdict { Text, Doubtful, Binary };

constexpr int kDoubtfulChain = 3;
constexpr int kErasedChain = 8;

TextVerdict JudgeText(std::string_view text, bool passComments = false)
{
    int chain = 0, longest = 0;
    size_t lastFf = std::string_view::npos;
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') {
            lineStart = true;
            continue;
        }
        if (lineStart && !IsBlank(char(c))) {
            lineStart = false;
            if (passComments && (c == ';' || c == '#')) {
                i = std::min(text.find_first_of("\r\n", i), text.size()) - 1;
                continue;
            }
        }
        if (c < 0x20 ? !(c == '\t' || c == '\f' || c == 0x1A) : c == 0x7F)
            return TextVerdict::Binary;
        if (c != 0xFF)
            continue;
        chain = lastFf != std::string_view::npos && i - lastFf <= 2 ? chain + 1 : 1;
        lastFf = i;
        longest = std::max(longest, chain);
        if (longest >= kErasedChain)
            return TextVerdict::Binary;
    }
    return longest >= kDoubtfulChain ? TextVerdict::Doubtful : TextVerdict::Text;
}

// The fewest hex digits a record holds without its start mark: an
// S-record's type, count, 16-bit address and checksum (9); an Intel HEX
// record holds 10 at least.
constexpr size_t kBareRecordDigits = 9;

// Whether a line (blanks around it allowed) is nothing but hex digits, as
// many as a record holds at least: a record that lost its start mark (a ':'
// or 'S' overwritten or cut off).  Neither its length nor its checksum is
// asked: the damage that took the mark may have changed a digit too, and no
// comment or prose is hex digits alone.
bool IsRecordWithoutMark(std::string_view line)
{
    std::string_view digits = Unindented(line);
    while (!digits.empty() && IsBlank(digits.back()))
        digits.remove_suffix(1);
    return digits.size() >= kBareRecordDigits && std::all_of(digits.begin(), digits.end(), IsHexDigit);
}

// How a record's digits stand on its line, once its last pair is read:
// `first` is where its first digit stands, `pairs` the pairs its length or
// count gives it.  Hex digits that go on after the checksum make the record
// too long for its length.
void NoteRecordShape(std::string_view line, size_t first, const PairReader& reader, int pairs, ImageRecord& record)
{
    size_t digits = 0;
    while (first + digits < line.size() && IsHexDigit(line[first + digits]))
        ++digits;
    record.lineDigits = digits;
    record.recordDigits = 2 * size_t(pairs);
    record.badPairs = reader.bad();
    record.badColumn = reader.bad() > 0 ? reader.firstBad() + 1 : 0;
    record.cutShort = reader.bad() > 0 && reader.firstBad() >= line.size();
    if (reader.bad() == 0 && digits > record.recordDigits)
        record.problem = RecordProblem::TooLong;
}

}  // namespace

void ParseIntelRecord(std::string_view line, bool wordRecords, ImageRecord& record)
{
    PairReader reader(line, 1);
    int length = reader.Next();
    int high = reader.Next();
    int low = reader.Next();
    int type = reader.Next();
    int bytes = wordRecords ? 2 * length : length;
    for (int i = 0; i < bytes; ++i)
        record.data[i] = reader.Next();
    reader.Next();  // checksum
    record.address = uint32_t(high << 8 | low);
    record.type = type;
    record.rawLength = bytes;
    record.problem = RecordProblem::None;
    // The data bytes each type holds (data records any number).
    static constexpr int kTypeBytes[] = {-1, 0, 2, 4, 2, 4};
    if (type >= int(std::size(kTypeBytes))) {
        record.problem = RecordProblem::UnknownType;
    } else if (kTypeBytes[type] >= 0 && bytes != kTypeBytes[type]) {
        record.problem = RecordProblem::WrongLength;
        record.expected = kTypeBytes[type];
    }
    record.kind = type == 0 ? RecordKind::Data : type == 1 ? RecordKind::End : RecordKind::Ignored;
    if ((type == 2 || type == 4) && bytes == 2) {
        record.kind = RecordKind::Base;
        record.base = uint32_t(record.data[0] << 8 | record.data[1]) << (type == 2 ? 4 : 16);
    }
    record.length = record.kind == RecordKind::Data ? bytes : 0;
    NoteRecordShape(line, 1, reader, 5 + bytes, record);
    record.checksumOk = reader.sum() == 0;
}

void ParseMotorolaRecord(std::string_view line, ImageRecord& record)
{
    char type = line.size() > 1 ? line[1] : '0';
    PairReader reader(line, 2);
    int count = reader.Next();
    int addressBytes = MotorolaAddressBytes(type);
    record.type = type;
    record.rawLength = count;
    record.problem = RecordProblem::None;
    record.address = 0;
    int dataBytes = 0;
    if (count < addressBytes + 1) {
        // The count takes in the address and the checksum: a shorter record
        // has no address, and its last byte is its checksum.
        for (int i = 0; i < count; ++i)
            reader.Next();
        record.problem = RecordProblem::CountTooSmall;
        record.expected = addressBytes + 1;
    } else {
        for (int i = 0; i < addressBytes; ++i)
            record.address = record.address << 8 | reader.Next();
        dataBytes = count - addressBytes - 1;
        for (int i = 0; i < dataBytes; ++i)
            record.data[i] = reader.Next();
        reader.Next();  // checksum
    }
    switch (type) {
    case '1': case '2': case '3': record.kind = RecordKind::Data; break;
    case '5': case '6': record.kind = RecordKind::Count; break;
    case '7': case '8': case '9': record.kind = RecordKind::End; break;
    default: record.kind = RecordKind::Ignored; break;
    }
    if (type == '4')
        record.problem = RecordProblem::UnknownType;
    record.length = record.kind == RecordKind::Data && record.problem == RecordProblem::None ? dataBytes : 0;
    NoteRecordShape(line, 2, reader, 1 + count, record);
    record.checksumOk = uint8_t(reader.sum()) == 0xFF;
}

int FileImage::CountIn(uint32_t start, uint32_t count) const
{
    uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(start) + count, kCells));
    int n = 0;
    for (uint32_t a = start; a < end; ++a)
        n += Has(a);
    return n;
}

namespace {

// Why a record that reads cleanly is refused, in the current language.
std::string RecordProblemText(const ImageRecord& record, TextFormat format, int dataRecords)
{
    char type[4];
    if (format == TextFormat::Motorola)
        std::snprintf(type, sizeof type, "S%c", char(record.type));
    else
        std::snprintf(type, sizeof type, "%02X", unsigned(record.type & 0xFF));
    switch (record.problem) {
    case RecordProblem::UnknownType:
        return Say(kRecordTypeUnknown, {type});
    case RecordProblem::WrongLength:
        return Say(kRecordLengthWrong, record.expected, {type, std::to_string(record.rawLength)});
    case RecordProblem::CountTooSmall:
        return Say(kRecordCountTooSmall, record.expected, {type, std::to_string(record.rawLength)});
    case RecordProblem::TooLong:
        return Say(kRecordLongerThanItsLength, record.recordDigits, {std::to_string(record.lineDigits)});
    case RecordProblem::None:
        break;
    }
    return Say(kRecordCountWrong, record.address, {type, std::to_string(dataRecords)});
}

// The characters of a stretch of a line, as an editor counts its columns:
// its code points when it is UTF-8 (as a UTF-16 file is once decoded), its
// bytes otherwise (an 8-bit code page gives each character one byte).
size_t CharactersIn(std::string_view text)
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                            : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return text.size();
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return text.size();
        i += length;
    }
    return characters;
}

// Why a record has bad digit pairs: its line ends before the record does, or
// a character that is no hex digit stands where a digit belongs (its column
// counted on the line as it stands, indent included).
std::string BadPairsText(const ImageRecord& record, size_t indent)
{
    if (record.cutShort)
        return Say(kRecordCutShort, record.recordDigits, {std::to_string(record.lineDigits)});
    return Say(kRecordNotHex, {std::to_string(indent + record.badColumn)});
}

// The record of the format a line starts with (see ParseIntelRecord and
// ParseMotorolaRecord); true when it is clean: its pairs hex digits, its
// checksum right and nothing in it the format does not allow.
bool ParseRecord(std::string_view line, TextFormat format, ImageRecord& record)
{
    if (format == TextFormat::Motorola)
        ParseMotorolaRecord(line, record);
    else
        ParseIntelRecord(line, format == TextFormat::IntelHex16, record);
    return record.badPairs == 0 && record.checksumOk && record.problem == RecordProblem::None;
}

// A line that, after blanks, starts a record of the format.
bool LooksLikeRecord(std::string_view line, TextFormat format)
{
    return format == TextFormat::Motorola ? IsMotorolaRecordStart(line) : IsIntelRecordStart(line);
}

// Where a whole record of the format (its pairs hex digits, its checksum
// and its length right; Intel HEX records of either width) begins after
// other text on a line that does not begin one, or npos.  A comment line (#
// or ;) may hold a record put out of use; other text before a record is
// damage (a line run into the one before, a start mark shifted), and the
// record would be lost.
size_t RecordAfterTextAt(std::string_view line, TextFormat format)
{
    if (!line.empty() && (line[0] == '#' || line[0] == ';'))
        return std::string_view::npos;
    ImageRecord record;
    const auto whole = [&](std::string_view rest) {
        if (format == TextFormat::Motorola)
            return ParseRecord(rest, format, record);
        return ParseRecord(rest, TextFormat::IntelHex8, record) || ParseRecord(rest, TextFormat::IntelHex16, record);
    };
    for (size_t at = 1; at < line.size(); ++at) {
        const std::string_view rest = line.substr(at);
        if (LooksLikeRecord(rest, format) && whole(rest))
            return at;
    }
    return std::string_view::npos;
}

// Where another record begins after a record's checksum on its line, or
// npos: its start mark, of either kind, or a record without its mark,
// right after the checksum or after blanks; or a whole record of the format
// after other text that is no comment (see RecordAfterTextAt: a form feed,
// a stray character, words).  Anything else there (blanks, a comment, text
// without a whole record) is passed over.
size_t SecondRecordAt(std::string_view line, TextFormat format, const ImageRecord& record)
{
    size_t at = (format == TextFormat::Motorola ? 2 : 1) + record.recordDigits;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    const std::string_view rest = line.substr(std::min(at, line.size()));
    const std::string_view word = rest.substr(0, std::min(rest.find(' '), rest.find('\t')));
    if (IsIntelRecordStart(rest) || IsMotorolaRecordStart(rest) || IsRecordWithoutMark(word))
        return at;
    if (const size_t later = RecordAfterTextAt(rest, format); later != std::string_view::npos)
        return at + later;
    return std::string_view::npos;
}

// What a reading of a text's records came to.
struct RecordsRead {
    int records = 0;
    // A box was shown (in a quiet look: would have been): a bad or refused
    // record, a record where none may stand, records without an end record.
    bool reported = false;
    // The text is a whole text image: records, and nothing to report.
    bool Whole() const { return records > 0 && !reported; }
};

// Reads the records of a decoded text (see LoadTextImage).  With messages
// it shows what it finds and places the data in *image; without (a quiet
// look) it only tells whether the text is a whole text image: it stops at
// the first thing it would report and stores nothing.
RecordsRead ReadRecords(std::string_view text, TextFormat format, platform::MessageService* messages,
                        const std::string& nameInErrors, FileImage* image)
{
    const bool quiet = messages == nullptr;
    RecordsRead read;
    auto record = std::make_unique<ImageRecord>();
    uint32_t base = 0;
    int lineNumber = 0;
    int dataRecords = 0;   // S1, S2 and S3 records so far (what S5 and S6 count)
    int endLine = 0;       // the line of the end record, once read
    bool stopped = false;  // by an error or the end record
    bool counted = false;  // an S5 or S6 record vouched for every data record before it
    auto where = [&](const std::string& reason = {}) {
        return nameInErrors.empty() ? std::string() : RecordPlace(nameInErrors, lineNumber, reason);
    };
    // A box, or in a quiet look the note that there would be one.
    auto showError = [&](int kind, const std::string& reason = {}) {
        read.reported = true;
        if (!quiet)
            ShowHexFileError(*messages, kind, where(reason));
    };
    auto refuse = [&](const std::string& reason) {
        showError(1, reason);
        stopped = true;
        return false;
    };
    auto place = [&]() {
        if (image)
            PlaceRecord(*record, format, base, lineNumber, *image);
    };
    // One line of the text (up to an end-of-text mark); false ends the reading.
    auto readLine = [&](std::string_view whole) {
        const std::string_view line = Unindented(whole);
        if (!IsRecordStart(line, format)) {
            // A record that lost its start mark (a ':' or 'S' overwritten or
            // cut off) is no comment: passed over, its data would be lost.
            if (IsRecordWithoutMark(line))
                return refuse(Say(kRecordWithoutMark, {format == TextFormat::Motorola ? "S" : ":"}));
            if (const size_t at = RecordAfterTextAt(line, format); at != std::string_view::npos) {
                const std::string_view before = whole.substr(0, whole.size() - line.size() + at);
                return refuse(Say(kRecordAfterOtherText, {std::to_string(CharactersIn(before) + 1)}));
            }
            // Any other line is a comment, before, among and after the
            // records, whatever bytes it holds.
            return true;
        }
        ++read.records;
        const bool clean = ParseRecord(line, format, *record);
        const size_t indent = whole.size() - line.size();
        // A second record on the line, after this one's checksum: one of
        // them would be lost.
        const size_t second = clean ? SecondRecordAt(line, format, *record) : std::string_view::npos;
        // The end record ends the records: after it come only comments,
        // blank lines and end records again.  A record of any other kind
        // after it (the next file of two put together, a record added at the
        // end) would not be read: the reading stops there, keeping what came
        // before the end record.
        if (endLine > 0) {
            if (record->kind == RecordKind::End && clean && second == std::string_view::npos)
                return true;
            read.reported = true;
            if (quiet)
                return false;
            if (nameInErrors.empty())
                ShowFileWarning(*messages, Say(kRecordAfterEndRecordWindow, {std::to_string(lineNumber), std::to_string(endLine)}));
            else
                ShowHexFileError(*messages, 1, where(Say(kRecordAfterEndRecord, {std::to_string(endLine)})));
            return false;
        }
        // One box for a record however many of its pairs are bad (a record
        // cut short would otherwise give one per missing pair).
        if (record->badPairs > 0) {
            showError(1, BadPairsText(*record, indent));
            if (quiet)
                return false;
        }
        // Digits that go on after the checksum: the length is not the line's
        // (a line run together, a length field that lost a digit), and the
        // checksum it picked out means nothing.
        const bool tooLong = record->problem == RecordProblem::TooLong;
        if (!record->checksumOk && !tooLong) {
            place();
            showError(2);
            stopped = true;
            return false;
        }
        // A record the format does not allow (an unknown type, a length or
        // count its type cannot have, a wrong count of data records) ends
        // the reading like a failed checksum; nothing of it is stored.
        if (record->problem != RecordProblem::None
            || (record->kind == RecordKind::Count && record->address != uint32_t(dataRecords)))
            return refuse(RecordProblemText(*record, format, dataRecords));
        // So does a line of two records; neither is stored.
        if (second != std::string_view::npos)
            return refuse(Say(kTwoRecordsOnALine, {std::to_string(CharactersIn(whole.substr(0, indent + second)) + 1)}));
        if (record->kind == RecordKind::Base)
            base = record->base;
        if (record->kind == RecordKind::Data)
            ++dataRecords;
        if (record->kind == RecordKind::Data || record->kind == RecordKind::Count)
            counted = record->kind == RecordKind::Count;
        place();
        if (record->kind == RecordKind::End) {
            endLine = lineNumber;
            stopped = true;
        }
        return true;
    };
    // An end-of-text mark (Ctrl+Z) ends the text where it begins a line
    // (after blanks: the padding an old editor puts after the last line) or
    // stands on a record's line: a record after it is not read, and as it
    // was surely meant to be, the reading stops there with the line.
    // Anything else after it (more marks, padding) is passed over.  Within
    // a comment the mark is one of its characters.
    bool textEnded = false;
    const auto stopAt = [&] {
        if (image)
            image->stoppedAt = lineNumber;
    };
    ForEachLine(text, [&](std::string_view line) {
        ++lineNumber;
        if (!textEnded) {
            const std::string_view content = Unindented(line);
            const size_t mark = !content.empty() && content[0] == '\x1A' ? line.size() - content.size()
                              : IsRecordStart(content, format)           ? line.find('\x1A')
                                                                         : std::string_view::npos;
            if (!readLine(line.substr(0, mark))) {
                stopAt();
                return false;
            }
            if (mark == std::string_view::npos)
                return true;
            textEnded = true;
            line = line.substr(mark + 1);
        }
        const size_t start = line.find_first_not_of(" \t\x1A");
        if (start == std::string_view::npos)
            return true;
        const std::string_view rest = line.substr(start);
        if (!LooksLikeRecord(rest, format) && !IsRecordWithoutMark(rest.substr(0, rest.find('\x1A'))))
            return true;
        stopAt();
        return refuse(Say(kRecordAfterEndOfText));
    });
    // Records that end without an end record (nor, in S-records, a count
    // record after the last data record): the file may be cut short (copied
    // in part, or still being written).  What it holds stays read, and the
    // reader is told.
    if (!stopped && !counted && read.records > 0) {
        read.reported = true;
        if (!quiet)
            ShowFileWarning(*messages, Say(kNoEndRecord) + (nameInErrors.empty() ? std::string() : RecordPlace(nameInErrors, 0)));
    }
    return read;
}

// One reading's look at a file: its text, where its records begin and how
// its Intel HEX records add up under byte and word counts.
struct ReadingLook {
    explicit ReadingLook(std::string_view file, TextReading r);
    ReadingLook(const ReadingLook&) = delete;
    ReadingLook& operator=(const ReadingLook&) = delete;

    // INHX16 or not by the checksums: one record may hold under both (one
    // in 256 word records also adds up as a byte record over its first
    // bytes, and records without data are alike in both), so every record
    // counts; where both readings hold alike, the digits of the first record
    // with data (else of the first record) decide.
    bool WordsByChecksums() const
    {
        return byteFits != wordFits ? wordFits > byteFits : firstDataDigits.value_or(firstDigits.value_or(false));
    }

    TextReading reading;
    std::string storage;
    std::string_view text;
    int intelLine = 0, motorolaLine = 0;   // the first line of each kind of record
    size_t firstRecord = std::string_view::npos;   // where in text the first record starts
    int firstKind = kBinaryKind;
    int byteFits = 0, wordFits = 0;
    std::optional<bool> firstDigits, firstDataDigits;
};

ReadingLook::ReadingLook(std::string_view file, TextReading r) : reading(r), text(TextIn(file, r, storage))
{
    int lineNumber = 0;
    ForEachLine(text, [&](std::string_view line) {
        ++lineNumber;
        line = Unindented(line);
        const bool intel = IsIntelRecordStart(line);
        if (!intel && !IsMotorolaRecordStart(line))
            return true;
        if (firstRecord == std::string_view::npos) {
            firstRecord = size_t(line.data() - text.data());
            firstKind = intel ? kIntelHexKind : kMotorolaKind;
        }
        int& kindLine = intel ? intelLine : motorolaLine;
        if (kindLine == 0)
            kindLine = lineNumber;
        if (intel) {
            byteFits += IntelRecordFits(line, false);
            wordFits += IntelRecordFits(line, true);
            if (!firstDigits)
                firstDigits = DigitsHoldWords(line);
            if (!firstDataDigits && IsDataRecord(line))
                firstDataDigits = DigitsHoldWords(line);
        }
        return true;
    });
}

bool IsWholeImage(std::string_view text, TextFormat format)
{
    return ReadRecords(text, format, nullptr, {}, nullptr).Whole();
}

// Where the line of a text's first clean end record of the kind ends, or
// the text's end: what comes after it is no part of the image (padding, a
// note), and does not make a damaged image less plainly text.
size_t EndOfImage(std::string_view text, size_t from, int kind)
{
    const TextFormat format = kind == kMotorolaKind ? TextFormat::Motorola : TextFormat::IntelHex8;
    auto record = std::make_unique<ImageRecord>();
    size_t end = text.size();
    ForEachLine(text.substr(from), [&](std::string_view line) {
        const std::string_view content = Unindented(line);
        if (!LooksLikeRecord(content, format) || !ParseRecord(content, format, *record) || record->kind != RecordKind::End)
            return true;
        end = std::min(text.size(), size_t(line.data() + line.size() - text.data()) + 1);
        return false;
    });
    return end;
}

// A stretch without the padding at its end: NUL, FFh and end-of-text marks
// (what a copy or a dump puts after the last line), and blanks and line
// ends among them.
std::string_view WithoutPadding(std::string_view text)
{
    const size_t last = text.find_last_not_of(std::string_view("\0\xFF\x1A \t\r\n", 7));
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace

FileImage LoadTextImage(std::string_view file, TextFormat format, TextReading reading,
                        platform::MessageService& messages, const std::string& nameInErrors)
{
    FileImage image(format == TextFormat::IntelHex16 ? 0xFFFF : 0xFF);
    std::string storage;
    ReadRecords(TextIn(file, reading, storage), format, &messages, nameInErrors, &image);
    return image;
}

FileImage LoadTextImage(std::string_view file, TextFormat format, platform::MessageService& messages,
                        const std::string& nameInErrors)
{
    return LoadTextImage(file, format, GetHexFileForm(file).reading, messages, nameInErrors);
}

HexFileForm GetHexFileForm(std::string_view file)
{
    // The rule is told over GetHexFileKind (image_formats.h).
    HexFileForm form;
    if (file.empty())
        return form;
    std::vector<TextReading> readings;
    if (const std::optional<TextReading> marked = MarkedReading(file))
        readings.push_back(*marked);
    for (TextReading r : {TextReading::EightBit, TextReading::Utf16Le, TextReading::Utf16Be, TextReading::Utf32Le,
                          TextReading::Utf32Be})
        if (std::find(readings.begin(), readings.end(), r) == readings.end())
            readings.push_back(r);
    const auto formOf = [&](const ReadingLook& look) {
        form.kind = look.firstKind;
        form.intelLine = look.intelLine;
        form.motorolaLine = look.motorolaLine;
        form.reading = look.reading;
        // The width of the Intel HEX records, also for a reading that takes
        // the records of a file the detection does not read as text.
        form.intelHex16 = look.intelLine > 0 && look.WordsByChecksums();
    };
    std::unique_ptr<ReadingLook> plain;   // the first reading in which records begin
    for (TextReading r : readings) {
        auto look = std::make_unique<ReadingLook>(file, r);
        if (look->firstRecord == std::string_view::npos)
            continue;
        // A whole text image holds records of one format.
        if ((look->intelLine > 0) != (look->motorolaLine > 0)) {
            if (look->motorolaLine > 0) {
                if (IsWholeImage(look->text, TextFormat::Motorola)) {
                    formOf(*look);
                    form.whole = true;
                    return form;
                }
            } else {
                const bool bytes = IsWholeImage(look->text, TextFormat::IntelHex8);
                const bool words = IsWholeImage(look->text, TextFormat::IntelHex16);
                if (bytes || words) {
                    formOf(*look);
                    form.whole = true;
                    if (bytes != words)
                        form.intelHex16 = words;
                    return form;
                }
            }
        }
        if (!plain)
            plain = std::move(look);
    }
    if (!plain) {
        std::string storage;
        form.reading = NoteReading(file);
        form.textWithoutRecords = JudgeText(TextIn(file, form.reading, storage)) != TextVerdict::Binary;
        return form;
    }
    formOf(*plain);
    const std::string_view text = plain->text;
    if (JudgeText(text.substr(0, plain->firstRecord), true) == TextVerdict::Binary) {
        form.kind = kBinaryKind;
    } else if (JudgeText(WithoutPadding(text.substr(0, EndOfImage(text, plain->firstRecord, plain->firstKind))))
               != TextVerdict::Text) {
        form.kind = kBinaryKind;
        form.doubtful = true;
    }
    return form;
}

int GetHexFileKind(std::string_view file) { return GetHexFileForm(file).kind; }

int IsIntelHex16(std::string_view file) { return GetHexFileForm(file).intelHex16 ? 1 : 0; }

int ExtractBytes(const FileImage& image, uint32_t start, std::span<uint8_t> dest)
{
    for (size_t i = 0; i < dest.size(); ++i) {
        uint32_t a = start + uint32_t(i);
        dest[i] = a < FileImage::kCells ? uint8_t(image.At(a)) : 0xFF;
    }
    return image.CountIn(start, uint32_t(dest.size()));
}

int ExtractWordsFromBytes(const FileImage& image, uint32_t start, std::span<uint16_t> dest)
{
    auto byteAt = [&](uint32_t a) { return a < FileImage::kCells ? image.At(a) & 0xFF : 0xFF; };
    for (size_t i = 0; i < dest.size(); ++i) {
        uint32_t a = start + 2 * uint32_t(i);
        dest[i] = uint16_t(byteAt(a) | byteAt(a + 1) << 8);
    }
    return image.CountIn(start, 2 * uint32_t(dest.size()));
}

int ExtractWords(const FileImage& image, uint32_t start, std::span<uint16_t> dest)
{
    for (size_t i = 0; i < dest.size(); ++i) {
        uint32_t a = start + uint32_t(i);
        dest[i] = a < FileImage::kCells ? image.At(a) : 0xFFFF;
    }
    return image.CountIn(start, uint32_t(dest.size()));
}

int ReadIntelHex8(std::string_view file, std::span<uint8_t> dest, uint32_t start, platform::MessageService& messages)
{
    return ExtractBytes(LoadTextImage(file, TextFormat::IntelHex8, messages), start, dest);
}

int ReadIntelHexWords(std::string_view file, std::span<uint16_t> dest, uint32_t start, platform::MessageService& messages)
{
    return ExtractWordsFromBytes(LoadTextImage(file, TextFormat::IntelHex8, messages), start, dest);
}

int ReadIntelHex16(std::string_view file, std::span<uint16_t> dest, uint32_t start, platform::MessageService& messages)
{
    return ExtractWords(LoadTextImage(file, TextFormat::IntelHex16, messages), start, dest);
}

int ReadMotorolaBytes(std::string_view file, std::span<uint8_t> dest, uint32_t start, platform::MessageService& messages)
{
    return ExtractBytes(LoadTextImage(file, TextFormat::Motorola, messages), start, dest);
}

int ReadMotorolaWords(std::string_view file, std::span<uint16_t> dest, uint32_t start, platform::MessageService& messages)
{
    return ExtractWordsFromBytes(LoadTextImage(file, TextFormat::Motorola, messages), start, dest);
}

size_t ReadBinaryBytes(std::string_view file, size_t offset, std::span<uint16_t> dest)
{
    if (offset >= file.size())
        return 0;
    size_t n = std::min(dest.size(), file.size() - offset);
    for (size_t i = 0; i < n; ++i)
        dest[i] = static_cast<unsigned char>(file[offset + i]);
    return n;
}

size_t ReadBinaryWords(std::string_view file, size_t offset, std::span<uint16_t> dest, bool swapBytes)
{
    size_t touched = 0;
    for (size_t i = 0; i < dest.size(); ++i) {
        size_t first = offset + 2 * i;
        if (first >= file.size())
            break;
        // Shift of the byte's place in the word: first byte low unless swapped.
        const int shifts[2] = {swapBytes ? 8 : 0, swapBytes ? 0 : 8};
        uint16_t word = dest[i];
        for (int b = 0; b < 2 && first + b < file.size(); ++b) {
            uint16_t byte = static_cast<unsigned char>(file[first + b]);
            word = uint16_t((word & ~(0xFF << shifts[b])) | byte << shifts[b]);
        }
        dest[i] = word;
        ++touched;
    }
    return touched;
}

namespace {

void AppendHexByte(std::string& out, uint8_t v, uint8_t& sum)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back(kHex[v >> 4]);
    out.push_back(kHex[v & 15]);
    sum = uint8_t(sum + v);
}

}  // namespace

void WriteIntelHexRecords(std::string& out, std::span<const uint8_t> source, uint16_t address)
{
    out.reserve(out.size() + source.size() * 2 + (source.size() / 16 + 1) * 15);
    size_t pos = 0;
    while (pos < source.size()) {
        size_t n = std::min<size_t>(16, source.size() - pos);
        uint8_t sum = 0;
        out.push_back(':');
        AppendHexByte(out, uint8_t(n), sum);
        AppendHexByte(out, uint8_t(address >> 8), sum);
        AppendHexByte(out, uint8_t(address), sum);
        AppendHexByte(out, 0, sum);
        for (size_t i = 0; i < n; ++i)
            AppendHexByte(out, source[pos + i], sum);
        uint8_t ignored = 0;
        AppendHexByte(out, uint8_t(-sum), ignored);
        out += "\r\n";
        address = uint16_t(address + n);
        pos += n;
    }
}

void WriteIntelHexEnd(std::string& out) { out += ":00000001FF\r\n"; }

std::string ReadFileBytes(const std::string& path)
{
    platform::UserFile file = platform::ReadUserFile(path);
    if (!file.ok())
        throw std::runtime_error(Say(kCannotOpenFile, {QuotedFileName(path), file.reason}));
    return std::move(file.bytes);
}

void WriteFileBytes(const std::string& path, std::string_view bytes)
{
    platform::UserFile written = platform::WriteUserFile(path, bytes);
    if (!written.ok())
        throw std::runtime_error(Say(kCannotWriteFile, {QuotedFileName(path), written.reason}));
}

}  // namespace brennik
