#include "programmer/app/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "programmer/devices/buffer_set.h"
#include "programmer/app/image_formats.h"
#include "programmer/app/image_test_support.h"
#include "programmer/devices/catalogue.h"
#include "platform/user_file.h"
#include "platform/user_file_test_support.h"

namespace brennik {
namespace {

namespace fs = std::filesystem;

using test::Rec;

const std::string kEnd = ":00000001FF\r\n";

struct RecordingHost : TFileCommandHost {
    std::vector<std::string> captions;
    std::vector<std::string> initDirs;
    std::map<std::string, std::string> settings;
    int createConfigCalls = 0;
    void CreateConfig() override { ++createConfigCalls; }
    void UpdateForm(const std::string& f) override { captions.push_back(f); }
    void StoreInitDir(const std::string& d) override { initDirs.push_back(d); }
    void WriteSetting(const std::string& n, const std::string& v) override { settings[n] = v; }
};

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brk-files-XXXXXX";
        dir_ = mkdtemp(pattern);
        options_.ConfigCheck = true;
        options_.IdCheck = true;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Select(const char* name)
    {
        const TCatalogueEntry* entry = FindDeviceByName(name);
        ASSERT_NE(entry, nullptr) << name;
        device_ = entry->Device;
        buffers_.FillAll(device_.BlankValue);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::span<uint16_t> Code() { return buffers_.Active().Code; }
    std::span<uint16_t> Data() { return buffers_.Active().Data; }
    std::span<uint16_t> Config() { return buffers_.Active().Config; }

    std::string dir_;
    TDevice device_;
    TBufferSet buffers_;
    test::RecordingMessages messages_;
    RecordingHost host_;
    TFileOptions options_;
    TRecentFiles recent_;
    TFileCommands commands_{device_, buffers_, messages_, host_, options_, recent_};
};

const std::string kNoConfig = "W:The file does not contain any configuration information!";
const std::string kNoId = "W:The file does not contain a device ID value!";

// Where one word of a file lands.
struct Placement {
    const char* what;
    int region;  // 0 code, 1 data, 2 configuration
    int index;
    uint16_t expected;
};

void ExpectPlacements(TBufferRegions r, std::initializer_list<Placement> table)
{
    for (const Placement& p : table) {
        std::span<uint16_t> region = p.region == 0 ? r.Code : p.region == 1 ? r.Data : r.Config;
        EXPECT_EQ(region[size_t(p.index)], p.expected) << p.what;
    }
}

TEST_F(FileCommandsTest, TwelveBitPicPlacement)
{
    Select("PIC 12C508");  // CodeSize 0x204, ID in code at 0x200, configuration at 0xFFF
    std::string file = Rec(0x0000, 0, {0x25, 0x0C, 0x06, 0xF0})  // words 0C25, F006
                     + Rec(0x0400, 0, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00})
                     + Rec(0x1FFE, 0, {0xEA, 0x0F}) + kEnd;
    ASSERT_TRUE(commands_.OpenFile(Write("a.hex", file), ftIntelHex8));
    ExpectPlacements(buffers_.Active(), {
        {"code word 0", 0, 0, 0x0C25},
        {"code word 1 masked to 12 bits", 0, 1, 0x006},
        {"code word 2 blank", 0, 2, 0xFFF},
        {"ID word 0 (code 0x200)", 0, 0x200, 0x001},
        {"ID word 3 (code 0x203)", 0, 0x203, 0x004},
        {"past the code", 0, 0x204, 0xFFF},
        {"configuration word", 2, 0, 0xFEA},
        {"configuration 1 untouched", 2, 1, 0xFFF},
        {"data region", 1, 0, 0xFFF},
    });
    EXPECT_TRUE(messages_.Shown().empty());

    // Without the ID words the ID check warns; the configuration is there.
    std::string noId = Rec(0x0000, 0, {0x25, 0x0C}) + Rec(0x1FFE, 0, {0xEA, 0x0F}) + kEnd;
    ASSERT_TRUE(commands_.OpenFile(Write("b.hex", noId), ftIntelHex8));
    EXPECT_EQ(messages_.Shown(), std::vector<std::string>{kNoId});
    EXPECT_EQ(Code()[0x200], 0xFFF);
}

TEST_F(FileCommandsTest, FourteenBitPicIntelHexWithConfigurationAndData)
{
    Select("PIC 16F84");  // ConfigIndex 7, IdAddress 0x2000, ConfigAddress 0x2007, DataAddress 0x2100
    std::string file = Rec(0x0000, 0, {0x83, 0x16, 0xFF, 0xFF})
                     + Rec(0x4000, 0, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00})
                     + Rec(0x400E, 0, {0xF1, 0x3F})
                     + Rec(0x4200, 0, {0x12, 0x00, 0x34, 0x00, 0xAB, 0x00}) + kEnd;
    auto expect = [&] {
        ExpectPlacements(buffers_.Active(), {
            {"code word 0", 0, 0, 0x1683},
            {"code word 1 masked to 14 bits", 0, 1, 0x3FFF},
            {"last code word", 0, 0x3FF, 0x3FFF},
            {"ID 0", 2, 0, 0x0001},
            {"ID 3", 2, 3, 0x0004},
            {"configuration 4..6 untouched", 2, 5, 0x3FFF},
            {"configuration word", 2, 7, 0x3FF1},
            {"data 0", 1, 0, 0x12},
            {"data 2", 1, 2, 0xAB},
            {"data 3 blank", 1, 3, 0x3FFF},
        });
    };
    ASSERT_TRUE(commands_.OpenFile(Write("p.hex", file), ftIntelHex8));
    expect();
    EXPECT_TRUE(messages_.Shown().empty());

