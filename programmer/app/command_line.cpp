#include "programmer/app/command_line.h"

#include "programmer/app/file_commands.h"
#include "programmer/app/fill_rules.h"
#include "programmer/app/main_form_rules.h"

#include <algorithm>
#include <cctype>

namespace brennik {

namespace {

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool TCmdLine::Hidden() const
{
    return std::any_of(Switches.begin(), Switches.end(), [](const TCmdSwitch& s) { return s.Switch == TCmdSwitch::Hidden; });
}

TCmdLine ParseCommandLine(const std::vector<std::string>& args)
{
    TCmdLine line;
    for (const std::string& arg : args) {
        const std::string low = Lower(arg);
        auto value = [&](size_t at) { return arg.substr(at); };   // values are taken whole
        if (low == "--help") {
            line.Help = true;
        } else if (low == "-p") {
            line.Switches.push_back({TCmdSwitch::Program});
        } else if (low == "-v") {
            line.Switches.push_back({TCmdSwitch::Verify});
        } else if (low == "-r") {
            line.Switches.push_back({TCmdSwitch::Read});
        } else if (low == "-x") {
            line.Switches.push_back({TCmdSwitch::Smartcard});
        } else if (StartsWith(low, "-s") && low.size() > 2) {
            line.Switches.push_back({TCmdSwitch::Save, value(2)});
        } else if (StartsWith(low, "-ft") && low.size() > 3) {
            const char d = low[3];
            const int n = d >= '1' && d <= '7' ? d - '0' : 7;
            line.Switches.push_back({TCmdSwitch::FileType, "", n});
        } else if (StartsWith(low, "-l") && low.size() > 2) {
            line.Switches.push_back({TCmdSwitch::Load, value(2)});
        } else if (StartsWith(low, "-t") && low.size() > 2) {
            line.Switches.push_back({TCmdSwitch::Device, "", ReadDecimalField(value(2))});
        } else if (StartsWith(low, "-g") && low.size() > 2) {
            line.Switches.push_back({TCmdSwitch::Programmer, "", ValidProgrammerType(ReadDecimalField(value(2)))});
        } else if (StartsWith(low, "-o") && low.size() > 2) {
            const int n = ReadDecimalField(value(2));
            if (n < 0) {
                line.Error = "-o needs a port number 1 to 4, not " + value(2);
                break;
            }
            line.Switches.push_back({TCmdSwitch::Port, "", n == 0 || n >= 4 ? 1 : n});
        } else if (low == "-i") {
            line.Switches.push_back({TCmdSwitch::Hidden});
        } else if (low == "-q") {
            line.Switches.push_back({TCmdSwitch::Quit});
        } else if (StartsWith(low, "-f") && !StartsWith(low, "-ft") && low.size() > 2) {
            line.Switches.push_back({TCmdSwitch::Config, "", ReadHexField(value(2).substr(0, 4))});
        } else if (StartsWith(low, "-")) {
            line.Error = "unknown switch " + arg;
            break;
        }
        // A parameter without "-" is no switch: ignored.
    }
    return line;
}

std::string SaveFileName(const std::string& name) { return FileNameHasDot(name) ? name : name + ".hex"; }

std::string UsageText()
{
    return "Usage: brennik [switches]\n"
           "  -ftN    file type of -l: 1 Intel HEX 8, 2 Intel HEX 16, 3 binary, 4 object,\n"
           "          5 Motorola, 6 EEPROM image, 7 any (detected)\n"
           "  -lFILE  load FILE (a name without folder is looked up in the current folder,\n"
           "          the last open folder and the program's folder)\n"
           "  -tN     select device number N\n"
           "  -gN     programmer type N (0..10)\n"
           "  -oN     port N (1..4) of the programmer's kind\n"
           "  -fHHHH  configuration word\n"
           "  -x      smartcard mode\n"
           "  -p      program the device\n"
           "  -v      verify the device\n"
           "  -r      read the device\n"
           "  -sFILE  save the buffer as Intel HEX (.hex added when FILE has no dot)\n"
           "  -q      end after the last of -p, -v, -r\n"
           "  -i      run without the window (ends after the actions)\n"
           "  --help  print this and end\n"
           "Device numbers (-t) and programmer types (-g): tables in the user guide (F1).\n"
           "Program, verify, read and save run in that order after the other switches.\n"
           "Exit status: 0 all actions succeeded, 1 an action failed, 2 a usage error.\n";
}

}  // namespace brennik
