/*
 * Converts between a time_t and the archive's day count, and formats that count as text.
 * DaysFromCivil and CivilFromDays convert between a calendar date and days since 1970-01-01 in
 * both directions, using only integers. kEpochOffset moves that count to the archive's origin.
 * ArchiveDateOf goes through the local calendar fields, and FormatArchiveDate reverses the steps
 * for display.
 */
#include "app/online/archive_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace rure::online {
namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (the well-known civil-calendar algorithms).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // January and February count as months of the year before, so each year runs from March and a
  // leap day falls at its end.
  year -= month <= 2;
  // Subtracting 399 before dividing makes the division round down for negative years, so each
  // 400-year era starts on a multiple of 400.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // This gives the day of the year counted from March 1, with March as month 0.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

// DaysFromCivil(1899, 12, 30) is -25569, so adding 25569 turns days since 1970 into archive days;
// 1970-01-01 becomes 25569.
const int64_t kEpochOffset = -DaysFromCivil(1899, 12, 30);  // 25569

}  // namespace

double ArchiveDateOf(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // The whole days come from the local calendar date rather than from moment / 86400, so the
  // fraction is the local clock time.
  const int64_t days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // For example, 1970-01-02 12:00 local gives 1 + 25569 + 43200 / 86400 = 25570.5.
  return static_cast<double>(days + kEpochOffset) + seconds / 86400.0;
}

std::string FormatArchiveDate(double date) {
  // Days of 0001-01-01 and 9999-12-31 in this count.
  const double first = static_cast<double>(DaysFromCivil(1, 1, 1) + kEpochOffset);
  const double last = static_cast<double>(DaysFromCivil(9999, 12, 31) + kEpochOffset);
  // This refuses NaN, the infinities and anything outside the range; "last + 1" still lets in
  // every moment of the final day.
  if (!std::isfinite(date) || date < first || date >= last + 1) return "?";
  // floor keeps the fraction non-negative for dates before the origin: -0.25 gives whole day -1
  // and fraction 0.75, which is 18:00 on 1899-12-29.
  const double wholeDays = std::floor(date);
  int seconds = static_cast<int>(std::lround((date - wholeDays) * 86400.0));
  int64_t days = static_cast<int64_t>(wholeDays) - kEpochOffset;
  // A fraction just below 1 rounds to 86400 seconds, so it is carried over as 00:00:00 of the next
  // day.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(year),
                month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace rure::online
