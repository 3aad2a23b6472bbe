/*
 * Checks letter folding for search keys and sound keys, trimming, and how a language name selects
 * the Swedish or Spanish letter order. Texts are written in UTF-8 and converted to Windows-1252
 * before folding.
 */
#include "formats/dictionary/letter_folding.h"

#include <gtest/gtest.h>

#include "formats/dictionary/test_text.h"

namespace rure::dictionary {
namespace {

struct FoldCase {
  std::string text;      // UTF-8
  std::string language;  // display name of the text's language
  std::string expected;  // UTF-8
};

TEST(LetterFoldingTest, SearchKeysFoldEveryAccent) {
  // Search mode deletes blanks and punctuation first, so "Äpfel Öl Übel" joins into one key.
  // Letters with no rule, such as Æ, ø and ÿ, pass through, and upper-casing touches only a to z.
  const FoldCase cases[] = {
      {"Äpfel Öl Übel", "", "AEPFELOELUEBEL"},
      {"äöüß", "", "AEOEUESS"},
      {"ÂÃâã ÊËêë ÎÏîï Ôô Ûû Çç", "", "AAAAEEEEIIIIOOUUCC"},
      {"ÀÁàá ÈÉèé ÌÍìí ÒÓòó ÙÚùú", "", "AAAAEEEEIIIIOOOOUUUU"},
      {"Åå Ññ Œœ", "", "AANNOEOE"},
      {"Æ ø ÿ", "", "Æøÿ"},  // no rule: left alone, not upper-cased
      {"a,b;c.d-e!f¡g?h¿i/j'k`l‘m’n´o", "", "ABCDEFGHIJKLMNO"},
      {"(a)[b]", "", "(A)[B]"},  // brackets are not deleted here
      // Swedish order: Å Ä Ö after Z.
      {"Åsa Ärger Öl", "Schwedisch", "ZZXSAZZYRGERZZZL"},
      {"Über", "Schwedisch", "UEBER"},
      {"åäö", "schwedisch", "ZZXZZYZZZ"},
      // Spanish order: Ñ after every other N.
      {"Niño", "Spanisch", "NINZZO"},
      {"Niño", "Deutsch", "NINO"},
      {"Äñ", "Spanisch-Schwedisch", "AENZZ"},  // Spanish wins
      {"Åñ", "Schwedisch", "ZZXN"},
  };
  for (const FoldCase& c : cases) {
    EXPECT_EQ(FoldLetters(Ansi(c.text), FoldMode::kFoldAccents, Ansi(c.language)),
              Ansi(c.expected))
        << c.text << " / " << c.language;
  }
}

TEST(LetterFoldingTest, SoundKeysKeepGraveAcuteTildeAndLigatureAsSmallLetters) {
  // In sound mode, grave and acute vowels, ñ and œ become their small forms, so "l'été" loses the
  // apostrophe and keeps é while L and T are upper-cased. Å has no sound-mode rule and stays as it
  // is.
  const FoldCase cases[] = {
      {"äöüß", "", "AEOEUESS"},
      {"ÂâÊêÎîÔôÛûÇç", "", "AAEEIIOOUUCC"},
      {"ÀÁàá", "", "àáàá"},
      {"ÈÉèé ÌÍìí", "", "èéèéìíìí"},
      {"ÒÓòó ÙÚùú", "", "òóòóùúùú"},
      {"Ññ Œœ", "", "ññœœ"},
      {"Åå", "", "Åå"},
      {"cœur", "", "CœUR"},
      {"l'été", "", "LéTé"},
  };
  for (const FoldCase& c : cases) {
    EXPECT_EQ(FoldLetters(Ansi(c.text), FoldMode::kKeepAccents, Ansi(c.language)),
              Ansi(c.expected))
        << c.text;
  }
}

TEST(LetterFoldingTest, TrimsWhatTheDeletionsLeave) {
  EXPECT_EQ(FoldLetters("\t a b \n", FoldMode::kFoldAccents, ""), "AB");
  // A tab is not a deleted sign, so inside the text it stays; only at the ends does trimming
  // remove it.
  EXPECT_EQ(FoldLetters("a\tb", FoldMode::kFoldAccents, ""), "A\tB");
  EXPECT_EQ(FoldLetters(" .-/ ", FoldMode::kFoldAccents, ""), "");
}

TEST(LetterFoldingTest, LanguageNameSelectsTheLetterOrder) {
  EXPECT_EQ(LetterOrderOf(""), LetterOrder::kStandard);
  EXPECT_EQ(LetterOrderOf("Deutsch"), LetterOrder::kStandard);
  EXPECT_EQ(LetterOrderOf("Schwedisch"), LetterOrder::kSwedish);
  EXPECT_EQ(LetterOrderOf("SCHWEDISCH (neu)"), LetterOrder::kSwedish);
  EXPECT_EQ(LetterOrderOf("spanisch"), LetterOrder::kSpanish);
  EXPECT_EQ(LetterOrderOf("Schwedisch und Spanisch"), LetterOrder::kSpanish);
  EXPECT_EQ(LetterOrderOf("Swedish"), LetterOrder::kStandard);
}

}  // namespace
}  // namespace rure::dictionary
