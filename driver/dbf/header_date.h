// The last-update date in bytes 1 to 3 of the DBF header.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// Stores a date: month and day as they are, the year as year - 1900, or as
// year modulo 100 when twoDigitYear is set.
void PutHeaderDate(uint8_t* header, int year, int month, int day, bool twoDigitYear);

// Puts today's local date into the table's header image, following the
// task's two-digit-year flag.
void StampHeaderDate(TableState& state, const TaskContext* task);

}  // namespace qrd::dbf
