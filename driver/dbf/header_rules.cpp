/*
 * Reads and writes the three date bytes after a DBF header's version byte. StampHeaderDate takes
 * today's local date and writes it through PutHeaderDate, using the two-digit year only when a
 * task is given and its flag is set.
 */
#include "driver/dbf/header_rules.h"

#include "driver/dbf/header_layout.h"
#include "driver/frame/records.h"
#include "platform/local_time.h"

namespace qrd::dbf {

HeaderDate ReadHeaderDate(const uint8_t* header) {
  const int yearByte = header[kHeaderYear];
  // The year byte counts from 1900, plus 100 when below 10: byte 5 reads 2005, byte 102 reads
  // 2002.
  return {1900 + yearByte + (yearByte < 10 ? 100 : 0), header[kHeaderMonth], header[kHeaderDay]};
}

void PutHeaderDate(uint8_t* header, int year, int month, int day, bool twoDigitYear) {
  int yearByte = twoDigitYear ? year % 100 : year - 1900;
  header[kHeaderYear] = static_cast<uint8_t>(yearByte);
  header[kHeaderMonth] = static_cast<uint8_t>(month);
  header[kHeaderDay] = static_cast<uint8_t>(day);
}

void StampHeaderDate(uint8_t* header, const TaskContext* task) {
  platform::LocalDateTime now = platform::LocalNow();
  bool twoDigit = task != nullptr && task->twoDigitYear != 0;
  PutHeaderDate(header, now.year, now.month, now.day, twoDigit);
}

}  // namespace qrd::dbf
