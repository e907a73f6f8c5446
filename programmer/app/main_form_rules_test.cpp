#include "programmer/app/main_form_rules.h"

#include "platform/device_file.h"
#include "platform/port_system.h"
#include "platform/pty_test_support.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/device_list.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/port_access.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace brennik {
namespace {

TEST(ProgrammerType, OnlyTheKnownTypesStandEverythingElseIsZero)
{
    for (int t = 0; t <= 10; ++t) EXPECT_EQ(ValidProgrammerType(t), t);
    EXPECT_EQ(ValidProgrammerType(99), 99);
    for (int t : {-1, 11, 12, 98, 100, 1000, INT32_MIN, INT32_MAX}) EXPECT_EQ(ValidProgrammerType(t), 0) << t;
}

TEST(PortTable, BasesAndSerialRegisterAddresses)
{
    const struct {
        int kind;
        const char* port;
        int base;
    } cases[] = {
        {0, "Com1", 0x3F8}, {0, "Com2", 0x2F8}, {0, "Com3", 0x3E8}, {0, "Com4", 0x2E8},
        {1, "LPT1", 0x378}, {5, "LPT2", 0x278}, {10, "LPT3", 0x3BC}, {99, "LPT4", 0x2BC},
        // The port's number counts, read as every number is; the kind picks
        // the column.
        {0, "LPT1", 0x3F8}, {6, "Com2", 0x278}, {0, "Com01", 0x3F8}, {0, "Com 2", 0x2F8}, {1, "LPT+3", 0x3BC},
        {0, "Com5", -1}, {0, "Com", -1}, {0, "Com12", -1}, {0, "", -1}, {11, "LPT1", -1}, {-1, "Com1", -1},
        {0, "Com1x", -1}, {0, "/dev/ttyS0", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(PortBaseFor(c.kind, c.port), c.base) << c.kind << " " << c.port;

    DerivePortBase(5, "LPT2");
    EXPECT_EQ(PortBase, 0x278);
    EXPECT_EQ(LcrPort, 0x27B);
    EXPECT_EQ(McrPort, 0x27C);
    EXPECT_EQ(LsrPort, 0x27D);
    EXPECT_EQ(MsrPort, 0x27E);
    DerivePortBase(0, "");   // no base in the table: unchanged
    EXPECT_EQ(PortBase, 0x278);
    DerivePortBase(0, "Com4");
    EXPECT_EQ(PortBase, 0x2E8);
    EXPECT_EQ(MsrPort, 0x2EE);
}

TEST(ProgrammerTexts, CaptionPrefixAndStatus)
{
    // By the names alone: the stand-ins hold a device file of each kind.
    platform::VirtualPortSystem ports;
    platform::setPortSystem(&ports);
    EXPECT_EQ(ProgrammerStatusText(0, "Com2"), "JDM Programmer on Com2");
    EXPECT_EQ(ProgrammerStatusText(10, "LPT1"), "WILLEPRO Programmer on LPT1");
    // No port opened when the hardware was chosen: no dangling " on ".
    EXPECT_EQ(ProgrammerStatusText(0, ""), "JDM Programmer, no port");
    SelectLanguage(LangRussian);
    EXPECT_EQ(ProgrammerStatusText(1, ""), "Conquest Programmer, без порта");
    EXPECT_EQ(ProgrammerStatusText(1, "LPT2"), "Conquest Programmer на LPT2");
    EXPECT_EQ(ProgrammerStatusText(1, "Com1"), "Conquest Programmer ≠ Com1");
    SelectLanguage(LangEnglish);
    // A pair the commands refuse (a parallel programmer on a serial port or
    // the other way round) is not shown as if it worked.
    EXPECT_EQ(ProgrammerStatusText(1, "Com1"), "Conquest Programmer ≠ Com1");
    EXPECT_EQ(ProgrammerStatusText(0, "LPT3"), "JDM Programmer ≠ LPT3");
    // So is a refusal of the device file found before the open.
    ports.refuse("Com3", ENOENT);
    EXPECT_EQ(ProgrammerStatusText(0, "Com3"), "JDM Programmer ≠ Com3");
    ports.refuse("Com3", platform::portError(platform::PortErrorKind::Console, 0, "/dev/ttyS2"));
    EXPECT_EQ(ProgrammerStatusText(0, "Com3"), "JDM Programmer ≠ Com3");
    // A refusal of the open itself is not known before it.
    ports.refuse("Com3", EBUSY);
    EXPECT_EQ(ProgrammerStatusText(0, "Com3"), "JDM Programmer on Com3");
    // But a parallel port's device file with no port behind it is told as a
    // missing port is (its open, unclaimed, changes nothing on the port).
    for (const int error : {ENXIO, ENODEV}) {
        ports.refuse("LPT2", error);
        EXPECT_EQ(ProgrammerStatusText(1, "LPT2"), "Conquest Programmer ≠ LPT2") << error;
    }
    ports.refuse("LPT2", EBUSY);
    EXPECT_EQ(ProgrammerStatusText(1, "LPT2"), "Conquest Programmer on LPT2");
    platform::setPortSystem(nullptr);
    EXPECT_EQ(ProgrammerCaption(99), "Programmer (type 99)");
    EXPECT_EQ(PortPrefix(0), "Com");
    EXPECT_EQ(PortPrefix(1), "LPT");
    EXPECT_EQ(PortPrefix(99), "LPT");
    EXPECT_EQ(PortPrefix(11), "");
}

// The status bar marks every port the commands refuse before they open it,
// by the same judgement: the name, the kinds of programmer and port, or the
// device file as stat() finds it (a console, a file that is not there, a file
// that is no port of the kind), and a ppdev device file with no port behind
// it (a node made here: its open gives ENXIO); a port that may be opened is
// shown as the programmer's.  A pseudo-terminal stands in for the kernel's
// console.
TEST(ProgrammerTexts, TheStatusMarksEveryPortRefusedBeforeItIsOpened)
{
    const platform::testing::TestPty pty, console;
    ASSERT_FALSE(pty.slave.empty());
    ASSERT_FALSE(console.slave.empty());
    char folderName[] = "/tmp/brk-status-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::string folder = folderName;
    struct stat consoleFile {};
    ASSERT_EQ(::stat(console.slave.c_str(), &consoleFile), 0);
    if (FILE* f = std::fopen((folder + "/consoles").c_str(), "w")) {
        std::fprintf(f, "standin              -W- (EC  p a)    %u:%u\n", major(consoleFile.st_rdev),
                     minor(consoleFile.st_rdev));
        std::fclose(f);
    }
    platform::setConsolesFile(folder + "/consoles");
    platform::setTtyClassFolder(folder + "/no-sys");
    const std::string file = folder + "/file", missing = folder + "/missing", node = folder + "/parport";
    std::fclose(std::fopen(file.c_str(), "w"));
    const bool madeParport = ::mknod(node.c_str(), S_IFCHR | 0600, makedev(99, 0)) == 0;

    struct Case {
        int type;
        std::string port;
        std::string setting;   // the port name's device file setting
        bool shown;            // "on" (else "≠")
    };
    std::vector<Case> cases = {
        {0, "Com1", pty.slave, true},      {0, "Com1", console.slave, false}, {1, "LPT1", console.slave, false},
        {0, "Com1", missing, false},       {0, "Com1", "/dev/null", false},   {0, "Com1", "./ttyUSB0", false},
        {1, "LPT1", pty.slave, false},     {0, "Com01", pty.slave, true},     {0, pty.slave, "", true},
        {10, pty.slave, "", false},        {0, console.slave, "", false},     {0, file, "", false},
        {1, file, "", false},              {0, missing, "", false},
    };
    if (madeParport) {
        cases.push_back({1, node, "", false});
        cases.push_back({0, node, "", false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.port + " " + c.setting);
        if (!c.setting.empty()) platform::setPortDevicePath(c.port, c.setting);
        const std::string caption = ProgrammerCaption(c.type);
        EXPECT_EQ(ProgrammerStatusText(c.type, c.port), caption + (c.shown ? " on " : " ≠ ") + c.port);
        // What the commands say when they refuse it, before anything is opened.
        if (!c.shown) {
            ProgrammerType = c.type;
            const PortError refused = OpenPort(c.port);
            EXPECT_TRUE(refused.failed());
            EXPECT_EQ(refused.message(), JudgeChosenPort(c.type, c.port).message());
            ClosePort();
        }
        if (!c.setting.empty()) platform::setPortDevicePath(c.port, "");
    }
    ProgrammerType = 0;
    platform::setConsolesFile("");
    platform::setTtyClassFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A status text too wide for its panel keeps the end of its port's path,
// the device's own name, and cuts the path at its start, whole characters
// only; the caption stays.  Here a text fits when it has at most `room`
// characters.
TEST(ProgrammerTexts, ALongPortPathKeepsItsEndInView)
{
    const struct {
        std::string text, port;
        size_t room;
        std::string shown;
    } cases[] = {
        {"JDM Programmer on Com1", "Com1", 22, "JDM Programmer on Com1"},
        {"JDM Programmer on /dev/serial/by-id/usb-FTDI-port0", "/dev/serial/by-id/usb-FTDI-port0", 30,
         "JDM Programmer on …-FTDI-port0"},
        {"Conquest Programmer ≠ /home/юзер/порт", "/home/юзер/порт", 30, "Conquest Programmer ≠ …ер/порт"},
        {"JDM Programmer ≠ /x/y", "/x/y", 5, "JDM Programmer ≠ …y"},   // no room at all: the last character
        {"JDM Programmer, no port", "", 5, "JDM Programmer, no port"},
    };
    for (const auto& c : cases) {
        const auto fits = [&](const std::string& t) {
            return size_t(std::count_if(t.begin(), t.end(), [](char b) { return (uint8_t(b) & 0xC0) != 0x80; })) <= c.room;
        };
        EXPECT_EQ(FitPortStatus(c.text, c.port, fits), c.shown) << c.text;
    }
}

TEST(HardwareDialogPorts, WhichButtonIsChecked)
{
    using P = PortButtons;
    // On opening: the stored port when it opens, else the highest that opens.
    EXPECT_EQ(PortOnOpen("Com2", P{true, true, true, true}), 1);
    EXPECT_EQ(PortOnOpen("Com2", P{true, false, true, false}), 2);   // Com2 in use
    EXPECT_EQ(PortOnOpen("Com", P{true, true, false, false}), 1);
    EXPECT_EQ(PortOnOpen("", P{false, false, false, false}), -1);
    // After another type: the checked one stays, else the lowest enabled.
    EXPECT_EQ(PortOnKindChange(2, P{true, true, true, false}), 2);
    EXPECT_EQ(PortOnKindChange(3, P{false, true, true, false}), 1);
    EXPECT_EQ(PortOnKindChange(-1, P{false, false, false, true}), 3);
    EXPECT_EQ(PortOnKindChange(0, P{false, false, false, false}), -1);
    EXPECT_EQ(PortName(5, 1), "LPT2");
    EXPECT_EQ(PortName(0, 3), "Com4");
    EXPECT_EQ(PortName(0, -1), "");
}

TEST(RecentDevices, CaptionsOrderCapAndStoredForm)
{
    std::array<std::string, 8> stored{"   PIC 16F84", "", "   24C02", "", "", "", "", "   93C46"};
    EXPECT_EQ(RecentDevicesFromStored(stored),
              (std::vector<std::string>{"&1 PIC 16F84", "&2 24C02", "&3 93C46"}));

    std::vector<std::string> list;
    for (const char* name : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}) list = AddRecentDevice(list, name);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front(), "&1 A8");
    EXPECT_EQ(list.back(), "&8 A1");
    list = AddRecentDevice(list, "A9");   // the oldest goes
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front(), "&1 A9");
    EXPECT_EQ(list.back(), "&8 A2");
    list = AddRecentDevice(list, "a5");   // the same name in other case: one entry, on top
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], "&1 a5");
    EXPECT_EQ(list[1], "&2 A9");
    EXPECT_EQ(std::count(list.begin(), list.end(), "&5 A5"), 0);
    list = AddRecentDevice(list, "a5");   // again: unchanged
    EXPECT_EQ(list[0], "&1 a5");
    EXPECT_EQ(list[1], "&2 A9");

