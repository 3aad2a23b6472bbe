#include "app/lookup/sound_key.h"

#include <gtest/gtest.h>

#include "app/lookup/search_key.h"
#include "app/lookup/test_text.h"
#include "app/lookup/word_types.h"

namespace rure::lookup {
namespace {

TEST(SoundKeyTest, KeepsAccentsArticlesAndLength) {
  struct Case {
    std::string text;  // UTF-8
    int wordType;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"cœur", kNoun, "CœUR"},
      {"Häuser (pl)", kNoun, "HAEUSER"},
      {"der Hund", kNoun, "DERHUND"},       // articles stay
      {"to go", kVerb, "GO"},
      {"to go", kNoAssignment, "TOGO"},     // type 0 strips nothing
      {"to go", kPhrase, "TOGO"},
      {"sich waschen", kVerb, "SICHWASCHEN"},
      {"l'été", kNoun, "L" "éTé"},
      {"Ñandú", kNoun, "ñANDú"},
      {"Åsa", kNoun, "ÅSA"},
      {"Niño [ES]", kNoun, "NIñO"},
      {"gehen/ging", kVerb, "GEHEN"},
      {"Donaudampfschifffahrtsgesellschaft", kNoun, "DONAUDAMPFSCHIFFFAHRTSGESELLSCHAFT"},
      {"", kVerb, ""},
      {"(pl)", kVerb, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeSoundKey(Ansi(c.text), c.wordType), Ansi(c.expected))
        << c.text << " / " << c.wordType;
  }
}

TEST(SoundKeyTest, AgreesWithTheSearchKeyOnPlainGermanWords) {
  for (std::string text : {"Haus", "Straße", "Übung", "Ärger", "gehen"}) {
    const std::string ansi = Ansi(text);
    EXPECT_EQ(MakeSoundKey(ansi, kNoun), MakeSearchKey(ansi, "Deutsch")) << text;
  }
}

}  // namespace
}  // namespace rure::lookup
