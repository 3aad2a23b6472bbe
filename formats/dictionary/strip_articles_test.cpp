#include "formats/dictionary/strip_articles.h"

#include <gtest/gtest.h>

namespace rure::dictionary {
namespace {

TEST(StripArticlesTest, FullListTriesEachArticleOnceInOrder) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"DER HUND", "HUND"},
      {"DER DIE HUND", "HUND"},       // "DER " then "DIE "
      {"DIE DER HUND", "DER HUND"},   // "DER " was tried before "DIE "
      {"EINE KATZE", "KATZE"},
      {"EIN EINE X", "X"},
      {"DIESEL", "DIESEL"},           // needs the blank
      {"L'ECOLE", "ECOLE"},
      {"S'APPELER", "APPELER"},
      {"SICH WASCHEN", "WASCHEN"},
      {"SE LAVER", "LAVER"},
      {"TO GO", "GO"},
      {"THE TO GO", "GO"},
      {"TO THE END", "THE END"},      // "THE " was tried before "TO "
      {"A A B", "A B"},               // each word once
      {"der Hund", "der Hund"},       // text must be upper case already
      {"DER", "DER"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripArticles(c.text, 0), c.expected) << c.text;
  }
}

TEST(StripArticlesTest, OtherModesRemoveOnlyTheInfinitiveMarkOrNothing) {
  EXPECT_EQ(StripArticles("TO GO", 1), "GO");
  EXPECT_EQ(StripArticles("DER HUND", 1), "DER HUND");
  EXPECT_EQ(StripArticles("TO GO", 2), "TO GO");
  EXPECT_EQ(StripArticles("TO GO", 11), "TO GO");
  EXPECT_EQ(StripArticles("TO GO", -1), "TO GO");
}

}  // namespace
}  // namespace rure::dictionary
