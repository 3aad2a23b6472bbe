/*
 * Converts dates between eight-character "CCYYMMDD" field text, Julian day numbers held as
 * doubles, and text shown or typed after a picture of C, Y, M and D letters. Day numbers come from
 * a closed formula over the Gregorian calendar and go back by estimating the year and correcting
 * it; text goes through SplitDateText, which also validates. FormatDate writes the digits of each
 * letter run into a copy of the picture. ParseDate first lines the typed text up under the
 * picture, collects two-digit places for century, year, month and day, takes a missing century
 * from the epoch, and blanks the result when it is not a valid date.
 */
#include "driver/dbf/dates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "driver/frame/errors.h"
#include "platform/ascii_case.h"

namespace qrd::dbf {
namespace {

// Upper bound of every date accepted here; DateOfDayNumber also stops its year search at it.
constexpr int kMaxYear = 9999;
// Width of the longest month name, "September"; shorter names are padded with blanks to it.
constexpr int kMonthNameWidth = 9;
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
constexpr int kDaysBeforeYearOne = 1721425;

// Counts days from 1 January, the given day included: 2000-03-01 gives 31 + 29 + 1 = 61, since
// 2000 is a leap year.
int DayOfYear(int year, int month, int day) {
  int k = day;
  for (int m = 1; m < month; ++m) k += DaysInMonth(year, m);
  return k;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsPictureLetter(char ch) { return ch == 'C' || ch == 'Y' || ch == 'M' || ch == 'D'; }

// A non-digit counts as 0, so " 5" gives 5 and "  " gives 0; ParseDate relies on this for blank
// places.
int TwoDigits(const char* text) {
  int value = 0;
  for (int i = 0; i < 2; ++i) value = value * 10 + (IsDigit(text[i]) ? text[i] - '0' : 0);
  return value;
}

// Writes only the last two decimal digits: 2049 gives "49".
void WriteTwoDigits(int value, char* out) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

// Year, month and day of eight "CCYYMMDD" characters when they are all
// digits and form a valid date.
bool SplitDateText(const char* text, int* year, int* month, int* day) {
  // Rejecting non-digits first keeps blanks and letters away from TwoDigits, where they would
  // silently count as 0.
  for (int i = 0; i < kDateTextLength; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  *year = TwoDigits(text) * 100 + TwoDigits(text + 2);
  *month = TwoDigits(text + 4);
  *day = TwoDigits(text + 6);
  return IsValidDate(*year, *month, *day);
}

// Stops at a zero byte too, so a string of spaces shorter than length still counts as blank.
bool IsBlankText(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\0') return true;
    if (text[i] != ' ') return false;
  }
  return true;
}

// A run of one letter in the picture: where it starts and how long it is.
struct Run {
  // -1 marks a letter that is absent from the picture.
  int start = -1;
  int length = 0;
  bool found() const { return start >= 0; }
};

// Only the first run of a letter counts: in "DD/MM/DD" the second D run is ignored.
Run FindRun(const char* picture, char letter) {
  Run run;
  const char* first = std::strchr(picture, letter);
  if (first == nullptr) return run;
  run.start = static_cast<int>(first - picture);
  while (first[run.length] == letter) ++run.length;
  return run;
}

// A year run of four or more letters in a picture without century letters
// stands for the whole year.
bool YearRunHoldsCentury(const Run& year, const Run& century) {
  // "YYYY-MM-DD" takes all four year digits from the year run, while "CCYY" splits them between
  // the C and Y runs.
  return !century.found() && year.length >= 4;
}

// Month numbers above 12 are clamped to December and 0 leaves blanks. A run longer than nine
// letters is padded with blanks, and a shorter one cuts the name, so "MMM" shows "Mar".
void WriteMonthName(int month, const Run& run, char* out) {
  char name[kMonthNameWidth + 1];
  std::memset(name, ' ', kMonthNameWidth);
  name[kMonthNameWidth] = '\0';
  if (month >= 1) {
    const char* source = kMonthNames[std::min(month, 12) - 1];
    std::memcpy(name, source, std::strlen(source));
  }
  for (int i = 0; i < run.length; ++i) {
    out[run.start + i] = i < kMonthNameWidth ? name[i] : ' ';
  }
}

// Writes up to two source digits over a run; letters beyond them become blanks.
void WriteDigits(const char* digits, int count, const Run& run, char* out) {
  // A run of four letters given two digits gets the digits and then two blanks.
  for (int i = 0; i < run.length; ++i) out[run.start + i] = i < count ? digits[i] : ' ';
}

// Month number of the leading letters of text (up to three), compared with
// the month names; 0 when none matches.
int MonthOfName(const char* text, int available) {
  // The prefix is brought to one capital followed by small letters, so "MARCH" is compared as
  // "Mar". Only as many letters as were read are compared, so a lone "J" already matches January.
  char prefix[4] = {};
  int count = 0;
  while (count < 3 && count < available && std::isalpha(static_cast<unsigned char>(text[count]))) {
    const char ch = text[count];
    prefix[count] = count == 0 ? platform::AsciiUpper(ch) : platform::AsciiLower(ch);
    ++count;
  }
  if (count == 0) return 0;
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(kMonthNames[m], prefix, static_cast<size_t>(count)) == 0) return m + 1;
  }
  return 0;
}

struct Span {
  int start;
  int length;
};

// Maximal runs of characters that satisfy member, as start and length: "12 Mar 2002" with
// alphanumerics gives (0,2), (3,3) and (7,4).
template <typename Pred>
std::vector<Span> Groups(const std::string& text, Pred member) {
  std::vector<Span> groups;
  for (int i = 0; i < static_cast<int>(text.size());) {
    if (!member(text[i])) {
      ++i;
      continue;
    }
    int start = i;
    while (i < static_cast<int>(text.size()) && member(text[i])) ++i;
    groups.push_back({start, i - start});
  }
  return groups;
}

// The text laid out under the picture: as it is when it has the picture's
// length, otherwise its groups moved under the picture's letter groups (the
// first to the first, the next to the middle one, the last right-aligned to
// the last).
std::string AlignToPicture(const std::string& text, const std::string& picture) {
  // Text of exactly the picture's length is taken position by position, even when its separators
  // differ from the picture's.
  if (text.size() == picture.size()) return text;
  std::string aligned(picture.size(), ' ');
  auto isWordChar = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
  std::vector<Span> textGroups = Groups(text, isWordChar);
  std::vector<Span> pictureGroups = Groups(picture, IsPictureLetter);
  // A picture without letters gives all blanks, which parse as no date.
  if (pictureGroups.empty()) return aligned;
  int last = static_cast<int>(textGroups.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    // A single text group counts as the first group, not the last. Example: "3/1/02" under
    // "MM/DD/YY" has groups "3", "1", "02"; they land at positions 0, 3 and right-aligned at 6,
    // giving "3  1  02".
    bool isLast = i == last && last > 0;
    size_t target = isLast ? pictureGroups.size() - 1 : static_cast<size_t>(i);
    // Text groups beyond the picture's groups are dropped, and once there are two or more text
    // groups no earlier one may take the last picture group.
    if (target >= pictureGroups.size() || (!isLast && target == pictureGroups.size() - 1 && last > 0)) {
      continue;  // the last picture group is kept for the last text group
    }
    const Span& to = pictureGroups[target];
    const Span& from = textGroups[static_cast<size_t>(i)];
    int count = std::min(from.length, to.length);
    // A last group wider than its place keeps its rightmost characters: "2002" under "YY" gives
    // "02".
    if (isLast) {
      aligned.replace(static_cast<size_t>(to.start + to.length - count), static_cast<size_t>(count),
                      text, static_cast<size_t>(from.start + from.length - count),
                      static_cast<size_t>(count));
    } else {
      aligned.replace(static_cast<size_t>(to.start), static_cast<size_t>(count), text,
                      static_cast<size_t>(from.start), static_cast<size_t>(count));
    }
  }
  return aligned;
}

// Collects the digits under a letter run into a two-character place.
void CollectDigits(const std::string& aligned, const Run& run, int skip, char* place) {
  // A skip of 2 reads the last two letters of a four-letter year run; a non-digit leaves that
  // position of the place blank.
  for (int i = 0; i < 2 && skip + i < run.length; ++i) {
    char ch = aligned[static_cast<size_t>(run.start + skip + i)];
    if (IsDigit(ch)) place[i] = ch;
  }
}

// A lone digit in the left position of a place moves right behind a "0".
void RightAlignSingleDigit(char* place) {
  // "3 " becomes "03"; a place that is fully blank stays blank here and becomes "00" at the end of
  // ParseDate.
  if (IsDigit(place[0]) && place[1] == ' ') {
    place[1] = place[0];
    place[0] = '0';
  }
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= kMaxYear && day >= 1 && day <= DaysInMonth(year, month);
}

// For 2000-01-01, n is 1999 and 4 + 729635 + 499 - 19 = 730119 days lie before the year; adding
// day of year 1 and kDaysBeforeYearOne gives 2451545.
int32_t DayNumber(int year, int month, int day) {
  int32_t n = year - 1;
  return n / 400 + 365 * n + n / 4 - n / 100 + DayOfYear(year, month, day) + kDaysBeforeYearOne;
}

bool DateOfDayNumber(int64_t dayNumber, int* year, int* month, int* day) {
  // The range check runs on the 64-bit value before narrowing, so a huge value cannot wrap into a
  // valid 32-bit day number.
  if (dayNumber < DayNumber(1, 1, 1) || dayNumber > DayNumber(kMaxYear, 12, 31)) return false;
  int32_t number = static_cast<int32_t>(dayNumber);
  // The estimate uses 146097 days per 400 Gregorian years. The two loops then move it to the year
  // whose 1 January is the last one not after the number.
  int y = static_cast<int>(static_cast<int64_t>(number - DayNumber(1, 1, 1)) * 400 / 146097) + 1;
  while (y > 1 && DayNumber(y, 1, 1) > number) --y;
  while (y < kMaxYear && DayNumber(y + 1, 1, 1) <= number) ++y;
  // remaining is the 1-based day of the year; whole months are taken off until it fits, so 61 in
  // 2000 leaves day 1 of March.
  int remaining = number - DayNumber(y, 1, 1) + 1;
  int m = 1;
  while (m < 12 && remaining > DaysInMonth(y, m)) remaining -= DaysInMonth(y, m++);
  *year = y;
  *month = m;
  *day = remaining;
  return true;
}

bool DayNumberOfText(const char* ccyymmdd, int32_t* dayNumber) {
  int year = 0, month = 0, day = 0;
  if (!SplitDateText(ccyymmdd, &year, &month, &day)) return false;
  *dayNumber = DayNumber(year, month, day);
  return true;
}

double BlankDateValue(const TaskContext& task, uint16_t area) {
  // Without an area table, or for an area number past its end, the blank value is 0.
  if (task.areaTable == nullptr || area >= kAreaTableSize) return 0.0;
  uint16_t kind = task.areaTable[area].kind;
  return kind == 1 || kind == 11 ? kBlankDateMarker : 0.0;
}

bool IsBlankDateValue(double dayNumber) {
  // NaN is tested on its own because every comparison with NaN is false.
  return std::isnan(dayNumber) || dayNumber == 0.0 || dayNumber == kBlankDateMarker;
}

double DateValueOfText(const char* ccyymmdd, double blankValue) {
  int32_t number = 0;
  return DayNumberOfText(ccyymmdd, &number) ? number : blankValue;
}

bool DateTextOfDayNumber(double dayNumber, char* out) {
  std::memset(out, ' ', kDateTextLength);
  out[kDateTextLength] = '\0';
  if (IsBlankDateValue(dayNumber)) return true;
  int year = 0, month = 0, day = 0;
  // Values of 1e12 and above are refused before the conversion to int64, as 1e50 is. Smaller
  // values outside the years fail in DateOfDayNumber, and any fraction is cut off toward zero by
  // the cast.
  bool inRange = std::fabs(dayNumber) < 1e12;
  if (!inRange || !DateOfDayNumber(static_cast<int64_t>(dayNumber), &year, &month, &day)) {
    return RaiseError(kErrInvalidDate);
  }
  // The year splits into its century and its last two digits: 2002 gives "20" and "02".
  WriteTwoDigits(year / 100, out);
  WriteTwoDigits(year % 100, out + 2);
  WriteTwoDigits(month, out + 4);
  WriteTwoDigits(day, out + 6);
  return true;
}

void FormatDate(const char* ccyymmdd, const char* picture, char* out) {
  size_t length = std::strlen(picture);
  // The output starts as a copy of the picture with its zero byte, so separators remain and out
  // must hold strlen(picture) + 1 bytes.
  std::memcpy(out, picture, length + 1);
  if (IsBlankText(ccyymmdd, kDateTextLength)) {
    for (size_t i = 0; i < length; ++i) {
      if (IsPictureLetter(out[i])) out[i] = ' ';
    }
    return;
  }
  Run century = FindRun(picture, 'C');
  Run year = FindRun(picture, 'Y');
  Run month = FindRun(picture, 'M');
  Run day = FindRun(picture, 'D');
  // Each run reads fixed places of the text: century 0-1, year 2-3 (or 0-3 when the year run holds
  // the century), month 4-5, day 6-7.
  if (century.found()) WriteDigits(ccyymmdd, 2, century, out);
  if (year.found()) {
    if (YearRunHoldsCentury(year, century)) {
      WriteDigits(ccyymmdd, 4, year, out);
    } else {
      WriteDigits(ccyymmdd + 2, 2, year, out);
    }
  }
  if (month.found()) {
    // Three or more M letters select the month name; digits "15" give month 15, which is shown as
    // December.
    if (month.length >= 3) {
      WriteMonthName(TwoDigits(ccyymmdd + 4), month, out);
    } else {
      WriteDigits(ccyymmdd + 4, 2, month, out);
    }
  }
  if (day.found()) WriteDigits(ccyymmdd + 6, 2, day, out);
}

void ParseDate(const char* text, const char* picture, int epoch, char* out) {
  // Null text is treated as empty text, which lines up as all blanks and ends as no date.
  std::string pictureText(picture);
  std::string aligned = AlignToPicture(text != nullptr ? std::string(text) : std::string(),
                                       pictureText);
  Run century = FindRun(picture, 'C');
  Run year = FindRun(picture, 'Y');
  Run month = FindRun(picture, 'M');
  Run day = FindRun(picture, 'D');

  // Places start blank, so a letter missing from the picture, or a non-digit under it, leaves its
  // place blank.
  char cc[2] = {' ', ' '}, yy[2] = {' ', ' '}, mm[2] = {' ', ' '}, dd[2] = {' ', ' '};
  if (century.found()) CollectDigits(aligned, century, 0, cc);
  if (year.found()) {
    if (YearRunHoldsCentury(year, century)) {
      CollectDigits(aligned, year, 0, cc);
      CollectDigits(aligned, year, 2, yy);
    } else {
      CollectDigits(aligned, year, 0, yy);
    }
  }
  if (month.found()) {
    if (month.length >= 3) {
      // The name is read from the start of the month run, using at most as many letters as the run
      // has.
      int number = MonthOfName(aligned.c_str() + month.start, month.length);
      if (number > 0) WriteTwoDigits(number, mm);
    } else {
      CollectDigits(aligned, month, 0, mm);
    }
  }
  if (day.found()) CollectDigits(aligned, day, 0, dd);

  RightAlignSingleDigit(yy);
  RightAlignSingleDigit(mm);
  RightAlignSingleDigit(dd);
  // When no century was typed: epoch 0 gives 19; otherwise the epoch's century, capped at 30, plus
  // one when the two-digit year is below the epoch's last two digits. With epoch 1950, "49" gives
  // 20 and so 2049, while "50" gives 19 and so 1950.
  if (cc[0] == ' ' && cc[1] == ' ') {
    int twoDigitYear = TwoDigits(yy);
    int centuryNumber = 19;
    if (epoch != 0) {
      centuryNumber = std::min(epoch / 100, 30) + (twoDigitYear < epoch % 100 ? 1 : 0);
    }
    WriteTwoDigits(centuryNumber, cc);
  }

  const char* places[4] = {cc, yy, mm, dd};
  for (int i = 0; i < 4; ++i) {
    // Blank places become '0', so a missing month turns into "00" and fails the validation below.
    for (int j = 0; j < 2; ++j) out[i * 2 + j] = places[i][j] == ' ' ? '0' : places[i][j];
  }
  out[kDateTextLength] = '\0';
  int y = 0, m = 0, d = 0;
  // Any impossible result, such as 30 February, becomes eight spaces.
  if (!SplitDateText(out, &y, &m, &d)) {
    std::memset(out, ' ', kDateTextLength);
  }
}

}  // namespace qrd::dbf