    // The same image as INHX16 (word addresses, high byte first), chosen as
    // IHX8 by the user: the first record decides.
    auto wordRec = [](uint16_t address, const std::vector<uint16_t>& words) {
        std::vector<uint8_t> bytes;
        for (uint16_t w : words) {
            bytes.push_back(uint8_t(w >> 8));
            bytes.push_back(uint8_t(w));
        }
        std::string line = Rec(address, 0, bytes);
        // Length field counts words; the checksum moves by the difference.
        uint8_t words8 = uint8_t(words.size());
        uint8_t bytes8 = uint8_t(bytes.size());
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", words8);
        line.replace(1, 2, hex);
        uint8_t cs = uint8_t(std::stoi(line.substr(line.size() - 4, 2), nullptr, 16) + bytes8 - words8);
        std::snprintf(hex, sizeof hex, "%02X", cs);
        line.replace(line.size() - 4, 2, hex);
        return line;
    };
    std::string file16 = wordRec(0x0000, {0x1683, 0xFFFF}) + wordRec(0x2000, {1, 2, 3, 4}) + wordRec(0x2007, {0x3FF1})
                       + wordRec(0x2100, {0x12, 0x34, 0xAB}) + kEnd;
    buffers_.FillAll(0);
    ASSERT_TRUE(commands_.OpenFile(Write("p16.hex", file16), ftIntelHex8));
    expect();
    // And the byte-addressed file chosen as IHX16 loads as IHX8.
    buffers_.FillAll(0);
    ASSERT_TRUE(commands_.OpenFile(Write("p8.hex", file), ftIntelHex16));
    expect();
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(FileCommandsTest, FourteenBitFileWithoutConfigurationWarns)
{
    Select("PIC 16F84");
    ASSERT_TRUE(commands_.OpenFile(Write("c.hex", Rec(0, 0, {0x83, 0x16}) + kEnd), ftIntelHex8));
    EXPECT_EQ(messages_.Shown(), (std::vector<std::string>{kNoConfig, kNoId}));
}

TEST_F(FileCommandsTest, ByteWideEepromPlacement)
{
    Select("24C02");  // CodeSize 0x100, blank 0xFF
    struct Case {
        const char* name;
        int type;
        std::string file;
    } cases[] = {
        {"intel.hex", ftIntelHex8, Rec(0x0000, 0, {0x11, 0x22}) + Rec(0x00FF, 0, {0x33, 0x44}) + kEnd},
        {"motorola.s19", ftMotorola, "S10500001122C7\nS10400FF33C9\nS104010044B6\nS9030000FC\n"},
        {"eeprom.e2p", ftEeprom, std::string(152, 'h') + std::string("\x11\x22", 2)
                                     + std::string(0xFD, '\xFF') + "\x33\x44"},
        {"intel.eep", ftEeprom, Rec(0x0000, 0, {0x11, 0x22}) + Rec(0x00FF, 0, {0x33}) + kEnd},
        {"any.bin", ftAnyFile, std::string("\x11\x22", 2) + std::string(0xFD, '\xFF') + "\x33\x44"},
    };
    for (const Case& c : cases) {
        buffers_.FillAll(0);
        ASSERT_TRUE(commands_.OpenFile(Write(c.name, c.file), c.type)) << c.name;
        ExpectPlacements(buffers_.Active(), {
            {c.name, 0, 0, 0x11},
            {c.name, 0, 1, 0x22},
            {c.name, 0, 2, 0xFF},
            {c.name, 0, 0xFF, 0x33},
            {c.name, 0, 0x100, 0xFF},  // beyond the device: dropped
            {c.name, 2, 0, 0xFF},
        });
    }
    EXPECT_TRUE(messages_.Shown().empty());  // byte-wide loads never warn

    // A short binary leaves the rest blank.
    buffers_.FillAll(0);
    ASSERT_TRUE(commands_.OpenFile(Write("short.bin", std::string(100, '\x5A')), ftBinary));
    EXPECT_EQ(Code()[99], 0x5A);
    EXPECT_EQ(Code()[100], 0xFF);
    EXPECT_EQ(Code()[255], 0xFF);

    // INHX16 on a byte-wide device: nothing read, a message.
    std::string inhx16 = ":0200000011223344CC\r\n";
    ASSERT_TRUE(commands_.OpenFile(Write("w.h16", inhx16), ftIntelHex16));
    EXPECT_EQ(messages_.Shown().back(), "I:This filetype is not supported for eeprom files.");
    EXPECT_EQ(Code()[0], 0xFF);
}

TEST_F(FileCommandsTest, AvrDataLiesAfterTheCode)
{
    Select("90S2313");  // CodeSize 0x800, DataSize 128, DataAddress 0x800
    ASSERT_TRUE(commands_.OpenFile(Write("avr.hex", Rec(0, 0, {0x0C, 0x94}) + Rec(0x800, 0, {0x42}) + kEnd), ftIntelHex8));
    EXPECT_EQ(Code()[1], 0x94);
    EXPECT_EQ(Data()[0], 0x42);
    EXPECT_EQ(Data()[1], 0xFF);
}

TEST_F(FileCommandsTest, PicBinaryImageWithConfigurationAndDataAtTheirOffsets)
{
    Select("PIC 16F84");
    std::string file(0x4200 + 2 * 64, '\xFF');
    file[0] = '\x83'; file[1] = '\x16';                          // code 0
    file[0x4000] = '\x05'; file[0x4001] = '\x00';                 // ID 0
    file[0x400E] = '\xF1'; file[0x400F] = '\x3F';                 // configuration
    file[0x4200] = '\x12'; file[0x4201] = '\x00';                 // data 0
    file.resize(0x4200 + 3);                                      // data 1 cut short
    ASSERT_TRUE(commands_.OpenFile(Write("pic.bin", file), ftBinary));
    EXPECT_EQ(messages_.Shown(), std::vector<std::string>{"Q:Do you want to swap bytes?"});
    ExpectPlacements(buffers_.Active(), {
        {"code 0", 0, 0, 0x1683},
        {"ID 0", 2, 0, 0x0005},
        {"configuration word", 2, 7, 0x3FF1},
        {"data 0", 1, 0, 0x12},
        {"data 1, low byte only in the file", 1, 1, 0x3FFF},
        {"data 2 past the end keeps blank", 1, 2, 0x3FFF},
    });

    // Swapped bytes.
    messages_.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(commands_.OpenFile(Write("swap.bin", std::string("\x16\x83", 2)), ftBinary));
    EXPECT_EQ(Code()[0], 0x1683);
    EXPECT_EQ(Code()[1], 0x3FFF);
}

TEST_F(FileCommandsTest, BinaryDataPartLiesAtItsAbsoluteOffset)
{
    // Whatever the number of configuration words, the data part starts at
    // byte 0x4200 and the configuration part at 0x4000.
    std::string file(0x4202, '\0');
    file[0x4000] = '\x21';
    file[0x4200] = '\x42';
    for (int configWords : {0, 1, 8}) {
        SCOPED_TRACE(configWords);
        device_ = TDevice{};
        device_.CodeSize = 0x100;
        device_.DataSize = 16;
        device_.ConfigWords = configWords;
        device_.BlankValue = 0x3FFF;
        ASSERT_TRUE(commands_.OpenFile(Write("layout.bin", file), ftBinary));
        EXPECT_EQ(Data()[0], 0x42);
        EXPECT_EQ(Data()[1], 0x3FFF);
        EXPECT_EQ(Config()[0], configWords > 0 ? 0x21 : 0x3FFF);
    }
}

TEST_F(FileCommandsTest, NoDeviceSelectedLoadsNothingAndDoesNotFail)
{
    device_ = TDevice{};  // all zero: blank value 0, no memory
    std::string path = Write("n.hex", Rec(0, 0, {0x11, 0x22}) + Rec(0x4000, 0, {1, 2}) + kEnd);
    for (int type : {ftIntelHex8, ftBinary, ftEeprom, ftMotorola, ftAnyFile}) {
        ASSERT_TRUE(commands_.OpenFile(path, type)) << type;
        EXPECT_EQ(Code()[0], 0);
    }
    std::string out = dir_ + "/n-out";
    EXPECT_TRUE(commands_.SaveFile(out, stIntelHex, false));
    std::string text = ReadFileBytes(out);
    EXPECT_EQ(text.substr(text.size() - kEnd.size()), kEnd);
}

TEST_F(FileCommandsTest, IntelHexSaveReadsBack)
{
    Select("PIC 16F84");
    Code()[0] = 0x1683;
    Code()[0x3FF] = 0x2805;
    Config()[0] = 0x0001;
    Config()[7] = 0x3FF1;
    Data()[0] = 0x12;
    Data()[63] = 0xAB;
    std::string path = dir_ + "/saved";
    ASSERT_TRUE(commands_.SaveFile(path, stIntelHex, false));
    // Saving keeps only the low byte of each data word.
    EXPECT_EQ(Data()[1], 0xFF);
    const auto before = buffers_.BufferWords;
    EXPECT_EQ(path, dir_ + "/saved.hex");
    EXPECT_EQ(host_.createConfigCalls, 1);
    std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find(":02400E00F13F80\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 13), ":00000001FF\r\n");

    buffers_.FillAll(0x3FFF);
    ASSERT_TRUE(commands_.OpenFile(path, ftIntelHex8));
    EXPECT_EQ(buffers_.BufferWords, before);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(FileCommandsTest, BinarySaveOfWordWideDeviceReadsBack)
{
    Select("PIC 16F84");
    Code()[0] = 0x1683;
    Code()[0x3FF] = 0x2805;
    std::string path = dir_ + "/code";
    ASSERT_TRUE(commands_.SaveFile(path, stBinary, false));
    EXPECT_EQ(path, dir_ + "/code.bin");
    std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 2u * 0x400);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x83\x16\xFF\x3F", 4));
    buffers_.FillAll(0);
    ASSERT_TRUE(commands_.OpenFile(path, ftBinary));
    EXPECT_EQ(Code()[0], 0x1683);
    EXPECT_EQ(Code()[0x3FF], 0x2805);
    EXPECT_EQ(Code()[1], 0x3FFF);
}

// A save over a good file on a full disk (here a file size limit) keeps the
// old file byte for byte, leaves no temporary file, and names the file and
// the reason; a save that succeeds keeps the old file's permissions.
TEST_F(FileCommandsTest, SaveOverAGoodFileIsWholeOrNothing)
{
    Select("PIC 16F84");
    const std::string good = ":0400000001020304F2\r\n" + kEnd;
    std::string path = Write("good.hex", good);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;   // the 16F84's image is about 2.9 KB
    setrlimit(RLIMIT_FSIZE, &small);
    const bool savedOk = commands_.SaveFile(path, stIntelHex, true);
    std::string binPath = dir_ + "/good.hex";
    messages_.answers = {platform::MessageAnswer::Yes};   // replace its records with a binary image
    const bool binOk = commands_.SaveAs(binPath, stBinary);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(savedOk);
    EXPECT_FALSE(binOk);
    EXPECT_EQ(ReadFileBytes(path), good);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"good.hex"});
    const std::string tooLarge = "E:Brennik error: Cannot write file \"" + path + "\": File too large";
    EXPECT_EQ(messages_.Shown(), (std::vector<std::string>{tooLarge,
                                                          "Q:\"" + path + "\" holds Intel HEX records or S-records; "
                                                          "saving a binary image over it would replace them with the "
                                                          "buffer's bytes. Save anyway?",
                                                          tooLarge}));

