// The usage that brennik --help prints, in each of the seven languages.
#include "programmer/lang/usage_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace brennik {
namespace {

constexpr const char* kGuide = "/usr/local/share/brennik/brennik-guide.html";

// Columns on a terminal: one for each character, not for each byte of its
// UTF-8 form (a Cyrillic letter takes two bytes).
size_t Columns(const std::string& line)
{
    size_t columns = 0;
    for (char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    return columns;
}

// It fits an 80-column terminal; the guide's file stands on a line of its own.
TEST(Usage, EveryLineFitsEightyColumnsInEveryLanguage)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        std::istringstream lines(SayIn(language, kUsage, {kGuide}));
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(Columns(line), 80u) << "language " << language << ": " << line;
    }
}

// The exit-status paragraph names every kind of usage error the program
// refuses with status 2, in every language.
TEST(Usage, TheExitStatusNamesEveryUsageError)
{
    const char* const starts[kLanguageCount] = {"Exit status:",     "Estado de salida:", "Code de sortie :",
                                                "Estado de saída:", "Afsluitstatus:",    "Stato di uscita:",
                                                "Код завершения:"};
    // The switches it names, as words of their own.
    const std::set<std::string> named = {"-t", "-t48x", "-g", "-o", "-f", "-ft", "-s", "-i", "-x"};
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        const std::string usage = SayIn(language, kUsage, {kGuide});
        const size_t from = usage.find(starts[language]);
        ASSERT_NE(from, std::string::npos) << usage;
        const size_t to = usage.find("127", from);
        ASSERT_NE(to, std::string::npos);
        std::string paragraph = usage.substr(from, to - from);
        for (char& c : paragraph)
            if (c == '(' || c == ')' || c == ',' || c == ';' || c == ':' || c == '\n') c = ' ';
        std::istringstream words(paragraph);
        std::set<std::string> found;
        for (std::string word; words >> word;)
            if (named.count(word)) found.insert(word);
        EXPECT_EQ(found, named) << usage.substr(from, to - from);
    }
    std::string english = SayIn(LangEnglish, kUsage, {kGuide});
    for (char& c : english)
        if (c == '\n') c = ' ';
    for (const char* item : {"-t48x", "-s given twice", "-ft with more than one character",
                             "-f on a device without a configuration word",
                             "-x on a device that is no I2C EEPROM"})
        EXPECT_NE(english.find(item), std::string::npos) << item;
}

}  // namespace
}  // namespace brennik
