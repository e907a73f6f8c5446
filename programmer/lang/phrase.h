#pragma once

// Texts beside the 289 numbered texts of the language tables.
//
// A Phrase carries its seven translations together, in the order of the
// Language setting (English, Spanish, French, Portuguese, Dutch, Italian,
// Russian), so a text cannot exist in one language and be missing in
// another. Each topic keeps its phrases in a header of its own
// (`inline constexpr Phrase kSomething{...}`). A phrase whose translations
// are empty or disagree on their placeholders does not compile.
//
// Placeholders are %1 .. %9, replaced by Say()'s arguments; "%%" stands for
// a plain "%". The texts are UTF-8.
//
// A text that puts a noun (or a verb) after a number ("3 bytes lie
// outside") is a CountPhrase: each language gives one form of the text for
// each grammatical number it has (English, Spanish, French, Portuguese,
// Dutch and Italian two: one and many; Russian three), and the count picks
// the form. The count is always %1.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "programmer/lang/lang.h"

namespace brennik {

namespace phrase_detail {

// Bit n-1 set for each placeholder %n the text uses.
consteval unsigned Placeholders(std::string_view text) {
  unsigned used = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    const char next = text[i + 1];
    if (next == '%') {
      ++i;
    } else if (next >= '1' && next <= '9') {
      used |= 1u << (next - '1');
      ++i;
    }
  }
  return used;
}

consteval void CheckTexts(const std::string_view* texts, std::size_t n, unsigned placeholders) {
  for (std::size_t i = 0; i < n; ++i) {
    if (texts[i].empty()) throw "every language needs its translation of a phrase";
    if (Placeholders(texts[i]) != placeholders) {
      throw "the translations of a phrase must use the same placeholders";
    }
  }
}

}  // namespace phrase_detail

class Phrase {
 public:
  consteval Phrase(std::string_view english, std::string_view spanish, std::string_view french,
                   std::string_view portuguese, std::string_view dutch, std::string_view italian,
                   std::string_view russian)
      : texts_{english, spanish, french, portuguese, dutch, italian, russian} {
    phrase_detail::CheckTexts(texts_.data(), texts_.size(), phrase_detail::Placeholders(english));
  }

  // The text in `language` (outside 0..6: English), placeholders untouched.
  constexpr std::string_view In(int language) const {
    return texts_[language >= 0 && language < kLanguageCount ? language : LangEnglish];
  }

 private:
  std::array<std::string_view, kLanguageCount> texts_;
};

// The form of a count's text in `language` (outside 0..6: English):
// 0 for one (French: zero and one), 1 for many.  Russian: 0 for 1, 21, 31,
// ... but not 11, 111; 1 for 2-4, 22-24, ... but not 12-14, 112-114; 2 for
// the rest (0, 5-20, 25-30, ...).
constexpr int PluralForm(int language, unsigned long long count) {
  if (language == LangRussian) {
    const unsigned long long units = count % 10, tens = count % 100 / 10;
    if (tens == 1 || units == 0 || units >= 5) return 2;
    return units == 1 ? 0 : 1;
  }
  if (language == LangFrench) return count <= 1 ? 0 : 1;
  return count == 1 ? 0 : 1;
}

// One language's forms of a CountPhrase, in PluralForm's order.
template <std::size_t N>
using PluralForms = std::array<std::string_view, N>;

class CountPhrase {
 public:
  // Each language's forms must all be there, each with the count (%1) and
  // the same placeholders as the others.
  consteval CountPhrase(PluralForms<2> english, PluralForms<2> spanish, PluralForms<2> french,
                        PluralForms<2> portuguese, PluralForms<2> dutch, PluralForms<2> italian,
                        PluralForms<3> russian)
      : forms_{english[0], english[1], spanish[0], spanish[1], french[0],     french[1],  portuguese[0],
               portuguese[1], dutch[0], dutch[1], italian[0], italian[1], russian[0], russian[1],
               russian[2]} {
    const unsigned placeholders = phrase_detail::Placeholders(english[0]);
    if ((placeholders & 1u) == 0) throw "the count of a count phrase is %1";
    if (english[0] == english[1]) throw "a count phrase's English forms differ (one byte, two bytes)";
    phrase_detail::CheckTexts(forms_.data(), forms_.size(), placeholders);
  }

  // The form of the text in `language` (outside 0..6: English) for `count`,
  // placeholders untouched.
  constexpr std::string_view In(int language, unsigned long long count) const {
    const int l = language >= 0 && language < kLanguageCount ? language : LangEnglish;
    return forms_[std::size_t(2 * l + PluralForm(l, count))];
  }

 private:
  // Two forms for each language but Russian, the last, which has three.
  std::array<std::string_view, 2 * (kLanguageCount - 1) + 3> forms_;
};

// `text` with %1 .. %9 replaced by args[0] .. args[8] (a placeholder without
// its argument reads as empty) and "%%" as "%".
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args = {});

// The phrase in the current language, its placeholders filled.
std::string Say(const Phrase& phrase, std::initializer_list<std::string_view> args = {});

// The phrase in `language`, its placeholders filled.
std::string SayIn(int language, const Phrase& phrase, std::initializer_list<std::string_view> args = {});

// The form for `count` in the current language (or `language`), %1 the
// count in decimal, %2 .. %9 args[0] .. args[7].
std::string Say(const CountPhrase& phrase, unsigned long long count, std::initializer_list<std::string_view> args = {});
std::string SayIn(int language, const CountPhrase& phrase, unsigned long long count,
                  std::initializer_list<std::string_view> args = {});

}  // namespace brennik
