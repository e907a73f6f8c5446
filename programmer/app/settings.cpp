/*
 * Holds the table of setting names with their types and default texts, and the rules for reading
 * numbers and switches from text. Settings objects read a name from the pending deferred writes
 * first and only then from the store. Their writes go straight to the store unless
 * DeferSettingsWrites was called; after that they collect in one process-wide map until
 * StoreDeferredSettings writes them in one go. The free functions built on these answer the start
 * questions (first start, language, start device) and clear all settings.
 */
#include "programmer/app/settings.h"

#include "platform/number_text.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/devices/device_list.h"
#include "programmer/hardware/driver.h"
#include "programmer/lang/lang.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace brennik {

namespace {

constexpr auto I = SettingType::Integer;
constexpr auto B = SettingType::Boolean;
constexpr auto S = SettingType::String;

std::vector<SettingInfo> BuildTable()
{
    std::vector<SettingInfo> t = {
        {"Device", I, "58"},      {"Programmer", I, "0"},    {"Port", S, "Com2"},
        {"Api", B, "0"},          {"InvertDataOut", B, "0"}, {"InvertDataIn", B, "0"},
        {"InvertSCK", B, "0"},    {"InvertMCLR", B, "0"},    {"InvertVCC", B, "0"},
        {"InvertVPP", B, "0"},    {"IODelay", I, "10"},      {"PowerControl", B, "0"},
        {"Smart", B, "0"},        {"InitDir", S, ""},        {"Overwrite", B, "0"},
        {"Progging", B, "1"},     {"Erasing", B, "0"},       {"IDCheck", B, "0"},
        {"ConfigCheck", B, "0"},  {"Verify", B, "1"},        {"Priority", I, "0"},
        {"VerDurProg", B, "0"},   {"EnableMCLR", B, "0"},    {"UsesDriver", B, "0"},
        {"ByteWrite", B, "0"},    {"Warning", B, "0"},       {"DataType", I, "0"},
        {"CodeType", I, "0"},     {"DragDrop", B, "0"},      {"SmartWiz", B, "0"},
        {"Shell", B, "0"},        {"SmartMouse", B, "0"},    {"Freq", I, "0"},
        {"SmartPort", I, "0"},    {"OutHigh", B, "0"},       {"Language", I, "0"},
        {"ShowDevPos", B, "0"},
    };
    // Each list expands into numbered names, so {"Device", 1, 4} adds Device1..Device4, integers
    // defaulting to 0 and separate from the plain "Device" above.
    struct List { const char* prefix; int first, last; SettingType type; const char* def; };
    const List lists[] = {
        {"RecDevice", 0, 7, S, ""}, {"File", 0, 7, S, ""}, {"Index", 0, 7, S, "1"}, {"Device", 1, 4, I, "0"},
    };
    for (const List& l : lists)
        for (int n = l.first; n <= l.last; ++n) t.push_back({l.prefix + std::to_string(n), l.type, l.def});
    t.push_back({"InitDir2", S, ""});
    return t;
}

// The texts this unit shows, in English, until the language tables answer.
const std::string& EnglishText(int n)
{
    // A number missing from this map yields the empty string.
    static const std::map<int, std::string> texts = {
        {126, "Do you really want to clear your settings?"},
        {136, "You need to restart Brennik now."},
    };
    static const std::string none;
    auto it = texts.find(n);
    return it == texts.end() ? none : it->second;
}

// SettingsText reads through this pointer; SetSettingsTextSource replaces it, and passing null
// restores the English texts.
const std::string& (*textSource)(int) = &EnglishText;

}  // namespace

const std::vector<SettingInfo>& SettingsTable()
{
    // The table is built once, on the first call, and the same vector is returned after that.
    static const std::vector<SettingInfo> table = BuildTable();
    return table;
}

const SettingInfo* FindSetting(const std::string& name)
{
    // A linear search that returns the first row with the name, or null when the name is not in
    // the table.
    for (const SettingInfo& s : SettingsTable())
        if (s.name == name) return &s;
    return nullptr;
}

int ParseInteger(const std::string& text, int fallback)
{
    const std::optional<int64_t> value = platform::readNumber(text);
    // Text that readNumber rejects, or a value outside the 32-bit range such as 4294967296, yields
    // the fallback.
    return value && *value >= INT32_MIN && *value <= INT32_MAX ? int(*value) : fallback;
}

bool ParseBoolean(const std::string& text, bool fallback)
{
    std::string word;
    // Only ASCII letters are lowered, so "Yes" and "ON" match below. Any other text is read as a
    // number, where "2" is true, "0" false, and "x" gives the fallback.
    for (char c : text) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* on : {"true", "yes", "on"})
        if (word == on) return true;
    for (const char* off : {"false", "no", "off"})
        if (word == off) return false;
    return ParseInteger(text, fallback ? 1 : 0) != 0;
}

