// A message that tells the user to run a command as root gives it for a
// machine without sudo too (Debian has none when a root password was given):
// the su form with its dash, whose PATH holds adduser and modprobe.
#include "programmer/lang/port_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace brennik {
namespace {

TEST(RootAdvice, EverySudoCommandComesWithItsSuForm)
{
    const struct {
        const char* name;
        const Phrase& phrase;
    } phrases[] = {
        {"kPortNoSuchParallel", kPortNoSuchParallel},       {"kPortNoPermission", kPortNoPermission},
        {"kPortNotParallel", kPortNotParallel},             {"kPortFileMissingParallel", kPortFileMissingParallel},
        {"kNoUsableParallelPort", kNoUsableParallelPort},
    };
    for (const auto& p : phrases)
        for (int language = 0; language < kLanguageCount; ++language) {
            const std::string text = SayIn(language, p.phrase, {"dialout", "x", "y"});
            SCOPED_TRACE(std::string(p.name) + ", language " + std::to_string(language) + ": " + text);
            int commands = 0;
            for (const char* command : {"modprobe ppdev", "adduser $USER dialout"}) {
                if (text.find(std::string("sudo ") + command) == std::string::npos) continue;
                ++commands;
                EXPECT_NE(text.find("su - -c \"" + std::string(command) + "\""), std::string::npos) << command;
            }
            EXPECT_EQ(commands, 1);
        }
}

}  // namespace
}  // namespace brennik
