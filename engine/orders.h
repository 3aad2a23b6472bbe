// The orders (NTX index files) of an open table as the engine keeps track of
// them: opening one on the table, and the numbers of those that are open.
#pragma once

#include <string>

#include "driver/frame/records.h"
#include "engine/driver_loader.h"
#include "engine/work_areas.h"

namespace qm {

// Opens the index file on the area's table; it becomes the current order.
// Returns its order number, or 0 after the driver's error.
int OpenOrder(const Driver& driver, int area, const char* path);

// After OpenOrder failed: whether the driver refused the index because the
// table is open for reading only and a killed writer left work in the
// index's file that only an open for writing does (4900); *detail then
// says what is left (driver/frame/unmended_order.h).
bool OrderLeftUnmended(std::string* detail);

// Opens the tags listed for a table opened with an NSX driver code and
// selects natural order again. False after an error (the tags opened so far
// stay open).
bool OpenTags(const Driver& driver, int area);

// Records an order number as open (once).
void NoteOrder(AreaRecord& record, int number);

}  // namespace qm
