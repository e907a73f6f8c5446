#include "tools/devicedump/guide_tables.h"

#include <sstream>
#include <vector>

#include "programmer/app/main_form_rules.h"
#include "programmer/app/settings.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/device_list.h"
#include "programmer/hardware/lines.h"

namespace brennik {
namespace {

const char* FamilyName(int family)
{
    switch (family) {
    case dfPic: return "PIC microcontroller";
    case dfAvr: return "AVR microcontroller";
    case dfMicroWire: return "MicroWire EEPROM";
    case dfFourWire: return "4-wire EEPROM";
    case dfFlashMicro: return "89-series controller (parallel)";
    case dfSpiEeprom: return "SPI EEPROM";
    case dfSpiMicro: return "89-series controller (SPI)";
    case dfIMBus: return "IM-Bus EEPROM";
    case dfI2C: return "I&sup2;C EEPROM";
    default: return "?";
    }
}

std::string Html(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

void ProgrammerRow(std::ostream& out, const ProgrammerTypeInfo& t, const std::string& remark = {})
{
    out << "<tr><td>" << t.type << "</td><td>" << Html(ProgrammerTypeCaption(t.type)) << remark << "</td><td>"
        << (t.serial ? "serial (Com)" : "parallel (LPT)") << "</td></tr>\n";
}

// The default a setting has for the user: the stored default, and for the
// device the one a fresh start selects (a stored number no device bears
// selects the first of the list).
std::string DefaultText(const std::string& key)
{
    const SettingInfo* setting = FindSetting(key);
    if (!setting || setting->defaultText.empty()) return "none";
    if (key != "Device") return Html(setting->defaultText);
    const TDeviceList list;
    const int device = StartDevice(ParseInteger(setting->defaultText, 0), list);
    std::string text = std::to_string(device);
    text.append(" (").append(Html(list.Lines()[size_t(list.IndexOfNumber(device))])).append(")");
    return text;
}

// The text between two markers replaced by `print`; nothing when a marker
// is missing or out of order.
std::optional<std::string> Replaced(const std::string& text, const std::string& begin, const std::string& end,
                                    const std::string& print)
{
    const auto from = text.find(begin);
    if (from == std::string::npos) return std::nullopt;
    const auto body = from + begin.size();
    const auto to = text.find(end, body);
    if (to == std::string::npos) return std::nullopt;
    return text.substr(0, body) + "\n" + print + text.substr(to);
}

}  // namespace

std::string GuideTables()
{
    std::ostringstream out;
    out << "<h3 id=\"programmer-numbers\">Programmer types (-g)</h3>\n"
           "<table>\n<tr><th>-g</th><th>Programmer</th><th>Port</th></tr>\n";
    for (const ProgrammerTypeInfo& t : ProgrammerTypes()) ProgrammerRow(out, t);
    // The one type the hardware dialog does not offer (its wiring is that of
    // SetLines, ReadDataIn and VccOn/VccOff for the type).
    ProgrammerRow(out, *FindProgrammerType(99),
                  ": not offered by the hardware dialog (only <code>-g99</code> or "
                  "<code>Programmer=99</code> select it); data out on D7 and clock on D3, both inverted, "
                  "data in on status bit 7; it switches neither VPP nor VCC");
    out << "</table>\n"
           "<h3 id=\"device-numbers\">Device numbers (-t)</h3>\n"
           "<table>\n<tr><th>-t</th><th>Device</th><th>Kind</th></tr>\n";
    for (const TCatalogueEntry& e : Catalogue())
        out << "<tr><td>" << e.Number << "</td><td>" << Html(e.Device.Name) << "</td><td>"
            << FamilyName(e.Device.Family) << "</td></tr>\n";
    out << "</table>\n";
    return out.str();
}

std::string GuideSettingsTable()
{
    struct Row {
        std::vector<std::string> keys;   // whose defaults the row gives
        const char* shown;
        const char* meaning;
    };
    const Row rows[] = {
        {{"Progging"}, "<code>Progging</code>", "ask before programming (Options, Confirmation, \"Programming a device\")"},
        {{"Erasing"}, "<code>Erasing</code>", "ask before erasing"},
        {{"Verify"}, "<code>Verify</code>", "verify after programming"},
        {{"Device"}, "<code>Device</code>",
         "the selected device's number (<a href=\"#device-numbers\">table below</a>); a number no device has "
         "selects the first device of the list"},
        {{"Programmer", "Port"}, "<code>Programmer</code>, <code>Port</code>",
         "programmer type and port, as in the hardware dialog (<code>Port=Com1</code>, <code>Port=LPT1</code>; "
         "<a href=\"#programmer-numbers\">types below</a>)"},
        {{"PortFileCom1"}, "<code>PortFileCom1</code> .. <code>PortFileCom4</code>, <code>PortFileLPT1</code> .. "
                           "<code>PortFileLPT4</code>",
         "the device file that stands for a port name (see <a href=\"#linux-ports\">Ports on Linux</a>)"},
    };
    std::ostringstream out;
    out << "<table>\n<tr><th>Key</th><th>Meaning</th><th>Default</th></tr>\n";
    for (const Row& row : rows) {
        out << "<tr><td>" << row.shown << "</td><td>" << row.meaning << "</td><td>";
        for (size_t i = 0; i < row.keys.size(); ++i) out << (i ? ", " : "") << DefaultText(row.keys[i]);
        out << "</td></tr>\n";
    }
    out << "</table>\n";
    return out.str();
}

std::optional<std::string> WithGuideTables(const std::string& guide)
{
    const auto settings = Replaced(guide, kGuideSettingsBegin, kGuideSettingsEnd, GuideSettingsTable());
    if (!settings) return std::nullopt;
    return Replaced(*settings, kGuideTablesBegin, kGuideTablesEnd, GuideTables());
}

}  // namespace brennik
