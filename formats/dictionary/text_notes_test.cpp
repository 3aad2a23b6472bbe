#include "formats/dictionary/text_notes.h"

#include <gtest/gtest.h>

#include "formats/dictionary/text_trim.h"

namespace rure::dictionary {
namespace {

TEST(TextNotesTest, RemovesNotesWhileTheyOpenBeforeTheyClose) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Haus (n)", "Haus "},
      {"(pl)", ""},
      {"a (b) c (d) e", "a  c  e"},
      {"a)b(c", "a)b(c"},        // closing sign first stops everything
      {"a(b)c)d(e", "ac)d(e"},   // first note goes, then ")" leads
      {"a(b(c)d)e", "ad)e"},     // up to the first closing sign only
      {"a(b", "a(b"},            // unclosed note stays
      {"no notes", "no notes"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoveNotes(c.text, '(', ')'), c.expected) << c.text;
  }
  EXPECT_EQ(RemoveNotes("bank [fin.] (n)", '[', ']'), "bank  (n)");
}

TEST(TextNotesTest, TidiesBlanksBeforeCommasAndInRuns) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"  Haus   , Hof  ", "Haus, Hof"},
      {"a , b ,c", "a, b,c"},
      {"a    ,", "a,"},
      {"a\t b", "a\t b"},  // only blanks collapse inside
      {" \t\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TidyBlanks(c.text), c.expected) << c.text;
  }
}

TEST(TextNotesTest, TrimRemovesControlCodesButKeepsHighBytes) {
  EXPECT_EQ(Trim("\x01\t Haus \r\n\x1F"), "Haus");
  EXPECT_EQ(Trim("\xA0" "Haus\xA0"), "\xA0" "Haus\xA0");  // no-break space is code 160
  EXPECT_EQ(Trim(std::string("\0a\0", 3)), "a");
}

}  // namespace
}  // namespace rure::dictionary
