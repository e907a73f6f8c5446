#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brennik {
namespace {

constexpr int kTranslations[] = {LangSpanish, LangFrench, LangPortuguese, LangDutch, LangItalian,
                                 LangRussian};

const char* Name(int language) {
  static const char* const names[] = {"English", "Spanish", "French", "Portuguese",
                                      "Dutch",   "Italian", "Russian"};
  return names[language];
}

bool IsUnused(int index) { return (index >= 189 && index <= 194) || index == 232; }

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const auto cr = text.find('\r');
    lines.push_back(text.substr(0, cr));
    if (cr == std::string_view::npos) return lines;
    text.remove_prefix(cr + 1);
  }
}

int LeadingBlanks(std::string_view text) {
  const auto pos = text.find_first_not_of(' ');
  return static_cast<int>(pos == std::string_view::npos ? text.size() : pos);
}

int TrailingBlanks(std::string_view text) {
  const auto pos = text.find_last_not_of(' ');
  return static_cast<int>(pos == std::string_view::npos ? text.size() : text.size() - pos - 1);
}

// The mnemonic characters of a caption: each "&" not doubled, with the
// (possibly multi-byte) character after it. "&&" shows a plain "&".
std::vector<std::string> Mnemonics(std::string_view caption) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (i + 1 < caption.size() && caption[i + 1] == '&') {
      ++i;
      continue;
    }
    std::size_t end = i + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    found.emplace_back(caption.substr(i + 1, end - i - 1));
  }
  return found;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

bool HasCyrillic(std::string_view text) {
  // Cyrillic letters U+0400..U+04FF are encoded with lead bytes D0..D3.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xD0 && b <= 0xD3;
  });
}

// Menu captions grouped by the menu they appear in; a mnemonic is meant to
// be unique inside its menu.
const std::vector<std::vector<int>>& MenuGroups() {
  static const std::vector<std::vector<int>> groups = {
      {0, 7, 41, 16, 24, 44, 32, 38},       // menu bar
      {1, 2, 3, 4, 5, 6},                   // File
      {8, 9, 10, 11, 12, 13, 14, 15},       // Edit
      {42, 43},                             // Buffer
      {17, 18, 19, 20, 21, 22, 23},         // Settings
      {25, 26, 27, 28, 29, 30, 31},         // Command
      {45},                                 // Tools
      {33, 34, 35, 36, 37},                 // View
      {39, 40},                             // Help
      {182, 183, 184, 185, 186},            // code view pop-up
      {182, 183, 187, 185, 186},            // data view pop-up
      {186, 188},                           // ID field pop-up
  };
  return groups;
}

// The key of a mnemonic character: its code point, upper case folded to lower
// case for the Latin and Cyrillic letters that the tables use.
char32_t MnemonicKey(std::string_view utf8) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  char32_t c = b(0);
  if (c >= 0xC0 && utf8.size() >= 2) c = ((c & 0x1F) << 6) | (b(1) & 0x3F);
  if (c < 0x80) return static_cast<char32_t>(std::tolower(static_cast<int>(c)));
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;               // А..Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;               // Ѐ..Џ
  return c;
}

int MnemonicClashes(const TMultiLang& table, const std::vector<int>& group) {
  std::set<char32_t> seen;
  int clashes = 0;
  for (int index : group) {
    const auto marks = Mnemonics(table[index]);
    if (marks.empty()) continue;
    if (!seen.insert(MnemonicKey(marks.front())).second) ++clashes;
  }
  return clashes;
}

TEST(LanguageTables, UnusedEntriesAreEmptyAndEveryOtherEntryHasText) {
  static_assert(std::tuple_size_v<TMultiLang> == 289);
  for (int language = 0; language < kLanguageCount; ++language) {
    const TMultiLang& table = LanguageTable(language);
    for (int i = 0; i < kLangTextCount; ++i) {
      if (IsUnused(i)) {
        EXPECT_TRUE(table[i].empty()) << Name(language) << " text " << i;
      } else {
        EXPECT_FALSE(table[i].empty()) << Name(language) << " text " << i;
        EXPECT_NE(table[i].find_first_not_of(' '), std::string_view::npos)
            << Name(language) << " text " << i << " is only blanks";
      }
    }
  }
}

