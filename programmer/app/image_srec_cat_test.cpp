// Differential test against srec_cat: seeded random sparse images are
// written by srec_cat in every text format both programs read, with LF and
// CR LF line ends and upper- and lower-case digits, and read by our readers;
// srec_cat's binary output of the same file must equal what we read.  The
// other way round, our Intel HEX and binary writers' files must convert to
// the same bytes through srec_cat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "programmer/devices/buffer_set.h"
#include "programmer/app/file_commands.h"
#include "programmer/app/image_formats.h"
#include "programmer/app/image_test_support.h"
#include "programmer/devices/catalogue.h"

namespace brennik {
namespace {

namespace fs = std::filesystem;

constexpr int kImages = 6;
constexpr int k24C512 = 49;  // byte-wide, 65536 code locations
constexpr int k16F84 = 67;   // word-wide

struct Segment {
    uint32_t address;  // in cells (bytes, or words for INHX16)
    std::vector<uint8_t> bytes;
};

struct Format {
    const char* name;
    const char* srecCatIn;   // srec_cat's name of the format
    const char* srecCatOut;  // the same with its writer's options
    TextFormat format;
    int fileType;  // for OpenFile
};

const Format kFormats[] = {
    {"ihex", "-intel", "-intel", TextFormat::IntelHex8, ftIntelHex8},
    {"s1", "-motorola", "-motorola -address-length=2", TextFormat::Motorola, ftMotorola},
    {"s2", "-motorola", "-motorola -address-length=3", TextFormat::Motorola, ftMotorola},
    {"s3", "-motorola", "-motorola -address-length=4", TextFormat::Motorola, ftMotorola},
    {"inhx16", "-INtel_HeXadecimal_16", "-INtel_HeXadecimal_16", TextFormat::IntelHex16, ftIntelHex16},
};

// The file commands on one device, with windows that do nothing and a
// buffer set, messages and options of their own.
struct DeviceFiles {
    explicit DeviceFiles(int deviceNumber) : device(FindDevice(deviceNumber)->Device) {}
    TDevice device;
    TBufferSet buffers;
    test::RecordingMessages messages;
    TFileCommandHost host;
    TFileOptions options;
    TRecentFiles recent;
    TFileCommands commands{device, buffers, messages, host, options, recent};
};

// The cells of an image that differ from srec_cat's binary of the same file
// (INHX16: words of two bytes, low byte first).
int Mismatches(const FileImage& image, const std::string& expected, bool words)
{
    int mismatches = 0;
    for (uint32_t c = 0; c < FileImage::kCells; ++c) {
        const uint16_t theirs = words ? uint16_t(uint8_t(expected[2 * c]) | uint8_t(expected[2 * c + 1]) << 8)
                                      : uint8_t(expected[c]);
        mismatches += image.At(c) != theirs;
    }
    return mismatches;
}

class SrecCatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(std::system("srec_cat -version >/dev/null 2>&1"), 0)
            << "srec_cat is not installed (scripts/install-deps.sh installs it)";
        char pattern[] = "/tmp/brk-srec-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    void SrecCat(const std::string& args) const
    {
        std::string command = "srec_cat " + args + " 2>" + Path("srec_cat.err");
        ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << ReadFileBytes(Path("srec_cat.err"));
    }
    // srec_cat's binary of a file: `cells` bytes from 0, holes 0xFF.
    std::string SrecCatBinary(const std::string& file, const char* format, uint32_t bytes) const
    {
        std::string out = Path("srec_cat.bin");
        SrecCat(file + " " + format + " -fill 0xFF 0 " + std::to_string(bytes) + " -o " + out + " -binary");
        return ReadFileBytes(out);
    }

    std::string dir_;
};

// Up to six non-overlapping runs of random bytes in [0, cells); word images
// get even lengths (two bytes per cell).
std::vector<Segment> RandomSegments(std::mt19937& rng, bool words)
{
    std::vector<Segment> segments;
    std::vector<bool> used(FileImage::kCells, false);
    int count = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int tries = 0; int(segments.size()) < count && tries < 100; ++tries) {
        uint32_t cells = std::uniform_int_distribution<uint32_t>(1, 300)(rng);
        uint32_t start = std::uniform_int_distribution<uint32_t>(0, FileImage::kCells - cells)(rng);
        bool free = true;
        for (uint32_t c = start; c < start + cells && free; ++c)
            free = !used[c];
        if (!free)
            continue;
        Segment s{start, std::vector<uint8_t>((words ? 2 : 1) * cells)};
        for (uint8_t& b : s.bytes)
            b = uint8_t(rng());
        for (uint32_t c = start; c < start + cells; ++c)
            used[c] = true;
        segments.push_back(std::move(s));
    }
    return segments;
}

