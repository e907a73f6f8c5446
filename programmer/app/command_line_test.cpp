#include "programmer/app/command_line.h"

#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace brennik {
namespace {

using K = TCmdSwitch;

TEST(CommandLine, EverySwitchWithItsEdgeCases)
{
    const std::string longName(80, 'n');
    const struct {
        std::vector<std::string> args;
        std::vector<TCmdSwitch> expected;
    } cases[] = {
        {{"-p", "-V", "-r", "-x", "-i", "-Q"}, {{K::Program}, {K::Verify}, {K::Read}, {K::Smartcard}, {K::Hidden}, {K::Quit}}},
        {{"-sOut.Hex"}, {{K::Save, "Out.Hex"}}},
        {{"-ft6", "-lFile.eep"}, {{K::FileType, "", 6}, {K::Load, "File.eep"}}},
        {{"-lfile.eep", "-ft6"}, {{K::Load, "file.eep"}, {K::FileType, "", 6}}},   // order kept
        {{"-ft0", "-ft9", "-ftx"}, {{K::FileType, "", 7}, {K::FileType, "", 7}, {K::FileType, "", 7}}},
        {{"-t67", "-t 67", "-t+67"}, {{K::Device, "", 67}, {K::Device, "", 67}, {K::Device, "", 67}}},
        {{"-g5", "-g99", "-g0"}, {{K::Programmer, "", 5}, {K::Programmer, "", 99}, {K::Programmer, "", 0}}},
        {{"-o4", "-o1", "-o3"}, {{K::Port, "", 4}, {K::Port, "", 1}, {K::Port, "", 3}}},
        {{"-ffff", "-F3ff1", "-f0"}, {{K::Config, "", 0xFFF}, {K::Config, "", 0x3FF1}, {K::Config, "", 0}}},
        {{"-l" + longName, "-s" + longName}, {{K::Load, longName}, {K::Save, longName}}},   // taken whole
        {{"file.hex", "plain"}, {}},   // no switch: ignored
    };
    for (const auto& c : cases) {
        // -x with -i: the run starts with an I2C EEPROM, which the card reader reads.
        const TCmdLine line = ParseCommandLine(c.args, [] { return 48; });
        EXPECT_EQ(line.Error, "") << c.args[0];
        EXPECT_EQ(line.Switches, c.expected) << c.args[0];
    }
    EXPECT_TRUE(ParseCommandLine({"-p", "-i"}).Hidden());
    EXPECT_FALSE(ParseCommandLine({"-p"}).Hidden());
    EXPECT_TRUE(ParseCommandLine({"--help"}).Help);
}

// Every switch that takes a number reads it by one rule, the one a port
// name's number is read by: blanks before it, a '+' and leading zeros are
// taken; anything after the digits, or a form of another base, is not.
// The configuration word is hexadecimal, every other number decimal.
TEST(CommandLine, EveryNumberIsReadByOneRule)
{
    const struct {
        const char* form;   // % stands for the number's digits
        bool taken;
    } forms[] = {
        {"%", true},    {"0%", true},   {"00%", true},  {" %", true},   {"  0%", true}, {"+%", true},
        {" +0%", true}, {"%x", false},  {"% ", false},  {"%.0", false}, {"0x%", false}, {"+-%", false},
        {"+ %", false}, {"%%", false},  {"% %", false},
    };
    const struct {
        const char* name;
        const char* digits;
        TCmdSwitch::Kind kind;
        int number;
    } switches[] = {
        {"-t", "67", K::Device, 67}, {"-g", "5", K::Programmer, 5}, {"-o", "1", K::Port, 1},
        {"-f", "3FF1", K::Config, 0x3FF1},
    };
    for (const auto& w : switches)
        for (const auto& f : forms) {
            std::string value;
            for (const char* c = f.form; *c; ++c) value += *c == '%' ? std::string(w.digits) : std::string(1, *c);
            const std::string arg = w.name + value;
            const TCmdLine line = ParseCommandLine({arg});
            if (f.taken) {
                EXPECT_EQ(line.Error, "") << '"' << arg << '"';
                EXPECT_EQ(line.Switches, (std::vector<TCmdSwitch>{{w.kind, "", w.number}})) << '"' << arg << '"';
            } else {
                EXPECT_NE(line.Error, "") << '"' << arg << '"';
                EXPECT_TRUE(line.Switches.empty()) << '"' << arg << '"';
            }
        }
    // The configuration word: up to FFFF, however many leading zeros.
    EXPECT_EQ(ParseCommandLine({"-f0000FFFF"}).Switches, (std::vector<TCmdSwitch>{{K::Config, "", 0xFFFF}}));
    EXPECT_NE(ParseCommandLine({"-f10000"}).Error, "");
    EXPECT_NE(ParseCommandLine({"-f "}).Error, "");
}

// One rule: an unknown switch, a known one without its value and a value
// that names nothing are usage errors, and the run does nothing.
TEST(CommandLine, UsageErrors)
{
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"-z"}, "unknown switch -z"},
        {{"--verbose"}, "unknown switch --verbose"},
        {{"-p", "-t"}, "-t needs a device number right after it (-tVALUE)"},
        {{"-s"}, "-s needs a file name right after it (-sVALUE)"},
        {{"-S"}, "-s needs a file name right after it (-sVALUE)"},
        {{"-l"}, "-l needs a file name right after it (-lVALUE)"},
        {{"-g"}, "-g needs a programmer type 0 to 10 or 99 right after it (-gVALUE)"},
        {{"-o"}, "-o needs a port number 1 to 4 right after it (-oVALUE)"},
        {{"-f"}, "-f needs a hexadecimal configuration word right after it (-fVALUE)"},
        {{"-ft"}, "-ft needs a file type 1 to 7 right after it (-ftVALUE)"},
        {{"-t999"}, "-t999: no device number 999"},
        {{"-tabc"}, "-tabc: no device number abc"},
        {{"-t0"}, "-t0: no device number 0"},
        {{"-g11"}, "-g11: no programmer type 11 (0 to 10, or 99)"},
        {{"-g98"}, "-g98: no programmer type 98 (0 to 10, or 99)"},
        {{"-g-1"}, "-g-1: no programmer type -1 (0 to 10, or 99)"},
        {{"-gx"}, "-gx: no programmer type x (0 to 10, or 99)"},
        {{"-o5"}, "-o5: the port number is 1 to 4"},
        {{"-o0"}, "-o0: the port number is 1 to 4"},
        {{"-o-1"}, "-o-1: the port number is 1 to 4"},
        {{"-ox"}, "-ox: the port number is 1 to 4"},
        // A value is read whole: nothing may follow a number, nor the digit
        // of -ft; a number too large for any counts as none.  What follows
        // the number of -t, -g, -o or -f is named, quoted so that a blank
        // shows.
        {{"-t4294967363"}, "-t4294967363: no device number 4294967363"},
        {{"-t48x"}, "\"-t48x\": \"x\" follows the device number 48; a device number has nothing after it"},
        {{"-t 67x"}, "\"-t 67x\": \"x\" follows the device number 67; a device number has nothing after it"},
        {{"-t67 "}, "\"-t67 \": \" \" follows the device number 67; a device number has nothing after it"},
        {{"-t-5 "}, "\"-t-5 \": \" \" follows the device number -5; a device number has nothing after it"},
        {{"-t999x"}, "\"-t999x\": \"x\" follows the device number 999; a device number has nothing after it"},
        {{"-g7 "}, "\"-g7 \": \" \" follows the programmer type 7; the programmer type is 0 to 10 or 99, with "
                   "nothing after it"},
        {{"-g7z"}, "\"-g7z\": \"z\" follows the programmer type 7; the programmer type is 0 to 10 or 99, with "
                   "nothing after it"},
        {{"-g0.5"}, "\"-g0.5\": \".5\" follows the programmer type 0; the programmer type is 0 to 10 or 99, with "
                    "nothing after it"},
        {{"-o2x"}, "\"-o2x\": \"x\" follows the port number 2; the port number is 1 to 4, with nothing after it"},
        {{"-o01 "}, "\"-o01 \": \" \" follows the port number 01; the port number is 1 to 4, with nothing after it"},
        {{"-o 1\t"}, "\"-o 1\\t\": \"\\t\" follows the port number 1; the port number is 1 to 4, with nothing after it"},
        {{"-o5 x"}, "\"-o5 x\": \" x\" follows the port number 5; the port number is 1 to 4, with nothing after it"},
        {{"-f3FF1 "}, "\"-f3FF1 \": \" \" follows the configuration word 3FF1; the configuration word is a "
                      "hexadecimal number from 0 to FFFF, with nothing after it"},
        {{"-f3G00"}, "\"-f3G00\": \"G00\" follows the configuration word 3; the configuration word is a "
                     "hexadecimal number from 0 to FFFF, with nothing after it"},
        {{"-ft12"}, "-ft12: the file type is the one digit after -ft"},
        {{"-ft3x"}, "-ft3x: the file type is the one digit after -ft"},
        {{"-ftbin"}, "-ftbin: the file type is the one digit after -ft"},
        // The configuration word is a hexadecimal number up to FFFF, nothing else.
        {{"-fzz"}, "-fzz: the configuration word is a hexadecimal number from 0 to FFFF"},
        {{"-f12345"}, "-f12345: the configuration word is a hexadecimal number from 0 to FFFF"},
        {{"-f-1"}, "-f-1: the configuration word is a hexadecimal number from 0 to FFFF"},
        // One save a run, to a file; the names quoted.
        {{"-sa.hex", "-p", "-sb.hex"}, "\"-sb.hex\": -s is given twice (\"-sa.hex\" before); a run saves one file"},
        {{"-s."}, "\"-s.\": \".\" is a folder; -s needs a file name"},
        {{"-s/"}, "\"-s/\": \"/\" is a folder; -s needs a file name"},
        // A name that ends as a folder's does, of no folder that exists.
        {{"-snodir/"}, "\"-snodir/\": \"nodir/\" names a folder, and there is no such folder; -s needs a file name"},
        {{"-sa/.."}, "\"-sa/..\": \"a/..\" names a folder, and there is no such folder; -s needs a file name"},
        {{"-sa\nb/"}, "\"-sa\\nb/\": \"a\\nb/\" names a folder, and there is no such folder; -s needs a file name"},
    };
    for (const auto& c : cases) {
        const TCmdLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.Error, c.error) << c.args.back();
    }
    // A folder that exists, named as it is or by the name the save would
    // write (".hex" added to a name without a dot).
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (const std::string made : {"command-line-test.d", "command-line-test-images", "command-line-test-x.hex"}) {
        const std::filesystem::path folder = temp / made;
        const std::string given = made == "command-line-test-x.hex" ? (temp / "command-line-test-x").string() : folder.string();
        std::filesystem::create_directories(folder);
        EXPECT_EQ(ParseCommandLine({"-s" + given}).Error,
                  "\"-s" + given + "\": \"" + folder.string() + "\" is a folder; -s needs a file name");
        EXPECT_EQ(ParseCommandLine({"-s" + folder.string() + "/"}).Error,
                  "\"-s" + folder.string() + "/\": \"" + folder.string() + "/\" is a folder; -s needs a file name");
        std::filesystem::remove(folder);
        EXPECT_EQ(ParseCommandLine({"-s" + given}).Error, "") << given;
    }
}

