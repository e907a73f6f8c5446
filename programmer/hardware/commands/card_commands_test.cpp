// The device commands on an I2C EEPROM with the smartcard mode on: the card
// reader on its own serial port instead of the programmer, the card's
// answers turned into the commands' texts.
#include "programmer/hardware/commands/command_test_support.h"

#include "platform/clock.h"
#include "platform/port_system.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/virtual/card_peer.h"
#include "programmer/lang/lang.h"

#include <algorithm>
#include <cerrno>

namespace brennik {
namespace {

using bench::CardPeerPort;
using testing::Desk;
using testing::RandomWords;

struct CardDesk {
    explicit CardDesk(int programmerType = 0) : desk("24C16", programmerType, "LPT1")
    {
        platform::setPortSystem(&ports);
        platform::setClock(&clock);
        ports.attachSerial("COM1", card);
        desk.options.Smartcard = true;
        desk.options.Card.SmartPort = 1;
    }
    ~CardDesk()
    {
        ClosePort();
        platform::setPortSystem(nullptr);
        platform::setClock(nullptr);
    }
    platform::VirtualPortSystem ports;
    platform::VirtualClock clock;
    std::shared_ptr<CardPeerPort> card = std::make_shared<CardPeerPort>();
    Desk desk;
};

TEST(CardCommands, ProgramAllVerifyAndReadAllGoThroughTheCard)
{
    CardDesk s;
    ASSERT_EQ(s.desk.device.CodeSize, 2048);
    const auto image = RandomWords(2048, 0xFF, 31);
    std::copy(image.begin(), image.end(), s.desk.code().begin());
    s.desk.options.Verify = true;
    s.desk.commands.ProgramAll();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{"Device successfully verified!"});
    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.card->eeprom.begin()));
    // Programming: the reset label first, then the transfer's own.
    ASSERT_GE(s.desk.progress.labels.size(), 3u);
    EXPECT_EQ(s.desk.progress.labels[1], LangText(66));
    EXPECT_EQ(s.desk.progress.labels[2].rfind(LangText(89) + " (2048)", 0), 0u) << s.desk.progress.labels[2];
    EXPECT_EQ(s.card->params().baud, 16100);
    EXPECT_FALSE(s.card->dtr());   // the card is powered off afterwards

    std::fill(s.desk.code().begin(), s.desk.code().end(), 0xFFFF);
    s.desk.messages.boxes.clear();
    s.desk.commands.ReadAll();
    EXPECT_TRUE(s.desk.texts().empty());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.desk.code().begin()));

    // A byte changed on the card: Verify finds it.
    s.card->eeprom[100] ^= 0x01;
    s.desk.commands.Verify();
    EXPECT_EQ(s.desk.lastText(), "Verify failed at address 0064h !");
}

