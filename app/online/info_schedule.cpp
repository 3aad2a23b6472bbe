/*
 * Holds the rules for the info fetch. They turn the settings into an info number, an archive name
 * and a step interval, decide from the picture file's local day whether a fetch is due, and date
 * the file after a successful fetch.
 */
#include "app/online/info_schedule.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace rure::online {

int InfoNumber(int32_t infoId, bool noInfo) { return noInfo ? kNoInfoNumber : infoId; }

bool WantsInfoPicture(int infoNumber) { return infoNumber > 0 && infoNumber != kNoInfoNumber; }

std::string InfoArchiveName(int infoNumber) {
  const std::string digits = "000" + std::to_string(infoNumber);
  // For 1234, "0001234" has 7 characters, so substr(4) gives "234".
  return "t" + digits.substr(digits.size() - 3) + ".gz";
}

int StepIntervalMilliseconds(int32_t ftpDelay) {
  // The sum is computed in 64 bits so a large FTPDelay cannot overflow; -1 gives -400, which is
  // clamped to 0.
  const int64_t interval = int64_t{ftpDelay} * 500 + 100;
  return static_cast<int>(std::clamp<int64_t>(interval, 0, 24 * 3600 * 1000));
}

int64_t LocalDayNumber(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // Noon of that day in UTC terms, divided into days: a day number that
  // ignores the time of day and daylight saving.
  local.tm_hour = 12;
  local.tm_min = local.tm_sec = 0;
  // timegm ignores daylight saving, so tm_isdst is set to 0.
  local.tm_isdst = 0;
  return static_cast<int64_t>(timegm(&local)) / 86400;
}

bool FetchIsDue(const std::string& pictureFile, std::time_t now) {
  struct stat info {};
  if (stat(pictureFile.c_str(), &info) != 0) return true;
  // A file dated 15 days back gives 15 > 14 and is due. A file dated in the future gives a
  // negative difference and is not due.
  return LocalDayNumber(now) - LocalDayNumber(info.st_mtime) > kInfoRefreshDays;
}

bool DateFileToday(const std::string& file) {
  // Null times set both the access and modification time to the current time.
  return utimensat(AT_FDCWD, file.c_str(), nullptr, 0) == 0;
}

}  // namespace rure::online