// A run without the window shows nobody its buffers: the switches that fill
// the buffer must come in the order -t, -ft, -l, -f (a selection would empty
// what a load or a configuration word put there, a file type would miss the
// load it was given for), and a parameter that is no switch (a file name
// without -l) is refused; -i given anywhere.  With the window the user sees
// the buffer, and the order acts as given.
TEST(CommandLine, ARunWithoutTheWindowRefusesASwitchOutOfOrderAndAParameterThatIsNone)
{
    const std::string order = "; in a run without the window give -t first, then -ft, then -l, then -f";
    const std::string empties = " in the buffer" + order;
    const std::string outOfOrder = " is out of order (a file type applies to the -l after it)" + order;
    const std::string notASwitch = " is not a switch: a run without the window takes switches only (to load the file give ";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"-lfw.hex", "-t67", "-p", "-q"}, "-t67 after \"-lfw.hex\" would empty what \"-lfw.hex\" put" + empties},
        {{"-f3FF1", "-t67", "-sout"}, "-t67 after -f3FF1 would empty what -f3FF1 put" + empties},
        {{"-f3FF1", "-lfw.hex", "-t67"}, "\"-lfw.hex\" after -f3FF1 would empty what -f3FF1 put" + empties},
        {{"-t67", "-la.hex", "-f3FF1", "-t48"}, "-t48 after \"-la.hex\" would empty what \"-la.hex\" put" + empties},
        {{"-t67", "-lfw.hex", "-f3FF1", "-g0", "-o1", "-p", "-v", "-sout"}, ""},
        {{"-t67", "-ft3", "-lfw.bin", "-lfw2.bin", "-f3FF1", "-f3FF2"}, ""},
        // A file type after the load it was meant for, or before a selection.
        {{"-lfw.bin", "-ft3", "-sout"}, "-ft3 after \"-lfw.bin\"" + outOfOrder},
        {{"-t48", "-f3FF1", "-ft3"}, "-ft3 after -f3FF1" + outOfOrder},
        {{"-ft3", "-t48", "-lfw.bin"}, "-t48 after -ft3" + outOfOrder},
        {{"-lA.bin", "-ft3", "-lB.bin"}, "-ft3 after \"-lA.bin\"" + outOfOrder},
        // A parameter without "-": the first is named.
        {{"-t48", "a.hex", "-p", "-q"}, "\"a.hex\"" + notASwitch + "\"-la.hex\")"},
        {{"-t48", "-la.hex", "x y", "b.hex"}, "\"x y\"" + notASwitch + "\"-lx y\")"},
        {{"-t48", "", "-sout"}, "\"\"" + notASwitch + "\"-l\")"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> hidden = c.args;
        hidden.insert(hidden.begin() + 1, "-i");
        EXPECT_EQ(ParseCommandLine(hidden).Error, c.error) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(ParseCommandLine(c.args).Error, "") << "with the window: " << c.args[0] << " " << c.args[1];
    }
    // An error of its own comes first.
    EXPECT_EQ(ParseCommandLine({"-lfw.hex", "-t67", "-o9", "-i"}).Error, "-o9: the port number is 1 to 4");
    EXPECT_EQ(ParseCommandLine({"a.hex", "-z", "-i"}).Error, "unknown switch -z");
}

