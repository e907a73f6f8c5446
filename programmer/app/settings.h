// The programmer's settings: one key "Brennik" with one section "Settings"
// of string values.  Integers are decimal text (a text that is no number
// reads as the default), switches "0" and "1" (any number but 0 is on).  A
// missing value or section reads as the default; a read creates nothing.
// Every write is stored at once, except in a run without the window (see
// DeferSettingsWrites).
#pragma once

#include "platform/settings_store.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brennik {

inline constexpr const char* kSettingsKey = "Brennik";
inline constexpr const char* kSettingsSection = "Settings";
// The file associations' store, a key beside the settings'.
inline constexpr const char* kAssociationKey = "BrennikClasses";

// The files of the program's settings: the keys of the settings and of the
// file associations, each with the lock file beside it.  An image saved
// over one of them would destroy the settings.
std::vector<std::string> SettingsFiles();

enum class SettingType { Integer, Boolean, String };

struct SettingInfo {
    std::string name;
    SettingType type;
    std::string defaultText;  // as stored: decimal text, "0"/"1" or the string
};

// Every value of the section with its type and default; the numbered lists
// appear one entry per number (RecDevice0..7, File0..7, Index0..7,
// Device1..4).
const std::vector<SettingInfo>& SettingsTable();
// The entry of a value name, or nullptr.
const SettingInfo* FindSetting(const std::string& name);

// Decimal text to a number by the one rule for numbers (readNumber:
// leading blanks, a sign and leading zeros allowed); fallback for anything
// else, and for a number beyond the int range.
int ParseInteger(const std::string& text, int fallback);
// A switch as stored: a decimal number (0 is off, any other on) or one of
// true/false, yes/no, on/off in any case; fallback for anything else.
bool ParseBoolean(const std::string& text, bool fallback);

// Opens the store (creating the key when missing) for reads and writes of the
// section.
class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int ReadInteger(const std::string& name, int fallback) const;
    bool ReadBool(const std::string& name, bool fallback) const;
    std::string ReadString(const std::string& name, const std::string& fallback) const;
    // The same with the table's default.
    int Integer(const std::string& name) const;
    bool Boolean(const std::string& name) const;
    std::string String(const std::string& name) const;

    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    void WriteString(const std::string& name, const std::string& value);

private:
    // A deferred write, else the stored value.
    std::optional<std::string> Value(const std::string& name) const;
    struct Store;
    Store* store_;
};

// A run without the window stores what it changes once, at its end: from
// DeferSettingsWrites on, writes are kept in memory (and read back from
// there) until StoreDeferredSettings writes them all in one go.  It gives
// back why they could not be stored (the file or folder and the system's
// reason), or nothing when they were (or none were kept).
void DeferSettingsWrites();
std::optional<platform::SettingsStore::Failure> StoreDeferredSettings();

// The first start: the key exists and has no section "Settings" (opening the
// store at start-up creates the key, so nothing was ever written).
bool IsFirstStart();

// The stored Language value made valid (English while nothing is stored);
// the store is read, nothing is created.  The command line's lines are in
// this language from the first one on.
int StoredLanguage();

// The device a start selects: the stored Device when an enabled device item
// bears it, else the first device of the list; the store is read, nothing
// is created.
int StoredStartDevice();

// Menu "Clear Settings": after a Yes to text 126, and a true from
// `restartMayGoOn` when given (the window's question about work the restart
// would lose: false leaves everything as it was), deletes the key with all
// below it, stops and removes the port-access service on a protected system,
// shows text 136 and restarts the program.
void Clearsettings1Click(const std::function<bool()>& restartMayGoOn = {});

// Language text n for this unit's messages.  Until the program points it at
// the language tables (SetSettingsTextSource(&LangText)), the English texts
// answer.
const std::string& SettingsText(int n);
void SetSettingsTextSource(const std::string& (*source)(int n));

}  // namespace brennik
