/*
 * Checks the FreeDict parser on sample lines and articles. It covers the split of a headword line
 * into word, forms and marks, and the choice of translation lines over explanations. It also
 * covers the entries produced for German and Latin databases, with their shown headwords, word
 * types and sides.
 */
#include "tools/dictbuild/freedict_parser.h"

#include <gtest/gtest.h>

#include "formats/dictionary/word_type.h"

namespace rure::dictbuild {
namespace {

using namespace rure::dictionary;
using Strings = std::vector<std::string>;

// Each case covers one shape of headword line: several pronunciations, none at all, a parenthesis
// inside a pronunciation, a leading number with a period, forms with notes of their own, forms
// without pronunciations, and a bare word.
TEST(FreedictHeadwordTest, PronunciationsGoFormsAndMarksAreKept) {
  struct Case {
    const char* line;
    const char* word;
    Strings forms;
    Strings marks;
  } cases[] = {
      {"Haus /haʊ̯s/ <n, neut>", "Haus", {}, {"n", "neut"}},
      {"gehen /ɡeːn/ /ˈɡeːən/ <v>", "gehen", {}, {"v"}},
      {"ab die Post /ap diː pɔst/", "ab die Post", {}, {}},
      {"Back Office /bˈak (en)ˈɒfɪs(de)/ <n, neut>", "Back Office", {}, {"n", "neut"}},
      {"1. Korintherbrief /ˌeːɐ̯stɐ/ <n, masc>", "1. Korintherbrief", {}, {"n", "masc"}},
      {"puella /pʊˈɛlla/ (puellae /pʊˈɛllaɪ/ <gen>) <n, sg, f>", "puella", {"puellae"}, {"n", "sg", "f"}},
      {"bonus /bˈɔnʊs/ (bona /bˈɔna/ <f>, bonum /bˈɔnʊm/ <n>) <adj, m>", "bonus", {"bona", "bonum"},
       {"adj", "m"}},
      {"amo (amare)", "amo", {"amare"}, {}},
      {"Wort", "Wort", {}, {}},
  };
  for (const Case& c : cases) {
    const FreedictHeadword h = ReadFreedictHeadword(c.line);
    EXPECT_EQ(h.word, c.word) << c.line;
    EXPECT_EQ(h.forms, c.forms) << c.line;
    EXPECT_EQ(h.marks, c.marks) << c.line;
  }
}

TEST(FreedictSensesTest, TranslationLinesAreToldFromExplanations) {
  // Numbered senses; "2." and " 3." belong to the explanations, as does a
  // line whose number is not the next one.
  EXPECT_EQ(ReadFreedictSenses("Haus /h/\n1. maison 2.\nGebäude\n 3.\nWohnhaus\n"
                               "5. Abschnitt fünf der Erklärung\n2. chambre, salle (f)\nKammer\n"),
            (std::vector<Strings>{{"maison"}, {"chambre", "salle (f)"}}));
  // One sense: the second line, whatever its explanations hold.
  EXPECT_EQ(ReadFreedictSenses("schön /ʃøːn/ <adj>\nbeau, bien\n1. Erklärung\n"),
            (std::vector<Strings>{{"beau", "bien"}}));
  // Semicolons separate alternatives just as commas do.
  EXPECT_EQ(ReadFreedictSenses("der\nde, het; 't\n"), (std::vector<Strings>{{"de", "het", "'t"}}));
  EXPECT_TRUE(ReadFreedictSenses("nur ein Kopf").empty());
}

TEST(FreedictArticleTest, GermanHeadwordsShowTheirGender) {
  const SourceEntries entries = ParseFreedictArticle(
      "Haus /haʊ̯s/ <n, neut>\n1. maison 2.\nGebäude\n2. chambre\nKammer\n", HeadwordSide::kMother);
  // Both numbered senses give an entry with the same shown headword, and the explanation lines
  // give none.
  EXPECT_EQ(entries, (SourceEntries{{"Haus (n)", "maison", kNoun}, {"Haus (n)", "chambre", kNoun}}));
  // First entries for several kinds of mark. The word in the note decides the type, and a headword
  // with a blank and no note is a phrase. A gender shows even on a non-noun, and "pl" may stand
  // alone.
  struct Case {
    const char* article;
    SourceEntry first;
  } cases[] = {
      {"gehen /ɡeːn/ <v>\naller\n", {"gehen", "aller", kVerb}},
      {"schön <adj>\nbeau\n", {"schön", "beau", kAdjective}},
      {"ab die Post /ap/\nc’est parti!\n", {"ab die Post", "c’est parti!", kPhrase}},
      {"Abk. <abbreviation, fem>\nabr.\n", {"Abk. (f)", "abr.", kNoAssignment}},
      {"Leute <n, pl>\ngens\n", {"Leute (pl)", "gens", kNoun}},
      {"ja /jaː/ <interjection>\noui\n", {"ja", "oui", kInterjection}},
      {"in <preposition>\ndans\n", {"in", "dans", kPreposition}},
      {"jemand <indefinitePronoun>\nquelqu'un\n", {"jemand", "quelqu'un", kPronoun}},
      {"Wort\nmot\n", {"Wort", "mot", kNoAssignment}},
  };
  for (const Case& c : cases) {
    const SourceEntries got = ParseFreedictArticle(c.article, HeadwordSide::kMother);
    ASSERT_FALSE(got.empty()) << c.article;
    EXPECT_EQ(got[0], c.first) << c.article;
  }
}

TEST(FreedictArticleTest, LatinHeadwordsAreTheForeignSideWithTheirForms) {
  // With HeadwordSide::kForeign the Latin headword goes in the second field and the German
  // translation in the first.
  EXPECT_EQ(ParseFreedictArticle("puella /pʊˈɛlla/ (puellae /pʊˈɛllaɪ/ <gen>) <n, sg, f>\nMädchen\n",
                                 HeadwordSide::kForeign),
            (SourceEntries{{"Mädchen", "puella/puellae, f", kNoun}}));
  // Each numbered sense gives its own entry with the same headword.
  EXPECT_EQ(ParseFreedictArticle("amo /ˈamɔ/ (amare /ˈamarɛ/) <sg, v>\n1. mögen\n2. lieben\n",
                                 HeadwordSide::kForeign),
            (SourceEntries{{"mögen", "amo/amare", kVerb}, {"lieben", "amo/amare", kVerb}}));
  // Adjectives name the gender of their first form, which is no note.
  EXPECT_EQ(ParseFreedictArticle("bonus (bona <f>, bonum <n>) <adj, m>\ngut\n",
                                 HeadwordSide::kForeign),
            (SourceEntries{{"gut", "bonus/bona/bonum", kAdjective}}));
  // "m/f" would read as an alternative form after "/".
  EXPECT_EQ(ParseFreedictArticle("civis <n, sg, m/f>\nBürger\n", HeadwordSide::kForeign)[0].foreign,
            "civis, m,f");
  // The leading "n" names the noun and the last "n" is the gender, with "pl" placed after it.
  EXPECT_EQ(ParseFreedictArticle("arma (armorum <gen>) <n, pl, n>\nWaffen\n", HeadwordSide::kForeign)[0]
                .foreign,
            "arma/armorum, n pl");
}

}  // namespace
}  // namespace rure::dictbuild