    EXPECT_EQ(StoredRecentDevice("&1 PIC 16F84"), "   PIC 16F84");
    EXPECT_EQ(RecentDeviceName("&3 PIC 16F84"), "PIC 16F84");
    EXPECT_EQ(RecentDeviceName("&3"), "");
}

TEST(StartUp, StoredDeviceOrTheFirstOfTheList)
{
    const TDeviceList list;
    const int f84 = FindDeviceByName("PIC 16F84")->Number;
    EXPECT_EQ(StartDevice(f84, list), f84);
    const int first = FindDeviceByName("59C11")->Number;
    EXPECT_EQ(list.NumberAt(0), first);
    for (int bad : {0, 35, 58, 59, 50, 121, 142, -5})   // none, a group, "More", disabled items, beyond
        EXPECT_EQ(StartDevice(bad, list), first) << bad;
}

struct PositionCase {
    const char* device;
    int type;
    TPosition expected;
};

TEST(DevicePosition, OverlayAndShiftByProgrammerAndDevice)
{
    const PositionCase cases[] = {
        {"PIC 16F84", 0, {ovChip18, 0}},  {"PIC 16F84", 6, {ovChip18, 0}},  {"PIC 16F84", 1, {ovChip18, 0}},
        {"PIC 16F84", 2, {ovCross, 0}},   {"PIC 16F84", 99, {ovChip8, 0}},
        {"PIC 16F873", 6, {ovChip28, 0}}, {"PIC 16F873", 0, {ovAdaptor, 0}}, {"PIC 16F877", 6, {ovChip40, 0}},
        {"PIC 12C508", 6, {ovChip8, 91}}, {"PIC 12C508", 0, {ovChip8, 0}},  {"PIC 12C508", 9, {ovAdaptor, 0}},
        {"PIC 16C54", 0, {ovCross, 0}},   {"PIC 16C54", 5, {ovChip18, 35}},
        {"24C02", 0, {ovChip8, 28}},      {"24C02", 1, {ovAdaptor, 0}},      {"24C02", 6, {ovChip8, 56}},
        {"24C02", 5, {ovCross, 0}},
        {"89C2051", 2, {ovChip20, 0}},    {"89C2051", 0, {ovCross, 0}},      {"89C2051", 8, {ovCross, 0}},
        {"90S8515", 8, {ovChip40, 0}},    {"90S2313", 8, {ovAdaptor, 0}},    {"90S2313", 2, {ovCross, 0}},
        {"93C46", 0, {ovAdaptor, 0}},     {"93C46", 5, {ovCross, 0}},        {"89S53", 2, {ovCross, 0}},
    };
    for (const auto& c : cases) {
        const TCatalogueEntry* e = FindDeviceByName(c.device);
        ASSERT_NE(e, nullptr) << c.device;
        const TDevice& d = e->Device;
        EXPECT_EQ(ShowPositionRule(c.type, DeviceKindCode(d.Family), d.ParallelAlgorithm, d.PinCount), c.expected)
            << c.device << " on type " << c.type;
    }
}

