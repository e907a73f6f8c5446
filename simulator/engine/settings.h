// The simulator's settings: text values under value names, numbers as
// decimal text, switches as "ON"/"OFF".  They live in a per-user store that
// the platform provides; the engine reaches it through `SettingsBackend`.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lurvex {

class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // The stored text, or nothing when the value is missing or unreadable.
    virtual std::optional<std::string> value(const std::string& name) = 0;
    // Failures are silent: the defaults apply on the next read.
    virtual void setvalue(const std::string& name, const std::string& text) = 0;
};

// The simulator's values in the per-user settings store of the platform:
// key "Lurvex", section "Settings".  Nothing is cached: every read and write
// goes to the store.
class UserSettings : public SettingsBackend {
public:
    static constexpr const char* key = "Lurvex";
    static constexpr const char* section = "Settings";
    std::optional<std::string> value(const std::string& name) override;
    void setvalue(const std::string& name, const std::string& text) override;
};

// A store in memory (tests).
class MemorySettings : public SettingsBackend {
public:
    std::optional<std::string> value(const std::string& name) override;
    void setvalue(const std::string& name, const std::string& text) override;
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

// The program-wide store; `setsettingsstore` does not take ownership.
SettingsBackend& settingsbackend();
void setsettingsbackend(SettingsBackend* store);

// A stored value can be at most this long; a longer one counts as missing.
inline constexpr size_t maxsettinglength = 254;

// The stored text, or `def` (written into the store) when it is missing.
std::string readsetting(const std::string& name, const std::string& def);
void writesetting(const std::string& name, const std::string& text);

// Lenient decimal parse: the leading number of the text, 0 when there is none.
double settingnumber(std::string_view text);
// The same rounded to the nearest whole number, halves to even.
int settinginteger(std::string_view text);

// `apppath`: the folder of the program file `exepath`, ending in '/', case kept.
std::string programfolder(std::string_view exepath);

// Where the file dialogs open ("Last Path") until one of them has chosen a
// folder: the copy of the examples that Getting Started asks the user to make
// (`home`/lurvex/) when it is a folder, else `home`/.  Never the installed
// examples, where the compiler and the assembler may not write.
std::string firstfolder(const std::string& home);
// "Last Path" as stored, or `firstfolder` while none is or the folder stored
// is gone.  The default is not stored, so a copy of the examples made later
// is found at the next start.
std::string readlastpath(const std::string& home);

}  // namespace lurvex