    Code()[0] = 0x1683;
    ASSERT_TRUE(commands_.SaveFile(path, stIntelHex, true));
    EXPECT_EQ(ReadFileBytes(path).substr(0, 13), ":100000008316");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileCommandsTest, ByteWideSaveWritesCodeAndData)
{
    Select("90S2313");
    Code()[0] = 0x0C;
    Data()[0] = 0x42;
    std::string hex = dir_ + "/avr.hex";
    ASSERT_TRUE(commands_.SaveFile(hex, stIntelHex, true));
    std::string bin = dir_ + "/avr";
    ASSERT_TRUE(commands_.SaveFile(bin, stBinary, false));
    EXPECT_EQ(ReadFileBytes(bin).size(), 0x800u);
    buffers_.FillAll(0);
    ASSERT_TRUE(commands_.OpenFile(hex, ftIntelHex8));
    EXPECT_EQ(Code()[0], 0x0C);
    EXPECT_EQ(Data()[0], 0x42);
    EXPECT_EQ(Data()[1], 0xFF);
}

TEST_F(FileCommandsTest, SaveAsLooksForADotInTheFileNameOnly)
{
    Select("24C02");
    fs::create_directory(dir_ + "/a.b");
    std::string inDottedFolder = dir_ + "/a.b/image";
    ASSERT_TRUE(commands_.SaveAs(inDottedFolder, stIntelHex));
    EXPECT_EQ(inDottedFolder, dir_ + "/a.b/image.hex");
    EXPECT_TRUE(fs::exists(inDottedFolder));
    std::string withExtension = dir_ + "/image.e2";
    ASSERT_TRUE(commands_.SaveAs(withExtension, stBinary));
    EXPECT_EQ(withExtension, dir_ + "/image.e2");
    EXPECT_EQ(host_.initDirs, (std::vector<std::string>{dir_ + "/a.b/", dir_ + "/"}));
    EXPECT_FALSE(FileNameHasDot("/x.y/z"));
    EXPECT_TRUE(FileNameHasDot("z.hex"));
}

