/*
 * Checks LocalNow against localtime_r under several TZ settings, and checks TickCount against a
 * real sleep.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

namespace platform {
namespace {

TEST(LocalTimeTest, FollowsTheLocalTimeZone) {
  const char* old = getenv("TZ");
  std::string saved = old ? old : "";
  // Twelve hours apart, so date or hour differs between the two zones.
  for (const char* zone : {"UTC", "ABC-12", "XYZ+11"}) {
    // Setting TZ and then calling tzset makes localtime_r, both inside LocalNow and in this test,
    // use that zone.
    setenv("TZ", zone, 1);
    tzset();
    for (int attempt = 0; attempt < 3; ++attempt) {
      time_t before = time(nullptr);
      LocalDateTime now = LocalNow();
      // If the second changed between the two time calls, the expected fields could differ from
      // LocalNow's, so the attempt is retried up to three times.
      if (time(nullptr) != before) continue;  // a second passed in between
      tm expected{};
      localtime_r(&before, &expected);
      EXPECT_EQ(now.year, expected.tm_year + 1900) << zone;
      EXPECT_EQ(now.month, expected.tm_mon + 1) << zone;
      EXPECT_EQ(now.day, expected.tm_mday) << zone;
      EXPECT_EQ(now.hour, expected.tm_hour) << zone;
      EXPECT_EQ(now.minute, expected.tm_min) << zone;
      EXPECT_EQ(now.second, expected.tm_sec) << zone;
      EXPECT_EQ(now.day_of_week, expected.tm_wday) << zone;
      EXPECT_GE(now.millisecond, 0);
      EXPECT_LE(now.millisecond, 999);
      break;
    }
  }
  // Puts back the caller's TZ, or removes it if it was unset, so that later tests see the original
  // zone.
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(LocalTimeTest, TickCountCountsMilliseconds) {
  uint32_t start = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  uint32_t elapsed = TickCount() - start;
  EXPECT_GE(elapsed, 60u);
  // The upper bound leaves room for a loaded machine but still catches a wrong unit, such as
  // seconds or microseconds.
  EXPECT_LT(elapsed, 2000u);
}

}  // namespace
}  // namespace platform
