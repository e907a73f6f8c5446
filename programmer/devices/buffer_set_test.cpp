#include "programmer/devices/buffer_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "programmer/devices/catalogue.h"

namespace brennik {
namespace {

bool AllEqual(std::span<const uint16_t> words, uint16_t value)
{
    return std::all_of(words.begin(), words.end(), [value](uint16_t w) { return w == value; });
}

TEST(BufferSet, LayoutAndStartState)
{
    TBufferSet buffers;
    EXPECT_EQ(buffers.BufferWords.size(), 983040u);
    EXPECT_EQ(buffers.ActiveBuffer, 0);
    EXPECT_TRUE(AllEqual(buffers.BufferWords, 0xFFFF));
    // Regions lie where the layout puts them and do not overlap.
    EXPECT_EQ(buffers.CodeBuffer(3).data(), buffers.BufferWords.data() + 3 * 65536);
    EXPECT_EQ(buffers.DataBuffer(0).data(), buffers.BufferWords.data() + 327680);
    EXPECT_EQ(buffers.ConfigBuffer(4).data(), buffers.BufferWords.data() + 655360 + 4 * 65536);
    EXPECT_EQ(buffers.ConfigBuffer(4).size(), 65536u);
    buffers.ActiveBuffer = 2;
    EXPECT_EQ(buffers.Active().Data.data(), buffers.DataBuffer(2).data());
}

// Every device blanks all five sets with its own blank value: code and data
// regions whole, the configuration region in words 0..255 only.
TEST(BufferSet, BlankFillPerDevice)
{
    TBufferSet buffers;
    for (const auto& e : Catalogue()) {
        SCOPED_TRACE(e.Device.Name);
        const uint16_t blank = e.Device.BlankValue;
        std::fill(buffers.BufferWords.begin(), buffers.BufferWords.end(), 0x1234);
        buffers.FillAll(blank);
        for (int set = 0; set < TBufferSet::kSets; ++set) {
            ASSERT_TRUE(AllEqual(buffers.CodeBuffer(set), blank));
            ASSERT_TRUE(AllEqual(buffers.DataBuffer(set), blank));
            ASSERT_TRUE(AllEqual(buffers.ConfigBuffer(set).first(256), blank));
            ASSERT_TRUE(AllEqual(buffers.ConfigBuffer(set).subspan(256), 0x1234));
        }
    }
}

TEST(BufferSet, FillActiveTouchesOnlyTheActiveSet)
{
    TBufferSet buffers;
    buffers.ActiveBuffer = 1;
    buffers.FillActive(0x3FFF);
    EXPECT_TRUE(AllEqual(buffers.CodeBuffer(1), 0x3FFF));
    EXPECT_TRUE(AllEqual(buffers.ConfigBuffer(1).first(256), 0x3FFF));
    EXPECT_TRUE(AllEqual(buffers.CodeBuffer(0), 0xFFFF));
    EXPECT_TRUE(AllEqual(buffers.CodeBuffer(2), 0xFFFF));
    buffers.FillActiveData(0xFF);
    EXPECT_TRUE(AllEqual(buffers.DataBuffer(1), 0xFF));
    EXPECT_TRUE(AllEqual(buffers.CodeBuffer(1), 0x3FFF));
    EXPECT_TRUE(AllEqual(buffers.DataBuffer(0), 0xFFFF));
}

TEST(BufferSet, FileNamesAndCaption)
{
    TBufferSet buffers;
    buffers.BufferFileName[0] = "/tmp/a.hex";
    buffers.BufferFileName[4] = "/tmp/b.hex";
    EXPECT_EQ(MainCaption(buffers.BufferFileName[0]), "Brennik 1.03B - Prototype Programmer - /tmp/a.hex");
    // A set into which no file was loaded.
    EXPECT_EQ(MainCaption(buffers.BufferFileName[2]), "Brennik 1.03B - Prototype Programmer");
    buffers.ClearFileNames();
    for (const auto& name : buffers.BufferFileName)
        EXPECT_TRUE(name.empty());
}

// A set counts as changed while its code or data words (as far as the
// device's sizes reach) differ from what it held when last marked, or its
// configuration was edited since.
TEST(BufferSet, ChangedAgainstTheLastMarkedContents)
{
    constexpr size_t kCode = 1024, kData = 64;
    const struct {
        const char* what;
        std::function<void(TBufferSet&)> steps;
        bool changed;
    } cases[] = {
        {"nothing", [](TBufferSet&) {}, false},
        {"a code word", [](TBufferSet& b) { b.CodeBuffer(1)[5] = 0; }, true},
        {"the last code word", [](TBufferSet& b) { b.CodeBuffer(1)[kCode - 1] = 0; }, true},
        {"a word past the device's code", [](TBufferSet& b) { b.CodeBuffer(1)[kCode] = 0; }, false},
        {"a data word", [](TBufferSet& b) { b.DataBuffer(1)[kData - 1] = 0; }, true},
        {"a word past the device's data", [](TBufferSet& b) { b.DataBuffer(1)[kData] = 0; }, false},
        {"a word changed and changed back",
         [](TBufferSet& b) {
             b.CodeBuffer(1)[5] = 0;
             b.CodeBuffer(1)[5] = 0xFFFF;
         },
         false},
        {"another set's word", [](TBufferSet& b) { b.CodeBuffer(2)[5] = 0; }, false},
        {"the configuration edited", [](TBufferSet& b) { b.MarkConfigEdited(1); }, true},
        {"code and data marked after a data change",
         [](TBufferSet& b) {
             b.DataBuffer(1)[0] = 0;
             b.MarkUnchanged(1, TBufferSet::rgCode);
         },
         true},
        {"data marked after a data change",
         [](TBufferSet& b) {
             b.DataBuffer(1)[0] = 0;
             b.MarkUnchanged(1, TBufferSet::rgData);
         },
         false},
        {"code and data marked after a configuration edit",
         [](TBufferSet& b) {
             b.MarkConfigEdited(1);
             b.MarkUnchanged(1, TBufferSet::rgCode | TBufferSet::rgData);
         },
         true},
        {"all marked after every kind of change",
         [](TBufferSet& b) {
             b.CodeBuffer(1)[0] = 0;
             b.DataBuffer(1)[0] = 0;
             b.MarkConfigEdited(1);
             b.MarkUnchanged(1);
         },
         false},
        {"a change, then a device selection",
         [](TBufferSet& b) {
             b.CodeBuffer(1)[0] = 0;
             b.MarkConfigEdited(1);
             b.FillAll(0x3FFF);
         },
         false},
        {"a change, then a device selection by device",
         [](TBufferSet& b) {
             b.CodeBuffer(1)[0] = 0;
             b.MarkConfigEdited(1);
             b.FillAll(FindDevice(67)->Device);
         },
         false},
    };
    for (const auto& c : cases) {
        TBufferSet buffers;
        c.steps(buffers);
        EXPECT_EQ(buffers.Changed(1, kCode, kData), c.changed) << c.what;
        for (int set : {0, 2, 3, 4})
            EXPECT_EQ(buffers.Changed(set, kCode, kData), std::string(c.what) == "another set's word" && set == 2)
                << c.what << ", set " << set;
    }
}

// Asked about some regions only (what opening a data file would replace),
// a set is changed only by a change there.
TEST(BufferSet, ChangedCountsOnlyTheRegionsAsked)
{
    constexpr size_t kCode = 1024, kData = 64;
    const struct {
        const char* what;
        std::function<void(TBufferSet&)> change;
        unsigned changedIn;   // the regions whose question says changed
    } cases[] = {
        {"a code word", [](TBufferSet& b) { b.CodeBuffer(1)[5] = 0; }, TBufferSet::rgCode},
        {"a data word", [](TBufferSet& b) { b.DataBuffer(1)[5] = 0; }, TBufferSet::rgData},
        {"the configuration edited", [](TBufferSet& b) { b.MarkConfigEdited(1); }, TBufferSet::rgConfig},
    };
    for (const auto& c : cases) {
        TBufferSet buffers;
        c.change(buffers);
        for (unsigned regions : {unsigned(TBufferSet::rgCode), unsigned(TBufferSet::rgData),
                                 unsigned(TBufferSet::rgConfig), unsigned(TBufferSet::rgAll)})
            EXPECT_EQ(buffers.Changed(1, kCode, kData, regions), (regions & c.changedIn) != 0)
                << c.what << ", regions " << regions;
    }
}

}  // namespace
}  // namespace brennik
