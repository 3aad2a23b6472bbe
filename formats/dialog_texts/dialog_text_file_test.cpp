/*
 * Covers the text-file parser: the accepted layout with comments, CRLF endings, empty texts and a
 * last line without a newline, the error for each kind of bad line, and that texts read before an
 * error are kept.
 */
#include "formats/dialog_texts/dialog_text_file.h"

#include <gtest/gtest.h>

namespace rure::dialog_texts {
namespace {

TEST(DialogTextFileTest, ReadsNumbersAndTextsInFileOrder) {
  // The last line has no newline and ends in blanks, which the parser keeps.
  DialogTextFile file = ParseDialogTextFile(
      "# comment\r\n"
      "\n"
      "5006\tHinweis\r\n"
      "1106\tPr\xC3\xA4position\n"
      "12\t\n"
      "30052\t&# Treffer in &# &#\n"
      "90101\tCD &\xC2\xA7&#&\xC2\xA7  ");
  ASSERT_EQ(file.error, "");
  // Five texts: the comment line and the empty line yield none.
  ASSERT_EQ(file.texts.size(), 5u);
  EXPECT_EQ(file.texts[0].number, 5006);
  EXPECT_EQ(file.texts[0].text, "Hinweis");
  EXPECT_EQ(file.texts[1].text, "Pr\xE4position");  // Windows-1252
  EXPECT_EQ(file.texts[2].number, 12);
  EXPECT_EQ(file.texts[2].text, "");
  EXPECT_EQ(file.texts[3].text, "&# Treffer in &# &#");
  EXPECT_EQ(file.texts[4].text, "CD &\xA7&#&\xA7  ");  // blanks are the lookup's to trim
}

TEST(DialogTextFileTest, MalformedLinesFailNamingTheLine) {
  struct Case {
    const char* content;
    const char* error;
  };
  const Case cases[] = {
      {"5006 Hinweis\n", "line 1: expected a text number"},
      {"1\tA\nx5\tB\n", "line 2: expected a text number"},
      {"\t\n", "line 1: expected a text number"},
      {"0\tNull\n", "line 1: expected a text number"},
      {"1000000\tGross\n", "line 1: expected a text number"},
      {"-5\tMinus\n", "line 1: expected a text number"},
      {"7\tA\n# x\n7\tB\n", "line 3: text 7 is given twice"},
      {"8\tAlpha \xCE\xB1\n", "line 1: text 8 holds a character that Windows-1252 lacks"},
      {"9\tbroken \xC3\n", "line 1: text 9 holds a character that Windows-1252 lacks"},
  };
  for (const Case& c : cases) {
    DialogTextFile file = ParseDialogTextFile(c.content);
    // rfind at 0 tests that the error starts with the expected text, so each case lists only its
    // beginning.
    EXPECT_EQ(file.error.rfind(c.error, 0), 0u) << c.content << " gave: " << file.error;
  }
}

TEST(DialogTextFileTest, TextsBeforeAnErrorAreKept) {
  // The bad third line stops parsing, so the fourth line is never read.
  DialogTextFile file = ParseDialogTextFile("1\tEins\n2\tZwei\nkaputt\n4\tVier\n");
  EXPECT_FALSE(file.error.empty());
  ASSERT_EQ(file.texts.size(), 2u);
  EXPECT_EQ(file.texts[1].text, "Zwei");
}

}  // namespace
}  // namespace rure::dialog_texts
