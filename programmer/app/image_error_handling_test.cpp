// How our readers handle a damaged or unusual file beside what srec_cat does
// with it, mostly where the two differ deliberately: one case each.  Our
// behaviour is checked always; srec_cat's outcome is confirmed when it is
// installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "programmer/app/image_formats.h"
#include "programmer/app/image_test_support.h"

namespace brennik {
namespace {

enum class SrecCat {
    Fails,            // exits with an error
    Warns,            // reads the same data and warns
    PlacesElsewhere,  // exits normally with other data
};

struct Cell {
    uint32_t address;
    int value;  // -1: the file gave none
};

struct Difference {
    const char* name;
    const char* file;
    TextFormat format;
    std::vector<std::string> ourMessages;
    std::vector<Cell> ourCells;
    SrecCat theirs;
};

void PrintTo(const Difference& d, std::ostream* os) { *os << d.name; }

const std::string kBadPair = "E:Error in file!";
const std::string kBadSum = "E:Checksum error!";
const std::string kAfterEnd =
    "W:Line 2 holds a record after the end record of line 1: the records up to the end record were read, the rest was not";

const Difference kDifferences[] = {
    {"bad checksum: report, keep what was read (the bad record too), stop",
     ":020000001122CB\n:02000200334400\n:02000400556677\n:00000001FF\n", TextFormat::IntelHex8, {kBadSum},
     {{0, 0x11}, {2, 0x33}, {3, 0x44}, {4, -1}}, SrecCat::Fails},
    {"bad digit pair: report, take the valid digits before it, go on",
     ":02000000AA1F35\n:02000000AA1G35\n:00000001FF\n", TextFormat::IntelHex8, {kBadPair, kBadSum},
     {{0, 0xAA}, {1, 0x01}}, SrecCat::Fails},
    {"truncated record: one report for the record, then the checksum",
     ":020000001122\n:0100020033CA\n", TextFormat::IntelHex8, {kBadPair, kBadSum}, {{0, 0x11}, {1, 0x22}, {2, -1}},
     SrecCat::Fails},
    {"text after the checksum is ignored", ":020000001122CB  ; comment\n:00000001FF\n", TextFormat::IntelHex8, {},
     {{0, 0x11}, {1, 0x22}}, SrecCat::Fails},
    {"a record after the end record is not read, and the window says so (srec_cat finds no data)",
     ":00000001FF\n:020000001122CB\n", TextFormat::IntelHex8, {kAfterEnd}, {{0, -1}}, SrecCat::Fails},
    {"an S-record after the end record is not read, and the window says so (srec_cat warns and reads it)",
     "S104000011EA\nS9030000FC\nS104000122D8\n", TextFormat::Motorola,
     {"W:Line 3 holds a record after the end record of line 2: the records up to the end record were read, the rest was not"},
     {{0, 0x11}, {1, -1}},
     SrecCat::PlacesElsewhere},
    {"overlapping records: the later one wins", ":020000001122CB\n:02000000334487\n:00000001FF\n",
     TextFormat::IntelHex8, {}, {{0, 0x33}, {1, 0x44}}, SrecCat::Fails},
    {"missing end record: the data is kept, with a warning as srec_cat gives", ":020000001122CB\n",
     TextFormat::IntelHex8, {"W:No end record: the file may be cut; what it holds was read"}, {{0, 0x11}, {1, 0x22}},
     SrecCat::Warns},
    {"lines that are no record are skipped silently", "hello\n:020000001122CB\n:00000001FF\n",
     TextFormat::IntelHex8, {}, {{0, 0x11}}, SrecCat::Warns},
    {"data beyond 64 K is dropped", ":020000040001F9\n:020000001122CB\n:00000001FF\n", TextFormat::IntelHex8,
     {}, {{0, -1}, {1, -1}}, SrecCat::PlacesElsewhere},
    {"a segment record crossing 0xFFFF does not wrap inside its segment",
     ":020000020FFFEE\n:04000E001122334444\n:00000001FF\n", TextFormat::IntelHex8, {},
     {{0xFFFE, 0x11}, {0xFFFF, 0x22}, {0xFFF0, -1}, {0, -1}}, SrecCat::PlacesElsewhere},
    {"S2 data beyond 64 K is dropped", "S2060100001122C5\nS804000000FB\n", TextFormat::Motorola, {},
     {{0, -1}}, SrecCat::PlacesElsewhere},
    {"S-record checksum: report and stop", "S104000011EB\nS104000122D8\n", TextFormat::Motorola, {kBadSum},
     {{0, 0x11}, {1, -1}}, SrecCat::Fails},
    {"S-record without an end record: the data is kept, with a warning as srec_cat gives", "S104000011EA\n",
     TextFormat::Motorola, {"W:No end record: the file may be cut; what it holds was read"}, {{0, 0x11}}, SrecCat::Warns},
    {"digits after the checksum: refused, as srec_cat refuses them", ":020000001122CB00\n:00000001FF\n",
     TextFormat::IntelHex8, {kBadPair}, {{0, -1}}, SrecCat::Fails},
    {"a comment in Latin-1 before the records is skipped", "; caf\xE9\n:020000001122CB\n:00000001FF\n",
     TextFormat::IntelHex8, {}, {{0, 0x11}, {1, 0x22}}, SrecCat::Warns},
};

class ErrorHandlingTest : public ::testing::TestWithParam<Difference> {};

TEST_P(ErrorHandlingTest, OursAndSrecCats)
{
    const Difference& d = GetParam();
    SCOPED_TRACE(d.name);
    test::RecordingMessages messages;
    FileImage image = LoadTextImage(d.file, d.format, messages);
    EXPECT_EQ(messages.Shown(), d.ourMessages);
    for (const Cell& c : d.ourCells) {
        EXPECT_EQ(image.Has(c.address), c.value >= 0) << "cell " << c.address;
        if (c.value >= 0) {
            EXPECT_EQ(image.At(c.address), c.value) << "cell " << c.address;
        }
    }

    if (std::system("srec_cat -version >/dev/null 2>&1") != 0)
        return;
    char pattern[] = "/tmp/brk-diff-XXXXXX";
    std::string dir = mkdtemp(pattern);
    WriteFileBytes(dir + "/in", d.file);
    std::string command = "srec_cat " + dir + "/in " + (d.format == TextFormat::Motorola ? "-motorola" : "-intel")
                        + " -fill 0xFF 0 0x10000 -o " + dir + "/out -binary 2>" + dir + "/err";
    int rc = std::system(command.c_str());
    std::string err = ReadFileBytes(dir + "/err");
    switch (d.theirs) {
    case SrecCat::Fails:
        EXPECT_NE(rc, 0) << err;
        break;
    case SrecCat::Warns:
        EXPECT_EQ(rc, 0) << err;
        EXPECT_NE(err.find("warning"), std::string::npos) << err;
        break;
    case SrecCat::PlacesElsewhere: {
        EXPECT_EQ(rc, 0) << err;
        std::string ours(FileImage::kCells, '\xFF');
        for (uint32_t a = 0; a < FileImage::kCells; ++a)
            ours[a] = char(image.At(a));
        EXPECT_NE(ReadFileBytes(dir + "/out"), ours);
        break;
    }
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EachDifference, ErrorHandlingTest, ::testing::ValuesIn(kDifferences),
                         [](const ::testing::TestParamInfo<Difference>& info) {
                             return "case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace brennik
