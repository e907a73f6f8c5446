#include "platform/settings_store.h"

#include "platform/user_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string& folderOverride()
{
    static std::string folder;
    return folder;
}

std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Makes the folder and the folders above it where they are missing; the
// error of the first that could not be made.
std::error_code MakeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error;
}

// Held while a process reads a key's file, changes it and puts the new file
// in its place.  Another process (or store) changing the same key meanwhile
// waits for it, and then reads the file with this change in it: without
// the lock each would write its own change over the file as it was before
// both, and one change would be lost.  The lock is taken on a hidden file
// beside the key's (".Brennik.ini.lock"), which stays: the key's file itself
// is replaced by each write and so cannot carry it.  A file that cannot be
// replaced (a mount point, a file with other names) is written in place, so
// a store reading the file holds the lock shared meanwhile: it never reads
// half a write.
std::string lockFileOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    return file.substr(0, slash + 1) + "." + file.substr(slash + 1) + ".lock";
}

class KeyLock {
public:
    enum Kind { Exclusive = LOCK_EX, Shared = LOCK_SH };
    explicit KeyLock(const std::string& file, Kind kind = Exclusive)
    {
        const std::string path = lockFileOf(file);
        // A reader makes nothing: without a lock file no write has begun.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (kind == Exclusive ? O_CREAT : 0), 0666);
        if (fd_ < 0) error_ = errno;
        while (fd_ >= 0 && ::flock(fd_, kind) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
    ~KeyLock()
    {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Why the lock is not held (an errno).
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace

void SettingsStore::setLocation(const std::string& folder) { folderOverride() = folder; }

std::string SettingsStore::userConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return config;
    const char* homeVariable = std::getenv("HOME");
    std::string home = homeVariable ? homeVariable : "";
    if (home.empty()) {
        const struct passwd* account = ::getpwuid(::getuid());
        home = account && account->pw_dir ? account->pw_dir : "";
    }
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home + "/.config";
}

std::string SettingsStore::location()
{
    if (!folderOverride().empty()) return folderOverride();
    return userConfigFolder();
}

std::string SettingsStore::keyFile(const std::string& key) { return location() + "/" + key + ".ini"; }

std::string SettingsStore::lockFile(const std::string& key) { return lockFileOf(keyFile(key)); }

bool SettingsStore::keyExists(const std::string& key)
{
    struct stat st {};
    return ::stat(keyFile(key).c_str(), &st) == 0;
}

bool SettingsStore::deleteKey(const std::string& key)
{
    const std::string file = keyFile(key);
    {
        const KeyLock lock(file);
        ::unlink(file.c_str());
    }
    std::error_code error;
    std::filesystem::remove_all(location() + "/" + key, error);
    return !keyExists(key);
}

SettingsStore::Stamp SettingsStore::stampOf(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec), true};
}

bool SettingsStore::load(const std::string& file, IniDocument& doc, Stamp& stamp, Failure* failure)
{
    // The stamp first: a file replaced while it is read is read again later.
    stamp = stampOf(file);
    const UserFile now = ReadUserFile(file);
    if (!now.ok() && now.error != ENOENT) {
        if (failure) *failure = {file, now.reason};
        return false;
    }
    doc = now.ok() ? IniDocument::parse(now.bytes) : IniDocument();
    return true;
}

SettingsStore::SettingsStore(const std::string& key) : file_(keyFile(key))
{
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        // An empty key; a failure shows later as failed writes.
        (void)MakeFolder(FolderOf(file_));
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) ::close(fd);
    }
    // The file is read by the first read (a store made to write reads it
    // under the lock only).
}

const IniDocument& SettingsStore::current() const
{
    if (stampOf(file_) != stamp_) {
        // Without the lock (a folder where it cannot be made) the file is
        // read all the same.
        const KeyLock lock(file_, KeyLock::Shared);
        load(file_, doc_, stamp_);
    }
    return doc_;
}

bool SettingsStore::change(const std::function<bool(IniDocument&)>& edit)
{
    failure_ = {};
    const std::string folder = FolderOf(file_);
    const std::error_code madeFolder = MakeFolder(folder);
    const KeyLock lock(file_);
    // The file as it is now: another process may have written it since.
    IniDocument doc;
    Stamp stamp;
    if (!lock.held() || !load(file_, doc, stamp, &failure_)) {
        // Not written (a file that cannot be read is not replaced either);
        // this store still reads the new value until the file changes.  (The
        // lock may be held here: the file is read without it.)  A change the
        // file holds already needs no write.
        if (stampOf(file_) != stamp_) load(file_, doc_, stamp_);
        if (!edit(doc_) && failure_.path.empty()) return true;
        // The lock file could not be made beside the key's: the folder (or
        // one above it) is what may not be written.
        if (failure_.path.empty())
            failure_ = {folder, madeFolder ? madeFolder.message() : std::strerror(lock.error())};
        return false;
    }
    const bool changed = edit(doc);
    doc_ = std::move(doc);
    stamp_ = stamp;
    if (!changed) return true;
    if (const UserFile written = WriteUserFile(file_, doc_.text(), InPlaceWrite::OnlyToKeepTheFile); !written.ok()) {
        // The new file is made beside the old one: a file the user may write
        // whose write is refused was refused by its folder.
        const bool byFolder =
            written.error == EACCES && ::faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) == 0;
        failure_ = {byFolder ? folder : file_, written.reason};
        return false;
    }
    stamp_ = stampOf(file_);  // still under the lock: this is the file just written
    return true;
}

bool SettingsStore::sectionExists(const std::string& section) const
{
    const std::vector<std::string> all = sections();
    return std::find(all.begin(), all.end(), section) != all.end();
}

std::vector<std::string> SettingsStore::sections() const { return current().sections(); }

std::optional<std::string> SettingsStore::read(const std::string& section, const std::string& name) const
{
    return current().value(section + "/" + name);
}

std::string SettingsStore::read(const std::string& section, const std::string& name,
                                const std::string& fallback) const
{
    return read(section, name).value_or(fallback);
}

bool SettingsStore::write(const std::string& section, const std::string& name, const std::string& value)
{
    return change([&](IniDocument& doc) { return doc.set(section + "/" + name, value); });
}

bool SettingsStore::write(const std::string& section,
                          const std::vector<std::pair<std::string, std::string>>& values)
{
    return change([&](IniDocument& doc) {
        bool changed = false;
        for (const auto& [name, value] : values) changed = doc.set(section + "/" + name, value) || changed;
        return changed;
    });
}

bool SettingsStore::remove(const std::string& section, const std::string& name)
{
    return change([&](IniDocument& doc) { return doc.remove(section + "/" + name); });
}

bool SettingsStore::removeSection(const std::string& section)
{
    return change([&](IniDocument& doc) { return doc.remove(section); });
}

}  // namespace platform
