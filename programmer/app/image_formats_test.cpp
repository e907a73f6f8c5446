#include "programmer/app/image_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "programmer/app/image_test_support.h"
#include "programmer/lang/lang.h"

namespace brennik {
namespace {

using test::RecordingMessages;
using test::Utf16;
using test::Utf16NoBom;

const std::string kErrorInFile = "E:Error in file!";
const std::string kChecksumError = "E:Checksum error!";

std::vector<uint8_t> Bytes(std::string_view file, uint32_t start, uint32_t count, RecordingMessages& m, int* kept = nullptr)
{
    std::vector<uint8_t> dest(count, 0);
    int k = ReadIntelHex8(file, dest, start, m);
    if (kept)
        *kept = k;
    return dest;
}

TEST(IntelHexRead, EndRecordOnlyKeepsNothingAndFills)
{
    RecordingMessages m;
    int kept = -1;
    auto dest = Bytes(":00000001FF\r\n", 0, 16, m, &kept);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(dest, std::vector<uint8_t>(16, 0xFF));
    EXPECT_TRUE(m.Shown().empty());
}

TEST(IntelHexRead, BadChecksumStopsAfterStoringTheBadRecord)
{
    const char* file =
        ":020000001122CB\r\n"
        ":0200020033449A\r\n"  // checksum should be 85
        ":0200040055663F\r\n"
        ":00000001FF\r\n";
    RecordingMessages m;
    int kept = 0;
    auto dest = Bytes(file, 0, 6, m, &kept);
    EXPECT_EQ(m.Shown(), std::vector<std::string>{kChecksumError});
    EXPECT_EQ(dest, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF}));
    EXPECT_EQ(kept, 4);
}

TEST(IntelHexRead, ReportsSpeakTheCurrentLanguage)
{
    SelectLanguage(LangFrench);
    RecordingMessages m;
    Bytes(":02000000AA1G35\n", 0, 2, m);
    std::vector<std::string> expected{"E:" + LangText(128), "E:" + LangText(129)};
    SelectLanguage(LangEnglish);
    EXPECT_EQ(m.Shown(), expected);
    EXPECT_NE(expected[1], kChecksumError);
}

