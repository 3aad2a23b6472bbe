/*
 * Tests the info-picture schedule: which numbers get a picture and what their archive is called,
 * how long to wait between steps, and when a new fetch of the picture is due, judged by its age in
 * calendar days. The age cases set the picture's modification time with utime to noon a given
 * number of days back. Using noon means a daylight-saving shift cannot push that time across
 * midnight.
 */
#include "app/online/info_schedule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "platform/test_scratch.h"

namespace rure::online {
namespace {

// Noon, local time, `days` calendar days before `now`.
std::time_t NoonDaysBefore(std::time_t now, int days) {
  std::tm local{};
  localtime_r(&now, &local);
  // mktime normalises a day of month below 1 into the previous month, so subtracting more days
  // than the current date has is fine.
  local.tm_mday -= days;
  local.tm_hour = 12;
  local.tm_min = local.tm_sec = 0;
  // -1 lets mktime decide whether daylight saving applies on that earlier date, which may differ
  // from today's.
  local.tm_isdst = -1;
  return mktime(&local);
}

TEST(InfoSchedule, InfoNumberAndArchiveName) {
  EXPECT_EQ(InfoNumber(101, false), 101);
  EXPECT_EQ(InfoNumber(101, true), kNoInfoNumber);
  EXPECT_TRUE(WantsInfoPicture(101));
  EXPECT_TRUE(WantsInfoPicture(1));
  EXPECT_FALSE(WantsInfoPicture(0));
  EXPECT_FALSE(WantsInfoPicture(-3));
  EXPECT_FALSE(WantsInfoPicture(999));
  EXPECT_EQ(InfoArchiveName(101), "t101.gz");
  // Archive names keep the last three digits, zero-padded: 5 gives t005, 1234 gives t234 and 1000
  // gives t000.
  EXPECT_EQ(InfoArchiveName(5), "t005.gz");
  EXPECT_EQ(InfoArchiveName(1234), "t234.gz");
  EXPECT_EQ(InfoArchiveName(1000), "t000.gz");
}

TEST(InfoSchedule, StepInterval) {
  EXPECT_EQ(StepIntervalMilliseconds(0), 100);
  EXPECT_EQ(StepIntervalMilliseconds(4), 2100);
  EXPECT_EQ(StepIntervalMilliseconds(-1), 0);
  // The largest int is capped at one day in milliseconds.
  EXPECT_EQ(StepIntervalMilliseconds(2147483647), 24 * 3600 * 1000);
}

TEST(InfoSchedule, FetchedWhenMissingOrOlderThan14Days) {
  const auto dir = platform::testing::FreshTestDirectory();
  const std::string picture = (dir / "INFO_W.JPG").string();
  const std::time_t now = std::time(nullptr);
  EXPECT_TRUE(FetchIsDue(picture, now));
  platform::testing::WriteFile(picture, "jpeg");
  // Ages of 0 through 14 days count as fresh; 15 days and more make a fetch due.
  const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {14, false}, {15, true}, {400, true}};
  for (const auto& [age, due] : cases) {
    const std::time_t changed = NoonDaysBefore(now, age);
    const utimbuf times{changed, changed};
    ASSERT_EQ(utime(picture.c_str(), &times), 0);
    EXPECT_EQ(FetchIsDue(picture, now), due) << age << " days";
  }
  // Late on the 14th day before and early today is still 14 days.
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_mday -= 14;
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_isdst = -1;
  const std::time_t late = mktime(&local);
  const utimbuf times{late, late};
  ASSERT_EQ(utime(picture.c_str(), &times), 0);
  // Here now is about 00:01 today, so the file is 14 days old by the calendar but only a little
  // over 13 days by elapsed time; it must still count as 14 days and not be due.
  EXPECT_FALSE(FetchIsDue(picture, NoonDaysBefore(now, 0) - 12 * 3600 + 60));

  // Once DateFileToday succeeds the picture counts as fresh again; for a missing file it reports
  // false.
  ASSERT_TRUE(DateFileToday(picture));
  EXPECT_FALSE(FetchIsDue(picture, now));
  EXPECT_FALSE(DateFileToday((dir / "fehlt").string()));
}

}  // namespace
}  // namespace rure::online
