// Dates of archive entries: days since 1899-12-30 with the time of day as
// the fraction, in local time, the way the archiving component stores them.
#pragma once

#include <ctime>
#include <string>

namespace rure::online {

// The archive date of a moment.
double ArchiveDateOf(std::time_t moment);

// "YYYY-MM-DD HH:MM:SS" for a listing, or "?" when the value is no date
// between the years 1 and 9999.
std::string FormatArchiveDate(double date);

}  // namespace rure::online
