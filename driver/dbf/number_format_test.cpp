#include "driver/dbf/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace qrd::dbf;

std::string Number(double value, int width, int decimals) {
  char out[kMaxNumberWidth + 1];
  int written = FormatNumber(value, width, decimals, out);
  EXPECT_EQ(written, static_cast<int>(std::string(out).size()));
  return out;
}

std::string Integer(int64_t value, int width) {
  char out[64];
  FormatInteger(value, width, out);
  return out;
}

struct NumberCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(NumberFormat, FieldWidthsRoundingSignsAndOverflow) {
  const NumberCase cases[] = {
      {1234.5, 6, 1, "1234.5"},
      {1234.5, 5, 1, "*****"},
      {12.5, 5, 2, "12.50"},
      {-0.5, 5, 2, "-0.50"},
      {0.5, 4, 2, "0.50"},
      {100, 3, 0, "100"},
      {1000, 3, 0, "***"},
      {123.00, 5, 2, "  123"},  // zero decimals give way before "*" fill
      {123.45, 5, 2, "*****"},
      {120.0, 5, 2, "  120"},   // every zero decimal goes, not just enough of them
      {-100, 3, 0, "***"},      // no room for the sign
      {-12.5, 6, 1, " -12.5"},
      {0, 3, 0, "  0"},
      {0, 5, 2, " 0.00"},
      {0.05, 5, 2, " 0.05"},
      {2.675, 6, 2, "  2.67"},  // the binary value lies below 2.675
      {2.5, 3, 0, "  3"},       // exact halves round away from zero
      {-2.5, 3, 0, " -3"},
      {12.5, 5, 0, "   13"},
      {0.125, 5, 2, " 0.13"},
      {99.5, 3, 0, "100"},      // the carry adds a digit
      {999.95, 5, 1, " 1000"},  // 1000.0 does not fit: the zero decimal goes
      {9.996, 5, 2, "10.00"},
      {-0.001, 5, 2, " 0.00"},  // rounds to zero: no sign
      {-0.5, 3, 1, "-.5"},
      {0.5, 2, 1, ".5"},
      {12.5, -5, 2, "12.50"},   // the width counts by its absolute value
      {1.23456789, 20, 18, "   1.234567890000000"},  // decimals capped at 15
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " N(" << c.width << "," << c.decimals << ")");
    EXPECT_EQ(Number(c.value, c.width, c.decimals), c.expected);
  }
}

TEST(NumberFormat, WidthIsCappedAndNonFiniteValuesOverflow) {
  EXPECT_EQ(Number(1.0, 500, 0).size(), 128u);
  EXPECT_EQ(Number(1e300, 20, 2), std::string(20, '*'));
  EXPECT_EQ(Number(std::numeric_limits<double>::infinity(), 4, 0), "****");
  EXPECT_EQ(Number(std::numeric_limits<double>::quiet_NaN(), 4, 0), "****");
}

TEST(IntegerFormat, RightAlignedWithSignOrStars) {
  EXPECT_EQ(Integer(0, 10), "         0");
  EXPECT_EQ(Integer(12345, 10), "     12345");
  EXPECT_EQ(Integer(-42, 5), "  -42");
  EXPECT_EQ(Integer(-4200, 5), "-4200");
  EXPECT_EQ(Integer(-42000, 5), "*****");
  EXPECT_EQ(Integer(123456, 5), "*****");
  EXPECT_EQ(Integer(INT32_MIN, 11), "-2147483648");
}

TEST(ReadNumbers, IntegersSkipBlanksStopAtOtherCharactersAndClamp) {
  EXPECT_EQ(ReadInt16("   42", 5), 42);
  EXPECT_EQ(ReadInt16("  -7x9", 6), -7);
  EXPECT_EQ(ReadInt16("abc", 3), 0);
  EXPECT_EQ(ReadInt16("99999", 5), INT16_MAX);
  EXPECT_EQ(ReadInt16("-99999", 6), INT16_MIN);
  EXPECT_EQ(ReadInt32("123456789012", 12), INT32_MAX);
  EXPECT_EQ(ReadInt32(" +17", 4), 17);
  EXPECT_EQ(ReadInt32("12345", 3), 123);  // only the given length is read
}

TEST(ReadNumbers, DoublesFollowTheDecimalSeparator) {
  EXPECT_DOUBLE_EQ(ReadDouble("   12.50", 8, '.'), 12.5);
  EXPECT_DOUBLE_EQ(ReadDouble("   12.50", 8, ','), 12.5);
  EXPECT_DOUBLE_EQ(ReadDouble("   12,50", 8, ','), 12.5);
  EXPECT_DOUBLE_EQ(ReadDouble("   12,50", 8, '.'), 12.0);
  EXPECT_DOUBLE_EQ(ReadDouble("  -0.25", 7, '.'), -0.25);
  EXPECT_DOUBLE_EQ(ReadDouble("      ", 6, '.'), 0.0);
  EXPECT_DOUBLE_EQ(ReadDouble("******", 6, '.'), 0.0);
  EXPECT_DOUBLE_EQ(ReadDouble("1.5e3", 5, '.'), 1500.0);
  EXPECT_DOUBLE_EQ(ReadDouble("12.5", 2, '.'), 12.0);  // only the given length is read
}

}  // namespace
