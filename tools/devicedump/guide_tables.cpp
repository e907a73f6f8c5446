#include "tools/devicedump/guide_tables.h"

#include <sstream>

#include "programmer/devices/catalogue.h"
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

}  // namespace

std::string GuideTables()
{
    std::ostringstream out;
    out << "<h3 id=\"programmer-numbers\">Programmer types (-g)</h3>\n"
           "<table>\n<tr><th>-g</th><th>Programmer</th><th>Port</th></tr>\n";
    for (const ProgrammerTypeInfo& t : ProgrammerTypes())
        out << "<tr><td>" << t.type << "</td><td>" << Html(t.caption) << "</td><td>"
            << (t.serial ? "serial (Com)" : "parallel (LPT)") << "</td></tr>\n";
    out << "</table>\n"
           "<h3 id=\"device-numbers\">Device numbers (-t)</h3>\n"
           "<table>\n<tr><th>-t</th><th>Device</th><th>Kind</th></tr>\n";
    for (const TCatalogueEntry& e : Catalogue())
        out << "<tr><td>" << e.Number << "</td><td>" << Html(e.Device.Name) << "</td><td>"
            << FamilyName(e.Device.Family) << "</td></tr>\n";
    out << "</table>\n";
    return out.str();
}

std::optional<std::string> WithGuideTables(const std::string& guide)
{
    const std::string begin = kGuideTablesBegin, end = kGuideTablesEnd;
    const auto from = guide.find(begin);
    if (from == std::string::npos) return std::nullopt;
    const auto body = from + begin.size();
    const auto to = guide.find(end, body);
    if (to == std::string::npos) return std::nullopt;
    return guide.substr(0, body) + "\n" + GuideTables() + guide.substr(to);
}

}  // namespace brennik
