#include "simulator/tools/sourceencoding.h"

#include "simulator/tools/sourcecolors.h"

#include <gtest/gtest.h>

namespace lurvex {
namespace {

using namespace std::string_literals;

// The text as the editor holds it once shown: its lines, each ended by CR LF.
std::string panetext(std::string_view text)
{
    std::string out;
    for (const std::string& line : sourcelines(text)) out += line + "\r\n";
    return out;
}

// UTF-16 and UTF-32 bytes of ASCII text, with their byte order mark.
std::string wide(std::string_view ascii, int width, bool little)
{
    std::string out;
    const auto put = [&](char32_t c) {
        for (int k = 0; k < width; ++k) out += static_cast<char>(c >> (8 * (little ? k : width - 1 - k)) & 0xFF);
    };
    put(0xFEFF);
    for (const char c : ascii) put(static_cast<unsigned char>(c));
    return out;
}

// A file read and written again unchanged gives its own bytes: its
// encoding with its mark, its line ends, its last line with or without one.
TEST(SourceEncoding, AFileReadAndWrittenUnchangedKeepsItsBytes)
{
    using T = TextEncoding;
    using L = LineEnd;
    const struct {
        const char* what;
        std::string bytes;
        std::string text;  // as the editor shows it (UTF-8)
        TextForm form;
    } cases[] = {
        {"CR LF", "\tnop\r\n\tend\r\n", "\tnop\r\n\tend\r\n", {T::Utf8, L::CrLf, true}},
        {"LF", "\tnop\n\tend\n", "\tnop\n\tend\n", {T::Utf8, L::Lf, true}},
        {"CR", "\tnop\r\tend\r", "\tnop\r\tend\r", {T::Utf8, L::Cr, true}},
        {"no line end after the last line", "\tnop\n\tend", "\tnop\n\tend", {T::Utf8, L::Lf, false}},
        {"one line, no line end", "\tend", "\tend", {T::Utf8, L::CrLf, false}},
        {"Ctrl+Z after the last line", "\tend\r\n\x1A", "\tend\r\n\x1A", {T::Utf8, L::CrLf, false}},
        {"empty", "", "", {T::Utf8, L::CrLf, true}},
        {"empty lines", "\n\n", "\n\n", {T::Utf8, L::Lf, true}},
        {"UTF-8", "; caf\xC3\xA9 \xF0\x9F\x98\x80\n", "; caf\xC3\xA9 \xF0\x9F\x98\x80\n", {T::Utf8, L::Lf, true}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF; caf\xC3\xA9\r\n", "; caf\xC3\xA9\r\n", {T::Utf8Bom, L::CrLf, true}},
        {"the mark alone", "\xEF\xBB\xBF", "", {T::Utf8Bom, L::CrLf, true}},
        {"cp1251", "; \xCF\xF0\xE8\xE2\xE5\xF2\r\n", "; \xC3\x8F\xC3\xB0\xC3\xA8\xC3\xA2\xC3\xA5\xC3\xB2\r\n",
         {T::EightBit, L::CrLf, true}},
        {"bytes 80h-9Fh of a code page", "\x80\x9F\xFF\n", "\xC2\x80\xC2\x9F\xC3\xBF\n", {T::EightBit, L::Lf, true}},
        {"UTF-8 cut short", "; x\xC3", "; x\xC3\x83", {T::EightBit, L::CrLf, false}},
        {"UTF-16 LE", wide("\tnop\r\n\tend\r\n", 2, true), "\tnop\r\n\tend\r\n", {T::Utf16LE, L::CrLf, true}},
        {"UTF-16 BE, LF", wide("\tnop\n", 2, false), "\tnop\n", {T::Utf16BE, L::Lf, true}},
        {"UTF-16 LE, a pair of surrogates", "\xFF\xFE\x3D\xD8\x00\xDE\x0A\x00"s, "\xF0\x9F\x98\x80\n",
         {T::Utf16LE, L::Lf, true}},
        {"UTF-16 LE, a character past FFh", "\xFF\xFE\xE9\x00\x1F\x04"s, "\xC3\xA9\xD0\x9F", {T::Utf16LE, L::CrLf, false}},
        {"UTF-32 LE", wide("\tend\r\n", 4, true), "\tend\r\n", {T::Utf32LE, L::CrLf, true}},
        {"UTF-32 BE", wide("\tend\n", 4, false), "\tend\n", {T::Utf32BE, L::Lf, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceText read = decodesource(c.bytes);
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.form, c.form);
        EXPECT_FALSE(read.nottext);
        const EncodedSource written = encodesource(panetext(read.text), read.form);
        EXPECT_EQ(written.bytes, c.bytes);
        EXPECT_EQ(written.form, c.form);
    }
}

// A file that mixes its line ends is written with the kind it has most of,
// the first one met when two are as many; a new text gets CR LF.
TEST(SourceEncoding, MixedLineEndsAndNewText)
{
    const struct {
        std::string bytes;
        LineEnd end;
        std::string written;
    } cases[] = {
        {"a\nb\r\nc\n", LineEnd::Lf, "a\nb\nc\n"},
        {"a\r\nb\nc\r\n", LineEnd::CrLf, "a\r\nb\r\nc\r\n"},
        {"a\rb\nc", LineEnd::Cr, "a\rb\rc"},
        {"a\nb\rc\r\nd\n\r", LineEnd::Lf, "a\nb\nc\nd\n\n"},
    };
    for (const auto& c : cases) {
        const SourceText read = decodesource(c.bytes);
        EXPECT_EQ(read.form.lineend, c.end) << c.bytes;
        EXPECT_EQ(encodesource(panetext(read.text), read.form).bytes, c.written) << c.bytes;
    }
    EXPECT_EQ(encodesource("\tnop\r\n", TextForm{}).bytes, "\tnop\r\n");
    // Text that gets a line end into a file without one: the file's.
    TextForm lf = decodesource("a\n").form;
    EXPECT_EQ(encodesource("a\r\nb\r\n", lf).bytes, "a\nb\n");
}

// Bytes that only look like the start of UTF-16 or UTF-32, or UTF-8 after
// a mark, are read byte by byte and come back as they were.
TEST(SourceEncoding, BytesThatAreNotWhatTheirMarkSaysAreKeptAsBytes)
{
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        std::optional<NotText> nottext;
    } cases[] = {
        {"UTF-16 cut in a character", "\xFF\xFE\x41\x00\x42"s, TextEncoding::EightBit, NotText{1, 0}},
        {"UTF-16 with a lone surrogate", "\xFF\xFE\x00\xD8\x41\x00"s, TextEncoding::EightBit, NotText{1, 0}},
        {"UTF-16 with a trailing surrogate first", "\xFE\xFF\xDC\x00\x00\x41"s, TextEncoding::EightBit, NotText{1, 0}},
        {"UTF-32 past 10FFFFh", "\x00\x00\xFE\xFF\x00\x11\x00\x00"s, TextEncoding::EightBit, NotText{1, 0}},
        {"UTF-16 whose first character is NUL", "\xFF\xFE\x00\x00\x41\x00"s, TextEncoding::Utf16LE, NotText{1, 0}},
        {"a mark and no UTF-8", "\xEF\xBB\xBF\xE9t\xE9"s, TextEncoding::EightBit, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceText read = decodesource(c.bytes);
        EXPECT_EQ(read.form.encoding, c.encoding);
        EXPECT_EQ(read.nottext, c.nottext);
        EXPECT_EQ(encodesource(panetext(read.text), read.form).bytes, c.bytes);
    }
}

// The first character no text holds, in the file's own encoding.
TEST(SourceEncoding, CharactersNoTextHolds)
{
    const struct {
        const char* what;
        std::string bytes;
        std::optional<NotText> nottext;
    } cases[] = {
        {"tab, line ends, form feed, Ctrl+Z", "a\tb\r\nc\nd\re\ff\x1A\n", std::nullopt},
        {"NUL", "\tnop\r\n\tn\0p\r\n"s, NotText{2, 0}},
        {"escape after CR lines", "a\rb\r\x1B", NotText{3, 0x1B}},
        {"DEL", "x\x7F", NotText{1, 0x7F}},
        {"bell in UTF-16", wide("a\n\a", 2, true), NotText{2, 7}},
        {"C1 control in UTF-8", "a \xC2\x85", NotText{1, 0x85}},
        {"85h in a code page is a letter", "a \x85\xE9", std::nullopt},
        {"paragraph separator", "a\n\xE2\x80\xA9", NotText{2, 0x2029}},
        {"line separator stays in its line", "a\xE2\x80\xA8", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(decodesource(c.bytes).nottext, c.nottext) << c.what;
    EXPECT_EQ(charactername(0), "00h");
    EXPECT_EQ(charactername(0x9F), "9Fh");
    EXPECT_EQ(charactername(0x2029), "U+2029");
}

// A character an 8-bit file's code page has no byte for: the file becomes
// UTF-8 rather than lose it.
TEST(SourceEncoding, ACharacterTheCodePageLacksMakesTheFileUtf8)
{
    const TextForm eightbit = decodesource("caf\xE9\n").form;
    const EncodedSource out = encodesource("caf\xC3\xA9 \xE2\x82\xAC\r\n", eightbit);
    EXPECT_EQ(out.bytes, "caf\xC3\xA9 \xE2\x82\xAC\n");
    EXPECT_EQ(out.form.encoding, TextEncoding::Utf8);
    EXPECT_EQ(out.form.lineend, LineEnd::Lf);
}

// The assembler reads UTF-8 and 8-bit files as they are and a file with a
// byte order mark decoded, without it.
TEST(SourceEncoding, WhatTheAssemblerReads)
{
    EXPECT_EQ(assemblerinput("\tmovlw 5 ; \xE9\n"), "\tmovlw 5 ; \xE9\n");
    EXPECT_EQ(assemblerinput("\xEF\xBB\xBF\tmovlw 5\n"), "\tmovlw 5\n");
    EXPECT_EQ(assemblerinput(wide("\tmovlw 5\r\n", 2, false)), "\tmovlw 5\r\n");
    EXPECT_EQ(assemblerinput(wide("\tmovlw 5\r\n", 4, true)), "\tmovlw 5\r\n");
}

}  // namespace
}  // namespace lurvex
