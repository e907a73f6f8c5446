// The progress window through every command on every family, left to run
// to its end, and the boxes that end a command: each step shows one kind of bar from its start to its end, a
// bar that counts or one that only shows it is busy, never the one and then
// the other under the same label; and a step that counts nothing (a card's
// reset, a configuration written whole) does not show a bar standing at its
// first item.
#include "programmer/hardware/commands/command_test_support.h"
#include "programmer/hardware/commands/standin_stations.h"

#include "programmer/hardware/hardware_vars.h"
#include "programmer/lang/lang.h"

#include <cerrno>
#include <string>

namespace brennik {
namespace {

using Command = testing::StationCommand;

std::string KindsOf(const std::map<std::string, std::set<bool>>& kinds)
{
    std::string all;
    for (const auto& [label, seen] : kinds) {
        all += "\n  \"" + label + "\":";
        for (bool busy : seen) all += busy ? " busy" : " counting";
    }
    return all;
}

TEST(ProgressSteps, EachStepShowsOneKindOfBarOnEveryFamily)
{
    for (const auto& [name, make] : testing::Stations()) {
        for (Command command : {Command::Read, Command::Verify, Command::Blank, Command::Program, Command::Erase,
                                Command::Config}) {
            SCOPED_TRACE(name + ", " + testing::CommandName(command));
            std::unique_ptr<testing::Station> station = make();
            testing::Desk desk(station->device().c_str(), station->type(), station->port());
            if (station->card()) {
                desk.options.Smartcard = true;
                desk.options.Card.SmartPort = 1;
            }
            if (command == Command::Erase && !desk.device.Erasable) continue;
            testing::RunCommand(desk.commands, command);
            for (const auto& [label, seen] : desk.progress.barKinds) {
                EXPECT_EQ(seen.size(), 1u) << "\"" << label << "\" with both kinds of bar" << KindsOf(desk.progress.barKinds);
                if (seen == std::set<bool>{false} && desk.progress.barRange[label] > 0) {
                    EXPECT_TRUE(desk.progress.barMoved.count(label)) << "\"" << label << "\" counts nothing";
                }
            }
        }
    }
}

// A flash PIC's Program All erases it first: a step of its own with a busy
// bar, then the code counts from its first word.
TEST(ProgressSteps, ProgramAllErasesInAStepOfItsOwn)
{
    std::unique_ptr<testing::Station> station = testing::MakeStation("16F84 JDM");
    testing::Desk desk(station->device().c_str(), station->type(), station->port());
    desk.commands.ProgramAll();
    const auto& kinds = desk.progress.barKinds;
    const std::string erase = LangText(101), code = LangText(89) + " (1024) " + LangText(72);
    ASSERT_TRUE(kinds.count(erase)) << KindsOf(kinds);
    EXPECT_EQ(kinds.at(erase), std::set<bool>{true});
    ASSERT_TRUE(kinds.count(code)) << KindsOf(kinds);
    EXPECT_EQ(kinds.at(code), std::set<bool>{false});
    const std::vector<std::string>& labels = desk.progress.labels;
    const auto erasedAt = std::find(labels.begin(), labels.end(), erase);
    EXPECT_LT(erasedAt - labels.begin(), std::find(labels.begin(), labels.end(), code) - labels.begin());
}

}  // namespace
}  // namespace brennik

namespace brennik {
namespace {

// A box that tells how a command ended stands over the window as the
// command left it: the progress window hidden, the main window enabled.  A
// port the system refuses (every command, a family of each kind of run), a
// JDM whose echo comes back inverted, a programmer the device refuses once
// the verify's window is up, a configuration cut by Cancel in Program All.
TEST(ProgressSteps, BoxesThatEndACommandStandWithoutItsProgressWindow)
{
    const Command commands[] = {Command::Read,  Command::Verify, Command::Blank,
                                Command::Program, Command::Erase, Command::Config};
    for (const char* device : {"PIC 16F84", "PIC 12C508", "90S2313", "89S53", "24C02", "25040"}) {
        for (Command command : commands) {
            SCOPED_TRACE(std::string(device) + ", port refused, " + testing::CommandName(command));
            bench::VirtualBench b(bench::BenchSetup{0});
            b.ports.refuse(b.portName(), EACCES);
            testing::Desk desk(device, 0, b.portName());
            testing::RunCommand(desk.commands, command);
            if (desk.messages.boxes.empty()) continue;   // a family without that command
            EXPECT_EQ(desk.lastText().rfind(LangText(86) + "Cannot open port", 0), 0u) << desk.lastText();
            EXPECT_EQ(desk.boxesOverCommand(), 0);
        }
    }
    for (Command command : commands) {
        SCOPED_TRACE(std::string("inverted echo, ") + testing::CommandName(command));
        std::unique_ptr<testing::Station> station = testing::MakeStation("16F84 JDM");
        testing::Desk desk(station->device().c_str(), station->type(), station->port());
        InvertDataIn = !InvertDataIn;
        testing::RunCommand(desk.commands, command);
        InvertDataIn = !InvertDataIn;
        ASSERT_FALSE(desk.messages.boxes.empty());
        EXPECT_NE(desk.messages.boxes[0].text.find("inverted"), std::string::npos) << desk.messages.boxes[0].text;
        EXPECT_EQ(desk.boxesOverCommand(), 0);
    }
    for (Command command : {Command::Verify, Command::Blank}) {
        SCOPED_TRACE(std::string("refused, ") + testing::CommandName(command));
        testing::Desk desk("PIC 16F84", 2, "LPT1");
        testing::RunCommand(desk.commands, command);
        EXPECT_EQ(desk.texts(), std::vector<std::string>{RefusalText(2)});
        EXPECT_EQ(desk.boxesOverCommand(), 0);
    }
}

}  // namespace
}  // namespace brennik
