#include "programmer/hardware/card_loader.h"

#include "platform/clock.h"
#include "platform/port_system.h"
#include "programmer/hardware/cardsim/simulated_card.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/smartcard.h"
#include "tools/cardloader/loader_table.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>

namespace brennik {
namespace {

std::string loaderSource()
{
    std::ifstream in(std::string(BRK_TEST_DIR) + "/card_loader.asm", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CardLoader, TableIsTheAssembledSource)
{
    const cardloader::LoaderTable table = cardloader::AssembleLoader(loaderSource());
    ASSERT_EQ(table.error, "");
    ASSERT_GT(table.programWords, 0);
    EXPECT_LE(table.programWords, kLoaderProgramWords);
    for (int i = 0; i < kLoaderWords; ++i)
        ASSERT_EQ(LoaderCode[size_t(i)], table.words[size_t(i)])
            << "word " << i << ": run tools/cardloader (see card_loader.asm) after changing the source";
    for (int i = table.programWords; i < kLoaderWords - 1; ++i) EXPECT_EQ(LoaderCode[size_t(i)], 0x3FFF) << i;
    EXPECT_EQ(LoaderCode[kLoaderWords - 1], 0x0000);
}

// The program words of an Intel HEX file (word address -> word).
std::map<int, uint16_t> hexProgramWords(const std::string& path)
{
    std::map<int, uint16_t> words;
    std::ifstream in(path);
    int upper = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 11 || line[0] != ':') continue;
        auto byte = [&](size_t i) { return int(std::strtol(line.substr(1 + 2 * i, 2).c_str(), nullptr, 16)); };
        const int count = byte(0), address = (byte(1) << 8) | byte(2), type = byte(3);
        if (type == 4) upper = (byte(4) << 8) | byte(5);
        if (type != 0 || upper != 0) continue;
        for (int i = 0; i + 1 < count; i += 2) words[(address + i) / 2] = uint16_t(byte(4 + size_t(i)) | (byte(5 + size_t(i)) << 8));
    }
    return words;
}

// Another assembler, with its own default radix (hexadecimal), reads the
// source as ours does: no constant depends on the radix.
TEST(CardLoader, GpasmWithItsDefaultRadixGivesTheTable)
{
    char dir[] = "/tmp/brk-loader-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string hex = std::string(dir) + "/loader.hex", source = std::string(BRK_TEST_DIR) + "/card_loader.asm";
    std::vector<std::string> args = {"gpasm", "-q", "-p", "p16f84", "-a", "inhx8m", "-o", hex, source};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    ASSERT_EQ(::posix_spawnp(&pid, "gpasm", nullptr, nullptr, argv.data(), environ), 0) << "gpasm not found";
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(status, 0);
    const std::map<int, uint16_t> words = hexProgramWords(hex);
    ASSERT_FALSE(words.empty());
    for (int i = 0; i < kLoaderWords - 1; ++i) {
        const auto w = words.find(i);
        EXPECT_EQ(LoaderCode[size_t(i)], w == words.end() ? 0x3FFF : w->second) << "word " << i;
    }
    for (const char* f : {"loader.hex", "loader.lst", "loader.cod"}) ::unlink((std::string(dir) + "/" + f).c_str());
    ::rmdir(dir);
}

TEST(CardLoader, GeneratorRefusesABadSourceAndAProgramBeyondItsRoom)
{
    EXPECT_NE(cardloader::AssembleLoader(" FOO 1\n").error, "");
    EXPECT_NE(cardloader::AssembleLoader(" ORG 967\n NOP\n NOP\n").error, "");
    EXPECT_EQ(cardloader::AssembleLoader(" ORG 967\n NOP\n").error, "");
}

TEST(CardLoader, ConfigurationByCardPic)
{
    const std::array<std::uint16_t, 8> f84{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x3FF9};
    const std::array<std::uint16_t, 8> c84{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x3FF1};
    EXPECT_EQ(LoaderConfig(false), f84);
    EXPECT_EQ(LoaderConfig(true), c84);
}

// --- the loader running in the simulator ------------------------------------
// (the card and its wiring: cardsim/simulated_card.h)

std::string violations(const bench::TargetDevice& chip)
{
    std::string all;
    for (const auto& v : chip.violations()) all += v.what + "\n";
    return all;
}

// The two card clocks of the reader: Freq 0 is 6 MHz at 16100 baud, Freq 1
// 3.58 MHz at 9600 baud.  Freq 1 runs with SmartMouse set, so the card is
// reset with both polarities of RTS.
struct CardClock {
    int freq;
    double hz;
    bool smartMouse;
};
const CardClock kClocks[] = {{0, 6.0e6, false}, {1, 3.579545e6, true}};

class LoaderRun : public ::testing::TestWithParam<CardClock> {
protected:
    void SetUp() override
    {
        platform::setPortSystem(&ports);
        platform::setClock(&clock);
        card = std::make_shared<bench::SimulatedCard>(GetParam().hz, GetParam().smartMouse, clock);
        ports.attachSerial("COM1", card);
        options.SmartPort = 1;
        options.Freq = GetParam().freq;
        options.SmartMouse = GetParam().smartMouse;
    }
    void TearDown() override
    {
        EXPECT_EQ(host.echoFaults, 0);
        EXPECT_EQ(card->framingErrors, 0);
        ClosePort();
        platform::setPortSystem(nullptr);
        platform::setClock(nullptr);
    }

