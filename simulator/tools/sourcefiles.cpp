#include "simulator/tools/sourcefiles.h"

#include "simulator/engine/fileread.h"
#include "platform/user_file.h"

#include <QString>
#include <QStringDecoder>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace lurvex {

std::string savetextfile(const std::string& path, std::string_view text)
{
    const std::string reason = writewholefile(path, text);
    if (reason.empty()) return {};
    return "The file " + path + " could not be written: " + reason + ".";
}

std::string opentextfile(const std::string& path, std::string* error)
{
    std::string reason;
    std::optional<std::string> text = readwholefile(path, &reason);
    if (!text) {
        *error = "The file " + path + " could not be read: " + reason + ".";
        return {};
    }
    error->clear();
    return *text;
}

SourceText decodesource(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return {std::string(bytes), false};
    const QByteArray converted = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8();
    return {converted.toStdString(), true};
}

std::string encodesource(std::string_view text, bool latin1)
{
    if (!latin1) return std::string(text);
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() > 0xFF; })) return std::string(text);
    return t.toLatin1().toStdString();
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
    if (run.compiled.ok) run.writeerror = savetextfile(run.asmpath, run.compiled.assembler);
    return run;
}

std::string unsavedquestion(std::string_view caption, Discarding why)
{
    const char* before = why == Discarding::New    ? "starting a new file"
                         : why == Discarding::Open ? "opening another file"
                                                   : "closing";
    return "The text in the window \"" + std::string(caption) + "\" has changed.\r\nSave the changes before " +
           before + "?";
}

DiskLook lookatdisk(const std::string& path, const DiskFile& known)
{
    DiskLook look;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const bool gone = errno == ENOENT || errno == ENOTDIR;
        look.now = {known.exists && !gone, known.bytes};
        look.change = known.exists && gone ? DiskChange::Gone : DiskChange::None;
        return look;
    }
    std::optional<std::string> bytes = readwholefile(path);
    if (!bytes) {
        look.now = known;
        return look;
    }
    look.now = {true, std::move(*bytes)};
    // A file back with the bytes it had (renamed away and back) is no change.
    if (look.now.bytes != known.bytes) look.change = DiskChange::Changed;
    return look;
}

DiskAction diskaction(DiskChange change, bool windowchanged)
{
    switch (change) {
    case DiskChange::None: return DiskAction::Nothing;
    case DiskChange::Changed: return windowchanged ? DiskAction::Ask : DiskAction::Take;
    case DiskChange::Gone: return DiskAction::NoteGone;
    }
    return DiskAction::Nothing;
}

std::string diskchangedquestion(std::string_view caption)
{
    return "The file of the window \"" + std::string(caption) +
           "\" has been changed by another program, and the window's text has changed too.\r\n"
           "Keep the window's text (a save writes it over the file), or take the file's text (the window's "
           "changes are lost)?";
}

std::string disktakennote(std::string_view name)
{
    return std::string(name) + " changed on disk and was reloaded.";
}

std::string diskgonenote(std::string_view name)
{
    return std::string(name) + " is no longer on disk; Save writes it again.";
}

std::string diskkeptnote(std::string_view name)
{
    return "The window keeps its text; " + std::string(name) + " on disk differs.";
}

}  // namespace lurvex