// The lines of a text, line ends dropped.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return lines;
}

// Line ends LF or CR LF; digits upper or lower case (record marks kept).
std::string Restyle(const std::string& text, bool crlf, bool lower)
{
    std::string out;
    for (std::string line : LinesOf(text)) {
        if (lower)
            for (size_t i = line[0] == 'S' ? 2 : 1; i < line.size(); ++i)
                line[i] = char(std::tolower(static_cast<unsigned char>(line[i])));
        out += line + (crlf ? "\r\n" : "\n");
    }
    return out;
}

TEST_F(SrecCatTest, ReadersAgreeWithSrecCatOnEveryCommonFormat)
{
    for (int seed = 1; seed <= kImages; ++seed) {
        for (const Format& f : kFormats) {
            bool words = f.format == TextFormat::IntelHex16;
            std::mt19937 rng(uint32_t(seed * 100 + int(&f - kFormats)));
            std::vector<Segment> segments = RandomSegments(rng, words);
            std::string inputs;
            for (size_t i = 0; i < segments.size(); ++i) {
                std::string seg = Path("seg" + std::to_string(i));
                WriteFileBytes(seg, std::string(segments[i].bytes.begin(), segments[i].bytes.end()));
                uint32_t offset = (words ? 2 : 1) * segments[i].address;
                inputs += seg + " -binary -offset " + std::to_string(offset) + " ";
            }
            int blockSize = std::uniform_int_distribution<int>(4, 32)(rng) & ~1;
            std::string written = Path("image." + std::string(f.name));
            SrecCat(inputs + "-o " + written + " " + f.srecCatOut + " -obs " + std::to_string(blockSize));
            const std::string original = ReadFileBytes(written);

            // Two styles per file; odd and even seeds cover all four pairs;
            // the LF files open with a comment line.
            for (bool crlf : {false, true}) {
                bool lower = crlf == (seed % 2 == 0);
                SCOPED_TRACE(std::string(f.name) + " seed " + std::to_string(seed) + (crlf ? " CRLF" : " LF")
                             + (lower ? " lower" : " upper"));
                // A comment line before the records (srec_cat skips it too).
                std::string text = (crlf ? "" : "# written by srec_cat\n") + Restyle(original, crlf, lower);
                std::string file = Path(std::string("styled.") + f.name);
                WriteFileBytes(file, text);
                std::string expected = SrecCatBinary(file, f.srecCatIn, (words ? 2 : 1) * FileImage::kCells);

                test::RecordingMessages messages;
                FileImage image = LoadTextImage(text, f.format, messages);
                EXPECT_TRUE(messages.Shown().empty());
                EXPECT_EQ(Mismatches(image, expected, words), 0);
                std::vector<bool> truth(FileImage::kCells, false);
                for (const Segment& s : segments)
                    for (uint32_t c = 0; c < s.bytes.size() / (words ? 2 : 1); ++c)
                        truth[s.address + c] = true;
                int presence = 0;
                for (uint32_t c = 0; c < FileImage::kCells; ++c)
                    presence += image.Has(c) != truth[c];
                EXPECT_EQ(presence, 0);

                // The whole road through the file command on a byte-wide
                // device with 64 K locations, the type chosen or detected.
                if (!words) {
                    DeviceFiles files(k24C512);
                    ASSERT_TRUE(files.commands.OpenFile(file, crlf ? f.fileType : ftAnyFile));
                    EXPECT_TRUE(files.messages.Shown().empty());
                    auto code = files.buffers.Active().Code;
                    EXPECT_TRUE(std::equal(code.begin(), code.end(), expected.begin(),
                                           [](uint16_t w, char b) { return w == uint8_t(b); }));
                }
            }
        }
    }
}

