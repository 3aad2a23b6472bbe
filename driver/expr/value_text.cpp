/*
 * Converts between field text and values: numeric text is read through dbf::ReadDouble with the
 * system's decimal separator, blank and marker checks look only at the first non-blank character,
 * and a day number becomes "CCYYMMDD" text through the dbf date routines.
 */
#include "driver/expr/value_text.h"

#include <algorithm>
#include <cstdio>

#include "driver/dbf/dates.h"

#include "driver/dbf/number_format.h"
#include "driver/frame/binding.h"

namespace qrd::expr {

// Text past 49 characters is ignored by NumberOfText.
constexpr size_t kMaxNumberText = 49;

double NumberOfText(std::string_view text) {
  return dbf::ReadDouble(text.data(), std::min(text.size(), kMaxNumberText), DecimalSeparator());
}

bool NumericTextIsNull(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos || text[first] == '*' || text[first] == '#';
}

bool IsAllBlanks(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace qrd::expr

namespace qrd::expr {

std::string DateTextOfValue(double dayNumber) {
  int year, month, day;
  // The range test fails for NaN too, so such a value gives blanks, and it keeps the cast to
  // int64_t defined.
  if (dbf::IsBlankDateValue(dayNumber) || !(dayNumber > -1e12 && dayNumber < 1e12) ||
      !dbf::DateOfDayNumber(static_cast<int64_t>(dayNumber), &year, &month, &day)) {
    return std::string(dbf::kDateTextLength, ' ');
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

}  // namespace qrd::expr
