/*
 * Checks RankCandidates on a German sample, where "Haus" counts the four entries containing it as
 * a word and "Baum!" merges into "Baum", along with the left-out forms and the order among equal
 * counts; then checks that RecordingKey drops punctuation and extra blanks but keeps apostrophes
 * and hyphens.
 */
#include "tools/soundbuild/word_selection.h"

#include <gtest/gtest.h>

namespace rure::soundbuild {
namespace {

TEST(RankCandidates, WordsOccurringInMostEntriesComeFirst) {
  const std::vector<std::string> forms = {
      "Haus", "das Haus", "ein Haus bauen", "Haus", "Baum", "Baum!", "gehen",
      "", "42", "ein sehr langer Satz aus vielen Worten",
      "Xylophon"};
  const std::vector<Candidate> ranked = RankCandidates(forms);
  ASSERT_GE(ranked.size(), 5u);
  EXPECT_EQ(ranked[0].text, "Haus");  // in four entries, though spelled alone in two
  EXPECT_EQ(ranked[0].entries, 4);
  EXPECT_EQ(ranked[1].text, "Baum");  // "Baum!" shares its recording
  EXPECT_EQ(ranked[1].entries, 2);
  EXPECT_EQ(ranked[1].key, RecordingKey("Baum!"));
  for (const Candidate& c : ranked) {
    EXPECT_NE(c.text, "") << "empty";
    EXPECT_NE(c.text, "42");
    EXPECT_EQ(c.text.find("Satz"), std::string::npos) << "longer than three words";
  }
  // Equal counts: the shorter first, then byte order.
  const auto single = RankCandidates({"gehen", "Xylophon", "Ast"});
  ASSERT_EQ(single.size(), 3u);
  EXPECT_EQ(single[0].text, "Ast");
  EXPECT_EQ(single[1].text, "gehen");
  EXPECT_EQ(single[2].text, "Xylophon");
}

TEST(RecordingKey, JoinsTheWordsWithSingleBlanks) {
  EXPECT_EQ(RecordingKey("  to  go! "), "to go");
  EXPECT_EQ(RecordingKey("jdm. etw. geben"), "jdm etw geben");
  EXPECT_EQ(RecordingKey("l'eau-de-vie"), "l'eau-de-vie");
  // A text with no letters, digits, apostrophes or hyphens gives an empty key.
  EXPECT_EQ(RecordingKey("?!"), "");
}

}  // namespace
}  // namespace rure::soundbuild
