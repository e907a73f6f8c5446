#include "programmer/app/file_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace brennik {
namespace {

// A name in a message stays on its line and inside its quotes, whatever
// bytes it holds; text in any script passes as it is.
TEST(FileMessages, QuotedFileNamesEscapeWhatCouldSplitOrFakeALine)
{
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"fw.hex", "\"fw.hex\""},
        {"", "\"\""},
        {"my \"best\" fw.hex", "\"my \\\"best\\\" fw.hex\""},
        {"a\\b", "\"a\\\\b\""},
        {"two\nlines.hex", "\"two\\nlines.hex\""},
        {"cr\rtab\t", "\"cr\\rtab\\t\""},
        {"esc\x1B[31mred", "\"esc\\x1B[31mred\""},
        {"del\x7F", "\"del\\x7F\""},
        {"caf\xC3\xA9 \xD0\xBF\xD1\x80\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB2\xD0\xBA\xD0\xB0 \xF0\x9F\x94\xA5.hex",
         "\"caf\xC3\xA9 \xD0\xBF\xD1\x80\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB2\xD0\xBA\xD0\xB0 \xF0\x9F\x94\xA5.hex\""},
        {"latin1 f\xE9.hex", "\"latin1 f\\xE9.hex\""},                    // no UTF-8
        {"c1 \xC2\x9B" "2J", "\"c1 \\xC2\\x9B2J\""},                       // a C1 control
        {"overlong \xC0\xAF", "\"overlong \\xC0\\xAF\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \\xED\\xA0\\x80\""},
        {"cut \xE2\x82", "\"cut \\xE2\\x82\""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedFileName(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace brennik
