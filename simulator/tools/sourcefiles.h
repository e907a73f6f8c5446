// What the source editors do with files and names: atomic saves with the
// system's reason on failure, the document name rules, the compiler run that
// writes its assembler output beside the BASIC file, and the error count
// read from an assembler listing.
#pragma once

#include "simulator/tools/basiccompiler.h"
#include "simulator/tools/sourceencoding.h"

#include <optional>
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

// A chosen save name: cut before its first "." and given `extension`
// (".asm", ".bas"): "test.one.txt" -> "test.asm".
std::string sourcesavename(std::string_view chosen, std::string_view extension);

// Splits a chosen path into its folder (with the final '/') and name.
struct FolderName {
    std::string folder;
    std::string name;
};
FolderName splitpath(std::string_view path);

// The question asked before the text of an editor window (its caption,
// "Assembler - prog.asm") is discarded while it is nowhere else (see
// Unsaved): by closing the window or the program, by New, or by opening
// another file in its place.  The answers are Save, Discard and Cancel;
// Save writes the file again, or, for a file that cannot be read, saves
// under another name.
enum class Discarding { Close, New, Open };
enum class SaveAnswer { Save, Discard, Cancel };
// Why the text is nowhere else: it changed, its file is gone, or its file
// cannot be read (`reason` says why).
enum class Unsaved { Nothing, Changed, Gone, Unreadable };
std::string unsavedquestion(std::string_view caption, Discarding why = Discarding::Close,
                            Unsaved what = Unsaved::Changed, std::string_view reason = {});

// The number after the last "=" of a listing (blanks skipped, digits only;
// none gives 0).
int listingerrorcount(std::string_view listing);
std::string assemblyfailedtext(int errors);

// Compiles the BASIC text and writes the assembler source beside the .bas
// file (`folder` + name before its first "." + ".asm").  On a compile
// error nothing is written, nor when the output would replace the source
// itself (a source named prog.asm, or a link to it).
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
// gone (deleted, renamed away, a link that names nothing), or there but not
// readable, so that it cannot be compared with what the window knows: a
// file the user may not read, a folder, FIFO or device in its place, a file
// grown past what the program reads, a failing read.
enum class DiskChange { None, Changed, Gone, Unreadable };
struct DiskLook {
    DiskChange change = DiskChange::None;
    DiskFile now;        // the file as it is now, its bytes read when they changed (as known when unreadable)
    std::string reason;  // why it could not be read ("Permission denied")
};
DiskLook lookatdisk(const std::string& path, const DiskFile& known);

// Whether two paths name one file (the same name, a link to it, another
// name of it).
bool samefile(const std::string& a, const std::string& b);
// The refusal of a tool's run whose output (a compiler's .asm, an
// assembler's .lst or .hex) is the source file itself by one of its names:
// "The source file '<source>' would be overwritten by '<output's name>'.",
// else "".
std::string overwritessource(const std::string& source, const std::string& output);

// Writes an editor's bytes over its file only while the file is still as
// `known`: it is looked at again right before the new file takes its place
// (platform::WriteUserFile's last look).  When it is not, nothing is
// written and `differs` says what it is now.
struct SaveOver {
    std::string error;               // "" when written (or not as known)
    std::optional<DiskLook> differs;  // the file was not as known: nothing written
};
SaveOver savetextover(const std::string& path, std::string_view bytes, const DiskFile& known);

// Which of the program's own writers last wrote a file: the editors'
// saves, the BASIC compiler's output and the assembler's listing and image
// are noted with their bytes, so that a window that finds its file changed
// can say who changed it.  Unknown: none of them, or other bytes since.
enum class Writer { Unknown, BasicCompiler, Assembler, AssemblerWindow, BasicWindow };
void notewrite(const std::string& path, std::string_view bytes, Writer who);
Writer writerof(const std::string& path, std::string_view bytes);

// What the window does about it: nothing; takes the file's text (its own
// text is as last read or saved, so nothing is lost) and says so; asks
// whether to keep its own text or take the file's (both would be lost
// otherwise); says the file is gone (its text stays, a save writes it
// again); or says the file cannot be read, so that it cannot be compared
// (its text stays, and no save writes over the file).
enum class DiskAction { Nothing, Take, Ask, NoteGone, NoteUnreadable };
DiskAction diskaction(DiskChange change, bool windowchanged);

// The answers to the question of DiskAction::Ask.
enum class DiskAnswer { KeepMine, TakeFile, Cancel };
std::string diskchangedquestion(std::string_view caption, Writer who = Writer::Unknown);
// The refusal of a save over a file that cannot be compared.
std::string cannotcomparetext(std::string_view path, std::string_view reason);
// The refusal of a save whose file changes again each time it is asked about.
std::string keptchangingtext(std::string_view path);

// The window's status line says what is true of its file now.  Each event
// sets it; a look that finds the file as the window knows it (Same) ends
// the notes it makes untrue (gone, unreadable, differs: the file is back as
// the window last read or saved it), a save ends all but a reload (the text
// saved is the one reloaded), and another document (New, Open) ends them
// all.  Besides, a text read from a file that holds characters no text
// holds says so until the window writes the file or reads another.
enum class DiskNote { None, Reloaded, Gone, Unreadable, Asking, Differs, KeptMine };
enum class DiskEvent {
    Opened,      // New, Open: another document
    Saved,       // the window's text written to the file
    Same,        // a look found the file as the window knows it
    Reloaded,    // the file's new text taken (unchanged window, or Take the File's)
    Gone,
    Unreadable,
    Asking,      // the question whether to keep the window's text is up
    KeptMine,    // answered Keep Mine: the file differs until a save
    Differs,     // the file changed under a changed window, not asked yet or cancelled: a save asks
};
struct DiskStatus {
    DiskNote note = DiskNote::None;
    Writer who = Writer::Unknown;    // of Reloaded, Asking and Differs
    std::string reason;              // of Unreadable
    std::optional<NotText> nottext;  // of the text Opened or Reloaded
};
DiskStatus afterdiskevent(const DiskStatus& shown, DiskEvent event, Writer who = Writer::Unknown,
                          std::string_view reason = {}, std::optional<NotText> nottext = {});
std::string diskstatustext(const DiskStatus& status, std::string_view name);

// What Assemble and Compile say when their save did not happen ("assembled",
// "compiled").
std::string notsavedtext(std::string_view name, std::string_view done);

// Whether closing, New or Open would drop text that is nowhere else, and
// why, from the window's state and a look at its file.  An empty window
// holds nothing that a save could keep, unless it was emptied from a file
// that is still there to be written.
Unsaved unsavedwork(bool named, bool changed, bool empty, const DiskLook& look);

// A file whose bytes are no text (see NotText): the warning when it is
// opened, and the question before the window's text is written over it
// (No keeps it).
std::string nottextwarning(std::string_view path, const NotText& first);
std::string nottextquestion(std::string_view path, const NotText& first);

}  // namespace lurvex
