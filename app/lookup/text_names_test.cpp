/*
 * Tests the word-type and language name tables: their German defaults, and the empty name given
 * for a number out of range. It also tests Load, which asks a callback for each name by text
 * number in a fixed order and stores whatever text the callback returns.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/lookup/language_names.h"
#include "app/lookup/word_types.h"
#include "formats/dictionary/test_text.h"

namespace rure::lookup {
namespace {

TEST(TextNamesTest, WordTypesStartGermanAndFollowTheDialogLanguage) {
  WordTypeNames names;
  EXPECT_EQ(names.Name(dictionary::kNoAssignment), "keine Zuordnung");
  EXPECT_EQ(names.Name(dictionary::kVerb), "Verb");
  EXPECT_EQ(names.Name(dictionary::kPreposition), dictionary::Ansi("Präposition"));
  EXPECT_EQ(names.Name(dictionary::kPhrase), "Redewendung");
  // Numbers outside the table give an empty name rather than an error.
  for (int wordType : {-1, 12, 1000}) EXPECT_EQ(names.Name(wordType), "") << wordType;

  // Numbers 1100 to 1111 in WA order; a language without a number keeps
  // the German default, one with an empty text shows it empty.
  const std::map<int, std::string> english = {{1101, "verb"}, {1102, "noun"}, {1111, ""}};
  std::vector<int> asked;
  // Numbers absent from the map return the passed fallback, so Adjektiv stays German; the empty
  // text for 1111 leaves the phrase name empty.
  names.Load([&](int number, std::string_view fallback) {
    asked.push_back(number);
    const auto found = english.find(number);
    return found != english.end() ? found->second : std::string(fallback);
  });
  std::vector<int> expectedNumbers;
  for (int n = 1100; n <= 1111; ++n) expectedNumbers.push_back(n);
  EXPECT_EQ(asked, expectedNumbers);
  EXPECT_EQ(names.Name(dictionary::kVerb), "verb");
  EXPECT_EQ(names.Name(dictionary::kNoun), "noun");
  EXPECT_EQ(names.Name(dictionary::kAdjective), "Adjektiv");
  EXPECT_EQ(names.Name(dictionary::kPhrase), "");
}

TEST(TextNamesTest, LanguagesAreNumberedOneToSix) {
  LanguageNames names;
  EXPECT_EQ(names.Name(kGerman), "Deutsch");
  EXPECT_EQ(names.Name(kFrench), dictionary::Ansi("Französisch"));
  EXPECT_EQ(names.Name(kLatin), "Latein");
  // Language numbers run from one to six; 0 and anything outside that range give an empty name.
  for (int language : {0, 7, -3}) EXPECT_EQ(names.Name(language), "") << language;

  std::vector<int> asked;
  names.Load([&](int number, std::string_view fallback) {
    asked.push_back(number);
    return number == 1302 ? std::string("English") : std::string(fallback);
  });
  // Six numbers are asked for the six languages, and 1303 is not among them.
  EXPECT_EQ(asked, (std::vector<int>{1301, 1302, 1304, 1305, 1306, 1307}));
  EXPECT_EQ(names.Name(kEnglish), "English");
  EXPECT_EQ(names.Name(kSpanish), "Spanisch");
}

}  // namespace
}  // namespace rure::lookup