TEST(DeviceInformation, TypeTextSizeAndCoreWidth)
{
    const TDevice& p715 = FindDeviceByName("PIC 16C715")->Device;
    const std::string text = DeviceInformationText(p715);
    EXPECT_NE(text.find("Type: Serial programmable parity PIC Microcontroller\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Program Mem Core: 14 bit\n"), std::string::npos);
    EXPECT_EQ(text.rfind("Device Information:                \n\nName: PIC 16C715\n", 0), 0u) << text;
    EXPECT_NE(DeviceInformationText(FindDeviceByName("PIC 16C54")->Device).find("Type: Parallel programmable PIC"),
              std::string::npos);
    const std::string e = DeviceInformationText(FindDeviceByName("24C02")->Device);
    EXPECT_NE(e.find("Type: I\u00B2C Eeprom\nProgram Mem Size: 0100h\nProgram Mem Core: 8 bit\nPin Count: 8"),
              std::string::npos) << e;
    for (auto [blank, bits] : {std::pair{0xFFF, 12}, {0x3FFF, 14}, {0xFF, 8}, {0xFFFF, 16}, {0, 1}, {1, 1}})
        EXPECT_EQ(CoreWidth(uint16_t(blank)), bits) << blank;
}

TEST(HexDumps, WholeLinesOfWordsAndBytes)
{
    std::vector<uint16_t> words(20, 0x3FFF);
    words[0] = 0x0041;   // 'A'
    words[1] = 0x2820;   // low byte 20: "." in the code view, " " in the data view
    words[8] = 0x1234;
    EXPECT_EQ(CodeDumpText(words, 20),
              "0000: 0041 2820 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF  A.\xFF\xFF\xFF\xFF\xFF\xFF\n"
              "0008: 1234 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF  4\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
    EXPECT_EQ(DataDumpText(words, 16),
              "0000: 41 20 FF FF FF FF FF FF  A \xFF\xFF\xFF\xFF\xFF\xFF\n"
              "0008: 34 FF FF FF FF FF FF FF  4\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
    EXPECT_EQ(CodeDumpText(words, 7), "");
    EXPECT_EQ(CodeDumpText(words, 1000).size(), 2u * 55 + 1);   // clamped to the words given
}

// Each way of losing unsaved buffers asks its own question, naming the
// buffers it would take, in every language.
TEST(UnsavedBuffers, EachLossAsksItsOwnQuestionNamingTheBuffers)
{
    const struct {
        TBufferLoss loss;
        std::vector<int> sets;
        const char* english;
    } cases[] = {
        {TBufferLoss::Close, {0, 2}, "Buffers with unsaved changes: 1, 3.\n\nSave them before closing?"},
        {TBufferLoss::Restart, {0, 2}, "Buffers with unsaved changes: 1, 3.\n\nSave them before Brennik restarts?"},
        {TBufferLoss::Device, {0, 2},
         "Buffers with unsaved changes: 1, 3.\n\nSelecting a device empties all five buffers. Save them first?"},
        {TBufferLoss::OpenFile, {3}, "Buffer 4 has unsaved changes.\n\nThe file will replace them. Save the buffer first?"},
        {TBufferLoss::OpenDataFile, {3},
         "Buffer 4 has unsaved changes in its data.\n\nThe data file will replace them. Save the buffer first?"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnsavedBuffersQuestion(c.sets, c.loss), c.english);
    for (int language = 0; language < kLanguageCount; ++language) {
        SelectLanguage(language);
        std::set<std::string> questions;
        for (const auto& c : cases) {
            const std::string text = UnsavedBuffersQuestion(c.sets, c.loss);
            EXPECT_NE(text.find(c.sets.size() == 1 ? "4" : "1, 3"), std::string::npos) << language << ": " << text;
            questions.insert(text);
        }
        EXPECT_EQ(questions.size(), std::size(cases)) << language;
    }
    SelectLanguage(LangEnglish);
    EXPECT_EQ(UnsavedBuffersButtons(), (std::vector<std::string>{"&Save", "&Discard", "&Cancel"}));
}

}  // namespace
}  // namespace brennik