TEST_F(FileCommandsTest, SaveFailureIsReported)
{
    Select("24C02");
    for (int type : {stIntelHex, stBinary}) {
        std::string path = dir_ + "/missing/x";
        EXPECT_FALSE(commands_.SaveFile(path, type, false));
        ASSERT_FALSE(messages_.Shown().empty());
        EXPECT_EQ(messages_.Shown().back().rfind("E:Brennik error: ", 0), 0u) << messages_.Shown().back();
    }
}

// Save File As refuses a file the user may not write, as a write from the
// shell would, naming the file and the reason; the file stays as it was.
// (The system lets root write any file: the test puts in the answer an
// ordinary user gets.)
TEST_F(FileCommandsTest, SaveAsRefusesAFileTheUserMayNotWrite)
{
    Select("24C02");
    std::string path = Write("ro.hex", "old");
    platform::setWriteAccessCheck([](const std::string&) { return EACCES; });
    const bool saved = commands_.SaveAs(path, stIntelHex);
    std::string fresh = dir_ + "/new.hex";   // a new file is the folder's business
    const bool made = commands_.SaveAs(fresh, stIntelHex);
    platform::setWriteAccessCheck(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages_.Shown(),
              std::vector<std::string>{"E:Brennik error: Cannot write file \"" + path + "\": Permission denied"});
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_TRUE(made);
}

// How much of the device a load filled: nothing when the file has no data
// at the device's addresses or is of a kind the device cannot take.
TEST_F(FileCommandsTest, ALoadCountsTheLocationsItFilled)
{
    // An EEPROM image's header: `start`, then printable padding.
    const auto eepromHeader = [](std::string start) { return start + std::string(152 - start.size(), 'h'); };
    const struct {
        const char* device;
        std::string name, bytes;
        int type, kept;
    } cases[] = {
        {"24C02", "w16.hex", ":0200000001020304F4\r\n" + kEnd, ftAnyFile, 0},   // INHX16 on a byte-wide device
        {"24C02", "far.hex", Rec(0x100, 0, {0x55}) + kEnd, ftIntelHex8, 0},         // beyond its 256 bytes
        {"24C02", "end.hex", kEnd, ftIntelHex8, 0},
        {"24C02", "two.hex", Rec(0xFE, 0, {1, 2, 3}) + kEnd, ftIntelHex8, 2},
        {"24C02", "short.e2p", std::string(152, '\0'), ftEeprom, 0},               // the header alone
        {"24C02", "one.e2p", std::string(153, 'h'), ftEeprom, 1},                  // a printable header and byte
        {"24C02", "nul.e2p", std::string(153, '\0'), ftEeprom, 1},
        // A header that may be erased memory before a record: still a header.
        {"24C02", "erased.e2p", eepromHeader("\xFF\xFF\xFF\r\n:0400000001020304F2\r\n") + "\x42", ftEeprom, 1},
        {"PIC 16F84", "cfg.hex", Rec(0x400E, 0, {0xF1, 0x3F}) + kEnd, ftIntelHex8, 2},
        {"PIC 16F84", "far.s19", "S1050800ABCD7A\r\n", ftMotorola, 0},
    };
    for (const auto& c : cases) {
        Select(c.device);
        ASSERT_TRUE(commands_.OpenFile(Write(c.name, c.bytes), c.type)) << c.name;
        EXPECT_EQ(commands_.LastLoadKept(), c.kept) << c.name;
    }
}

