#include "simulator/engine/settings.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace lurvex {

std::optional<std::string> UserSettings::value(const std::string& name)
{
    return platform::SettingsStore(key).read(section, name);
}

void UserSettings::setvalue(const std::string& name, const std::string& text)
{
    platform::SettingsStore(key).write(section, name, text);  // a failure is silent
}

std::optional<std::string> MemorySettings::value(const std::string& name)
{
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemorySettings::setvalue(const std::string& name, const std::string& text)
{
    values_[name] = text;
}

namespace {
SettingsBackend* currentstore = nullptr;
}

SettingsBackend& settingsbackend()
{
    static UserSettings fallback;
    return currentstore ? *currentstore : fallback;
}

void setsettingsbackend(SettingsBackend* store) { currentstore = store; }

std::string readsetting(const std::string& name, const std::string& def)
{
    std::optional<std::string> v = settingsbackend().value(name);
    if (v && v->size() <= maxsettinglength) return *v;
    settingsbackend().setvalue(name, def);
    return def;
}

void writesetting(const std::string& name, const std::string& text)
{
    settingsbackend().setvalue(name, text);
}

double settingnumber(std::string_view text)
{
    auto digit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // The leading number: digits, a point and digits, at least one digit in
    // all, then an exponent when an "E" is followed by digits ("5E-05");
    // anything after it is ignored ("3.5MHz").
    const size_t start = i;
    bool nonzero = false;  // a digit other than 0 in the mantissa
    int beforepoint = 0;   // digits from the first one not 0 up to the point
    int zerosafter = 0;    // zeros after the point before the first digit not 0
    bool point = false;
    for (; i < text.size() && (digit(i) || (text[i] == '.' && !point)); ++i) {
        if (text[i] == '.') {
            point = true;
        } else if (nonzero || text[i] != '0') {
            nonzero = true;
            if (!point) ++beforepoint;
        } else if (point) {
            ++zerosafter;
        }
    }
    if (i == start + (point ? 1 : 0)) return 0;  // no digit
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        const bool down = e < text.size() && text[e] == '-';
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (digit(e)) {
            for (; digit(e); ++e) exponent = std::min(exponent * 10 + (text[e] - '0'), 100000L);
            if (down) exponent = -exponent;
            i = e;
        }
    }
    double v = 0;
    const std::from_chars_result r = std::from_chars(text.data() + start, text.data() + i, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range of double: infinite when the number is large,
        // 0 when it is tiny, by the place of its first digit not 0.
        const long place = (beforepoint > 0 ? beforepoint - 1 : -zerosafter - 1) + exponent;
        v = nonzero && place > 0 ? std::numeric_limits<double>::infinity() : 0;
    }
    return negative ? -v : v;
}

int settinginteger(std::string_view text)
{
    double v = std::nearbyint(settingnumber(text));  // default rounding: halves to even
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string programfolder(std::string_view exepath)
{
    size_t slash = exepath.rfind('/');
    if (slash == std::string_view::npos) return "./";
    return std::string(exepath.substr(0, slash + 1));
}

std::string firstfolder(const std::string& home)
{
    const std::string folder = home.empty() || home.back() != '/' ? home + "/" : home;
    std::error_code error;
    if (std::filesystem::is_directory(folder + "lurvex", error)) return folder + "lurvex/";
    return folder;
}

std::string readlastpath(const std::string& home)
{
    const std::optional<std::string> chosen = settingsbackend().value("Last Path");
    std::error_code error;
    if (chosen && !chosen->empty() && chosen->size() <= maxsettinglength &&
        std::filesystem::is_directory(*chosen, error))
        return *chosen;
    return firstfolder(home);
}

}  // namespace lurvex
