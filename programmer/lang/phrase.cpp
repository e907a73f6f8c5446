#include "programmer/lang/phrase.h"

#include <algorithm>

namespace brennik {

namespace {

std::string Fill(std::string_view text, const std::string_view* args, std::size_t count) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9') {
        const std::size_t n = static_cast<std::size_t>(next - '1');
        if (n < count) out += args[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
  return Fill(text, args.begin(), args.size());
}

std::string Say(const Phrase& phrase, std::initializer_list<std::string_view> args) {
  return SayIn(CurrentLanguage(), phrase, args);
}

std::string SayIn(int language, const Phrase& phrase, std::initializer_list<std::string_view> args) {
  return FillPlaceholders(phrase.In(language), args);
}

std::string Say(const CountPhrase& phrase, unsigned long long count, std::initializer_list<std::string_view> args) {
  return SayIn(CurrentLanguage(), phrase, count, args);
}

std::string SayIn(int language, const CountPhrase& phrase, unsigned long long count,
                  std::initializer_list<std::string_view> args) {
  const std::string number = std::to_string(count);
  std::array<std::string_view, 9> all{number};
  const std::size_t n = std::min(args.size(), all.size() - 1);
  std::copy_n(args.begin(), n, all.begin() + 1);
  return Fill(phrase.In(language, count), all.data(), n + 1);
}

}  // namespace brennik