// A load reads a file by how it begins, through every type that reads text:
// a binary image is its bytes whatever text it holds later; a file that
// starts as records is text, its bad records reported; records that end
// without the end record are loaded with a warning, and so are the records
// before a record that follows the end record; a file of both kinds of
// records is refused whole, the buffer as it was, and so is a text without
// records (unless chosen as binary or as an EEPROM image, whose header may
// be any text) and, where the type is detected, a file whose records follow
// bytes that may be erased memory.  Every row but the binary image holds
// alike in UTF-16, little and big endian, with and without its byte order
// mark (a row chosen as binary loads the UTF-16 bytes).
TEST_F(FileCommandsTest, AFileIsReadByHowItBegins)
{
    Select("24C256");
    options_.ConfigCheck = options_.IdCheck = false;
    std::string ffImage(0x8000, '\xFF');
    ffImage.replace(0x100, 29, "cfg v1\r\n:0400000001020304F2\r\n");
    const std::string mixed = ":0400000001020304F2\r\nS107000001020304EE\r\n:00000001FF\r\n";
    const std::string cut = "No end record: the file may be cut; what it holds was read";
    const auto refused = [&](const std::string& name) {
        return "\"" + dir_ + "/" + name + "\" holds Intel HEX records (from line 1) and S-records (from line 2): "
               "a file of one kind is needed, so nothing was loaded";
    };
    const auto noRecords = [&](const std::string& name) {
        return "\"" + dir_ + "/" + name + "\" is text without Intel HEX records or S-records, so nothing was loaded; "
               "to load its characters as a binary image, open it with the file type \"Binary files\"";
    };
    const auto doubtful = [&](const std::string& name) {
        return "\"" + dir_ + "/" + name + "\" holds records from line 2, but they do not make a whole image (one is "
               "damaged, out of place or missing), and the file may as well be a binary image, so nothing was loaded; to "
               "load its bytes as a binary image, open it with the file type \"Binary files\"; to read its records and be "
               "told what is wrong with them, with \"IHX8 files\"";
    };
    const std::string note = "Remember to program board 2.\n";
    // Three FFh before records: a comment of a whole text image; before a
    // cut file of records, erased memory as well as text.
    const std::string ffComment = "\xFF\xFF\xFF\r\n:0400000001020304F2\r\n:00000001FF\r\n";
    const std::string erased = "\xFF\xFF\xFF\r\n:0400000001020304F2\r\n";
    const std::string twoFiles = ":0400000001020304F2\r\n:00000001FF\r\n:0400040005060708DE\r\n:00000001FF\r\n";
    const std::string afterEnd = "W:Line 3 holds a record after the end record of line 2: the records up to the end "
                                 "record were read, the rest was not";
    const uint16_t kept = 0xAA;   // what the buffer held before: a refused file leaves it
    const struct {
        const char* name;
        std::string bytes;
        int type;
        uint32_t at;                  // where the code below starts
        std::vector<uint16_t> code;
        std::vector<std::string> shown;
    } cases[] = {
        {"ff.bin", ffImage, ftAnyFile, 0xFE, {0xFF, 0xFF, 'c', 'f', 'g'}, {}},
        {"bad.hex", ":0400000001020304F3" + std::string(64, '\0'), ftAnyFile, 0, {1, 2, 3, 4, 0xFF}, {"E:Checksum error!"}},
        {"cut.hex", ":0400000001020304F2\r\n", ftAnyFile, 0, {1, 2, 3, 4, 0xFF}, {"W:" + cut}},
        {"cut.h8", ":0400000001020304F2\r\n", ftIntelHex8, 0, {1, 2, 3, 4, 0xFF}, {"W:" + cut}},
        {"mixed.hex", mixed, ftAnyFile, 0, {kept, kept}, {"E:" + refused("mixed.hex")}},
        {"mixed.h8", mixed, ftIntelHex8, 0, {kept, kept}, {"E:" + refused("mixed.h8")}},
        {"mixed.h16", mixed, ftIntelHex16, 0, {kept, kept}, {"E:" + refused("mixed.h16")}},
        {"mixed.obj", mixed, ftObject, 0, {kept, kept}, {"E:" + refused("mixed.obj")}},
        {"mixed.s19", mixed, ftMotorola, 0, {kept, kept}, {"E:" + refused("mixed.s19")}},
        {"mixed.e2p", mixed, ftEeprom, 0, {kept, kept}, {"E:" + refused("mixed.e2p")}},
        {"mixed", mixed, ftDetect, 0, {kept, kept}, {"E:" + refused("mixed")}},
        {"mixed.bin", mixed, ftBinary, 0, {':', '0', '4', '0'}, {}},   // chosen as binary: its bytes
        {"records.e2p", "S107000001020304EE\r\nS9030000FC\r\n", ftEeprom, 0, {1, 2, 3, 4, 0xFF}, {}},
        {"cut.s19", "S107000001020304EE\r\n", ftAnyFile, 0, {1, 2, 3, 4, 0xFF}, {"W:" + cut}},
        {"cut.mot", "S107000001020304EE\r\n", ftMotorola, 0, {1, 2, 3, 4, 0xFF}, {"W:" + cut}},
        {"latin1.hex", "; caf\xE9 config\r\n:0400000001020304F2\r\n:00000001FF\r\n", ftAnyFile, 0, {1, 2, 3, 4, 0xFF}, {}},
        {"cp1251.hex", "; \xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0 \xE4\xEB\xFF \xEF\xEB\xE0\xF2\xFB\r\n:0400000001020304F2\r\n"
                       ":00000001FF\r\n", ftAnyFile, 0, {1, 2, 3, 4, 0xFF}, {}},
        {"two.hex", twoFiles, ftAnyFile, 0, {1, 2, 3, 4, 0xFF}, {afterEnd}},
        {"two.e2p", twoFiles, ftEeprom, 0, {1, 2, 3, 4, 0xFF}, {afterEnd}},
        {"ff.hex", ffComment, ftAnyFile, 0, {1, 2, 3, 4, 0xFF}, {}},
        {"ff.e2p", ffComment, ftEeprom, 0, {1, 2, 3, 4, 0xFF}, {}},
        {"erased.hex", erased, ftAnyFile, 0, {kept, kept}, {"E:" + doubtful("erased.hex")}},
        {"erased", erased, ftDetect, 0, {kept, kept}, {"E:" + doubtful("erased")}},
        {"erased.e2p", erased, ftEeprom, 0, {0xFF, 0xFF}, {}},   // all of it a header
        {"erased.h8", erased, ftIntelHex8, 0, {1, 2, 3, 4, 0xFF}, {"W:" + cut}},   // read as records
        {"erased.bin", erased, ftBinary, 0, {0xFF, 0xFF, 0xFF, '\r'}, {}},
        {"note.txt", note, ftAnyFile, 0, {kept, kept}, {"E:" + noRecords("note.txt")}},
        {"recent.txt", note, ftDetect, 0, {kept, kept}, {"E:" + noRecords("recent.txt")}},
        {"note.h8", note, ftIntelHex8, 0, {kept, kept}, {"E:" + noRecords("note.h8")}},   // read as records
        {"note.h16", note, ftIntelHex16, 0, {kept, kept}, {"E:" + noRecords("note.h16")}},
        {"note.obj", note, ftObject, 0, {kept, kept}, {"E:" + noRecords("note.obj")}},
        {"note.s19", note, ftMotorola, 0, {kept, kept}, {"E:" + noRecords("note.s19")}},
        // All of it a header: it would load nothing, and is refused as text.
        {"note.e2p", note, ftEeprom, 0, {kept, kept}, {"E:" + noRecords("note.e2p")}},
        {"note.bin", note, ftBinary, 0, {'R', 'e', 'm'}, {}},   // chosen as binary: its characters
    };
    const auto check = [&](const auto& c, const std::string& bytes, const std::vector<uint16_t>& code) {
        std::fill(Code().begin(), Code().end(), kept);
        messages_.Clear();
        const bool opened = commands_.OpenFile(Write(c.name, bytes), c.type);
        EXPECT_EQ(opened, code[0] != kept);
        EXPECT_EQ(std::vector<uint16_t>(Code().begin() + c.at, Code().begin() + c.at + code.size()), code);
        EXPECT_EQ(messages_.Shown(), c.shown);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check(c, c.bytes, c.code);
        // The erased memory of the doubtful rows and of the binary image is
        // no UTF-16 text (as characters, the FFh are я).
        if (c.bytes == ffImage || c.bytes == erased)
            continue;
        for (const auto& [encoding, utf16] : test::InUtf16(c.bytes)) {
            SCOPED_TRACE(encoding);
            // Chosen as binary, the file's bytes as they stand.
            std::vector<uint16_t> code = c.code;
            if (c.type == ftBinary)
                code.assign(reinterpret_cast<const uint8_t*>(utf16.data()), reinterpret_cast<const uint8_t*>(utf16.data()) + 4);
            check(c, utf16, code);
        }
    }

    // A data file of both kinds is refused too, the data as they were.
    std::fill(Data().begin(), Data().end(), kept);
    messages_.Clear();
    EXPECT_FALSE(commands_.OpenDataFile(Write("mixed.dat", mixed), ftAnyFile));
    EXPECT_EQ(Data()[0], kept);
    EXPECT_EQ(messages_.Shown(), std::vector<std::string>{"E:Brennik error: " + refused("mixed.dat")});
    // And so is a data file of text without records, unless chosen as binary.
    messages_.Clear();
    EXPECT_FALSE(commands_.OpenDataFile(Write("note.dat", note), ftAnyFile));
    EXPECT_EQ(Data()[0], kept);
    EXPECT_EQ(messages_.Shown(), std::vector<std::string>{"E:Brennik error: " + noRecords("note.dat")});

    // UTF-16 text without a byte order mark is text: a PIC gets its words,
    // and no byte-swap question is asked.
    Select("PIC 16F84");
    std::string utf16;
    for (char ch : std::string(":0400000001020304F2\r\n:00000001FF\r\n"))
        utf16 += {ch, '\0'};
    messages_.Clear();
    ASSERT_TRUE(commands_.OpenFile(Write("utf16.hex", utf16), ftAnyFile));
    EXPECT_EQ(Code()[0], 0x0201);
    EXPECT_EQ(Code()[1], 0x0403);
    EXPECT_TRUE(messages_.Shown().empty());
}