TEST(LanguageTables, EnglishReferenceRows) {
  const TMultiLang& en = LanguageTable(LangEnglish);
  const std::map<int, std::string_view> rows = {
      {0, "&File"},
      {4, "Recent Fi&les"},
      {22, "&Smartcard (Phoenix)"},
      {45, "&CRD Upload"},
      {46, "Config word : "},
      {70, "Reading..."},
      {71, "Device: "},
      {76, " on "},
      {80, "Error occured"},
      {86, "Brennik error: "},
      {92, "Do you really want to enable \"Code Protect\" for this device?"},
      {94, "Do you want to use value from file ("},
      {95, ") instead ?"},
      {99, "<none>"},
      {128, "Error in file!"},
      {129, "Checksum error!"},
      {142, "Click the \"Continue\" button to continue programming or close\rthe window to cancel."},
      {150, "You are done programming your smartcard.\rIf you have not received any errors then your\r"
            "smartcard is succesfully programmed."},
      {153, "OK"},
      {154, " Address - Program Code "},
      {181, "Shows the current status of the program. Shows the currently selected programmer and device"},
      {195, "&Cancel"},
      {212, "Brennik version "},
      {227, "I\u00B2C"},
      {228, "Drag & Drop"},
      {239, "Please choose your prefered language :"},
      {258, "Enable Drag && Drop"},
      {259, " Process Priority "},
      {263, "English"},
      {275, "Russian"},
      {288, "Smartcard Wizard"},
  };
  for (const auto& [index, text] : rows) EXPECT_EQ(en[index], text) << "text " << index;

  EXPECT_EQ(en[156], std::string("Configuration") + std::string(15, ' '));
  EXPECT_EQ(en[156].size(), 28u);

  const auto lines = Lines(en[141]);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Please connect your PIC programmer to the computer.");
  EXPECT_TRUE(lines[2].empty());
  EXPECT_EQ(lines[3], "You can click the \"Hardware\" button to change your hardware settings");
  EXPECT_TRUE(lines[5].empty());
  EXPECT_EQ(lines[7], "which enables \"Throug Pic Programming\" for your smartcard.");
  EXPECT_EQ(std::count(en[143].begin(), en[143].end(), '\r'), 5);
  EXPECT_EQ(std::count(en[147].begin(), en[147].end(), '\r'), 5);
  EXPECT_EQ(std::count(en[144].begin(), en[144].end(), '\r'), 1);
}

TEST(LanguageTables, GivenTranslatedRows) {
  struct Row {
    int index;
    std::string_view text[7];
  };
  const Row rows[] = {
      {0, {"&File", "&Archivo", "&Fichier", "&Arquivo", "&Bestand", "&File", "&Файл"}},
      {19, {"&Hardware", "&Tipo hardware", "&Hardware", "&Hardware", "&Hardware", "&Hardware", "&Программатор"}},
      {46, {"Config word : ", "Palabra config: ", "Config word : ", "Conf. Palavra : ", "Config word : ",
            "Config word : ", "Конфигурация: "}},
      {76, {" on ", " en ", " sur ", " ligado ", " op ", " su ", " на "}},
      {99, {"<none>", "<ninguno>", "<none>", "<vazio>", "<none>", "<nessuno>", "<пусто>"}},
      {127, {"More", "Mas", "Plus", "Mais", "Meer", "Altro", "Дальше"}},
      {227, {"I²C", "I²C", "I²C", "I²C", "I²C", "I²C", "I2C"}},
      {153, {"OK", "OK", "OK", "OK", "OK", "OK", "OK"}},
      {209, {"OK", "OK", "OK", "OK", "OK", "OK", "OK"}},
  };
  for (const Row& row : rows) {
    for (int language = 0; language < kLanguageCount; ++language) {
      EXPECT_EQ(LanguageTable(language)[row.index], row.text[language])
          << Name(language) << " text " << row.index;
    }
  }
  EXPECT_EQ(LanguageTable(LangPortuguese)[48], " Trocar bytes? ");
  EXPECT_EQ(LanguageTable(LangSpanish)[136], "Ahora debe reiniciar Brennik.");
  for (int index : {18, 27}) {
    EXPECT_EQ(TrailingBlanks(LanguageTable(LangRussian)[index]), 2) << "Russian text " << index;
  }
  for (int index : {31, 34}) {
    EXPECT_EQ(TrailingBlanks(LanguageTable(LangFrench)[index]), 1) << "French text " << index;
  }
  for (int language = 0; language < kLanguageCount; ++language) {
    EXPECT_NE(LanguageTable(language)[22].find("(Phoenix)"), std::string_view::npos) << Name(language);
  }
}