TEST_F(SrecCatTest, WrittenFilesConvertToTheSameBytes)
{
    for (int seed = 1; seed <= kImages; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng{uint32_t(seed)};
        std::vector<Segment> segments = RandomSegments(rng, false);
        std::string truth(FileImage::kCells, '\xFF');
        std::string hex;
        for (const Segment& s : segments) {
            WriteIntelHexRecords(hex, s.bytes, uint16_t(s.address));
            std::copy(s.bytes.begin(), s.bytes.end(), truth.begin() + s.address);
        }
        WriteIntelHexEnd(hex);
        WriteFileBytes(Path("ours.hex"), hex);
        EXPECT_EQ(SrecCatBinary(Path("ours.hex"), "-intel", FileImage::kCells), truth);

        // The file command's binary save of the whole device.
        DeviceFiles files(k24C512);
        TFileCommands& commands = files.commands;
        auto code = files.buffers.Active().Code;
        std::copy(truth.begin(), truth.end(), code.begin());
        for (uint16_t& w : code)
            w &= 0xFF;
        std::string bin = Path("ours.bin");
        ASSERT_TRUE(commands.SaveFile(bin, stBinary, true));
        std::string hexSave = Path("ours-save.hex");
        ASSERT_TRUE(commands.SaveFile(hexSave, stIntelHex, true));
        EXPECT_EQ(SrecCatBinary(bin, "-binary", FileImage::kCells), truth);
        EXPECT_EQ(SrecCatBinary(hexSave, "-intel", FileImage::kCells), truth);
    }
}

// Files reaching above 64 K: srec_cat writes extended linear address
// records (Intel HEX) or wide addresses (S2, S3); the 64 K we read must be
// srec_cat's first 64 K, and nothing from above lands below.
TEST_F(SrecCatTest, ExtendedAddressesAgreeBelow64K)
{
    constexpr uint32_t kSpan = 0x30000;
    const Format* wide[] = {&kFormats[0], &kFormats[2], &kFormats[3]};  // ihex, s2, s3
    for (int seed = 1; seed <= kImages; ++seed) {
        for (const Format* f : wide) {
            SCOPED_TRACE(std::string(f->name) + " seed " + std::to_string(seed));
            std::mt19937 rng(uint32_t(seed * 7 + int(f - kFormats)));
            std::vector<bool> used(kSpan, false);
            std::string inputs;
            for (int i = 0; i < 8; ++i) {
                uint32_t bytes = std::uniform_int_distribution<uint32_t>(1, 600)(rng);
                uint32_t start = std::uniform_int_distribution<uint32_t>(0, kSpan - bytes)(rng);
                if (i == 0)
                    start = 0x10000 - bytes / 2;  // one run across the 64 K line
                if (std::find(used.begin() + start, used.begin() + start + bytes, true) != used.begin() + start + bytes)
                    continue;
                std::fill(used.begin() + start, used.begin() + start + bytes, true);
                std::string data(bytes, '\0');
                for (char& b : data)
                    b = char(rng());
                std::string seg = Path("seg" + std::to_string(i));
                WriteFileBytes(seg, data);
                inputs += seg + " -binary -offset " + std::to_string(start) + " ";
            }
            std::string written = Path(std::string("wide.") + f->name);
            SrecCat(inputs + "-o " + written + " " + f->srecCatOut);
            std::string out = Path("low.bin");
            SrecCat(written + " " + f->srecCatIn + " -crop 0 0x10000 -fill 0xFF 0 0x10000 -o " + out + " -binary");
            const std::string expected = ReadFileBytes(out);

            test::RecordingMessages messages;
            FileImage image = LoadTextImage(ReadFileBytes(written), f->format, messages);
            EXPECT_TRUE(messages.Shown().empty());
            int mismatches = 0;
            for (uint32_t c = 0; c < FileImage::kCells; ++c)
                mismatches += image.At(c) != uint8_t(expected[c]) || image.Has(c) != used[c];
            EXPECT_EQ(mismatches, 0);
        }
    }
}

