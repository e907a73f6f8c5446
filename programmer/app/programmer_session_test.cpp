#include "programmer/app/programmer_session.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

// Which runs the program converts itself and which it hands to the window
// program: a run without the window and without a device action or the
// smartcard mode is a conversion.
TEST(ProgrammerSession, ConversionsAreHiddenRunsWithoutDeviceActions)
{
    const struct {
        std::vector<std::string> args;
        bool converts;
    } cases[] = {
        {{"-i", "-t67", "-lin.hex", "-sout"}, true},
        {{"-i"}, true},
        {{"-i", "-g2", "-o2", "-ft3", "-lin.bin", "-f3FF1", "-q", "-sout"}, true},
        {{"-t67", "-lin.hex", "-sout"}, false},   // the window is shown
        {{}, false},
        {{"-i", "-p"}, false},
        {{"-i", "-lin.hex", "-v"}, false},
        {{"-r", "-i", "-sout"}, false},
        {{"-i", "-x", "-sout"}, false},
    };
    for (const auto& c : cases) {
        const TCmdLine line = ParseCommandLine(c.args);
        ASSERT_TRUE(line.Error.empty()) << line.Error;
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        EXPECT_EQ(ConvertsOnly(line), c.converts) << what;
    }
}

}  // namespace
}  // namespace brennik
