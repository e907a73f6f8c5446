// The command line for unattended runs, parsed into a plain list of what
// each parameter asks for, in the order given.  The main window applies the
// list: the switches that set something act at once, program, verify, read
// and save are noted and run at its activation.
#pragma once

#include <string>
#include <vector>

namespace brennik {

struct TCmdSwitch {
    enum Kind {
        Program,      // -p
        Verify,       // -v
        Read,         // -r
        Smartcard,    // -x
        Save,         // -sNAME    (Text: the file name)
        FileType,     // -ftN      (Number: 1..7)
        Load,         // -lNAME    (Text)
        Device,       // -tN       (Number: the device number)
        Programmer,   // -gN       (Number: 0..10 or 99)
        Port,         // -oN       (Number: 1..4)
        Hidden,       // -i
        Quit,         // -q
        Config,       // -fHHHH    (Number: the configuration word)
    };
    Kind Switch;
    std::string Text;
    int Number = 0;
    bool operator==(const TCmdSwitch&) const = default;
};

struct TCmdLine {
    std::vector<TCmdSwitch> Switches;
    bool Help = false;        // --help
    std::string Error;        // a usage error (exit status 2)
    bool Hidden() const;      // -i given
};

// Parses the parameters (without the program's name).  Switches compare in
// lower case, values keep their case.  A parameter without a leading "-" is
// ignored; "--help" asks for the usage; an unknown switch, a switch without
// its value and -o with a negative number are usage errors.
TCmdLine ParseCommandLine(const std::vector<std::string>& args);

// The name a save writes: ".hex" appended when the file name (not a folder
// of its path) has no dot.
std::string SaveFileName(const std::string& name);

// The usage text printed by --help and after a usage error.
std::string UsageText();

}  // namespace brennik
