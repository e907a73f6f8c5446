#include "programmer/app/command_line.h"

#include "platform/number_text.h"
#include "programmer/app/file_commands.h"
#include "programmer/app/file_identity.h"
#include "programmer/app/file_messages.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/settings.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/device_list.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/file_texts.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/run_texts.h"
#include "programmer/lang/usage_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace brennik {

namespace {

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A number's value, read by the one rule for numbers (readNumber: leading
// blanks, a sign and leading zeros allowed, nothing after the digits, so
// "48x" is no number, as a value without digits is) in base, up to largest.
// Every switch that takes one refuses a negative number, so it is no number
// here either.
std::optional<int> NumberValue(const std::string& value, int base = 10, int64_t largest = INT32_MAX)
{
    const std::optional<int64_t> n = platform::readNumber(value, base);
    return n && *n >= 0 && *n <= largest ? std::optional<int>(int(*n)) : std::nullopt;
}

// Why a number switch's value is none of its numbers: the text after the
// number at its start, named with the number by `followed` (quoted: a
// blank after the digits would not show otherwise), or `otherwise` when
// nothing follows a number there or the value starts with none.
std::string NumberError(const std::string& arg, const std::string& value, int base, const Phrase& followed,
                        std::string otherwise)
{
    const size_t end = platform::numberLength(value, base);
    if (end == 0 || end == value.size()) return otherwise;
    const size_t digits = value.find_first_not_of(" \t");
    return Say(followed, {QuotedFileName(arg), QuotedFileName(value.substr(end)), value.substr(digits, end - digits)});
}

// The -s given before, as given, or "".
std::string SavedBefore(const TCmdLine& line)
{
    for (const TCmdSwitch& s : line.Switches)
        if (s.Switch == TCmdSwitch::Save) return "-s" + s.Text;
    return {};
}

// Why a save name names a folder, or "": a name that ends in "/", "." or
// "..", or one that is an existing folder as given or once ".hex" is added.
// `arg` is the parameter as given.
std::string SaveFolderError(const std::string& arg, const std::string& name)
{
    const std::string last = name.substr(name.rfind('/') + 1);
    std::error_code error;
    if (last.empty() || last == "." || last == "..")
        return Say(std::filesystem::is_directory(name, error) ? kSaveNamesFolder : kSaveNamesNoFolder,
                   {QuotedFileName(arg), QuotedFileName(name)});
    for (const std::string& named : {name, SaveFileName(name)})
        if (std::filesystem::is_directory(named, error))
            return Say(kSaveNamesFolder, {QuotedFileName(arg), QuotedFileName(named)});
    return {};
}

// The order a run without the window takes the switches that fill the
// buffer in: a device selection empties the buffers, a file type is the one
// of the loads after it, a load sets the configuration word anew.  The
// place of a kind in that order, or -1 for the switches the order leaves
// free.
int FillOrder(TCmdSwitch::Kind kind)
{
    switch (kind) {
    case TCmdSwitch::Device: return 0;
    case TCmdSwitch::FileType: return 1;
    case TCmdSwitch::Load: return 2;
    case TCmdSwitch::Config: return 3;
    default: return -1;
    }
}

// The switches of the order as given, each with its parameter (quoted where
// it names a file).
struct OrderedSwitch {
    int place;
    std::string shown;
};

// The usage error of the first switch of `given` that comes after one it
// should precede, or "".
std::string OrderError(const std::vector<OrderedSwitch>& given)
{
    for (size_t later = 0; later < given.size(); ++later)
        for (size_t earlier = 0; earlier < later; ++earlier) {
            if (given[earlier].place <= given[later].place) continue;
            // A selection or a load empties what a load or a configuration
            // word put in the buffer.
            const bool empties = given[later].place != 1 && given[earlier].place >= 2;
            return Say(empties ? kEmptiedByALaterSwitch : kSwitchOutOfOrder,
                       {given[later].shown, given[earlier].shown});
        }
    return {};
}

// Whether smartcard mode changes what the actions do on devices of the
// family: the card reader stands in for the programmer for I2C EEPROMs only.
bool UsesCardReader(int family) { return family == dfI2C; }

// The usage error of the first -f or -x of a run without the window that
// does not apply to the device the run uses there, or "": -f sets the word
// of the device selected before it, -x changes the actions, which use the
// device selected last.  Without a -t that is the device the run starts
// with.  `shown` holds each switch as given.
std::string DeviceError(const TCmdLine& line, const std::vector<std::string>& shown,
                        const std::function<int()>& startDevice)
{
    std::optional<int> start;
    const auto deviceOf = [&](int selected) -> const TCatalogueEntry* {
        if (selected == 0 && !start) start = startDevice();
        return FindDevice(selected != 0 ? selected : *start);
    };
    int last = 0;
    for (const TCmdSwitch& s : line.Switches)
        if (s.Switch == TCmdSwitch::Device) last = s.Number;
    int current = 0;
    for (size_t k = 0; k < line.Switches.size(); ++k) {
        const TCmdSwitch& s = line.Switches[k];
        if (s.Switch == TCmdSwitch::Device) current = s.Number;
        if (s.Switch != TCmdSwitch::Config && s.Switch != TCmdSwitch::Smartcard) continue;
        const TCatalogueEntry* entry = deviceOf(s.Switch == TCmdSwitch::Config ? current : last);
        if (!entry) continue;
        const TDevice& device = entry->Device;
        if (s.Switch == TCmdSwitch::Config && !TakesConfigWord(device.Family))
            return Say(kTextWithDetail, {shown[k], Say(kDeviceHasNoConfigWord, {device.Name})});
        if (s.Switch == TCmdSwitch::Smartcard && !UsesCardReader(device.Family))
            return Say(kTextWithDetail, {shown[k], Say(kSmartcardNotForDevice, {device.Name})});
    }
    return {};
}

}  // namespace