// Every text format both programs read, cut before its end (its first half
// of lines), is read as far as it goes with the warning that the file may be
// cut, as srec_cat warns.  Whole, with a comment in an 8-bit code page before
// its records, it is text: read to the bytes srec_cat reads, also when the
// file commands detect its kind.
TEST_F(SrecCatTest, CutFilesAndEightBitCommentsInEveryFormat)
{
    std::mt19937 rng(69);
    std::string bytes(600, '\0');
    for (char& b : bytes)
        b = char(rng());
    WriteFileBytes(Path("r.bin"), bytes);
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const bool words = f.format == TextFormat::IntelHex16;
        const std::string written = Path(std::string("whole.") + f.name);
        SrecCat(Path("r.bin") + " -binary -o " + written + " " + f.srecCatOut);
        const std::string whole = ReadFileBytes(written);

        size_t cutAt = 0;
        for (long lines = std::count(whole.begin(), whole.end(), '\n') / 2; lines > 0; --lines)
            cutAt = whole.find('\n', cutAt) + 1;
        const std::string cut = whole.substr(0, cutAt);
        WriteFileBytes(Path("cut"), cut);
        const std::string command = "srec_cat " + Path("cut") + " " + f.srecCatIn + " -o " + Path("out") + " -binary 2>"
                                  + Path("err");
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_NE(ReadFileBytes(Path("err")).find("warning"), std::string::npos) << ReadFileBytes(Path("err"));
        test::RecordingMessages cutMessages;
        const FileImage cutImage = LoadTextImage(cut, f.format, cutMessages);
        EXPECT_EQ(cutMessages.Shown(), std::vector<std::string>{"W:No end record: the file may be cut; what it holds was read"});
        EXPECT_GT(cutImage.CountIn(0, FileImage::kCells), 0);

        for (const std::string comment : {"; caf\xE9 config\r\n", "; \x93quoted\x94 \xA9 2009\n"}) {
            const std::string text = comment + whole;
            const std::string file = Path(std::string("commented.") + f.name);
            WriteFileBytes(file, text);
            EXPECT_EQ(GetHexFileKind(text), f.format == TextFormat::Motorola ? kMotorolaKind : kIntelHexKind);
            const std::string expected = SrecCatBinary(file, f.srecCatIn, (words ? 2 : 1) * FileImage::kCells);
            test::RecordingMessages messages;
            const FileImage image = LoadTextImage(text, f.format, messages);
            EXPECT_TRUE(messages.Shown().empty());
            EXPECT_EQ(Mismatches(image, expected, words), 0);
            if (!words) {
                DeviceFiles files(k24C512);
                ASSERT_TRUE(files.commands.OpenFile(file, ftAnyFile));
                EXPECT_TRUE(files.messages.Shown().empty());
                auto code = files.buffers.Active().Code;
                EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), code.begin(),
                                       [](char b, uint16_t w) { return w == uint8_t(b); }));
            }
        }
    }
}

// Records the formats do not allow are refused, as srec_cat refuses them:
// reading stops at the record (nothing of it or after it is stored) with
// "Error in file!", the file, the line and why.
TEST_F(SrecCatTest, RecordsTheFormatDoesNotAllowAreRefusedWithTheirReason)
{
    using test::Rec;
    using test::SRec;
    const std::string intelBefore = Rec(0, 0, {1, 2, 3, 4});
    const std::string intelAfter = Rec(0x10, 0, {0x55}) + ":00000001FF\n";
    const std::string sBefore = SRec('1', 2, 0, {1, 2, 3, 4});
    const std::string sAfter = SRec('1', 2, 0x10, {0x55}) + "S9030000FC\n";
    const struct {
        std::string record;   // the second line
        TextFormat format;
        const char* reason;
    } cases[] = {
        {Rec(0, 6, {0x11, 0x22}), TextFormat::IntelHex8, "record type 06 is unknown"},
        {Rec(0, 0xFF, {}), TextFormat::IntelHex8, "record type FF is unknown"},
        {Rec(0, 2, {0x00, 0x10, 0x00, 0x00}), TextFormat::IntelHex8, "a type 02 record holds 2 data bytes; this one holds 4"},
        {Rec(0, 4, {0x01}), TextFormat::IntelHex8, "a type 04 record holds 2 data bytes; this one holds 1"},
        {Rec(0, 1, {0x11, 0x22}), TextFormat::IntelHex8, "a type 01 record holds 0 data bytes; this one holds 2"},
        {Rec(0, 5, {0x00, 0x10}), TextFormat::IntelHex8, "a type 05 record holds 4 data bytes; this one holds 2"},
        {SRec('4', 2, 0, {0x11}), TextFormat::Motorola, "record type S4 is unknown"},
        {SRec('5', 2, 5, {}), TextFormat::Motorola, "the S5 record counts 5 data records, but the file has 1 before it"},
        {SRec('6', 3, 2, {}), TextFormat::Motorola, "the S6 record counts 2 data records, but the file has 1 before it"},
        {"S10200FD\n", TextFormat::Motorola, "the count 2 of an S1 record is less than the 3 bytes of its address and checksum"},
        {"S30400000BF0\n", TextFormat::Motorola, "the count 4 of an S3 record is less than the 5 bytes of its address and checksum"},
    };
    for (const auto& c : cases) {
        const bool motorola = c.format == TextFormat::Motorola;
        const std::string text = (motorola ? sBefore : intelBefore) + c.record + (motorola ? sAfter : intelAfter);
        SCOPED_TRACE(text);
        test::RecordingMessages messages;
        const FileImage image = LoadTextImage(text, c.format, messages, "f.hex");
        EXPECT_EQ(messages.Shown(), std::vector<std::string>{"E:Error in file! (f.hex, line 2: " + std::string(c.reason) + ")"});
        EXPECT_EQ(image.CountIn(0, FileImage::kCells), 4);
        const std::string file = Path("refused");
        WriteFileBytes(file, text);
        const std::string command = "srec_cat " + file + (motorola ? " -motorola" : " -intel") + " -o " + Path("out")
                                  + " -binary 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << "srec_cat took it";
    }
}

