// What the source editors do with files and names: atomic saves with the
// system's reason on failure, the document name rules, the compiler run that
// writes its assembler output beside the BASIC file, and the error count
// read from an assembler listing.
#pragma once

#include "simulator/tools/basiccompiler.h"

#include <string>
#include <string_view>

namespace lurvex {

// Writes `text` to `path` as every user's file is written
// (platform::WriteUserFile: replaced whole, keeping its owner, permissions,
// other names and attributes), so a failed write leaves the old file as it
// was.  Returns "" or the message
// "The file '<path>' could not be written: <reason>." with the system's
// reason ("No space left on device").
std::string savetextfile(const std::string& path, std::string_view text);

// Reads a source file; "" in *error when it worked, else
// "The file '<path>' could not be read: <reason>."
std::string opentextfile(const std::string& path, std::string* error);

// A source file's bytes as the editor's (UTF-8) text: as they are when
// they are valid UTF-8, otherwise read as Latin-1 (one character per byte),
// so that a file written in a single-byte code page survives a save.
struct SourceText {
    std::string text;
    bool latin1 = false;
};
SourceText decodesource(std::string_view bytes);
// The editor's text back in its file's encoding: Latin-1 when the file was
// read so and every character fits, otherwise UTF-8.
std::string encodesource(std::string_view text, bool latin1);

// A chosen save name: cut before its first "." and given `extension`
// (".asm", ".bas"): "test.one.txt" -> "test.asm".
std::string sourcesavename(std::string_view chosen, std::string_view extension);

// Splits a chosen path into its folder (with the final '/') and name.
struct FolderName {
    std::string folder;
    std::string name;
};
FolderName splitpath(std::string_view path);

// The question asked before the changed text of an editor window (its
// caption, "Assembler - prog.asm") is discarded: by closing the window or
// the program, by New, or by opening another file in its place.  The
// answers are Save, Discard and Cancel.
enum class Discarding { Close, New, Open };
enum class SaveAnswer { Save, Discard, Cancel };
std::string unsavedquestion(std::string_view caption, Discarding why = Discarding::Close);

// The number after the last "=" of a listing (blanks skipped, digits only;
// none gives 0).
int listingerrorcount(std::string_view listing);
std::string assemblyfailedtext(int errors);

// Compiles the BASIC text and writes the assembler source beside the .bas
// file (`folder` + name before its first "." + ".asm").  On a compile
// error nothing is written.
struct BasicFileRun {
    BasicCompileResult compiled;
    std::string asmpath;
    std::string writeerror;  // "" when the output was written
};
BasicFileRun compilebasicfile(std::string_view folder, std::string_view basname, std::string_view text,
                              const BasicModel& model, double clockmhz);

// An editor's file as the window last read or wrote it: whether it was
// there, and its bytes.  Compared with the file on disk it tells whether
// something else has written it since.  The bytes themselves are compared:
// a file's time and size can stay the same across two quick writes.
struct DiskFile {
    bool exists = false;
    std::string bytes;
};

// What became of the file since `known`: unchanged (also when it was
// touched or written again with the same bytes), written with other bytes,
// or gone (deleted, renamed away).  A file that cannot be read counts as
// unchanged: the next save reports why.
enum class DiskChange { None, Changed, Gone };
struct DiskLook {
    DiskChange change = DiskChange::None;
    DiskFile now;  // the file as it is now, its bytes read when they changed
};
DiskLook lookatdisk(const std::string& path, const DiskFile& known);

// What the window does about it: nothing; takes the file's text (its own
// text is as last read or saved, so nothing is lost) and says so; asks
// whether to keep its own text or take the file's (both would be lost
// otherwise); or says the file is gone (its text stays, a save writes it
// again).
enum class DiskAction { Nothing, Take, Ask, NoteGone };
DiskAction diskaction(DiskChange change, bool windowchanged);

// The answers to the question of DiskAction::Ask.
enum class DiskAnswer { KeepMine, TakeFile, Cancel };
std::string diskchangedquestion(std::string_view caption);
// The window's notes in its status line.
std::string disktakennote(std::string_view name);
std::string diskgonenote(std::string_view name);
std::string diskkeptnote(std::string_view name);

}  // namespace lurvex
