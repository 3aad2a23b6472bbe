/*
 * Pins the exact bytes of the row and field formats: which values CSV quotes, the TSV escapes, the
 * line end per style and trimming per field type.
 */
#include "tools/qrd/record_output.h"

#include <gtest/gtest.h>

namespace qrd {
namespace {

TEST(CsvFieldTest, QuotesOnlyWhatRfc4180Requires) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"with space", "with space"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"M\xC3\xBCller", "M\xC3\xBCller"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(CsvField(value), expected) << value;
}

TEST(TsvFieldTest, EscapesSeparatorsAndBackslash) {
  EXPECT_EQ(TsvField("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
  EXPECT_EQ(TsvField("plain, \"text\""), "plain, \"text\"");
}

TEST(FormatRowTest, JoinsAndEndsRowsPerStyle) {
  const std::vector<std::string> row = {"x,y", "", "a\tb"};
  // CSV leaves the tab raw, since only comma, quote, CR and LF force quotes; the empty value gives
  // two adjacent commas.
  EXPECT_EQ(FormatRow(row, OutputStyle::kCsv), "\"x,y\",,a\tb\r\n");
  EXPECT_EQ(FormatRow(row, OutputStyle::kTsv), "x,y\t\ta\\tb\n");
  // The empty middle value leaves two spaces between the bars.
  EXPECT_EQ(FormatRow(row, OutputStyle::kPlain), "x,y |  | a\\tb\n");
  EXPECT_EQ(FormatRow({"memo\nline"}, OutputStyle::kPlain), "memo\\nline\n");
}

TEST(DisplayValueTest, TrimsByFieldType) {
  // Character fields keep their leading spaces; only trailing ones go.
  EXPECT_EQ(DisplayValue('C', "  Haus    "), "  Haus");
  EXPECT_EQ(DisplayValue('C', "        "), "");
  EXPECT_EQ(DisplayValue('N', "   12.50"), "12.50");
  EXPECT_EQ(DisplayValue('N', "        "), "");
  EXPECT_EQ(DisplayValue('D', "        "), "");
  EXPECT_EQ(DisplayValue('D', "20020312"), "20020312");
  EXPECT_EQ(DisplayValue('L', "T"), "T");
  EXPECT_EQ(DisplayValue('L', " "), "");
  EXPECT_EQ(DisplayValue('M', " memo text "), " memo text ");
}

}  // namespace
}  // namespace qrd