std::string Joined(const std::vector<std::string>& lines, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to; ++i)
        text += lines[i] + "\n";
    return text;
}

// Records that would be lost stop our reading where srec_cat has a verdict
// on them, in every text format both read: two records run together on
// one line, with or without a blank between (srec_cat refuses the line); a
// second file put after the first (srec_cat warns that the termination
// record should be last and reads on in S-records, and stops at the Intel
// end record without a word); a record that lost its start mark (srec_cat
// warns that it ignores a garbage line).  We name the line and why, and
// keep what came before: srec_cat's image of those lines.
TEST_F(SrecCatTest, RecordsThatWouldBeLostStopTheReading)
{
    for (int seed = 1; seed <= 3; ++seed) {
        for (const Format& f : kFormats) {
            SCOPED_TRACE(std::string(f.name) + " seed " + std::to_string(seed));
            const bool words = f.format == TextFormat::IntelHex16, motorola = f.format == TextFormat::Motorola;
            std::mt19937 rng(uint32_t(seed * 31 + int(&f - kFormats)));
            std::string first(std::uniform_int_distribution<size_t>(60, 200)(rng) & ~size_t(1), '\0'), second(64, '\0');
            for (std::string* bytes : {&first, &second})
                for (char& b : *bytes)
                    b = char(rng());
            WriteFileBytes(Path("a.bin"), first);
            WriteFileBytes(Path("b.bin"), second);
            // S-records with their end record (S9, S8, S7), as Intel HEX has its own.
            const std::string options = std::string(f.srecCatOut) + " -obs 16"
                                      + (motorola ? " -execution-start-address=0 -disable=data-count" : "");
            SrecCat(Path("a.bin") + " -binary -o " + Path("a.txt") + " " + options);
            SrecCat(Path("b.bin") + " -binary -offset 0x1000 -o " + Path("b.txt") + " " + options);
            const std::vector<std::string> lines = LinesOf(ReadFileBytes(Path("a.txt")));
            const std::string whole = Joined(lines, 0, lines.size()), end = lines.back() + "\n";
            const size_t k = lines.size() / 2;   // a data record in the middle
            ASSERT_TRUE(lines[k].size() > 20 && lines[k + 1].size() > 20) << whole;
            const size_t column = lines[k].size() + 1;
            const struct {
                const char* what;
                std::string text;
                std::string reason;
                std::string kept;        // the lines whose image ours keeps
                const char* srecCat;     // "fails", "warns" or "reads"
            } cases[] = {
                {"two records on a line", Joined(lines, 0, k) + lines[k] + lines[k + 1] + "\n" + Joined(lines, k + 2, lines.size()),
                 "line " + std::to_string(k + 1) + ": another record begins in column " + std::to_string(column)
                     + ", after this record's checksum; each record needs a line of its own",
                 Joined(lines, 0, k) + end, "fails"},
                {"two records on a line, a blank between",
                 Joined(lines, 0, k) + lines[k] + " " + lines[k + 1] + "\n" + Joined(lines, k + 2, lines.size()),
                 "line " + std::to_string(k + 1) + ": another record begins in column " + std::to_string(column + 1)
                     + ", after this record's checksum; each record needs a line of its own",
                 Joined(lines, 0, k) + end, "fails"},
                {"a second file after the first", whole + ReadFileBytes(Path("b.txt")),
                 "line " + std::to_string(lines.size() + 1) + ": a record follows the end record of line "
                     + std::to_string(lines.size()) + ", which ends the records",
                 whole, motorola ? "warns" : "reads"},
                {"a record without its start mark",
                 Joined(lines, 0, k) + lines[k].substr(1) + "\n" + Joined(lines, k + 1, lines.size()),
                 "line " + std::to_string(k + 1) + ": the line holds hex digits alone: a record without its start mark \""
                     + (motorola ? "S" : ":") + "\"",
                 Joined(lines, 0, k) + end, "warns"},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.what);
                test::RecordingMessages messages;
                const FileImage image = LoadTextImage(c.text, f.format, messages, "f.hex");
                EXPECT_EQ(messages.Shown(), std::vector<std::string>{"E:Error in file! (f.hex, " + c.reason + ")"});
                WriteFileBytes(Path("kept.txt"), c.kept);
                const std::string expected = SrecCatBinary(Path("kept.txt"), f.srecCatIn, (words ? 2 : 1) * FileImage::kCells);
                EXPECT_EQ(Mismatches(image, expected, words), 0);

                WriteFileBytes(Path("in.txt"), c.text);
                const std::string command = "srec_cat " + Path("in.txt") + " " + f.srecCatIn + " -o " + Path("out.bin")
                                          + " -binary 2>" + Path("err");
                const int rc = std::system(command.c_str());
                const std::string err = ReadFileBytes(Path("err"));
                if (std::string(c.srecCat) == "fails") {
                    EXPECT_NE(rc, 0) << err;
                } else {
                    EXPECT_EQ(rc, 0) << err;
                    EXPECT_EQ(err.find("warning") != std::string::npos, std::string(c.srecCat) == "warns") << err;
                }
            }
        }
    }
}

