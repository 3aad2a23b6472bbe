// The table layer's side of query bitmaps: a table without a query has no
// bits to keep current.
#include "driver/dbf/table_hooks.h"

namespace qrd::dbf {

bool QueryBitmapActive(const TableState& state) { return state.query != nullptr; }

bool QueryKnownEmpty(const TableState&) { return false; }

void RefreshQueryBit(WORKAREA*, TableState&) {}

}  // namespace qrd::dbf