// Rows mended after review, each kept exact: a term that clashed with
// another meaning (the program's settings against the chip's configuration,
// a card against a smart card, "Upload" as a noun on a button), the Dutch
// data buffer named as in its menu ("Databuffer"), and wordings that read
// wrong in the dialogs.
TEST(LanguageTables, ReviewedRowsStayExact) {
  struct Row {
    int language;
    int index;
    std::string_view text;
  };
  const Row rows[] = {
      {LangSpanish, 16, "&Preferencias"},
      {LangSpanish, 23, "&Borrar preferencias"},
      {LangSpanish, 126, "¿Realmente desea borrar sus preferencias?"},
      {LangFrench, 287, "Envoyer"},
      {LangFrench, 133, "Temporisation E/S"},
      {LangFrench, 208, "Temporisation E/S (1)"},
      {LangItalian, 69, "Reset della smart card non riuscito!"},
      {LangItalian, 287, "Invia"},
      {LangDutch, 74, "Data lezen"},
      {LangDutch, 90, "Data programmeren"},
      {LangDutch, 97, "Programmeren mislukt op data-adres "},
      {LangDutch, 114, "Data verifiëren"},
      {LangDutch, 216, "Data "},
      {LangRussian, 30, "&Верификация"},
      {LangRussian, 170, "Верификация"},
      {LangRussian, 287, "Загрузить"},
      {LangPortuguese, 233, "Avisar quando:"},
      {LangPortuguese, 16, "&Preferências"},
      {LangPortuguese, 23, "&Limpar preferências"},
      {LangPortuguese, 126, "Deseja realmente limpar as suas preferências?"},
      {LangPortuguese, 234, "Pedir confirmação ao:"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LanguageTable(row.language)[row.index], row.text) << Name(row.language) << " text " << row.index;
  }
  // Italian calls the card a smart card throughout, never a bare "scheda".
  for (int i = 0; i < kLangTextCount; ++i) {
    EXPECT_EQ(LanguageTable(LangItalian)[i].find("scheda"), std::string_view::npos) << "Italian text " << i;
  }
  // Dutch names the data region "data" wherever English says "Data".
  for (int i : {12, 74, 90, 97, 106, 114, 117, 216}) {
    std::string text(LanguageTable(LangDutch)[i]);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(text.find("data"), std::string::npos) << "Dutch text " << i;
    EXPECT_EQ(text.find("gegevens"), std::string::npos) << "Dutch text " << i;
  }
}

// The program's settings (menu 16, Clear Settings 23 and its question 126)
// are not called by the word the language uses for the chip's
// configuration (Program Config, 27).
TEST(LanguageTables, SettingsAreNotTheChipConfiguration) {
  auto stem = [](std::string_view text) {
    std::string word;
    for (char c : text)
      if (c != '&') word += c;
    return word.substr(0, 6);   // "config", "Config", "Настро", ...
  };
  for (int language = 0; language < kLanguageCount; ++language) {
    const TMultiLang& table = LanguageTable(language);
    const std::string settings = stem(table[16]);
    for (int i : {27, 75, 91, 119}) {
      std::string other(table[i]);
      std::erase(other, '&');
      EXPECT_EQ(other.find(settings), std::string::npos) << Name(language) << " text " << i;
      if (!settings.empty() && settings[0] >= 'A' && settings[0] <= 'Z') {
        std::string lower = settings;
        lower[0] = char(lower[0] - 'A' + 'a');
        EXPECT_EQ(other.find(lower), std::string::npos) << Name(language) << " text " << i;
      }
    }
  }
}

TEST(LanguageTables, EachTableNamesTheLanguagesInItsOwnLanguage) {
  const int nameIndex[kLanguageCount] = {263, 264, 265, 266, 267, 271, 275};
  const std::string_view ownName[kLanguageCount] = {"English",    "Español",  "Français", "Português",
                                                    "Nederlands", "Italiano", "Русский"};
  for (int language = 0; language < kLanguageCount; ++language) {
    const TMultiLang& table = LanguageTable(language);
    EXPECT_EQ(table[nameIndex[language]], ownName[language]) << Name(language);
    std::set<std::string_view> names;
    for (int index : nameIndex) names.insert(table[index]);
    EXPECT_EQ(names.size(), 7u) << Name(language) << " repeats a language name";
  }
  // Each translation writes the other languages' names in its own words.
  for (int language : kTranslations) {
    for (int other = 1; other < kLanguageCount; ++other) {
      if (other == language) continue;
      EXPECT_NE(LanguageTable(language)[nameIndex[other]], LanguageTable(LangEnglish)[nameIndex[other]])
          << Name(language) << " names " << Name(other) << " in English";
    }
  }
}

