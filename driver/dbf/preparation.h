// The preparation that a dbf function performs before its own work, stated
// as a string of step letters performed in order:
//   R  settle a pending relation (position this area as its parent demands)
//   C  commit pending changes (owed header, or a hot record buffer)
//   L  load the current record when the buffer does not hold it
//   W  refuse a read-only table with error 2000
// Every export states its steps in one line: `if (!Prepare(wa, "RWL")) return 0;`
#pragma once

#include "driver/frame/records.h"

namespace qrd {

bool Prepare(WORKAREA* wa, const char* steps);

}  // namespace qrd