    std::vector<uint8_t> openAndReset() { return host.openAndReset(options); }
    std::vector<uint8_t> command(const std::vector<uint8_t>& header, int answer, const std::vector<uint8_t>& data = {})
    {
        return host.command(header, answer, data);
    }

    platform::VirtualPortSystem ports;
    platform::VirtualClock clock;
    std::shared_ptr<bench::SimulatedCard> card;
    bench::CardHost host;
    SmartcardOptions options;
    CardUi ui;
};

TEST_P(LoaderRun, AnswersTheResetWithElevenBytesInTheInverseConvention)
{
    const std::vector<uint8_t> atr = openAndReset();
    const std::vector<uint8_t> expected{0x3F, 0x09, 'E', 'E', ' ', 'L', 'O', 'A', 'D', ' ', '1'};
    EXPECT_EQ(atr, expected);
}

TEST_P(LoaderRun, RefusesOtherCommandsWithItsOwnProcedureByteAndStaysInStep)
{
    openAndReset();
    const struct {
        std::vector<uint8_t> header;
        std::vector<uint8_t> answer;
    } cases[] = {
        {{0xCA, 0x30, 0x00, 0x00, 0x08}, {0x6D, 0x00}},  // unknown INS
        {{0xA0, 0x21, 0x00, 0x00, 0x08}, {0x6E, 0x00}},  // another CLA
        {{0xCA, 0x21, 0x00, 0x00, 0x10}, {0x67, 0x00}},  // a length other than 8
    };
    for (const auto& c : cases) EXPECT_EQ(command(c.header, 3), c.answer) << int(c.header[1]);
    // Still in step: a read that follows is answered.
    std::iota(card->eeprom.memory().begin(), card->eeprom.memory().begin() + 8, 0x40);
    EXPECT_EQ(command({0xCA, 0x21, 0x00, 0x00, 0x08}, 11),
              (std::vector<uint8_t>{0x21, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x90, 0x00}));
}

TEST_P(LoaderRun, WritesAndReadsBackTheWholeEepromThroughTheReaderCode)
{
    std::mt19937 rng(GetParam().freq + 7);
    std::vector<uint8_t>& memory = card->eeprom.memory();
    for (uint8_t& b : memory) b = uint8_t(rng());
    std::vector<uint16_t> image(2048);
    for (uint16_t& w : image) w = uint16_t(0x3F00 | uint8_t(rng()));  // the low byte is the EEPROM's

    const CardResult written = WriteCard(options, image, ui);
    EXPECT_EQ(written.Outcome, CardOutcome::Complete);
    EXPECT_EQ(written.Blocks, 256);
    std::vector<uint8_t> expected(image.size());
    std::transform(image.begin(), image.end(), expected.begin(), [](uint16_t w) { return uint8_t(w); });
    EXPECT_TRUE(memory == expected) << "the EEPROM does not hold what was written";
    EXPECT_EQ(card->eeprom.writeCycles(), 256);  // one page write per block

    std::vector<uint16_t> back(2048, 0xFFFF);
    const CardResult read = ReadCard(options, back, ui);
    EXPECT_EQ(read.Outcome, CardOutcome::Complete);
    EXPECT_EQ(read.Blocks, 256);
    for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(back[i], expected[i]) << "byte " << i;

    EXPECT_EQ(violations(card->eeprom), "");
    RecordProperty("card_instructions", std::to_string(card->steps));
}

TEST_P(LoaderRun, BlocksThatCrossAPageOrTheEndOfTheEeprom)
{
    openAndReset();
    std::vector<uint8_t>& memory = card->eeprom.memory();
    const std::vector<uint8_t> data{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
    const struct {
        uint8_t p1, p2;
        int first;  // where the block starts in the EEPROM
    } cases[] = {
        {0x00, 0x0C, 0x00C},  // two 16-byte pages: two page writes
        {0x07, 0xFC, 0x7FC},  // the last four bytes and the first four
        {0x0A, 0x34, 0x234},  // P1 beyond A10: the address wraps at 2048
    };
    for (const auto& c : cases) {
        std::fill(memory.begin(), memory.end(), 0xFF);
        const int cycles = card->eeprom.writeCycles();
        EXPECT_EQ(command({0xCA, 0x20, c.p1, c.p2, 0x08}, 3, data), (std::vector<uint8_t>{0x20, 0x90, 0x00}));
        std::vector<uint8_t> expected(2048, 0xFF);
        for (int i = 0; i < 8; ++i) expected[size_t((c.first + i) % 2048)] = data[size_t(i)];
        EXPECT_TRUE(memory == expected) << int(c.p1) << ":" << int(c.p2);
        EXPECT_EQ(card->eeprom.writeCycles() - cycles, (c.first % 16) > 8 ? 2 : 1) << int(c.p1) << ":" << int(c.p2);

        std::vector<uint8_t> answer{0x21};
        for (uint8_t d : data) answer.push_back(d);
        answer.push_back(0x90);
        answer.push_back(0x00);
        EXPECT_EQ(command({0xCA, 0x21, c.p1, c.p2, 0x08}, 11), answer) << int(c.p1) << ":" << int(c.p2);
    }
    EXPECT_EQ(violations(card->eeprom), "");
}

TEST_P(LoaderRun, AnEepromThatDoesNotAnswerGivesAnErrorStatusAndNoHang)
{
    openAndReset();
    const std::vector<uint8_t> data(8, 0x5A);
    // No acknowledge at all, and a write cycle that never ends.
    card->eeprom.neverAcknowledge = true;
    EXPECT_EQ(command({0xCA, 0x20, 0x01, 0x00, 0x08}, 3, data), (std::vector<uint8_t>{0x20, 0x65, 0x81}));
    // A read gets released lines: 8 bytes 0xFF.
    EXPECT_EQ(command({0xCA, 0x21, 0x01, 0x00, 0x08}, 11),
              (std::vector<uint8_t>{0x21, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x65, 0x81}));
    card->eeprom.neverAcknowledge = false;
    card->eeprom.stuckBusy = true;
    EXPECT_EQ(command({0xCA, 0x20, 0x01, 0x00, 0x08}, 3, data), (std::vector<uint8_t>{0x20, 0x65, 0x81}));
}

INSTANTIATE_TEST_SUITE_P(CardClocks, LoaderRun, ::testing::ValuesIn(kClocks),
                         [](const auto& info) { return "Freq" + std::to_string(info.param.freq); });

}  // namespace
}  // namespace brennik