// A run without the window refuses a switch that does not apply to its
// device: -f where the device selected before it (or the one the run starts
// with) has no configuration word, -x (smartcard mode) where the device the
// actions use is not one the card reader reads.  The window, where the user
// may select another device, takes them.  The device the run starts with is
// asked for only when no -t names one.
TEST(CommandLine, ARunWithoutTheWindowRefusesASwitchForAnotherDevice)
{
    const std::string noConfig = ": the 24C256 has no configuration word";
    const std::string noCard = ": smartcard mode reads and programs I2C EEPROMs only, not the ";
    const struct {
        std::vector<std::string> args;
        int start;           // the device the run starts with
        std::string error;
    } cases[] = {
        {{"-t48", "-lfw.hex", "-f1234"}, 67, "-f1234" + noConfig},
        {{"-lfw.hex", "-f1234"}, 48, "-f1234" + noConfig},
        // An order error comes first.
        {{"-t67", "-lfw.hex", "-f3FF1", "-x", "-t48"}, 67,
         "-t48 after \"-lfw.hex\" would empty what \"-lfw.hex\" put in the buffer; in a run without the window give -t "
         "first, then -ft, then -l, then -f"},
        {{"-t114", "-f0"}, 67, "-f0: the 93C46 has no configuration word"},
        {{"-t67", "-f3FF1"}, 48, ""},
        {{"-t126", "-f8C"}, 48, ""},      // an SPI EEPROM's status register
        {{"-t132", "-f1F"}, 48, ""},      // an AVR's lock and fuse bits
        {{"-t52", "-fFF"}, 48, ""},       // an 89C1051's lock bits
        {{"-x", "-t67", "-r"}, 48, "-x" + noCard + "PIC 16F84"},
        {{"-t48", "-x", "-t67", "-r"}, 48, "-x" + noCard + "PIC 16F84"},
        {{"-x", "-r"}, 126, "-x" + noCard + "25080"},
        {{"-t67", "-x", "-t48", "-r"}, 67, ""},
        {{"-x", "-r"}, 48, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> hidden = c.args;
        hidden.insert(hidden.begin(), "-i");
        int asked = 0;
        const auto start = [&] {
            ++asked;
            return c.start;
        };
        const std::string what = hidden[1] + " " + hidden[2];
        EXPECT_EQ(ParseCommandLine(hidden, start).Error, c.error) << what;
        const bool named = std::any_of(c.args.begin(), c.args.end(), [](const std::string& a) { return a.rfind("-t", 0) == 0; });
        EXPECT_EQ(asked, named ? 0 : 1) << what;
        EXPECT_EQ(ParseCommandLine(c.args, start).Error, "") << "with the window: " << what;
    }
}

// The usage names every type -g takes, every exit status and the guide the
// program opens, so a user at a terminal can read the tables.
TEST(CommandLine, UsageNamesTheTypesTheStatusesAndTheGuide)
{
    const std::string usage = UsageText("/opt/x/share/brennik/brennik-guide.html");
    for (const char* part : {"  -i ", "  -gN     programmer type N (0..10, or 99: the parallel type",
                             "\n  /opt/x/share/brennik/brennik-guide.html\n", " 0 all actions", ", 1 an action",
                             " 2 a usage error", " 127 the window program cannot be found",
                             "With -i give -t first, then -ft, then -l, then -f", "(or none) means 7\n",
                             "~/.config/Brennik.ini", "Progging=0", "a parameter that is not a switch"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

// The boxes of an action as the run sees them: errors, warnings and a
// refusal fail it; a question answered other than Yes declines it; the boxes
// still reach the service that shows them.
TEST(CommandLine, ActionWatchSeesFailuresAndDeclinedQuestions)
{
    using platform::MessageAnswer;
    using platform::MessageButtons;
    using platform::MessageKind;
    platform::RecordingMessages shown;
    shown.answers = {MessageAnswer::Ok, MessageAnswer::No, MessageAnswer::Yes};
    platform::setMessages(&shown);
    {
        TActionWatch watch;
        platform::showInformation("Device successfully verified!");
        EXPECT_FALSE(platform::askYesNo(LangText(87)));
        EXPECT_TRUE(platform::askYesNo("Continue?"));
        EXPECT_FALSE(watch.Failed);
        EXPECT_EQ(watch.Declined, std::vector<std::string>{LangText(87)});
        EXPECT_EQ(shown.boxes.size(), 3u);
    }
    EXPECT_EQ(&platform::messages(), &shown);   // the service in use again

    for (const auto& [kind, text] : std::vector<std::pair<MessageKind, std::string>>{
             {MessageKind::Error, "Verify failed"},
             {MessageKind::Warning, "Wrong value"},
             {MessageKind::Information, LangText(73) + "JDM"}}) {
        TActionWatch failing;
        platform::messages().show(kind, "B", text, MessageButtons::Ok);
        EXPECT_TRUE(failing.Failed) << text;
    }
    platform::setMessages(nullptr);
    EXPECT_NE(DeclinedActionText("program", LangText(87)).find("Progging=0"), std::string::npos);
    EXPECT_EQ(DeclinedActionText("program", "Go on?\nReally?").find("Progging"), std::string::npos);
    EXPECT_EQ(DeclinedActionText("program", "Go on?\nReally?").rfind("program not done: \"Go on? Really?\" was answered No", 0),
              0u);
}

TEST(CommandLine, SaveNameLooksAtTheFileNameOnly)
{
    EXPECT_EQ(SaveFileName("out"), "out.hex");
    EXPECT_EQ(SaveFileName("out.bin"), "out.bin");
    EXPECT_EQ(SaveFileName("/tmp/dir.d/out"), "/tmp/dir.d/out.hex");
    EXPECT_EQ(SaveFileName("/tmp/dir.d/out.x"), "/tmp/dir.d/out.x");
}

}  // namespace
}  // namespace brennik
