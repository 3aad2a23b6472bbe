/*
 * Tests the date conversions against a fake engine that records the errors they raise. Known
 * Julian day numbers and a day-by-day walk through chosen years check DayNumber and
 * DateOfDayNumber against each other. The text conversions are checked for blanks, invalid input
 * and the error raised. Picture tests cover formatting, parsing under different epochs, round
 * trips between the two, and a random sweep that requires every parse to give eight spaces or a
 * valid date.
 */
#include "driver/dbf/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "driver/frame/errors.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using namespace qrd::dbf;
using qrd::testing::FakeEngine;

std::string Formatted(const char* ccyymmdd, const char* picture) {
  // Thirty-two bytes hold every picture used here plus its zero byte.
  char out[32];
  FormatDate(ccyymmdd, picture, out);
  return out;
}

std::string Parsed(const char* text, const char* picture, int epoch) {
  char out[kDateTextLength + 1];
  ParseDate(text, picture, epoch, out);
  return out;
}

TEST(DayNumbers, KnownJulianDayNumbers) {
  EXPECT_EQ(DayNumber(2000, 1, 1), 2451545);
  EXPECT_EQ(DayNumber(1970, 1, 1), 2440588);
  EXPECT_EQ(DayNumber(1858, 11, 17), 2400001);
  // Each difference spans the end of February, so it shows whether the year got a 29th.
  EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28), 1);  // 1900 is not
}

TEST(DayNumbers, EveryDayRoundTripsAndFollowsItsPredecessor) {
  int32_t previous = DayNumber(1, 1, 1) - 1;
  for (int year : {1, 2, 99, 100, 400, 1582, 1899, 1900, 1999, 2000, 2001, 2024, 2100, 9999}) {
    // previous is reset at the start of each year because the chosen years are not consecutive;
    // within a year each day must be exactly one more than the day before and must map back to its
    // own date.
    previous = DayNumber(year, 1, 1) - 1;
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysInMonth(year, month); ++day) {
        int32_t number = DayNumber(year, month, day);
        ASSERT_EQ(number, previous + 1) << year << "-" << month << "-" << day;
        int y = 0, m = 0, d = 0;
        ASSERT_TRUE(DateOfDayNumber(number, &y, &m, &d));
        ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
        previous = number;
      }
    }
  }
  int y = 0, m = 0, d = 0;
  // One day on either side of the supported years must be refused.
  EXPECT_FALSE(DateOfDayNumber(DayNumber(1, 1, 1) - 1, &y, &m, &d));
  EXPECT_FALSE(DateOfDayNumber(DayNumber(9999, 12, 31) + 1, &y, &m, &d));
}

TEST(DayNumbers, TextBothWays) {
  // The fake engine gives RaiseError a place to record errors, which the end of the test inspects.
  FakeEngine engine;
  int32_t number = 0;
  ASSERT_TRUE(DayNumberOfText("20000101", &number));
  EXPECT_EQ(number, 2451545);
  // Blanks, 30 February, letters, year 0 and month 13 must all be refused.
  for (const char* bad : {"        ", "20000230", "2000AB01", "00000101", "20001301"}) {
    EXPECT_FALSE(DayNumberOfText(bad, &number)) << bad;
  }

  char text[kDateTextLength + 1];
  ASSERT_TRUE(DateTextOfDayNumber(2451545, text));
  EXPECT_STREQ(text, "20000101");
  for (double blank : {0.0, kBlankDateMarker, std::nan("")}) {
    ASSERT_TRUE(DateTextOfDayNumber(blank, text));
    EXPECT_STREQ(text, "        ");
  }
  // Converting the blank values must raise nothing.
  EXPECT_TRUE(engine.errors().empty());

  // Day number 5 lies before year 1 and fails in DateOfDayNumber, while 1e50 fails the magnitude
  // check; each of them raises one error.
  EXPECT_FALSE(DateTextOfDayNumber(5, text));
  EXPECT_EQ(engine.LastErrorCode(), qrd::kErrInvalidDate);
  EXPECT_STREQ(text, "        ");
  EXPECT_FALSE(DateTextOfDayNumber(1e50, text));
  EXPECT_EQ(engine.errors().size(), 2u);
}

TEST(DayNumbers, BlankValueDependsOnTheAreaKind) {
  FakeEngine engine;
  AreaEntry* areas = engine.task().areaTable;
  // Only area kinds 1 and 11 use the marker; kind 2 gets 0.
  areas[3].kind = 1;
  areas[4].kind = 11;
  areas[5].kind = 2;
  EXPECT_EQ(BlankDateValue(engine.task(), 3), kBlankDateMarker);
  EXPECT_EQ(BlankDateValue(engine.task(), 4), kBlankDateMarker);
  EXPECT_EQ(BlankDateValue(engine.task(), 5), 0.0);
  EXPECT_EQ(DateValueOfText("        ", kBlankDateMarker), kBlankDateMarker);
  EXPECT_EQ(DateValueOfText("20000101", kBlankDateMarker), 2451545.0);
}

