/*
 * Tests NumberFits against a table of values and field sizes. It also tests PrepareValue for each
 * field type with accepted and refused inputs, checking both the stored form and the error text.
 */
#include "tools/qrd/value_input.h"

#include <gtest/gtest.h>

namespace qrd {
namespace {

TEST(NumberFitsTest, FollowsTheDriversNumberFormatting) {
  struct Case {
    double value;
    int width;
    int decimals;
    bool fits;
  };
  // For example, -100 in width 3 prints "-100", four characters with no decimals to drop, so it
  // fails; 0.5 with 2 decimals prints "0.50", exactly width 4.
  const Case cases[] = {
      {1234.5, 6, 1, true},  {1234.5, 5, 1, false}, {12.5, 5, 2, true},
      {-0.5, 5, 2, true},    {0.5, 4, 2, true},     {100, 3, 0, true},
      {1000, 3, 0, false},   {-100, 3, 0, false},   {123.00, 5, 2, true},  // shown as "  123"
      {123.45, 5, 2, false}, {123.4, 5, 2, true},   {0, 1, 0, true},
      {1e300, 20, 0, false}, {99999999.99, 11, 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberFits(c.value, c.width, c.decimals), c.fits)
        << c.value << " in N(" << c.width << "," << c.decimals << ")";
  }
}

TEST(PrepareValueTest, TextIsStoredAsWindows1252) {
  const FieldInfo name{"NAME", 'C', 6, 0};
  std::string error;
  // Seven bytes of UTF-8, six characters: fits a field of 6.
  std::optional<PreparedValue> value = PrepareValue(name, "M\xC3\xBCller", &error);
  ASSERT_TRUE(value) << error;
  EXPECT_FALSE(value->is_number);
  EXPECT_EQ(value->text, "M\xFCller");

  // The euro sign is three UTF-8 bytes but one table byte, 0x80, so these two characters take two
  // of the six.
  value = PrepareValue(name, "\xE2\x82\xAC" "5", &error);  // the euro sign
  ASSERT_TRUE(value) << error;
  EXPECT_EQ(value->text, "\x80" "5");

  // ß becomes one table byte, so "Straßen" is seven bytes in a field of six.
  EXPECT_FALSE(PrepareValue(name, "Stra\xC3\x9F" "en", &error));
  EXPECT_NE(error.find("field NAME: the text is 7 characters long; the field holds 6"),
            std::string::npos)
      << error;
  EXPECT_FALSE(PrepareValue(name, "\xE6\x97\xA5", &error));  // a CJK character
  EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;
  // A cut-off sequence fails the same conversion as an unstorable character, so it gets the same
  // message.
  EXPECT_FALSE(PrepareValue(name, "bad\xC3", &error));  // cut-off UTF-8
  EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;
}

TEST(PrepareValueTest, NumbersDatesAndLogicals) {
  const FieldInfo price{"PRICE", 'N', 8, 2};
  const FieldInfo born{"BORN", 'D', 8, 0};
  const FieldInfo live{"LIVE", 'L', 1, 0};
  std::string error;

  std::optional<PreparedValue> value = PrepareValue(price, "-12.5", &error);
  ASSERT_TRUE(value) << error;
  EXPECT_TRUE(value->is_number);
  EXPECT_DOUBLE_EQ(value->number, -12.5);
  // ParseDecimal refuses each of these: an exponent, a comma, an empty, sign-only or point-only
  // body, a second point, "nan" and a leading space all fall outside its grammar.
  for (const char* bad : {"abc", "1e5", "12,5", "", "-", ".", "1.2.3", "nan", " 5"}) {
    EXPECT_FALSE(PrepareValue(price, bad, &error)) << bad;
  }
  // "1234567.50" is ten characters; dropping the zero leaves nine, still over 8, and the 5 cannot
  // be dropped.
  EXPECT_FALSE(PrepareValue(price, "1234567.5", &error));
  EXPECT_NE(error.find("does not fit a number of width 8 with 2 decimals"), std::string::npos);

  const std::pair<const char*, const char*> dates[] = {
      {"20020312", "20020312"}, {"2002-03-12", "20020312"}, {"2000-02-29", "20000229"}};
  for (const auto& [text, stored] : dates) {
    value = PrepareValue(born, text, &error);
    ASSERT_TRUE(value) << text << ": " << error;
    EXPECT_EQ(value->text, stored);
  }
  // These are refused in turn because 1900 is not a leap year, 13 is not a month, April has no
  // 31st, there are only seven digits, slashes are not dashes and year 0 is rejected.
  for (const char* bad : {"1900-02-29", "20021301", "20020431", "2002312", "2002/03/12", "00000101"}) {
    EXPECT_FALSE(PrepareValue(born, bad, &error)) << bad;
  }

  const std::pair<const char*, const char*> logicals[] = {
      {"T", "T"}, {"y", "T"}, {"True", "T"}, {"yes", "T"}, {"f", "F"}, {"N", "F"}, {"FALSE", "F"}};
  for (const auto& [text, stored] : logicals) {
    value = PrepareValue(live, text, &error);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(value->text, stored);
  }
  EXPECT_FALSE(PrepareValue(live, "ja", &error));
  EXPECT_NE(error.find("field LIVE: 'ja' is not a logical"), std::string::npos);
}

}  // namespace
}  // namespace qrd
