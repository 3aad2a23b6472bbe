/*
 * Checks the area parser on single numbers and on whole files: trimming, signs, rejected forms and
 * 32-bit overflow, skipped lines, targets that keep commas, and the limit of six areas.
 */
#include "app/online/info_areas.h"

#include <gtest/gtest.h>

namespace rure::online {
namespace {

TEST(InfoAreas, NumbersParseAsDecimalOrCountAsZero) {
  // Only plain decimal passes; hexadecimal, fractions and embedded blanks all give 0, and INT_MAX
  // is the largest value kept.
  const std::pair<const char*, int> cases[] = {
      {"10", 10}, {" 20 ", 20}, {"-5", -5}, {"+7", 7}, {"\t3\r", 3}, {"", 0}, {"x", 0},
      {"12a", 0}, {"1 2", 0}, {"$1F", 0}, {"0x10", 0}, {"++1", 0}, {"2147483647", 2147483647},
      {"2147483648", 0}, {"1.5", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseAreaNumber(text), value) << text;
}

TEST(InfoAreas, LinesFromTheFile) {
  // Seven lines, but only four count: the empty target, the three-comma line and the blank line
  // are dropped.
  const std::vector<InfoArea> areas = ParseInfoAreas(
      "10,20,100,30,info.htm\r\n"
      "10, 20 ,100,30, info.htm\n"
      "1,2,3,4,\n"                      // empty target: skipped, uses up no area
      "1,2,3,4\n"                       // three commas: skipped
      "\n"
      "a,5,b,6,mailto:redaktion@example.org\n"
      "0,0,50,50,https://example.org/a?b=1,2,3\n");
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_EQ(areas[0].left, 10);
  EXPECT_EQ(areas[0].top, 20);
  EXPECT_EQ(areas[0].width, 100);
  EXPECT_EQ(areas[0].height, 30);
  EXPECT_EQ(areas[0].target, "info.htm");
  EXPECT_EQ(areas[1].top, 20);
  EXPECT_EQ(areas[1].target, "info.htm");
  // "a" and "b" are not numbers, so left and width become 0, while the area itself is still kept.
  EXPECT_EQ(areas[2].left, 0);
  EXPECT_EQ(areas[2].top, 5);
  EXPECT_EQ(areas[2].width, 0);
  EXPECT_EQ(areas[2].target, "mailto:redaktion@example.org");
  EXPECT_EQ(areas[3].target, "https://example.org/a?b=1,2,3");  // later commas belong to it
}

// Eight well-formed lines are offered; ziel7 and ziel8 are never read.
TEST(InfoAreas, AtMostSixAreas) {
  std::string text;
  for (int i = 1; i <= 8; ++i) text += std::to_string(i) + ",0,1,1,ziel" + std::to_string(i) + "\n";
  const std::vector<InfoArea> areas = ParseInfoAreas(text);
  ASSERT_EQ(areas.size(), 6u);
  EXPECT_EQ(areas.back().target, "ziel6");
  // A skipped line before them leaves the sixth area to the sixth accepted line.
  const std::vector<InfoArea> withSkipped = ParseInfoAreas("1,2,3,4,  \n" + text);
  ASSERT_EQ(withSkipped.size(), 6u);
  EXPECT_EQ(withSkipped.back().target, "ziel6");
  EXPECT_TRUE(ParseInfoAreas("").empty());
}

}  // namespace
}  // namespace rure::online