TEST(DatePicture, FormatsDigitsNamesAndBlanks) {
  struct Case {
    const char* date;
    const char* picture;
    const char* expected;
  } cases[] = {
      {"20020312", "MM/DD/YY", "03/12/02"},
      {"20020312", "DD.MM.CCYY", "12.03.2002"},
      {"20020312", "CCYY-MM-DD", "2002-03-12"},
      {"20020312", "YYYY-MM-DD", "2002-03-12"},
      {"        ", "DD.MM.CCYY", "  .  .    "},
      {"20020312", "DD MMM CCYY", "12 Mar 2002"},
      {"20020912", "MMMMMMMMM DD", "September 12"},
      {"20020512", "MMMMMMMMMMMM", "May         "},
      {"20021512", "DD MMM YY", "12 Dec 02"},  // month digits above 12 name December
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Formatted(c.date, c.picture), c.expected) << c.date << " " << c.picture;
  }
}

// With epoch 2000 the year "49" is not below "00", so the century stays 20 and gives 2049.
TEST(DatePicture, ParsesTwoDigitYearsAfterTheEpoch) {
  struct Case {
    const char* text;
    const char* picture;
    int epoch;
    const char* expected;
  } cases[] = {
      {"03/12/49", "MM/DD/YY", 1950, "20490312"},
      {"03/12/50", "MM/DD/YY", 1950, "19500312"},
      {"03/12/49", "MM/DD/YY", 0, "19490312"},
      {"03/12/50", "MM/DD/YY", 0, "19500312"},
      {"03/12/49", "MM/DD/YY", 2000, "20490312"},
      {"12.03.2002", "DD.MM.CCYY", 0, "20020312"},
      {"12.03.02", "DD.MM.CCYY", 1950, "20020312"},  // no century typed: the epoch decides
      {"3/1/02", "MM/DD/YY", 0, "19020301"},          // single digits take a leading 0
      {"12 Mar 2002", "DD MMM CCYY", 0, "20020312"},
      {"12 MARCH 2002", "DD MMM CCYY", 0, "20020312"},
      {"2002-03-12", "YYYY-MM-DD", 0, "20020312"},
      {"02/30/02", "MM/DD/YY", 0, "        "},  // no 30 February
      {"  /  /  ", "MM/DD/YY", 0, "        "},
      {"", "MM/DD/YY", 0, "        "},
      {"12 Foo 2002", "DD MMM CCYY", 0, "        "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parsed(c.text, c.picture, c.epoch), c.expected)
        << "'" << c.text << "' " << c.picture << " epoch " << c.epoch;
  }
}

// Epoch 1950 lets every chosen date come back: "99" is not below 50 and stays in the 1900s, while
// "00", "02" and "49" are below it and go to the 2000s.
TEST(DatePicture, FormattedDatesParseBack) {
  for (const char* picture : {"MM/DD/YY", "DD.MM.CCYY", "DD MMM CCYY", "CCYY/MM/DD"}) {
    for (const char* date : {"19991231", "20000229", "20020312", "20491101"}) {
      std::string shown = Formatted(date, picture);
      EXPECT_EQ(Parsed(shown.c_str(), picture, 1950), date) << picture << " " << shown;
    }
  }
}

// A fixed seed makes the sweep repeatable. It mixes texts of up to 15 characters drawn from
// digits, separators and month letters with pictures that include one of single letters and one
// without letters, under epochs from 0 to 2999.
TEST(DatePicture, ArbitraryTextGivesAValidOrBlankDate) {
  const char* pictures[] = {"MM/DD/YY", "DD.MM.CCYY", "DD MMM CCYY", "YYYY-MM-DD", "D.M.Y", ""};
  const char alphabet[] = "0123456789 ./-MarJunDec";
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    size_t length = next() % 16;
    for (size_t i = 0; i < length; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
    const char* picture = pictures[next() % std::size(pictures)];
    std::string parsed = Parsed(text.c_str(), picture, static_cast<int>(next() % 3000));
    // Every parse yields exactly eight characters, whatever the input.
    ASSERT_EQ(parsed.size(), 8u);
    int32_t number = 0;
    ASSERT_TRUE(parsed == "        " || DayNumberOfText(parsed.c_str(), &number))
        << "'" << text << "' " << picture << " gave '" << parsed << "'";
  }
}

}  // namespace
