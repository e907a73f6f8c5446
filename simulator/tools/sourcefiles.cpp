#include "simulator/tools/sourcefiles.h"

#include "simulator/engine/fileread.h"
#include "platform/user_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

namespace lurvex {

std::string savetextfile(const std::string& path, std::string_view text)
{
    const std::string reason = writewholefile(path, text);
    if (reason.empty()) return {};
    return cannotwritetext(path, reason);
}

std::string opentextfile(const std::string& path, std::string* error)
{
    std::string reason;
    std::optional<std::string> text = readwholefile(path, &reason);
    if (!text) {
        *error = cannotreadtext(path, reason);
        return {};
    }
    error->clear();
    return *text;
}

std::string sourcesavename(std::string_view chosen, std::string_view extension)
{
    return std::string(chosen.substr(0, chosen.find('.'))) + std::string(extension);
}

FolderName splitpath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {{}, std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

int listingerrorcount(std::string_view listing)
{
    const size_t eq = listing.rfind('=');
    if (eq == std::string_view::npos) return 0;
    size_t i = eq + 1;
    while (i < listing.size() && listing[i] == ' ') ++i;
    int n = 0;
    while (i < listing.size() && std::isdigit(static_cast<unsigned char>(listing[i])) && n < 100'000'000)
        n = n * 10 + (listing[i++] - '0');
    return n;
}

std::string assemblyfailedtext(int errors)
{
    return "Assembly was not successful.\r\nYour assembler source contains " + std::to_string(errors) +
           (errors == 1 ? " error." : " errors.");
}

// The compiler's output: the BASIC file's name before its first "." + ".asm", in its folder.
static std::string basicoutputpath(std::string_view folder, std::string_view filename)
{
    return std::string(folder) + std::string(filename.substr(0, filename.find('.'))) + ".asm";
}

BasicFileRun compilebasicfile(std::string_view folder, std::string_view basname, std::string_view text,
                              const BasicModel& model, double clockmhz)
{
    BasicFileRun run;
    run.asmpath = basicoutputpath(folder, basname);
    run.compiled = compile(text, model, clockmhz);
    if (!run.compiled.ok) return run;
    // A source named like its output (prog.asm opened as BASIC, or a link to
    // it) would be replaced by it.
    run.writeerror = overwritessource(std::string(folder) + std::string(basname), run.asmpath);
    if (!run.writeerror.empty()) return run;
    run.writeerror = savetextfile(run.asmpath, run.compiled.assembler);
    if (run.writeerror.empty()) notewrite(run.asmpath, run.compiled.assembler, Writer::BasicCompiler);
    return run;
}

std::string unsavedquestion(std::string_view caption, Discarding why, Unsaved what, std::string_view reason)
{
    const char* before = why == Discarding::New    ? "starting a new file"
                         : why == Discarding::Open ? "opening another file"
                                                   : "closing";
    const std::string window = "the window \"" + std::string(caption) + "\"";
    switch (what) {
    case Unsaved::Gone:
        return "The file of " + window + " is no longer on disk; the window's text is its only copy.\r\nSave it " +
               "again before " + before + "?";
    case Unsaved::Unreadable:
        return "The file of " + window + " could not be read (" + std::string(reason) +
               "), so the window's text may be its only copy.\r\nSave the text under another name before " + before +
               "?";
    case Unsaved::Nothing:
    case Unsaved::Changed: break;
    }
    return "The text in " + window + " has changed.\r\nSave the changes before " + before + "?";
}

Unsaved unsavedwork(bool named, bool changed, bool empty, const DiskLook& look)
{
    if (empty) {
        // Nothing to keep; only a file emptied in the window, still there,
        // would be written empty by a save.
        const bool there = !named || (look.now.exists && look.change != DiskChange::Unreadable);
        return changed && there ? Unsaved::Changed : Unsaved::Nothing;
    }
    if (named && look.change == DiskChange::Unreadable) return Unsaved::Unreadable;
    if (changed) return Unsaved::Changed;
    if (named && !look.now.exists) return Unsaved::Gone;
    return Unsaved::Nothing;
}

DiskLook lookatdisk(const std::string& path, const DiskFile& known)
{
    DiskLook look;
    look.now = known;
    platform::UserFile file = platform::ReadUserFile(path);
    if (!file.ok()) {
        // Nothing there (a link that names nothing too) is gone; anything
        // else that fails is there but cannot be compared.
        if (file.error == ENOENT || file.error == ENOTDIR) {
            look.now.exists = false;
            look.change = known.exists ? DiskChange::Gone : DiskChange::None;
        } else {
            look.now.exists = true;
            look.change = DiskChange::Unreadable;
            look.reason = file.reason;
        }
        return look;
    }
    look.now = {true, std::move(file.bytes)};
    // A file back with the bytes it had (renamed away and back) is no change.
    if (look.now.bytes != known.bytes) look.change = DiskChange::Changed;
    return look;
}

bool samefile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
    if (ec) return a == b;
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
    if (ec) return a == b;
    return ca == cb;
}

std::string overwritessource(const std::string& source, const std::string& output)
{
    if (!samefile(output, source)) return {};
    return "The source file '" + source + "' would be overwritten by '" + splitpath(output).name + "'.";
}

SaveOver savetextover(const std::string& path, std::string_view bytes, const DiskFile& known)
{
    SaveOver saved;
    const std::string reason = writewholefile(path, bytes, [&] {
        DiskLook look = lookatdisk(path, known);
        if (look.change == DiskChange::None) return 0;
        saved.differs = std::move(look);
        return ECANCELED;
    });
    if (!saved.differs && !reason.empty()) saved.error = cannotwritetext(path, reason);
    return saved;
}

namespace {

// The last write of each file by one of the program's writers: the file as
// it was then (the same file, not written since) and its bytes.  Its
// modification time tells a write since, even of the same bytes; a change
// of its permissions or other names is no write.
struct Written {
    dev_t device;
    ino_t inode;
    struct timespec modified;
    std::size_t size;
    std::size_t hash;
    Writer who;
};
std::map<std::string, Written>& writes()
{
    static std::map<std::string, Written> all;
    return all;
}

std::string filekey(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

}  // namespace

void notewrite(const std::string& path, std::string_view bytes, Writer who)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    writes()[filekey(path)] = {st.st_dev, st.st_ino, st.st_mtim, bytes.size(), std::hash<std::string_view>{}(bytes),
                               who};
}

Writer writerof(const std::string& path, std::string_view bytes)
{
    const auto it = writes().find(filekey(path));
    struct stat st {};
    if (it == writes().end() || ::stat(path.c_str(), &st) != 0) return Writer::Unknown;
    // Any write since, even of the same bytes, was someone else's.
    const Written& w = it->second;
    const bool same = w.device == st.st_dev && w.inode == st.st_ino && w.modified.tv_sec == st.st_mtim.tv_sec &&
                      w.modified.tv_nsec == st.st_mtim.tv_nsec && w.size == bytes.size() &&
                      w.hash == std::hash<std::string_view>{}(bytes);
    return same ? w.who : Writer::Unknown;
}

DiskAction diskaction(DiskChange change, bool windowchanged)
{
    switch (change) {
    case DiskChange::None: return DiskAction::Nothing;
    case DiskChange::Changed: return windowchanged ? DiskAction::Ask : DiskAction::Take;
    case DiskChange::Gone: return DiskAction::NoteGone;
    case DiskChange::Unreadable: return DiskAction::NoteUnreadable;
    }
    return DiskAction::Nothing;
}

namespace {

// How the texts about a changed file name the program's writers: "changed
// by <who>", "<Who> <did> prog.asm"; did is null for another program.
struct WriterName {
    const char* who;
    const char* did;
};
WriterName writername(Writer who)
{
    switch (who) {
    case Writer::BasicCompiler: return {"the BASIC compiler", "rewrote"};
    case Writer::Assembler: return {"the assembler", "rewrote"};
    case Writer::AssemblerWindow: return {"the Assembler window", "saved"};
    case Writer::BasicWindow: return {"the BASIC Compiler window", "saved"};
    case Writer::Unknown: break;
    }
    return {"another program", nullptr};
}

// The start of a note about a file that `who` changed.
std::string changedby(Writer who, const std::string& name)
{
    const WriterName writer = writername(who);
    if (!writer.did) return name + " changed on disk";
    std::string text = std::string(writer.who) + " " + writer.did + " " + name;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

std::string diskchangedquestion(std::string_view caption, Writer who)
{
    return "The file of the window \"" + std::string(caption) + "\" has been changed by " + writername(who).who +
           ", and the window's text has changed too.\r\n"
           "Keep the window's text (a save writes it over the file), or take the file's text (the window's "
           "changes are lost)?";
}

std::string cannotcomparetext(std::string_view path, std::string_view reason)
{
    return cannotreadtext(path, reason) +
           "\r\nIt cannot be compared with the text the window last read: another program may have changed it.\r\n"
           "Nothing was written; Save As saves the window's text under another name.";
}

std::string keptchangingtext(std::string_view path)
{
    return "The file '" + std::string(path) + "' changed again each time the window was about to save it.\r\n"
           "Nothing was written.";
}

DiskStatus afterdiskevent(const DiskStatus& shown, DiskEvent event, Writer who, std::string_view reason,
                          std::optional<NotText> nottext)
{
    DiskStatus next{shown.note, shown.who, shown.reason, shown.nottext};
    const auto note = [&](DiskNote n, Writer w = Writer::Unknown, std::string r = {}) {
        next.note = n;
        next.who = w;
        next.reason = std::move(r);
    };
    switch (event) {
    case DiskEvent::Opened:
        note(DiskNote::None);
        next.nottext = nottext;
        break;
    case DiskEvent::Saved:
        // The file holds the window's text now; a reload that brought the
        // text is still what happened to it.
        if (shown.note != DiskNote::Reloaded) note(DiskNote::None);
        next.nottext.reset();
        break;
    case DiskEvent::Same:
        // The file is there as the window knows it: back, readable again, or
        // back as last read after it differed, so a save asks nothing.
        if (shown.note == DiskNote::Gone || shown.note == DiskNote::Unreadable || shown.note == DiskNote::Differs)
            note(DiskNote::None);
        break;
    case DiskEvent::Reloaded:
        note(DiskNote::Reloaded, who);
        next.nottext = nottext;
        break;
    case DiskEvent::Gone: note(DiskNote::Gone); break;
    case DiskEvent::Unreadable: note(DiskNote::Unreadable, Writer::Unknown, std::string(reason)); break;
    case DiskEvent::Asking: note(DiskNote::Asking, who); break;
    case DiskEvent::KeptMine: note(DiskNote::KeptMine); break;
    case DiskEvent::Differs: note(DiskNote::Differs, who); break;
    }
    return next;
}

namespace {

// "<what> holds characters that are not text (00h in line 2)".
std::string nottextfact(std::string_view what, const NotText& first)
{
    return std::string(what) + " holds characters that are not text (" + charactername(first.code) + " in line " +
           std::to_string(first.line) + ")";
}

}  // namespace

// What matters comes first: the status line shows two lines and the
// tooltip the whole note.
std::string diskstatustext(const DiskStatus& status, std::string_view name)
{
    const std::string n(name);
    std::string text;
    switch (status.note) {
    case DiskNote::None: break;
    case DiskNote::Reloaded:
        text = status.who == Writer::Unknown ? n + " changed on disk and was reloaded."
                                             : changedby(status.who, n) + "; it was reloaded.";
        break;
    case DiskNote::Gone: text = n + " is no longer on disk; Save writes it again."; break;
    case DiskNote::Unreadable:
        text = n + " cannot be read (" + status.reason + "), so Save will not write over it.";
        break;
    case DiskNote::Asking: text = changedby(status.who, n) + "; asking which text to keep."; break;
    case DiskNote::Differs: text = changedby(status.who, n) + "; Save asks which text to keep."; break;
    case DiskNote::KeptMine: text = "The window keeps its text; " + n + " on disk differs."; break;
    }
    if (status.nottext) {
        if (!text.empty()) text += ' ';
        text += nottextfact(n, *status.nottext) + "; Save asks first.";
    }
    return text;
}

std::string nottextwarning(std::string_view path, const NotText& first)
{
    return nottextfact("The file '" + std::string(path) + "'", first) + ", so it may not be a source file.\r\n"
           "Save, Assemble and Compile ask before they write the window's text over it.";
}

std::string nottextquestion(std::string_view path, const NotText& first)
{
    return nottextfact("The file '" + std::string(path) + "'", first) +
           ", which the window may not give back as they were.\r\n"
           "Write the window's text over the file?";
}

std::string notsavedtext(std::string_view name, std::string_view done)
{
    return std::string(name) + " was not saved, so it was not " + std::string(done) + ".";
}

}  // namespace lurvex