struct Settings::Store {
    platform::SettingsStore store{kSettingsKey};
};

namespace {

// The writes kept until StoreDeferredSettings, in the order of their names;
// empty unless writes are deferred.
struct Deferred {
    bool on = false;
    std::map<std::string, std::string> values;
};
Deferred& deferred()
{
    // One instance for the whole process, shared by every Settings object.
    static Deferred d;
    return d;
}

}  // namespace

Settings::Settings() : store_(new Store) {}

Settings::~Settings() { delete store_; }

std::optional<std::string> Settings::Value(const std::string& name) const
{
    const Deferred& d = deferred();
    // A pending deferred value wins over the stored one, so a run that defers its writes still
    // reads back what it wrote.
    if (auto it = d.values.find(name); it != d.values.end()) return it->second;
    return store_->store.read(kSettingsSection, name);
}

int Settings::ReadInteger(const std::string& name, int fallback) const
{
    auto text = Value(name);
    return text ? ParseInteger(*text, fallback) : fallback;
}

bool Settings::ReadBool(const std::string& name, bool fallback) const
{
    auto text = Value(name);
    return text ? ParseBoolean(*text, fallback) : fallback;
}

std::string Settings::ReadString(const std::string& name, const std::string& fallback) const
{
    return Value(name).value_or(fallback);
}

namespace {
const std::string& DefaultOf(const std::string& name)
{
    static const std::string none;
    const SettingInfo* s = FindSetting(name);
    return s ? s->defaultText : none;
}
}  // namespace

// Names missing from the table take an empty default, which makes 0, false or "" here.
int Settings::Integer(const std::string& name) const { return ReadInteger(name, ParseInteger(DefaultOf(name), 0)); }

// Only a default text of exactly "1" makes the default true.
bool Settings::Boolean(const std::string& name) const { return ReadBool(name, DefaultOf(name) == "1"); }

std::string Settings::String(const std::string& name) const { return ReadString(name, DefaultOf(name)); }

void Settings::WriteInteger(const std::string& name, int value) { WriteString(name, std::to_string(value)); }

void Settings::WriteBool(const std::string& name, bool value) { WriteString(name, value ? "1" : "0"); }

void Settings::WriteString(const std::string& name, const std::string& value)
{
    if (Deferred& d = deferred(); d.on) {
        // A later write of the same name replaces the earlier one, and the map keeps the names in
        // sorted order.
        d.values[name] = value;
        return;
    }
    store_->store.write(kSettingsSection, name, value);  // a failed write is not reported
}

void DeferSettingsWrites() { deferred().on = true; }

std::optional<platform::SettingsStore::Failure> StoreDeferredSettings()
{
    Deferred& d = deferred();
    // Deferral ends and the pending values are dropped before the write, so a failed write loses
    // them and only its failure is returned.
    d.on = false;
    if (d.values.empty()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> values(d.values.begin(), d.values.end());
    d.values.clear();
    platform::SettingsStore store(kSettingsKey);
    if (store.write(kSettingsSection, values)) return std::nullopt;
    return store.failure();
}

std::vector<std::string> SettingsFiles()
{
    using platform::SettingsStore;
    return {SettingsStore::keyFile(kSettingsKey), SettingsStore::lockFile(kSettingsKey),
            SettingsStore::keyFile(kAssociationKey), SettingsStore::lockFile(kAssociationKey)};
}

bool IsFirstStart()
{
    // Without the key there is no first start; the key without the settings section is one.
    if (!platform::SettingsStore::keyExists(kSettingsKey)) return false;
    return !platform::SettingsStore(kSettingsKey).sectionExists(kSettingsSection);
}

int StoredLanguage()
{
    if (!platform::SettingsStore::keyExists(kSettingsKey)) return LangEnglish;
    return ValidLanguage(Settings().Integer("Language"));
}

int StoredStartDevice()
{
    // Without the key, 0 is handed to StartDevice, which chooses using a fresh device list.
    const int stored = platform::SettingsStore::keyExists(kSettingsKey) ? Settings().Integer("Device") : 0;
    return StartDevice(stored, TDeviceList());
}

void Clearsettings1Click(const std::function<bool()>& restartMayGoOn)
{
    // The steps run in order: the question, then the caller's veto, then deleting the key and, on
    // NT, stopping and removing the driver service, and finally the notice and the restart.
    if (!platform::askYesNo(SettingsText(126))) return;
    if (restartMayGoOn && !restartMayGoOn()) return;
    platform::SettingsStore::deleteKey(kSettingsKey);
    if (IsWindowsNT()) {
        StopDriverService();
        RemoveDriverService();
    }
    platform::showInformation(SettingsText(136));
    platform::restarter().restart();
}

const std::string& SettingsText(int n) { return textSource(n); }

void SetSettingsTextSource(const std::string& (*source)(int)) { textSource = source ? source : &EnglishText; }

}  // namespace brennik
