/*
 * Reads the system clocks through POSIX: LocalNow splits the real-time clock into local calendar
 * fields, and TickCount reduces the monotonic clock to milliseconds.
 */
#include "platform/local_time.h"

#include <time.h>

namespace platform {

LocalDateTime LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  // The calendar fields and the milliseconds come from the same timespec, so they describe one
  // instant.
  localtime_r(&now.tv_sec, &local);
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec,
                       static_cast<int>(now.tv_nsec / 1000000), local.tm_wday};
}

uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  // Truncating to 32 bits makes the count wrap, so callers must subtract ticks rather than compare
  // them.
  return static_cast<uint32_t>(ms);
}

}  // namespace platform