// Fragments are joined with names, numbers and addresses, and frame captions
// are padded: a translation keeps the blanks at the edges of the English text.
// Only the extra blanks that some translations carry are allowed on top.
TEST(LanguageTables, TranslationsKeepEdgeBlanks) {
  const std::set<std::pair<int, int>> extraBlanks = {
      {LangRussian, 18}, {LangRussian, 27}, {LangFrench, 31}, {LangFrench, 34}, {LangPortuguese, 48}};
  const TMultiLang& en = LanguageTable(LangEnglish);
  int fragments = 0;
  for (int i = 0; i < kLangTextCount; ++i) {
    if (LeadingBlanks(en[i]) || TrailingBlanks(en[i])) ++fragments;
    for (int language : kTranslations) {
      if (extraBlanks.count({language, i}) || IsUnused(i)) continue;
      const std::string_view text = LanguageTable(language)[i];
      EXPECT_EQ(LeadingBlanks(text), LeadingBlanks(en[i])) << Name(language) << " text " << i;
      EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(en[i])) << Name(language) << " text " << i;
    }
  }
  EXPECT_EQ(fragments, 27);  // 18 fragments ending in a blank, 8 texts framed by blanks, text 156

  // Texts 94 and 95 enclose a value in parentheses.
  for (int language = 0; language < kLanguageCount; ++language) {
    EXPECT_EQ(LanguageTable(language)[94].back(), '(') << Name(language);
    EXPECT_EQ(LanguageTable(language)[95].front(), ')') << Name(language);
  }
}

TEST(LanguageTables, LineBreaksAreBareCarriageReturns) {
  const TMultiLang& en = LanguageTable(LangEnglish);
  for (int language = 0; language < kLanguageCount; ++language) {
    const TMultiLang& table = LanguageTable(language);
    for (int i = 0; i < kLangTextCount; ++i) {
      EXPECT_EQ(table[i].find('\n'), std::string_view::npos) << Name(language) << " text " << i;
      // Same number of lines as English, with the empty lines in the same places.
      const auto lines = Lines(table[i]);
      const auto enLines = Lines(en[i]);
      ASSERT_EQ(lines.size(), enLines.size()) << Name(language) << " text " << i;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].empty(), enLines[k].empty()) << Name(language) << " text " << i << " line " << k;
      }
    }
  }
  int multiLine = 0;
  for (int i = 0; i < kLangTextCount; ++i) multiLine += Lines(en[i]).size() > 1;
  EXPECT_EQ(multiLine, 6);
}

TEST(LanguageTables, MenuTextsCarryOneMnemonic) {
  std::vector<int> captions;
  for (int i = 0; i <= 45; ++i) captions.push_back(i);
  for (int i = 182; i <= 188; ++i) captions.push_back(i);
  captions.push_back(195);  // "&Cancel"
  const TMultiLang& en = LanguageTable(LangEnglish);
  for (int language = 0; language < kLanguageCount; ++language) {
    const TMultiLang& table = LanguageTable(language);
    for (int i : captions) {
      const auto marks = Mnemonics(table[i]);
      EXPECT_EQ(marks.size(), 1u) << Name(language) << " text " << i << " \"" << table[i] << "\"";
      if (!marks.empty()) {
        EXPECT_NE(marks.front(), " ") << Name(language) << " text " << i;
      }
    }
    // Other texts show "&" only where the English one does.
    for (int i = 0; i < kLangTextCount; ++i) {
      if (std::find(captions.begin(), captions.end(), i) != captions.end()) continue;
      if (!Mnemonics(table[i]).empty()) {
        EXPECT_FALSE(Mnemonics(en[i]).empty()) << Name(language) << " text " << i << " has a stray \"&\"";
      }
    }
    // No two items of a menu share a mnemonic.
    for (const auto& group : MenuGroups()) {
      EXPECT_EQ(MnemonicClashes(table, group), 0) << Name(language) << " menu starting with text " << group.front();
    }
  }
}

// A translated entry equal to the English one is either fixed for every
// language or a word that the language shares with English.
TEST(LanguageTables, NoEnglishLeftStanding) {
  const std::set<int> fixed = {153, 209, 227, 242, 243, 244, 245};
  const std::map<int, std::set<int>> sameWord = {
      {LangSpanish, {72, 165, 217, 218, 260}},
      {LangFrench, {19, 21, 46, 99, 138, 156, 165, 166, 197, 198, 201, 212, 223, 224, 225, 235}},
      {LangPortuguese, {19, 41, 72, 165, 198, 217, 218, 260}},
      {LangDutch, {19, 38, 46, 72, 77, 99, 157, 165, 175, 196, 198, 216, 262}},
      {LangItalian, {0, 19, 41, 46, 137, 165}},
      {LangRussian, {}},
  };
  const TMultiLang& en = LanguageTable(LangEnglish);
  for (int language : kTranslations) {
    const TMultiLang& table = LanguageTable(language);
    const std::set<int>& allowed = sameWord.at(language);
    for (int i = 0; i < kLangTextCount; ++i) {
      if (IsUnused(i) || fixed.count(i) || allowed.count(i)) continue;
      EXPECT_NE(table[i], en[i]) << Name(language) << " text " << i << " is left in English";
    }
  }
}

