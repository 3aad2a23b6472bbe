// Dates and times.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/dbf/dates.h"
#include "driver/expr/routines.h"
#include "driver/expr/value_text.h"
#include "driver/frame/errors.h"
#include "platform/local_time.h"

namespace qrd::expr {
namespace {

// Length of "CCYYMMDD" date text; every helper below pads or cuts date text to exactly this many
// bytes.
constexpr size_t kDateLength = dbf::kDateTextLength;

// Turns a day-number value (type 'd') into "CCYYMMDD" text, so the Value variants of DTOS, DTOC,
// DAY, MONTH and YEAR work on the same text form as the Text variants.
std::string TextOfDateValue(double value) { return DateTextOfValue(value); }

// The first eight bytes of a date text argument, blank-padded.
std::string TextOfDateText(const StackEntry* e) {
  // Cutting first and then padding always yields exactly eight bytes, so SetPart's fixed offsets
  // stay inside the text: "1999" becomes "1999    " and a longer text is cut to its first eight
  // bytes.
  std::string text(TextOf(e).substr(0, kDateLength));
  text.resize(kDateLength, ' ');
  return text;
}

// With plain set, the "CCYYMMDD" text is the result unchanged; otherwise it is laid out by the
// task's date picture into a zero-filled buffer one byte larger than the picture.
void SetDateFormatted(Machine& m, StackEntry* first, const std::string& ccyymmdd, bool plain) {
  if (plain) return (void)SetText(m, first, ccyymmdd);
  char out[sizeof m.task->datePicture + 1] = {};
  dbf::FormatDate(ccyymmdd.c_str(), m.task->datePicture, out);
  SetText(m, first, out);
}

// Reads one digit run of "CCYYMMDD" as a number: offset 0 and length 4 for the year, 4 and 2 for
// the month, 6 and 2 for the day; for "19991231" at 6 and 2 the text "31" gives 31.
void SetPart(Machine& m, StackEntry* first, const std::string& ccyymmdd, size_t offset,
             size_t length) {
  SetNumber(m, first, NumberOfText(std::string_view(ccyymmdd).substr(offset, length)));
}

// The letters of text (month names), blanks elsewhere.
std::string LettersOf(std::string text) {
  // CTOD uses this to tell a text with a month name but no digits from a text of separators only.
  for (char& c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c = ' ';
  }
  return text;
}

// Raises the invalid-date error first, then Fail marks the call's entry as failed.
void FailDate(StackEntry* first) {
  RaiseError(kErrInvalidDateParameter);
  Fail(first);
}

}  // namespace

void RoutineCtod(Machine& m, StackEntry* first) {
  std::string text(TextOf(first));
  // An empty date as DTOC shows it ("  /  /  ") has no digits: no date.
  if (text.find_first_of("0123456789") == std::string::npos && IsAllBlanks(LettersOf(text))) {
    return (void)SetNumber(m, first, 0, 'd');
  }
  char ccyymmdd[kDateLength + 1];
  // Parsing follows the task's date picture and epoch and writes eight characters plus a
  // terminator into ccyymmdd.
  dbf::ParseDate(text.c_str(), m.task->datePicture, m.task->epoch, ccyymmdd);
  int32_t day;
  // A parsed text that DayNumberOfText rejects raises the invalid-date error instead of giving a
  // day.
  if (!dbf::DayNumberOfText(ccyymmdd, &day)) return FailDate(first);
  SetNumber(m, first, day, 'd');
}

void RoutineStod(Machine& m, StackEntry* first) {
  std::string_view text = TextOf(first);
  // An all-blank text, as a blank date field reads, gives the empty date 0 instead of an error.
  if (IsAllBlanks(text)) return (void)SetNumber(m, first, 0, 'd');
  int32_t day;
  // The length check runs first, so DayNumberOfText is never handed fewer than eight bytes.
  if (text.size() < kDateLength || !dbf::DayNumberOfText(text.data(), &day)) {
    return FailDate(first);
  }
  SetNumber(m, first, day, 'd');
}

void RoutineDtosText(Machine& m, StackEntry* first) { SetText(m, first, TextOfDateText(first)); }
void RoutineDtosValue(Machine& m, StackEntry* first) {
  SetText(m, first, TextOfDateValue(NumberOf(first)));
}

void RoutineDtocText(Machine& m, StackEntry* first) {
  // A nonzero second argument picks the plain "CCYYMMDD" text over the picture.
  SetDateFormatted(m, first, TextOfDateText(first), IntegerOf(first + 1) != 0);
}
void RoutineDtocValue(Machine& m, StackEntry* first) {
  SetDateFormatted(m, first, TextOfDateValue(NumberOf(first)), IntegerOf(first + 1) != 0);
}

void RoutineDate(Machine& m, StackEntry* first) {
  platform::LocalDateTime now = platform::LocalNow();
  // DATE() is the local calendar day as a day number of type 'd'.
  SetNumber(m, first, dbf::DayNumber(now.year, now.month, now.day), 'd');
}

void RoutineDayValue(Machine& m, StackEntry* first) {
  SetPart(m, first, TextOfDateValue(NumberOf(first)), 6, 2);
}
void RoutineDayText(Machine& m, StackEntry* first) {
  SetPart(m, first, TextOfDateText(first), 6, 2);
}
void RoutineMonthValue(Machine& m, StackEntry* first) {
  SetPart(m, first, TextOfDateValue(NumberOf(first)), 4, 2);
}
void RoutineMonthText(Machine& m, StackEntry* first) {
  SetPart(m, first, TextOfDateText(first), 4, 2);
}
void RoutineYearValue(Machine& m, StackEntry* first) {
  SetPart(m, first, TextOfDateValue(NumberOf(first)), 0, 4);
}
void RoutineYearText(Machine& m, StackEntry* first) {
  SetPart(m, first, TextOfDateText(first), 0, 4);
}

void RoutineTime(Machine& m, StackEntry* first) {
  platform::LocalDateTime now = platform::LocalNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  SetText(m, first, text);
}

// Minutes since midnight as "hh:mm am" or "hh:mm pm".
void RoutineTimeOfDay(Machine& m, StackEntry* first) {
  // Example: 780 minutes gives hours 13, pm; 13 becomes 1 and "%2d:%2d" prints " 1: 0 pm", which
  // the loop below turns into "01:00 pm".
  int32_t minutes = IntegerOf(first);
  int32_t hours = minutes / 60;
  bool pm = hours > 11;
  if (hours > 12) hours -= 12;
  // Both midnight (0 minutes) and noon (720) print as hour 12, with am and pm set by the test
  // above.
  if (hours == 0) hours = 12;
  char text[40];
  std::snprintf(text, sizeof text, "%2d:%2d %s", static_cast<int>(hours),
                static_cast<int>(minutes % 60), pm ? "pm" : "am");
  // Only the first four characters are zero-filled, so the blank before "am" or "pm" stays.
  for (int i = 0; i < 4 && text[i] != 0; ++i) {
    if (text[i] == ' ') text[i] = '0';
  }
  SetText(m, first, text);
}

}  // namespace qrd::expr
