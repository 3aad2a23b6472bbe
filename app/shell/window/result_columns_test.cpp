/*
 * Checks both column splits against worked widths.
 */
#include "app/shell/window/result_columns.h"

#include <gtest/gtest.h>

namespace rure::shell {
namespace {

TEST(ResultColumnsTest, StartupSplitsIntoAThirdAndTwoThirds) {
  // The 480 pixels left divide into 160 and 320; the word-type column is 80 plus the 5-pixel
  // extra.
  const ResultColumnWidths widths = StartupColumnWidths(560, 80);
  EXPECT_EQ(widths.headword, 160);
  EXPECT_EQ(widths.translations, 320);
  EXPECT_EQ(widths.wordType, 85);
}

TEST(ResultColumnsTest, LayoutPassesSplitEvenly) {
  // An odd remainder of 481 gives 240 to each column and drops one pixel.
  const ResultColumnWidths widths = LayoutColumnWidths(561, 80);
  EXPECT_EQ(widths.headword, 240);
  EXPECT_EQ(widths.translations, 240);
  EXPECT_EQ(widths.wordType, 85);
}


}  // namespace
}  // namespace rure::shell