// Word-wide Intel HEX is told from byte-wide by all of its records: the
// reading under which their checksums hold.  About one word record in 256
// also adds up as a byte record over its first bytes; a file whose first
// data record is one of them is still read as words, with or without the
// extended address record srec_cat writes first.  The files are srec_cat's,
// of 24 random words each; the table holds every such file among the
// seeds and as many ordinary ones.
TEST_F(SrecCatTest, WordFilesAreToldByAllTheirRecords)
{
    int ambiguous = 0, ordinary = 0;
    for (uint32_t seed = 1; seed <= 3000 && (ambiguous < 3 || ordinary < 3); ++seed) {
        std::mt19937 rng(seed);
        std::string words(48, '\0');
        for (size_t i = 0; i < words.size(); i += 2) {
            const uint16_t w = uint16_t(rng()) & 0x3FFF;
            words[i] = char(w & 0xFF);   // srec_cat reads binary low byte first into INHX16 words
            words[i + 1] = char(w >> 8);
        }
        // The first record's first 21 pairs (length 10h, address, type, 16
        // bytes of data and one more) add up to 0 as a byte record's do.
        uint8_t sum = 0x10;
        for (int i = 0; i < 17; ++i)
            sum = uint8_t(sum + uint8_t(words[size_t(i ^ 1)]));
        const bool isAmbiguous = sum == 0;
        if ((isAmbiguous ? ambiguous : ordinary) >= 3)
            continue;
        (isAmbiguous ? ambiguous : ordinary)++;
        SCOPED_TRACE("seed " + std::to_string(seed) + (isAmbiguous ? ", ambiguous" : ""));
        WriteFileBytes(Path("words.bin"), words);
        SrecCat(Path("words.bin") + " -binary -o " + Path("words.hex") + " -INtel_HeXadecimal_16");
        const std::string withBase = ReadFileBytes(Path("words.hex"));
        ASSERT_EQ(withBase.substr(0, 15), ":010000040000FB");
        const std::string withoutBase = withBase.substr(withBase.find('\n') + 1);
        for (const std::string& text : {withBase, withoutBase}) {
            EXPECT_EQ(IsIntelHex16(text), 1);
            WriteFileBytes(Path("in.hex"), text);
            DeviceFiles files(k16F84);
            ASSERT_TRUE(files.commands.OpenFile(Path("in.hex"), ftAnyFile));
            EXPECT_TRUE(files.messages.Shown().empty());
            auto code = files.buffers.Active().Code;
            for (size_t i = 0; i < 24; ++i)
                EXPECT_EQ(code[i], uint8_t(words[2 * i]) | uint8_t(words[2 * i + 1]) << 8) << i;
            EXPECT_EQ(code[24], 0x3FFF);
        }
    }
    EXPECT_EQ(ambiguous, 3);
    EXPECT_EQ(ordinary, 3);
}

}  // namespace
}  // namespace brennik