// Each way a card can fail ends the command with its text, no verdict and
// no verify after a failed write.  "Smartcard did not reply!" is for a card
// from which nothing came back; a card that answered, but not as it should,
// fails the transfer with the details on a line of their own.
TEST(CardCommands, CardFailuresShowTheirTextsAndNoVerdict)
{
    enum class Command { Read, Program, Verify, Blank };
    constexpr int kFailed = 0;   // "Smartcard transfer failed!"
    const struct Case {
        CardPeerPort::Fault fault;
        Command command;
        int text;
        const char* detail = nullptr;   // the card error's line after the text
    } cases[] = {
        {CardPeerPort::Fault::Silent, Command::Read, 69},
        {CardPeerPort::Fault::Silent, Command::Program, 69},
        {CardPeerPort::Fault::Silent, Command::Blank, 69},
        {CardPeerPort::Fault::ForeignProcedure, Command::Read, 68},
        {CardPeerPort::Fault::ForeignProcedure, Command::Verify, 68},
        {CardPeerPort::Fault::ForeignProcedure, Command::Program, 98},
        // Taken out after three blocks: no procedure byte comes any more.
        {CardPeerPort::Fault::Removed, Command::Program, 135},
        {CardPeerPort::Fault::Removed, Command::Read, 135},
        // The card stops in the middle of a block's data.
        {CardPeerPort::Fault::StopsMidReply, Command::Read, kFailed, "Block 3 (address 0018h): 4 of 8 data bytes came back"},
        {CardPeerPort::Fault::StopsMidReply, Command::Blank, kFailed, "Block 3 (address 0018h): 4 of 8 data bytes came back"},
        // The fourth block written, its status never came.
        {CardPeerPort::Fault::StopsMidReply, Command::Program, kFailed, "Block 3 (address 0018h): no status"},
        // Our loader's "the EEPROM did not acknowledge" is no success.
        {CardPeerPort::Fault::WrongStatus, Command::Read, kFailed, "Block 3 (address 0018h): status 65 81"},
        {CardPeerPort::Fault::WrongStatus, Command::Program, kFailed, "Block 3 (address 0018h): status 65 81"},
        {CardPeerPort::Fault::GarbledEcho, Command::Program, kFailed, "Block 3 (address 0018h): CA sent, FF came back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault) * 10 + int(c.command));
        CardDesk s;
        s.card->fault = c.fault;
        s.card->removeAfterBlocks = 3;
        s.desk.options.Verify = true;
        switch (c.command) {
        case Command::Read: s.desk.commands.ReadAll(); break;
        case Command::Program: s.desk.commands.ProgramAll(); break;
        case Command::Verify: s.desk.commands.Verify(); break;
        case Command::Blank: s.desk.commands.BlankCheck(); break;
        }
        const std::string head = c.text == kFailed ? "Smartcard transfer failed!" : LangText(c.text);
        const std::string text = head + (c.detail ? std::string("\r") + c.detail : "");
        EXPECT_EQ(s.desk.texts(), std::vector<std::string>{text});
        EXPECT_FALSE(s.ports.isOpen("COM1"));
    }
}

// Verify and Blank Check read the card whatever programmer is chosen; Read
// All and Program All keep the programmer check.  A reader port that is not
// there is named, with where the reader's port is chosen, whatever the
// programmer's port is; a reader port never chosen says so.
TEST(CardCommands, ProgrammerCheckAndMissingReaderPort)
{
    CardDesk s(5);   // the parallel 16C5x programmer
    s.card->eeprom.fill(0xFF);
    s.desk.commands.BlankCheck();
    EXPECT_EQ(s.desk.texts(), std::vector<std::string>{LangText(107)});
    EXPECT_GT(s.card->resets(), 0);
    s.desk.messages.boxes.clear();
    s.desk.commands.ReadAll();
    ASSERT_EQ(s.desk.texts().size(), 1u);
    EXPECT_NE(s.desk.texts()[0], LangText(69));
    EXPECT_EQ(s.card->resets(), 1);   // refused before the card

    for (const char* programmerPort : {"LPT1", ""}) {
        CardDesk m;
        m.desk.programmer.Port = programmerPort;
        m.ports.refuse("COM1", ENOENT);
        m.desk.commands.ReadAll();
        ASSERT_EQ(m.desk.texts().size(), 1u);
        EXPECT_EQ(m.desk.texts()[0],
                  LangText(86) + "Cannot open port Com1 (/dev/ttyS0): there is no such port. Choose a port that is "
                                 "there in Settings > Options > Smartcard, or name the device file of Com1 with "
                                 "PortFileCom1= in Brennik.ini (for instance PortFileCom1=ttyUSB0)");
    }

    CardDesk unset;
    unset.desk.options.Card.SmartPort = 0;
    unset.desk.commands.Verify();
    EXPECT_EQ(unset.desk.texts(), std::vector<std::string>{LangText(86) + "No port is chosen for the smartcard reader: "
                                                                          "choose its port in Settings > Options > Smartcard"});
    SetAdviceForRun(true);
    unset.desk.messages.boxes.clear();
    unset.desk.commands.Verify();
    EXPECT_EQ(unset.desk.texts(), std::vector<std::string>{LangText(86) + "No port is chosen for the smartcard reader: "
                                                                          "choose its port with SmartPort=1 in Brennik.ini"});
    SetAdviceForRun(false);
}

// The wizard's upload: 2048 bytes whatever device is selected, false (with
// its text) when the card fails.
TEST(CardCommands, WizardUploadWritesTheWholeCardAndSaysWhenItFailed)
{
    CardDesk s;
    const auto image = RandomWords(2048, 0xFF, 32);
    std::copy(image.begin(), image.end(), s.desk.code().begin());
    EXPECT_TRUE(s.desk.commands.UploadCardEeprom());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.card->eeprom.begin()));
    EXPECT_TRUE(s.desk.texts().empty());
    EXPECT_EQ(s.desk.progress.labels.back().rfind(LangText(89) + " (2048)", 0), 0u);
    EXPECT_FALSE(s.desk.progress.visible);

    for (auto fault : {CardPeerPort::Fault::Silent, CardPeerPort::Fault::ForeignProcedure}) {
        CardDesk f;
        f.card->fault = fault;
        EXPECT_FALSE(f.desk.commands.UploadCardEeprom());
        EXPECT_EQ(f.desk.texts(), std::vector<std::string>{LangText(fault == CardPeerPort::Fault::Silent ? 69 : 98)});
    }
}

}  // namespace
}  // namespace brennik
