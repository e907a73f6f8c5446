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

}  // namespace phrase_detail

class Phrase {
 public:
  consteval Phrase(std::string_view english, std::string_view spanish, std::string_view french,
                   std::string_view portuguese, std::string_view dutch, std::string_view italian,
                   std::string_view russian)
      : texts_{english, spanish, french, portuguese, dutch, italian, russian} {
    const unsigned placeholders = phrase_detail::Placeholders(english);
    for (std::string_view text : texts_) {
      if (text.empty()) throw "every language needs its translation of a phrase";
      if (phrase_detail::Placeholders(text) != placeholders) {
        throw "the translations of a phrase must use the same placeholders";
      }
    }
  }

  // The text in `language` (outside 0..6: English), placeholders untouched.
  constexpr std::string_view In(int language) const {
    return texts_[language >= 0 && language < kLanguageCount ? language : LangEnglish];
  }

 private:
  std::array<std::string_view, kLanguageCount> texts_;
};

// `text` with %1 .. %9 replaced by args[0] .. args[8] (a placeholder without
// its argument reads as empty) and "%%" as "%".
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args = {});

// The phrase in the current language, its placeholders filled.
std::string Say(const Phrase& phrase, std::initializer_list<std::string_view> args = {});

// The phrase in `language`, its placeholders filled.
std::string SayIn(int language, const Phrase& phrase, std::initializer_list<std::string_view> args = {});

}  // namespace brennik
