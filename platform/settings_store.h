// A registry-like store: a key holds sections, a section holds named string
// values.  Each key is an INI file (platform/ini_file.h) in the user's config
// folder; tests point the folder elsewhere.  Every write and delete is on
// disk before the call returns: the file is read again, changed and replaced
// whole (a new file renamed over it; written in place where it cannot be
// replaced, see WriteUserFile) while a lock beside it is held, so programs
// that write the same key at once lose none of each other's values.
#pragma once

#include "platform/ini_file.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class SettingsStore {
public:
    // The folder that holds the keys (default: the user's config folder).
    static void setLocation(const std::string& folder);  // empty restores the default
    static std::string location();
    // The user's config folder: $XDG_CONFIG_HOME when it is set and
    // absolute, else $HOME/.config (the account's home when HOME is not set).
    static std::string userConfigFolder();
    // The file behind a key ("Brennik" -> <location>/Brennik.ini).
    static std::string keyFile(const std::string& key);
    // The lock file beside it (<location>/.Brennik.ini.lock), which stays.
    static std::string lockFile(const std::string& key);
    static bool keyExists(const std::string& key);
    // Deletes the key with everything below it; true when nothing is left.
    static bool deleteKey(const std::string& key);

    // Opens the key, creating it when it is missing.
    explicit SettingsStore(const std::string& key);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads see the file as it is: it is read again when it has changed
    // since (written by another store or process).
    bool sectionExists(const std::string& section) const;
    std::vector<std::string> sections() const;
    std::optional<std::string> read(const std::string& section, const std::string& name) const;
    std::string read(const std::string& section, const std::string& name, const std::string& fallback) const;
    // Creates the section when it is missing.  False when the file could not
    // be written.  A value the file already holds is not written again.
    bool write(const std::string& section, const std::string& name, const std::string& value);
    // Several values with one write of the file (none when it holds them all).
    bool write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);
    bool remove(const std::string& section, const std::string& name);
    bool removeSection(const std::string& section);

    // Why the last write, remove or removeSection failed: the file or folder
    // that could not be made, read or written, and the system's text for
    // the error.  Empty when it succeeded.
    struct Failure {
        std::string path;
        std::string reason;
        bool operator==(const Failure&) const = default;
    };
    const Failure& failure() const { return failure_; }

private:
    // Reads the file again, applies `edit` and writes the file when it
    // changed anything.
    bool change(const std::function<bool(IniDocument&)>& edit);
    const IniDocument& current() const;
    // What identifies one version of the file (a write puts a new file in
    // its place; another program may write it in place).
    struct Stamp {
        unsigned long long device = 0, inode = 0, size = 0;
        long long seconds = 0, nanoseconds = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::string& file);
    // Reads the file with the stamp it had before it was read; false (and
    // why, when `failure` is given) when it exists and cannot be read.
    static bool load(const std::string& file, IniDocument& doc, Stamp& stamp, Failure* failure = nullptr);
    std::string file_;
    Failure failure_;
    mutable IniDocument doc_;
    mutable Stamp stamp_;
};

}  // namespace platform