bool TCmdLine::Hidden() const
{
    return std::any_of(Switches.begin(), Switches.end(), [](const TCmdSwitch& s) { return s.Switch == TCmdSwitch::Hidden; });
}

TCmdLine ParseCommandLine(const std::vector<std::string>& args, const std::function<int()>& startDevice)
{
    TCmdLine line;
    std::vector<std::string> shown;   // each switch of line.Switches as given
    // What a run without the window refuses (a usage error once -i is
    // known, wherever it stands): the switches of the fill order out of it,
    // and a parameter that is no switch (a file name without -l would be
    // dropped, and the run would program or save a blank buffer).
    std::vector<OrderedSwitch> ordered;
    std::string notASwitch;
    for (const std::string& arg : args) {
        const std::string low = Lower(arg);
        auto value = [&](size_t at) { return arg.substr(at); };   // values are taken whole
        auto add = [&](TCmdSwitch::Kind kind, std::string text = {}, int number = 0) {
            line.Switches.push_back({kind, std::move(text), number});
            shown.push_back(arg);
            if (const int place = FillOrder(kind); place >= 0)
                ordered.push_back({place, kind == TCmdSwitch::Load ? QuotedFileName(arg) : arg});
        };
        // A switch that takes a value: prefix (lower case) and what the value is.
        struct Valued {
            const char* prefix;
            const Phrase& needs;
        };
        static const Valued valued[] = {
            {"-ft", kValueFileType},      {"-s", kValueFileName},       {"-l", kValueFileName},
            {"-t", kValueDeviceNumber},   {"-g", kValueProgrammerType}, {"-o", kValuePortNumber},
            {"-f", kValueConfigWord},
        };
        const Valued* bare = nullptr;
        for (const Valued& v : valued)
            if (low == v.prefix) bare = &v;
        if (bare) {
            line.Error = Say(kSwitchNeedsValue, {bare->prefix, Say(bare->needs)});
            break;
        }
        if (low == "--help") {
            line.Help = true;
        } else if (low == "-p") {
            add(TCmdSwitch::Program);
        } else if (low == "-v") {
            add(TCmdSwitch::Verify);
        } else if (low == "-r") {
            add(TCmdSwitch::Read);
        } else if (low == "-x") {
            add(TCmdSwitch::Smartcard);
        } else if (StartsWith(low, "-s")) {
            // One file per run, and a file: an earlier -s would be dropped
            // without a word, a folder would get a hidden ".hex" in it.
            if (const std::string earlier = SavedBefore(line); !earlier.empty()) {
                line.Error = Say(kSaveGivenTwice, {QuotedFileName(arg), QuotedFileName(earlier)});
                break;
            }
            if (std::string folder = SaveFolderError(arg, value(2)); !folder.empty()) {
                line.Error = std::move(folder);
                break;
            }
            // The settings would be gone, the run's own changes with them.
            if (const std::string name = SaveFileName(value(2)); IsSettingsFile(name)) {
                line.Error = Say(kSaveSwitchNamesSettingsFile, {QuotedFileName(arg), QuotedFileName(name)});
                break;
            }
            add(TCmdSwitch::Save, value(2));
        } else if (StartsWith(low, "-ft")) {
            // One character, as the file associations pass it: any but 1..7
            // means 7 (detect the format); more would be read as its first.
            if (low.size() > 4) {
                line.Error = Say(kTextWithDetail, {arg, Say(kFileTypeOneDigit)});
                break;
            }
            const char d = low[3];
            add(TCmdSwitch::FileType, {}, d >= '1' && d <= '7' ? d - '0' : 7);
        } else if (StartsWith(low, "-l")) {
            add(TCmdSwitch::Load, value(2));
        } else if (StartsWith(low, "-t")) {
            const std::optional<int> n = NumberValue(value(2));
            if (!n || *n <= 0 || TDeviceList().IndexOfNumber(*n) < 0) {
                line.Error = NumberError(arg, value(2), 10, kDeviceNumberFollowed,
                                         Say(kTextWithDetail, {arg, Say(kNoDeviceNumber, {value(2)})}));
                break;
            }
            add(TCmdSwitch::Device, {}, *n);
        } else if (StartsWith(low, "-g")) {
            const std::optional<int> n = NumberValue(value(2));
            if (!n || *n < 0 || ValidProgrammerType(*n) != *n) {
                line.Error = NumberError(arg, value(2), 10, kProgrammerTypeFollowed,
                                         Say(kTextWithDetail, {arg, Say(kNoProgrammerType, {value(2)})}));
                break;
            }
            add(TCmdSwitch::Programmer, {}, *n);
        } else if (StartsWith(low, "-o")) {
            const std::optional<int> n = NumberValue(value(2));
            if (!n || !PortNumberUsable(*n)) {
                line.Error = NumberError(arg, value(2), 10, kPortNumberFollowed,
                                         Say(kTextWithDetail, {arg, Say(kPortNumberRange)}));
                break;
            }
            add(TCmdSwitch::Port, {}, *n);
        } else if (low == "-i") {
            add(TCmdSwitch::Hidden);
        } else if (low == "-q") {
            add(TCmdSwitch::Quit);
        } else if (StartsWith(low, "-f")) {
            const std::optional<int> word = NumberValue(value(2), 16, 0xFFFF);
            if (!word) {
                line.Error = NumberError(arg, value(2), 16, kConfigWordFollowed, Say(kConfigWordDigits, {arg}));
                break;
            }
            add(TCmdSwitch::Config, {}, *word);
        } else if (StartsWith(low, "-")) {
            line.Error = Say(kUnknownSwitch, {arg});
            break;
        } else if (notASwitch.empty()) {
            // The window ignores it.
            notASwitch = Say(kNotASwitch, {QuotedFileName(arg), QuotedFileName("-l" + arg)});
        }
    }
    if (line.Error.empty() && line.Hidden()) {
        line.Error = notASwitch;
        if (line.Error.empty()) line.Error = OrderError(ordered);
        if (line.Error.empty()) line.Error = DeviceError(line, shown, startDevice);
    }
    return line;
}

