/*
 * Turns an evaluated result, given as a type letter and raw bytes, into the text and type letter
 * that callers see. ResultText picks its path by the letter: numbers and dates held as doubles go
 * through NumberText and DateTextOfDay, numbers and dates held as text are trimmed of blanks, and
 * anything else is copied as characters.
 */
#include "engine/result_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qm {
namespace {

constexpr double kFirstDay = 1721426;  // 1 January of year 1
constexpr double kLastDay = 5373484;   // 31 December 9999
constexpr double kLargestWhole = 1e15;

// All-blank text has no last non-blank character, so it yields empty text; this is how a blank D
// text becomes empty.
std::string Trimmed(std::string text) {
  size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos) return {};
  size_t begin = text.find_first_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

double DoubleAt(const void* data) {
  double value;
  // memcpy reads the double without the bytes having to be aligned.
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace

std::string DateTextOfDay(double day) {
  if (!std::isfinite(day) || day < kFirstDay || day > kLastDay) return {};
  // Gregorian calendar date of a Julian day number (Fliegel and Van Flandern).
  int64_t l = static_cast<int64_t>(day) + 68569;
  // For 2451545, l starts at 2520114, and n, i and j come out as 68, 99 and 11, giving day 1,
  // month 1 and year 2000.
  int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  int64_t j = 80 * l / 2447;
  int64_t dayOfMonth = l - 2447 * j / 80;
  l = j / 11;
  int64_t month = j + 2 - 12 * l;
  int64_t year = 100 * (n - 49) + i + l;
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(year),
                static_cast<int>(month), static_cast<int>(dayOfMonth));
  return text;
}

std::string NumberText(double value) {
  char text[64];
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kLargestWhole) {
    // value == 0 maps -0.0 to 0.0, so it prints "0" rather than "-0"; 3.0 gives "3" here, while
    // 12.5 falls through and gives "12.5".
    std::snprintf(text, sizeof text, "%.0f", value == 0 ? 0.0 : value);
    return text;
  }
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string ResultText(char type, const void* data, uint16_t length, char* letter) {
  const char* bytes = static_cast<const char*>(data);
  switch (type) {
    case 'L':
      *letter = 'L';
      // True when any of the first four bytes is nonzero; data shorter than four bytes counts as
      // F.
      return length >= sizeof(int32_t) && std::memcmp(bytes, "\0\0\0\0", 4) != 0 ? "T" : "F";
    case 'N':
      *letter = 'N';
      return length >= sizeof(double) ? NumberText(DoubleAt(bytes)) : std::string();
    case 'd':
      *letter = 'D';
      return length >= sizeof(double) ? DateTextOfDay(DoubleAt(bytes)) : std::string();
    case 'n':
      *letter = 'N';
      return Trimmed(std::string(bytes, length));
    case 'D':
      *letter = 'D';
      return Trimmed(std::string(bytes, length));
    default:
      *letter = 'C';
      return std::string(bytes, length);
  }
}

}  // namespace qm
