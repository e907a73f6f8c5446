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

}  // namespace
}  // namespace brennik