std::string SaveFileName(const std::string& name) { return FileNameHasDot(name) ? name : name + ".hex"; }

std::optional<int> AnswerHelpOrError(const TCmdLine& line, const std::string& guide)
{
    if (line.Help) {
        std::fputs(UsageText(guide).c_str(), stdout);
        return 0;
    }
    if (!line.Error.empty()) {
        // The reason stays in sight: the usage would scroll it away.
        std::fprintf(stderr, "brennik: %s\n%s\n", line.Error.c_str(), Say(kUsageSeeHelp).c_str());
        return 2;
    }
    return std::nullopt;
}

std::string UsageText(const std::string& guide) { return Say(kUsage, {guide}); }

bool IsRefusalText(const std::string& text)
{
    const std::string& refused = LangText(73);
    return text.rfind(refused, 0) == 0;
}

platform::MessageAnswer TActionWatch::show(platform::MessageKind kind, const std::string& title,
                                           const std::string& text, platform::MessageButtons buttons)
{
    using platform::MessageKind;
    const platform::MessageAnswer answer = shows_.show(kind, title, text, buttons);
    if (platform::IsFailureBox(kind, text, IsRefusalText)) Failed = true;
    if (kind == MessageKind::Confirmation && answer != platform::MessageAnswer::Yes)
        Declined.push_back(text);
    return answer;
}

std::string DeclinedActionText(const std::string& action, const std::string& question)
{
    std::string q = question;
    for (char& c : q)
        if (c == '\n' || c == '\r') c = ' ';
    std::string line = Say(kDeclinedAction, {action, "\"" + q + "\""});
    if (question == LangText(87)) line += Say(kProgrammingConfirmationOff);
    return line;
}

}  // namespace brennik