// Every byte goes to its full address: the record's address, the last
// extended segment (02) or linear (04) address record in Intel HEX, the
// whole width of S2/S3 addresses.  Whatever lies at 64 K or beyond is
// dropped, never wrapped, also the tail of a record crossing 0xFFFF.
TEST(TextImage, FullAddressesAndNothingWraps)
{
    using test::Rec;
    using test::SRec;
    const std::string end = ":00000001FF\n", sEnd = "S9030000FC\n";
    const struct Case {
        const char* what;
        std::string file;
        TextFormat format;
        std::vector<std::pair<uint32_t, int>> cells;  // value -1: the cell is empty
    } cases[] = {
        {"record crossing 0xFFFF", Rec(0xFFFE, 0, {0x11, 0x22, 0x33, 0x44}) + end, TextFormat::IntelHex8,
         {{0xFFFE, 0x11}, {0xFFFF, 0x22}, {0, -1}, {1, -1}}},
        {"linear 0001: data for 0x10010 is beyond the image",
         Rec(0, 4, {0x00, 0x01}) + Rec(0x0010, 0, {0x11, 0x22}) + end, TextFormat::IntelHex8, {{0x10, -1}, {0x11, -1}}},
        {"linear back to 0000", Rec(0, 4, {0x00, 0x01}) + Rec(0, 4, {0x00, 0x00}) + Rec(0x0010, 0, {0x11}) + end,
         TextFormat::IntelHex8, {{0x10, 0x11}}},
        {"segment 0020: 0x200 higher", Rec(0, 2, {0x00, 0x20}) + Rec(0x0004, 0, {0x11, 0x22}) + end,
         TextFormat::IntelHex8, {{0x204, 0x11}, {0x205, 0x22}, {0x4, -1}}},
        {"segment 0FFF: the record's tail beyond 0xFFFF dropped",
         Rec(0, 2, {0x0F, 0xFF}) + Rec(0x000E, 0, {0x11, 0x22, 0x33, 0x44}) + end, TextFormat::IntelHex8,
         {{0xFFFE, 0x11}, {0xFFFF, 0x22}, {0, -1}, {1, -1}, {0xE, -1}}},
        {"segment 1000 is 64 K: dropped", Rec(0, 2, {0x10, 0x00}) + Rec(0x0000, 0, {0x11}) + end,
         TextFormat::IntelHex8, {{0, -1}}},
        {"the last base record holds", Rec(0, 4, {0x00, 0x01}) + Rec(0, 2, {0x00, 0x01}) + Rec(0, 0, {0x11}) + end,
         TextFormat::IntelHex8, {{0x10, 0x11}, {0, -1}}},
        {"start addresses (03, 05) change nothing",
         Rec(0, 3, {0, 0, 0x10, 0}) + Rec(0, 5, {0, 0, 0x10, 0}) + Rec(0x0001, 0, {0x11}) + end,
         TextFormat::IntelHex8, {{1, 0x11}}},
        {"INHX16: linear base counts words", Rec(0, 4, {0x00, 0x01}, 1) + Rec(0x0002, 0, {0x12, 0x34}, 1) + end,
         TextFormat::IntelHex16, {{2, -1}}},
        {"INHX16: record crossing 0xFFFF", Rec(0xFFFF, 0, {0x12, 0x34, 0x56, 0x78}, 2) + end, TextFormat::IntelHex16,
         {{0xFFFF, 0x1234}, {0, -1}}},
        {"S1 crossing 0xFFFF", SRec('1', 2, 0xFFFE, {0x11, 0x22, 0x33}) + sEnd, TextFormat::Motorola,
         {{0xFFFE, 0x11}, {0xFFFF, 0x22}, {0, -1}}},
        {"S2 at 0x010000", SRec('2', 3, 0x10000, {0x11}) + sEnd, TextFormat::Motorola, {{0, -1}}},
        {"S3 at the top of 32 bits does not wrap to 0", SRec('3', 4, 0xFFFFFFFF, {0x11, 0x22}) + sEnd,
         TextFormat::Motorola, {{0, -1}, {0xFFFF, -1}}},
        {"S3 below 64 K", SRec('3', 4, 0x0000FFFF, {0x11, 0x22}) + sEnd, TextFormat::Motorola,
         {{0xFFFF, 0x11}, {0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMessages m;
        FileImage image = LoadTextImage(c.file, c.format, m);
        EXPECT_TRUE(m.Shown().empty());
        for (auto [address, value] : c.cells) {
            EXPECT_EQ(image.Has(address), value >= 0) << std::hex << address;
            if (value >= 0) {
                EXPECT_EQ(image.At(address), value) << std::hex << address;
            }
        }
        EXPECT_EQ(image.CountIn(0, FileImage::kCells),
                  std::count_if(c.cells.begin(), c.cells.end(), [](auto cell) { return cell.second >= 0; }));
    }
}

// A record cut short gives one "Error in file!" however many pairs are
// missing, then its checksum error.
TEST(TextImage, OneBadPairReportPerRecord)
{
    for (auto [format, file] : {std::pair{TextFormat::IntelHex8, ":10000000\n"},
                                std::pair{TextFormat::IntelHex16, ":FF000000\n"},
                                std::pair{TextFormat::Motorola, "S1200000\n"},
                                std::pair{TextFormat::IntelHex8, ":02000000AAGG3\n"}}) {
        SCOPED_TRACE(file);
        RecordingMessages m;
        LoadTextImage(file, format, m);
        EXPECT_EQ(m.Shown(), (std::vector<std::string>{kErrorInFile, kChecksumError}));
    }
}

TEST(IntelHexRead, BadPairTakesValidDigitsAndReadingGoesOn)
{
    // "1G" reads as 1; the checksum then fails (the file had 0x1F there).
    RecordingMessages m;
    auto dest = Bytes(":02000000AA1G35\n:00000001FF\n", 0, 2, m);
    EXPECT_EQ(m.Shown(), (std::vector<std::string>{kErrorInFile, kChecksumError}));
    EXPECT_EQ(dest, (std::vector<uint8_t>{0xAA, 0x01}));

    // "G1" reads as 0; with a checksum that matches the partial value
    // reading goes on to the next record.
    RecordingMessages m2;
    auto dest2 = Bytes(":02000000AAG154\n:0100020077\x38\x36\n:00000001FF\n", 0, 3, m2);
    EXPECT_EQ(m2.Shown(), std::vector<std::string>{kErrorInFile});
    EXPECT_EQ(dest2, (std::vector<uint8_t>{0xAA, 0x00, 0x77}));
}

TEST(IntelHexRead, LowerCaseDigitsAndBothLineEnds)
{
    RecordingMessages m;
    EXPECT_EQ(Bytes(":02001000abcd76\r\n:00000001ff\r\n", 0x10, 2, m), (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_EQ(Bytes(":02001000abcd76\n:00000001ff\n", 0x10, 2, m), (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_TRUE(m.Shown().empty());
}

TEST(IntelHexRead, WordsArePackedLowByteFirst)
{
    RecordingMessages m;
    std::vector<uint16_t> dest(3, 0);
    int kept = ReadIntelHexWords(":03400000123456\x32\x31\n:00000001FF\n", dest, 0x4000, m);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(dest, (std::vector<uint16_t>{0x3412, 0xFF56, 0xFFFF}));
    EXPECT_TRUE(m.Shown().empty());
}

TEST(IntelHex16Read, WordsAreHighByteFirstAtWordAddresses)
{
    RecordingMessages m;
    std::vector<uint16_t> dest(4, 0);
    int kept = ReadIntelHex16(":0200020012345678E8\n:00000001FF\n", dest, 2, m);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(dest, (std::vector<uint16_t>{0x1234, 0x5678, 0xFFFF, 0xFFFF}));
    EXPECT_TRUE(m.Shown().empty());
}

// 32 KB of bytes from a fixed seed, one text line put in at 0100h.
std::string NoiseWithLine(std::string_view line)
{
    std::string file(0x8000, '\0');
    uint32_t x = 12345;
    for (char& c : file) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    return file.replace(0x100, line.size(), line);
}

// Comments as editors save them in 8-bit code pages (the sentences in
// UTF-8 beside them, converted with iconv); each holds FFh (я, Ъ, ÿ, a
// no-break space) or other bytes from 80h up.
const struct {
    const char* codePage;
    const char* line;
} kCodePageComments[] = {
    {"cp1251", "; \xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0 \xE4\xEB\xFF \xEF\xEB\xE0\xF2\xFB"},   // ; прошивка для платы
    {"cp1251", "; \xCC\xEE\xFF \xEF\xE5\xF0\xE2\xE0\xFF \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0: \xEC\xE8\xE3\xE0\xFE "
               "\xF1\xE2\xE5\xF2\xEE\xE4\xE8\xEE\xE4\xEE\xEC"},   // ; Моя первая программа: мигаю светодиодом
    {"cp1251", "; \xF1\xE8\xFF\xFF \xEB\xE0\xEC\xEF\xEE\xE9"},   // ; сияя лампой
    {"KOI8-R", "; \xEF\xE2\xFF\xB3\xED \xF0\xE1\xED\xF1\xF4\xE9: \xD0\xD2\xCF\xDB\xC9\xD7\xCB\xC1 \xC4\xCC\xD1 "
               "\xD0\xCC\xC1\xD4\xD9, \xD7\xC5\xD2\xD3\xC9\xD1 2"},   // ; ОБЪЁМ ПАМЯТИ: прошивка для платы, версия 2
    {"cp866", "; \xF1\xAC\xAA\xAE\xE1\xE2\xEC 256\xFF\xA1\xA0\xA9\xE2, \xAF\xE0\xAE\xE8\xA8\xA2\xAA\xA0 \xA4\xAB\xEF "
              "\xAF\xAB\xA0\xE2\xEB"},   // ; ёмкость 256 байт, прошивка для платы (a no-break space)
    {"cp866", "; \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"},   // ; ════════════════
    {"Latin-1", "; L'Ha\xFF-les-Roses"},
    {"Latin-1", "; Pr\xFC""fsumme \xFC""ber alle Bytes"},
    {"cp1252", "; \x93""Firmware\x94 f\xFCr K\xFChlschrank \x96 Gr\xF6\xDF""e \x80""5, \xFF"},
};

// A 16F84 code image as a binary file (words low byte first): a little
// code, then blank words 3FFFh.
std::string CodeImage16F84(std::vector<uint16_t> code, size_t words = 1024)
{
    code.resize(words, 0x3FFF);
    std::string image;
    for (uint16_t w : code)
        image += {char(w & 0xFF), char(w >> 8)};
    return image;
}

// A record file's lines as saved in every encoding the readers take: as it
// stands (UTF-8, or 8-bit text), and its characters (test::Utf16Units) as
// UTF-16 and UTF-32, little and big endian, with and without its byte
// order mark.
std::vector<std::pair<std::string, std::string>> InEveryEncoding(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> out{{"UTF-8", text}};
    for (auto& encoded : test::InUtf16(text))
        out.push_back(std::move(encoded));
    for (bool little : {true, false}) {
        const std::string order = little ? " LE" : " BE";
        out.push_back({"UTF-32" + order, test::Utf32(text, little)});
        out.push_back({"UTF-32" + order + " without a byte order mark", test::Utf32(text, little, false)});
    }
    return out;
}

// Characters saved in every encoding with a reading of its own: UTF-8 and
// the UTF-16 and UTF-32 forms of InEveryEncoding.
std::vector<std::pair<std::string, std::string>> InEveryWideEncoding(std::u16string_view text)
{
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        platform::AppendUtf8(utf8, cp >= 0xD800 && cp < 0xE000 ? 0xFFFD : cp);   // UTF-8 has no lone surrogates
    }
    std::vector<std::pair<std::string, std::string>> out{{"UTF-8", utf8}};
    for (bool little : {true, false}) {
        const std::string order = little ? " LE" : " BE";
        out.push_back({"UTF-16" + order, Utf16(text, little)});
        out.push_back({"UTF-16" + order + " without a byte order mark", Utf16NoBom(text, little)});
        out.push_back({"UTF-32" + order, test::Utf32(text, little)});
        out.push_back({"UTF-32" + order + " without a byte order mark", test::Utf32(text, little, false)});
    }
    return out;
}

// A file that reads as a whole text image in one of its readings (every
// line a record with its checksum right, a blank line or a comment, the
// end record in its place, only comments after it) is text, whatever its
// comments hold, before, among and after the records: bytes from 80h up in
// any code page (FFh in runs too: я in cp1251, a no-break space in cp866),
// control characters, NUL, an end-of-text mark within the comment, and in
// UTF-16 and UTF-32 the C1 characters of cp1252 text converted as Latin-1,
// noncharacters and lone surrogates.  It is read as its records, with no
// word.
TEST(HexKind, AWholeTextImageIsTextWhateverItsCommentsHold)
{
    const std::string records = ":0400000001020304F2\r\n", end = ":00000001FF\r\n";
    const std::string sRecords = "S107000001020304EE\r\n", sEnd = "S9030000FC\r\n";
    // Comments as bytes, read 8-bit.
    const struct {
        const char* what;
        std::string line;
    } eightBit[] = {
        {"cp1252 read as it stands", "; Preis \x80 5, \x93Platine\x94"},
        {"cp866 with eight no-break spaces aligning a column",
         "; \x80\xA4\xE0\xA5\xE1\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x87\xAD\xA0\xE7\xA5\xAD\xA8\xA5"},
        {"cp1251, eight я in a row", "; \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"},
        {"cp1251, я at every other byte", "; \xFF \xFF \xFF \xFF \xFF \xFF \xFF \xFF \xFF"},
        {"cp1251, three я without a comment mark", "\xFF\xFF\xFF"},
        {"eight FFh alone", std::string(8, '\xFF')},
        {"a NUL", std::string("; a\0b", 5)},
        {"a NUL alone", std::string(1, '\0')},
        {"a BEL", "; a\ab"},
        {"an escape sequence", "\x1B[1mbold\x1B[0m"},
        {"a vertical tab", "\v"},
        {"DEL", "; \x7F"},
        {"an end-of-text mark within the comment", "; a\x1A" "b"},
        {"a byte order mark of UTF-16", "\xFF\xFE"},
    };
    std::vector<std::pair<std::string, std::string>> comments;
    for (const auto& c : eightBit)
        comments.emplace_back(c.what, c.line);
    for (const auto& c : kCodePageComments)
        comments.emplace_back(c.codePage, c.line);
    for (const auto& [what, line] : comments) {
        for (const std::string& file : {line + "\r\n" + records + end, records + line + "\r\n" + end,
                                        records + end + line + "\r\n", line + "\n" + sRecords + sEnd}) {
            SCOPED_TRACE(what + ": " + file);
            const HexFileForm form = GetHexFileForm(file);
            const bool motorola = file.find(sRecords) != std::string::npos;
            EXPECT_EQ(form.kind, motorola ? kMotorolaKind : kIntelHexKind);
            EXPECT_TRUE(form.whole);
            EXPECT_EQ(form.reading, TextReading::EightBit);
            RecordingMessages m;
            const FileImage image = LoadTextImage(file, motorola ? TextFormat::Motorola : TextFormat::IntelHex8, m, "f.hex");
            EXPECT_EQ(m.Shown(), std::vector<std::string>{});
            EXPECT_EQ(image.At(0), 1);
            EXPECT_EQ(image.At(3), 4);
        }
    }
    // Comments as characters, in UTF-8, UTF-16 and UTF-32.
    const struct {
        const char* what;
        std::u16string line;
    } wide[] = {
        {"C1 characters (cp1252 converted as Latin-1)", u"; Preis \u0080 5, \u0093Platine\u0094"},
        {"a NUL", std::u16string(u"; a\0b", 5)},
        {"a BEL", u"; a\u0007b"},
        {"я in a row", u"; \u044F\u044F\u044F\u044F\u044F\u044F\u044F\u044F"},
        {"noncharacters", u"; \uFFFF\uFFFE"},
        {"a lone surrogate", u"; \xD800!"},
        {"a character beyond the first plane", u"; \U0001D11E"},
    };
    const std::u16string wideRecords = u":0400000001020304F2\r\n", wideEnd = u":00000001FF\r\n";
    for (const auto& c : wide) {
        for (const std::u16string& text : {c.line + u"\r\n" + wideRecords + wideEnd, wideRecords + c.line + u"\r\n" + wideEnd}) {
            for (const auto& [encoding, file] : InEveryWideEncoding(text)) {
                SCOPED_TRACE(std::string(c.what) + ", " + encoding);
                const HexFileForm form = GetHexFileForm(file);
                EXPECT_EQ(form.kind, kIntelHexKind);
                EXPECT_TRUE(form.whole);
                RecordingMessages m;
                const FileImage image = LoadTextImage(file, TextFormat::IntelHex8, m, "f.hex");
                EXPECT_EQ(m.Shown(), std::vector<std::string>{});
                EXPECT_EQ(image.At(0), 1);
                EXPECT_EQ(image.At(3), 4);
            }
        }
    }
    // Each reading is the one the file needs: the mark's, else 8-bit, else
    // UTF-16 or UTF-32 without a mark (UTF-16 also where its zero bytes are
    // few: a long comment in Cyrillic).
    const std::u16string russian(300, u'\u0436');
    const struct {
        const char* what;
        std::string file;
        TextReading reading;
    } readings[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + records + end, TextReading::EightBit},
        {"UTF-16 LE", Utf16(records + end, true), TextReading::Utf16Le},
        {"UTF-16 BE", Utf16(records + end, false), TextReading::Utf16Be},
        {"UTF-32 LE", test::Utf32(records + end, true), TextReading::Utf32Le},
        {"UTF-32 BE", test::Utf32(records + end, false), TextReading::Utf32Be},
        {"UTF-32 LE without a mark", test::Utf32(records + end, true, false), TextReading::Utf32Le},
        {"UTF-32 BE without a mark", test::Utf32(records + end, false, false), TextReading::Utf32Be},
        {"UTF-16 BE without a mark, a long Cyrillic comment first",
         Utf16NoBom(u"; " + russian + u"\r\n" + wideRecords + wideEnd, false), TextReading::Utf16Be},
        {"8-bit text that begins with FF FE (яю in cp1251)", "\xFF\xFE\r\n" + records + end, TextReading::EightBit},
    };
    for (const auto& c : readings) {
        const HexFileForm form = GetHexFileForm(c.file);
        EXPECT_TRUE(form.whole) << c.what;
        EXPECT_EQ(form.reading, c.reading) << c.what;
    }
}

// What is no whole text image in any reading is judged in the reading in
// which its records stand: a binary image where a line before its first
// record that is no ; or # comment holds what no text holds (NUL, a control
// byte, erased memory: an erased dump, a code image, random bytes, an FFh
// image with a line of text and a record but no end record); damaged text,
// read and reported, where all of it up to its end record is text (padding
// after it aside), in every encoding; doubtful where it may be either (a
// binary that begins like a record, damaged records with a comment that is
// no text).  A file without records is a binary image, noted when it may be
// a note.
TEST(HexKind, WhatIsNoWholeTextImageIsJudgedByWhatItHolds)
{
    const std::string records = ":0400000001020304F2\r\n:00000001FF\r\n";
    const std::string record = ":0400000001020304F2\r\n";   // and no end record
    const std::string badRecord = ":0400000001020304F3";   // the checksum is F2
    std::string ffImage(0x8000, '\xFF');
    ffImage.replace(0x100, 29, "cfg v1\r\n:0400000001020304F2\r\n");
    std::string blankWords;   // blank words of a PIC, low byte first
    for (int i = 0; i < 16; ++i)
        blankWords += "\xFF\x3F";
    const std::string code = CodeImage16F84({0x1683, 0x3000, 0x0086, 0x1283, 0x3055, 0x0086, 0x2805});
    std::string codeImage = code;
    codeImage.replace(0x40, 23, "\r\n:0400000001020304F2\r\n");
    enum { kDamaged, kDoubtful, kBinary, kNote };
    const struct {
        const char* what;
        std::string file;
        int kind;
        int verdict;
    } cases[] = {
        {"a bad checksum after a comment", "; board\r\n" + badRecord + "\r\n:00000001FF\r\n", 0, kDamaged},
        {"a record after the end record", records + record, 0, kDamaged},
        {"two records on a line", ":0400000001020304F2:0400040005060708DE\r\n:00000001FF\r\n", 0, kDamaged},
        {"a cut file", record, 0, kDamaged},
        {"a record with a bad checksum in a text", "S1050010ABCD73\n", 1, kDamaged},
        {"a bad checksum, then NUL padding", badRecord + std::string(64, '\0'), 0, kDamaged},
        {"a bad checksum, a line end, then NUL padding", badRecord + "\r\n" + std::string(64, '\0'), 0, kDamaged},
        {"a form feed and an end-of-text mark before the records", "\f\n\x1A\n" + records, 0, kDamaged},
        {"a colon and a megabyte of zeros", ":" + std::string(1 << 20, '0'), 0, kDamaged},
        {"a record start followed by bytes no text holds", ":04\x01\x02\n", 99, kDoubtful},
        {"a binary that begins like an Intel HEX record", ":10000000" + code, 99, kDoubtful},
        {"a binary that begins like an S-record", "S1130000" + code, 99, kDoubtful},
        {"a NUL in a comment before a bad checksum", std::string("; a\0b\r\n", 7) + badRecord + "\r\n:00000001FF\r\n", 99,
         kDoubtful},
        {"three FFh before a cut file", "\xFF\xFF\xFF\r\n" + record, 99, kDoubtful},
        {"FFh, then a text line and a record", ffImage, 99, kBinary},
        {"blank PIC words, then a record", blankWords + "\r\n" + record, 99, kBinary},
        {"a 16F84 code image with a record line inside", codeImage, 99, kBinary},
        {"random bytes with a record line inside", NoiseWithLine("\r\n:0400000001020304F2\r\n"), 99, kBinary},
        {"eight FFh before a record", std::string(8, '\xFF') + "\n" + record, 99, kBinary},
        {"a NUL before a record", std::string("\0\n", 2) + record, 99, kBinary},
        {"erased memory after a UTF-16 byte order mark", "\xFF\xFE" + std::string(64, '\xFF') + records, 99, kBinary},
        {"a binary image", "\x02\x03", 99, kBinary},
        {"nothing", "", 99, kBinary},
        {"a binary image that starts with a blank", " \x3F\x01", 99, kBinary},
        {"a binary image that starts like UTF-16", "\xFF\xFE\x3A\x00\x07\x00", 99, kBinary},
        {"a byte order mark and a byte no text holds", "\xEF\xBB\xBF\x02", 99, kBinary},
        {"one newline: text without records", "\n", 99, kNote},
        {"blanks and comments only", "  \n# nothing yet\r\n; nothing\n", 99, kNote},
        {"an image of text without records", "HELLO WORLD\n", 99, kNote},
    };
    for (const auto& c : cases) {
        const HexFileForm form = GetHexFileForm(c.file);
        EXPECT_EQ(form.kind, c.kind) << c.what;
        EXPECT_FALSE(form.whole) << c.what;
        EXPECT_EQ(form.doubtful, c.verdict == kDoubtful) << c.what;
        EXPECT_EQ(form.textWithoutRecords, c.verdict == kNote) << c.what;
    }
    // Damaged text is damaged text in every encoding: its records are read
    // and the damage named (in UTF-32, too).
    for (const char* damaged : {"; board\r\n:0400000001020304F3\r\n:00000001FF\r\n",
                                ":0400000001020304F2\r\n:00000001FF\r\n:0400000001020304F2\r\n",
                                ":0400000001020304F2:0400040005060708DE\r\n:00000001FF\r\n",
                                ":0400000001020304F2\r\n"}) {
        for (const auto& [encoding, file] : InEveryEncoding(damaged)) {
            const HexFileForm form = GetHexFileForm(file);
            EXPECT_EQ(form.kind, kIntelHexKind) << encoding << ": " << damaged;
            EXPECT_FALSE(form.doubtful) << encoding << ": " << damaged;
            RecordingMessages m;
            LoadTextImage(file, TextFormat::IntelHex8, m, "f.hex");
            EXPECT_EQ(m.Shown().size(), 1u) << encoding << ": " << damaged;
        }
    }
}

// Without a byte order mark a file is UTF-16 by its zero bytes: a zero
// high byte in many units (ASCII characters, line ends, blanks), hardly any
// zero low byte.  A binary image whose words hold small values is not
// (PIC code: nop, and words whose low byte is zero), nor 8-bit text with a
// NUL at its end.
TEST(HexKind, Utf16WithoutAByteOrderMarkIsToldByItsZeroBytes)
{
    const struct {
        const char* what;
        std::string file;
        bool noted;   // as text without records
    } cases[] = {
        {"a Russian note, LE", Utf16NoBom(u"Прошивка для платы 2\r\n", true), true},
        {"a Russian note, BE", Utf16NoBom(u"Прошивка для платы 2\r\n", false), true},
        {"an assembler source", Utf16NoBom("\tlist p=16f84\r\n\torg 0\r\n\tgoto 0\r\n\tend\r\n", true), true},
        {"16F84 code beginning with clrwdt", CodeImage16F84({0x0064, 0x0063, 0x0000, 0x1683, 0x3000, 0x2805}), false},
        {"8-bit text with a NUL at its end", std::string("HELLO WORLD\n\0", 13), false},
        {"a table of small 16-bit values", std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetHexFileForm(c.file).textWithoutRecords, c.noted) << c.what;
        EXPECT_EQ(GetHexFileKind(c.file), kBinaryKind) << c.what;
    }
    // With records after such a comment the file is text.
    EXPECT_EQ(GetHexFileKind(Utf16NoBom(u"; прошивка для платы\r\n:0400000001020304F2\r\n:00000001FF\r\n", false)),
              kIntelHexKind);
}

// A file without records that may be text, in any encoding, is noted as
// such (the automatic reading refuses it); a file with records, or with a
// byte no text holds or erased memory, is not.
TEST(HexKind, TextWithoutRecordsIsNoted)
{
    const struct {
        const char* what;
        std::string file;
        bool noted;
    } cases[] = {
        {"a note", "Remember to program board 2.\n", true},
        {"a note in Latin-1", "Pr\xFC""fen vor dem Brennen\r\n", true},
        {"a note in cp1251 with я", "\xCC\xEE\xFF \xEF\xEB\xE0\xF2\xE0\r\n", true},   // Моя плата
        {"a TI-TXT file", "@0000\n01 02 03 04\nq\n", true},
        {"Intel HEX without its colons", "0400000001020304F2\n00000001FF\n", true},
        {"an assembler source", "\tlist p=16f84\n\torg 0\nstart\tmovlw 0x55\n\tgoto start\n\tend\n", true},
        {"comments only", "# nothing yet\r\n; nothing\n\x1A", true},
        {"a record start without its digits", ":\n", true},
        {"records", ":00000001FF\n", false},
        {"a binary image of printable bytes and a NUL", std::string("AB\0", 3), false},
        {"printable bytes and one FFh (ABя in cp1251)", "AB\xFF", true},
        {"printable bytes and three FFh: erased memory or text", "AB\xFF\xFF\xFF", true},
        {"an erased EEPROM", std::string(0x8000, '\xFF'), false},
        {"a blank 16F84 image", CodeImage16F84({}), false},
        {"UTF-16 without records", Utf16("a note\n", true), true},
        {"UTF-16 BE without records", Utf16("a note\n", false), true},
        {"UTF-16 without records nor a byte order mark", Utf16NoBom("a note\n", true), true},
        {"UTF-16 BE without records nor a byte order mark", Utf16NoBom("a note\n", false), true},
        {"a Russian note in UTF-16", Utf16(u"Прошивка для платы 2\r\n", true), true},
        {"an assembler source in UTF-16", Utf16("\tlist p=16f84\r\n\torg 0\r\n\tgoto 0\r\n\tend\r\n", true), true},
        {"a UTF-16 note with C1 characters (cp1252 converted as Latin-1)",
         Utf16(u"Preis \u0080 5, \u0093Platine\u0094\r\n", true), true},
        {"a UTF-32 note", test::Utf32("a note\n", true), true},
        {"a UTF-32 BE note", test::Utf32("a note\n", false), true},
        {"a UTF-32 note without a byte order mark", test::Utf32("a note\n", true, false), true},
        {"a UTF-32 BE note without a byte order mark", test::Utf32("a note\n", false, false), true},
        {"a Russian UTF-32 note without a byte order mark", test::Utf32(u"Прошивка для платы 2\r\n", true, false), true},
        {"a table of small 32-bit values", std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0", 16), false},
        {"UTF-16 with a control character", Utf16("a\x01note\n", true), false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        const HexFileForm form = GetHexFileForm(c.file);
        EXPECT_EQ(form.textWithoutRecords, c.noted) << c.what;
        if (c.noted) {
            EXPECT_EQ(form.kind, kBinaryKind) << c.what;
        }
    }
}

// The first line of each kind of record, so that a file holding both can be
// refused: the first record gives the kind, the other kind is noted.
TEST(HexKind, TheFirstLineOfEachKindOfRecord)
{
    const struct {
        const char* what;
        std::string file;
        int kind, intelLine, motorolaLine;
    } cases[] = {
        {"Intel HEX only", "# a\n:0400000001020304F2\n:00000001FF\n", 0, 2, 0},
        {"S-records only", "S107000001020304EE\nS9030000FC\n", 1, 0, 1},
        {"Intel HEX, then S-records", ":0400000001020304F2\n\nS107000001020304EE\n:00000001FF\n", 0, 1, 3},
        {"S-records, then an Intel HEX record", "S107000001020304EE\n:0400000001020304F2\nS9030000FC\n", 1, 2, 1},
        {"nothing but text", "HELLO\n", 99, 0, 0},
    };
    for (const auto& c : cases) {
        const HexFileForm form = GetHexFileForm(c.file);
        EXPECT_EQ(form.kind, c.kind) << c.what;
        EXPECT_EQ(form.intelLine, c.intelLine) << c.what;
        EXPECT_EQ(form.motorolaLine, c.motorolaLine) << c.what;
    }
}

// The readers take the records of such text: after comment lines, in UTF-16,
// in lower case.
TEST(TextImage, RecordsOfTextFilesOfEveryKind)
{
    const std::vector<uint8_t> bytes{1, 2, 3, 4};
    const struct {
        const char* what;
        std::string file;
        TextFormat format;
    } cases[] = {
        {"a byte order mark and blanks", "\xEF\xBB\xBF\n  :0400000001020304F2\n:00000001FF\n", TextFormat::IntelHex8},
        {"comments", "# built by make\n; ok\n:0400000001020304F2\n:00000001FF\n", TextFormat::IntelHex8},
        {"UTF-16 LE", Utf16(":0400000001020304F2\r\n:00000001FF\r\n", true), TextFormat::IntelHex8},
        {"UTF-16 BE", Utf16(":0400000001020304F2\r\n:00000001FF\r\n", false), TextFormat::IntelHex8},
        {"lower-case S-records", "s107000001020304ee\ns9030000fc\n", TextFormat::Motorola},
        {"UTF-16 S-records", Utf16("S107000001020304EE\nS9030000FC\n", true), TextFormat::Motorola},
    };
    for (const auto& c : cases) {
        RecordingMessages m;
        std::vector<uint8_t> dest(4);
        if (c.format == TextFormat::Motorola)
            ReadMotorolaBytes(c.file, dest, 0, m);
        else
            ReadIntelHex8(c.file, dest, 0, m);
        EXPECT_EQ(dest, bytes) << c.what;
        EXPECT_TRUE(m.Shown().empty()) << c.what;
    }
}

// A text file, the format it is read in, and the boxes its reading shows.
struct ShownCase {
    const char* what;
    std::string file;
    TextFormat format;
    std::vector<std::string> shown;
};

// Records that end without an end record are read, and a warning says the
// file may be cut (naming it where the texts name the file), in every text
// format: Intel HEX and INHX16 without type 01, S-records without S7, S8 or
// S9 and without a count record after the last data record.  A file with
// its end record, one whose reading an error stopped and a text without
// records get none.
TEST(TextImage, RecordsWithoutAnEndRecordAreReadWithAWarning)
{
    const std::string warning = "W:No end record: the file may be cut; what it holds was read";
    const ShownCase cases[] = {
        {"cut at a line end", ":0400000001020304F2\r\n", TextFormat::IntelHex8, {warning + " (f.hex)"}},
        {"cut within a record", ":0400000001020304F2\r\n:00000001", TextFormat::IntelHex8,
         {kErrorInFile + " (f.hex, line 2: the line ends after 8 of the record's 10 hex digits)",
          kChecksumError + " (f.hex, line 2)"}},
        {"INHX16, cut at a line end", ":0200000001020304F4\n", TextFormat::IntelHex16, {warning + " (f.hex)"}},
        {"with its end record", ":0400000001020304F2\r\n:00000001FF\r\n", TextFormat::IntelHex8, {}},
        {"the end record, then more lines", ":0400000001020304F2\n:00000001FF\n# x\n", TextFormat::IntelHex8, {}},
        {"stopped by a bad checksum", ":0400000001020304F3\n", TextFormat::IntelHex8, {kChecksumError + " (f.hex, line 1)"}},
        {"S19 without S9", "S00600004844521B\nS107000001020304EE\n", TextFormat::Motorola, {warning + " (f.hex)"}},
        {"S28 without S8", "S20800000001020304ED\n", TextFormat::Motorola, {warning + " (f.hex)"}},
        {"S37 without S7", "S3090000000001020304EC\n", TextFormat::Motorola, {warning + " (f.hex)"}},
        {"a header record alone", "S00600004844521B\n", TextFormat::Motorola, {warning + " (f.hex)"}},
        {"a data record after the count record", "S107000001020304EE\nS5030001FB\nS107000401020304EA\n",
         TextFormat::Motorola, {warning + " (f.hex)"}},
        {"S19 with S9", "S107000001020304EE\nS9030000FC\n", TextFormat::Motorola, {}},
        {"S28 with S8", "S20800000001020304ED\nS804000000FB\n", TextFormat::Motorola, {}},
        {"S37 with S7", "S3090000000001020304EC\nS70500000000FA\n", TextFormat::Motorola, {}},
        {"S19 ending with its count record", "S107000001020304EE\nS5030001FB\n", TextFormat::Motorola, {}},
        {"S28 ending with its 24-bit count record", "S20800000001020304ED\nS604000001FA\n", TextFormat::Motorola, {}},
        {"no records", "# nothing yet\n", TextFormat::IntelHex8, {}},
        {"no S-records", "# nothing yet\n", TextFormat::Motorola, {}},
    };
    for (const auto& c : cases) {
        RecordingMessages m;
        const FileImage image = LoadTextImage(c.file, c.format, m, "f.hex");
        EXPECT_EQ(m.Shown(), c.shown) << c.what;
        if (c.format != TextFormat::IntelHex16 && c.file.find("01020304") != std::string::npos) {
            EXPECT_EQ(image.At(3), 4) << c.what;   // what the records hold stays read
        }
    }
    // The window's box gives the text alone.
    RecordingMessages m;
    LoadTextImage(":0400000001020304F2\n", TextFormat::IntelHex8, m);
    EXPECT_EQ(m.Shown(), std::vector<std::string>{warning});
}

// A line among the records that is no record is a comment, whatever it
// holds but a line end: FFh in runs (cp1251 я, cp866 no-break spaces),
// NUL, control characters, a vertical tab.  Every record around it is read,
// with no word, in every encoding.
TEST(TextImage, ACommentAmongTheRecordsHoldsAnyByte)
{
    using namespace std::string_literals;
    const std::string noEnd = "W:No end record: the file may be cut; what it holds was read (f.hex)";
    const std::string first = ":020000001122CB\n", second = ":02000200334485\n", end = ":00000001FF\n";
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> shown;
    } cases[] = {
        {"NULs between records", first + std::string(16, '\0') + "\n" + second + end, {}},
        {"FFh bytes between records", first + std::string(8, '\xFF') + "\n" + second + end, {}},
        {"three я between records (cp1251)", first + "; \xFF\xFF\xFF\n" + second + end, {}},
        {"cp866 words aligned by no-break spaces",
         first + "; \x80\xA4\xE0\xA5\xE1\xFF\xFF\xFF\xFF\x87\xAD\xA0\xE7\xA5\xAD\xA8\xA5\n" + second + end, {}},
        {"two FFh between records (сияя in cp1251)", first + "; \xF1\xE8\xFF\xFF\n" + second + end, {}},
        {"a control byte in a line between records", first + "; x\x01y\n" + second + end, {}},
        {"a comment between records", first + "; checked\n" + second + end, {}},
        {"words in UTF-8 between records", first + "; Überprüft\n" + second + end, {}},
        {"words in Latin-1 between records", first + "; \xDC""berpr\xFC""ft\n" + second + end, {}},
        {"words in cp1252 after the records", first + second + end + "; \x93ok\x94\n", {}},
        {"NULs after the end record", first + second + end + std::string(64, '\0'), {}},
        {"an end-of-file mark after the last record", first + second + "\x1A", {noEnd}},
        {"a vertical tab between records", first + "\v\n" + second + end, {}},
        {"bytes before the first record", "\xFF\x01\0\n"s + first + second + end, {}},
    };
    for (const auto& c : cases) {
        for (const auto& [encoding, file] : InEveryEncoding(c.file)) {
            RecordingMessages m;
            const FileImage image = LoadTextImage(file, TextFormat::IntelHex8, m, "f.hex");
            EXPECT_EQ(m.Shown(), c.shown) << c.what << ", " << encoding;
            EXPECT_EQ(image.At(1), 0x22) << c.what << ", " << encoding;
            EXPECT_EQ(image.At(3), 0x44) << c.what << ", " << encoding;
        }
    }
}

// An end-of-text mark (Ctrl+Z) ends the text: a record after it (on the
// next lines or on the mark's own line) is not read and stops the reading
// with its line; marks and other text after it are passed over, and at the
// end of a file the mark ends it.
TEST(TextImage, AnEndOfTextMarkEndsTheText)
{
    const std::string after = kErrorInFile + " (f.hex, line %: a record follows the end-of-text mark (Ctrl+Z), which ends the file)";
    const auto afterAt = [&](int line) {
        std::string text = after;
        return text.replace(text.find('%'), 1, std::to_string(line));
    };
    const std::string noEnd = "W:No end record: the file may be cut; what it holds was read (f.hex)";
    const std::string first = ":020000001122CB\r\n", second = ":02000200334485\r\n", end = ":00000001FF\r\n";
    const std::string sFirst = "S10500001122C7\n", sSecond = "S1050002334481\n", sEnd = "S9030000FC\n";
    const struct {
        const char* what;
        std::string file;
        TextFormat format;
        std::vector<std::string> shown;
        bool secondRead;
    } cases[] = {
        {"a line holding only the mark between records", first + "\x1A\r\n" + second + end, TextFormat::IntelHex8,
         {afterAt(3)}, false},
        {"the mark before a record on its line", first + "\x1A" + second + end, TextFormat::IntelHex8, {afterAt(2)}, false},
        {"the mark after a record on its line", first + ":02000200334485\x1A\r\n" + end, TextFormat::IntelHex8,
         {afterAt(3)}, true},
        {"blanks and marks, then a record", first + "\x1A \x1A\r\n \x1A" + second, TextFormat::IntelHex8,
         {afterAt(3)}, false},
        {"S-records after the mark", sFirst + "\x1A\n" + sSecond + sEnd, TextFormat::Motorola, {afterAt(3)}, false},
        {"a mark ending the file", first + second + end + "\x1A", TextFormat::IntelHex8, {}, true},
        {"marks padding the file", first + second + end + std::string(100, '\x1A'), TextFormat::IntelHex8, {}, true},
        {"records after the end record and a mark", first + second + end + "\x1A\r\n" + first, TextFormat::IntelHex8,
         {afterAt(5)}, true},
        {"text after the mark", first + second + "\x1A\r\n; written by hand\r\n", TextFormat::IntelHex8, {noEnd}, true},
        {"the mark within a record", first + ":020002\x1A" + "00334485\r\n" + end, TextFormat::IntelHex8,
         {kErrorInFile + " (f.hex, line 2: the line ends after 6 of the record's 14 hex digits)",
          kChecksumError + " (f.hex, line 2)"},
         true},   // the cut record's bytes stay, as a bad record's do
    };
    for (const auto& c : cases) {
        RecordingMessages m;
        const FileImage image = LoadTextImage(c.file, c.format, m, "f.hex");
        EXPECT_EQ(m.Shown(), c.shown) << c.what;
        EXPECT_EQ(image.At(1), 0x22) << c.what;
        EXPECT_EQ(image.Has(2), c.secondRead) << c.what;
    }
}

// The tests' text in UTF-16 is its characters: UTF-8 as written, the bytes
// of an 8-bit comment as cp1251.
TEST(TestSupport, TextInUtf16IsItsCharacters)
{
    EXPECT_EQ(test::Utf16Units("; \xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0 \xFF\xA8\xB9"), u"; прошивка яЁ№");
    EXPECT_EQ(test::Utf16Units("запись: L'Haÿ, 𝄞"), u"запись: L'Haÿ, 𝄞");
    EXPECT_EQ(test::Utf16("я:", false), std::string("\xFE\xFF\x04\x4F\x00:", 6));
    EXPECT_EQ(test::Utf16NoBom("\xFF:", true), std::string("\x4F\x04:\x00", 4));
}

// A text file, the format it is read in, the boxes its reading shows in a
// run (the texts name the file) and the cells it stores.
struct StopCase {
    const char* what;
    std::string file;
    TextFormat format;
    std::vector<std::string> shown;
    std::vector<uint32_t> stored;   // every cell the reading gives a value
};

void ExpectStops(const StopCase& c)
{
    for (const auto& [encoding, file] : InEveryEncoding(c.file)) {
        RecordingMessages m;
        const FileImage image = LoadTextImage(file, c.format, m, "f.hex");
        EXPECT_EQ(m.Shown(), c.shown) << c.what << ", " << encoding;
        std::vector<uint32_t> stored;
        for (uint32_t a = 0; a < FileImage::kCells; ++a)
            if (image.Has(a))
                stored.push_back(a);
        EXPECT_EQ(stored, c.stored) << c.what << ", " << encoding;
    }
}

std::string ErrorAt(int line, const std::string& reason)
{
    return kErrorInFile + " (f.hex, line " + std::to_string(line) + ": " + reason + ")";
}

// Something after a record's checksum that begins another record (its
// start mark of either kind, or hex digits alone), with or without blanks
// between, or a whole record after other text there (a form feed, a word),
// stops the reading at that line, in every format; nothing of the line is
// stored, and the column counts characters.  A comment after the checksum
// is passed over, a record in it too.
TEST(TextImage, TwoRecordsOnALineStopTheReading)
{
    const auto second = [](int column) {
        return ErrorAt(1, "another record begins in column " + std::to_string(column) +
                              ", after this record's checksum; each record needs a line of its own");
    };
    const std::string end = ":00000001FF\r\n";
    const std::vector<uint32_t> none, first{0, 1, 2, 3}, both{0, 1, 2, 3, 4, 5, 6, 7};
    const StopCase cases[] = {
        {"two Intel records", ":0400000001020304F2:0400040005060708DE\r\n" + end, TextFormat::IntelHex8, {second(20)}, none},
        {"a blank between", ":0400000001020304F2 :0400040005060708DE\r\n" + end, TextFormat::IntelHex8, {second(21)}, none},
        {"indented, a tab between", "  :0400000001020304F2\t:0400040005060708DE\r\n" + end, TextFormat::IntelHex8,
         {second(23)}, none},
        {"lower case", ":0400000001020304f2:0400040005060708de\r\n" + end, TextFormat::IntelHex8, {second(20)}, none},
        {"the second without its colon", ":0400000001020304F2 0400040005060708DE\r\n" + end, TextFormat::IntelHex8,
         {second(21)}, none},
        {"an S-record after an Intel record", ":0400000001020304F2 S107000405060708DA\r\n" + end,
         TextFormat::IntelHex8, {second(21)}, none},
        {"an end record after the data", ":0400000001020304F2:00000001FF\r\n", TextFormat::IntelHex8, {second(20)}, none},
        {"INHX16", ":0200000001020304F4:0200020005060708E4\r\n" + end, TextFormat::IntelHex16, {second(20)}, none},
        {"S19", "S107000001020304EES107000405060708DA\r\nS9030000FC\r\n", TextFormat::Motorola, {second(19)}, none},
        {"S28, a blank between", "S20800000001020304ED S20800000405060708D9\r\nS804000000FB\r\n", TextFormat::Motorola,
         {second(22)}, none},
        {"S37 in lower case", "s3090000000001020304ecs3090000000405060708d8\r\ns70500000000fa\r\n",
         TextFormat::Motorola, {second(23)}, none},
        {"an S9 after the data", "S107000001020304EE S9030000FC\r\n", TextFormat::Motorola, {second(20)}, none},
        {"on a later line", ":0400000001020304F2\r\n:0400040005060708DE:00000001FF\r\n", TextFormat::IntelHex8,
         {ErrorAt(2, "another record begins in column 20, after this record's checksum; each record needs a line of its own")},
         first},
        {"a form feed between", ":0400000001020304F2\f:0400040005060708DE\r\n" + end, TextFormat::IntelHex8,
         {second(21)}, none},
        {"a word between", ":0400000001020304F2 then:0400040005060708DE\r\n" + end, TextFormat::IntelHex8,
         {second(25)}, none},
        {"a word in Cyrillic between (columns in characters)",
         ":0400000001020304F2 \xD0\xB8:0400040005060708DE\r\n" + end, TextFormat::IntelHex8, {second(22)}, none},
        {"an S-record after a stray character", "S107000001020304EE.S107000405060708DA\r\nS9030000FC\r\n",
         TextFormat::Motorola, {second(20)}, none},
        {"a comment after the checksum", ":0400000001020304F2 ; board 2\r\n:0400040005060708DE Serial 2\r\n" + end,
         TextFormat::IntelHex8, {}, both},
        {"a record put out of use in a comment after the checksum",
         ":0400000001020304F2 ; was :0400040005060708DE\r\n:0400040005060708DE #:0400040005060708DE\r\n" + end,
         TextFormat::IntelHex8, {}, both},
        {"a few hex digits after the checksum", ":0400000001020304F2 ; DEADBEEF\r\n:0400040005060708DE\tDEADBEEF\r\n" + end,
         TextFormat::IntelHex8, {}, both},
    };
    for (const StopCase& c : cases)
        ExpectStops(c);
}

// The end record ends the records: after it, comments, blank lines and end
// records may follow; a record of any other kind (data, address, header,
// count) stops the reading at its line and what came before the end record
// stays read.  A run names the line (Error in file!); the window's reading
// says what it read.
TEST(TextImage, ARecordAfterTheEndRecordStopsTheReading)
{
    const auto after = [](int line, int endLine) {
        return ErrorAt(line, "a record follows the end record of line " + std::to_string(endLine) + ", which ends the records");
    };
    const std::string hex = ":0400000001020304F2\r\n", hexEnd = ":00000001FF\r\n", more = ":0400040005060708DE\r\n";
    const std::string s19 = "S00600004844521B\r\nS107000001020304EE\r\n";
    const std::vector<uint32_t> first{0, 1, 2, 3}, both{0, 1, 2, 3, 4, 5, 6, 7};
    const StopCase cases[] = {
        {"an Intel data record", hex + hexEnd + more + hexEnd, TextFormat::IntelHex8, {after(3, 2)}, first},
        {"an extended address record", hex + hexEnd + ":020000040000FA\r\n" + more + hexEnd, TextFormat::IntelHex8,
         {after(3, 2)}, first},
        {"a start address record", hex + hexEnd + ":0400000500000000F7\r\n", TextFormat::IntelHex8, {after(3, 2)}, first},
        {"an INHX16 data record", ":0200000001020304F4\r\n" + hexEnd + ":0200020005060708E4\r\n", TextFormat::IntelHex16,
         {after(3, 2)}, {0, 1}},
        {"two S19 files put together", s19 + "S9030000FC\r\n" + "S00600004844521B\r\nS107000405060708DA\r\nS9030004F8\r\n",
         TextFormat::Motorola, {after(4, 3)}, first},
        {"an S1 after S9", "S107000001020304EE\r\nS9030000FC\r\nS107000405060708DA\r\n", TextFormat::Motorola,
         {after(3, 2)}, first},
        {"an S2 after S8", "S20800000001020304ED\r\nS804000000FB\r\nS20800000405060708D9\r\n", TextFormat::Motorola,
         {after(3, 2)}, first},
        {"an S3 after S7", "S3090000000001020304EC\r\nS70500000000FA\r\nS3090000000405060708D8\r\n",
         TextFormat::Motorola, {after(3, 2)}, first},
        {"a count record after S9", "S107000001020304EE\r\nS9030000FC\r\nS5030001FB\r\n", TextFormat::Motorola,
         {after(3, 2)}, first},
        {"in lower case", "s107000001020304ee\r\ns9030000fc\r\ns107000405060708da\r\n", TextFormat::Motorola,
         {after(3, 2)}, first},
        {"a record with a bad checksum", hex + hexEnd + ":0400040005060708DF\r\n", TextFormat::IntelHex8, {after(3, 2)},
         first},
        {"a record after a second end record", hex + hexEnd + "\r\n" + hexEnd + more, TextFormat::IntelHex8,
         {after(5, 2)}, first},
        {"hex digits alone after the end record", hex + hexEnd + "0400040005060708DE\r\n", TextFormat::IntelHex8,
         {ErrorAt(3, "the line holds hex digits alone: a record without its start mark \":\"")}, first},
        {"comments and blank lines", hex + more + hexEnd + "\r\n; checked\r\n# by hand\r\n", TextFormat::IntelHex8, {}, both},
        {"words in cp1251", hex + more + hexEnd + "; \xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0\r\n", TextFormat::IntelHex8, {},
         both},
        {"a second end record", hex + more + hexEnd + hexEnd, TextFormat::IntelHex8, {}, both},
        {"S9 twice", "S107000001020304EE\r\nS9030000FC\r\nS9030000FC\r\n", TextFormat::Motorola, {}, first},
        {"NULs after the end record", hex + more + hexEnd + std::string(64, '\0'), TextFormat::IntelHex8, {}, both},
    };
    for (const StopCase& c : cases)
        ExpectStops(c);

    // The window's reading loads what came before and says so.
    RecordingMessages m;
    const FileImage image = LoadTextImage(hex + hexEnd + more + hexEnd, TextFormat::IntelHex8, m);
    EXPECT_EQ(m.Shown(), std::vector<std::string>{"W:Line 3 holds a record after the end record of line 2: the records up "
                                                  "to the end record were read, the rest was not"});
    EXPECT_EQ(image.CountIn(0, FileImage::kCells), 4);
}

// A line of hex digits alone, as many as a record holds at least (9), is a
// record that lost its start mark: it stops the reading, before the first
// record, among the records and after the end record, whether or not its
// length and checksum fit.  Comments, prose and a few hex digits stay
// comments.
TEST(TextImage, ARecordWithoutItsStartMarkStopsTheReading)
{
    const auto bare = [](int line, const char* mark) {
        return ErrorAt(line, std::string("the line holds hex digits alone: a record without its start mark \"") + mark + "\"");
    };
    const std::string hex = ":0400000001020304F2\r\n", hexEnd = ":00000001FF\r\n";
    const std::vector<uint32_t> none, first{0, 1, 2, 3}, both{0, 1, 2, 3, 4, 5, 6, 7};
    const StopCase cases[] = {
        {"an Intel record among the records", hex + "0400040005060708DE\r\n" + hexEnd, TextFormat::IntelHex8,
         {bare(2, ":")}, first},
        {"one whose length and checksum do not fit", hex + "8400040005060708DE\r\n" + hexEnd, TextFormat::IntelHex8,
         {bare(2, ":")}, first},
        {"indented, blanks after it", hex + "  0400040005060708de \t\r\n" + hexEnd, TextFormat::IntelHex8, {bare(2, ":")},
         first},
        {"the first record", "0400000001020304F2\r\n:0400040005060708DE\r\n" + hexEnd, TextFormat::IntelHex8,
         {bare(1, ":")}, none},
        {"the end record", hex + "00000001FF\r\n", TextFormat::IntelHex8, {bare(2, ":")}, first},
        {"an INHX16 record", ":0200000001020304F4\r\n0200020005060708E4\r\n" + hexEnd, TextFormat::IntelHex16,
         {bare(2, ":")}, {0, 1}},
        {"an S1 record without its S", "S107000001020304EE\r\n107000405060708DA\r\nS9030000FC\r\n", TextFormat::Motorola,
         {bare(2, "S")}, first},
        {"an S1 record without S1", "S107000001020304EE\r\n07000405060708DA\r\nS9030000FC\r\n", TextFormat::Motorola,
         {bare(2, "S")}, first},
        {"an S9 record without its S", "S107000001020304EE\r\n9030000FC\r\n", TextFormat::Motorola, {bare(2, "S")}, first},
        {"after an end-of-text mark", hex + "\x1A\r\n0400040005060708DE\r\n", TextFormat::IntelHex8,
         {ErrorAt(3, "a record follows the end-of-text mark (Ctrl+Z), which ends the file")}, first},
        {"prose and short hex among the records",
         hex + "; 0400040005060708DE\r\nchecked 2024\r\nDEADBEEF\r\n:0400040005060708DE\r\n" + hexEnd,
         TextFormat::IntelHex8, {}, both},
    };
    for (const StopCase& c : cases)
        ExpectStops(c);
}

// A whole record after other text on a line that is no comment line (a
// line run into the one before, a mark shifted by junk) would be lost: the
// reading stops there, naming its column.  A comment line may hold a record
// put out of use, and text with a colon or an S that begins no whole record
// stays prose.
TEST(TextImage, ARecordAfterOtherTextOnItsLineStopsTheReading)
{
    const auto after = [](int line, int column) {
        return ErrorAt(line, "a record begins in column " + std::to_string(column) +
                                 ", after other text on its line; put it at the start of a line of its own, or "
                                 "begin the line with ; to keep it as a comment");
    };
    const std::string hex = ":0400000001020304F2\r\n", hexEnd = ":00000001FF\r\n";
    const std::vector<uint32_t> none, first{0, 1, 2, 3}, both{0, 1, 2, 3, 4, 5, 6, 7};
    const StopCase cases[] = {
        {"among the records", hex + "junk:0400040005060708DE\r\n" + hexEnd, TextFormat::IntelHex8, {after(2, 5)}, first},
        {"indented, after a blank", hex + "  was :0400040005060708DE\r\n" + hexEnd, TextFormat::IntelHex8,
         {after(2, 7)}, first},
        {"before the first record", "junk:0400040005060708DE\r\n" + hex + hexEnd, TextFormat::IntelHex8,
         {after(1, 5)}, none},
        {"the end record", hex + "x:00000001FF\r\n", TextFormat::IntelHex8, {after(2, 2)}, first},
        {"an INHX16 record", ":0200000001020304F4\r\n--:0200020005060708E2\r\n" + hexEnd, TextFormat::IntelHex16,
         {after(2, 3)}, {0, 1}},
        {"an S1 record", "S107000001020304EE\r\nnote S107000405060708DA\r\nS9030000FC\r\n", TextFormat::Motorola,
         {after(2, 6)}, first},
        // The column counts characters, in UTF-8 as in an 8-bit code page.
        {"after Russian words", hex + "запись:0400040005060708DE\r\n" + hexEnd, TextFormat::IntelHex8, {after(2, 7)},
         first},
        {"after Russian words in cp1251", hex + "\xE7\xE0\xEF\xE8\xF1\xFC:0400040005060708DE\r\n" + hexEnd,
         TextFormat::IntelHex8, {after(2, 7)}, first},
        {"comments, prose with colons and S, a record with a wrong checksum after text",
         hex + "; was :0400040005060708DE\r\n# :0400040005060708DE\r\nat 12:00 the S1 test ran\r\n"
               "see :0400040005060708DF\r\n:0400040005060708DE\r\n" + hexEnd,
         TextFormat::IntelHex8, {}, both},
    };
    for (const StopCase& c : cases)
        ExpectStops(c);
}

// A broken first record (or any other) is named with its line and why,
// whatever the format: digits that go on after its checksum, a line that
// ends before the record does, a character that is no hex digit.  A line
// of digits is no word record unless its digits are a word record's, so a
// run-on line is not taken for INHX16.
TEST(TextImage, BrokenRecordsAreNamedWithTheirReason)
{
    const std::string zeros = ":" + std::string(1 << 20, '0');
    EXPECT_EQ(GetHexFileKind(zeros), kIntelHexKind);
    EXPECT_EQ(IsIntelHex16(zeros), 0);
    const ShownCase cases[] = {
        {"a colon and a megabyte of zeros", zeros, TextFormat::IntelHex8,
         {kErrorInFile + " (f.hex, line 1: the record's length gives it 10 hex digits, but its line holds 1048576)"}},
        {"digits after the checksum", ":0400000001020304F200\n:00000001FF\n", TextFormat::IntelHex8,
         {kErrorInFile + " (f.hex, line 1: the record's length gives it 18 hex digits, but its line holds 20)"}},
        {"an INHX16 record with digits after the checksum", ":0200000001020304F4FF\n", TextFormat::IntelHex16,
         {kErrorInFile + " (f.hex, line 1: the record's length gives it 18 hex digits, but its line holds 20)"}},
        {"an S-record with digits after the checksum", "S107000001020304EE0\nS9030000FC\n", TextFormat::Motorola,
         {kErrorInFile + " (f.hex, line 1: the record's length gives it 16 hex digits, but its line holds 17)"}},
        {"an S-record cut short", "S1070000010203\n", TextFormat::Motorola,
         {kErrorInFile + " (f.hex, line 1: the line ends after 12 of the record's 16 hex digits)",
          kChecksumError + " (f.hex, line 1)"}},
        {"a colon alone", ":\n", TextFormat::IntelHex8,
         {kErrorInFile + " (f.hex, line 1: the line ends after 0 of the record's 10 hex digits)",
          "W:No end record: the file may be cut; what it holds was read (f.hex)"}},
        {"an indented record with a letter that is no digit", "  :04000000010G0304F2\n", TextFormat::IntelHex8,
         {kErrorInFile + " (f.hex, line 1: column 15 holds a character that is not a hex digit)",
          kChecksumError + " (f.hex, line 1)"}},
        {"text after the checksum", ":0400000001020304F2 ; board 2\n:00000001FF\n", TextFormat::IntelHex8, {}},
    };
    for (const auto& c : cases) {
        RecordingMessages m;
        const FileImage image = LoadTextImage(c.file, c.format, m, "f.hex");
        EXPECT_EQ(m.Shown(), c.shown) << c.what;
        if (c.shown.size() == 1 && c.shown[0].find("but its line holds") != std::string::npos) {
            EXPECT_EQ(image.CountIn(0, FileImage::kCells), 0) << c.what;   // nothing of it is stored
        }
    }
}

TEST(IntelHexRead, EveryLineEndEndsARecordAndCountsOneLine)
{
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        const std::string file = ":020000000102FB" + end + ":020002000304F5" + end + ":02000400050GF1" + end + ":00000001FF" + end;
        RecordingMessages m;
        const FileImage image = LoadTextImage(file, TextFormat::IntelHex8, m, "f.hex");
        EXPECT_EQ(image.At(2), 3) << int(end.size());
        EXPECT_EQ(image.At(3), 4) << int(end.size());
        EXPECT_EQ(m.Shown(), (std::vector<std::string>{
                                 kErrorInFile + " (f.hex, line 3: column 13 holds a character that is not a hex digit)",
                                 kChecksumError + " (f.hex, line 3)"}));
    }
}

// A file of CR-only lines reads as the same file with LF line ends.  (That
// it is read in one pass, as fast as the LF file, is measured by
// bench/imagespeed, not here.)
TEST(IntelHexRead, CrOnlyLinesReadAsLfLines)
{
    // 40000 records of 16 bytes 5Ah (about 1.7 MB), the addresses wrapping at 64 K.
    std::string data;
    for (int i = 0; i < 16; ++i)
        data += "5A";
    std::string records;
    for (uint32_t a = 0; a < 40000; ++a) {
        char record[64];
        const unsigned address = (a * 16) & 0xFFFF;
        const unsigned sum = (0x100 - ((16 + (address >> 8) + (address & 0xFF) + 16 * 0x5A) & 0xFF)) & 0xFF;
        std::snprintf(record, sizeof record, ":10%04X00%s%02X", address, data.c_str(), sum);
        records += record;
        records += '|';
    }
    records += ":00000001FF|";
    const auto withEnds = [&](const std::string& end) {
        std::string file = records;
        for (size_t at = file.find('|'); at != std::string::npos; at = file.find('|', at))
            file.replace(at, 1, end);
        return file;
    };
    RecordingMessages lfMessages, crMessages;
    const FileImage fromLf = LoadTextImage(withEnds("\n"), TextFormat::IntelHex8, lfMessages, "");
    const FileImage fromCr = LoadTextImage(withEnds("\r"), TextFormat::IntelHex8, crMessages, "");
    EXPECT_TRUE(lfMessages.Shown().empty());
    EXPECT_TRUE(crMessages.Shown().empty());
    EXPECT_EQ(fromCr.CountIn(0, 0x10000), 0x10000);
    EXPECT_EQ(fromCr.At(0x1234), fromLf.At(0x1234));
}

// The records' checksums tell word records from byte records; where they
// hold alike, the digits of the first data record.
TEST(HexKind, Inhx16IsToldByChecksumsThenDigits)
{
    struct Case {
        const char* file;
        int expected;
    } cases[] = {
        {":0200000011223344CC\r\n:00000001FF\r\n", 1},  // 2 words, 8 digits
        {":0200000011223344CC\n:00000001FF\n", 1},      // LF only
        {":0200000011223344CC", 1},                      // no line end at all
        {":0400000011223344CC\r\n", 0},                  // 4 bytes, 8 digits
        {":0400000011223344CC\n", 0},
        {":020000040000FA\n", 0},
        {":00000001FF\n", 0},
        {"S1050010ABCD72\n", 0},
        // Records whose checksums fit one reading are of that form, whatever
        // follows them on their lines.
        {":0200000001020304F4\r\n", 1},
        {":0400000001020304F20011223344556677\n", 0},
        {":020000040000FA\n:0200000001020304F4\n", 1},
        {":020000040000FA\n:0400000001020304F2\n", 0},
        {"\xEF\xBB\xBF  :0200000001020304F4\n", 1},
        // A first data record that adds up under both readings does not
        // decide alone: the word record after it makes the file INHX16.
        {":020000000102FB0000\n:020002001122334450\n", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsIntelHex16(c.file), c.expected) << c.file;
}

std::vector<uint8_t> Motorola(std::string_view file, uint32_t start, uint32_t count, RecordingMessages& m)
{
    std::vector<uint8_t> dest(count, 0);
    ReadMotorolaBytes(file, dest, start, m);
    return dest;
}

TEST(MotorolaRead, HeaderWithModuleNameIsReadWithoutMessage)
{
    RecordingMessages m;
    auto dest = Motorola("S00F000068656C6C6F202020202000003C\nS1050010ABCD72\nS9030000FC\n", 0x10, 2, m);
    EXPECT_TRUE(m.Shown().empty());
    EXPECT_EQ(dest, (std::vector<uint8_t>{0xAB, 0xCD}));
}

TEST(MotorolaRead, RecordTypes)
{
    // S1, S2 and S3 carry data with 16-, 24- and 32-bit addresses; S5 and S6
    // count them; S7, S8 and S9 end the records, so an S1 after them is not
    // read (and is reported).
    const char* file =
        "S104000011EA\n"
        "S20500000122D7\n"
        "S3060000000233C4\n"
        "S5030003F9\n"
        "S604000003F8\n"
        "S804000000FB\n";
    RecordingMessages m;
    EXPECT_EQ(Motorola(file, 0, 4, m), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xFF}));
    EXPECT_TRUE(m.Shown().empty());
    for (const char* end : {"S70500000000FA\n", "S804000000FB\n", "S9030000FC\n"}) {
        RecordingMessages m2;
        std::string f = std::string(end) + "S104000011EA\n";
        EXPECT_EQ(Motorola(f, 0, 1, m2), std::vector<uint8_t>{0xFF}) << end;
        EXPECT_EQ(m2.Shown(), std::vector<std::string>{"W:Line 2 holds a record after the end record of line 1: the "
                                                       "records up to the end record were read, the rest was not"})
            << end;
    }
}

TEST(MotorolaRead, WideAddressesBeyondTheImageAreDropped)
{
    // S2 at 0x00FFFE with four bytes: two land, two lie beyond 64 K.
    RecordingMessages m;
    std::vector<uint8_t> dest(2);
    std::vector<uint8_t> low(2);
    const char* file = "S20800FFFE1122334450\nS804000000FB\n";
    ReadMotorolaBytes(file, dest, 0xFFFE, m);
    ReadMotorolaBytes(file, low, 0, m);
    EXPECT_EQ(dest, (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(low, (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_TRUE(m.Shown().empty());
}

TEST(MotorolaRead, ChecksumErrorStops)
{
    RecordingMessages m;
    auto dest = Motorola("S104000011EA\nS1040001225B\nS104000233C6\n", 0, 3, m);
    EXPECT_EQ(m.Shown(), std::vector<std::string>{kChecksumError});
    EXPECT_EQ(dest, (std::vector<uint8_t>{0x11, 0x22, 0xFF}));
}

TEST(MotorolaRead, WordsPackLowByteFirst)
{
    RecordingMessages m;
    std::vector<uint16_t> dest(2);
    EXPECT_EQ(ReadMotorolaWords("S1050010ABCD72\n", dest, 0x10, m), 2);
    EXPECT_EQ(dest, (std::vector<uint16_t>{0xCDAB, 0xFFFF}));
}

TEST(BinaryRead, BytesBeyondTheEndAreUntouched)
{
    std::vector<uint16_t> dest(4, 0xFF);
    EXPECT_EQ(ReadBinaryBytes(std::string("\x01\x02\x03", 3), 1, dest), 2u);
    EXPECT_EQ(dest, (std::vector<uint16_t>{0x02, 0x03, 0xFF, 0xFF}));
    EXPECT_EQ(ReadBinaryBytes("ab", 5, dest), 0u);
}

TEST(BinaryRead, WordsLowFirstOrSwappedAndPastTheEndKeepBlank)
{
    const std::string file("\x34\x12\x78\x56\x9A", 5);
    std::vector<uint16_t> plain(4, 0x3FFF);
    EXPECT_EQ(ReadBinaryWords(file, 0, plain, false), 3u);
    EXPECT_EQ(plain, (std::vector<uint16_t>{0x1234, 0x5678, 0x3F9A, 0x3FFF}));
    std::vector<uint16_t> swapped(4, 0x3FFF);
    ReadBinaryWords(file, 0, swapped, true);
    EXPECT_EQ(swapped, (std::vector<uint16_t>{0x3412, 0x7856, 0x9AFF, 0x3FFF}));
}

std::string Write(std::span<const uint8_t> bytes, uint16_t address)
{
    std::string out;
    WriteIntelHexRecords(out, bytes, address);
    return out;
}

TEST(IntelHexWrite, OneByte)
{
    const uint8_t b[] = {0x3F};
    EXPECT_EQ(Write(b, 0x400E), ":01400E003F72\r\n");
    std::string end;
    WriteIntelHexEnd(end);
    EXPECT_EQ(end, ":00000001FF\r\n");
}

TEST(IntelHexWrite, FortyBytesMakeThreeRecords)
{
    std::vector<uint8_t> bytes(40);
    for (int i = 0; i < 40; ++i)
        bytes[i] = uint8_t(i);
    std::string out = Write(bytes, 0x2100);
    WriteIntelHexEnd(out);
    EXPECT_EQ(out.substr(0, 9), ":10210000");
    size_t second = out.find(":", 1);
    size_t third = out.find(":", second + 1);
    EXPECT_EQ(out.substr(second, 9), ":10211000");
    EXPECT_EQ(out.substr(third, 9), ":08212000");
    EXPECT_EQ(out.substr(out.find(":", third + 1)), ":00000001FF\r\n");
    // It reads back.
    RecordingMessages m;
    std::vector<uint8_t> back(40);
    EXPECT_EQ(ReadIntelHex8(out, back, 0x2100, m), 40);
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(m.Shown().empty());
}

TEST(Files, MissingFileThrowsWithItsName)
{
    try {
        ReadFileBytes("/nonexistent/dir/x.hex");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/x.hex"), std::string::npos);
    }
    EXPECT_THROW(WriteFileBytes("/nonexistent/dir/x.hex", "x"), std::runtime_error);
}

}  // namespace
}  // namespace brennik
