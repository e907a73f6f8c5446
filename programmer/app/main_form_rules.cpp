#include "programmer/app/main_form_rules.h"

#include "programmer/devices/device_list.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/port_texts.h"
#include "programmer/lang/window_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace brennik {

namespace {

constexpr int kHiddenType = 99;

std::string Upper(std::string text)
{
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Hex(int value, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, unsigned(value));
    return buf;
}

char Printable(uint8_t byte, uint8_t lowest) { return byte >= lowest ? char(byte) : '.'; }

}  // namespace

int ValidProgrammerType(int kind) { return (kind >= 0 && kind <= 10) || kind == kHiddenType ? kind : 0; }

std::string ProgrammerCaption(int kind) { return ProgrammerTypeCaption(kind); }

std::string ProgrammerStatusText(int kind, const std::string& port)
{
    if (port.empty()) return Say(kNoPortChosen, {ProgrammerCaption(kind)});
    // What every command refuses before it opens the port (a name that is
    // no port, a pair of the wrong kinds, a console, a file that is not
    // there or no port of the kind): the panel does not claim it works.
    if (JudgeChosenPort(kind, port).failed()) return Say(kPortDoesNotFit, {ProgrammerCaption(kind), port});
    return ProgrammerCaption(kind) + LangText(76) + port;
}

std::string FitPortStatus(const std::string& text, const std::string& port,
                          const std::function<bool(const std::string&)>& fits)
{
    if (port.empty() || fits(text) || !text.ends_with(port)) return text;
    const std::string head = text.substr(0, text.size() - port.size());
    std::string tail = port;
    while (tail.size() > 1) {
        // One character off its start (a UTF-8 sequence whole).
        size_t cut = 1;
        while (cut < tail.size() && (uint8_t(tail[cut]) & 0xC0) == 0x80) ++cut;
        if (cut == tail.size()) break;
        tail.erase(0, cut);
        if (fits(head + Say(kPortPathEnd, {tail}))) break;
    }
    return head + Say(kPortPathEnd, {tail});
}

std::string PortPrefix(int kind)
{
    if (kind == 0) return "Com";
    if ((kind >= 1 && kind <= 10) || kind == kHiddenType) return "LPT";
    return "";
}

