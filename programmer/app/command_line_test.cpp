#include "programmer/app/command_line.h"

#include <gtest/gtest.h>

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
        {{"-ft0", "-ft9", "-ft12", "-ftx"}, {{K::FileType, "", 7}, {K::FileType, "", 7}, {K::FileType, "", 1}, {K::FileType, "", 7}}},
        {{"-t67", "-t 41x", "-tabc"}, {{K::Device, "", 67}, {K::Device, "", 41}, {K::Device, "", 0}}},
        {{"-g5", "-g99", "-g11", "-g-1", "-g7z"}, {{K::Programmer, "", 5}, {K::Programmer, "", 99}, {K::Programmer, "", 0}, {K::Programmer, "", 0}, {K::Programmer, "", 7}}},
        {{"-o4", "-o3", "-o0", "-o2x"}, {{K::Port, "", 1}, {K::Port, "", 3}, {K::Port, "", 1}, {K::Port, "", 2}}},
        {{"-ffff", "-f3G00", "-f12345"}, {{K::Config, "", 0xFFF}, {K::Config, "", 3}, {K::Config, "", 0x1234}}},
        {{"-l" + longName, "-s" + longName}, {{K::Load, longName}, {K::Save, longName}}},   // taken whole
        {{"file.hex", "plain"}, {}},   // no switch: ignored
    };
    for (const auto& c : cases) {
        const TCmdLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.Error, "") << c.args[0];
        EXPECT_EQ(line.Switches, c.expected) << c.args[0];
    }
    EXPECT_TRUE(ParseCommandLine({"-p", "-i"}).Hidden());
    EXPECT_FALSE(ParseCommandLine({"-p"}).Hidden());
    EXPECT_TRUE(ParseCommandLine({"--help"}).Help);
}

TEST(CommandLine, UsageErrors)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-z"}, {"--verbose"}, {"-o-1"}, {"-p", "-t"}, {"-l"}, {"-s"}, {"-g"}, {"-f"}, {"-ft"}}) {
        const TCmdLine line = ParseCommandLine(args);
        EXPECT_NE(line.Error, "") << args.back();
    }
    EXPECT_NE(UsageText().find("-i"), std::string::npos);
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
