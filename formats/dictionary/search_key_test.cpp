#include "formats/dictionary/search_key.h"

#include <gtest/gtest.h>

#include <random>

#include "formats/dictionary/test_text.h"

namespace rure::dictionary {
namespace {

struct KeyCase {
  std::string text;      // UTF-8
  std::string language;  // display name of the text's language
  std::string expected;  // UTF-8
};

TEST(SearchKeyTest, NormalisesTypedText) {
  const KeyCase cases[] = {
      {"der Hund", "Deutsch", "HUND"},
      {"Die Katze", "Deutsch", "KATZE"},
      {"die Katze", "Deutsch", "KATZE"},
      {"Diesel", "Deutsch", "DIESEL"},
      {"Häuser (pl)", "Deutsch", "HAEUSER"},
      {"Straße", "Deutsch", "STRASSE"},
      {"to go", "Englisch", "GO"},
      {"sich waschen", "Deutsch", "WASCHEN"},
      {"l'école", "Französisch", "ECOLE"},
      {"Ænigma", "Englisch", "ÆNIGMA"},
      {"ice cream", "Englisch", "ICECREAM"},
      {"cœur", "Französisch", "COEUR"},
      {"Niño", "Deutsch", "NINO"},
      {"Niño", "Spanisch", "NINZZO"},
      {"Ärger", "Schwedisch", "ZZYRGER"},
      {"¿qué?", "Spanisch", "QUE"},
      {"a)b(c", "Deutsch", "A)B(C"},
      {"Bank [fin.] (f)", "Deutsch", "BANK"},
      {"gehen/ging/gegangen", "Deutsch", "GEHEN"},
      {"(sich) waschen", "Deutsch", "WASCHEN"},
      {"  der   Hund  ", "Deutsch", "HUND"},
      {"DER HUND", "Deutsch", "HUND"},
      {"Haus", "", "HAUS"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(MakeSearchKey(Ansi(c.text), Ansi(c.language)), Ansi(c.expected))
        << c.text << " / " << c.language;
  }
  // An article alone is no article: trimming takes its blank first.
  EXPECT_EQ(MakeSearchKey("der ", "Deutsch"), "DER");
}

TEST(SearchKeyTest, TextWithoutWordsGivesAnEmptyKey) {
  for (std::string text : {"", "(pl)", " [fin.] ", "/Haus", "...", "(a) [b] -"}) {
    EXPECT_EQ(MakeSearchKey(text, "Deutsch"), "") << text;
  }
}

TEST(SearchKeyTest, KeepsAtMostTwentyCharacters) {
  EXPECT_EQ(MakeSearchKey("abcdefghijklmnopqrstuvwxy", ""), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(MakeSearchKey("abcdefghijklmnopqrst", ""), "ABCDEFGHIJKLMNOPQRST");
  // Blanks and folding count after they are applied: 10 umlauts are 20 letters.
  EXPECT_EQ(MakeSearchKey(Ansi("ä ä ä ä ä ä ä ä ä ä ä"), ""), "AEAEAEAEAEAEAEAEAEAE");
  // A fold cut in two keeps its first letter, as the stored keys do.
  EXPECT_EQ(MakeSearchKey(Ansi("abcdefghijklmnopqrsä"), ""), "ABCDEFGHIJKLMNOPQRSA");
  // A control character at the cut is trimmed away.
  EXPECT_EQ(MakeSearchKey("abcdefghijklmnopqrs\tx", ""), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_LE(MakeSearchKey(Ansi("Donaudampfschifffahrtsgesellschaftskapitän"), "").size(),
            kSearchKeyLength);
}

TEST(SearchKeyTest, PrepareKeyTextKeepsBlanksAndAccents) {
  EXPECT_EQ(PrepareKeyText(Ansi("der Hund (m) [zool.]")), "DER HUND");
  EXPECT_EQ(PrepareKeyText(Ansi("l'été / summer")), Ansi("L'éTé"));
  EXPECT_EQ(PrepareKeyText("a ( b ) , c"), "A, C");
}

// Stored keys are made by the same routine, so typing a stored key must find
// it: a key is its own key. Random byte texts also check the key's shape.
TEST(SearchKeyTest, KeysAreShortUpperCaseAndTheirOwnKey) {
  const std::string pool = Ansi("aAzZ (pl)[x]/ ,;.-!¡?¿'`‘’´äÄöÖüÜßñÑåÅœŒéÈçØÿ") +
                           std::string("\0\t\x01\x7F\x80\xA0\xFF", 7);
  std::mt19937 random(20261212);
  for (int round = 0; round < 5000; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text) {
      c = random() % 4 == 0 ? static_cast<char>(random() % 256) : pool[random() % pool.size()];
    }
    for (const char* language : {"Deutsch", "Schwedisch", "Spanisch"}) {
      const std::string key = MakeSearchKey(text, language);
      ASSERT_LE(key.size(), kSearchKeyLength);
      ASSERT_EQ(key.find_first_of(Ansi(" ,;.-!¡?¿/'`‘’´")), std::string::npos) << key;
      ASSERT_EQ(key.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << key;
      ASSERT_EQ(MakeSearchKey(key, language), key) << text;
    }
  }
}

}  // namespace
}  // namespace rure::dictionary
