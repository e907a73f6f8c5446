// The sequences the commands run on the port by themselves (the erase, the
// configuration writes) run on a worker while the window's thread keeps
// serving messages: the progress window is up before the first line call,
// Cancel is seen while a line call hangs, and a cancelled erase stops at
// once with the lines at rest.  A JDM through the serial-port functions
// with a line whose calls the test holds.
#include "programmer/hardware/commands/command_test_support.h"
#include "programmer/hardware/commands/line_standin.h"

#include <memory>

namespace brennik {
namespace {

using testing::Desk;
using testing::LineLatch;

// The bench with its desk.
struct JdmStation : testing::JdmLineBench {
    struct Lines {
        bool dtr, rts, brk;
        bool operator==(const Lines&) const = default;
    };
    Lines lines() { return {bench.serial().dtr(), bench.serial().rts(), bench.serial().breakOn()}; }

    Desk desk{"PIC 16F84", 0, "Com1"};
};

// The calls of a whole erase, and the lines a normal end leaves.
struct NormalErase {
    int calls = 0;
    JdmStation::Lines rest{};
};
NormalErase RunNormalErase()
{
    JdmStation s;
    s.desk.commands.EraseAll();
    EXPECT_EQ(s.desk.lastText(), "Device is erased.");
    EXPECT_TRUE(s.erased());
    return {s.line->calls.load(), s.lines()};
}

// Cancel pressed while a line call hangs, early in the erase (power-up),
// half way through and near its end: the erase goes no further than a few
// calls (the lines to rest and the port closed), says nothing and counts as
// not run.  Stopped at the power-up, the chip keeps its code.
TEST(ErasingOnAWorker, CancelWhileALineCallHangsStopsAtOnceWithTheLinesAtRest)
{
    const NormalErase normal = RunNormalErase();
    ASSERT_GT(normal.calls, 100);
    for (int heldCall : {8, normal.calls / 2, normal.calls - 20}) {
        SCOPED_TRACE(heldCall);
        JdmStation s;
        LineLatch latch;
        s.line->beforeCall = [&] {
            if (s.line->calls == heldCall) latch.Arm();
            latch();
        };
        int callsAtCancel = -1;
        s.desk.host.duringWait = [&] {
            if (callsAtCancel >= 0 || !latch.Held()) return;
            s.desk.progress.PressCancel();
            callsAtCancel = s.line->calls;
            latch.Release();
        };
        s.desk.commands.EraseAll();
        ASSERT_EQ(callsAtCancel, heldCall) << "Cancel was not served while the line call hung";
        EXPECT_LE(s.line->calls - callsAtCancel, 12);
        if (heldCall == 8) {
            EXPECT_FALSE(s.erased());
        }
        EXPECT_EQ(s.lines(), normal.rest);
        EXPECT_FALSE(s.bench.portOpen());
        EXPECT_TRUE(s.desk.messages.boxes.empty()) << s.desk.lastText();
        EXPECT_FALSE(s.desk.progress.visible);
        EXPECT_TRUE(s.desk.host.enabled);
    }
}

// Every command that drives the programmer has its progress window up
// before its first line call, and the command's thread serves messages
// while that call hangs.
TEST(ErasingOnAWorker, ProgressWindowIsUpBeforeTheFirstLineCall)
{
    struct Case {
        const char* name;
        bool (DeviceCommands::*command)();
    };
    for (const Case& c : {Case{"EraseAll", &DeviceCommands::EraseAll}, Case{"EraseDevice", &DeviceCommands::EraseDevice},
                          Case{"ProgramConfig", &DeviceCommands::ProgramConfig},
                          Case{"ProgramAll", &DeviceCommands::ProgramAll}, Case{"ReadAll", &DeviceCommands::ReadAll},
                          Case{"Verify", &DeviceCommands::Verify}, Case{"BlankCheck", &DeviceCommands::BlankCheck}}) {
        SCOPED_TRACE(c.name);
        JdmStation s;
        s.desk.options.Progging = false;
        // The first line call hangs until the command's thread, waiting for
        // messages, lets it go.
        int visibleAtFirstCall = -1;
        LineLatch latch;
        latch.Arm();
        s.line->beforeCall = [&] {
            if (visibleAtFirstCall < 0) visibleAtFirstCall = s.desk.progress.visible ? 1 : 0;
            latch();
        };
        bool served = false;
        s.desk.host.duringWait = [&] {
            if (served || !latch.Held()) return;
            served = true;
            latch.Release();
        };
        (s.desk.commands.*c.command)();
        EXPECT_EQ(visibleAtFirstCall, 1);
        EXPECT_TRUE(served);
        EXPECT_FALSE(latch.TimedOut());
        EXPECT_FALSE(s.desk.progress.visible);
        EXPECT_FALSE(s.bench.portOpen());
    }
}

}  // namespace
}  // namespace brennik
