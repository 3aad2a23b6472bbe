#include "driver/dbf/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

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

// The text of value rounded half away from zero, worked out from its exact
// decimal expansion: the reference for the values below, whose expansions
// end well within the 200 digits printed.
std::string ExactReference(double value, int width, int decimals) {
  char text[600];
  std::snprintf(text, sizeof text, "%.200f", std::fabs(value));
  const std::string all(text);
  const size_t dot = all.find('.');
  std::string digits = all.substr(0, dot) + all.substr(dot + 1, static_cast<size_t>(decimals));
  if (all[dot + 1 + static_cast<size_t>(decimals)] >= '5') {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(0, "1");
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  while (digits.size() > static_cast<size_t>(decimals) + 1 && digits[0] == '0') digits.erase(0, 1);
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  const size_t integers = digits.size() - static_cast<size_t>(decimals);
  std::string out = digits.substr(0, integers);
  if (decimals > 0) out += "." + digits.substr(integers);
  if (value < 0 && !zero) out.insert(0, "-");
  return std::string(static_cast<size_t>(width) - out.size(), ' ') + out;
}

// Values near every rounding boundary (exact halves, decimal fractions that
// binary cannot hold, carries through nines, tiny and large magnitudes)
// against the exact decimal expansion.
TEST(NumberFormat, RoundingMatchesTheExactDecimalExpansion) {
  std::mt19937_64 random(20261213);
  std::vector<double> values = {0.0,     -0.0,     0.5,     1.5,      2.5,      0.125,
                                0.375,   1.005,    2.675,   1.0e-7,   4.9e-7,   5.0e-7,
                                9.9995,  99999.95, 0.045,   1.0 / 3,  2.0 / 3,  123456789.125,
                                1e12,    0.1 + 0.2, 8.5e-10, 1e-300,  3.0e15,   4503599627370497.0};
  for (int i = 0; i < 3000; ++i) {
    const int64_t hundredths = static_cast<int64_t>(random() % 2000000) - 1000000;
    values.push_back(static_cast<double>(hundredths) / 100.0);
    values.push_back(static_cast<double>(hundredths) / 1024.0);
    values.push_back(static_cast<double>(hundredths) * 1.0000001);
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 70)));
  }
  for (double value : values) {
    for (int decimals = 0; decimals <= 6; ++decimals) {
      const double signs[] = {value, -value};
      for (double v : signs) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << v << " decimals " << decimals);
        EXPECT_EQ(Number(v, 30, decimals), ExactReference(v, 30, decimals));
      }
    }
  }
}

// The general reading of number text: the separator becomes the point,
// blanks and a plus sign go, and the longest number at the front counts.
double GeneralReading(const std::string& text, char separator) {
  std::string copy = text.substr(0, text.find('\0'));
  if (separator != '.') {
    const size_t at = copy.find(separator);
    if (at != std::string::npos) copy[at] = '.';
  }
  size_t start = copy.find_first_not_of(" \t");
  if (start == std::string::npos) return 0.0;
  if (copy[start] == '+') ++start;
  double result = 0.0;
  const auto [end, error] = std::from_chars(copy.data() + start, copy.data() + copy.size(), result);
  (void)end;
  return error == std::errc() ? result : 0.0;
}

// Field texts of every shape (blanks, signs, points and commas in any
// number, long digit runs, exponents, letters, zero bytes) read as the
// general reading reads them, bit for bit.
TEST(ReadNumbers, EveryTextReadsAsTheGeneralReadingReadsIt) {
  std::mt19937 random(4711);
  const std::string pieces[] = {" ", "  ", "\t", "+", "-", ".", ",", "0", "1", "5", "9",
                                "12", "000", "4503599627370497", "99999999", "e", "E3",
                                "x", "inf", "nan", std::string(1, '\0'), "*"};
  std::vector<std::string> texts = {"", " 12.50", "-0", "-0.0", "  3,25", "1.000,5", "1,2.3",
                                    "0.1", "123456789012345", "1234567890123456", ".5", "5.",
                                    "-.5", "+-3", "- 3", "12e3", "0x10", "1.7976931348623157"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int parts = 1 + static_cast<int>(random() % 6);
    for (int p = 0; p < parts; ++p) text += pieces[random() % std::size(pieces)];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (char separator : {'.', ','}) {
      const double expected = GeneralReading(text, separator);
      const double read = ReadDouble(text.data(), text.size(), separator);
      SCOPED_TRACE(testing::Message() << "\"" << text << "\" separator " << separator);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(read));
      } else {
        EXPECT_EQ(std::signbit(read), std::signbit(expected));
        EXPECT_EQ(read, expected);
      }
    }
  }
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
