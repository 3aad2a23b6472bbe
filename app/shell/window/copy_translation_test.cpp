#include "app/shell/window/copy_translation.h"

#include <gtest/gtest.h>

namespace rure::shell {
namespace {

TEST(TranslationToCopyTest, TakesTheTextBetweenTheFirstTwoBars) {
  struct Case {
    const char* row;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Haus|house, home|Substantiv", "house, home"},
      {"Haus||Substantiv", ""},              // empty translations are copied as they are
      {"Haus|house", std::nullopt},          // no second bar
      {"Haus|", std::nullopt},               // the first bar ends the row
      {"Haus", std::nullopt},                // no bar at all
      {"", std::nullopt},
      {"a|b|c|d", "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslationToCopy(c.row), c.expected) << c.row;
  }
}

TEST(TranslationToCopyTest, CutsTo255Characters) {
  const std::string translations(300, 'x');
  const std::optional<std::string> copied = TranslationToCopy("Wort|" + translations + "|Verb");
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, std::string(255, 'x'));
}

}  // namespace
}  // namespace rure::shell
