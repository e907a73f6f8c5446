// A registry-like store: a key holds sections, a section holds named string
// values.  Each key is an INI file (QSettings) in the user's config folder;
// tests point the folder elsewhere.  Every write and delete is on disk before
// the call returns.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QSettings;

namespace platform {

class SettingsStore {
public:
    // The folder that holds the keys (default: the user's config folder).
    static void setLocation(const std::string& folder);  // empty restores the default
    static std::string location();
    // The file behind a key ("Brennik" -> <location>/Brennik.ini).
    static std::string keyFile(const std::string& key);
    static bool keyExists(const std::string& key);
    // Deletes the key with everything below it; true when nothing is left.
    static bool deleteKey(const std::string& key);

    // Opens the key, creating it when it is missing.
    explicit SettingsStore(const std::string& key);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool sectionExists(const std::string& section) const;
    std::vector<std::string> sections() const;
    std::optional<std::string> read(const std::string& section, const std::string& name) const;
    std::string read(const std::string& section, const std::string& name, const std::string& fallback) const;
    // Creates the section when it is missing.  False when the file could not
    // be written.
    bool write(const std::string& section, const std::string& name, const std::string& value);
    // Several values with one write of the file (none when it holds them all).
    bool write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);
    bool remove(const std::string& section, const std::string& name);
    bool removeSection(const std::string& section);

private:
    bool flush();
    QSettings* settings_;
};

}  // namespace platform
