// A command stopped at a moment drawn at random, then the same command
// again: the second run goes as a first run on a fresh bench goes (the same
// messages, the same buffers, the same chip contents), and once the stopped
// command has put its lines to rest the chip holds nothing on its bus.
//
// The families sit where their chips keep their supply while the lines
// rest (a JDM with Vcc control off, for every family the JDM drives; the
// TAIT and TAFE programmers and the card reader on their own), so that what
// a transfer cut short leaves on the bus stays there unless the program
// lets it go.  Every command a family has is stopped in each of its steps
// as the progress window names them (the erase, code, data, configuration
// and verify of Program All among them), at moments drawn from a seeded
// generator and at moments where the chip holds its bus (a 0 bit or an
// acknowledge on SDA, its select, programming mode), found on a first run.
#include "programmer/hardware/commands/command_test_support.h"
#include "programmer/hardware/commands/standin_stations.h"

#include "programmer/hardware/line_stop.h"
#include "programmer/lang/device_texts.h"
#include "programmer/lang/lang.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace brennik {
namespace {

using testing::Desk;
using testing::Station;
using Command = testing::StationCommand;
using MakeStation = std::function<std::unique_ptr<Station>()>;

// What a run leaves: the messages shown, the active buffer set's regions
// and everything the chip keeps.
struct Outcome {
    std::vector<std::string> messages;
    std::vector<uint16_t> code, data, config;
    std::vector<uint16_t> chip;
};

struct CommandRun {
    Outcome outcome;
    int calls = 0;
    // The steps by the progress window's label (busy or counting), each with
    // the number of port calls made before it began.
    std::vector<std::pair<int, std::string>> steps;
    // On a first run, for each call (k for call k + 1): what the chip held
    // its bus with before it (an index into holds, 0 for nothing), and
    // whether it came from a sequence that a stop can leave (not from
    // opening or closing the port).
    std::vector<uint8_t> held;
    std::vector<std::string> holds{""};
    std::vector<bool> stoppable;
    // The bar's positions with the calls made when each was shown.
    std::vector<std::pair<int, int>> positions;
    const std::string& heldBefore(int call) const { return holds[held[size_t(call)]]; }
    bool cancelled = false;
    std::string heldAtCancel;
    bool latchTimedOut = false;
};

// The code words a command moves here: the first ones of a large memory
// (the protocols run the same over fewer words), or all of them on a part
// whose last words are special (a 12-bit part's ID and calibration words).
constexpr int kCodeWords = 512;
// The moments in each step: drawn at random, and at most this many found
// with the chip holding its bus, one for each thing it holds it with.
constexpr int kDrawnMoments = 1;
constexpr int kHeldMoments = 3;

// A station and the desk that drives one command on it.  The buffers start
// as the command needs them: the chip's image for Verify (a verify that
// passes), an image the chip takes for Program All (the chip's words with
// bits cleared, which a part that cannot be erased takes too) with the
// verify after it, blank for the others.  An 89Cx051's lock bits stay
// unprogrammed in Program All (their boxes ticked), so that its verify can
// read the code.
class Trial {
public:
    Trial(const MakeStation& make, Command command, int codeWords = kCodeWords)
        : station_(make()), desk_(station_->device().c_str(), station_->type(), station_->port()), command_(command)
    {
        if (station_->card()) {
            desk_.options.Smartcard = true;
            desk_.options.Card.SmartPort = 1;
        }
        desk_.options.Verify = command == Command::Program;
        TDevice& d = desk_.device;
        if (!d.IdInCode && !d.OscCalLast) d.CodeSize = std::min(d.CodeSize, codeWords);
        if (d.Family == dfFlashMicro && command == Command::Program) desk_.host.boxes = {false, true, true, false};
        for (int i = 0; i < d.CodeSize && (command == Command::Verify || command == Command::Program); ++i) {
            const uint16_t word = station_->chipWord(i);
            code_.push_back(command == Command::Verify ? word : uint16_t(word & testing::StationPattern(i + 3, d.BlankValue)));
        }
        Reset();
    }

    Station& station() { return *station_; }
    Desk& desk() { return desk_; }

    // The buffers as the command starts, no message shown yet.
    void Reset()
    {
        desk_.buffers.FillAll(desk_.device.BlankValue);
        std::copy(code_.begin(), code_.end(), desk_.code().begin());
        desk_.messages.boxes.clear();
    }