// Records that give a location two values: the last one holds; a run
// without the window says so (an information line, not a failure), the
// window's load shows nothing, as before.
TEST_F(FileCommandsTest, ContradictingRecordsAreNotedInARunWithoutTheWindow)
{
    Select("24C02");
    const std::string file = Write("twice.hex", Rec(0, 0, {1, 2, 3}) + Rec(1, 0, {2, 9}) + Rec(0x10, 0, {7}) +
                                                    Rec(0x10, 0, {8}) + kEnd);
    for (bool unattended : {false, true}) {
        options_.ErrorsNameTheFile = unattended;
        messages_.Clear();
        ASSERT_TRUE(commands_.OpenFile(file, ftAnyFile));
        EXPECT_EQ(Code()[2], 9);
        EXPECT_EQ(Code()[0x10], 8);
        std::vector<std::string> expected;
        if (unattended)
            expected.push_back("I:\"" + file + "\": records give 2 locations a second, different value (the first at 0002h, "
                               "line 2); the last value is kept");
        EXPECT_EQ(messages_.Shown(), expected);
    }
}

// Folders, FIFOs, devices and oversized files are refused with the
// system's reason, at once, and leave the buffers as they were.
TEST_F(FileCommandsTest, OnlyRegularFilesOfBoundedSizeAreOpened)
{
    Select("PIC 16F84");
    auto cases = platform::testing::RefusedPaths(dir_);
    std::string huge = dir_ + "/huge.bin";
    platform::testing::MakeSparseFile(huge, platform::kMaxUserFileBytes + 1);
    cases.push_back({"oversized file", huge, "File too large"});
    Code()[0] = 0x1234;
    Data()[0] = 0x56;
    const auto before = buffers_.BufferWords;
    options_.ConfigCheck = options_.IdCheck = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool data : {false, true}) {
            messages_.Clear();
            bool opened = true;
            ASSERT_TRUE(platform::testing::FinishesWithin(
                [&] { opened = data ? commands_.OpenDataFile(c.path, ftAnyFile) : commands_.OpenFile(c.path, ftAnyFile); },
                c.path))
                << "blocked";
            EXPECT_FALSE(opened);
            std::string text = "Cannot open file \"" + c.path + "\": " + c.reason;
            EXPECT_EQ(messages_.Shown(),
                      std::vector<std::string>{(data ? "E:Brennik error: " : "E:") + text});
            EXPECT_EQ(buffers_.BufferWords, before);
        }
    }
}

