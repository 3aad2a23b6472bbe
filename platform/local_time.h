// The local clock and a millisecond tick count.
#pragma once

#include <cstdint>

namespace platform {

struct LocalDateTime {
  int year;         // e.g. 2026
  int month;        // 1 to 12
  int day;          // 1 to 31
  int hour;         // 0 to 23
  int minute;       // 0 to 59
  int second;       // 0 to 60 (leap second)
  int millisecond;  // 0 to 999
  int day_of_week;  // 0 Sunday to 6 Saturday
};

// The current local date and time, taken at one instant.
LocalDateTime LocalNow();

// Milliseconds since an arbitrary fixed start (the system's monotonic clock),
// in 32 bits: it wraps after about 49.7 days, so compare by difference.
uint32_t TickCount();

}  // namespace platform
