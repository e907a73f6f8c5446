// The texts and boxes of the image readers and the file commands.  They
// speak to the user only through the platform's message service, so tests
// hand in a recorder and the readers stay pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
class MessageService;
}

namespace brennik {

// Language text numbers used by the file routines (LangText).
enum FileTextId : int {
    kTextNotForEeprom = 47,     // "This filetype is not supported for eeprom files."
    kTextSwapBytes = 48,        // "Do you want to swap bytes?"
    kTextNoConfig = 49,         // "The file does not contain any configuration information!"
    kTextNoId = 50,             // "The file does not contain a device ID value!"
    kTextBrennikError = 86,     // "Brennik error: "
    kTextErrorInFile = 128,     // "Error in file!"
    kTextChecksumError = 129,   // "Checksum error!"
};

// The boxes the file routines show: errors with a Cancel button only,
// warnings and information with OK, questions with Yes and No.
void ShowFileError(platform::MessageService& messages, const std::string& text);
void ShowFileWarning(platform::MessageService& messages, const std::string& text);
void ShowFileInformation(platform::MessageService& messages, const std::string& text);
bool AskFileQuestion(platform::MessageService& messages, const std::string& text);  // true for Yes
// A question whose Yes loses something: No is the default button.
bool AskFileQuestionDefaultNo(platform::MessageService& messages, const std::string& text);

// Where a record the readers report lies, as a run without the window names
// it after the error text: " (file, line 3)", with a reason
// " (file, line 3: record type 06 is unknown)"; line 0 names the file alone,
// " (file)".  Every such place is built here.
std::string RecordPlace(const std::string& fileName, int line, const std::string& reason = {});

// Kind 1: a bad hex digit pair (text 128); kind 2: a failed record checksum
// (text 129).  `where` follows the text as it stands (" (file, line 3)" in a
// run without the window; the window's boxes show the text alone).
void ShowHexFileError(platform::MessageService& messages, int kind, const std::string& where = {});

// The length of the UTF-8 sequence of a printable character (U+00A0 and
// above) at text[i], whose byte is 80h or above, or 0: a stray or overlong
// byte, a surrogate, a code point above U+10FFFF, or a C1 control
// (U+0080..U+009F, which terminals take as commands).
size_t PrintableUtf8Length(std::string_view text, size_t i);

// A file name as every message gives it: in double quotes, with a quote, a
// backslash, a control character (a newline, a tab, an escape, ...) and a
// byte that is no part of UTF-8 text written as an escape (\", \\, \n, \r,
// \t, \xHH), so that a name can neither split a line of a run's standard
// error nor end its quotes early.
std::string QuotedFileName(std::string_view name);

}  // namespace brennik
