// How a source file's bytes become the editors' text and go back to bytes.
// The editors hold their text as UTF-8 with CR LF line ends; a file is
// written back in the form it was read in, so that a save of an unchanged
// text gives the file's own bytes again:
//
// - the encoding: UTF-8 (with its byte order mark when the file had one),
//   UTF-16 or UTF-32 told by their byte order mark (little or big endian,
//   the mark kept), or else 8-bit text in a single-byte code page, read one
//   character per byte (Latin-1) so that every byte comes back as it was;
// - the line ends: the file's own (CR LF, LF or CR; a file that mixes them
//   gets the kind it has most of, the first one met on a tie);
// - a last line without a line end stays without one.
//
// A new file, and a file without any line end, is UTF-8 with CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lurvex {

enum class TextEncoding { Utf8, Utf8Bom, EightBit, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
enum class LineEnd { CrLf, Lf, Cr };

struct TextForm {
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnd lineend = LineEnd::CrLf;
    bool lastbreak = true;  // the last line ends with a line end
    friend bool operator==(const TextForm&, const TextForm&) = default;
};

// The first character of a file that no text holds: a control character
// other than tab, the line ends, form feed and Ctrl+Z (DEL too, and in a
// Unicode encoding the C1 controls 80h-9Fh, which in a code page are
// letters), or one the editor would take for a line break (U+2029, U+FDD0,
// U+FDD1).  Such a file is most likely no source at all, and a save would
// not give its bytes back.
struct NotText {
    int line = 0;       // 1-based
    char32_t code = 0;  // the character
    friend bool operator==(const NotText&, const NotText&) = default;
};

struct SourceText {
    std::string text;  // UTF-8, the line ends as in the file
    TextForm form;
    std::optional<NotText> nottext;
};
SourceText decodesource(std::string_view bytes);

// The editor's text (lines ended by CR LF) as bytes in `form`.  An 8-bit
// file that now holds a character its code page has no byte for is written
// as UTF-8 (`form` says so) rather than lose the character.
struct EncodedSource {
    std::string bytes;
    TextForm form;  // the form written
};
EncodedSource encodesource(std::string_view text, const TextForm& form);

// A source file's text as the assembler reads it, byte by byte: UTF-8 and
// 8-bit files as they are (the listing then holds the source's own bytes),
// a file with a byte order mark decoded into UTF-8 without it.
std::string assemblerinput(std::string_view bytes);

// "00h", "9Fh", "U+2029": a character as the texts about it name it.
std::string charactername(char32_t code);

}  // namespace lurvex
