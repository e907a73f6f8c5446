#include "programmer/app/image_formats.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/user_file.h"
#include "programmer/app/file_messages.h"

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
        pos_ = std::min(pos_ + 2, line_.size());
        uint8_t value;
        if (hi >= 0 && lo >= 0) {
            value = uint8_t(hi << 4 | lo);
        } else {
            ++bad_;
            value = uint8_t(hi >= 0 ? hi : 0);
        }
        sum_ = uint8_t(sum_ + value);
        return value;
    }

    int bad() const { return bad_; }
    uint8_t sum() const { return sum_; }

private:
    std::string_view line_;
    size_t pos_;
    int bad_ = 0;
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

// A line without the blanks it is indented with.
std::string_view Unindented(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return line.substr(i);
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
        return line.size() >= 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9';
    return !line.empty() && line[0] == ':';
}

// Data goes to its full address; whatever lies beyond the image is dropped.
void PlaceRecord(const ImageRecord& record, TextFormat format, uint32_t base, FileImage& image)
{
    const uint64_t first = uint64_t(base) + record.address;
    if (format == TextFormat::IntelHex16) {
        for (int i = 0; i < record.length / 2 && first + i < FileImage::kCells; ++i)
            image.Set(uint32_t(first + i), uint16_t(record.data[2 * i] << 8 | record.data[2 * i + 1]));
        return;
    }
    for (int i = 0; i < record.length && first + i < FileImage::kCells; ++i)
        image.Set(uint32_t(first + i), record.data[i]);
}

}  // namespace

int GetHexFileKind(std::string_view file)
{
    // A byte order mark, blank lines and blanks before the first record do
    // not make a text file binary.
    file = WithoutBom(file);
    size_t i = 0;
    while (i < file.size() && (IsBlank(file[i]) || file[i] == '\r' || file[i] == '\n' || file[i] == '\f' || file[i] == '\v'))
        ++i;
    if (i == file.size())
        return kBinaryKind;
    if (file[i] == ':')
        return kIntelHexKind;
    if (file[i] == 'S')
        return kMotorolaKind;
    return kBinaryKind;
}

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

}  // namespace

int IsIntelHex16(std::string_view file)
{
    if (GetHexFileKind(file) != kIntelHexKind)
        return 0;
    // The first record that holds data decides; an address record before it
    // has the same length in both forms.
    std::string_view record;
    ForEachLine(WithoutBom(file), [&](std::string_view line) {
        line = Unindented(line);
        if (line.empty() || line[0] != ':')
            return true;
        if (record.empty())
            record = line;
        PairReader reader(line, 1);
        const int length = reader.Next();
        reader.Next();
        reader.Next();
        if (reader.Next() != 0 || length == 0)
            return true;
        record = line;
        return false;
    });
    PairReader reader(record, 1);
    const int length = reader.Next();
    size_t digits = 0;
    for (size_t i = 3; i < record.size() && DigitValue(record[i]) >= 0; ++i)
        ++digits;
    // A record whose checksum comes out right when it is read with byte
    // counts is a byte record, however many digits follow it on its line;
    // else one that comes out right with word counts is a word record.
    // Length, address (2), type and checksum around the data.
    const size_t byteRecord = 5 + size_t(length), wordRecord = 5 + 2 * size_t(length);
    if (2 + digits >= 2 * byteRecord && ChecksumFits(record, int(byteRecord)))
        return 0;
    if (2 + digits >= 2 * wordRecord && ChecksumFits(record, int(wordRecord)))
        return 1;
    // Neither fits: the digits decide.  Address (4), type (2) and checksum
    // (2) around the data digits.
    int dataBytes = digits > 8 ? int((digits - 8) / 2) : 0;
    return length < dataBytes ? 1 : 0;
}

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
    record.kind = type == 0 ? RecordKind::Data : type == 1 ? RecordKind::End : RecordKind::Ignored;
    if ((type == 2 || type == 4) && bytes == 2) {
        record.kind = RecordKind::Base;
        record.base = uint32_t(record.data[0] << 8 | record.data[1]) << (type == 2 ? 4 : 16);
    }
    record.length = record.kind == RecordKind::Data ? bytes : 0;
    record.badPairs = reader.bad();
    record.checksumOk = reader.sum() == 0;
}

void ParseMotorolaRecord(std::string_view line, ImageRecord& record)
{
    char type = line.size() > 1 ? line[1] : '0';
    PairReader reader(line, 2);
    int count = reader.Next();
    int addressBytes = MotorolaAddressBytes(type);
    uint32_t address = 0;
    for (int i = 0; i < addressBytes; ++i)
        address = address << 8 | reader.Next();
    int dataBytes = std::max(0, count - addressBytes - 1);
    for (int i = 0; i < dataBytes; ++i)
        record.data[i] = reader.Next();
    reader.Next();  // checksum
    record.address = address;
    switch (type) {
    case '1': case '2': case '3': record.kind = RecordKind::Data; break;
    case '7': case '8': case '9': record.kind = RecordKind::End; break;
    default: record.kind = RecordKind::Ignored; break;
    }
    record.length = record.kind == RecordKind::Data ? dataBytes : 0;
    record.badPairs = reader.bad();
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

FileImage LoadTextImage(std::string_view file, TextFormat format, platform::MessageService& messages,
                        const std::string& nameInErrors)
{
    FileImage image(format == TextFormat::IntelHex16 ? 0xFFFF : 0xFF);
    auto record = std::make_unique<ImageRecord>();
    uint32_t base = 0;
    int lineNumber = 0;
    auto where = [&] {
        return nameInErrors.empty() ? std::string() : " (" + nameInErrors + ", line " + std::to_string(lineNumber) + ")";
    };
    ForEachLine(WithoutBom(file), [&](std::string_view line) {
        ++lineNumber;
        line = Unindented(line);
        if (!IsRecordStart(line, format))
            return true;
        if (format == TextFormat::Motorola)
            ParseMotorolaRecord(line, *record);
        else
            ParseIntelRecord(line, format == TextFormat::IntelHex16, *record);
        // One box for a record however many of its pairs are bad (a record
        // cut short would otherwise give one per missing pair).
        if (record->badPairs > 0)
            ShowHexFileError(messages, 1, where());
        if (record->kind == RecordKind::Base)
            base = record->base;
        PlaceRecord(*record, format, base, image);
        if (!record->checksumOk) {
            ShowHexFileError(messages, 2, where());
            return false;
        }
        return record->kind != RecordKind::End;
    });
    return image;
}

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
        throw std::runtime_error("Cannot open file \"" + path + "\": " + file.reason);
    return std::move(file.bytes);
}

void WriteFileBytes(const std::string& path, std::string_view bytes)
{
    platform::UserFile written = platform::WriteUserFile(path, bytes);
    if (!written.ok())
        throw std::runtime_error("Cannot write file \"" + path + "\": " + written.reason);
}

}  // namespace brennik