    // Runs the command.  hold > 0 holds port call number hold (counted from
    // the run's first) and presses Cancel while it is held, so that the
    // command stops right after that call; record keeps what the chip held
    // before each call.
    CommandRun Go(int hold, bool record)
    {
        CommandRun r;
        const int base = station_->calls();
        std::string step;
        desk_.progress.onChange = [&] {
            if (record) r.positions.push_back({desk_.progress.position, station_->calls() - base});
            const std::string now = desk_.progress.label + (desk_.progress.busy ? " (busy)" : "");
            if (now == step) return;
            step = now;
            r.steps.push_back({station_->calls() - base, now});
        };
        testing::LineLatch latch;
        station_->beforeCall() = [&] {
            if (record) {
                const std::string now = station_->heldBus();
                auto known = std::find(r.holds.begin(), r.holds.end(), now);
                if (known == r.holds.end()) known = r.holds.insert(known, now);
                r.held.push_back(uint8_t(known - r.holds.begin()));
                r.stoppable.push_back(WatchedStop() != nullptr);
            }
            if (station_->calls() - base == hold) {
                latch.Arm();
                latch();
            }
        };
        desk_.host.duringWait = [&] {
            if (r.cancelled || !latch.Held()) return;
            // The port's caller waits in the latch: the chip stands still.
            r.heldAtCancel = station_->heldBus();
            desk_.progress.PressCancel();
            r.cancelled = true;
            latch.Release();
        };
        testing::RunCommand(desk_.commands, command_);
        station_->beforeCall() = {};
        desk_.host.duringWait = {};
        desk_.progress.onChange = {};
        r.calls = station_->calls() - base;
        r.latchTimedOut = latch.TimedOut();
        const TDevice& d = desk_.device;
        for (const auto& box : desk_.messages.boxes) r.outcome.messages.push_back(box.text);
        r.outcome.code.assign(desk_.code().begin(), desk_.code().begin() + d.CodeSize);
        r.outcome.data.assign(desk_.data().begin(), desk_.data().begin() + d.DataSize);
        r.outcome.config.assign(desk_.config().begin(), desk_.config().begin() + std::max(8, d.ConfigIndex + 1));
        r.outcome.chip = station_->contents();
        return r;
    }

private:
    std::unique_ptr<Station> station_;
    Desk desk_;
    Command command_;
    std::vector<uint16_t> code_;
};

// What a first run on a fresh bench says: nothing after a read, its verdict
// after a verify (and after the verify that follows Program All) or a blank
// check of a chip full of the station's pattern, its message after an erase
// or a configuration.
std::vector<std::string> FirstRunMessages(Command command)
{
    switch (command) {
    case Command::Read: return {};
    case Command::Verify:
    case Command::Program: return {LangText(118)};
    case Command::Blank: return {LangText(105) + AddressText(0)};
    case Command::Erase: return {LangText(102)};
    case Command::Config: return {LangText(120)};
    }
    return {};
}

// The moments to stop at, as call numbers of the first run: in each step,
// kDrawnMoments calls drawn at random, and one call for each thing the chip
// holds its bus with in that step (at most kHeldMoments of them, drawn at
// random too).
// Holding call m and pressing Cancel stops the sequence at its next line
// call, with the chip as it was before call m + 1; only calls of sequences
// that a stop can leave are taken, with a call of the same sequence after
// them.
std::vector<int> Moments(const CommandRun& first, std::mt19937& rng)
{
    std::set<int> moments;
    for (size_t s = 0; s < first.steps.size(); ++s) {
        const int from = std::max(1, first.steps[s].first);
        const int to = s + 1 < first.steps.size() ? first.steps[s + 1].first : first.calls;
        std::vector<int> calls;
        std::map<int, std::vector<int>> byHold;
        for (int m = from; m < to; ++m) {
            if (!first.stoppable[size_t(m - 1)] || !first.stoppable[size_t(m)]) continue;
            calls.push_back(m);
            if (first.held[size_t(m)] != 0) byHold[first.held[size_t(m)]].push_back(m);
        }
        if (calls.empty()) continue;
        std::uniform_int_distribution<size_t> any(0, calls.size() - 1);
        for (int k = 0; k < kDrawnMoments; ++k) moments.insert(calls[any(rng)]);
        std::vector<const std::vector<int>*> found;
        for (const auto& [what, held] : byHold) found.push_back(&held);
        std::shuffle(found.begin(), found.end(), rng);
        for (size_t k = 0; k < found.size() && int(k) < kHeldMoments; ++k) {
            std::uniform_int_distribution<size_t> at(0, found[k]->size() - 1);
            moments.insert((*found[k])[at(rng)]);
        }
    }
    return {moments.begin(), moments.end()};
}

// The rules the chip saw broken, but for one that is known and left as it
// is: a stop between an EPROM part's Begin and End Programming ends its
// programming pulse by taking VPP away once the settle time has passed
// (the word being programmed is the one wanted; the next Program All
// pulses it again).
std::vector<std::string> Broken(Station& station)
{
    std::vector<std::string> broken = station.violations();
    std::erase(broken, std::string("programming mode left during a programming pulse"));
    return broken;
}

// One command on one station: a first run, then for each moment a stopped
// run and the same command again on the same bench.
void StopThenAgain(const std::string& name, const MakeStation& make, Command command, unsigned seed)
{
    SCOPED_TRACE(name + ", " + testing::CommandName(command) + ", seed " + std::to_string(seed));
    Trial fresh(make, command);
    const CommandRun first = fresh.Go(0, true);
    ASSERT_EQ(first.outcome.messages, FirstRunMessages(command));
    ASSERT_EQ(int(first.held.size()), first.calls);
    ASSERT_EQ(fresh.station().violations(), std::vector<std::string>{});

    std::mt19937 rng(seed);
    const std::vector<int> moments = Moments(first, rng);
    ASSERT_FALSE(moments.empty());
    int held = 0;
    for (const int m : moments) {
        std::string step;
        for (const auto& [from, label] : first.steps)
            if (from < m) step = label;
        const std::string holding = first.heldBefore(m);
        SCOPED_TRACE("stopped after call " + std::to_string(m) + " of " + std::to_string(first.calls) + " in \"" +
                     step + "\"" + (holding.empty() ? "" : ", the chip: " + holding));
        held += !holding.empty();
        Trial t(make, command);
        const CommandRun stopped = t.Go(m, false);
        ASSERT_TRUE(stopped.cancelled) << "call " << m << " was never made";
        EXPECT_FALSE(stopped.latchTimedOut);
        // The stopped run went the first run's way up to its stop.
        EXPECT_EQ(stopped.heldAtCancel, first.heldBefore(m - 1));
        EXPECT_TRUE(t.desk().commands.LastCommandCancelled());
        // Nothing left on the bus, no rule broken, nothing said but that a
        // configuration may be partly written.
        EXPECT_EQ(t.station().heldBus(), "") << "left on the bus after the rest";
        const std::vector<std::string> broken = Broken(t.station());
        EXPECT_EQ(broken, std::vector<std::string>{});
        for (const std::string& text : stopped.outcome.messages) EXPECT_EQ(text, Say(kConfigCancelled));

        t.Reset();
        const CommandRun again = t.Go(0, false);
        EXPECT_EQ(again.outcome.messages, first.outcome.messages);
        EXPECT_EQ(again.outcome.code, first.outcome.code);
        EXPECT_EQ(again.outcome.data, first.outcome.data);
        EXPECT_EQ(again.outcome.config, first.outcome.config);
        EXPECT_EQ(again.outcome.chip, first.outcome.chip);
        EXPECT_EQ(Broken(t.station()), broken);
        EXPECT_EQ(t.station().heldBus(), "");
    }
    // The moments found the chip holding its bus.
    EXPECT_GT(held, 0);
}

// Every command the station's family has.
std::vector<Command> CommandsOf(const std::string& name)
{
    const std::unique_ptr<Station> s = testing::MakeStation(name);
    TDevice d;
    SelectDevice(FindDeviceByName(s->device().c_str())->Number, d);
    std::vector<Command> commands{Command::Read, Command::Verify, Command::Blank, Command::Program};
    if (d.Erasable) commands.push_back(Command::Erase);
    switch (d.Family) {
    case dfI2C:
    case dfMicroWire:
    case dfFourWire:
    case dfSpiEeprom:
    case dfIMBus:
        break;   // serial memories have no configuration
    default:
        commands.push_back(Command::Config);
    }
    return commands;
}

void EveryCommandOf(const std::vector<std::string>& stations)
{
    unsigned seed = 1;
    for (const std::string& name : stations) {
        const MakeStation make = [name] { return testing::MakeStation(name); };
        for (Command c : CommandsOf(name)) StopThenAgain(name, make, c, seed++);
    }
}

// The first call of item `item` (as the bar shows it) after which the
// chip holds its bus with `what`.
int FirstHeld(const CommandRun& first, int item, const std::string& what)
{
    int start = first.calls;
    for (const auto& [position, calls] : first.positions)
        if (position == item) {
            start = calls;
            break;
        }
    for (int m = start + 1; m < first.calls; ++m)
        if (first.heldBefore(m) == what && first.stoppable[size_t(m - 1)]) return m;
    return -1;
}

// The fault as it was met: a 24C256 on a JDM through the serial-port
// functions, its supply on while the lines rest (Vcc control off).  Read
// All stopped a dozen bytes in, the chip sending a 0 bit; Read All again
// reads the whole chip as a first read does, and says nothing about the
// programmer.  A Verify stopped so, then Program All programs the chip and
// its verify passes.
TEST(CommandAfterAStop, AnI2CEepromOnAJdmAsItWasMet)
{
    const MakeStation make = [] {
        return testing::EepromStation<bench::I2CEepromModel>("24C256", 0, bench::i2cChip("24C256"));
    };
    const std::string zeroBit = "SDA held low for a 0 data bit";
    const int whole = 32768;
    {
        Trial fresh(make, Command::Read, whole);
        const CommandRun first = fresh.Go(0, true);
        ASSERT_EQ(first.outcome.messages, std::vector<std::string>{});
        const int m = FirstHeld(first, 12, zeroBit);
        ASSERT_GT(m, 0);

        Trial t(make, Command::Read, whole);
        const CommandRun stopped = t.Go(m, false);
        ASSERT_TRUE(stopped.cancelled);
        EXPECT_EQ(stopped.heldAtCancel, first.heldBefore(m - 1));
        EXPECT_EQ(t.desk().host.status.back(), CancelledReadText(ReadPart::Code, 12, whole));
        EXPECT_EQ(t.station().heldBus(), "");
        t.Reset();
        const CommandRun again = t.Go(0, false);
        EXPECT_EQ(again.outcome.messages, std::vector<std::string>{});
        EXPECT_EQ(again.outcome.code, first.outcome.code);
    }
    {
        Trial fresh(make, Command::Verify, whole);
        const CommandRun first = fresh.Go(0, true);
        ASSERT_EQ(first.outcome.messages, std::vector<std::string>{LangText(118)});
        const int m = FirstHeld(first, 12, zeroBit);
        ASSERT_GT(m, 0);

        Trial t(make, Command::Verify, whole);
        ASSERT_TRUE(t.Go(m, false).cancelled);
        EXPECT_TRUE(t.desk().messages.boxes.empty());
        Desk& desk = t.desk();
        desk.options.Verify = true;
        std::vector<uint16_t> image(static_cast<size_t>(whole));
        for (int i = 0; i < whole; ++i) image[size_t(i)] = uint16_t((i * 5 + 3) & 0xFF);
        std::copy(image.begin(), image.end(), desk.code().begin());
        desk.commands.ProgramAll();
        EXPECT_EQ(desk.texts(), std::vector<std::string>{LangText(118)});
        EXPECT_EQ(std::vector<uint16_t>(desk.code().begin(), desk.code().begin() + whole), image);
        const std::vector<uint16_t> chip = t.station().contents();
        EXPECT_EQ(std::vector<uint16_t>(chip.begin(), chip.begin() + whole), image);
    }
}

TEST(CommandAfterAStop, I2CEeprom) { EveryCommandOf({"24C02 JDM"}); }

TEST(CommandAfterAStop, MicroWireAndFourWireEeproms) { EveryCommandOf({"93C46 JDM", "59C11 JDM"}); }

TEST(CommandAfterAStop, SpiAndImBusEeproms) { EveryCommandOf({"25040 JDM", "MDA 2062 JDM"}); }

TEST(CommandAfterAStop, AvrAnd89S53) { EveryCommandOf({"90S2313 JDM", "89S53 JDM"}); }

TEST(CommandAfterAStop, FlashAndOneTimeProgrammablePics) { EveryCommandOf({"16F84 JDM", "16F627 JDM", "16C622 JDM"}); }

TEST(CommandAfterAStop, ParityAndTwelveBitPics) { EveryCommandOf({"16C715 JDM", "12C508 JDM"}); }

TEST(CommandAfterAStop, ParallelProgrammersAndTheCardReader) { EveryCommandOf({"16C54 TAIT", "89C2051 TAFE", "card"}); }

}  // namespace
}  // namespace brennik
