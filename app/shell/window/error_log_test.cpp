/*
 * Checks the entry format, numbering that continues across appends to a real file, header
 * detection in odd text, and failure on an unwritable path.
 */
#include "app/shell/window/error_log.h"

#include <gtest/gtest.h>

#include "platform/test_scratch.h"

namespace rure::shell {
namespace {

// Builds a fixed local time; tm_mon 11 prints as month 12 because months count from 0, and tm_year
// holds years since 1900.
std::tm Time(int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

TEST(ErrorLogTest, EntryHasHeaderWithNumberAndTime) {
  EXPECT_EQ(ErrorLogEntry(3, Time(2, 9, 5, 7), "Cannot perform this operation on a closed table"),
            "==== Valdo WB: Fehler 3 am 02.12.2026 um 09:05:07 ====\n"
            "Cannot perform this operation on a closed table\n\n");
}

TEST(ErrorLogTest, RunningNumberContinuesTheFile) {
  const std::filesystem::path file = platform::testing::FreshTestDirectory() / "WB.log";
  ASSERT_TRUE(AppendErrorLog(file, "first", Time(1, 10, 0, 0)));
  // This message already ends with a newline, so only the blank line is added, giving the same
  // layout as the first entry.
  ASSERT_TRUE(AppendErrorLog(file, "second\n", Time(1, 10, 0, 1)));
  const std::string text = platform::testing::ReadFile(file);
  EXPECT_EQ(text,
            "==== Valdo WB: Fehler 1 am 01.12.2026 um 10:00:00 ====\nfirst\n\n"
            "==== Valdo WB: Fehler 2 am 01.12.2026 um 10:00:01 ====\nsecond\n\n");
  // After entries 1 and 2, the next number is 3.
  EXPECT_EQ(NextErrorNumber(text), 3);
}

TEST(ErrorLogTest, NumberingIgnoresHeadersInsideMessagesAndDamagedText) {
  // A message that quotes a header mid-line does not count; the highest
  // number of the real headers does.
  EXPECT_EQ(NextErrorNumber("==== Valdo WB: Fehler 7 am x ====\nsee ==== Valdo WB: Fehler 90\n"), 8);
  EXPECT_EQ(NextErrorNumber(""), 1);
  // A header cut off before its number counts as 0, so the result stays 1.
  EXPECT_EQ(NextErrorNumber("garbage\n==== Valdo WB: Fehler "), 1);
}

TEST(ErrorLogTest, UnwritableLogIsReported) {
  const std::filesystem::path dir = platform::testing::FreshTestDirectory();
  // The parent folder does not exist, so opening for append fails and false comes back.
  EXPECT_FALSE(AppendErrorLog(dir / "missing" / "WB.log", "message", Time(1, 0, 0, 0)));
}

}  // namespace
}  // namespace rure::shell
