#include "programmer/lang/phrase.h"

namespace brennik {

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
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
        if (n < args.size()) out += *(args.begin() + n);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string Say(const Phrase& phrase, std::initializer_list<std::string_view> args) {
  return SayIn(CurrentLanguage(), phrase, args);
}

std::string SayIn(int language, const Phrase& phrase, std::initializer_list<std::string_view> args) {
  return FillPlaceholders(phrase.In(language), args);
}

}  // namespace brennik
