/*
 * Checks MakeSoundKey against UTF-8 expectations converted with Ansi. The cases cover kept accents
 * and articles, stripping of a leading "to" for verbs only, removal of bracketed and slashed
 * parts, full length, and empty results. It also compares sound keys with the German search key on
 * plain words.
 */
#include "app/lookup/sound_key.h"

#include <gtest/gtest.h>

#include "app/lookup/word_types.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/test_text.h"

namespace rure::lookup {
namespace {

TEST(SoundKeyTest, KeepsAccentsArticlesAndLength) {
  struct Case {
    std::string text;  // UTF-8
    int wordType;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"cœur", dictionary::kNoun, "CœUR"},
      {"Häuser (pl)", dictionary::kNoun, "HAEUSER"},
      {"der Hund", dictionary::kNoun, "DERHUND"},  // articles stay
      {"to go", dictionary::kVerb, "GO"},
      {"to go", dictionary::kNoAssignment, "TOGO"},  // type 0 strips nothing
      {"to go", dictionary::kPhrase, "TOGO"},
      {"sich waschen", dictionary::kVerb, "SICHWASCHEN"},
      {"l'été", dictionary::kNoun,
       "L"
       "éTé"},
      {"Ñandú", dictionary::kNoun, "ñANDú"},
      {"Åsa", dictionary::kNoun, "ÅSA"},
      {"Niño [ES]", dictionary::kNoun, "NIñO"},
      {"gehen/ging", dictionary::kVerb, "GEHEN"},
      {"Donaudampfschifffahrtsgesellschaft", dictionary::kNoun,
       "DONAUDAMPFSCHIFFFAHRTSGESELLSCHAFT"},
      {"", dictionary::kVerb, ""},
      {"(pl)", dictionary::kVerb, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeSoundKey(dictionary::Ansi(c.text), c.wordType), dictionary::Ansi(c.expected))
        << c.text << " / " << c.wordType;
  }
}

// For these plain German words the sound key equals the German search key, so neither the kept
// accents nor the search key's length limit changes anything here.
TEST(SoundKeyTest, AgreesWithTheSearchKeyOnPlainGermanWords) {
  for (std::string text : {"Haus", "Straße", "Übung", "Ärger", "gehen"}) {
    const std::string ansi = dictionary::Ansi(text);
    EXPECT_EQ(MakeSoundKey(ansi, dictionary::kNoun), dictionary::MakeSearchKey(ansi, "Deutsch"))
        << text;
  }
}

}  // namespace
}  // namespace rure::lookup
