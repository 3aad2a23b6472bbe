// When and what the program fetches from the maker's FTP server: the info
// number, the archive's name, the 14-day rule and the step timer's interval.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace rure::online {

// The info number that means "no info picture".
inline constexpr int kNoInfoNumber = 999;
inline constexpr int kDefaultInfoId = 101;
// A picture older than this many days is fetched again.
inline constexpr int kInfoRefreshDays = 14;

// The info number: `InfoID`, or 999 when the command line holds "noinfo".
int InfoNumber(int32_t infoId, bool noInfo);

// Whether an info number asks for a picture at all: above 0 and not 999.
bool WantsInfoPicture(int infoNumber);

// "t" + the last three digits of "000" followed by the number, + ".gz":
// 101 gives "t101.gz", 5 "t005.gz", 1234 "t234.gz".
std::string InfoArchiveName(int infoNumber);

// `FTPDelay` × 500 + 100 milliseconds, kept between 0 and one day.
int StepIntervalMilliseconds(int32_t ftpDelay);

// Whether the picture file is due for a fetch at `now`: it does not exist,
// or today's local date minus the local date of its last change is more
// than 14 days.
bool FetchIsDue(const std::string& pictureFile, std::time_t now);

// The local calendar day of a moment as a running day number.
int64_t LocalDayNumber(std::time_t moment);

// Sets the file's last-change date to now; false when that fails.
bool DateFileToday(const std::string& file);

}  // namespace rure::online
