#include "programmer/app/buffer_note.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace brennik {
namespace {

// A note taken of set 1 (unnamed, code 1 2 3, data 9) and the ways the
// window may show something else afterwards.
TEST(BufferNote, HoldsOnlyWhileTheSameSetShowsTheSameWords)
{
    const struct {
        const char* change;
        std::function<void(int&, std::string&, std::vector<uint16_t>&, std::vector<uint16_t>&)> apply;
        bool holds;
    } cases[] = {
        {"nothing (the views drawn again)", [](int&, std::string&, auto&, auto&) {}, true},
        {"another set shown", [](int& set, std::string&, auto&, auto&) { set = 2; }, false},
        {"a code word typed", [](int&, std::string&, auto& code, auto&) { code[2] = 4; }, false},
        {"a data byte filled", [](int&, std::string&, auto&, auto& data) { data[0] = 0xFF; }, false},
        {"a file of the same words opened", [](int&, std::string& name, auto&, auto&) { name = "/tmp/a.hex"; }, false},
        {"a device with more code", [](int&, std::string&, auto& code, auto&) { code.push_back(0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        std::vector<uint16_t> code{1, 2, 3}, data{9};
        int set = 1;
        std::string name;
        TBufferNote note;
        EXPECT_FALSE(note.Holds({set, name, code, data}));   // none taken yet
        note.Take({set, name, code, data});
        c.apply(set, name, code, data);
        EXPECT_EQ(note.Holds({set, name, code, data}), c.holds);
        note.Clear();
        EXPECT_FALSE(note.Active());
        EXPECT_FALSE(note.Holds({set, name, code, data}));
    }
}

// The note keeps its own copy: words changed where they were taken from
// and changed back leave it holding.
TEST(BufferNote, KeepsTheWordsAsTheyWereWhenTaken)
{
    std::vector<uint16_t> code{1, 2, 3}, data;
    TBufferNote note;
    note.Take({0, "", code, data});
    code[0] = 7;
    EXPECT_FALSE(note.Holds({0, "", code, data}));
    code[0] = 1;
    EXPECT_TRUE(note.Holds({0, "", code, data}));
}

}  // namespace
}  // namespace brennik
