#include "simulator/engine/modelfile.h"

#include "platform/user_file.h"

#include "simulator/engine/textlines.h"
#include "simulator/engine/texthelpers.h"

#include <cctype>
#include <cerrno>

namespace lurvex {

void RegisterTables::clearlists()
{
    gprnames.clear();
    gpraddrs.clear();
    sfrnames.clear();
    sfraddrs.clear();
    sfrreset.clear();
}

void RegisterTables::addprescalerentry()
{
    sfrnames.emplace_back("TMR0 Prescaler");
    sfraddrs.push_back(prescaleraddress);
    sfrreset.push_back(0);
}

namespace {

enum class Section { None, One, Two, Three };

std::string damagedmessage(std::string_view name)
{
    return "File '" + std::string(name) + ".cfg' corrupted.\r\nThe program will now end.";
}

struct Row {
    int address, physical, reset, mask;
    std::string kind;
};

// Splits a section 1 line at its first four commas; false when the row is
// damaged (fewer fields, a number that is not exact upper-case hex, or an
// address beyond the 512-cell map).
bool parserow(std::string line, Row& row)
{
    for (char& c : line)
        if (c == '\t') c = ',';
    std::string_view rest = line;
    std::array<std::string_view, 5> fields;
    for (int i = 0; i < 4; ++i) {
        size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return false;
        fields[static_cast<size_t>(i)] = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
    }
    fields[4] = rest;
    row.address = hex3value(fields[0]);
    row.physical = hex3value(fields[1]);
    row.kind = std::string(fields[2]);
    row.reset = hexbytevalue(fields[3]);
    row.mask = hexbytevalue(fields[4]);
    return row.address >= 0 && row.address < regcount && row.physical >= 0 &&
           row.physical < regcount && row.reset >= 0 && row.mask >= 0;
}

void applyrow(const Row& row, RegisterTables& t)
{
    t.regmap[static_cast<size_t>(row.address)] = row.physical;
    t.writemask[static_cast<size_t>(row.address)] = row.mask;
    if (row.kind == "RAM") {
        t.gprnames.push_back(hex3(row.address) + "h");
        t.gpraddrs.push_back(row.address);
    } else if (row.kind != "XXXX") {
        t.sfrnames.push_back(hex3(row.address) + "h  " + row.kind);
        t.sfraddrs.push_back(row.address);
        t.sfrreset.push_back(row.reset);
    }
}

}  // namespace

CfgResult loadcfgtext(std::string_view text, std::string_view name, RegisterTables& tables)
{
    RegisterTables t = tables;
    t.cfgsection2.clear();
    t.cfgsection3.clear();
    Section section = Section::None;
    bool damaged = false;
    eachline(text, [&](std::string_view line) {
        if (line == "***** Section 1 *****") section = Section::One;
        else if (line == "***** Section 2 *****") section = Section::Two;
        else if (line == "***** Section 3 *****") section = Section::Three;
        else if (!line.empty() && line.front() == ';') return true;
        else if (section == Section::Two) t.cfgsection2.emplace_back(line);
        else if (section == Section::Three) t.cfgsection3.emplace_back(line);
        else if (section == Section::One) {
            Row row;
            if (!parserow(std::string(line), row)) {
                damaged = true;
                return false;
            }
            applyrow(row, t);
        }
        return true;
    });
    if (damaged) return {CfgStatus::Damaged, damagedmessage(name)};
    tables = std::move(t);
    return {};
}

std::string modelfilename(std::string_view modelname)
{
    std::string out(modelname);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

CfgResult loadcfgfile(const std::string& folder, std::string_view name, RegisterTables& tables)
{
    const platform::UserFile file = platform::ReadUserFile(folder + std::string(name) + ".cfg");
    if (!file.ok()) {
        // A file that is there but cannot be read (a folder, a device, far
        // too large) says why.
        const std::string why =
            file.error == ENOENT ? "could not be found." : "could not be read: " + file.reason + ".";
        return {CfgStatus::Missing, "File '" + std::string(name) + ".cfg' " + why + "\r\nThe program will now end."};
    }
    return loadcfgtext(file.bytes, name, tables);
}

ScrollRange scrollrange(int entries, int rows)
{
    if (entries <= rows) return {};
    return {entries - rows + 1, 1, true};
}

}  // namespace lurvex