TEST_F(FileCommandsTest, FailedOpenChangesNeitherBufferNorCaptionNorRecentList)
{
    Select("PIC 16F84");
    std::string good = Write("good.hex", Rec(0, 0, {0x83, 0x16}) + Rec(0x400E, 0, {0xF1, 0x3F})
                                             + Rec(0x4000, 0, {1, 0, 2, 0, 3, 0, 4, 0}) + kEnd);
    ASSERT_TRUE(commands_.OpenAndRemember(good, ftIntelHex8));
    const auto before = buffers_.BufferWords;
    auto settings = host_.settings;
    messages_.Clear();

    std::string missing = dir_ + "/gone.hex";
    EXPECT_FALSE(commands_.OpenAndRemember(missing, ftIntelHex8));
    ASSERT_FALSE(messages_.Shown().empty());
    EXPECT_EQ(messages_.Shown()[0].rfind("E:Cannot open file", 0), 0u);
    EXPECT_EQ(buffers_.BufferWords, before);
    EXPECT_EQ(host_.captions, std::vector<std::string>{good});
    EXPECT_EQ(buffers_.BufferFileName[0], good);
    ASSERT_EQ(recent_.Entries().size(), 1u);
    EXPECT_EQ(recent_.Entries()[0].Path, good);
    EXPECT_EQ(host_.settings, settings);
}

TEST_F(FileCommandsTest, RecentFilesNewestFirstAtMostEight)
{
    Select("24C02");
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        paths.push_back(Write(std::string("f").append(std::to_string(i)).append(".bin"), std::string(16, '\xFF')));
        ASSERT_TRUE(commands_.OpenAndRemember(paths.back(), ftBinary));
    }
    ASSERT_EQ(recent_.Entries().size(), 8u);
    EXPECT_EQ(recent_.Entries()[0].Path, paths[9]);
    EXPECT_EQ(recent_.Entries()[7].Path, paths[2]);
    // Reopening the third entry moves it to the top.
    ASSERT_TRUE(commands_.OpenRecent(2));
    EXPECT_EQ(recent_.Entries()[0].Path, paths[7]);
    EXPECT_EQ(recent_.Entries()[1].Path, paths[9]);
    EXPECT_EQ(recent_.Entries()[2].Path, paths[8]);
    // Opening an entry's path again (another way in) keeps it once.
    ASSERT_TRUE(commands_.OpenAndRemember(paths[5], ftAnyFile));
    ASSERT_EQ(recent_.Entries().size(), 8u);
    EXPECT_EQ(recent_.Entries()[0].Hint, "7");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(host_.settings["File" + std::to_string(i)], recent_.Entries()[size_t(i)].Path);
    EXPECT_EQ(host_.settings["Index1"], "3");

    // The list reads back from the settings.
    TRecentFiles loaded;
    loaded.Load([&](const std::string& n) { return host_.settings.count(n) ? host_.settings[n] : std::string(); });
    ASSERT_EQ(loaded.Entries().size(), 8u);
    EXPECT_EQ(loaded.Entries()[3].Path, recent_.Entries()[3].Path);
    // A type stored by hand reads by the one rule for numbers.
    const struct {
        const char* hint;
        int type;
    } hints[] = {{"5", 5}, {" 5", 5}, {"+5", 5}, {"05", 5}, {"\t007", 7}, {"x5", 0}, {"5 ", 0}, {"5x", 0}, {"", 0}};
    for (const auto& h : hints)
        EXPECT_EQ(TRecentFiles::TypeOf({"p", h.hint}), h.type) << '"' << h.hint << '"';
}

