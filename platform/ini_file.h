// The text of a settings file: "[Section]" lines, "key=value" lines and
// comments, in the form the users' existing Brennik.ini and Lurvex.ini have.
//
// A value is named by a path: "Section/key".  In the file the first part is
// the section; further parts stay in the key, joined by "\" (the simulator's
// "A/D Conversion Time" is "A\D%20Conversion%20Time" under [Settings]).  A
// key with one part lies outside every section, under [General] (a section
// really named "General" is written "[%General]").
//
// Keys and section names keep letters, digits and "-._" as they are; any
// other character is written %XX (up to U+00FF) or %UXXXX (each UTF-16 unit
// of the rest).  Values are text: a value that begins or ends with a blank
// or holds , ; or = is put in quotes; " and \ are written \" and \\; control
// characters as \t, \n, \r, ... or \xH; other characters as their UTF-8
// bytes; a leading @ is doubled.  Reading takes the same and a little more
// (a ; comment after a value, \ at the end of a line continuing it, octal
// escapes, the @String(...) form).
//
// Lines are kept as they were read: a change rewrites only the lines of the
// values it sets or removes; comments, unknown sections and keys stay, to
// the letter.  A rewritten line keeps its line end (CR LF or LF); a new line
// takes the one the file's first line has.  NUL bytes that end the file (the
// room of a write in place that was killed) are left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
public:
    static IniDocument parse(std::string_view text);
    // The file's text with the changes made since it was read.
    std::string text() const;

    // The value at path (its last line when the file holds it twice), or
    // nothing when it is missing or is not text.
    std::optional<std::string> value(std::string_view path) const;
    // The sections that hold a value (the first parts of the paths with more
    // than one part), sorted.
    std::vector<std::string> sections() const;

    // Sets the value; false when it already held it (nothing changed).
    bool set(std::string_view path, std::string_view value);
    // Removes the value and everything below it (a whole section: its lines,
    // comments included); false when there was nothing.
    bool remove(std::string_view path);

private:
    struct Line {
        enum Kind { Other, Header, Entry } kind = Other;
        std::string raw;      // as in the file, without its line end
        std::string section;  // Header: its section; Entry: the section it stands in
        std::string path;     // Entry: the full path
        std::optional<std::string> value;
    };
    // The last line gets its line end (a change makes the text end with one).
    void endLastLine();
    // A line the document adds, with the file's line end.
    std::string newLine(std::string raw) const;

    std::vector<Line> lines_;
    bool finalNewline_ = true;  // the text ended with a line end (or was empty)
    bool crlf_ = false;         // the file's lines end with CR LF
};

// The forms of one value, one key part or one section name as written in
// the file and as read back.  Exposed for the tests.
std::string EncodeIniValue(std::string_view value);
std::optional<std::string> DecodeIniValue(std::string_view text);
std::string EncodeIniKey(std::string_view part);
std::string DecodeIniKey(std::string_view text);
// The path with empty parts dropped ("/a//b/" is "a/b").
std::string NormalIniPath(std::string_view path);

}  // namespace platform
