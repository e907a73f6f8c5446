#include "programmer/app/language_map.h"

#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <tuple>

namespace brennik {
namespace {

TEST(LanguageMap, ShownText)
{
    struct Case {
        const char* text;
        const char* withMnemonic;
        const char* plain;
    } cases[] = {
        {"&File", "&File", "File"},
        {"Drag & Drop", "Drag && Drop", "Drag & Drop"},            // a literal "&"
        {"Enable Drag && Drop", "Enable Drag && Drop", "Enable Drag & Drop"},
        {"Fill &Buffer From...", "Fill &Buffer From...", "Fill Buffer From..."},
        {"A &", "A &&", "A &"},
        {"&Файл", "&Файл", "Файл"},                                 // a Cyrillic mnemonic
        {"I²C", "I²C", "I²C"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownText(c.text, true), c.withMnemonic) << c.text;
        EXPECT_EQ(ShownText(c.text, false), c.plain) << c.text;
    }
}

TEST(LanguageMap, EntriesAreUniqueAndNameUsedTexts)
{
    std::set<std::tuple<std::string, std::string, TextRole, int>> seen;
    for (const TextMapping& m : LanguageMap()) {
        EXPECT_TRUE(seen.insert({m.window, m.object, m.role, m.item}).second) << m.window << " " << m.object;
        ASSERT_GE(m.text, 0);
        ASSERT_LT(m.text, kLangTextCount);
        for (int l = 0; l < kLanguageCount; ++l)
            EXPECT_FALSE(LanguageTable(l)[size_t(m.text)].empty()) << m.object << " text " << m.text << " lang " << l;
    }
}

TEST(LanguageMap, StoredLanguageOutsideTheRangeReadsAsEnglish)
{
    const TextMapping& file = LanguageMap().front();
    for (int language : {-1, 7, 8, 99, INT_MIN, INT_MAX})
        EXPECT_EQ(MappedText(file, language, true), "&File") << language;
    EXPECT_EQ(MappedText(file, LangRussian, false), "Файл");
}

}  // namespace
}  // namespace brennik