TEST_F(FileCommandsTest, DroppedFilesOpenOnlyTheLast)
{
    Select("24C02");
    std::vector<std::string> paths{Write("1.bin", "\x01"), Write("2.bin", "\x02"), Write("3.bin", "\x03")};
    ASSERT_TRUE(commands_.DropOnCode(paths, ftBinary - 1));
    EXPECT_EQ(Code()[0], 0x03);
    EXPECT_EQ(host_.captions, std::vector<std::string>{paths[2]});
    ASSERT_EQ(recent_.Entries().size(), 1u);
}

TEST_F(FileCommandsTest, DataFilesStartAtAddressZero)
{
    Select("PIC 16F84");  // 64 data bytes
    ASSERT_TRUE(commands_.OpenDataFile(Write("d.bin", std::string(100, '\x07')), ftBinary));
    EXPECT_EQ(Data()[63], 0x07);
    EXPECT_EQ(Data()[64], 0x3FFF);
    ASSERT_TRUE(commands_.OpenDataFile(Write("d.hex", Rec(0, 0, {0x55}) + Rec(0x4200, 0, {0x66}) + kEnd), ftIntelHex8));
    EXPECT_EQ(Data()[0], 0x55);
    EXPECT_EQ(Data()[1], 0xFF);
    // An EEPROM file that is Intel HEX is read as such; a detected S-record file too.
    ASSERT_TRUE(commands_.OpenDataFile(Write("d.eep", Rec(0, 0, {0x77}) + kEnd), ftEeprom));
    EXPECT_EQ(Data()[0], 0x77);
    ASSERT_TRUE(commands_.OpenDataFile(Write("d.s19", "S104000011EA\nS9030000FC\n"), ftAnyFile));
    EXPECT_EQ(Data()[0], 0x11);
    ASSERT_TRUE(commands_.OpenDataFile(Write("d.e2p", std::string(152, '\0') + "\x42"), ftEeprom));
    EXPECT_EQ(Data()[0], 0x42);
    EXPECT_TRUE(messages_.Shown().empty());
    // Neither caption nor recent list change.
    EXPECT_TRUE(host_.captions.empty());
    EXPECT_TRUE(recent_.Entries().empty());
    EXPECT_FALSE(commands_.OpenDataFile(dir_ + "/gone", ftBinary));
    EXPECT_EQ(messages_.Shown().back().rfind("E:Brennik error: Cannot open file", 0), 0u);
    // Word records have no place in the data memory: refused, the data and
    // their changes as they were.
    Data()[0] = 0x12;
    messages_.Clear();
    EXPECT_FALSE(commands_.OpenDataFile(Write("d.h16", ":0200000011223344CC\r\n:00000001FF\r\n"), ftIntelHex16));
    EXPECT_EQ(messages_.Shown(),
              std::vector<std::string>{"E:Brennik error: This filetype is not supported for eeprom files."});
    EXPECT_EQ(Data()[0], 0x12);
    EXPECT_TRUE(buffers_.Changed(0, 0, size_t(device_.DataSize)));
}

// A set that holds what a file holds is unchanged: after a load, a data
// file load (its data), a HEX save (everything), a binary save (the code
// alone); a failed load or save leaves a change standing.
TEST_F(FileCommandsTest, LoadsAndSavesLeaveTheSetUnchangedAsFarAsTheFileGoes)
{
    Select("PIC 16F84");
    const size_t code = size_t(device_.CodeSize), data = size_t(device_.DataSize);
    const auto changed = [&] { return buffers_.Changed(0, code, data); };
    const std::string good = Write("good.hex", Rec(0, 0, {0x83, 0x16}) + kEnd);
    const std::string bytes = Write("data.bin", "\x12\x34");
    std::string hexOut = dir_ + "/out.hex", binOut = dir_ + "/out.bin";

    Code()[3] = 0x0123;
    ASSERT_TRUE(changed());
    EXPECT_FALSE(commands_.OpenFile(dir_ + "/gone.hex", ftIntelHex8));
    EXPECT_TRUE(changed()) << "a failed load";
    ASSERT_TRUE(commands_.OpenFile(good, ftIntelHex8));
    EXPECT_FALSE(changed()) << "loaded";

    Code()[3] = 0x0123;
    ASSERT_TRUE(commands_.OpenDataFile(bytes, ftBinary));
    EXPECT_TRUE(changed()) << "a data file leaves a code change";
    Data()[0] = 0x55;
    std::string missing = dir_ + "/missing/x";
    EXPECT_FALSE(commands_.SaveFile(missing, stIntelHex, false));
    EXPECT_TRUE(changed()) << "a failed save";
    ASSERT_TRUE(commands_.SaveFile(binOut, stBinary, true));
    EXPECT_TRUE(changed()) << "a binary file holds no data";
    ASSERT_TRUE(commands_.SaveFile(hexOut, stIntelHex, true));
    EXPECT_FALSE(changed()) << "saved as HEX";

    Data()[1] = 0x66;
    ASSERT_TRUE(commands_.OpenDataFile(bytes, ftBinary));
    EXPECT_FALSE(changed()) << "a data file over a data change";
    buffers_.MarkConfigEdited(0);
    ASSERT_TRUE(commands_.SaveFile(hexOut, stIntelHex, true));
    EXPECT_FALSE(changed()) << "a HEX file holds the configuration";
}

}  // namespace
}  // namespace brennik
