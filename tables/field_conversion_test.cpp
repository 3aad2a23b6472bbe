/*
 * Table-driven gtest cases for the field conversion functions. They cover how the type letter,
 * width and decimals choose a kind; how raw bytes read into values; what masked values look like;
 * how values write back to exact widths with epoch 1980; the out-of-bounds error on numbers that
 * are too wide; and the two-digit year window.
 */
#include "tables/field_conversion.h"

#include <gtest/gtest.h>

#include "tables/orrery_error.h"

namespace orrery {
namespace {

TEST(FieldKindTest, TypeLetterWidthAndDecimalsChooseTheKind) {
  EXPECT_EQ(FieldKindOf('C', 30, 0), FieldKind::kText);
  EXPECT_EQ(FieldKindOf('N', 4, 0), FieldKind::kSmallInt);
  EXPECT_EQ(FieldKindOf('N', 5, 0), FieldKind::kFloat);
  EXPECT_EQ(FieldKindOf('N', 3, 1), FieldKind::kFloat);
  EXPECT_EQ(FieldKindOf('I', 4, 0), FieldKind::kInteger);
  EXPECT_EQ(FieldKindOf('L', 1, 0), FieldKind::kBoolean);
  EXPECT_EQ(FieldKindOf('D', 8, 0), FieldKind::kDate);
  EXPECT_EQ(FieldKindOf('M', 10, 0), FieldKind::kMemo);
  for (char blob : {'B', 'G', 'P'}) EXPECT_EQ(FieldKindOf(blob, 10, 0), FieldKind::kBlob);
  // 'F' is a real engine type with no field kind, so it gives no value in the same way as unknown
  // letters.
  for (char none : {'F', 'V', 'X'}) EXPECT_FALSE(FieldKindOf(none, 8, 0).has_value());
}

// Every member is compared for every case, so members unused by a kind must hold "" or 0.
struct ReadCase {
  FieldKind kind;
  const char* raw;
  bool isNull;
  const char* text;
  int64_t integer;
  double number;
};

TEST(ReadRawTest, StoredBytesToValues) {
  // Floats accept blanks on both ends, as in "  -0.25 ", because StoredFloat trims them; integers
  // reject trailing blanks. " 2147483648" is one above the int32 maximum and reads 0.
  const ReadCase cases[] = {
      {FieldKind::kText, "Haus    ", false, "Haus", 0, 0},
      {FieldKind::kText, "        ", false, "", 0, 0},
      {FieldKind::kText, "  mid   ", false, "  mid", 0, 0},
      {FieldKind::kSmallInt, "  12", false, "", 12, 0},
      {FieldKind::kSmallInt, " -7", false, "", -7, 0},
      {FieldKind::kSmallInt, "12  ", false, "", 0, 0},  // trailing blanks do not parse
      {FieldKind::kSmallInt, " 1x", false, "", 0, 0},
      {FieldKind::kSmallInt, "    ", true, "", 0, 0},
      {FieldKind::kInteger, " 2147483647", false, "", 2147483647, 0},
      {FieldKind::kInteger, " 2147483648", false, "", 0, 0},
      {FieldKind::kBoolean, "T", false, "", 1, 0},
      {FieldKind::kBoolean, "Y", false, "", 1, 0},
      {FieldKind::kBoolean, "F", false, "", 0, 0},
      {FieldKind::kBoolean, "t", false, "", 0, 0},
      {FieldKind::kBoolean, " ", true, "", 0, 0},
      {FieldKind::kFloat, "   12.50", false, "", 0, 12.5},
      {FieldKind::kFloat, "  -0.25 ", false, "", 0, -0.25},
      {FieldKind::kFloat, "  1,50", false, "", 0, 0},  // the comma becomes a blank
      {FieldKind::kFloat, "   12,", false, "", 0, 12},
      {FieldKind::kFloat, "      ", true, "", 0, 0},
      {FieldKind::kDate, "20240229", false, "", 20240229, 0},
      {FieldKind::kDate, "20240001", false, "", 0, 0},  // month 00: date 0
      {FieldKind::kDate, "20240100", false, "", 0, 0},
      {FieldKind::kDate, "2 240101", true, "", 0, 0},
      {FieldKind::kDate, "        ", true, "", 0, 0},
      {FieldKind::kMemo, "        12", false, "        12", 0, 0},
      {FieldKind::kMemo, "          ", true, "", 0, 0},
      {FieldKind::kBlob, "         3", false, "         3", 0, 0},
  };
  for (const ReadCase& c : cases) {
    FieldValue value = ReadRaw(c.kind, c.raw);
    // The trace puts the raw input into the message of any failing expectation that follows.
    SCOPED_TRACE(std::string("raw \"") + c.raw + "\"");
    EXPECT_EQ(value.isNull, c.isNull);
    EXPECT_EQ(value.text, c.text);
    EXPECT_EQ(value.integer, c.integer);
    EXPECT_DOUBLE_EQ(value.number, c.number);
  }
}

TEST(MaskedValueTest, TextIsAsterisksOverItsWidthAndTheRestZero) {
  FieldValue text = MaskedValue(FieldKind::kText, 6);
  EXPECT_FALSE(text.isNull);
  EXPECT_EQ(text.text, "******");
  FieldValue number = MaskedValue(FieldKind::kSmallInt, 2);
  EXPECT_FALSE(number.isNull);
  EXPECT_EQ(number.integer, 0);
}

// Builds a non-null value; the cases use FieldValue{} where they need a null one.
FieldValue Value(int64_t integer = 0, double number = 0, std::string text = "") {
  FieldValue value;
  value.isNull = false;
  value.integer = integer;
  value.number = number;
  value.text = std::move(text);
  return value;
}

// With epoch 1980, 850101 has year 85, and 85 + 1900 = 1985 is not below 1980, so it stays 1985.
TEST(WriteRawTest, ValuesToStoredBytes) {
  struct Case {
    FieldKind kind;
    FieldValue value;
    int width;
    int decimals;
    const char* raw;
  } cases[] = {
      {FieldKind::kText, Value(0, 0, "Haus"), 6, 0, "Haus  "},
      {FieldKind::kText, Value(0, 0, "Hausboot"), 6, 0, "Hausbo"},
      {FieldKind::kText, FieldValue{}, 3, 0, "   "},
      {FieldKind::kSmallInt, Value(42), 4, 0, "  42"},
      {FieldKind::kSmallInt, Value(-5), 2, 0, "-5"},
      {FieldKind::kSmallInt, FieldValue{}, 2, 0, "  "},
      {FieldKind::kInteger, Value(123456), 10, 0, "    123456"},
      {FieldKind::kBoolean, Value(1), 1, 0, "T"},
      {FieldKind::kBoolean, Value(0), 1, 0, "F"},
      {FieldKind::kBoolean, FieldValue{}, 1, 0, " "},
      {FieldKind::kFloat, Value(0, 12.5), 8, 2, "   12.50"},
      {FieldKind::kFloat, Value(0, -0.125), 6, 3, "-0.125"},
      {FieldKind::kDate, Value(20240229), 8, 0, "20240229"},
      {FieldKind::kDate, Value(240229), 8, 0, "20240229"},  // year 24 with epoch 1980
      {FieldKind::kDate, Value(850101), 8, 0, "19850101"},
      {FieldKind::kDate, FieldValue{}, 8, 0, "        "},
  };
  for (const Case& c : cases) {
    // Every case uses epoch 1980, which only the two-digit years depend on.
    EXPECT_EQ(WriteRaw(c.kind, c.value, c.width, c.decimals, 1980), c.raw);
  }
}

// A number that does not fit would spill into the next field.
TEST(WriteRawTest, NumbersWiderThanTheFieldAreRefused) {
  // Each case overflows its width by its printed length: "12345" is 5 characters in width 4,
  // "-100" is 4 in width 3, and "123456.5" is 8 in width 6.
  for (auto [kind, value, width, decimals] :
       {std::tuple{FieldKind::kSmallInt, Value(12345), 4, 0},
        std::tuple{FieldKind::kInteger, Value(-100), 3, 0},
        std::tuple{FieldKind::kFloat, Value(0, 123456.5), 6, 1}}) {
    try {
      WriteRaw(kind, value, width, decimals, 1980);
      // This is reached only when WriteRaw returns instead of throwing.
      ADD_FAILURE() << "no error for width " << width;
    } catch (const EOrreryError& error) {
      // The text must match messages::kValueOutOfBounds word for word.
      EXPECT_STREQ(error.what(), "Translate error. Value out of bounds");
    }
  }
}

TEST(YearWithCenturyTest, EpochWindow) {
  EXPECT_EQ(YearWithCentury(24, 1980), 2024);
  EXPECT_EQ(YearWithCentury(80, 1980), 1980);
  // 79 + 1900 = 1979 is below 1980, so a century is added.
  EXPECT_EQ(YearWithCentury(79, 1980), 2079);
  // 5 + 1900 = 1905 is not below the epoch 1900, so it stays.
  EXPECT_EQ(YearWithCentury(5, 1900), 1905);
  // A year equal to the epoch stays where it is.
  EXPECT_EQ(YearWithCentury(0, 2000), 2000);
}

}  // namespace
}  // namespace orrery