int PortBaseFor(int kind, const std::string& port)
{
    static constexpr int kSerial[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    static constexpr int kParallel[4] = {0x378, 0x278, 0x3BC, 0x2BC};
    const int digit = PortNumber(port);
    if (digit == 0) return -1;
    if (kind == 0) return kSerial[digit - 1];
    if ((kind >= 1 && kind <= 10) || kind == kHiddenType) return kParallel[digit - 1];
    return -1;
}

void DerivePortBase(int kind, const std::string& port)
{
    const int base = PortBaseFor(kind, port);
    SetPortBase(base >= 0 ? base : PortBase);
}

int PortOnOpen(const std::string& port, const PortButtons& enabled)
{
    if (const int digit = PortNumber(port); digit > 0 && enabled[size_t(digit - 1)]) return digit - 1;
    for (int i = 3; i >= 0; --i)
        if (enabled[size_t(i)]) return i;
    return -1;
}

int PortOnKindChange(int checked, const PortButtons& enabled)
{
    if (checked >= 0 && checked < 4 && enabled[size_t(checked)]) return checked;
    for (int i = 0; i < 4; ++i)
        if (enabled[size_t(i)]) return i;
    return -1;
}

std::string PortName(int kind, int checked)
{
    if (checked < 0 || checked > 3) return "";
    return PortPrefix(kind) + char('1' + checked);
}

std::vector<std::string> RecentDevicesFromStored(const std::array<std::string, 8>& stored)
{
    std::vector<std::string> captions;
    for (const std::string& text : stored)
        if (!text.empty()) {
            const std::string rest = text.size() > 2 ? text.substr(2) : "";
            captions.push_back(std::string("&").append(std::to_string(captions.size() + 1)).append(rest));
        }
    return captions;
}

std::vector<std::string> AddRecentDevice(const std::vector<std::string>& captions, const std::string& name)
{
    const std::string stored = "   " + Upper(name);
    std::vector<std::string> kept;
    for (const std::string& c : captions)
        if (Upper(StoredRecentDevice(c)) != stored) kept.push_back(c);
    if (kept.size() >= 8) kept.resize(7);
    kept.insert(kept.begin(), "&1 " + name);
    for (size_t i = 0; i < kept.size(); ++i) {
        const std::string rest = kept[i].size() > 2 ? kept[i].substr(2) : "";
        kept[i] = std::string("&").append(std::to_string(i + 1)).append(rest);
    }
    return kept;
}

std::string StoredRecentDevice(const std::string& caption)
{
    return "  " + (caption.size() > 2 ? caption.substr(2) : "");
}

std::string RecentDeviceName(const std::string& caption)
{
    const std::string stored = StoredRecentDevice(caption);
    const size_t first = stored.find_first_not_of(' ');
    return first == std::string::npos ? "" : stored.substr(first);
}

int StartDevice(int stored, const TDeviceList& list)
{
    if (list.IndexOfNumber(stored) >= 0) return stored;
    return list.NumberAt(0);
}

int DeviceKindCode(int family)
{
    switch (family) {
    case dfI2C: return 1;
    case dfMicroWire: return 2;
    case dfFourWire: return 3;
    case dfAvr: return 4;
    case dfFlashMicro: return 5;
    case dfSpiEeprom: return 6;
    case dfSpiMicro: return 7;
    case dfIMBus: return 8;
    default: return 0;
    }
}

TPosition ShowPositionRule(int type, int kind, bool parallel, int pins)
{
    const auto oneOf = [type](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    const TPosition adaptor{ovAdaptor, 0}, cross{ovCross, 0};
    switch (kind) {
    case 0:
        if (parallel) {
            if (type != 5) return cross;
            if (pins == 18) return {ovChip18, 35};
            if (pins == 28) return {ovChip28, 0};
            return cross;
        }
        if (oneOf({2, 4, 5, 8})) return cross;
        if (oneOf({1, 3, 7, 9})) return pins == 18 ? TPosition{ovChip18, 0} : adaptor;
        if (oneOf({0, 10})) {
            if (pins == 8) return {ovChip8, 0};
            if (pins == 14) return {ovChip14, 0};
            if (pins == 18) return {ovChip18, 0};
            return adaptor;
        }
        if (type == 6) {
            switch (pins) {
            case 8: return {ovChip8, 91};
            case 14: return {ovChip14, 91};
            case 18: return {ovChip18, 0};
            case 20: return {ovChip20, 0};
            case 28: return {ovChip28, 0};
            case 40: return {ovChip40, 0};
            default: return adaptor;
            }
        }
        return {ovChip8, 0};   // type 99: no row
    case 1:
        if (type == 0) return pins == 8 ? TPosition{ovChip8, 28} : adaptor;
        if (type == 6) return pins == 8 ? TPosition{ovChip8, 56} : adaptor;
        return oneOf({2, 5}) ? cross : adaptor;
    case 4:
        if (oneOf({4, 8})) return pins == 40 ? TPosition{ovChip40, 0} : adaptor;
        return oneOf({2, 5}) ? cross : adaptor;
    case 5:
        if (type == 2) return pins == 20 ? TPosition{ovChip20, 0} : adaptor;
        return cross;
    default:
        return oneOf({2, 5}) ? cross : adaptor;
    }
}

int CoreWidth(uint16_t blank)
{
    int bits = 1;
    for (int b = 15; b >= 0; --b)
        if (blank & (1u << b)) {
            bits = b + 1;
            break;
        }
    return bits;
}

std::string DeviceInformationText(const TDevice& d)
{
    std::string type;
    switch (d.Family) {
    case dfIMBus: type = "IM-Bus Eeprom"; break;
    case dfI2C: type = "I\u00B2C Eeprom"; break;
    case dfMicroWire: type = "Microwire Eeprom"; break;
    case dfFourWire: type = "4-Wire Eeprom"; break;
    case dfAvr: type = "AVR \u00B5C"; break;
    case dfFlashMicro: type = "Flash \u00B5C"; break;
    case dfSpiEeprom: type = "Spi Eeprom"; break;
    case dfSpiMicro: type = "Spi \u00B5C"; break;
    default:
        type = d.ParallelAlgorithm ? "Parallel programmable" : "Serial programmable";
        if (d.Parity) type += " parity";
        type += " PIC Microcontroller";
    }
    return "Device Information:" + std::string(16, ' ') + "\n\n" + "Name: " + d.Name + "\n" + "Type: " + type +
           "\n" + "Program Mem Size: " + Hex(d.CodeSize, 4) + "h\n" + "Program Mem Core: " +
           std::to_string(CoreWidth(d.BlankValue)) + " bit\n" + "Pin Count: " + std::to_string(d.PinCount);
}

std::string CodeDumpLine(int address, std::span<const uint16_t> words)
{
    std::string text = Hex(address, 4) + ": ";
    std::string chars;
    for (size_t k = 0; k < 8 && k < words.size(); ++k) {
        text += Hex(words[k], 4) + ' ';
        chars += Printable(uint8_t(words[k]), 0x21);
    }
    return text + ' ' + chars;
}

std::string CodeDumpText(std::span<const uint16_t> words, int count)
{
    count = std::clamp(count, 0, int(words.size()));
    std::string text;
    text.reserve(size_t(count / 8) * 56);
    for (int line = 0; line + 8 <= count; line += 8) {
        if (line) text += '\n';
        text += CodeDumpLine(line, words.subspan(size_t(line), 8));
    }
    return text;
}

std::string DataDumpText(std::span<const uint16_t> words, int count)
{
    count = std::clamp(count, 0, int(words.size()));
    std::string text;
    for (int line = 0; line + 8 <= count; line += 8) {
        if (line) text += '\n';
        std::string chars;
        text += Hex(line, 4) + ": ";
        for (int k = 0; k < 8; ++k) {
            const uint8_t b = uint8_t(words[size_t(line + k)]);
            text += Hex(b, 2) + ' ';
            chars += Printable(b, 0x20);
        }
        text += ' ' + chars;
    }
    return text;
}

std::string UnsavedBuffersQuestion(const std::vector<int>& sets, TBufferLoss loss)
{
    std::string numbers;
    for (int set : sets) numbers += (numbers.empty() ? "" : ", ") + std::to_string(set + 1);
    switch (loss) {
    case TBufferLoss::Restart: return Say(kUnsavedBeforeRestart, {numbers});
    case TBufferLoss::Device: return Say(kUnsavedBeforeDevice, {numbers});
    case TBufferLoss::OpenFile: return Say(kUnsavedBeforeOpen, {numbers});
    case TBufferLoss::OpenDataFile: return Say(kUnsavedBeforeOpenData, {numbers});
    case TBufferLoss::Close: break;
    }
    return Say(kUnsavedBuffers, {numbers});
}

std::vector<std::string> UnsavedBuffersButtons()
{
    return {Say(kSaveButton), Say(kDiscardButton), LangText(195)};
}

}  // namespace brennik
