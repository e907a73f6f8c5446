#include "programmer/lang/phrase.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

constexpr Phrase kSample{"Port %1 is busy (%2%%)", "Puerto %1 ocupado (%2%%)", "Port %1 occupé (%2%%)",
                         "Porta %1 ocupada (%2%%)", "Poort %1 bezet (%2%%)",  "Porta %1 occupata (%2%%)",
                         "Порт %1 занят (%2%%)"};

TEST(Phrase, FillsPlaceholdersInTheChosenLanguage) {
  EXPECT_EQ(SayIn(LangEnglish, kSample, {"Com1", "50"}), "Port Com1 is busy (50%)");
  EXPECT_EQ(SayIn(LangRussian, kSample, {"Com1", "50"}), "Порт Com1 занят (50%)");
  EXPECT_EQ(SayIn(99, kSample, {"Com1", "50"}), "Port Com1 is busy (50%)");  // unknown: English
}

TEST(Phrase, SayFollowsTheCurrentLanguage) {
  SelectLanguage(LangFrench);
  EXPECT_EQ(Say(kSample, {"LPT1", "7"}), "Port LPT1 occupé (7%)");
  SelectLanguage(LangEnglish);
  EXPECT_EQ(Say(kSample, {"LPT1", "7"}), "Port LPT1 is busy (7%)");
}

TEST(Phrase, PlaceholderEdgeCases) {
  struct Case {
    std::string_view text;
    std::initializer_list<std::string_view> args;
    std::string expected;
  };
  const Case cases[] = {
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"missing %3", {"a"}, "missing "},
      {"100%% and %", {}, "100% and %"},
      {"%0 and %x stay", {"a"}, "%0 and %x stay"},
      {"%1%1", {"ab"}, "abab"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.text, c.args), c.expected) << c.text;
}

// The form each language gives a count: one and many, French with zero as
// one, Russian by the last two digits (11-14 are many).
TEST(CountPhrase, EachLanguagePicksItsFormByTheCount) {
  const unsigned long long counts[] = {0, 1, 2, 3, 5, 11, 12, 21, 22, 25, 101, 111};
  const struct {
    int language;
    int forms[std::size(counts)];
  } cases[] = {
      {LangEnglish, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {LangSpanish, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {LangFrench, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {LangPortuguese, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {LangDutch, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {LangItalian, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {LangRussian, {2, 0, 1, 1, 2, 2, 2, 0, 1, 2, 0, 2}},
  };
  for (const auto& c : cases)
    for (std::size_t i = 0; i < std::size(counts); ++i)
      EXPECT_EQ(PluralForm(c.language, counts[i]), c.forms[i]) << "language " << c.language << ", " << counts[i];
  // 111 and 112 end in 11 and 12; 1001 and 1,000,002 do not.
  EXPECT_EQ(PluralForm(LangRussian, 112), 2);
  EXPECT_EQ(PluralForm(LangRussian, 1001), 0);
  EXPECT_EQ(PluralForm(LangRussian, 1000002), 1);
}

constexpr CountPhrase kSampleCount{
    {"%2: %1 file", "%2: %1 files"},       {"%2: %1 archivo", "%2: %1 archivos"},
    {"%2 : %1 fichier", "%2 : %1 fichiers"}, {"%2: %1 ficheiro", "%2: %1 ficheiros"},
    {"%2: %1 bestand", "%2: %1 bestanden"}, {"%2: %1 file", "%2: %1 file"},
    {"%2: %1 файл", "%2: %1 файла", "%2: %1 файлов"},
};

// The count fills %1 and picks the form; the other arguments follow from %2.
TEST(CountPhrase, TheCountIsTheFirstPlaceholder) {
  EXPECT_EQ(SayIn(LangEnglish, kSampleCount, 1, {"a"}), "a: 1 file");
  EXPECT_EQ(SayIn(LangEnglish, kSampleCount, 0, {"a"}), "a: 0 files");
  EXPECT_EQ(SayIn(LangFrench, kSampleCount, 0, {"a"}), "a : 0 fichier");
  EXPECT_EQ(SayIn(LangRussian, kSampleCount, 21, {"a"}), "a: 21 файл");
  EXPECT_EQ(SayIn(LangRussian, kSampleCount, 24, {"a"}), "a: 24 файла");
  EXPECT_EQ(SayIn(LangRussian, kSampleCount, 111, {"a"}), "a: 111 файлов");
  EXPECT_EQ(SayIn(99, kSampleCount, 2, {"a"}), "a: 2 files");  // unknown: English
  SelectLanguage(LangDutch);
  EXPECT_EQ(Say(kSampleCount, 18446744073709551615ull, {"b"}), "b: 18446744073709551615 bestanden");
  SelectLanguage(LangEnglish);
}

}  // namespace
}  // namespace brennik
