#include "tools/soundbuild/word_selection.h"

#include <gtest/gtest.h>

namespace rure::soundbuild {
namespace {

TEST(RankCandidates, MostSharedFirstThenShorterThenByteOrder) {
  const std::vector<std::string> forms = {"house", "go", "house", "bank", "go",   "house",
                                          "",      "42", "a very long phrase that no learner "
                                                         "would look up as one word",
                                          "cat",   "ant"};
  const std::vector<Candidate> ranked = RankCandidates(forms);
  ASSERT_EQ(ranked.size(), 5u);
  EXPECT_EQ(ranked[0].text, "house");
  EXPECT_EQ(ranked[0].entries, 3);
  EXPECT_EQ(ranked[1].text, "go");
  EXPECT_EQ(ranked[2].text, "ant");  // one entry each: shorter first, then byte order
  EXPECT_EQ(ranked[3].text, "cat");
  EXPECT_EQ(ranked[4].text, "bank");
}

}  // namespace
}  // namespace rure::soundbuild