TEST(LanguageTables, TextsAreUtf8AndRussianIsCyrillic) {
  for (int language = 0; language < kLanguageCount; ++language) {
    for (std::string_view text : LanguageTable(language)) {
      EXPECT_TRUE(ValidUtf8(text)) << Name(language) << " \"" << text << "\"";
    }
  }
  const std::set<int> latinOnly = {153, 209, 219, 227, 242, 243, 244, 245};  // OK, ASCII, I2C, CTRL + Fn
  const TMultiLang& ru = LanguageTable(LangRussian);
  for (int i = 0; i < kLangTextCount; ++i) {
    const bool hasLetters = std::any_of(ru[i].begin(), ru[i].end(), [](char c) {
      return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
    if (!hasLetters || latinOnly.count(i)) continue;
    EXPECT_TRUE(HasCyrillic(ru[i])) << "Russian text " << i << " \"" << ru[i] << "\"";
  }
}

TEST(LanguageTables, ProductNameStaysUntranslated) {
  const TMultiLang& en = LanguageTable(LangEnglish);
  for (int i = 0; i < kLangTextCount; ++i) {
    if (en[i].find("Brennik") == std::string_view::npos) continue;
    for (int language : kTranslations) {
      EXPECT_NE(LanguageTable(language)[i].find("Brennik"), std::string_view::npos)
          << Name(language) << " text " << i;
    }
  }
}

class CurrentLanguageTest : public ::testing::Test {
 protected:
  void TearDown() override { SelectLanguage(LangEnglish); }
};

TEST_F(CurrentLanguageTest, EnglishIsCurrentUntilAnotherLanguageIsSelected) {
  EXPECT_EQ(CurrentLanguage(), LangEnglish);
  EXPECT_EQ(LangText(0), "&File");
  EXPECT_EQ(CurrentTexts[70], "Reading...");
}

TEST_F(CurrentLanguageTest, SelectingALanguageSwitchesEveryText) {
  for (int language = 0; language < kLanguageCount; ++language) {
    SelectLanguage(language);
    EXPECT_EQ(CurrentLanguage(), language);
    const TMultiLang& table = LanguageTable(language);
    for (int i = 0; i < kLangTextCount; ++i) EXPECT_EQ(LangText(i), table[i]) << Name(language) << " " << i;
    for (int i = CurrentTextSet::kFirst; i <= CurrentTextSet::kLast; ++i) {
      EXPECT_EQ(CurrentTexts[i], table[i]) << Name(language) << " " << i;
    }
  }
  SelectLanguage(LangFrench);
  EXPECT_EQ(CurrentTexts[76], " sur ");
  EXPECT_EQ(LangText(0), "&Fichier");
  SelectLanguage(LangRussian);
  EXPECT_EQ(CurrentTexts[127], "Дальше");
}

TEST_F(CurrentLanguageTest, CurrentTextsCoverIndexes46To153Only) {
  static_assert(CurrentTextSet::kCount == 108);
  SelectLanguage(LangSpanish);
  EXPECT_EQ(CurrentTexts[46], "Palabra config: ");
  EXPECT_EQ(CurrentTexts[153], "OK");
  for (int n : {-1, 0, 45, 154, 209, 288, 289}) EXPECT_TRUE(CurrentTexts[n].empty()) << n;
  for (int n : {-1, 289, INT_MAX}) EXPECT_TRUE(LangText(n).empty()) << n;
}

TEST_F(CurrentLanguageTest, LanguageOutsideTheSevenFallsBackToEnglish) {
  for (int stored : {-1, 7, 8, 99, INT_MIN, INT_MAX}) {
    SelectLanguage(LangDutch);
    SelectLanguage(stored);
    EXPECT_EQ(CurrentLanguage(), LangEnglish) << stored;
    EXPECT_EQ(LangText(0), "&File") << stored;
    EXPECT_EQ(CurrentTexts[76], " on ") << stored;
    EXPECT_EQ(&LanguageTable(stored), &LanguageTable(LangEnglish)) << stored;
    EXPECT_EQ(ValidLanguage(stored), LangEnglish) << stored;
  }
  for (int language = 0; language < kLanguageCount; ++language) EXPECT_EQ(ValidLanguage(language), language);
}

}  // namespace
}  // namespace brennik
