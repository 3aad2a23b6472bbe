/*
 * Tests the trans-de-en reader through its two entry points. ReadTransAlternative is checked
 * alternative by alternative for its display text and its word type. ParseTransLine is checked on
 * whole lines for the entries of every sense pair and for its comment and malformed flags.
 * Expected entries are compared as whole SourceEntries lists, so their order matters: senses in
 * line order, German alternatives outer and English alternatives inner.
 */
#include "tools/dictbuild/trans_parser.h"

#include <gtest/gtest.h>

#include "formats/dictionary/word_type.h"

namespace rure::dictbuild {
namespace {

using namespace rure::dictionary;

// In "{prp; +Dat.}" the part naming a word type is dropped and the rest stays in parentheses. An
// unclosed "offen {" is kept as written and has no type.
TEST(TransAlternativeTest, MarksGiveWordTypesAndVisibleNotes) {
  struct Case {
    const char* source;
    const char* shown;
    std::optional<int> type;
  } cases[] = {
      {"Haus {n}", "Haus (n)", kNoun},
      {"Häuser {pl}", "Häuser (pl)", kNoun},
      {"Aachener {m}", "Aachener (m)", kNoun},
      {"Kunde {m,f}", "Kunde (m,f)", kNoun},
      {"laufen {vi}", "laufen", kVerb},
      {"geben {vt}", "geben", kVerb},
      {"sich freuen {vr}", "sich freuen", kVerb},
      {"gehen {v}", "gehen", kVerb},
      {"hell {adj}", "hell", kAdjective},
      {"heute {adv}", "heute", kAdverb},
      {"er {pron}", "er", kPronoun},
      {"neben {prp; +Dat.}", "neben (+Dat.)", kPreposition},
      {"und {conj}", "und", kConjunction},
      {"zwei {num}", "zwei", kNumeral},
      {"der {art}", "der", kArticle},
      {"ach {interj}", "ach", kInterjection},
      {"to give {gave; given}", "to give (gave; given)", std::nullopt},
      {"Aal {m} (auf der Speisekarte) [cook.]", "Aal (m) (auf der Speisekarte) [cook.]", kNoun},
      {"weel [archaic] <weely>", "weel [archaic]", std::nullopt},
      {"Aalmolche {pl} <Aalmolch>", "Aalmolche (pl)", kNoun},
      {"kaputt", "kaputt", std::nullopt},
      {"offen {", "offen {", std::nullopt},
  };
  // Streaming c.source after each expectation labels a failure with the input that caused it.
  for (const Case& c : cases) {
    const MarkedText read = ReadTransAlternative(c.source);
    EXPECT_EQ(read.text, c.shown) << c.source;
    EXPECT_EQ(read.wordType, c.type) << c.source;
  }
}

// The first sense has two German and two English alternatives, so it gives 2 × 2 = 4 entries. The
// second sense pairs one with one, for 5 entries in all.
TEST(TransLineTest, EveryPairOfAlternativesOfASenseIsOneEntry) {
  const TransLine line =
      ParseTransLine("Aachener {m}; Aachenerin {f} | Aachener {pl} :: Aachen resident; Aachener | Aachen residents");
  ASSERT_FALSE(line.malformed);
  const SourceEntries expected = {
      {"Aachener (m)", "Aachen resident", kNoun}, {"Aachener (m)", "Aachener", kNoun},
      {"Aachenerin (f)", "Aachen resident", kNoun}, {"Aachenerin (f)", "Aachener", kNoun},
      {"Aachener (pl)", "Aachen residents", kNoun},
  };
  EXPECT_EQ(line.entries, expected);
}

// "blau" has no marks, so its type comes from the English "{adj}". The trailing newline must not
// end up in "blue". The ";" inside "{prp; +Dat.}" must not split the alternative.
TEST(TransLineTest, PhrasesSeparatorsInsideMarksAndTheEnglishSidesMarks) {
  const TransLine line = ParseTransLine(
      "Haus {n} | ein Haus bauen | neben {prp; +Dat.} | blau :: house | to build a house | "
      "beside | blue {adj}\n");
  const SourceEntries expected = {
      {"Haus (n)", "house", kNoun},
      {"ein Haus bauen", "to build a house", kPhrase},
      {"neben (+Dat.)", "beside", kPreposition},
      {"blau", "blue", kAdjective},
  };
  EXPECT_EQ(line.entries, expected);
  // A single word without marks has no word type; notes do not make a phrase.
  EXPECT_EQ(ParseTransLine("kaputt [ugs.] :: broken").entries.at(0).wordType, kNoAssignment);
  // "." before ";" and a missing blank after it still separate.
  EXPECT_EQ(ParseTransLine("Los!;Auf! :: Go!").entries.size(), 2u);
}

// A "#" line and an empty line both count as comments, not as malformed. A line without " :: " and
// one whose sides have 2 and 1 senses are malformed. None of them gives entries.
TEST(TransLineTest, CommentsAndMalformedLinesGiveNoEntries) {
  struct Case {
    const char* line;
    bool comment;
    bool malformed;
  } cases[] = {
      {"# Version :: devel", true, false},
      {"", true, false},
      {"Zeile ohne Trenner", false, true},
      {"Zwei | Sinne :: nur einer", false, true},
  };
  for (const Case& c : cases) {
    const TransLine line = ParseTransLine(c.line);
    EXPECT_EQ(line.comment, c.comment) << c.line;
    EXPECT_EQ(line.malformed, c.malformed) << c.line;
    EXPECT_TRUE(line.entries.empty()) << c.line;
  }
}

}  // namespace
}  // namespace rure::dictbuild
