// The command line for unattended runs, parsed into a plain list of what
// each parameter asks for, in the order given.  The main window applies the
// list: the switches that set something act at once, program, verify, read
// and save are noted and run at its activation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "programmer/app/settings.h"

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
    std::string Text = {};
    int Number = 0;
    bool operator==(const TCmdSwitch&) const = default;
};

struct TCmdLine {
    std::vector<TCmdSwitch> Switches;
    bool Help = false;        // --help
    std::string Error;        // a usage error (exit status 2), in the current language
    bool Hidden() const;      // -i given
};

// Parses the parameters (without the program's name).  Switches compare in
// lower case, values keep their case; "--help" asks for the usage.  Usage
// errors, one rule for all: an unknown switch, a known switch without its
// value, and a value no device, programmer type or port has (-t with a
// number the device list lacks, -g outside 0..10 and 99, -o outside 1..4,
// -s naming a folder or one of the program's settings files, however it is
// spelled).  A number is the whole value (leading blanks and a
// sign allowed): "-t48x" names no device.  -ft takes one character, and
// anything but 1..7 there means 7 (detect the format), no error; more
// characters are an error.  With -i (anywhere) more: a parameter without a
// leading "-" (the window ignores it), the switches that fill the buffer
// out of their order -t, -ft, -l, -f (a selection would empty what a load
// or a configuration word put there, a file type would miss the load it
// was given for), and a switch that does not apply to the run's device: -f
// on a device without a configuration word, -x (smartcard mode) on one the
// card reader does not read.  Without a -t the run's device is
// `startDevice()`, asked for only then.
TCmdLine ParseCommandLine(const std::vector<std::string>& args,
                          const std::function<int()>& startDevice = StoredStartDevice);

// The name a save writes: ".hex" appended when the file name (not a folder
// of its path) has no dot.
std::string SaveFileName(const std::string& name);

// The usage text printed by --help; `guide` is the
// path of the user guide the program opens (see user_guide.h).  In the
// current language, as the parse's errors: the program selects the stored
// language before it parses the line.
std::string UsageText(const std::string& guide);

// --help prints the usage (status 0); a usage error prints itself and the
// line that points to --help on standard error (status 2).  Nothing for a
// line that runs.
std::optional<int> AnswerHelpOrError(const TCmdLine& line, const std::string& guide);

// The refusal of a programmer that cannot drive the device (an information
// box, but the action has failed).
bool IsRefusalText(const std::string& text);

// Sees the boxes of one command-line step (a load or an action) on their way
// to the service that shows them: whether one reported a failure (an error,
// a warning or a refusal) and which questions were answered other than Yes
// (in a run without the window every question is answered No, so the action
// did not do what was asked).  It stands in for the service in use while it
// lives.
class TActionWatch final : public platform::MessageService {
public:
    TActionWatch() : shows_(platform::messages()) { platform::setMessages(this); }
    ~TActionWatch() override { platform::setMessages(&shows_); }
    TActionWatch(const TActionWatch&) = delete;
    TActionWatch& operator=(const TActionWatch&) = delete;

    bool Failed = false;
    std::vector<std::string> Declined;

    platform::MessageAnswer show(platform::MessageKind kind, const std::string& title, const std::string& text,
                                 platform::MessageButtons buttons) override;

private:
    platform::MessageService& shows_;
};

// The line on standard error for an action of a run without the window
// (`action`, as the run names it) that stopped at a question: why, and for
// the programming confirmation how to switch it off.
std::string DeclinedActionText(const std::string& action, const std::string& question);

}  // namespace brennik
